// The chute's ways to the database with the farm's server killed and started
// again under them: the handling module with its session open, the reader
// download and the field import go on at the next tag, block or file,
// without the window being opened again, and every reading is recorded
// once.
#include "chute/aplicacaoandroid.h"
#include "chute/aplicacaobloco.h"
#include "chute/blocosleitor.h"
#include "chute/modulomanejo.h"
#include "chute/processadorleitor.h"
#include "chute/tarefas.h"
#include "chute/tformmodulomanejo.h"
#include "reports/filtro/leiturarelatorio.h"
#include "chute/tests/cartoesteste.h"

#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/testeservidor.h"

#include "core/base/variaveis.h"
#include "core/dados/catalogocolunas.h"
#include "core/dados/errobd.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

constexpr int SessaoDoDia = 50;
constexpr int VacinaDoDia = 81;

class ChuteComServidor : public TesteServidor
{
protected:
    void preparar() override
    {
        PastaPrograma = banco->pasta();   // where the connection's settings are read again
        Pais = QStringLiteral("br");
        CatalogoColunas::esquecer();
    }
    void TearDown() override { PastaPrograma = pastaAntes; }

    // The day's session and vaccine, the chute's vaccine and weighing cards,
    // and six cows of the register whose tags are the prefix and 01 to 06.
    QStringList semearDia(const QString &prefixo)
    {
        executarSql(bd(), "INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (?, CURRENT_DATE, 'MANEJO')",
                    {SessaoDoDia});
        executarSql(bd(), "INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA, CARENCIA) "
                          "VALUES (?, 'AFT', 'AFTOSA', 'S', 20)",
                    {VacinaDoDia});
        executarSql(bd(), "INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO) VALUES "
                          "(GEN_ID(GEN_TABELA_PEAO, 1), 'VAC', ?, ?)",
                    {tarefa::Vacina, VacinaDoDia});
        executarSql(bd(), "INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA) VALUES "
                          "(GEN_ID(GEN_TABELA_PEAO, 1), 'PESO', ?)",
                    {tarefa::PesagemManual});
        QStringList tags;
        for (int i = 1; i <= 6; ++i) {
            tags << prefixo + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            executarSql(bd(), "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, FG_ID_CATEGORIA, FG_ID_FAZENDA, "
                              "DATA_NASCIMENTO) VALUES (?, ?, 'F', 6, 1, ?)",
                        {i, tags.last(), QDate::currentDate().addYears(-4)});
        }
        return tags;
    }

    QSqlDatabase bd() const { return banco->banco(); }
    int contar(const QString &sql) { return valorUnico(bd(), sql).toInt(); }

    QString pastaAntes = PastaPrograma;   // kept as it was even when the test is skipped
    GravadorMensagens mensagens;
};

} // namespace

