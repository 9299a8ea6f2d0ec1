// A day's chute work read from the reader simulator by the real Readerpull,
// then applied through both download paths (the block window's and the
// review's), each on its own copy of the same farm: weighings, a lot move, a
// vaccine whose name holds ";", coverings with their bull and inseminator,
// diagnoses from every diagnosis card, a birth, an abortion, a death, an
// exit and an entry, and a re-tag. Both leave the same herd rows, what the
// cards say, and a second apply of each changes no table.
#include "chute/arquivotroca.h"
#include "chute/baixaleitor.h"
#include "chute/blocosleitor.h"
#include "chute/processadorleitor.h"
#include "chute/remarcacao.h"
#include "chute/revisaobaixa.h"
#include "chute/tarefas.h"
#include "chute/verificacaotarefas.h"
#include "chute/tests/revisaosemperguntas.h"

#include "tests/simuladores/simuladorleitor.h"
#include "tests/support/apoiochute.h"
#include "tests/support/bancoteste.h"

#include "core/base/codificacao.h"
#include "core/base/variaveis.h"
#include "core/dados/conexao.h"
#include "core/dados/motorbd.h"
#include "core/regras/coberturas.h"
#include "herd/desfazermovimento.h"
#include "herd/servicopesagem.h"
#include "herd/tfmcadpesagens.h"
#include "herd/tfmpesagens.h"
#include "chute/modulomanejo.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/dmselects.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/programarebanho.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QScopeGuard>
#include <cmath>
#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QThread>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "chute/tests/cartoesteste.h"

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::simulador;
using namespace bovanta::teste;

namespace {

// The day of the work, three days ago, and the times of its readings.
const QDate Dia = QDate::currentDate().addDays(-3);

// The cards of the farm: reader id (country 076), task, option, caption,
// second option, and the value the operator keys with it.
struct Cartao
{
    int id;
    int tarefa;
    int opcao;
    const char *texto;
    int opcao2;
};

QString tagCartao(int id)
{
    return QStringLiteral("076%1").arg(id, 12, 10, QLatin1Char('0'));
}
QString tagAnimal(int id)
{
    return QStringLiteral("999%1").arg(id, 12, 10, QLatin1Char('0'));
}

// The farm both paths start from.
void Semear(const QSqlDatabase &bd, const QList<Cartao> &cartoes)
{
    const auto sql = [&bd](const QString &texto, const QVariantList &v = {}) { executarSql(bd, texto, v); };
    sql(QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (7, '7', 'Lote 7')"));
    sql(QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (8, '8', 'Lote 8')"));
    sql(QStringLiteral("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME) VALUES (8, 'ORI', 'Origem')"));
    sql(QStringLiteral("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME) VALUES (9, 'VIZ', 'Vizinho')"));
    sql(QStringLiteral("INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA) "
                       "VALUES (901, 'AFC', 'Aftosa;Clostridiose', 'S')"));
    sql(QStringLiteral("INSERT INTO FUNCIONARIOS (ID_FUNCIONARIO, NOME, INSEMINADOR) VALUES (300, 'JOAO', 'S')"));
    sql(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_FAZENDA) "
                       "VALUES (500, 'TOURO0000000001', 'TOURO1', 'M', 1, 1)"));
    for (int i = 1; i <= 12; ++i)
        sql(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_LOTE, "
                           "FG_ID_FAZENDA, DATA_NASCIMENTO) VALUES (?, ?, ?, ?, 'F', 6, 7, 1, '2020-01-01')"),
            {100 + i, tagAnimal(i), tagAnimal(i), QStringLiteral("V%1").arg(i)});
    // The cow that takes a new tag, found by her management number.
    sql(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_LOTE, "
                       "FG_ID_FAZENDA) VALUES (113, 'OLD000000000013', 'OLD000000000013', '1234', 'F', 6, 7, 1)"));
    // Open coverings 60 days before (cows 4, 5, 7), pregnant ones before the
    // birth (8) and the abortion (9).
    const auto cobertura = [&](int id, int animal, int dias, const char *controle) {
        sql(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, NROCOBERTURA, CONTROLE, PRENHA) "
                           "VALUES (?, ?, ?, '2', 1, ?, ?)"),
            {id, animal, Dia.addDays(-dias), QLatin1String(controle), QLatin1String(controle[0] == '2' ? "1" : "0")});
    };
    cobertura(1, 104, 60, "0");
    cobertura(2, 105, 60, "0");
    cobertura(3, 107, 60, "0");
    cobertura(4, 108, 280, "2");
    cobertura(5, 109, 100, "2");
    for (const Cartao &c : cartoes)
        sql(QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_OPERACAO, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO, "
                           "FG_ID_OPCAO2, TIPO) VALUES (GEN_ID(GEN_TABELA_PEAO, 1), ?, ?, ?, ?, ?, ?, 'NORMAL')"),
            {tagCartao(c.id), OperacaoTarefa(c.tarefa), c.tarefa, c.opcao ? QVariant(c.opcao) : QVariant(QMetaType(QMetaType::Int)),
             QString::fromUtf8(c.texto), c.opcao2 ? QVariant(c.opcao2) : QVariant(QMetaType(QMetaType::Int))});
}

// The herd rows both paths write alike, each table as sorted text rows.
QStringList Rebanho(const QSqlDatabase &bd)
{
    const QString cod = QStringLiteral("(SELECT COD_ANIMAL FROM ANIMAIS A WHERE A.ID_ANIMAL = T.FG_ID_ANIMAL)");
    const QStringList consultas{
        QStringLiteral("SELECT 'ANIMAL', COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_LOTE, FG_ID_FAZENDA, "
                       "FG_ID_ORIGEM_DESTINO FROM ANIMAIS ORDER BY ID_ANIMAL"),
        QStringLiteral("SELECT 'PESAGEM', %1, DATA, PESO, TIPO_LANCAMENTO FROM PESAGENS T "
                       "WHERE TIPO_LANCAMENTO IS NOT NULL ORDER BY 2, 3").arg(cod),
        QStringLiteral("SELECT 'COBERTURA', %1, DATA, TIPO, NROCOBERTURA, FG_ID_TOURO, FG_ID_FUNCIONARIO, CONTROLE "
                       "FROM COBERTURAS T ORDER BY 2, 3").arg(cod),
        QStringLiteral("SELECT 'DIAGNOSTICO', %1, DATA, PRENHA, DATA_COBERTURA FROM DIAGNOSTICOS T ORDER BY 2, 3").arg(cod),
        QStringLiteral("SELECT 'PARTO', %1, DATA, NROPARTO, FG_ID_TIPO_PARTO, DATA_COBERTURA FROM PARTOS T "
                       "ORDER BY 2, 3").arg(cod),
        QStringLiteral("SELECT 'SANITARIO', %1, DATA, TIPO, FG_ID_EVENTO FROM DADOS_SANITARIOS T "
                       "WHERE TIPO IN ('1', '2') ORDER BY 2, 3").arg(cod),
        QStringLiteral("SELECT 'MORTE', %1, DATA, FG_ID_CAUSA_MORTIS FROM DADOS_SANITARIOS T WHERE TIPO = '0' "
                       "ORDER BY 2").arg(cod),
        QStringLiteral("SELECT 'LOTE', %1, DATA, FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL FROM MOVIMENTACOES T "
                       "WHERE TIPO = '5' ORDER BY 2").arg(cod),
    };
    QStringList r;
    for (const QString &sql : consultas)
        r << LinhasConsulta(bd, sql, QStringLiteral("-"), true);
    return r;
}

// The row count of every table a download writes.
QList<int> Contagens(const QSqlDatabase &bd)
{
    QList<int> r;
    for (const char *t : {"SESSOES_TRABALHO", "ANIMAIS", "PESAGENS", "MOVIMENTACOES", "MOVIMENTACOES_EXTERNAS",
                          "DADOS_SANITARIOS", "DADOS_MEDIDAS", "PRODUCAO_LEITE", "COBERTURAS", "DIAGNOSTICOS", "PARTOS",
                          "APONTAMENTOS", "COMPOSICOES_RACIAIS", "TABELA_PEAO", "EVENTOS_SANITARIOS", "FUNCIONARIOS"})
        r << valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt();
    return r;
}


// Defined with the two-path tests below.
QStringList RegistrosDoRebanho(const QSqlDatabase &bd);
QStringList Diferencas(const QStringList &antes, const QStringList &depois);

