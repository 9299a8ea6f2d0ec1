// Work sessions on a farm database: the totals of the list, the refusal to
// delete a session that holds records, the export's exact bytes, and the
// list window's commands as its keys run them.
#include "tests/support/bancoteste.h"
#include "tests/support/programarebanho.h"
#include "tests/support/gravadormensagens.h"
#include "herd/sessoestrabalho.h"
#include "register/tfmgeral.h"
#include "herd/tfmsessoes_trabalho.h"

#include "core/base/codificacao.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/registrojanelas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

using teste::tecla;

// Each test gets a fresh BancoTeste, a TdmBovanta and a message recorder. Members are built in
// declaration order, so bd already exists when dm reads its connection name.
class Sessoes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing below can work without the test database, so a failed open ends the test and
        // prints the database's error text.
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        teste::PrepararProgramaTeste(bd, dm);
        // Pais and RotuloBrinco are program-wide values. RotuloBrinco is the second header column
        // the export writes ("Manejo" in the expected CSV).
        Pais = QStringLiteral("br");
        RotuloBrinco = QStringLiteral("Manejo");
        // Each animal gets a 15-digit code: 10 becomes "000000000000010". The export rows and the
        // loss report show this code.
        for (int id : {10, 11, 12})
            executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO) VALUES (?, ?, ?, 'M')"),
                        {id, QStringLiteral("0000000000000%1").arg(id), QStringLiteral("BOI %1").arg(id)});
    }
    void TearDown() override
    {
        // Pairs with PrepararProgramaTeste in SetUp, so no test leaves the program prepared for
        // the next one.
        teste::FecharProgramaTeste();
    }

    // Every session is stored at 07:30. The date defaults to 2026-03-01 and is parsed as ISO.
    void sessao(int id, const char *descricao, const char *data = "2026-03-01")
    {
        executarSql(bd.banco(), QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO) "
                                               "VALUES (?, ?, '07:30', ?)"),
                    {id, QDate::fromString(QLatin1String(data), Qt::ISODate), QString::fromUtf8(descricao)});
    }
    // Every weighing is stored at 08:30 as type 'M' with situation 1. The export test reads these
    // back as the row's time, its operation and the renamed situation 1.
    void pesagem(int id, int sessao, int animal, const char *data, double peso)
    {
        executarSql(bd.banco(), QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, PESO, "
                                               "TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM) VALUES (?, ?, ?, ?, '08:30', ?, 'M', 1)"),
                    {id, sessao, animal, QDate::fromString(QLatin1String(data), Qt::ISODate), peso});
    }
    // Sanitary records all fall on 2026-03-01; the type is stored exactly as the given
    // one-character string.
    void sanitario(int id, int sessao, int animal, const char *tipo)
    {
        executarSql(bd.banco(), QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_SESSAO, FG_ID_ANIMAL, TIPO, DATA) "
                                               "VALUES (?, ?, ?, ?, '2026-03-01')"),
                    {id, sessao, animal, QString::fromLatin1(tipo)});
    }
    // External movements are always stored as type 'E' on 2026-03-01.
    void externa(int id, int sessao, int animal)
    {
        executarSql(bd.banco(), QStringLiteral("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_SESSAO, FG_ID_ANIMAL, TIPO, DATA) "
                                               "VALUES (?, ?, ?, 'E', '2026-03-01')"),
                    {id, sessao, animal});
    }

    // The sessions list's row of a session.
    QVariantMap totais(int id)
    {
        // The list query is shared with the windows. A later call refreshes it instead of
        // reopening it, so rows inserted between calls appear. The checks use EXPECT because
        // gtest's fatal ASSERT macros compile only in functions that return void.
        Consulta &q = *dm.qrSPE;
        if (q.ativa())
            EXPECT_TRUE(q.atualizar());
        else
            EXPECT_TRUE(q.abrir()) << q.ultimoErro().text().toStdString();
        EXPECT_TRUE(q.localizar(QStringLiteral("ID_SESSAO"), id));
        QVariantMap r;
        // Each total is kept as a QVariant, so callers can tell a null total from a zero.
        for (const char *c : {"TOTAL_ANIMAIS", "TOTAL_PESO", "TOTAL_PES", "TOTAL_SANIT", "TOTAL_REP", "TOTAL_MOV"})
            r.insert(QLatin1String(c), q.valor(QLatin1String(c)));
        return r;
    }

    BancoTeste bd;
    TdmBovanta dm{bd.nomeConexao()};
    GravadorMensagens mensagens;
};