// A day at the chute with three restarts of the server in it and the module
// closed and opened again once: every tag after a restart is answered at
// once (no 997, no 993), and each animal ends with its one vaccination of
// the session's global card and its one weighing.
TEST_F(ChuteComServidor, ABusyDayAtTheChuteAcrossThreeRestartsRecordsEveryReadingOnce)
{
    // Six cows of the register, then two animals the chute creates (both tag forms).
    QStringList tags = semearDia(QStringLiteral("9820000000000"));
    tags << QStringLiteral("982000000000101") << QStringLiteral("0A1B2C3D4E");

    std::optional<ModuloManejo> modulo;
    modulo.emplace(bd(), SessaoDoDia, 1);
    const auto global = [&] {
        const ResultadoTag r = modulo->processarTag(QStringLiteral("VAC"));
        EXPECT_EQ(r.acao, AcaoTag::EventoGlobal) << r.erro.toStdString();
    };
    global();
    int reinicios = 0;
    for (int i = 0; i < tags.size(); ++i) {
        const QString &tag = tags.at(i);
        SCOPED_TRACE(tag.toStdString());
        if (i == 2 || i == 4 || i == 6) {
            reiniciarServidor();
            ++reinicios;
        }
        if (i == 5) {   // the window closed and opened again on the same session
            ASSERT_TRUE(modulo->gravarAnimal());
            modulo.emplace(bd(), SessaoDoDia, 1);
            global();
        }
        ResultadoTag r = modulo->processarTag(tag);
        ASSERT_EQ(r.acao, AcaoTag::Animal) << r.erro.toStdString();
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        r = modulo->processarTag(tag);   // the reader reads the standing animal again
        EXPECT_EQ(r.acao, AcaoTag::MesmoAnimal) << r.erro.toStdString();
        r = modulo->processarTag(QStringLiteral("PESO"));
        ASSERT_EQ(r.acao, AcaoTag::Pesagem) << r.erro.toStdString();
        const ResultadoEvento peso = modulo->gravarPesagem(300 + i, QVariant(), false);
        EXPECT_TRUE(peso.aplicado) << peso.erro.toStdString();
    }
    // The first cow comes back after one more restart: weighed already.
    reiniciarServidor();
    ++reinicios;
    ASSERT_EQ(modulo->processarTag(tags.first()).acao, AcaoTag::Animal);
    EXPECT_EQ(modulo->processarTag(QStringLiteral("PESO")).acao, AcaoTag::PerguntarRepesagem);
    ASSERT_TRUE(modulo->gravarAnimal());
    EXPECT_EQ(reinicios, 4);
    EXPECT_TRUE(mensagens.numeros().empty());
    EXPECT_TRUE(mensagens.textos.empty());

    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")), 8);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_SESSAO = %1").arg(SessaoDoDia)), 8);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(DISTINCT FG_ID_ANIMAL) FROM PESAGENS")), 8);
    EXPECT_EQ(contar(QStringLiteral("SELECT SUM(PESO) FROM PESAGENS")), 8 * 300 + 28);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_EVENTO = %1 AND FG_ID_SESSAO = %2")
                         .arg(VacinaDoDia)
                         .arg(SessaoDoDia)),
              8);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(DISTINCT FG_ID_ANIMAL) FROM DADOS_SANITARIOS")), 8);
}

// The module's window at the chute as the user works it, tags typed and
// weighed by hand, with the server restarted three times under the open
// window: each tag after a restart shows its animal at once (no message),
// the weighing is saved, and the session's rows are there once each.
TEST_F(ChuteComServidor, TheChuteWindowGoesOnAtTheNextTagAfterEachRestart)
{
    QStringList tags = semearDia(QStringLiteral("9820000000001"));
    tags << QStringLiteral("982000000000201");   // a new animal, made by the chute
    const int fazendaAntes = IdFazenda;
    IdFazenda = 1;

    const auto digitar = [](QWidget *w, const QString &texto) {
        QTest::keyClicks(w, texto);
        QTest::keyClick(w, Qt::Key_Return);
    };
    {
        TformModuloManejo janela(bd(), banco->pasta());
        janela.setProperty("IdSessao", QString::number(SessaoDoDia));
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        digitar(janela.edTAG, QStringLiteral("VAC"));
        EXPECT_EQ(janela.labeGlobais->text(), QStringLiteral("001"));
        for (int i = 0; i < tags.size(); ++i) {
            SCOPED_TRACE(tags.at(i).toStdString());
            if (i == 1 || i == 3 || i == 5)
                reiniciarServidor();
            digitar(janela.edTAG, tags.at(i));
            EXPECT_EQ(janela.edCOD_ANIMAL->text(), tags.at(i));
            digitar(janela.edTAG, QStringLiteral("PESO"));
            ASSERT_TRUE(janela.pesagem()->isVisible());
            ASSERT_TRUE(QTest::qWaitForWindowActive(janela.pesagem()));
            janela.pesagem()->editPesoAtu->selectAll();
            QTest::keyClicks(janela.pesagem()->editPesoAtu, QString::number(300 + i));
            QTest::keyClick(janela.pesagem()->editPesoAtu, Qt::Key_F1);
            EXPECT_FALSE(janela.pesagem()->isVisible());
            ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        }
        // The last animal is saved as the window closes, after one more restart.
        reiniciarServidor();
        QTest::keyClick(&janela, Qt::Key_F, Qt::ControlModifier);
        EXPECT_FALSE(janela.isVisible());
    }
    IdFazenda = fazendaAntes;
    EXPECT_TRUE(mensagens.numeros().empty()) << mensagens.numeros().front();
    for (const auto &t : mensagens.textos)
        ADD_FAILURE() << t.texto.toStdString();

    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")), 7);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_SESSAO = %1").arg(SessaoDoDia)), 7);
    EXPECT_EQ(contar(QStringLiteral("SELECT SUM(PESO) FROM PESAGENS")), 7 * 300 + 21);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(DISTINCT FG_ID_ANIMAL) FROM DADOS_SANITARIOS WHERE FG_ID_EVENTO = %1 "
                                    "AND FG_ID_SESSAO = %2")
                         .arg(VacinaDoDia)
                         .arg(SessaoDoDia)),
              7);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS")), 7);
}