class DuasBaixas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(novo.ok() && antigo.ok()) << novo.erro().toStdString();
        ASSERT_TRUE(pasta.isValid());
        Pais = QStringLiteral("br");
        PastaPrograma = antigo.pasta();
    }

    // The weighing card and cows 1 to n (keys and tags from 201, names
    // prefixo1 on) on the new path's farm.
    void semearVacas(int n, const QString &prefixo)
    {
        Semear(novo.banco(), {{101, tarefa::PesagemManual, 1, "", 0}});
        for (int i = 1; i <= n; ++i)
            executarSql(novo.banco(),
                        QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, "
                                       "FG_ID_FAZENDA, DATA_NASCIMENTO) VALUES (?, ?, ?, ?, 'F', 6, 1, '2020-01-01')"),
                        {200 + i, tagAnimal(200 + i), tagAnimal(200 + i), prefixo + QString::number(i)});
    }

    // A reader's file of one day's weighings of cows de..ate (tag, then the
    // weighing card with the weight), two minutes apart from hora:02 on.
    void arquivoPesagens(const QDate &dia, int de, int ate, int hora, const std::function<int(int)> &peso)
    {
        QStringList linhas;
        for (int i = de; i <= ate; ++i) {
            const QString h = QStringLiteral("%1:%2").arg(hora, 2, 10, QLatin1Char('0')).arg(2 * i, 2, 10, QLatin1Char('0'));
            linhas << dia.toString(QStringLiteral("dd/MM")) + u';' + h + u';' + tagAnimal(200 + i) + u';'
                   << dia.toString(QStringLiteral("dd/MM")) + u';' + h + u';' + tagCartao(101) + u';'
                          + QString::number(peso(i));
        }
        ASSERT_TRUE(GravarArquivoTroca(arquivoDados(), teste::ComoOLeitorGrava(linhas)));
    }

    // Cow i through the chute in a session: her tag, the weighing card
    // (answered as acao), the weight saved and the animal written.
    static void pesarNaMangueira(const QSqlDatabase &bd, int sessao, int i, double peso,
                                 AcaoTag acao = AcaoTag::Pesagem)
    {
        SCOPED_TRACE(i);
        ModuloManejo modulo(bd, sessao, 1);
        ASSERT_EQ(modulo.processarTag(tagAnimal(200 + i)).acao, AcaoTag::Animal);
        const ResultadoTag r = modulo.processarTag(tagCartao(101));
        ASSERT_EQ(r.acao, acao) << r.erro.toStdString();
        const ResultadoEvento e = modulo.gravarPesagem(peso, QVariant(), false);
        EXPECT_TRUE(e.aplicado) << e.erro.toStdString();
        EXPECT_TRUE(modulo.gravarAnimal());
    }

    // Readerpull run against the simulator in its own folder.
    void baixar(const ConteudoLeitor &conteudo)
    {
        const QString programa = QStringLiteral(READERPULL_PROGRAMA);
        ASSERT_TRUE(QFile::exists(programa)) << programa.toStdString();
        ASSERT_TRUE(QFile::copy(QStringLiteral(READERPULL_EVENTOS_CSV), QDir(pasta.path()).filePath(QStringLiteral("eventos.csv"))));
        SimuladorLeitor sim(conteudo);
        sim.iniciar();
        QFile ini(QDir(pasta.path()).filePath(QStringLiteral("pradelinko.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // With iso false the settings the start command installs: no ISO
        // line, tags written as 10 hexadecimal digits.
        ini.write(QByteArray("PORTASERIAL=1\r\n") + (iso ? "ISO=1\r\n" : "") + "INTERFACE=0\r\nWAITONCONNECT=0\r\nCOM1=" +
                  sim.caminhoEscravo().toLocal8Bit() + "\r\n");
        ini.close();
        QProcess p;
        p.setWorkingDirectory(pasta.path());
        p.setProcessEnvironment(AmbienteCompanheiro());
        p.start(programa, {});
        ASSERT_TRUE(p.waitForFinished(120000));
    }

    // The reader's task list as the task file sent the farm's cards.
    // The cards sown on both farms (`naFazenda`, or the same cards) and put
    // in the reader's memory.
    void semearNasDuas(ConteudoLeitor &conteudo, const QList<Cartao> &cartoes,
                       const std::optional<QList<Cartao>> &naFazenda = std::nullopt)
    {
        Semear(novo.banco(), naFazenda.value_or(cartoes));
        Semear(antigo.banco(), naFazenda.value_or(cartoes));
        cartoesNoLeitor(conteudo, cartoes);
    }

    void cartoesNoLeitor(ConteudoLeitor &conteudo, const QList<Cartao> &cartoes)
    {
        const auto todos = TabelaCartoes::Carregar(novo.banco());
        ASSERT_TRUE(todos.has_value());
        for (const Cartao &c : cartoes) {
            const CartaoBaixa *b = todos->buscar(tagCartao(c.id));
            ASSERT_NE(b, nullptr);
            CartaoTarefa t;
            t.tag = b->tag;
            t.tarefa = b->tarefa;
            t.tarefaPt = b->descricao;
            t.tarefaEs = b->descricaoEs;
            t.opcao = b->opcao;
            t.tipo = QStringLiteral("NORMAL");
            conteudo.eventos.push_back(registroEvento(76, c.id, 0x02, CodificarWindows1252(ObterCampo(LinhaArquivoTarefas(t, Pais), 2))));
        }
    }

    QString arquivoDados() const { return CaminhoArquivoTroca(pasta.path(), QStringLiteral("dados.txt")); }

    // The new path as the block window applies the file: every block.
    QList<ResultadoAplicacao> aplicarNovo()
    {
        QList<ResultadoAplicacao> r;
        ControleBaixaLeitor controle(novo.banco(), pasta.path());
        EXPECT_TRUE(controle.iniciar());
        EXPECT_TRUE(controle.carregarArquivo(controle.arquivoDados()));
        OpcoesAplicacao op;
        op.idFazenda = 1;
        do
            r << controle.aplicar(QStringLiteral("DADOS - %1").arg(controle.numeroBloco()), op);
        while (controle.proximoBloco());
        return r;
    }

    // The file applied as one block on the new path (the block window's F1).
    ResultadoAplicacao aplicarBlocoUnico(const QSqlDatabase &bd, bool liberarNumero = false)
    {
        ControleBaixaLeitor controle(bd, pasta.path());
        EXPECT_TRUE(controle.iniciar());
        EXPECT_TRUE(controle.carregarArquivo(controle.arquivoDados()));
        OpcoesAplicacao op;
        op.idFazenda = 1;
        op.liberarNumero = liberarNumero;
        const ResultadoAplicacao r = controle.aplicar(QStringLiteral("DADOS - 1"), op);
        EXPECT_TRUE(r.situacao == ResultadoAplicacao::Aplicado || r.situacao == ResultadoAplicacao::NadaNovo)
            << r.situacao << r.erro.toStdString();
        return r;
    }

    // The older path on the given connection, its session named as the
    // review does; gives the lines the grids refused.
    QStringList aplicarRevisaoNomeada(const QSqlDatabase &bd)
    {
        const auto cartoes = TabelaCartoes::Carregar(bd);
        EXPECT_TRUE(cartoes.has_value());
        if (!cartoes)
            return {};
        MontagemGrades m = MontarGradesBaixa(LerArquivoTroca(arquivoDados()), *cartoes, Pais, QDate::currentDate().year(),
                                             AnimalRegistrado(bd));
        PreencherSanitarios(bd, m.grades);
        AgruparRemarcacoes(m.grades.gdTAR);
        const ResultadoRevisao r = teste::AplicarRevisaoSemPerguntas(bd, m.grades, *cartoes, true);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        return m.recusadas;
    }

    struct Revisao
    {
        ResultadoRevisao resultado;
        QStringList recusadas;
    };
    // The older path: the grids of the file and the record processor.
    Revisao aplicarAntigo(const ProcessadorDadosLeitor &processador = {})
    {
        const auto cartoes = TabelaCartoes::Carregar(antigo.banco());
        MontagemGrades m = MontarGradesBaixa(LerArquivoTroca(arquivoDados()), *cartoes, Pais, QDate::currentDate().year(),
                                             AnimalRegistrado(antigo.banco()));
        EXPECT_TRUE(m.invalidas.isEmpty()) << m.invalidas.join(QLatin1Char(' ')).toStdString();
        PreencherSanitarios(antigo.banco(), m.grades);
        AgruparRemarcacoes(m.grades.gdTAR);
        const OpcoesProcessamento op = teste::OpcoesRevisaoSemPerguntas();
        const auto padrao = [&](const GradesBaixa &g, const ContextoProcessamento &c) {
            return ProcessarDadosLeitor(c.banco, g, c.idSessao, *cartoes, op);
        };
        return {AplicarRevisao(antigo.banco(), m.grades, false, processador ? processador : ProcessadorDadosLeitor(padrao),
                               ContextoProcessamento{}),
                m.recusadas};
    }

    // One file on both paths: `antigo` takes it on the reviewed path first,
    // `novo` on the block path first (`bloco` applies it there), twice, the
    // second time changing no row; `conferir` then reads the farm. After a
    // restart the other path, twice, and the first once more when
    // `primeiroDeNovo`, change no row of the herd.
    void NosDoisCaminhos(const std::function<void(BancoTeste &)> &bloco,
                         const std::function<void(BancoTeste &, bool antigoPrimeiro)> &conferir, bool primeiroDeNovo)
    {
        for (BancoTeste *banco : {&antigo, &novo}) {
            const bool antigoPrimeiro = banco == &antigo;
            SCOPED_TRACE(antigoPrimeiro ? "the older path first" : "the block path first");
            const auto aplicar = [&](bool primeiro) {
                if (antigoPrimeiro == primeiro)
                    EXPECT_TRUE(aplicarRevisaoNomeada(banco->banco()).isEmpty());
                else
                    bloco(*banco);
            };
            aplicar(true);
            const QStringList primeiro = RegistrosDoRebanho(banco->banco());
            aplicar(true);
            EXPECT_EQ(Diferencas(primeiro, RegistrosDoRebanho(banco->banco())), QStringList());
            conferir(*banco, antigoPrimeiro);
            ASSERT_TRUE(banco->reconectar());
            for (const bool caminho : {false, false, true}) {
                if (caminho && !primeiroDeNovo)
                    break;
                SCOPED_TRACE(caminho ? "the first path again" : "the other path");
                aplicar(caminho);
                EXPECT_EQ(Diferencas(primeiro, RegistrosDoRebanho(banco->banco())), QStringList());
            }
        }
    }

    BancoTeste novo, antigo;
    QTemporaryDir pasta;
    bool iso = true;
};

// Every row of the tables a download writes, as text: what a second apply
// must leave as it found.
QStringList TodasAsLinhas(const QSqlDatabase &bd)
{
    QStringList r;
    for (const char *t : {"SESSOES_TRABALHO", "ANIMAIS", "PESAGENS", "MOVIMENTACOES", "MOVIMENTACOES_EXTERNAS",
                          "DADOS_SANITARIOS", "PRODUCAO_LEITE", "APONTAMENTOS"})
        r << LinhasConsulta(bd, QStringLiteral("SELECT '%1', T.* FROM %1 T ORDER BY 2").arg(QLatin1String(t)));
    return r;
}

} // namespace

TEST_F(DuasBaixas, OMesmoArquivoDoReaderpullNosDoisCaminhos)
{
    const int prenhe = valorUnico(novo.banco(), QStringLiteral("SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = 104 "
                                                               "AND DESCRICAO = 'Prenhe'")).toInt();
    const int vazia = valorUnico(novo.banco(), QStringLiteral("SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = 104 "
                                                              "AND DESCRICAO = 'Vazia'")).toInt();
    const int venda = valorUnico(novo.banco(), QStringLiteral("SELECT ID_TAREFA FROM TAREFAS WHERE DESCRICAO = 'Venda'")).toInt();
    const int compra = valorUnico(novo.banco(), QStringLiteral("SELECT ID_TAREFA FROM TAREFAS WHERE DESCRICAO = 'Compra'")).toInt();
    const QList<Cartao> cartoes{
        {101, tarefa::PesagemManual, 1, "", 0},
        {102, tarefa::Lote, 8, "Lote 8", 0},
        {103, tarefa::Vacina, 901, "Aftosa;Clostridiose", 0},
        {104, tarefa::Cobertura, 500, "TOURO1", 0},
        {105, tarefa::Inseminacao, 500, "TOURO1", 300},
        {106, tarefa::Diagnostico, prenhe, "Prenhe", 0},
        {107, tarefa::Diagnostico, vazia, "Vazia", 0},
        {108, tarefa::Diagnostico, 5, "Prenhe em dias", 0},
        {109, tarefa::Diagnostico, 6, "Vazia com obs", 0},
        {110, tarefa::Parto, 6, "NORMAL", 0},
        {111, tarefa::Aborto, 0, "", 0},
        {112, tarefa::Morte, 2, "ACIDENTE", 0},
        {113, venda, 9, "VIZ", 0},
        {114, tarefa::Remarcacao, 0, "", 0},
        {115, compra, 8, "ORI", 0},
    };
    Semear(novo.banco(), cartoes);
    Semear(antigo.banco(), cartoes);

    // The reader holds the cards as the task file sent them, and the day's readings.
    ConteudoLeitor conteudo;
    cartoesNoLeitor(conteudo, cartoes);
    if (HasFatalFailure())
        return;
    int minuto = 0;
    const auto ler = [&](std::uint16_t pais, int id, const QByteArray &valor = {}) {
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 8, minuto++, pais, id, valor));
    };
    const auto animal = [&](int i) { ler(999, i); };
    const auto card = [&](int id, const QByteArray &valor = {}) { ler(76, id, valor); };
    animal(1); card(101, "350"); card(102); card(103);
    animal(2); card(104);
    animal(3); card(105);
    animal(4); card(106);
    animal(5); card(107);
    animal(6); card(108, "45");
    animal(7); card(109, "cisto");
    animal(8); card(110);
    animal(9); card(111);
    animal(10); card(112);
    animal(11); card(113);
    animal(12); card(115);
    animal(99); card(114, "1234"); card(101, "410");   // the re-tag, then her weighing
    baixar(conteudo);
    const QString dados = CaminhoArquivoTroca(pasta.path(), QStringLiteral("dados.txt"));
    const QStringList linhas = LerArquivoTroca(dados);
    ASSERT_EQ(linhas.size(), int(conteudo.registros.size()));
    // As the program writes them: every value blank-padded to ten characters.
    ASSERT_EQ(ObterCampo(linhas.at(1), 4), QStringLiteral("350       "));
    ASSERT_EQ(ObterCampo(linhas.at(0), 4), QString(10, QLatin1Char(' ')));

    // ---- the new path: the block window's rules ----
    const auto aplicarNovo = [&] {
        ControleBaixaLeitor controle(novo.banco(), pasta.path());
        EXPECT_TRUE(controle.iniciar());
        EXPECT_TRUE(controle.carregarArquivo(controle.arquivoDados()));
        OpcoesAplicacao op;
        op.idFazenda = 1;
        op.liberarNumero = true;
        op.remarcar = [this](const QString &tag, const QString &busca) {
            const QVariant id = valorUnico(novo.banco(), QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE NOME = '%1'").arg(busca));
            EXPECT_EQ(RemarcarAnimal(novo.banco(), tag, id), ResultadoRemarcacao::Remarcado);
        };
        const ResultadoAplicacao r = controle.aplicar(QStringLiteral("DADOS - 1"), op);
        EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(controle.proximoBloco());
        return r.situacao;
    };
    EXPECT_EQ(aplicarNovo(), ResultadoAplicacao::Aplicado);

    // ---- the older path: the task check, the review's grids and its apply ----
    const ResultadoVerificacaoTarefas v =
        VerificarEventosLeitor(antigo.banco(), LerArquivoTroca(CaminhoArquivoTroca(pasta.path(), QStringLiteral("dados_eventos.txt"))), Pais, iso);
    EXPECT_TRUE(v.erro.isEmpty()) << v.erro.toStdString();
    EXPECT_TRUE(v.pendentes.isEmpty()) << (v.pendentes.isEmpty() ? std::string() : v.pendentes.first().join(QLatin1Char(' ')).toStdString());
    const auto aplicarAntigo = [&] {
        const auto cartoesAntigo = TabelaCartoes::Carregar(antigo.banco());
        MontagemGrades m = MontarGradesBaixa(teste::ComoOLeitorGrava(linhas), *cartoesAntigo, Pais, QDate::currentDate().year());
        EXPECT_TRUE(m.invalidas.isEmpty());
        PreencherSanitarios(antigo.banco(), m.grades);
        AgruparRemarcacoes(m.grades.gdTAR);
        const QSqlDatabase banco = antigo.banco();
        MarcarRemarcacoes(m.grades, [banco](const QString &nome) { return BuscarAnimalPorNome(banco, nome); });
        const ResultadoRevisao r = teste::AplicarRevisaoSemPerguntas(antigo.banco(), m.grades, *cartoesAntigo, true);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        EXPECT_TRUE(r.notas.isEmpty()) << r.notas.join(QLatin1Char('\n')).toStdString();
        return r.situacao;
    };
    EXPECT_EQ(aplicarAntigo(), ResultadoProcessamento::Aplicado);

    // Both paths wrote the same herd rows.
    const QStringList rebanho = Rebanho(novo.banco());
    EXPECT_EQ(Rebanho(antigo.banco()), rebanho);

    // What the cards say, once.
    const QString d = Dia.toString(Qt::ISODate);
    const auto tem = [&](const QString &linha) { EXPECT_TRUE(rebanho.contains(linha)) << linha.toStdString(); };
    tem(QStringLiteral("ANIMAL|%1|V1|F|6|8|1|-").arg(tagAnimal(1)));
    tem(QStringLiteral("PESAGEM|%1|%2|350|M").arg(tagAnimal(1), d));
    tem(QStringLiteral("LOTE|%1|%2|7|8").arg(tagAnimal(1), d));
    tem(QStringLiteral("SANITARIO|%1|%2|2|901").arg(tagAnimal(1), d));
    tem(QStringLiteral("COBERTURA|%1|%2|0|1|500|-|0").arg(tagAnimal(2), d));
    tem(QStringLiteral("COBERTURA|%1|%2|1|1|500|300|0").arg(tagAnimal(3), d));
    tem(QStringLiteral("DIAGNOSTICO|%1|%2|S|%3").arg(tagAnimal(4), d, Dia.addDays(-60).toString(Qt::ISODate)));
    tem(QStringLiteral("DIAGNOSTICO|%1|%2|N|%3").arg(tagAnimal(5), d, Dia.addDays(-60).toString(Qt::ISODate)));
    tem(QStringLiteral("DIAGNOSTICO|%1|%2|S|%3").arg(tagAnimal(6), d, Dia.addDays(-45).toString(Qt::ISODate)));
    tem(QStringLiteral("DIAGNOSTICO|%1|%2|N|%3").arg(tagAnimal(7), d, Dia.addDays(-60).toString(Qt::ISODate)));
    tem(QStringLiteral("COBERTURA|%1|%2|2|1|-|-|2").arg(tagAnimal(6), Dia.addDays(-45).toString(Qt::ISODate)));
    tem(QStringLiteral("PARTO|%1|%2|1|6|%3").arg(tagAnimal(8), d, Dia.addDays(-280).toString(Qt::ISODate)));
    tem(QStringLiteral("COBERTURA|%1|%2|2|1|-|-|3").arg(tagAnimal(8), Dia.addDays(-280).toString(Qt::ISODate)));
    tem(QStringLiteral("PARTO|%1|%2|1|8|%3").arg(tagAnimal(9), d, Dia.addDays(-100).toString(Qt::ISODate)));
    tem(QStringLiteral("COBERTURA|%1|%2|2|1|-|-|4").arg(tagAnimal(9), Dia.addDays(-100).toString(Qt::ISODate)));
    tem(QStringLiteral("ANIMAL|(A)000000000010|V10|F|5|7|1|-"));
    tem(QStringLiteral("MORTE|(A)000000000010|%1|2").arg(d));
    tem(QStringLiteral("ANIMAL|(A)000000000011|V11|F|14|7|9|-"));
    tem(QStringLiteral("ANIMAL|%1|V12|F|6|7|1|8").arg(tagAnimal(12)));
    tem(QStringLiteral("ANIMAL|%1|1234|F|6|7|1|-").arg(tagAnimal(99)));
    tem(QStringLiteral("PESAGEM|%1|%2|410|M").arg(tagAnimal(99), d));
    EXPECT_EQ(valorUnico(novo.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(), 14);

    // The same file again changes nothing on either side.
    const QList<int> contagensNovo = Contagens(novo.banco()), contagensAntigo = Contagens(antigo.banco());
    EXPECT_EQ(aplicarNovo(), ResultadoAplicacao::NadaNovo);
    EXPECT_EQ(aplicarAntigo(), ResultadoProcessamento::Aplicado);
    EXPECT_EQ(Contagens(novo.banco()), contagensNovo);
    EXPECT_EQ(Contagens(antigo.banco()), contagensAntigo);
    EXPECT_EQ(Rebanho(novo.banco()), rebanho);
    EXPECT_EQ(Rebanho(antigo.banco()), rebanho);
    EXPECT_EQ(valorUnico(antigo.banco(), QStringLiteral("SELECT TAG_ANTERIOR FROM ANIMAIS WHERE ID_ANIMAL = 113")).toString(),
              QStringLiteral("OLD000000000013"));
}

// A day with a category card read before a death and before a sale, two
// milkings of one cow, then (as a reader cut off mid-write leaves it) an
// empty line and a last line whose tag is cut short. Applied twice on each
// path: the dead and the sold cow stay so, both milkings keep their time,
// the broken line is refused by its line number and creates nothing, and
// the second apply changes no row of any table.
TEST_F(DuasBaixas, MorteVendaDuasOrdenhasELinhasQuebradasAplicadasDuasVezes)
{
    const int venda = valorUnico(novo.banco(), QStringLiteral("SELECT ID_TAREFA FROM TAREFAS WHERE DESCRICAO = 'Venda'")).toInt();
    const int categoria = valorUnico(novo.banco(), QStringLiteral("SELECT MIN(ID_CATEGORIA) FROM CATEGORIAS "
                                                                  "WHERE ID_CATEGORIA NOT IN (5, 6, 14, 18)")).toInt();
    ASSERT_GT(categoria, 0);
    // The card's option as the register names it: the older path finds the category by it.
    const QByteArray nomeCategoria =
        valorUnico(novo.banco(), QStringLiteral("SELECT DESCRICAO FROM CATEGORIAS WHERE ID_CATEGORIA = %1").arg(categoria))
            .toString()
            .toUtf8();
    const QList<Cartao> cartoes{
        {112, tarefa::Morte, 2, "ACIDENTE", 0},
        {113, venda, 9, "VIZ", 0},
        {120, tarefa::Categoria, categoria, nomeCategoria.constData(), 0},
        {121, tarefa::ProducaoLeite, 0, "", 0},
    };
    ConteudoLeitor conteudo;
    semearNasDuas(conteudo, cartoes);
    const auto ler = [&](int hora, int minuto, std::uint16_t pais, int id, const QByteArray &valor = {}) {
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), hora, minuto, pais, id, valor));
    };
    ler(6, 0, 999, 3);
    ler(6, 1, 76, 121, "12");
    ler(8, 0, 999, 1);
    ler(8, 1, 76, 120);
    ler(8, 2, 76, 112);
    ler(8, 3, 999, 2);
    ler(8, 4, 76, 120);
    ler(8, 5, 76, 113);
    ler(16, 0, 999, 3);
    ler(16, 1, 76, 121, "12");
    baixar(conteudo);
    QByteArray bytes = LerArquivo(arquivoDados());
    const int linhasDoLeitor = int(conteudo.registros.size());
    ASSERT_EQ(LerArquivoTroca(arquivoDados()).size(), linhasDoLeitor);
    const QString dm = Dia.toString(QStringLiteral("dd/MM"));
    bytes += "\r\n" + dm.toLatin1() + ";08:05;076000000";
    EscreverArquivo(arquivoDados(), bytes);
    const QString recusa = TextoLinhaIncompleta(linhasDoLeitor + 2, dm + QStringLiteral(";08:05;076000000"));
    const int animaisAntes = valorUnico(novo.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt();

    // ---- first apply ----
    const QList<ResultadoAplicacao> primeiro = aplicarNovo();
    ASSERT_EQ(primeiro.size(), 1);
    EXPECT_EQ(primeiro.first().situacao, ResultadoAplicacao::Aplicado) << primeiro.first().erro.toStdString();
    EXPECT_EQ(primeiro.first().avisos, QStringList{recusa});
    const Revisao antigo1 = aplicarAntigo();
    EXPECT_EQ(antigo1.resultado.situacao, ResultadoProcessamento::Aplicado) << antigo1.resultado.erro.toStdString();
    EXPECT_EQ(antigo1.recusadas, QStringList{recusa});
    EXPECT_TRUE(antigo1.resultado.notas.isEmpty()) << antigo1.resultado.notas.join(QLatin1Char('\n')).toStdString();
    // The category cards were applied, before the death and the sale.
    EXPECT_EQ(valorUnico(antigo.banco(), QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL IN (101, 102) "
                                                        "AND FG_ID_CATEGORIA_ATUAL = %1").arg(categoria)).toInt(), 2);

    const QString d = Dia.toString(Qt::ISODate);
    for (BancoTeste *banco : {&novo, &antigo}) {
        SCOPED_TRACE(banco == &novo ? "novo" : "antigo");
        const QSqlDatabase bd = banco->banco();
        EXPECT_EQ(LinhasConsulta(bd, QStringLiteral("SELECT ID_ANIMAL, FG_ID_CATEGORIA FROM ANIMAIS "
                                                    "WHERE ID_ANIMAL IN (101, 102) ORDER BY 1")),
                  (QStringList{QStringLiteral("101|5"), QStringLiteral("102|14")}));
        EXPECT_EQ(LinhasConsulta(bd, QStringLiteral("SELECT DATA, EXTRACT(HOUR FROM HORA), EXTRACT(MINUTE FROM HORA), "
                                                    "PRODUCAO FROM PRODUCAO_LEITE WHERE FG_ANIMAL = 103 ORDER BY HORA")),
                  (QStringList{QStringLiteral("%1|6|1|12").arg(d), QStringLiteral("%1|16|1|12").arg(d)}));
        EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(), animaisAntes);
        EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE COD_ANIMAL LIKE '076%' "
                                                "OR COD_ANIMAL LIKE 'ANIMAL%'")).toInt(), 0);
    }

    // ---- the same file again: nothing added or changed, nobody alive again ----
    const QStringList novoAntes = TodasAsLinhas(novo.banco()), antigoAntes = TodasAsLinhas(antigo.banco());
    const QList<ResultadoAplicacao> segundo = aplicarNovo();
    ASSERT_EQ(segundo.size(), 1);
    EXPECT_EQ(segundo.first().situacao, ResultadoAplicacao::NadaNovo);
    EXPECT_TRUE(segundo.first().avisos.contains(recusa));
    EXPECT_EQ(segundo.first().avisos.filter(TextoCategoriaNaoAlterada(5)).size(), 1) << segundo.first().avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(segundo.first().avisos.filter(TextoCategoriaNaoAlterada(14)).size(), 1);
    const Revisao antigo2 = aplicarAntigo();
    EXPECT_EQ(antigo2.resultado.situacao, ResultadoProcessamento::Aplicado) << antigo2.resultado.erro.toStdString();
    EXPECT_EQ(antigo2.resultado.idSessao, 0) << "no session for a download that wrote nothing";
    EXPECT_EQ(antigo2.resultado.notas.filter(TextoCategoriaNaoAlterada(5)).size(), 1) << antigo2.resultado.notas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(antigo2.resultado.notas.filter(TextoCategoriaNaoAlterada(14)).size(), 1);
    EXPECT_EQ(TodasAsLinhas(novo.banco()), novoAntes);
    EXPECT_EQ(TodasAsLinhas(antigo.banco()), antigoAntes);
}