TEST_F(Sessoes, TotaisContamCadaAnimalUmaVezComOPesoDaUltimaData)
{
    sessao(1, "PESAGEM DE MARCO");
    sessao(2, "VAZIA");
    // Animal 10: two dates; on the latest two weighings, the greater counts.
    pesagem(1, 1, 10, "2026-02-01", 500);
    pesagem(2, 1, 10, "2026-03-01", 300);
    // Both weighings are on the latest date, so 310 beats 300. The 500 from the earlier date is
    // ignored, and animal 10 adds 310.
    pesagem(3, 1, 10, "2026-03-01", 310);
    // Animal 11 adds 200.5, giving 310 + 200.5 = 510.5, the total checked below.
    pesagem(4, 1, 11, "2026-03-01", 200.5);
    sanitario(1, 1, 11, "2");
    sanitario(2, 1, 12, "0");
    externa(1, 1, 12);
    // Session 1 now touches animal 10 (weighing), animal 11 (weighing, sanitary, covering) and
    // animal 12 (sanitary, external): three distinct animals.
    executarSql(bd.banco(), QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_SESSAO, FG_ID_ANIMAL) VALUES (1, 1, 11)"));

    const QVariantMap t = totais(1);
    // TOTAL_PES counts weighed animals, not weighings: four weighing rows, two animals.
    EXPECT_EQ(t.value("TOTAL_PES").toInt(), 2);
    EXPECT_DOUBLE_EQ(t.value("TOTAL_PESO").toDouble(), 510.5);
    // The two sanitary records belong to animals 11 and 12.
    EXPECT_EQ(t.value("TOTAL_SANIT").toInt(), 2);
    EXPECT_EQ(t.value("TOTAL_REP").toInt(), 1);
    EXPECT_EQ(t.value("TOTAL_MOV").toInt(), 1);
    EXPECT_EQ(t.value("TOTAL_ANIMAIS").toInt(), 3);

    // For a session with no records, the counts come back as 0 while the weight stays null.
    const QVariantMap vazia = totais(2);
    EXPECT_EQ(vazia.value("TOTAL_ANIMAIS").toInt(), 0);
    EXPECT_FALSE(vazia.value("TOTAL_ANIMAIS").isNull());
    EXPECT_TRUE(vazia.value("TOTAL_PESO").isNull());
    EXPECT_EQ(vazia.value("TOTAL_PES").toInt(), 0);
}