namespace {

QString linhaDoLeitor(const char *data, const char *hora, const QString &tag, const QString &valor = QString())
{
    return QStringLiteral("%1;%2;%3;%4").arg(QLatin1String(data), QLatin1String(hora), tag, valor);
}

} // namespace

// Reader blocks applied across three restarts, one of them a block applied
// a second time: each apply after a restart goes through at the first F1
// (the check of the values against the columns reads them on the new
// connection, never taking a failed read for an unknown column), and each
// reading is stored once.
TEST_F(ChuteComServidor, ReaderBlocksAcrossThreeRestartsAreAppliedAtTheFirstTryAndOnce)
{
    InserirCartao(bd(), "C_PESO", tarefa::PesagemManual, 0, "");
    InserirCartao(bd(), "C_FIM", tarefa::FimBloco, 0, "");
    const auto cartoes = TabelaCartoes::Carregar(bd());
    ASSERT_TRUE(cartoes.has_value());
    OpcoesAplicacao opcoes;
    opcoes.idFazenda = 1;
    opcoes.agora = QDateTime(QDate(2026, 6, 15), QTime(12, 0));
    const QString a = QStringLiteral("982000000000001"), b = QStringLiteral("982000000000002"),
                  c = QStringLiteral("982000000000003"), d = QStringLiteral("982000000000004");
    const QStringList primeiro = {linhaDoLeitor("01/06", "08:00", a), linhaDoLeitor("01/06", "08:01", QStringLiteral("C_PESO"), "300"),
                                  linhaDoLeitor("01/06", "08:02", b), linhaDoLeitor("01/06", "08:03", QStringLiteral("C_PESO"), "310"),
                                  linhaDoLeitor("01/06", "08:04", QStringLiteral("C_FIM"))};
    const QStringList segundo = {linhaDoLeitor("02/06", "08:00", c), linhaDoLeitor("02/06", "08:01", QStringLiteral("C_PESO"), "320"),
                                 linhaDoLeitor("02/06", "08:02", d), linhaDoLeitor("02/06", "08:03", QStringLiteral("C_PESO"), "330"),
                                 linhaDoLeitor("02/06", "08:04", QStringLiteral("C_FIM"))};
    const QStringList terceiro = {linhaDoLeitor("03/06", "08:00", a), linhaDoLeitor("03/06", "08:01", QStringLiteral("C_PESO"), "305"),
                                  linhaDoLeitor("03/06", "08:02", QStringLiteral("C_FIM"))};
    struct Passo
    {
        const char *nome;
        const QStringList &linhas;
        ResultadoAplicacao::Situacao situacao;
    };
    const Passo passos[] = {
        {"first block", primeiro, ResultadoAplicacao::Aplicado},
        {"second block, after a restart", segundo, ResultadoAplicacao::Aplicado},
        {"the first block again, after a restart", primeiro, ResultadoAplicacao::NadaNovo},
        {"a third block, after a restart", terceiro, ResultadoAplicacao::Aplicado},
    };
    int n = 0;
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.nome);
        if (n++ > 0)
            reiniciarServidor();
        const ResultadoAplicacao r =
            AplicarBlocoLeitor(bd(), VarrerBloco(teste::ComoOLeitorGrava(p.linhas), *cartoes), *cartoes, QStringLiteral("DADOS - %1").arg(n), opcoes);
        EXPECT_EQ(r.situacao, p.situacao) << r.erro.toStdString() << r.recusa.toStdString();
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")), 4);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS")), 5);
    EXPECT_EQ(contar(QStringLiteral("SELECT SUM(PESO) FROM PESAGENS")), 300 + 310 + 320 + 330 + 305);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM SESSOES_TRABALHO")), 3);
    EXPECT_TRUE(mensagens.numeros().empty());
}