// The same file with its lines ended by CR alone, or led by a UTF-8 mark
// while a value holds a windows-1252 byte: read as the same records, no
// record lost, and no mark in the first date for the repair dialog.
TEST_F(DuasBaixas, FimDeLinhaSoComCREMarcaUtf8)
{
    const QList<Cartao> cartoes{{101, tarefa::PesagemManual, 1, "", 0}};
    Semear(novo.banco(), cartoes);
    ConteudoLeitor conteudo;
    cartoesNoLeitor(conteudo, cartoes);
    for (int i = 1; i <= 4; ++i) {
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 9, i * 2, 999, i, {}));
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 9, i * 2 + 1, 76, 101, QByteArray::number(300 + i)));
    }
    baixar(conteudo);
    QByteArray lido = LerArquivo(arquivoDados());
    ASSERT_TRUE(lido.contains("\r\n"));
    // A value holding "ç" as windows-1252 writes it.
    const int branco = lido.indexOf("          ");
    ASSERT_GT(branco, 0);
    lido[branco + 9] = char(0xE7);
    EscreverArquivo(arquivoDados(), lido);
    const QStringList esperadas = LerArquivoTroca(arquivoDados());
    ASSERT_EQ(esperadas.size(), 8);
    ASSERT_TRUE(esperadas.first().contains(QStringLiteral("ç"))) << esperadas.first().toStdString();
    QByteArray soCR = lido;
    soCR.replace("\r\n", "\r");
    QByteArray soLF = lido;
    soLF.replace("\r\n", "\n");
    const struct
    {
        const char *nome;
        QByteArray bytes;
    } casos[] = {
        {"CR", soCR},
        {"LF", soLF},
        {"marca e CR LF", "\xEF\xBB\xBF" + lido},
        {"marca e CR", "\xEF\xBB\xBF" + soCR},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        EscreverArquivo(arquivoDados(), c.bytes);
        const QStringList linhas = LerArquivoTroca(arquivoDados());
        EXPECT_EQ(linhas, esperadas);
        EXPECT_TRUE(CarimbosInvalidos(linhas, QDateTime::currentDateTime()).isEmpty());
        const auto t = TabelaCartoes::Carregar(novo.banco());
        EXPECT_EQ(MontarGradesBaixa(teste::ComoOLeitorGrava(linhas), *t, Pais, QDate::currentDate().year()).grades.gdANI.numLinhas(), 5);
    }
}

// The older path killed (kill -9) in the middle of its apply: the child
// below stops inside the record processor, after half the animals; the work
// session and the rows are one transaction, so nothing of it is left.
TEST_F(DuasBaixas, MortoNoMeioDaAplicacaoNaoDeixaNadaNemSessao)
{
    if (BancoTeste::modoServidor())
        GTEST_SKIP() << "the child opens the database file itself";
    const QList<Cartao> cartoes{{101, tarefa::PesagemManual, 1, "", 0}, {102, tarefa::Lote, 8, "Lote 8", 0}};
    Semear(antigo.banco(), cartoes);
    Semear(novo.banco(), cartoes);
    ConteudoLeitor conteudo;
    cartoesNoLeitor(conteudo, cartoes);
    for (int i = 1; i <= 8; ++i) {
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 10, i * 3, 999, i, {}));
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 10, i * 3 + 1, 76, 101, QByteArray::number(300 + i)));
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 10, i * 3 + 2, 76, 102, {}));
    }
    baixar(conteudo);
    const QStringList antes = TodasAsLinhas(antigo.banco());
    const QString marca = QDir(pasta.path()).filePath(QStringLiteral("no_meio"));
    // The embedded engine opens the file for one process at a time.
    QSqlDatabase bd = antigo.banco();
    bd.close();
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BOVANTA_FILHO_BANCO"), antigo.arquivo());
    env.insert(QStringLiteral("BOVANTA_FILHO_PASTA"), pasta.path());
    env.insert(QStringLiteral("BOVANTA_FILHO_MARCA"), marca);
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::ForwardedChannels);
    filho.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=AplicacaoNoFilho.ParaNoMeioDoProcessador")});
    ASSERT_TRUE(filho.waitForStarted());
    QDeadlineTimer prazo(180000);
    while (!QFile::exists(marca) && filho.state() == QProcess::Running && !prazo.hasExpired())
        filho.waitForFinished(100);
    ASSERT_TRUE(QFile::exists(marca)) << "the child never reached the middle of its apply";
    filho.kill();   // SIGKILL
    ASSERT_TRUE(filho.waitForFinished(60000));
    ASSERT_TRUE(antigo.reconectar());
    EXPECT_EQ(TodasAsLinhas(antigo.banco()), antes);
    EXPECT_EQ(valorUnico(antigo.banco(), QStringLiteral("SELECT COUNT(*) FROM SESSOES_TRABALHO")).toInt(),
              valorUnico(novo.banco(), QStringLiteral("SELECT COUNT(*) FROM SESSOES_TRABALHO")).toInt());
    // And the download applies whole afterwards.
    const Revisao r = aplicarAntigo();
    EXPECT_EQ(r.resultado.situacao, ResultadoProcessamento::Aplicado) << r.resultado.erro.toStdString();
    EXPECT_EQ(valorUnico(antigo.banco(), QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE TIPO = '5'")).toInt(), 8);
}

// The child of the test above: runs only when started by it.
TEST(AplicacaoNoFilho, ParaNoMeioDoProcessador)
{
    const QString arquivo = qEnvironmentVariable("BOVANTA_FILHO_BANCO");
    if (arquivo.isEmpty())
        GTEST_SKIP() << "started by MortoNoMeioDaAplicacaoNaoDeixaNadaNemSessao";
    const QString pasta = qEnvironmentVariable("BOVANTA_FILHO_PASTA");
    const QString marca = qEnvironmentVariable("BOVANTA_FILHO_MARCA");
    Pais = QStringLiteral("br");
    QSqlDatabase bd = ConexaoArquivoBanco(QStringLiteral("filho"), arquivo);
    ASSERT_TRUE(bd.open()) << bd.lastError().text().toStdString();
    const auto cartoes = TabelaCartoes::Carregar(bd);
    ASSERT_TRUE(cartoes.has_value());
    MontagemGrades m = MontarGradesBaixa(LerArquivoTroca(CaminhoArquivoTroca(pasta, QStringLiteral("dados.txt"))), *cartoes,
                                         Pais, QDate::currentDate().year());
    OpcoesProcessamento op;
    op.idFazenda = 1;
    op.pais = Pais;
    op.mostrarAvisos = false;
    op.progresso = [&](int r, int n) {
        if (r <= n / 2)
            return;
        // Half the animals written, uncommitted: say so and wait to be killed.
        EscreverArquivo(marca, "meio");
        for (;;)
            QThread::msleep(100);
    };
    AplicarRevisao(
        bd, m.grades, false,
        [&](const GradesBaixa &g, const ContextoProcessamento &c) { return ProcessarDadosLeitor(c.banco, g, c.idSessao, *cartoes, op); },
        ContextoProcessamento{});
    FAIL() << "the apply ended without reaching its middle";
}

namespace {

// A tag as Readerpull writes it for the country and id a record carries:
// with ISO 15 decimal digits, without it the first 10 of the 14 hexadecimal
// digits (so ids here keep their low 16 bits zero).
QString TagDoRegistro(std::uint16_t pais, std::uint64_t id, bool iso)
{
    if (iso)
        return QStringLiteral("%1%2").arg(pais, 3, 10, QLatin1Char('0')).arg(id, 12, 10, QLatin1Char('0'));
    return QStringLiteral("%1%2").arg(pais, 4, 16, QLatin1Char('0')).arg(id, 10, 16, QLatin1Char('0')).toUpper().left(10);
}

class DuasFormas : public DuasBaixas, public ::testing::WithParamInterface<bool>
{
};

} // namespace

// A busy day read by the real Readerpull with its default settings (tags of
// 10 hexadecimal digits) and with ISO=1: a registered cow weighed and given
// a vaccine whose name has accents, a cow that dies in the morning with her
// number freed, an animal not yet registered, a record without a tag (as a
// reader cut off leaves it) before a weighing card, and in the afternoon a
// calf whose number ends as the dead cow's did. Each farm takes the file on
// one path and then on the other, and again on both: the new animals are
// created once, the weighings land on their own animals (none on the dead
// cow, none on the animal before the broken line), the death is written
// once, and the second round changes nothing.
TEST_P(DuasFormas, DiaCheioNasDuasFormasDeBrinco)
{
    iso = GetParam();
    const auto tag = [this](std::uint16_t pais, int n) { return TagDoRegistro(pais, std::uint64_t(n) << 16, iso); };
    const std::uint16_t paisBezerro = iso ? 982 : 983;   // its number ends as the dead cow's in either form
    const QString vaca1 = tag(999, 1), vaca5 = tag(999, 5), nova = tag(982, 7), bezerro = tag(paisBezerro, 5);
    ASSERT_NE(bezerro, vaca5);
    ASSERT_EQ(bezerro.mid(3), vaca5.mid(3));
    ASSERT_TRUE(TagDoLeitor(vaca1) && TagDoLeitor(bezerro));
    const int cartaoPeso = 0x101, cartaoVacina = 0x103, cartaoMorte = 0x112;
    const auto semear = [&](const QSqlDatabase &bd) {
        const auto sql = [&bd](const QString &texto, const QVariantList &v = {}) { executarSql(bd, texto, v); };
        sql(QStringLiteral("INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA) "
                           "VALUES (902, 'BRU', 'Vacinação Brucelose', 'S')"));
        for (const auto &[id, numero] : {std::pair{101, vaca1}, std::pair{105, vaca5}})
            sql(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, "
                               "FG_ID_FAZENDA) VALUES (?, ?, ?, ?, 'F', 6, 1)"),
                {id, numero, numero, QStringLiteral("V%1").arg(id)});
        const struct
        {
            int id, tarefa;
            QVariant opcao;
            const char *texto;
        } cartoes[] = {{cartaoPeso, tarefa::PesagemManual, 1, ""},
                       {cartaoVacina, tarefa::Vacina, 902, "Vacinação Brucelose"},
                       {cartaoMorte, tarefa::Morte, 2, "ACIDENTE"}};
        for (const auto &c : cartoes)
            sql(QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_OPERACAO, FG_ID_TAREFA, FG_ID_OPCAO, "
                               "OPCAO, TIPO) VALUES (GEN_ID(GEN_TABELA_PEAO, 1), ?, ?, ?, ?, ?, 'NORMAL')"),
                {tag(76, c.id), OperacaoTarefa(c.tarefa), c.tarefa, c.opcao, QString::fromUtf8(c.texto)});
    };
    semear(novo.banco());
    semear(antigo.banco());

    // The reader: its task list as the task sender left it (accents folded,
    // ã and ç as the bytes 1 and 2) and the day's records.
    ConteudoLeitor conteudo;
    conteudo.eventos.push_back(registroEvento(76, std::uint64_t(cartaoVacina) << 16, 0x02,
                                              QByteArray("Vacina:Vacina\x02\x01o Brucelose")));
    conteudo.eventos.push_back(registroEvento(76, std::uint64_t(cartaoPeso) << 16, 0x02, QByteArray("Pesagem:")));
    const auto ler = [&](int hora, int minuto, std::uint16_t pais, int n, const QByteArray &valor = {}) {
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), hora, minuto, pais, std::uint64_t(n) << 16, valor));
    };
    ler(8, 0, 999, 1);
    ler(8, 1, 76, cartaoPeso, "350");
    ler(8, 2, 76, cartaoVacina);
    ler(8, 3, 999, 5);
    ler(8, 4, 76, cartaoMorte);
    ler(8, 5, 982, 7);
    ler(8, 6, 76, cartaoPeso, "280");
    ler(8, 8, 76, cartaoPeso, "999");   // read after the broken record: nobody's
    ler(16, 0, paisBezerro, 5);
    ler(16, 1, 76, cartaoPeso, "95");
    baixar(conteudo);
    QStringList linhas = LerArquivoTroca(arquivoDados());
    ASSERT_EQ(linhas.size(), int(conteudo.registros.size()));
    ASSERT_EQ(ObterCampo(linhas.at(0), 3), vaca1);
    ASSERT_EQ(ObterCampo(linhas.at(8), 3), bezerro);
    const QString dm = Dia.toString(QStringLiteral("dd/MM"));
    linhas.insert(7, dm + QStringLiteral(";08:07;;"));
    ASSERT_TRUE(GravarArquivoTroca(arquivoDados(), teste::ComoOLeitorGrava(linhas)));
    const QString recusa = TextoLeituraRecusada(8, QString());

    // The older path's task check: the accented vaccine the reader gives
    // back is the farm's own card, and so is each card of the reader's list
    // (15-digit ids whatever the setting) in either form of the farm's cards;
    // nothing is listed missing and no card is added.
    const int cartoesAntes = valorUnico(antigo.banco(), QStringLiteral("SELECT COUNT(*) FROM TABELA_PEAO")).toInt();
    const ResultadoVerificacaoTarefas v = VerificarEventosLeitor(
        antigo.banco(), LerArquivoTroca(CaminhoArquivoTroca(pasta.path(), QStringLiteral("dados_eventos.txt"))), Pais, iso);
    EXPECT_TRUE(v.erro.isEmpty()) << v.erro.toStdString();
    EXPECT_TRUE(v.pendentes.isEmpty()) << (v.pendentes.isEmpty() ? std::string() : v.pendentes.first().join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(valorUnico(antigo.banco(), QStringLiteral("SELECT COUNT(*) FROM TABELA_PEAO")).toInt(), cartoesAntes);

    const auto caminhoNovo = [&](const QSqlDatabase &bd) {
        EXPECT_EQ(aplicarBlocoUnico(bd, true).avisos, QStringList{recusa});
    };
    const auto caminhoAntigo = [&](const QSqlDatabase &bd) {
        EXPECT_EQ(aplicarRevisaoNomeada(bd), QStringList{recusa});
    };

    const QString d = Dia.toString(Qt::ISODate);
    const auto conferir = [&](const QSqlDatabase &bd, const char *quando) {
        SCOPED_TRACE(quando);
        const auto id = [&bd](const QString &numero) {
            return valorUnico(bd, QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = '%1'").arg(numero)).toInt();
        };
        // New animals once each, by their whole number.
        EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(), 4);
        EXPECT_GT(id(nova), 105);
        EXPECT_GT(id(bezerro), 105);
        EXPECT_EQ(LinhasConsulta(bd, QStringLiteral("SELECT FG_ID_ANIMAL, DATA, PESO FROM PESAGENS ORDER BY PESO")),
                  (QStringList{QStringLiteral("%1|%2|95").arg(id(bezerro)).arg(d), QStringLiteral("%1|%2|280").arg(id(nova)).arg(d),
                               QStringLiteral("101|%1|350").arg(d)}));
        EXPECT_EQ(LinhasConsulta(bd, QStringLiteral("SELECT FG_ID_ANIMAL, TIPO, IIF(TIPO = '2', FG_ID_EVENTO, 0) "
                                                    "FROM DADOS_SANITARIOS ORDER BY FG_ID_ANIMAL")),
                  (QStringList{QStringLiteral("101|2|902"), QStringLiteral("105|0|0")}));
        EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = 105")).toInt(), 5);
        EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = 105 "
                                                "AND FG_ID_CATEGORIA_ATUAL = 5")).toInt(), 1);
        EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE COD_ANIMAL IS NULL OR COD_ANIMAL = ''"))
                      .toInt(), 0);
    };

    // The farm that downloads on the new path first (freeing the dead cow's
    // number), then on the older one.
    caminhoNovo(novo.banco());
    conferir(novo.banco(), "novo");
    EXPECT_EQ(LinhasConsulta(novo.banco(), QStringLiteral("SELECT COD_ANIMAL, TAG FROM ANIMAIS WHERE ID_ANIMAL = 105")),
              QStringList{QStringLiteral("(A)%1|(A)%2").arg(vaca5.mid(3), vaca5)});
    caminhoAntigo(novo.banco());
    conferir(novo.banco(), "novo, then the older path");
    // The farm that downloads on the older path first, then on the new one.
    caminhoAntigo(antigo.banco());
    conferir(antigo.banco(), "antigo");
    caminhoNovo(antigo.banco());
    conferir(antigo.banco(), "antigo, then the new path");

    // Both again, in both orders: no table changes.
    const QStringList novoAntes = TodasAsLinhas(novo.banco()), antigoAntes = TodasAsLinhas(antigo.banco());
    caminhoNovo(novo.banco());
    caminhoAntigo(novo.banco());
    caminhoAntigo(antigo.banco());
    caminhoNovo(antigo.banco());
    EXPECT_EQ(TodasAsLinhas(novo.banco()), novoAntes);
    EXPECT_EQ(TodasAsLinhas(antigo.banco()), antigoAntes);
}