// The weight of a session is one weighing per animal; the cases where an
// animal is weighed more than once, or a weighing lacks its animal, date or
// weight, against sessions holding each animal once or no weighing at all.
TEST_F(Sessoes, TotaisComPesagensRepetidasIncompletasOuAusentes)
{
    // Animal and weight are QVariants so a row can carry a null. A null data pointer becomes a
    // null DATE in the insert below.
    struct Pesagem { int sessao; QVariant animal; const char *data; QVariant peso; };
    const QVariant nulo;
    const Pesagem pesagens[] = {
        // 1: the latest date has no weight: the animal adds nothing; another adds 200.
        {1, 10, "2026-02-01", 500}, {1, 10, "2026-03-01", nulo}, {1, 11, "2026-03-01", 200},
        // 2: weighings without an animal count as one more animal's weight, never as an animal.
        {2, nulo, "2026-03-01", 100}, {2, nulo, "2026-03-01", 150}, {2, 10, "2026-03-01", 300},
        // 3: an undated weighing loses to a dated one; with no date at all the greatest weight.
        {3, 10, nullptr, 900}, {3, 10, "2026-03-01", 300}, {3, 11, nullptr, 100}, {3, 11, nullptr, 120},
        // 4: the same weighing typed twice counts once.
        {4, 12, "2026-03-01", 300}, {4, 12, "2026-03-01", 300},
        // 6: one weighing per animal (the common case).
        {6, 10, "2026-03-01", 410.25}, {6, 11, "2026-03-01", 380}, {6, 12, "2026-03-02", 0},
    };
    // All seven sessions exist so the list has a row for each, even those without weighings.
    for (int s = 1; s <= 7; ++s)
        sessao(s, "S");
    // Weighing ids run from 1 to 15 in array order. This insert leaves HORA unset.
    int id = 0;
    for (const Pesagem &p : pesagens)
        executarSql(bd.banco(), QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, PESO, "
                                               "TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM) VALUES (?, ?, ?, ?, ?, 'M', 1)"),
                    {++id, p.sessao, p.animal,
                     p.data ? QVariant(QDate::fromString(QLatin1String(p.data), Qt::ISODate)) : QVariant(), p.peso});
    // 5: sanitary records only, one animal twice; 6 and 7: an animal in every kind.
    sanitario(1, 5, 10, "2");
    sanitario(2, 5, 10, "1");
    sanitario(3, 5, 11, "2");
    sanitario(4, 6, 10, "2");
    externa(1, 6, 10);
    externa(2, 7, 12);
    executarSql(bd.banco(), QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_SESSAO, FG_ID_ANIMAL) VALUES (1, 6, 10)"));
    executarSql(bd.banco(), QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_SESSAO, FG_ID_ANIMAL) VALUES (2, 7, 12)"));
    sanitario(5, 7, 12, "2");

    // A null peso means TOTAL_PESO must be null, not 0.
    struct Caso { int sessao; QVariant peso; int pes, sanit, rep, mov, animais; };
    // Worked totals. Session 1: animal 10's latest weighing is null, animal 11 adds 200. Session
    // 2: the unidentified pair adds 150 (the greater on its date) to animal 10's 300, giving 450,
    // with only animal 10 counted. Session 3: dated 300 plus the greater undated 120 gives 420.
    // Session 4: the duplicate counts once. Session 5: animals 10 and 11 give 2. Session 6: 410.25
    // + 380 + 0 = 790.25, and the zero weight still counts as weighed. Session 7: animal 12
    // appears in three kinds but counts once.
    const Caso casos[] = {
        {1, 200.0, 2, 0, 0, 0, 2},
        {2, 450.0, 1, 0, 0, 0, 1},
        {3, 420.0, 2, 0, 0, 0, 2},
        {4, 300.0, 1, 0, 0, 0, 1},
        {5, nulo, 0, 2, 0, 0, 2},
        {6, 790.25, 3, 1, 1, 1, 3},
        {7, nulo, 0, 1, 1, 1, 1},
    };
    for (const Caso &c : casos) {
        const QVariantMap t = totais(c.sessao);
        EXPECT_EQ(t.value("TOTAL_PESO").isNull(), c.peso.isNull()) << c.sessao;
        EXPECT_DOUBLE_EQ(t.value("TOTAL_PESO").toDouble(), c.peso.toDouble()) << c.sessao;
        EXPECT_EQ(t.value("TOTAL_PES").toInt(), c.pes) << c.sessao;
        EXPECT_EQ(t.value("TOTAL_SANIT").toInt(), c.sanit) << c.sessao;
        EXPECT_EQ(t.value("TOTAL_REP").toInt(), c.rep) << c.sessao;
        EXPECT_EQ(t.value("TOTAL_MOV").toInt(), c.mov) << c.sessao;
        EXPECT_EQ(t.value("TOTAL_ANIMAIS").toInt(), c.animais) << c.sessao;
    }
}