namespace {

// The review window's grids of one download: each animal's row and record,
// then its weighing card.
GradesBaixa gradesDaBaixa(const QList<std::pair<QString, int>> &pesagens, const char *dia)
{
    GradesBaixa g;
    g.gdANI.linhas << QStringList{QStringLiteral("Animal"), QStringLiteral("Data"), QStringLiteral("Hora")};
    g.gdTAR.linhas << QStringList(coltar::Total, QStringLiteral("-"));
    const auto linha = [&](const QString &tag, const QString &cartao, const QString &valor) {
        QStringList l(coltar::Total);
        l[coltar::DiaMes] = QLatin1String(dia);
        l[coltar::Hora] = QStringLiteral("08:00");
        l[coltar::Animal] = cartao == QLatin1String("Animal") ? tag : QStringLiteral("\u2022");
        l[coltar::Tag] = cartao;
        l[coltar::Valor] = valor;
        l[coltar::MicroChip] = tag;
        g.gdTAR.linhas << l;
    };
    for (const auto &[tag, peso] : pesagens) {
        g.gdANI.linhas << QStringList{tag, QLatin1String(dia), QStringLiteral("08:00")};
        linha(tag, QStringLiteral("Animal"), QStringLiteral("**********"));
        linha(tag, QStringLiteral("C_PESO"), QString::number(peso));
    }
    return g;
}

} // namespace

// The older download path (the review window's grids) across three
// restarts, one download applied a second time: each goes through at the
// first F1 and each weighing is stored once.
TEST_F(ChuteComServidor, ReviewedDownloadsAcrossThreeRestartsAreAppliedAtTheFirstTryAndOnce)
{
    InserirCartao(bd(), "C_PESO", tarefa::PesagemManual, 0, "");
    const auto cartoes = TabelaCartoes::Carregar(bd());
    ASSERT_TRUE(cartoes.has_value());
    OpcoesProcessamento opcoes;
    opcoes.idFazenda = 1;
    opcoes.pais = QStringLiteral("br");
    opcoes.agora = QDateTime(QDate(2026, 6, 15), QTime(12, 0));
    opcoes.mostrarAvisos = false;
    opcoes.confirmarDiagnostico = [](const QString &) { return true; };
    const QString a = QStringLiteral("982000000000011"), b = QStringLiteral("982000000000012"),
                  c = QStringLiteral("0A1B2C3D4F");
    struct Passo
    {
        const char *nome;
        GradesBaixa grades;
    };
    const Passo passos[] = {
        {"first download", gradesDaBaixa({{a, 300}, {b, 310}}, "01/06")},
        {"second download, after a restart", gradesDaBaixa({{c, 320}, {a, 305}}, "02/06")},
        {"the first again, after a restart", gradesDaBaixa({{a, 300}, {b, 310}}, "01/06")},
        {"a third, after a restart", gradesDaBaixa({{b, 315}}, "03/06")},
    };
    for (int s = 1; s <= 4; ++s)
        executarSql(bd(), "INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DESCRICAO, DATA) VALUES (?, ?, '2026-06-15')",
                    {800 + s, QStringLiteral("DADOS - %1").arg(s)});
    int n = 0;
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.nome);
        if (n++ > 0)
            reiniciarServidor();
        const ResultadoProcessamento r = ProcessarDadosLeitor(bd(), p.grades, 800 + n, *cartoes, opcoes);
        EXPECT_EQ(r.situacao, ResultadoProcessamento::Aplicado) << r.erro.toStdString();
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")), 3);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS")), 5);
    EXPECT_EQ(contar(QStringLiteral("SELECT SUM(PESO) FROM PESAGENS")), 300 + 310 + 320 + 305 + 315);
    EXPECT_TRUE(mensagens.numeros().empty());
    for (const auto &t : mensagens.textos)
        ADD_FAILURE() << t.texto.toStdString();
}