INSTANTIATE_TEST_SUITE_P(PadraoEIso, DuasFormas, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Iso" : "Padrao"; });

// Ten cards the farm lacks, on the reader's task list, registered by the
// older path's task check with the default settings (no ISO): each is kept
// in the form the reader writes it into the downloads and the task sender
// takes it from the task file, its 10 hexadecimal digits. The day's file is
// then applied on both paths, in both orders and twice; then the reader is
// set to ISO and the next day's file, the same cards now in 15 digits, goes
// the same way, once through a second desk. Every card is found in either
// form: no card becomes an animal, the check registers no card twice, and
// each cow moves to her card's lot once.
TEST_F(DuasBaixas, CartoesRegistradosPelaVerificacaoNasDuasFormasDeBrinco)
{
    constexpr int Cartoes = 10;
    const auto cartao = [](int i) { return std::uint64_t(0x200 + i) << 16; };
    const auto vaca = [](int i) { return std::uint64_t(1 + i) << 16; };
    for (BancoTeste *banco : {&novo, &antigo}) {
        const QSqlDatabase bd = banco->banco();
        executarSql(bd, QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (19, '19', 'Lote 19')"));
        for (int i = 0; i < Cartoes; ++i) {
            executarSql(bd, QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (?, ?, ?)"),
                        {20 + i, QString::number(20 + i), QStringLiteral("Lote %1").arg(20 + i)});
            // The herd's cows in each form: the first day's in 10 digits, the next day's in 15.
            for (const bool comIso : {false, true})
                executarSql(bd, QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, "
                                               "FG_ID_LOTE, FG_ID_FAZENDA) VALUES (?, ?, ?, ?, 'F', 6, 19, 1)"),
                            {(comIso ? 301 : 201) + i, TagDoRegistro(999, vaca(i), comIso),
                             TagDoRegistro(999, vaca(i), comIso), QStringLiteral("V%1").arg((comIso ? 301 : 201) + i)});
        }
    }
    const QString segundaMesa = QStringLiteral("segunda-mesa");
    QSqlDatabase outraMesa = novo.segundaConexao(segundaMesa);
    ASSERT_TRUE(outraMesa.isOpen());

    const auto caminhoNovo = [&](const QSqlDatabase &bd) {
        const ResultadoAplicacao r = aplicarBlocoUnico(bd);
        EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(QLatin1Char('\n')).toStdString();
    };
    const auto caminhoAntigo = [&](const QSqlDatabase &bd) {
        const QStringList recusadas = aplicarRevisaoNomeada(bd);
        EXPECT_TRUE(recusadas.isEmpty()) << recusadas.join(QLatin1Char('\n')).toStdString();
    };

    for (const bool comIso : {false, true}) {
        SCOPED_TRACE(comIso ? "the reader set to ISO" : "the default settings");
        iso = comIso;
        // The reader's list gives the cards as 15 digits; the day: each cow, then her lot's card.
        ConteudoLeitor conteudo;
        for (int i = 0; i < Cartoes; ++i) {
            conteudo.eventos.push_back(registroEvento(76, cartao(i), 0x02, "Lote:Lote " + QByteArray::number(20 + i)));
            conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 8 + i, 0, 999, vaca(i), {}));
            conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 8 + i, 1, 76, cartao(i), {}));
        }
        // The next day's run in the same folder: what the first left is not read.
        for (const char *nome : {"eventos.csv", "dados.txt", "dados_eventos.txt"})
            QFile::remove(CaminhoArquivoTroca(pasta.path(), QLatin1String(nome)));
        baixar(conteudo);
        ASSERT_EQ(ObterCampo(LerArquivoTroca(arquivoDados()).value(1), 3), TagDoRegistro(76, cartao(0), comIso));

        for (BancoTeste *banco : {&novo, &antigo}) {
            SCOPED_TRACE(banco == &novo ? "novo" : "antigo");
            const QSqlDatabase bd = banco->banco();
            // The check as the older path runs it, with the settings the file was read with.
            const ResultadoVerificacaoTarefas v = VerificarEventosLeitor(
                bd, LerArquivoTroca(CaminhoArquivoTroca(pasta.path(), QStringLiteral("dados_eventos.txt"))), Pais, iso);
            EXPECT_TRUE(v.erro.isEmpty()) << v.erro.toStdString();
            EXPECT_TRUE(v.pendentes.isEmpty());
            // Registered once, in the form the default settings write.
            QStringList esperados;
            for (int i = 0; i < Cartoes; ++i)
                esperados << QStringLiteral("%1|%2").arg(TagDoRegistro(76, cartao(i), false)).arg(20 + i);
            EXPECT_EQ(LinhasConsulta(bd, QStringLiteral("SELECT TAG, FG_ID_OPCAO FROM TABELA_PEAO WHERE FG_ID_TAREFA = %1 "
                                                        "ORDER BY TAG").arg(tarefa::Lote)),
                      esperados);

            // Each path first, then the other, and both again; on the second day
            // one of them through a second desk.
            for (int vez = 0; vez < 2; ++vez) {
                if (banco == &novo) {
                    caminhoNovo(comIso && vez == 0 ? outraMesa : bd);
                    caminhoAntigo(bd);
                } else {
                    caminhoAntigo(bd);
                    caminhoNovo(bd);
                }
            }
            EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(), 2 * Cartoes);
            const int primeira = comIso ? 301 : 201;
            QStringList lotes;
            for (int i = 0; i < Cartoes; ++i)
                lotes << QStringLiteral("%1|%2|1").arg(primeira + i).arg(20 + i);
            EXPECT_EQ(LinhasConsulta(bd, QStringLiteral("SELECT A.ID_ANIMAL, A.FG_ID_LOTE, (SELECT COUNT(*) FROM MOVIMENTACOES M "
                                                        "WHERE M.FG_ID_ANIMAL = A.ID_ANIMAL AND M.TIPO = '5') FROM ANIMAIS A "
                                                        "WHERE A.ID_ANIMAL BETWEEN %1 AND %2 ORDER BY 1")
                                         .arg(primeira)
                                         .arg(primeira + Cartoes - 1)),
                      lotes);
            EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE TIPO = '5'")).toInt(),
                      comIso ? 2 * Cartoes : Cartoes);
        }
    }
    outraMesa.close();
}

// A covering written by a download and deleted in the reproduction entry,
// on both paths, with a restart in between. The new covering closes the
// cow's open covering; one diagnosed pregnant stays pregnant (a new service
// closes only an open covering). Deleting the new covering gives the
// earlier one back as it was (as its own diagnoses say); the same file
// applied again after the restart writes the covering once more, once;
// deleted again, the earlier one is as it was.
TEST_F(DuasBaixas, CoberturaDaBaixaExcluidaNaReproducaoDevolveAAnterior)
{
    const QList<Cartao> cartoes{{104, tarefa::Cobertura, 500, "TOURO1", 0}};
    Semear(novo.banco(), cartoes);
    Semear(antigo.banco(), cartoes);
    // Cow 4's covering is open; cow 7's was diagnosed empty, cow 8's pregnant.
    for (BancoTeste *banco : {&novo, &antigo}) {
        const QSqlDatabase bd = banco->banco();
        executarSql(bd, QStringLiteral("UPDATE COBERTURAS SET CONTROLE = '1' WHERE FG_ID_ANIMAL = 107"));
        executarSql(bd, QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA) "
                                       "VALUES (1, 107, ?, ?, 'N')"),
                    {Dia.addDays(-20), Dia.addDays(-60)});
        executarSql(bd, QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA) "
                                       "VALUES (2, 108, ?, ?, 'S')"),
                    {Dia.addDays(-220), Dia.addDays(-280)});
    }
    ConteudoLeitor conteudo;
    cartoesNoLeitor(conteudo, cartoes);
    if (HasFatalFailure())
        return;
    int minuto = 0;
    for (const int vaca : {4, 7, 8}) {
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 9, minuto++, 999, vaca, {}));
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 9, minuto++, 76, 104, {}));
    }
    baixar(conteudo);

    const QString coberturas = QStringLiteral("SELECT FG_ID_ANIMAL, DATA, NROCOBERTURA, CONTROLE FROM COBERTURAS "
                                              "WHERE FG_ID_ANIMAL IN (104, 107, 108) ORDER BY 1, 2");
    const QStringList antes = LinhasConsulta(novo.banco(), coberturas);
    ASSERT_EQ(antes.size(), 3);
    const auto caminhoNovo = [&](BancoTeste &banco) {
        aplicarBlocoUnico(banco.banco());
    };
    const auto caminhoAntigo = [&](BancoTeste &banco) {
        aplicarRevisaoNomeada(banco.banco());
    };
    // The day's coverings, open; on both paths the earlier one is empty
    // now, a covering followed by another, unless it is pregnant. The new
    // path numbers the new one after it; the older path follows only an open
    // one, and starts a new series after a diagnosed one.
    const QString d = Dia.toString(Qt::ISODate);
    const auto escritas = [&](bool novoCaminho) {
        QStringList r;
        for (const QString &linha : antes) {
            const QStringList c = linha.split(QLatin1Char('|'));
            const bool segue = novoCaminho || c[3] == QLatin1String("0");
            const QString anterior = c[3] == QLatin1String("2") ? c[3] : QStringLiteral("1");
            r << QStringLiteral("%1|%2|%3|%4").arg(c[0], c[1], c[2], anterior)
              << QStringLiteral("%1|%2|%3|0").arg(c[0], d, segue ? QStringLiteral("2") : QStringLiteral("1"));
        }
        return r;
    };
    // The entry's delete of each cow's covering of the day.
    const auto excluirDoDia = [&](BancoTeste &banco) {
        const QSqlDatabase bd = banco.banco();
        for (const int vaca : {104, 107, 108}) {
            const int id = valorUnico(bd, QStringLiteral("SELECT ID_COBERTURA FROM COBERTURAS WHERE FG_ID_ANIMAL = %1 "
                                                         "AND DATA = '%2'")
                                              .arg(vaca)
                                              .arg(Dia.toString(Qt::ISODate)))
                               .toInt();
            const ResultadoExclusao r = ServicoCoberturas(bd).ExcluirCobertura(id);
            EXPECT_TRUE(r.excluido) << vaca << ": " << r.recusa << " " << r.erro.toStdString();
        }
    };

    for (BancoTeste *banco : {&novo, &antigo}) {
        SCOPED_TRACE(banco == &novo ? "the new path first" : "the older path first");
        const auto aplicar = [&](bool primeiro) {
            if ((banco == &novo) == primeiro)
                caminhoNovo(*banco);
            else
                caminhoAntigo(*banco);
        };
        aplicar(true);
        aplicar(true);
        EXPECT_EQ(LinhasConsulta(banco->banco(), coberturas), escritas(banco == &novo));
        excluirDoDia(*banco);
        EXPECT_EQ(LinhasConsulta(banco->banco(), coberturas), antes);
        // A restart, then the same file on the other path, twice.
        ASSERT_TRUE(banco->reconectar());
        aplicar(false);
        aplicar(false);
        EXPECT_EQ(LinhasConsulta(banco->banco(), coberturas), escritas(banco != &novo));
        excluirDoDia(*banco);
        EXPECT_EQ(LinhasConsulta(banco->banco(), coberturas), antes);
    }
}