TEST_F(Sessoes, ExclusaoRecusadaComORelatorioDoQueASessaoGuarda)
{
    sessao(1, "A");
    sessao(2, "B");
    sessao(3, "C");
    sessao(4, "D");
    pesagem(1, 1, 10, "2026-03-01", 300);
    sanitario(1, 1, 10, "2");
    externa(1, 2, 11);
    sanitario(2, 3, 12, "0");

    // Lines in the report are separated by a bare carriage return, and the report also ends with
    // one.
    const QString cr = QStringLiteral("\r");
    const QString fim = cr + QStringLiteral("     associados a ele.") + cr;
    const QString inicio = QStringLiteral("     Ainda existem:");
    struct Caso { int sessao; QString relatorio; };
    // Session 1 holds a weighing and a sanitary record, 2 an external movement, 3 a sanitary
    // record of another type, and 4 nothing. Each expected report lists exactly what its session
    // holds, and an empty session has no report.
    const Caso casos[] = {
        {1, inicio + cr + "          - Pesagens" + cr + QStringLiteral("          - Vacinações") + fim},
        {2, inicio + cr + QStringLiteral("          - Movimentações") + fim},
        {3, inicio + cr + "          - Baixas" + fim},
        {4, QString()},
    };
    for (const Caso &c : casos) {
        // Called directly, without the window. The expected result is never a database error:
        // either message 92 with a report, or 0 with an empty report.
        const RecusaExclusaoSessao r = RecusaExcluirSessao(bd.banco(), c.sessao);
        EXPECT_FALSE(r.erro.isValid());
        EXPECT_EQ(r.mensagem, c.relatorio.isEmpty() ? 0u : 92u) << c.sessao;
        EXPECT_EQ(r.relatorio, c.relatorio) << c.sessao;
    }

    // The window: refused with message 92 and the report; the empty one asks and goes.
    TfmSESSOES_TRABALHO janela(dm.qrSPE, dm.curExportarSessao);
    janela.show();
    ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), 2));
    tecla(janela.gdGRID, Qt::Key_F3);
    ASSERT_EQ(mensagens.chamadas.size(), 1u);
    EXPECT_EQ(mensagens.chamadas[0].numero, 92u);
    // The message's extra text is the report preceded by two carriage returns.
    EXPECT_EQ(mensagens.chamadas[0].extra, cr + cr + casos[1].relatorio);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM SESSOES_TRABALHO")).toInt(), 4);

    mensagens.limpar();
    // The next question is answered yes. Message 3 is the only one shown, and the empty session is
    // deleted.
    mensagens.respostas = {RespostaSim};
    ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), 4));
    tecla(janela.gdGRID, Qt::Key_F3);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{3});
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM SESSOES_TRABALHO WHERE ID_SESSAO = 4")).toInt(), 0);

    // A delete the database refuses shows its error; the session stays.
    sessao(5, "E");
    // The trigger raises this exception before any delete on SESSOES_TRABALHO, so from here on
    // every delete fails inside the database.
    executarSql(bd.banco(), QStringLiteral("CREATE EXCEPTION E_SESSAO_TESTE 'sessao presa'"));
    executarSql(bd.banco(), QStringLiteral("CREATE TRIGGER T_SESSAO_TESTE FOR SESSOES_TRABALHO BEFORE DELETE AS "
                                           "BEGIN EXCEPTION E_SESSAO_TESTE; END"));
    // Refreshed so the list contains session 5 before it is located.
    ASSERT_TRUE(dm.qrSPE->atualizar());
    ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), 5));
    mensagens.limpar();
    mensagens.respostas = {RespostaSim};
    tecla(janela.gdGRID, Qt::Key_F3);
    // The database's error text reaches the user, and the session stays stored.
    EXPECT_FALSE(mensagens.textos.empty());
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM SESSOES_TRABALHO WHERE ID_SESSAO = 5")).toInt(), 1);
}