// One day of the three together, on one connection, with the server
// restarted three times between them: the chute module weighing its
// animals, reader blocks applied (one of them twice) and a report of the
// herd read between; every reading is recorded once, each report reads the
// rows written before it, and no message is shown.
TEST_F(ChuteComServidor, AChuteADownloadAndAReportAcrossThreeRestartsLoseNothingAndRecordEachReadingOnce)
{
    executarSql(bd(), "INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (?, CURRENT_DATE, 'MANEJO')",
                {SessaoDoDia});
    executarSql(bd(), "INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA) VALUES "
                      "(GEN_ID(GEN_TABELA_PEAO, 1), 'PESO', ?)",
                {tarefa::PesagemManual});
    InserirCartao(bd(), "C_PESO", tarefa::PesagemManual, 0, "");
    InserirCartao(bd(), "C_FIM", tarefa::FimBloco, 0, "");
    const auto cartoes = TabelaCartoes::Carregar(bd());
    ASSERT_TRUE(cartoes.has_value());
    OpcoesAplicacao opcoes;
    opcoes.idFazenda = 1;
    opcoes.agora = QDateTime(QDate(2026, 6, 15), QTime(12, 0));

    ModuloManejo modulo(bd(), SessaoDoDia, 1);
    const auto naMangueira = [&](const QString &tag, int peso) {
        SCOPED_TRACE(tag.toStdString());
        ResultadoTag r = modulo.processarTag(tag);
        ASSERT_EQ(r.acao, AcaoTag::Animal) << r.erro.toStdString();
        r = modulo.processarTag(QStringLiteral("PESO"));
        ASSERT_EQ(r.acao, AcaoTag::Pesagem) << r.erro.toStdString();
        const ResultadoEvento e = modulo.gravarPesagem(peso, QVariant(), false);
        EXPECT_TRUE(e.aplicado) << e.erro.toStdString();
    };
    int blocos = 0;
    const auto baixar = [&](const QString &tag, int peso, ResultadoAplicacao::Situacao esperada) {
        SCOPED_TRACE(tag.toStdString());
        const QStringList linhas = {linhaDoLeitor("01/06", "08:00", tag),
                                    linhaDoLeitor("01/06", "08:01", QStringLiteral("C_PESO"), QString::number(peso)),
                                    linhaDoLeitor("01/06", "08:02", QStringLiteral("C_FIM"))};
        const ResultadoAplicacao r = AplicarBlocoLeitor(bd(), VarrerBloco(teste::ComoOLeitorGrava(linhas), *cartoes), *cartoes,
                                                        QStringLiteral("DADOS - %1").arg(++blocos), opcoes);
        EXPECT_EQ(r.situacao, esperada) << r.erro.toStdString() << r.recusa.toStdString();
    };
    const auto relatorio = [&] {
        SqlRelatorio sql;
        sql.linhas = {QStringLiteral("SELECT A.COD_ANIMAL, P.PESO FROM ANIMAIS A JOIN PESAGENS P ON "
                                     "P.FG_ID_ANIMAL = A.ID_ANIMAL ORDER BY A.COD_ANIMAL, P.PESO")};
        LeituraRelatorio l(banco->nomeConexao());
        EXPECT_TRUE(l.abrir(sql)) << l.erro().text().toStdString();
        QStringList linhas;
        while (l.proxima())
            linhas << l.valor(0).toString() + u':' + QString::number(l.valor(1).toInt());
        return linhas;
    };

    naMangueira(QStringLiteral("982000000000301"), 301);
    baixar(QStringLiteral("982000000000401"), 401, ResultadoAplicacao::Aplicado);
    reiniciarServidor();
    EXPECT_EQ(relatorio(), (QStringList{QStringLiteral("982000000000301:301"), QStringLiteral("982000000000401:401")}));
    naMangueira(QStringLiteral("982000000000302"), 302);
    reiniciarServidor();
    baixar(QStringLiteral("982000000000401"), 401, ResultadoAplicacao::NadaNovo);
    naMangueira(QStringLiteral("982000000000303"), 303);
    baixar(QStringLiteral("982000000000402"), 402, ResultadoAplicacao::Aplicado);
    reiniciarServidor();
    naMangueira(QStringLiteral("982000000000304"), 304);
    ASSERT_TRUE(modulo.gravarAnimal());
    EXPECT_EQ(relatorio(), (QStringList{QStringLiteral("982000000000301:301"), QStringLiteral("982000000000302:302"),
                                        QStringLiteral("982000000000303:303"), QStringLiteral("982000000000304:304"),
                                        QStringLiteral("982000000000401:401"), QStringLiteral("982000000000402:402")}));
    EXPECT_TRUE(mensagens.numeros().empty());
    EXPECT_TRUE(mensagens.textos.empty());

    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")), 6);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS")), 6);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_SESSAO = %1").arg(SessaoDoDia)), 4);
    EXPECT_EQ(contar(QStringLiteral("SELECT SUM(PESO) FROM PESAGENS")), 301 + 302 + 303 + 304 + 401 + 402);
}