// Diagnoses written by a download and deleted in the reproduction entry, on
// both paths, with a restart in between: pregnant and empty on an open
// covering, and pregnant of 45 days (on the new path an estimated covering
// that closes the open one). Deleting the diagnoses (and then an estimated
// covering) in the entry gives each cow her coverings back as they were; the
// same file applied again after the restart writes each diagnosis once more,
// once.
TEST_F(DuasBaixas, DiagnosticoDaBaixaExcluidoNaReproducaoDevolveACobertura)
{
    const int prenhe = valorUnico(novo.banco(), QStringLiteral("SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = 104 "
                                                               "AND DESCRICAO = 'Prenhe'")).toInt();
    const int vazia = valorUnico(novo.banco(), QStringLiteral("SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = 104 "
                                                              "AND DESCRICAO = 'Vazia'")).toInt();
    const QList<Cartao> cartoes{{106, tarefa::Diagnostico, prenhe, "Prenhe", 0},
                                {107, tarefa::Diagnostico, vazia, "Vazia", 0},
                                {108, tarefa::Diagnostico, 5, "Prenhe em dias", 0}};
    ConteudoLeitor conteudo;
    semearNasDuas(conteudo, cartoes);
    if (HasFatalFailure())
        return;
    const auto ler = [&](int minuto, std::uint16_t pais, int id, const QByteArray &valor = {}) {
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 10, minuto, pais, id, valor));
    };
    ler(0, 999, 4);
    ler(1, 76, 106);
    ler(2, 999, 5);
    ler(3, 76, 107);
    ler(4, 999, 7);
    ler(5, 76, 108, "45");
    baixar(conteudo);

    const QString coberturas = QStringLiteral("SELECT FG_ID_ANIMAL, DATA, NROCOBERTURA, CONTROLE FROM COBERTURAS "
                                              "WHERE FG_ID_ANIMAL IN (104, 105, 107) ORDER BY 1, 2");
    const QString diagnosticos = QStringLiteral("SELECT FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA FROM DIAGNOSTICOS "
                                                "ORDER BY 1");
    const QStringList antes = LinhasConsulta(novo.banco(), coberturas);
    ASSERT_EQ(antes.size(), 3);
    const QString d = Dia.toString(Qt::ISODate), d45 = Dia.addDays(-45).toString(Qt::ISODate),
                  d60 = Dia.addDays(-60).toString(Qt::ISODate);
    // The new path writes the 45 days as an estimated covering after the
    // open one; the older path takes the open covering as the judged one.
    const auto escritas = [&](bool novoCaminho) {
        QStringList r{QStringLiteral("104|%1|1|2").arg(d60), QStringLiteral("105|%1|1|1").arg(d60)};
        if (novoCaminho)
            r << QStringLiteral("107|%1|1|1").arg(d60) << QStringLiteral("107|%1|2|2").arg(d45);
        else
            r << QStringLiteral("107|%1|1|2").arg(d60);
        return r;
    };
    const auto diagnosticosEscritos = [&](bool novoCaminho) {
        return QStringList{QStringLiteral("104|%1|%2|S").arg(d, d60), QStringLiteral("105|%1|%2|N").arg(d, d60),
                           QStringLiteral("107|%1|%2|S").arg(d, novoCaminho ? d45 : d60)};
    };
    const auto caminhoNovo = [&](BancoTeste &banco) {
        aplicarBlocoUnico(banco.banco());
    };
    const auto caminhoAntigo = [&](BancoTeste &banco) {
        aplicarRevisaoNomeada(banco.banco());
    };
    // The entry's deletes: every diagnosis, then the covering estimated for cow 7.
    const auto excluir = [&](BancoTeste &banco) {
        const QSqlDatabase bd = banco.banco();
        ServicoCoberturas servico(bd);
        for (const int vaca : {104, 105, 107}) {
            const int id = valorUnico(bd, QStringLiteral("SELECT ID_DIAGNOSTICO FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = %1")
                                              .arg(vaca))
                               .toInt();
            const ResultadoExclusao r = servico.ExcluirDiagnostico(id);
            EXPECT_TRUE(r.excluido) << vaca << ": " << r.recusa << " " << r.erro.toStdString();
        }
        const QVariant estimada = valorUnico(bd, QStringLiteral("SELECT ID_COBERTURA FROM COBERTURAS WHERE FG_ID_ANIMAL = 107 "
                                                               "AND DATA = '%1'").arg(d45));
        if (estimada.isValid()) {
            const ResultadoExclusao r = servico.ExcluirCobertura(estimada.toInt());
            EXPECT_TRUE(r.excluido) << r.recusa << " " << r.erro.toStdString();
        }
    };

    for (BancoTeste *banco : {&novo, &antigo}) {
        SCOPED_TRACE(banco == &novo ? "the new path first" : "the older path first");
        const auto aplicar = [&](bool primeiro) {
            if ((banco == &novo) == primeiro)
                caminhoNovo(*banco);
            else
                caminhoAntigo(*banco);
        };
        for (const bool primeiro : {true, false}) {
            SCOPED_TRACE(primeiro ? "first" : "after a restart, the other path");
            if (!primeiro) {
                ASSERT_TRUE(banco->reconectar());
            }
            aplicar(primeiro);
            aplicar(primeiro);
            const bool novoCaminho = (banco == &novo) == primeiro;
            EXPECT_EQ(LinhasConsulta(banco->banco(), coberturas), escritas(novoCaminho));
            EXPECT_EQ(LinhasConsulta(banco->banco(), diagnosticos), diagnosticosEscritos(novoCaminho));
            excluir(*banco);
            EXPECT_EQ(LinhasConsulta(banco->banco(), coberturas), antes);
            EXPECT_EQ(LinhasConsulta(banco->banco(), diagnosticos), QStringList());
        }
    }
}