TEST_F(Sessoes, ExportacaoComAspasBarraEPesoDecimal)
{
    // The description mixes a quote, a slash and a colon, none of which the file name may keep.
    sessao(1, "LOTE \"A\"/B: 1");
    executarSql(bd.banco(), QStringLiteral("UPDATE ANIMAIS SET NOME = 'BOI \"BRAVO\"' WHERE ID_ANIMAL = 10"));
    executarSql(bd.banco(), QStringLiteral("UPDATE SITUACOES_PESAGENS SET DESCRICAO = 'PASTO A/B' WHERE ID_SITUACAO_PESAGEM = 1"));
    pesagem(1, 1, 10, "2026-03-01", 312.5);
    sanitario(1, 1, 11, "0");

    EXPECT_EQ(NomeArquivoExportacao(QStringLiteral("LOTE \"A\"/B: 1 <x>?*\\|")), QStringLiteral("LOTE _A__B_ 1 _x_____"));

    // Built straight from the export cursor for session 1, with no window involved.
    const auto bytes = ExportacaoSessao(*dm.curExportarSessao, 1, RotuloBrinco);
    ASSERT_TRUE(bytes.has_value());
    // Lines end in CRLF. A field containing a quote is wrapped in quotes with the inner quotes
    // doubled. The weight uses a decimal comma and is quoted because of it. The sanitary row
    // leaves the time and all data columns empty.
    const QString esperado = QStringLiteral(
        "Número Interno,Manejo,Data,Hora,Operação,Dado,Resultado,Dado,Resultado,Dado,Resultado\r\n"
        "000000000000010,\"BOI \"\"BRAVO\"\"\",01/03/2026,08:30,Pesagem Manual,Peso,\"312,50\",Situação a Pesagem,PASTO A/B,,\r\n"
        "000000000000011,BOI 11,01/03/2026,,Morte,,,,,,\r\n");
    // The expected bytes are Windows-1252, so each accented header letter is a single byte.
    EXPECT_EQ(*bytes, CodificarWindows1252(esperado));

    // Through F6: the proposed name, then the file as written.
    TfmSESSOES_TRABALHO janela(dm.qrSPE, dm.curExportarSessao);
    QString proposta;
    const QString arquivo = QDir(bd.pasta()).filePath(QStringLiteral("sessao"));
    // The file dialog is replaced: it records the proposed name and answers with a path that has
    // no extension.
    janela.escolherArquivo = [&](QWidget *, const QString &p) {
        proposta = p;
        return arquivo;
    };
    janela.show();
    ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), 1));
    tecla(janela.gdGRID, Qt::Key_F6);
    EXPECT_EQ(proposta, QStringLiteral("LOTE _A__B_ 1"));
    // The window adds ".csv" to the chosen path before writing.
    QFile f(arquivo + QStringLiteral(".csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), *bytes);
    f.close();
    EXPECT_TRUE(mensagens.chamadas.empty());

    // A name the file's code page cannot hold: the rows are named and the
    // earlier file stays as it was.
    executarSql(bd.banco(), QStringLiteral("UPDATE ANIMAIS SET NOME = 'BOI Łukasz' WHERE ID_ANIMAL = 11"));
    QStringList perdidas;
    // Called with a loss list, the export still returns bytes and names the row it cannot encode,
    // together with that row's animal code.
    ASSERT_TRUE(ExportacaoSessao(*dm.curExportarSessao, 1, RotuloBrinco, nullptr, &perdidas).has_value());
    EXPECT_EQ(perdidas, QStringList{QStringLiteral("3 (000000000000011)")});
    tecla(janela.gdGRID, Qt::Key_F6);
    // Through F6 the same loss shows message 974 alone, and its text names the animal.
    ASSERT_EQ(mensagens.numeros(), std::vector<unsigned>{974});
    EXPECT_TRUE(mensagens.chamadas[0].extra.contains(QStringLiteral("000000000000011")));
    // The file written earlier is read again and still matches the first export byte for byte.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), *bytes);
}

TEST_F(Sessoes, NovaAberturaNaoGuardaAPesquisaAnterior)
{
    sessao(7, "MANHA");
    sessao(8, "TARDE");
    {
        TfmSESSOES_TRABALHO janela(dm.qrSPE, dm.curExportarSessao);
        janela.show();
        // The search that follows filters the shared qrSPE, which the next window will reuse.
        janela.mudarOrdenacao(1);   // by description
        QTest::keyClicks(janela.pesquisa()->texto, QStringLiteral("TAR"));
        QTest::keyClick(janela.pesquisa()->texto, Qt::Key_Return);
        // buscarTudo comes before the count, so the loaded count covers every row the filter
        // keeps.
        dm.qrSPE->buscarTudo();
        ASSERT_EQ(dm.qrSPE->quantidadeCarregada(), 1);
        janela.reject();
    }
    TfmSESSOES_TRABALHO outra(dm.qrSPE, dm.curExportarSessao);
    outra.show();
    // A new window on the same query lists both sessions again, so opening a window drops the
    // earlier search.
    dm.qrSPE->buscarTudo();
    EXPECT_EQ(dm.qrSPE->quantidadeCarregada(), 2);
}

TEST_F(Sessoes, NovaRenomearPesquisarEListaDoTipo)
{
    // ModoOperacao is a global that decides which kind's list F2 opens. It is cleared at the end
    // of the test.
    ModoOperacao = QStringLiteral("Cobertura");
    TfmSESSOES_TRABALHO janela(dm.qrSPE, dm.curExportarSessao);
    QString descricao = QStringLiteral("D'ÁGUA NOVA");
    QString legenda;
    // The editor's run is replaced: it prepares the editor with the window's call, records the
    // caption, types the description and saves. It returns 1 on success and 0 otherwise, like a
    // dialog result.
    janela.executarEditor = [&](TfmGERAL &editor, const ChamadaGeral &chamada) {
        editor.preparar(chamada);
        legenda = editor.windowTitle();
        // No code, shown or read out.
        EXPECT_FALSE(editor.edCOD->isVisibleTo(&editor));
        EXPECT_FALSE(editor.lbCOD->isVisibleTo(&editor));
        EXPECT_EQ(editor.edCOD->text(), QString());
        editor.edDES->setText(descricao);
        return editor.gravar() ? 1 : 0;
    };
    janela.show();
    // F1 creates a session dated today with the typed description, and the list stays on it. The
    // new row has 0 animals.
    tecla(janela.gdGRID, Qt::Key_F1);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT DESCRICAO FROM SESSOES_TRABALHO")).toString(), descricao);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT DATA FROM SESSOES_TRABALHO")).toDate(), QDate::currentDate());
    EXPECT_EQ(dm.qrSPE->valor(QStringLiteral("DESCRICAO")).toString(), descricao);
    EXPECT_EQ(dm.qrSPE->valor(QStringLiteral("TOTAL_ANIMAIS")).toInt(), 0);
    // The caption for a new session joins text 790 and text 190. The rename below uses text 191
    // instead.
    EXPECT_EQ(legenda, TextoIdioma(790) + QStringLiteral(" - ") + TextoIdioma(190));

    descricao = QStringLiteral("OUTRA");
    // F4 renames the same row, so the session count stays at 1.
    tecla(janela.gdGRID, Qt::Key_F4);
    EXPECT_EQ(legenda, TextoIdioma(790) + QStringLiteral(" - ") + TextoIdioma(191));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT DESCRICAO FROM SESSOES_TRABALHO")).toString(), descricao);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM SESSOES_TRABALHO")).toInt(), 1);

    // A quote typed in the search finds what it says, as a bound value.
    sessao(7, "D'ÁGUA");
    sessao(8, "AGUA");
    // With sorting by description and the "contains" option, the quoted text matches only session
    // 7. Session 8 ("AGUA") has no quote, and "OUTRA" does not match.
    janela.mudarOrdenacao(1);
    janela.pesquisa()->contem->setChecked(true);
    janela.pesquisa()->texto->setText(QStringLiteral("D'Á"));
    janela.pesquisar();
    dm.qrSPE->buscarTudo();
    ASSERT_EQ(dm.qrSPE->quantidadeCarregada(), 1);
    EXPECT_EQ(dm.qrSPE->valor(QStringLiteral("ID_SESSAO")).toInt(), 7);

    // Coverings have no list window here: F2 is off and says why when forced.
    EXPECT_FALSE(janela.btEDT->isEnabled());
    mensagens.limpar();
    janela.abrirLista();
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{930});

    // A registered kind opens its window with the session's caption.
    ModoOperacao = QStringLiteral("Inseminacao");
    QString titulo;
    // The factory returns a bare QDialog, which is enough to read the caption the window gives it.
    RegistroJanelas::global().registrar(QStringLiteral("TfmINSEMINACOES"), [](QWidget *p) { return new QDialog(p); });
    janela.mostrarJanela = [&](QDialog *d) { titulo = d->windowTitle(); };
    // Hiding and showing again makes the window read the new ModoOperacao, which enables F2.
    janela.hide();
    janela.show();
    EXPECT_TRUE(janela.btEDT->isEnabled());
    ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), 7));
    tecla(janela.gdGRID, Qt::Key_F2);
    EXPECT_EQ(titulo, QStringLiteral("Inseminações - Sessão: D'ÁGUA"));
    // Cleared so the global value does not carry into later tests.
    ModoOperacao.clear();
}

} // namespace