// The field import while the server is down says the connection was lost
// (993), never that the farmer's file is wrong (990); once the server is
// back, the same file goes in at the first try.
TEST_F(ChuteComServidor, TheFieldImportBlamesTheServerNotTheFileAndGoesOnOnceItIsBack)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("android.txt"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("01/06/2024;08:00:00;NOVA01;\n02/06/2024;08:02:00;EVE_PESA_MAN;312.5\n");
    }
    const auto leitura = LerArquivoAndroid(caminho, QStringLiteral("Brinco"));
    ASSERT_TRUE(leitura && leitura->ok());
    OpcoesAndroid opcoes;
    opcoes.fazenda = 1;
    opcoes.hoje = QDate(2024, 6, 15);
    const auto perguntar = [](const PedidoCodigo &p) { return std::optional<QString>(p.codigoProposto); };

    servidor.derrubar();
    const auto recusa = VerificarColunasAndroid(banco->nomeConexao(), leitura->linhas);
    ASSERT_TRUE(recusa.has_value());
    EXPECT_TRUE(recusa->texto.isEmpty()) << recusa->texto.toStdString();
    EXPECT_EQ(MensagemDoTexto(recusa->erroBanco), MensagemConexaoPerdida) << recusa->erroBanco.toStdString();
    ResultadoAndroid r = AplicarImportacaoAndroid(bd(), leitura->linhas, opcoes, perguntar);
    EXPECT_FALSE(r.gravado);
    EXPECT_NE(r.mensagem, MensagemValorNaoCabe);
    EXPECT_EQ(MensagemDoTexto(r.erro), MensagemConexaoPerdida) << r.erro.toStdString();

    ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
    r = AplicarImportacaoAndroid(bd(), leitura->linhas, opcoes, perguntar);
    ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS P JOIN ANIMAIS A ON A.ID_ANIMAL = P.FG_ID_ANIMAL "
                                    "WHERE A.COD_ANIMAL = 'NOVA01' AND P.PESO = 312.5")),
              1);
}