// A death and a sale written by a download that frees their numbers, undone
// in the movements list (the numbers are not given back), then after a
// restart the same file applied again on both paths, twice: the readings of
// the two tags are the two cows', not new animals; they leave again once
// (one write-off for the death, one exit row for the sale).
TEST_F(DuasBaixas, SaidaDaBaixaDesfeitaNosMovimentosEOArquivoDeNovo)
{
    const int venda = valorUnico(novo.banco(), QStringLiteral("SELECT ID_TAREFA FROM TAREFAS WHERE DESCRICAO = 'Venda'")).toInt();
    const QList<Cartao> cartoes{{112, tarefa::Morte, 2, "ACIDENTE", 0}, {113, venda, 9, "VIZ", 0}};
    Semear(novo.banco(), cartoes);
    ConteudoLeitor conteudo;
    cartoesNoLeitor(conteudo, cartoes);
    if (HasFatalFailure())
        return;
    conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 11, 0, 999, 10, {}));
    conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 11, 1, 76, 112, {}));
    conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 11, 2, 999, 11, {}));
    conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 11, 3, 76, 113, {}));
    baixar(conteudo);
    const QSqlDatabase bd = novo.banco();
    const int animais = valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt();

    const auto caminhoNovo = [&] {
        aplicarBlocoUnico(novo.banco(), true);
    };
    const auto caminhoAntigo = [&] {
        aplicarRevisaoNomeada(novo.banco());
    };
    // Cows 10 and 11: category, write-offs, exit rows, moves out of the herd.
    const auto situacao = [&] {
        return LinhasConsulta(novo.banco(), QStringLiteral(
            "SELECT A.ID_ANIMAL, A.FG_ID_CATEGORIA, "
            "(SELECT COUNT(*) FROM DADOS_SANITARIOS D WHERE D.FG_ID_ANIMAL = A.ID_ANIMAL AND D.TIPO = '0'), "
            "(SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS E WHERE E.FG_ID_ANIMAL = A.ID_ANIMAL AND E.TIPO = 'S'), "
            "(SELECT COUNT(*) FROM MOVIMENTACOES M WHERE M.FG_ID_ANIMAL = A.ID_ANIMAL AND M.TIPO = '1' "
            "AND M.FG_ID_CATEGORIA_ATUAL IN (5, 14)) FROM ANIMAIS A WHERE A.ID_ANIMAL IN (110, 111) ORDER BY 1"));
    };
    const QStringList fora{QStringLiteral("110|5|1|0|1"), QStringLiteral("111|14|0|1|1")};
    const QStringList dentro{QStringLiteral("110|6|0|0|0"), QStringLiteral("111|6|0|0|0")};

    caminhoNovo();
    EXPECT_EQ(situacao(), fora);
    EXPECT_TRUE(valorUnico(bd, QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = 110")).toString()
                    .startsWith(QStringLiteral("(A)")));
    for (const int vaca : {110, 111}) {
        const int movimento = valorUnico(bd, QStringLiteral("SELECT MAX(ID_MOVIMENTO) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %1 "
                                                            "AND TIPO = '1' AND FG_ID_CATEGORIA_ATUAL IN (5, 14)").arg(vaca))
                                  .toInt();
        const ResultadoDesfazerMovimento r = DesfazerMovimento(novo.banco(), movimento);
        EXPECT_TRUE(r.desfeito) << vaca << ": " << r.recusa << " " << r.erro.toStdString();
    }
    EXPECT_EQ(situacao(), dentro);

    ASSERT_TRUE(novo.reconectar());
    for (int vez = 0; vez < 2; ++vez) {
        caminhoNovo();
        caminhoAntigo();
        EXPECT_EQ(valorUnico(novo.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(), animais) << vez;
        EXPECT_EQ(situacao(), fora) << vez;
    }
}

namespace {

// The first column of the first row of a statement with its values bound by
// position; fails the test on a database error.
QVariant ValorCom(const QSqlDatabase &bd, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q(bd);
    EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant &v : valores)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

// A month's weighings of 30 cows, ten read on each download path and ten at
// the chute, and today's second weighing of every cow at the chute, which
// stores each one's gain since her first. Then, in the weighings list, the
// first weighing of one cow of each kind is deleted, today's of another is
// deleted and she goes through the chute again, and the first weighing of a
// third is corrected in the weighing window; the database is closed and
// opened again. Every gain is the one her weighings give now (none where no
// earlier weighing is left), her latest weight is the one left, and each
// weighing is there once.
TEST_F(DuasBaixas, PesagemExcluidaOuCorrigidaRefazOsGanhosDasOutras)
{
    constexpr int Vacas = 30;
    semearVacas(Vacas, QStringLiteral("P"));
    const QSqlDatabase bd = novo.banco();
    const QDate hoje = QDate::currentDate(), mes = hoje.addDays(-30);
    const auto primeiroPeso = [](int i) { return 300 + i; };
    const auto pesoDeHoje = [](int i) { return 330 + 2 * i; };

    // A month ago: cows 1 to 10 on the block path, 11 to 20 on the reviewed one.
    arquivoPesagens(mes, 1, 10, 8, primeiroPeso);
    aplicarBlocoUnico(bd);
    arquivoPesagens(mes, 11, 20, 8, primeiroPeso);
    EXPECT_TRUE(aplicarRevisaoNomeada(bd).isEmpty());
    // Cows 21 to 30 at the chute in the session of a month ago.
    executarSql(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (71, ?, 'MES')"), {mes});
    executarSql(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (72, ?, 'HOJE')"), {hoje});
    const auto naMangueira = [&](int sessao, int i, double peso) { pesarNaMangueira(bd, sessao, i, peso); };
    for (int i = 21; i <= Vacas; ++i)
        naMangueira(71, i, primeiroPeso(i));
    executarSql(bd, QStringLiteral("UPDATE PESAGENS SET DATA = ? WHERE FG_ID_SESSAO = 71"), {mes});
    ASSERT_EQ(ValorCom(bd, QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE DATA = ?"), {mes}).toInt(), Vacas);
    // Today every cow at the chute: her gain since the first weighing is stored.
    for (int i = 1; i <= Vacas; ++i)
        naMangueira(72, i, pesoDeHoje(i));
    const auto ganho = [&](int i) {
        return ValorCom(bd, QStringLiteral("SELECT GANHO_DE_PESO FROM PESAGENS WHERE FG_ID_ANIMAL = ? AND DATA = ?"),
                          {200 + i, hoje});
    };
    for (int i = 1; i <= Vacas; ++i)
        EXPECT_DOUBLE_EQ(ganho(i).toDouble(), std::round((pesoDeHoje(i) - primeiroPeso(i)) * 100.0 / 30) / 100) << i;

    // The weighings list and window as the program opens them.
    TdmBovanta dm(novo.nomeConexao());
    TdmSELECTS selects(novo.nomeConexao());
    PrepararProgramaTeste(novo, dm);
    dmSELECTS = &selects;
    const auto fim = qScopeGuard([] {
        dmSELECTS = nullptr;
        FecharProgramaTeste();
    });
    GravadorMensagens mensagens;
    mensagens.respostaPadraoPergunta = RespostaSim;
    const auto pesagemDe = [&](int i, const QDate &data) {
        return ValorCom(bd, QStringLiteral("SELECT ID_PESAGENS FROM PESAGENS WHERE FG_ID_ANIMAL = ? AND DATA = ?"),
                          {200 + i, data});
    };
    const auto naSessaoDa = [&](const QVariant &pesagem) {
        const QVariant sessao =
            ValorCom(bd, QStringLiteral("SELECT FG_ID_SESSAO FROM PESAGENS WHERE ID_PESAGENS = ?"), {pesagem});
        ASSERT_TRUE(dm.qrSPE->ativa() ? dm.qrSPE->atualizar() : dm.qrSPE->abrir());
        ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), sessao));
        ASSERT_TRUE(dm.qrPES->ativa() ? dm.qrPES->atualizar() : dm.qrPES->abrir());
        ASSERT_TRUE(dm.qrPES->localizar(QStringLiteral("ID_PESAGENS"), pesagem));
    };
    const auto excluirNaLista = [&](int i, const QDate &data) {
        SCOPED_TRACE(i);
        const QVariant pesagem = pesagemDe(i, data);
        TfmPESAGENS lista(dm.qrPES, dm.qrSPE);
        lista.show();
        naSessaoDa(pesagem);
        QTest::mouseClick(lista.btEXC, Qt::LeftButton);
        EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{3});
        mensagens.limpar();
        EXPECT_TRUE(pesagemDe(i, data).isNull());
        lista.reject();
    };
    // The first weighing of a cow of each path deleted: today's has no earlier one left.
    for (const int i : {1, 11, 21})
        excluirNaLista(i, mes);
    // Today's weighing deleted: the month's is her latest; weighed again, once.
    for (const int i : {2, 12, 22}) {
        excluirNaLista(i, hoje);
        PesagensReferencia ref;
        ASSERT_TRUE(CarregarPesagensReferencia(bd, 200 + i, ReferenciaAnterior::Ultima, hoje, ref));
        ASSERT_TRUE(ref.anterior.has_value());
        EXPECT_EQ(ref.anterior->data, mes);
        EXPECT_DOUBLE_EQ(ref.anterior->peso, primeiroPeso(i));
        naMangueira(72, i, pesoDeHoje(i) + 9);
    }
    // The first weighing corrected in the weighing window: 30 kg less.
    for (const int i : {3, 13, 23}) {
        SCOPED_TRACE(i);
        naSessaoDa(pesagemDe(i, mes));
        TfmCADPESAGENS janela(dm.qrPES);
        ASSERT_TRUE(dm.qrPES->editar());
        janela.show();
        janela.edPESO->setFocus();
        QTest::keyClick(janela.edPESO, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(janela.edPESO, QString::number(primeiroPeso(i) - 30));
        QTest::keyClick(janela.edPESO, Qt::Key_F1);
        EXPECT_FALSE(janela.isVisible());
        EXPECT_TRUE(mensagens.numeros().empty());
    }

    // Closed and opened again: what each cow has.
    ASSERT_TRUE(novo.reconectar());
    const QSqlDatabase depois = novo.banco();
    EXPECT_EQ(ValorCom(depois, QStringLiteral("SELECT COUNT(*) FROM PESAGENS")).toInt(), 2 * Vacas - 3);
    EXPECT_EQ(ValorCom(depois, QStringLiteral("SELECT COUNT(*) FROM (SELECT FG_ID_ANIMAL, DATA FROM PESAGENS "
                                                "GROUP BY 1, 2 HAVING COUNT(*) > 1)")).toInt(), 0);
    for (int i = 1; i <= Vacas; ++i) {
        SCOPED_TRACE(i);
        const QVariant g = ValorCom(depois, QStringLiteral("SELECT GANHO_DE_PESO FROM PESAGENS WHERE FG_ID_ANIMAL = ? "
                                                              "AND DATA = ?"), {200 + i, hoje});
        const int d = i % 10;
        if (d == 1) {
            EXPECT_TRUE(g.isNull()) << g.toString().toStdString();
            continue;
        }
        const double hojePeso = pesoDeHoje(i) + (d == 2 ? 9 : 0);
        const double primeiro = primeiroPeso(i) - (d == 3 ? 30 : 0);
        EXPECT_DOUBLE_EQ(g.toDouble(), std::round((hojePeso - primeiro) * 100.0 / 30) / 100);
        PesagensReferencia ref;
        ASSERT_TRUE(CarregarPesagensReferencia(depois, 200 + i, ReferenciaAnterior::Ultima, hoje, ref));
        EXPECT_DOUBLE_EQ(ref.anterior->peso, hojePeso);
    }
    // The month's weighings store no gain, whatever path wrote them.
    EXPECT_EQ(ValorCom(depois, QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE DATA = ? AND GANHO_DE_PESO IS NOT NULL"),
                         {mes}).toInt(), 0);
}

// A reader block whose readings start late one evening and end after
// midnight: a cow covered on both sides of midnight, a cow read before
// midnight whose card was read after it, a cow covered before midnight and
// found empty after it, a cow with an open covering from before covered
// after midnight, and one diagnosed pregnant after midnight. Each path on a
// farm of its own, twice, then again twice after a restart: every covering
// has the date and time its card was read and is written once, a later
// covering closes the open one as empty and follows its number, and each
// diagnosis names the covering it judged. The cow covered on both sides of
// midnight has one covering on both paths: the block path keeps the first
// reading, as within one day; the older path keeps one reproduction event
// per cow and block (the later covering).
TEST_F(DuasBaixas, CoberturasDeUmBlocoQuePassaDaMeiaNoite)
{
    const int vazia = valorUnico(novo.banco(), QStringLiteral("SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = 104 "
                                                              "AND DESCRICAO = 'Vazia'")).toInt();
    const int prenhe = valorUnico(novo.banco(), QStringLiteral("SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = 104 "
                                                               "AND DESCRICAO = 'Prenhe'")).toInt();
    const QList<Cartao> cartoes{{104, tarefa::Cobertura, 500, "TOURO1", 0},
                                {106, tarefa::Diagnostico, prenhe, "Prenhe", 0},
                                {107, tarefa::Diagnostico, vazia, "Vazia", 0}};
    ConteudoLeitor conteudo;
    semearNasDuas(conteudo, cartoes);
    if (HasFatalFailure())
        return;
    const QDate depois = Dia.addDays(1);
    const auto ler = [&](const QDate &dia, int hora, int minuto, std::uint16_t pais, int id) {
        conteudo.registros.push_back(registroLeitura(dia.day(), dia.month(), hora, minuto, pais, id, {}));
    };
    ler(Dia, 23, 40, 999, 3);
    ler(Dia, 23, 41, 76, 104);
    ler(Dia, 23, 50, 999, 1);
    ler(Dia, 23, 51, 76, 104);
    ler(Dia, 23, 58, 999, 2);
    ler(depois, 0, 1, 76, 104);
    ler(depois, 0, 5, 999, 1);
    ler(depois, 0, 6, 76, 104);
    ler(depois, 0, 10, 999, 4);
    ler(depois, 0, 11, 76, 104);
    ler(depois, 0, 20, 999, 5);
    ler(depois, 0, 21, 76, 106);
    ler(depois, 0, 30, 999, 3);
    ler(depois, 0, 31, 76, 107);
    baixar(conteudo);

    const QString d = Dia.toString(Qt::ISODate), d1 = depois.toString(Qt::ISODate),
                  antes = Dia.addDays(-60).toString(Qt::ISODate);
    const QStringList comuns{
        QStringLiteral("102|%1|00:01:00.000|1|0").arg(d1),
        QStringLiteral("103|%1|23:41:00.000|1|1").arg(d),
        QStringLiteral("104|%1|-|1|1").arg(antes), QStringLiteral("104|%1|00:11:00.000|2|0").arg(d1),
        QStringLiteral("105|%1|-|1|2").arg(antes),
    };
    const QStringList doNovo = QStringList{QStringLiteral("101|%1|23:51:00.000|1|0").arg(d)} + comuns;
    const QStringList doAntigo = QStringList{QStringLiteral("101|%1|00:06:00.000|1|0").arg(d1)} + comuns;
    const QStringList diagnosticos{QStringLiteral("103|%1|N|%2").arg(d1, d), QStringLiteral("105|%1|S|%2").arg(d1, antes)};
    for (BancoTeste *banco : {&novo, &antigo}) {
        SCOPED_TRACE(banco == &novo ? "the new path" : "the older path");
        const auto aplicar = [&] {
            if (banco == &novo)
                aplicarBlocoUnico(banco->banco());
            else
                EXPECT_TRUE(aplicarRevisaoNomeada(banco->banco()).isEmpty());
            EXPECT_EQ(LinhasConsulta(banco->banco(), QStringLiteral("SELECT FG_ID_ANIMAL, DATA, HORA, NROCOBERTURA, "
                                                                    "CONTROLE FROM COBERTURAS WHERE FG_ID_ANIMAL "
                                                                    "BETWEEN 101 AND 105 ORDER BY 1, 2")),
                      banco == &novo ? doNovo : doAntigo);
            EXPECT_EQ(LinhasConsulta(banco->banco(), QStringLiteral("SELECT FG_ID_ANIMAL, DATA, PRENHA, DATA_COBERTURA "
                                                                    "FROM DIAGNOSTICOS ORDER BY 1, 2")),
                      diagnosticos);
        };
        aplicar();
        aplicar();
        ASSERT_TRUE(banco->reconectar());
        aplicar();
        aplicar();
    }
}

// Thirty cows weighed a month ago, ten on each download path and ten at the
// chute, and again today at the chute, which stores each one's gain since
// her first weighing. Then a later reading of the month's day rewrites, on
// the block path, the first weighing of the block's cows, and the reviewed
// path adds one for its cows, each file applied twice; the chute's cows go
// through the month's session again, which overwrites their first weighing
// with today's. After a restart every stored gain is the weight less the
// first weighing's, per day between them (none on the first weighing's day),
// and the download weighings still store none.
TEST_F(DuasBaixas, PesagemReescritaNaMangueiraOuNaBaixaRefazOsGanhos)
{
    constexpr int Vacas = 30;
    semearVacas(Vacas, QStringLiteral("R"));
    const QSqlDatabase bd = novo.banco();
    const QDate hoje = QDate::currentDate(), mes = hoje.addDays(-30);
    const auto primeiroPeso = [](int i) { return 300 + i; };
    const auto pesoRelido = [](int i) { return 280 + 3 * i; };
    const auto pesoDeHoje = [](int i) { return 330 + 2 * i; };
    const auto pesoRepesado = [](int i) { return 350 + i; };
    enum Caminho { Bloco, Revisao, Mangueira };
    const auto caminho = [](int i) { return i <= 10 ? Bloco : i <= 20 ? Revisao : Mangueira; };

    // The month's readings of cows de..ate at the given hour.
    const auto arquivo = [&](int de, int ate, int hora, const std::function<int(int)> &peso) {
        arquivoPesagens(mes, de, ate, hora, peso);
    };
    arquivo(1, 10, 8, primeiroPeso);
    EXPECT_EQ(aplicarBlocoUnico(bd).situacao, ResultadoAplicacao::Aplicado);
    arquivo(11, 20, 8, primeiroPeso);
    EXPECT_TRUE(aplicarRevisaoNomeada(bd).isEmpty());
    executarSql(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (71, ?, 'MES')"), {mes});
    executarSql(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (72, ?, 'HOJE')"), {hoje});
    // Weighed again in a session the window asks first (message 263); the
    // user says Yes.
    const auto naMangueira = [&](int sessao, int i, double peso, AcaoTag acao = AcaoTag::Pesagem) {
        pesarNaMangueira(bd, sessao, i, peso, acao);
    };
    for (int i = 21; i <= Vacas; ++i)
        naMangueira(71, i, primeiroPeso(i));
    executarSql(bd, QStringLiteral("UPDATE PESAGENS SET DATA = ? WHERE FG_ID_SESSAO = 71"), {mes});
    for (int i = 1; i <= Vacas; ++i)
        naMangueira(72, i, pesoDeHoje(i));

    // The later readings of the month's day, each file applied twice; the
    // second time adds nothing.
    arquivo(1, 10, 9, pesoRelido);
    EXPECT_EQ(aplicarBlocoUnico(bd).situacao, ResultadoAplicacao::Aplicado);
    EXPECT_EQ(aplicarBlocoUnico(bd).situacao, ResultadoAplicacao::NadaNovo);
    arquivo(11, 20, 9, pesoRelido);
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_TRUE(aplicarRevisaoNomeada(bd).isEmpty()) << vez;
    // The chute's cows weighed again in the month's session: its weighing,
    // their first, is overwritten with today's.
    for (int i = 21; i <= Vacas; ++i)
        naMangueira(71, i, pesoRepesado(i), AcaoTag::PerguntarRepesagem);

    ASSERT_TRUE(novo.reconectar());
    const QSqlDatabase depois = novo.banco();
    for (int i = 1; i <= Vacas; ++i) {
        SCOPED_TRACE(i);
        struct Pesagem
        {
            QDate data;
            double peso;
            QVariant ganho;
            QVariant sessao;
        };
        QList<Pesagem> pesagens;
        QSqlQuery q(depois);
        ASSERT_TRUE(q.prepare(QStringLiteral("SELECT DATA, PESO, GANHO_DE_PESO, FG_ID_SESSAO FROM PESAGENS "
                                             "WHERE FG_ID_ANIMAL = ? ORDER BY DATA, ID_PESAGENS")));
        q.addBindValue(200 + i);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        while (q.next())
            pesagens.append({q.value(0).toDate(), q.value(1).toDouble(), q.value(2), q.value(3)});
        // What each path leaves: the block one weighing of the month's day
        // (the later reading), the reviewed path one per reading, the chute
        // both weighings dated today.
        const QList<QPair<QDate, double>> esperadas =
            caminho(i) == Bloco     ? QList<QPair<QDate, double>>{{mes, pesoRelido(i)}, {hoje, pesoDeHoje(i)}}
            : caminho(i) == Revisao ? QList<QPair<QDate, double>>{{mes, primeiroPeso(i)}, {mes, pesoRelido(i)},
                                                                  {hoje, pesoDeHoje(i)}}
                                    : QList<QPair<QDate, double>>{{hoje, pesoRepesado(i)}, {hoje, pesoDeHoje(i)}};
        ASSERT_EQ(pesagens.size(), esperadas.size());
        for (int j = 0; j < pesagens.size(); ++j) {
            SCOPED_TRACE(j);
            EXPECT_EQ(pesagens.at(j).data, esperadas.at(j).first);
            EXPECT_DOUBLE_EQ(pesagens.at(j).peso, esperadas.at(j).second);
            const Pesagem &p = pesagens.at(j), &primeira = pesagens.first();
            const qint64 dias = primeira.data.daysTo(p.data);
            const bool daMangueira = p.sessao.toInt() == 71 || p.sessao.toInt() == 72;
            if (!daMangueira || dias == 0) {
                EXPECT_TRUE(p.ganho.isNull()) << p.ganho.toString().toStdString();
                continue;
            }
            EXPECT_DOUBLE_EQ(p.ganho.toDouble(), std::round((p.peso - primeira.peso) * 100.0 / dias) / 100);
        }
    }
}

// Twenty cows weighed at the chute twice (twenty days ago and today), then a
// reading dated fifty days ago of each, ten on each download path, each file
// applied twice; the database is closed and opened again. The reading is
// each cow's first weighing now: today's chute weighing stores the gain
// since it, and the download's rows store none.
TEST_F(DuasBaixas, PesagemDaBaixaAntesDaPrimeiraRefazOsGanhos)
{
    const QList<Cartao> cartoes{{101, tarefa::PesagemManual, 1, "", 0}};
    Semear(novo.banco(), cartoes);
    const QSqlDatabase bd = novo.banco();
    constexpr int Vacas = 20;
    const auto vaca = [](int i) { return tagAnimal(200 + i); };
    for (int i = 1; i <= Vacas; ++i)
        executarSql(bd, QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, "
                                       "FG_ID_FAZENDA, DATA_NASCIMENTO) VALUES (?, ?, ?, ?, 'F', 6, 1, '2020-01-01')"),
                    {200 + i, vaca(i), vaca(i), QStringLiteral("R%1").arg(i)});
    const QDate hoje = QDate::currentDate(), dez = hoje.addDays(-10), vinte = hoje.addDays(-20), cinquenta = hoje.addDays(-50);
    // Every fifth cow's reading falls between her two weighings, in the same
    // file as the others' dated before both: the file's earliest day is not
    // hers, and her gains stay measured from her first weighing.
    const auto leitura = [&](int i) { return i % 5 == 0 ? dez : cinquenta; };
    executarSql(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (71, ?, 'VINTE')"), {vinte});
    executarSql(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (72, ?, 'HOJE')"), {hoje});
    const auto naMangueira = [&](int sessao, int i, double peso) {
        SCOPED_TRACE(i);
        ModuloManejo modulo(bd, sessao, 1);
        ASSERT_EQ(modulo.processarTag(vaca(i)).acao, AcaoTag::Animal);
        const ResultadoTag r = modulo.processarTag(tagCartao(101));
        ASSERT_EQ(r.acao, AcaoTag::Pesagem) << r.erro.toStdString();
        const ResultadoEvento e = modulo.gravarPesagem(peso, QVariant(), false);
        EXPECT_TRUE(e.aplicado) << e.erro.toStdString();
        EXPECT_TRUE(modulo.gravarAnimal());
    };
    for (int i = 1; i <= Vacas; ++i)
        naMangueira(71, i, 320 + i);
    executarSql(bd, QStringLiteral("UPDATE PESAGENS SET DATA = ? WHERE FG_ID_SESSAO = 71"), {vinte});
    for (int i = 1; i <= Vacas; ++i)
        naMangueira(72, i, 350 + 2 * i);

    const auto arquivo = [&](int de, int ate) {
        QStringList linhas;
        for (int i = de; i <= ate; ++i) {
            const QString h = QStringLiteral("07:%1").arg(2 * i, 2, 10, QLatin1Char('0'));
            linhas << leitura(i).toString(QStringLiteral("dd/MM")) + u';' + h + u';' + vaca(i) + u';'
                   << leitura(i).toString(QStringLiteral("dd/MM")) + u';' + h + u';' + tagCartao(101) + u';'
                          + QString::number(290 + i);
        }
        ASSERT_TRUE(GravarArquivoTroca(arquivoDados(), teste::ComoOLeitorGrava(linhas)));
    };
    arquivo(1, 10);
    EXPECT_EQ(aplicarBlocoUnico(bd).situacao, ResultadoAplicacao::Aplicado);
    EXPECT_EQ(aplicarBlocoUnico(bd).situacao, ResultadoAplicacao::NadaNovo);
    arquivo(11, 20);
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_TRUE(aplicarRevisaoNomeada(bd).isEmpty()) << vez;

    ASSERT_TRUE(novo.reconectar());
    const QSqlDatabase depois = novo.banco();
    for (int i = 1; i <= Vacas; ++i) {
        SCOPED_TRACE(i);
        QSqlQuery q(depois);
        ASSERT_TRUE(q.prepare(QStringLiteral("SELECT DATA, PESO, GANHO_DE_PESO, FG_ID_SESSAO FROM PESAGENS "
                                             "WHERE FG_ID_ANIMAL = ? ORDER BY DATA, ID_PESAGENS")));
        q.addBindValue(200 + i);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QList<QDate> datas;
        QList<double> pesos;
        QVariantList ganhos, sessoes;
        while (q.next()) {
            datas << q.value(0).toDate();
            pesos << q.value(1).toDouble();
            ganhos << q.value(2);
            sessoes << q.value(3);
        }
        if (leitura(i) == dez) {
            // The reading stores no gain; today's stays measured from the
            // weighing of twenty days ago.
            ASSERT_EQ(datas, (QList<QDate>{vinte, dez, hoje}));
            EXPECT_EQ(pesos, (QList<double>{320.0 + i, 290.0 + i, 350.0 + 2 * i}));
            EXPECT_TRUE(ganhos.at(0).isNull() && ganhos.at(1).isNull())
                << ganhos.at(0).toString().toStdString() << " " << ganhos.at(1).toString().toStdString();
            ASSERT_FALSE(ganhos.at(2).isNull());
            EXPECT_DOUBLE_EQ(ganhos.at(2).toDouble(), std::round((350.0 + 2 * i - (320.0 + i)) * 100.0 / 20) / 100);
            continue;
        }
        ASSERT_EQ(datas, (QList<QDate>{cinquenta, vinte, hoje}));
        EXPECT_EQ(pesos, (QList<double>{290.0 + i, 320.0 + i, 350.0 + 2 * i}));
        EXPECT_TRUE(ganhos.at(0).isNull()) << ganhos.at(0).toString().toStdString();
        EXPECT_EQ(sessoes.at(2).toInt(), 72);
        // Today's weighing against the reading, fifty days before; the one
        // of twenty days ago, first when it was written, stored none and a
        // gain it stores is measured the same way.
        ASSERT_FALSE(ganhos.at(2).isNull());
        EXPECT_DOUBLE_EQ(ganhos.at(2).toDouble(), std::round((350.0 + 2 * i - (290.0 + i)) * 100.0 / 50) / 100);
        if (!ganhos.at(1).isNull()) {
            EXPECT_DOUBLE_EQ(ganhos.at(1).toDouble(), std::round((320.0 + i - (290.0 + i)) * 100.0 / 30) / 100);
        }
    }
}

namespace {

// What a download leaves of a farm's herd, each table as sorted text rows
// without generated keys: the coverings with their times, numbers, states
// and bulls, the diagnoses and births with the covering each names, the
// weighings, the animals' categories and the number of work sessions.
QStringList RegistrosDoRebanho(const QSqlDatabase &bd)
{
    QStringList r;
    for (const char *sql : {
             "SELECT 'COB', FG_ID_ANIMAL, DATA, HORA, TIPO, NROCOBERTURA, CONTROLE, PRENHA, PARIU, FG_ID_TOURO, "
             "FG_ID_FUNCIONARIO FROM COBERTURAS ORDER BY 2, 3, 4, 6",
             "SELECT 'DIA', FG_ID_ANIMAL, DATA, HORA, PRENHA, DATA_COBERTURA FROM DIAGNOSTICOS ORDER BY 2, 3, 4",
             "SELECT 'PAR', FG_ID_ANIMAL, DATA, HORA, NROPARTO, FG_ID_TIPO_PARTO, DATA_COBERTURA FROM PARTOS "
             "ORDER BY 2, 3, 4",
             "SELECT 'PES', FG_ID_ANIMAL, DATA, HORA, PESO FROM PESAGENS ORDER BY 2, 3, 4",
             "SELECT 'ANI', ID_ANIMAL, FG_ID_CATEGORIA FROM ANIMAIS ORDER BY 2",
             "SELECT 'SES', COUNT(*) FROM SESSOES_TRABALHO",
         })
        r << LinhasConsulta(bd, QLatin1String(sql));
    return r;
}

// The cows of the day by what the reader holds for each (cow i is of kind
// i % Tipos), the morning's readings and the afternoon's.
enum TipoVaca {
    CoberturaSo,            // an open covering before; covered
    CoberturaEInseminacao,  // an open covering before; covered, then inseminated
    DuasInseminacoes,       // none before; inseminated in the morning and again in the afternoon
    Parto,                  // pregnant; calves
    Diagnostico,            // an open covering before; found pregnant
    VaziaCobertaInseminada, // an open covering before; found empty, covered, inseminated in the afternoon
    AbortoEDuasPesagens,    // pregnant; aborts, weighed morning and afternoon
    DuasCoberturas,         // none before; covered in the morning and again in the afternoon
    Tipos
};

// The rows one listing has more often than the other, "-" before those of
// the first, "+" before those of the second, once for each time more: empty
// when both hold the same rows as often.
QStringList Diferencas(const QStringList &antes, const QStringList &depois)
{
    QMap<QString, int> vezes;
    for (const QString &l : antes)
        --vezes[l];
    for (const QString &l : depois)
        ++vezes[l];
    QStringList r;
    for (auto it = vezes.cbegin(); it != vezes.cend(); ++it)
        for (int i = 0; i < std::abs(it.value()); ++i)
            r << (it.value() < 0 ? QStringLiteral("- ") : QStringLiteral("+ ")) + it.key();
    return r;
}

// The day of the tests below, on both farms: the cows 200 + i with the
// covering each has before, the cards, and the reader's file of the day as
// Readerpull writes it.
class DiaDeReproducao : public DuasBaixas
{
protected:
    void semearDia(int vacas)
    {
        const int prenhe = valorUnico(novo.banco(), QStringLiteral("SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = 104 "
                                                                   "AND DESCRICAO = 'Prenhe'")).toInt();
        const int vazia = valorUnico(novo.banco(), QStringLiteral("SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = 104 "
                                                                  "AND DESCRICAO = 'Vazia'")).toInt();
        cartoes = {
            {101, tarefa::PesagemManual, 1, "", 0},       {104, tarefa::Cobertura, 500, "TOURO1", 0},
            {105, tarefa::Inseminacao, 500, "TOURO1", 300}, {106, tarefa::Diagnostico, prenhe, "Prenhe", 0},
            {107, tarefa::Diagnostico, vazia, "Vazia", 0},  {110, tarefa::Parto, 6, "NORMAL", 0},
            {111, tarefa::Aborto, 0, "", 0},
        };
        for (BancoTeste *banco : {&novo, &antigo}) {
            const QSqlDatabase bd = banco->banco();
            Semear(bd, cartoes);
            for (int i = 1; i <= vacas; ++i) {
                executarSql(bd, QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, "
                                               "FG_ID_LOTE, FG_ID_FAZENDA, DATA_NASCIMENTO) "
                                               "VALUES (?, ?, ?, ?, 'F', 6, 7, 1, '2019-01-01')"),
                            {200 + i, tagAnimal(200 + i), tagAnimal(200 + i), QStringLiteral("D%1").arg(i)});
                // The covering each cow has before the day.
                int dias = 0;
                const char *controle = "0";
                switch (i % Tipos) {
                case CoberturaSo:
                case CoberturaEInseminacao:
                case Diagnostico:
                case VaziaCobertaInseminada: dias = 60; break;
                case Parto: dias = 280; controle = "2"; break;
                case AbortoEDuasPesagens: dias = 100; controle = "2"; break;
                default: break;
                }
                if (dias)
                    executarSql(bd, QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, "
                                                   "NROCOBERTURA, CONTROLE, PRENHA) VALUES (?, ?, ?, '2', 1, ?, ?)"),
                                {5000 + i, 200 + i, Dia.addDays(-dias), QLatin1String(controle),
                                 QLatin1String(controle[0] == '2' ? "1" : "0")});
            }
        }
    }

    // Every cow weighed in the morning, each one's readings a minute apart
    // from 07:00 + 4 (i - 1) min, then some read again from 15:00; with
    // soPesagens, the morning's weighings alone.
    void lerDia(int vacas, bool soPesagens = false)
    {
        ConteudoLeitor conteudo;
        cartoesNoLeitor(conteudo, cartoes);
        if (HasFatalFailure())
            return;
        int minuto = 0;
        const auto ler = [&](std::uint16_t pais, int id, const QByteArray &valor = {}) {
            conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), minuto / 60, minuto % 60, pais, id, valor));
            ++minuto;
        };
        for (int i = 1; i <= vacas; ++i) {
            minuto = 7 * 60 + 4 * (i - 1);
            ler(999, 200 + i);
            ler(76, 101, QByteArray::number(300 + i));
            if (soPesagens)
                continue;
            switch (i % Tipos) {
            case CoberturaSo: ler(76, 104); break;
            case CoberturaEInseminacao: ler(76, 104); ler(76, 105); break;
            case DuasInseminacoes: ler(76, 105); break;
            case Parto: ler(76, 110); break;
            case Diagnostico: ler(76, 106); break;
            case VaziaCobertaInseminada: ler(76, 107); ler(76, 104); break;
            case AbortoEDuasPesagens: ler(76, 111); break;
            case DuasCoberturas: ler(76, 104); break;
            default: break;
            }
        }
        minuto = 15 * 60;
        for (int i = 1; i <= vacas && !soPesagens; ++i) {
            switch (i % Tipos) {
            case DuasInseminacoes: ler(999, 200 + i); ler(76, 105); break;
            case VaziaCobertaInseminada: ler(999, 200 + i); ler(76, 105); break;
            case AbortoEDuasPesagens: ler(999, 200 + i); ler(76, 101, QByteArray::number(320 + i)); break;
            case DuasCoberturas: ler(999, 200 + i); ler(76, 104); break;
            default: break;
            }
        }
        baixar(conteudo);
        ASSERT_EQ(LerArquivoTroca(arquivoDados()).size(), int(conteudo.registros.size()));
    }

    // The day's file applied on one path (bloco: the block window's, else
    // the review's) on the connection, from the program folder given (each
    // desk reads its own copy); noMeio runs inside the apply's transaction,
    // after the cows' rows are written and before the commit. Empty when it
    // applied or found nothing new, else what it said.
    QString aplicarEm(bool bloco, const QSqlDatabase &bd, const QString &pastaPrograma,
                      const std::function<void()> &noMeio = {})
    {
        if (bloco) {
            ControleBaixaLeitor controle(bd, pastaPrograma);
            EXPECT_TRUE(controle.iniciar());
            EXPECT_TRUE(controle.carregarArquivo(controle.arquivoDados()));
            OpcoesAplicacao op;
            op.idFazenda = 1;
            bool feito = false;
            op.progresso = [&](int r, int n) {
                if (noMeio && r == n && !feito) {
                    feito = true;
                    noMeio();
                }
            };
            const ResultadoAplicacao r = controle.aplicar(QStringLiteral("DADOS - 1"), op);
            if (r.situacao == ResultadoAplicacao::Aplicado || r.situacao == ResultadoAplicacao::NadaNovo)
                return QString();
            return QStringLiteral("%1 %2 %3").arg(r.situacao).arg(r.recusa, r.erro);
        }
        const auto cartoesLidos = TabelaCartoes::Carregar(bd);
        EXPECT_TRUE(cartoesLidos.has_value());
        if (!cartoesLidos)
            return QStringLiteral("cards");
        MontagemGrades m = MontarGradesBaixa(LerArquivoTroca(CaminhoArquivoTroca(pastaPrograma, QStringLiteral("dados.txt"))),
                                             *cartoesLidos, Pais, QDate::currentDate().year(), AnimalRegistrado(bd));
        PreencherSanitarios(bd, m.grades);
        AgruparRemarcacoes(m.grades.gdTAR);
        const ResultadoRevisao r = teste::AplicarRevisaoSemPerguntas(bd, m.grades, *cartoesLidos, true, noMeio);
        return r.erro;
    }

    QList<Cartao> cartoes;
};

// Which path each desk applies the file on (true: the block window's).
struct CaminhosDasMesas
{
    bool primeira;
    bool segunda;
    bool soPesagens = false;   // a day of weighings only
};

class DuasMesas : public DiaDeReproducao, public ::testing::WithParamInterface<CaminhosDasMesas>
{
};

} // namespace

// A day's chute work read by the real Readerpull: 48 cows, every one weighed,
// with coverings, inseminations, diagnoses, births and abortions; some cows
// read again in the afternoon, some with two coverings or inseminations in
// the file. One farm takes the file on the reviewed path first, twice, and
// the other on the block path first, twice; then each, after a restart,
// takes the same file on the other path, twice. Each path keeps its own
// rules (the reviewed one writes one covering, birth or abortion per cow and
// download, the last read), and the second path changes no row: the records
// the first path wrote or set aside are not written again, no covering is
// closed by one read before it, and no session is left.
TEST_F(DiaDeReproducao, NosDoisCaminhosNaMesmaFazenda)
{
    constexpr int Vacas = 48;
    semearDia(Vacas);
    lerDia(Vacas);
    if (HasFatalFailure())
        return;

    const QString d = Dia.toString(Qt::ISODate);
    const auto coberturasDa = [&](BancoTeste &banco, int i) {
        return LinhasConsulta(banco.banco(), QStringLiteral("SELECT DATA, HORA, TIPO, NROCOBERTURA, CONTROLE FROM COBERTURAS "
                                                            "WHERE FG_ID_ANIMAL = %1 ORDER BY NROCOBERTURA").arg(200 + i));
    };
    NosDoisCaminhos([&](BancoTeste &b) { aplicarBlocoUnico(b.banco()); },
                    [&](BancoTeste &b, bool antigoPrimeiro) {
                        BancoTeste *banco = &b;
                        // Cow 9 (covered, then inseminated): the reviewed path writes the
                        // insemination only; the block path both, the covering closed empty.
                        const QString antiga = QStringLiteral("%1|-|2|1|1").arg(Dia.addDays(-60).toString(Qt::ISODate));
                        const QStringList soInseminacao{antiga, QStringLiteral("%1|07:35:00.000|1|2|0").arg(d)};
                        const QStringList ambas{antiga, QStringLiteral("%1|07:34:00.000|0|2|1").arg(d),
                                                QStringLiteral("%1|07:35:00.000|1|3|0").arg(d)};
                        EXPECT_EQ(coberturasDa(*banco, 9), antigoPrimeiro ? soInseminacao : ambas);
                    },
                    true);
}

// Two desks apply the day's file at the same time, each from its own copy:
// while the first desk's apply is writing, the second applies the file too
// (on the same path or the other), and again once the first is done. The
// farm ends as it does when the second desk applies the file after the
// first: every weighing, covering, diagnosis and birth once, no session of
// the second desk; a second desk that had to wait is told so and wrote
// nothing.
TEST_P(DuasMesas, OMesmoArquivoAoMesmoTempo)
{
    constexpr int Vacas = 16;
    const CaminhosDasMesas caminhos = GetParam();
    semearDia(Vacas);
    lerDia(Vacas, caminhos.soPesagens);
    if (HasFatalFailure())
        return;
    QTemporaryDir pasta2;
    ASSERT_TRUE(pasta2.isValid());
    ASSERT_TRUE(QFile::copy(arquivoDados(), CaminhoArquivoTroca(pasta2.path(), QStringLiteral("dados.txt"))));

    // The farm where the second desk comes after the first.
    EXPECT_EQ(aplicarEm(caminhos.primeira, antigo.banco(), pasta.path()), QString());
    EXPECT_EQ(aplicarEm(caminhos.segunda, antigo.banco(), pasta2.path()), QString());
    const QStringList depois = RegistrosDoRebanho(antigo.banco());

    QSqlDatabase mesa2 = novo.segundaConexao(QStringLiteral("mesa2"));
    ASSERT_TRUE(mesa2.isOpen());
    const auto fechar = qScopeGuard([&mesa2] {
        mesa2.close();
        mesa2 = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("mesa2"));
    });
    const int esperaAntes = EsperaBloqueio();
    DefinirEsperaBloqueio(1);
    const auto espera = qScopeGuard([esperaAntes] { DefinirEsperaBloqueio(esperaAntes); });
    QString segunda = QStringLiteral("-");
    EXPECT_EQ(aplicarEm(caminhos.primeira, novo.banco(), pasta.path(),
                        [&] { segunda = aplicarEm(caminhos.segunda, mesa2, pasta2.path()); }),
              QString());
    EXPECT_NE(segunda, QStringLiteral("-"));
    EXPECT_FALSE(segunda.isEmpty());
    EXPECT_EQ(aplicarEm(caminhos.segunda, mesa2, pasta2.path()), QString());
    EXPECT_EQ(Diferencas(depois, RegistrosDoRebanho(novo.banco())), QStringList()) << segunda.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Caminhos, DuasMesas,
                         ::testing::Values(CaminhosDasMesas{true, true}, CaminhosDasMesas{false, false},
                                           CaminhosDasMesas{true, false}, CaminhosDasMesas{false, true},
                                           CaminhosDasMesas{true, true, true}, CaminhosDasMesas{false, false, true},
                                           CaminhosDasMesas{true, false, true}, CaminhosDasMesas{false, true, true}),
                         [](const ::testing::TestParamInfo<CaminhosDasMesas> &i) {
                             return std::string(i.param.primeira ? "Bloco" : "Revisao") +
                                    (i.param.segunda ? "Bloco" : "Revisao") + (i.param.soPesagens ? "SoPesagens" : "");
                         });

// A file read from late evening to after midnight, on one farm per order:
// cows covered, inseminated, found empty, weighed and calving on both sides
// of midnight (two coverings of a kind on two days, a diagnosis before
// midnight and an insemination after it, two weighings on two days, a
// weighing before a birth after midnight). One farm takes the file on the
// reviewed path first, the other on the block path first, each twice; after
// a restart each takes it on the other path twice and on the first again:
// no row of the herd changes after the first path, and each record keeps
// the day it was read.
TEST_F(DuasBaixas, ArquivoQuePassaDaMeiaNoiteNosDoisCaminhosNaMesmaFazenda)
{
    const int vazia = valorUnico(novo.banco(), QStringLiteral("SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = 104 "
                                                              "AND DESCRICAO = 'Vazia'")).toInt();
    const QList<Cartao> cartoes{{101, tarefa::PesagemManual, 1, "", 0},
                                {104, tarefa::Cobertura, 500, "TOURO1", 0},
                                {105, tarefa::Inseminacao, 500, "TOURO1", 300},
                                {107, tarefa::Diagnostico, vazia, "Vazia", 0},
                                {110, tarefa::Parto, 6, "NORMAL", 0}};
    ConteudoLeitor conteudo;
    semearNasDuas(conteudo, cartoes);
    if (HasFatalFailure())
        return;
    const QDate depois = Dia.addDays(1);
    // Cow, then her card (with its value), at one minute.
    const auto ler = [&](const QDate &dia, int hora, int minuto, int vaca, int cartao, const QByteArray &valor = {}) {
        conteudo.registros.push_back(registroLeitura(dia.day(), dia.month(), hora, minuto, 999, vaca, {}));
        conteudo.registros.push_back(registroLeitura(dia.day(), dia.month(), hora, minuto, 76, cartao, valor));
    };
    ler(Dia, 23, 45, 8, 101, "450");
    ler(Dia, 23, 50, 4, 104);
    ler(Dia, 23, 55, 5, 107);
    ler(Dia, 23, 58, 1, 101, "400");
    ler(Dia, 23, 59, 3, 105);
    ler(depois, 0, 1, 3, 105);
    ler(depois, 0, 2, 1, 101, "402");
    ler(depois, 0, 5, 4, 104);
    ler(depois, 0, 10, 5, 105);
    ler(depois, 0, 20, 8, 110);
    baixar(conteudo);

    const QString d = Dia.toString(Qt::ISODate), d1 = depois.toString(Qt::ISODate);
    const auto coberturasDa = [](BancoTeste &banco, int animal) {
        return LinhasConsulta(banco.banco(), QStringLiteral("SELECT DATA, HORA, NROCOBERTURA, CONTROLE FROM COBERTURAS "
                                                            "WHERE FG_ID_ANIMAL = %1 AND HORA IS NOT NULL "
                                                            "ORDER BY NROCOBERTURA").arg(animal));
    };
    NosDoisCaminhos([&](BancoTeste &b) { aplicarBlocoUnico(b.banco()); },
                    [&](BancoTeste &b, bool antigoPrimeiro) {
                        BancoTeste *banco = &b;
                        // Cows 4 and 3, covered (inseminated) before and after midnight: one
                        // service, one covering; the reviewed path dates it by the later
                        // reading, the block by the first.
                        const QStringList vaca4Antigo{QStringLiteral("%1|00:05:00.000|2|0").arg(d1)},
                            vaca4Bloco{QStringLiteral("%1|23:50:00.000|2|0").arg(d)},
                            vaca3Antigo{QStringLiteral("%1|00:01:00.000|1|0").arg(d1)},
                            vaca3Bloco{QStringLiteral("%1|23:59:00.000|1|0").arg(d)};
                        EXPECT_EQ(coberturasDa(*banco, 104), antigoPrimeiro ? vaca4Antigo : vaca4Bloco);
                        EXPECT_EQ(coberturasDa(*banco, 103), antigoPrimeiro ? vaca3Antigo : vaca3Bloco);
                        // Cow 1 weighed on both days.
                        EXPECT_EQ(LinhasConsulta(banco->banco(), QStringLiteral("SELECT DATA, PESO FROM PESAGENS WHERE FG_ID_ANIMAL = 101 "
                                                                                "ORDER BY DATA")),
                                  (QStringList{QStringLiteral("%1|400").arg(d), QStringLiteral("%1|402").arg(d1)}));
                    },
                    true);
}

// A morning and an afternoon of reproduction read with each setting of the
// reader (tags of 10 hexadecimal digits, or of 15 digits with ISO=1), the
// cows and cards kept in the form the reader writes: a cow covered and then
// inseminated, one inseminated in the morning and again in the afternoon,
// one weighed morning and afternoon. One farm takes the file on the reviewed
// path and then on the block path, the other the other way round, each path
// twice with a restart between: no card becomes an animal and the second
// path changes no row.
TEST_P(DuasFormas, ReproducaoNosDoisCaminhosNaMesmaFazenda)
{
    iso = GetParam();
    const auto tag = [this](std::uint16_t pais, int n) { return TagDoRegistro(pais, std::uint64_t(n) << 16, iso); };
    const int cartaoPeso = 0x101, cartaoCobertura = 0x104, cartaoInseminacao = 0x105;
    for (BancoTeste *banco : {&novo, &antigo}) {
        const auto sql = [bd = banco->banco()](const QString &texto, const QVariantList &v = {}) { executarSql(bd, texto, v); };
        sql(QStringLiteral("INSERT INTO FUNCIONARIOS (ID_FUNCIONARIO, NOME, INSEMINADOR) VALUES (300, 'JOAO', 'S')"));
        sql(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_FAZENDA) "
                           "VALUES (500, 'TOURO0000000001', 'TOURO1', 'M', 1, 1)"));
        for (int i = 1; i <= 3; ++i)
            sql(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, "
                               "FG_ID_FAZENDA) VALUES (?, ?, ?, ?, 'F', 6, 1)"),
                {100 + i, tag(999, i), tag(999, i), QStringLiteral("V%1").arg(i)});
        sql(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, NROCOBERTURA, CONTROLE, PRENHA) "
                           "VALUES (1, 101, ?, '2', 1, '0', '0')"),
            {Dia.addDays(-60)});
        const struct
        {
            int id, tarefa;
            QVariant opcao, opcao2;
            const char *texto;
        } cartoes[] = {{cartaoPeso, tarefa::PesagemManual, 1, QVariant(), ""},
                       {cartaoCobertura, tarefa::Cobertura, 500, QVariant(), "TOURO1"},
                       {cartaoInseminacao, tarefa::Inseminacao, 500, 300, "TOURO1"}};
        for (const auto &c : cartoes)
            sql(QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_OPERACAO, FG_ID_TAREFA, FG_ID_OPCAO, "
                               "OPCAO, FG_ID_OPCAO2, TIPO) VALUES (GEN_ID(GEN_TABELA_PEAO, 1), ?, ?, ?, ?, ?, ?, 'NORMAL')"),
                {tag(76, c.id), OperacaoTarefa(c.tarefa), c.tarefa, c.opcao, QString::fromUtf8(c.texto),
                 c.opcao2.isValid() ? c.opcao2 : QVariant(QMetaType(QMetaType::Int))});
    }

    ConteudoLeitor conteudo;
    conteudo.eventos.push_back(registroEvento(76, std::uint64_t(cartaoPeso) << 16, 0x02, QByteArray("Pesagem:")));
    const auto ler = [&](int hora, int minuto, std::uint16_t pais, int n, const QByteArray &valor = {}) {
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), hora, minuto, pais, std::uint64_t(n) << 16, valor));
    };
    ler(8, 0, 999, 1);
    ler(8, 1, 76, cartaoPeso, "350");
    ler(8, 2, 76, cartaoCobertura);
    ler(8, 3, 76, cartaoInseminacao);
    ler(8, 10, 999, 2);
    ler(8, 11, 76, cartaoInseminacao);
    ler(8, 12, 76, cartaoPeso, "360");
    ler(8, 20, 999, 3);
    ler(8, 21, 76, cartaoPeso, "370");
    ler(16, 0, 999, 2);
    ler(16, 1, 76, cartaoInseminacao);
    ler(16, 10, 999, 3);
    ler(16, 11, 76, cartaoPeso, "380");
    baixar(conteudo);
    const QStringList linhas = LerArquivoTroca(arquivoDados());
    ASSERT_EQ(linhas.size(), int(conteudo.registros.size()));
    ASSERT_EQ(ObterCampo(linhas.at(0), 3), tag(999, 1));

    NosDoisCaminhos([&](BancoTeste &b) { aplicarBlocoUnico(b.banco()); },
                    [&](BancoTeste &b, bool antigoPrimeiro) {
                        BancoTeste *banco = &b;
                        EXPECT_EQ(valorUnico(banco->banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(), 4);
                        // Cow 1: the reviewed path writes the insemination alone, the block
                        // the covering too.
                        EXPECT_EQ(valorUnico(banco->banco(), QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL = 101"))
                                      .toInt(),
                                  antigoPrimeiro ? 2 : 3);
                    },
                    false);
}

// A file of two blocks (the end card read between them): a cow covered in
// the first block and inseminated in the second, another inseminated in the
// first and covered in the second. The reviewed download writes the later
// card of each; the block window applies every block, each card alone in
// its block. One farm takes the file on the reviewed path first, the other
// on the block window first, each twice, then after a restart on the other
// path twice: the earlier card is not written after the later one, and no
// row changes after the first path.
TEST_F(DuasBaixas, CoberturaEInseminacaoEmDoisBlocosNosDoisCaminhos)
{
    const QList<Cartao> cartoes{{104, tarefa::Cobertura, 500, "TOURO1", 0},
                                {105, tarefa::Inseminacao, 500, "TOURO1", 300}};
    const QList<Cartao> comFim = cartoes + QList<Cartao>{{199, tarefa::FimBloco, 0, "", 0}};
    ConteudoLeitor conteudo;
    semearNasDuas(conteudo, cartoes, comFim);
    if (HasFatalFailure())
        return;
    const auto ler = [&](int hora, int minuto, std::uint16_t pais, int id) {
        conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), hora, minuto, pais, id, {}));
    };
    ler(8, 0, 999, 4);
    ler(8, 1, 76, 104);
    ler(8, 2, 999, 7);
    ler(8, 3, 76, 105);
    ler(8, 10, 76, 199);
    ler(9, 0, 999, 4);
    ler(9, 1, 76, 105);
    ler(9, 2, 999, 7);
    ler(9, 3, 76, 104);
    baixar(conteudo);

    // The block window: every block in turn.
    const auto blocos = [&](BancoTeste &banco) {
        ControleBaixaLeitor controle(banco.banco(), pasta.path());
        ASSERT_TRUE(controle.iniciar());
        ASSERT_TRUE(controle.carregarArquivo(controle.arquivoDados()));
        OpcoesAplicacao op;
        op.idFazenda = 1;
        int n = 0;
        do {
            const ResultadoAplicacao r = controle.aplicar(QStringLiteral("DADOS - %1").arg(controle.numeroBloco()), op);
            EXPECT_TRUE(r.situacao == ResultadoAplicacao::Aplicado || r.situacao == ResultadoAplicacao::NadaNovo)
                << r.situacao << r.erro.toStdString();
            ++n;
        } while (controle.proximoBloco());
        EXPECT_EQ(n, 2);
    };
    const auto coberturasDa = [](BancoTeste &banco, int animal) {
        return LinhasConsulta(banco.banco(), QStringLiteral("SELECT HORA, TIPO, NROCOBERTURA, CONTROLE FROM COBERTURAS "
                                                            "WHERE FG_ID_ANIMAL = %1 ORDER BY NROCOBERTURA").arg(animal));
    };
    NosDoisCaminhos([&](BancoTeste &b) { blocos(b); },
                    [&](BancoTeste &b, bool antigoPrimeiro) {
                        BancoTeste *banco = &b;
                        // Cow 4: the reviewed path writes the insemination alone; the block
                        // window the covering and then the insemination after it.
                        const QStringList soInseminacao{QStringLiteral("-|2|1|1"), QStringLiteral("09:01:00.000|1|2|0")},
                            ambas{QStringLiteral("-|2|1|1"), QStringLiteral("08:01:00.000|0|2|1"), QStringLiteral("09:01:00.000|1|3|0")};
                        EXPECT_EQ(coberturasDa(*banco, 104), antigoPrimeiro ? soInseminacao : ambas);
                    },
                    false);
}
