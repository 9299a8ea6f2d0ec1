// Who a reading is: a table of farms and reader files, each applied on the
// block window's path and on the review's path (each on its own copy of the
// farm), twice, then on the other path. Both forms of a tag against cards
// saved in either form and numbers of one tag batch, a number freed with a
// live holder and readings before and after its arrival, an animal out of
// the herd, readings after a death in the same file, a death without an
// hour, a death undone, lines cut short and a service read on both sides of
// midnight: both paths write what the readings mean, the same, once. Then
// the task check, and the block and review windows as a user drives them,
// on files the real Readerpull wrote from the reader simulator.
#include "chute/arquivotroca.h"
#include "chute/baixaleitor.h"
#include "chute/blocosleitor.h"
#include "chute/processadorleitor.h"
#include "chute/revisaobaixa.h"
#include "chute/servicoleituras.h"
#include "chute/tarefas.h"
#include "chute/tfmbaixar_dados.h"
#include "chute/verificacaotarefas.h"

#include "chute/tests/cartoesteste.h"
#include "chute/tests/revisaosemperguntas.h"
#include "tests/simuladores/simuladorleitor.h"
#include "tests/support/apoiochute.h"
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/janelamodal.h"

#include "core/base/codificacao.h"
#include "core/base/variaveis.h"
#include "core/dados/comandospreparados.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::simulador;
using namespace bovanta::teste;

namespace {

const QDate Dia = QDate::currentDate().addDays(-3);

QString diaMes(int dias)
{
    return Dia.addDays(dias).toString(QStringLiteral("dd/MM"));
}
QString iso(int dias)
{
    return Dia.addDays(dias).toString(Qt::ISODate);
}

// A line as Readerpull writes it: the data field padded to 10 characters.
QString L(int dias, const char *hora, const QString &tag, const QString &dado = {})
{
    return diaMes(dias) + u';' + QLatin1String(hora) + u';' + tag + u';' + dado.leftJustified(10);
}

const QString Vaca = QStringLiteral("999000000000001");
const QString Livre = QStringLiteral("999000000000005");      // the number freed and given again
const QString Liberado = QStringLiteral("(A)000000000005");   // the cow that wore it
const QString CartaoPeso = QStringLiteral("076000000000101");
const QString CartaoVacina = QStringLiteral("076000000000111");
const QString CartaoMorte = QStringLiteral("076000000000113");
const QString CartaoInseminacao = QStringLiteral("076000000000102");
// A card's number read by a reader set to ISO, and its 10 hexadecimal digits.
const QString Cartao15 = QStringLiteral("999090000003636");
const QString CartaoHex = QStringLiteral("03E714F46B");

void Animal(const QSqlDatabase &bd, int id, const QString &codigo, int categoria, const QVariant &entrada = {},
            const QString &tag = {})
{
    executarSql(bd, QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, "
                                   "FG_ID_FAZENDA, DATA_ENTRADA) VALUES (?, ?, ?, ?, 'F', ?, 1, ?)"),
                {id, codigo, tag.isEmpty() ? codigo : tag, QStringLiteral("N%1").arg(id), categoria,
                 entrada.isValid() ? entrada : QVariant(QMetaType(QMetaType::QDate))});
}
void Morte(const QSqlDatabase &bd, int animal, int dias, const char *hora)
{
    executarSql(bd, QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, HORA, TIPO, "
                                   "VACINA) VALUES (GEN_ID(GEN_DADO_SANITARIO, 1), ?, ?, ?, '0', 'N')"),
                {animal, Dia.addDays(dias), QTime::fromString(QLatin1String(hora), QStringLiteral("hh:mm"))});
}
void Pesagem(const QSqlDatabase &bd, int animal, int dias, const char *hora, double peso)
{
    executarSql(bd, QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, TIPO_LANCAMENTO, "
                                   "FG_ID_SITUACAO_PESAGEM) VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, 'M', 1)"),
                {animal, Dia.addDays(dias), QTime::fromString(QLatin1String(hora), QStringLiteral("hh:mm")), peso});
}

// The farm of every case: the cow, the cards of a weighing, a vaccine, a
// death and an insemination.
void Semear(const QSqlDatabase &bd)
{
    executarSql(bd, QStringLiteral("INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA) "
                                   "VALUES (901, 'AFT', 'Aftosa', 'S')"));
    Animal(bd, 101, Vaca, 6);
    InserirCartao(bd, "076000000000101", tarefa::PesagemManual, 1, "");
    InserirCartao(bd, "076000000000111", tarefa::Vacina, 901, "Aftosa");
    InserirCartao(bd, "076000000000113", tarefa::Morte, 0, "");
    InserirCartao(bd, "076000000000102", tarefa::Inseminacao, 0, "");
}

struct Caso
{
    const char *nome;
    std::function<void(const QSqlDatabase &)> semear;
    QStringList linhas;
    QStringList pesagens;   // "number|day|weight" of every weighing read in the field
    int animais;            // the animals in the end
    int coberturas;
    int vacinas;
    int mortes;
    bool aviso;             // a notice names what was refused
    bool liberar = false;   // deaths and exits free the number
};

// A tag batch: the 65,536 numbers whose 10 hexadecimal digits are 03D600075B
// (982000123404288 to 982000123469823), and the first of the next one.
const QString VacaDoLote = QStringLiteral("982000123450001");
const QString BezerroDoLote = QStringLiteral("982000123456001");
const QString MorteDoLote = QStringLiteral("982000123456900");
const QString UltimoDoLote = QStringLiteral("982000123469823");
const QString ProximoLote = QStringLiteral("982000123469824");
const QString MorteDoLoteHex = QStringLiteral("03D600075B");
// The cow of the batch weighed, then a calf of the batch weighed.
const QStringList DiaDoLote{L(0, "08:00", VacaDoLote), L(0, "08:01", CartaoPeso, QStringLiteral("0350")),
                            L(0, "08:10", BezerroDoLote), L(0, "08:11", CartaoPeso, QStringLiteral("0045"))};
void MorteSemHora(const QSqlDatabase &bd, int animal, int dias)
{
    executarSql(bd, QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, TIPO, VACINA) "
                                   "VALUES (GEN_ID(GEN_DADO_SANITARIO, 1), ?, ?, '0', 'N')"),
                {animal, Dia.addDays(dias)});
}

const Caso Casos[] = {
    {"a card kept in 10 hexadecimal digits read as 15 digits",
     [](const QSqlDatabase &bd) { InserirCartao(bd, "03E714F46B", tarefa::PesagemManual, 1, ""); },
     {L(0, "08:00", Vaca), L(0, "08:01", Cartao15, QStringLiteral("0450"))},
     {Vaca + u'|' + iso(0) + QStringLiteral("|450")}, 1, 0, 0, 0, false},
    {"a card kept in 15 digits read as 10 hexadecimal digits",
     [](const QSqlDatabase &bd) {
         Animal(bd, 102, QStringLiteral("03E7000000"), 6);
         InserirCartao(bd, "999090000003636", tarefa::PesagemManual, 1, "");
     },
     {L(0, "08:00", QStringLiteral("03E7000000")), L(0, "08:01", CartaoHex, QStringLiteral("0450"))},
     {QStringLiteral("03E7000000|") + iso(0) + QStringLiteral("|450")}, 2, 0, 0, 0, false},
    {"an animal holding a number of a card's form is the animal",
     [](const QSqlDatabase &bd) {
         InserirCartao(bd, "03E714F46B", tarefa::Vacina, 901, "Aftosa");
         Animal(bd, 102, QStringLiteral("999090000003637"), 6);
     },
     {L(0, "08:00", QStringLiteral("999090000003637")), L(0, "08:01", CartaoPeso, QStringLiteral("0380"))},
     {QStringLiteral("999090000003637|") + iso(0) + QStringLiteral("|380")}, 2, 0, 0, 0, false},
    {"a freed number: the cow before the calf's arrival, the calf after it",
     [](const QSqlDatabase &bd) {
         Animal(bd, 102, Liberado, 5, {}, QStringLiteral("(A)") + Livre);
         Morte(bd, 102, 0, "08:00");
         Animal(bd, 103, Livre, 6, Dia.addDays(1));
     },
     {L(0, "07:59", Livre), L(0, "07:59", CartaoPeso, QStringLiteral("0450")), L(0, "08:00", CartaoMorte),
      L(2, "10:00", Livre), L(2, "10:01", CartaoPeso, QStringLiteral("0080"))},
     {Liberado + u'|' + iso(0) + QStringLiteral("|450"), Livre + u'|' + iso(2) + QStringLiteral("|80")}, 3, 0, 0, 1,
     false},
    {"a cow dead since the day before, her number kept",
     [](const QSqlDatabase &bd) {
         Animal(bd, 102, Livre, 5);
         Morte(bd, 102, -1, "10:00");
     },
     {L(0, "08:00", Livre), L(0, "08:01", CartaoPeso, QStringLiteral("0400")), L(0, "08:02", CartaoVacina)}, {}, 2, 0,
     0, 1, true},
    {"a death undone, the same file again",
     [](const QSqlDatabase &bd) {
         Animal(bd, 102, Liberado, 6, {}, QStringLiteral("(A)") + Livre);
         Pesagem(bd, 102, 0, "07:59", 450);
     },
     {L(0, "07:59", Livre), L(0, "07:59", CartaoPeso, QStringLiteral("0450"))},
     {Liberado + u'|' + iso(0) + QStringLiteral("|450")}, 2, 0, 0, 0, false},
    {"the last line cut in the tag", {},
     {L(0, "08:00", Vaca), L(0, "08:01", CartaoPeso, QStringLiteral("0450")),
      diaMes(0) + QStringLiteral(";08:05;0760000000")},
     {Vaca + u'|' + iso(0) + QStringLiteral("|450")}, 1, 0, 0, 0, true},
    {"the last line cut in the weight", {},
     {L(0, "08:00", Vaca), L(0, "08:01", CartaoVacina), diaMes(0) + QStringLiteral(";08:02;") + CartaoPeso + QStringLiteral(";04")},
     {}, 1, 0, 1, 0, true},
    {"one insemination read at 23:59 and again at 00:01", {},
     {L(0, "23:59", Vaca), L(0, "23:59", CartaoInseminacao), L(1, "00:01", Vaca), L(1, "00:01", CartaoInseminacao)}, {},
     1, 1, 0, 0, false},
    {"a card of the herd's tag batch kept in 15 digits is no other number of the batch",
     [](const QSqlDatabase &bd) {
         Animal(bd, 102, VacaDoLote, 6);
         InserirCartao(bd, MorteDoLote.toLatin1().constData(), tarefa::Morte, 0, "");
     },
     DiaDoLote,
     {VacaDoLote + u'|' + iso(0) + QStringLiteral("|350"), BezerroDoLote + u'|' + iso(0) + QStringLiteral("|45")}, 3, 0,
     0, 0, false},
    {"a reading of the herd's tag batch that a card kept in 10 hexadecimal digits may be is not guessed",
     [](const QSqlDatabase &bd) {
         Animal(bd, 102, VacaDoLote, 6);
         InserirCartao(bd, MorteDoLoteHex.toLatin1().constData(), tarefa::Morte, 0, "");
     },
     DiaDoLote,
     {VacaDoLote + u'|' + iso(0) + QStringLiteral("|350")}, 2, 0, 0, 0, true},
    {"a card kept in 10 hexadecimal digits is its batch's last number, not the next batch's first",
     [](const QSqlDatabase &bd) { InserirCartao(bd, MorteDoLoteHex.toLatin1().constData(), tarefa::Morte, 0, ""); },
     {L(0, "08:00", ProximoLote), L(0, "08:01", CartaoPeso, QStringLiteral("0045")), L(0, "09:00", Vaca),
      L(0, "09:01", UltimoDoLote)},
     {ProximoLote + u'|' + iso(0) + QStringLiteral("|45")}, 2, 0, 0, 1, false},
    {"nothing read after a death in the same file",
     {},
     {L(0, "08:00", Vaca), L(0, "08:00", CartaoMorte), L(0, "09:00", Vaca), L(0, "09:00", CartaoVacina),
      L(0, "09:01", CartaoPeso, QStringLiteral("0400"))},
     {}, 1, 0, 0, 1, true},
    {"nothing read after a death in the same file, the number freed",
     {},
     {L(0, "08:00", Vaca), L(0, "08:00", CartaoMorte), L(0, "09:00", Vaca), L(0, "09:00", CartaoVacina),
      L(0, "09:01", CartaoPeso, QStringLiteral("0400"))},
     {}, 1, 0, 0, 1, true, true},
    {"a death without an hour leaves the day's readings to the calf given the number that day",
     [](const QSqlDatabase &bd) {
         Animal(bd, 102, Liberado, 5, {}, QStringLiteral("(A)") + Livre);
         MorteSemHora(bd, 102, 0);
         Animal(bd, 103, Livre, 6, Dia);
     },
     {L(0, "10:00", Livre), L(0, "10:01", CartaoPeso, QStringLiteral("0080"))},
     {Livre + u'|' + iso(0) + QStringLiteral("|80")}, 3, 0, 0, 1, false},
};

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nome;
}

class Leituras : public ::testing::TestWithParam<Caso>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        Pais = QStringLiteral("br");
        PastaPrograma = pasta.path();
    }

    QString arquivo() const { return CaminhoArquivoTroca(pasta.path(), QStringLiteral("dados.txt")); }

    // The block window's path: every block of the file; its notices.
    QStringList aplicarNovo(const QSqlDatabase &bd)
    {
        QStringList avisos;
        ControleBaixaLeitor controle(bd, pasta.path());
        EXPECT_TRUE(controle.iniciar());
        EXPECT_TRUE(controle.carregarArquivo(controle.arquivoDados()));
        OpcoesAplicacao op;
        op.idFazenda = 1;
        op.liberarNumero = GetParam().liberar;
        do {
            const ResultadoAplicacao r = controle.aplicar(QStringLiteral("DADOS - %1").arg(controle.numeroBloco()), op);
            EXPECT_TRUE(r.erro.isEmpty() && r.situacao != ResultadoAplicacao::Recusado)
                << r.erro.toStdString() << r.recusa.toStdString();
            avisos << r.avisos;
        } while (controle.proximoBloco());
        return avisos;
    }

    // The review's path: the grids of the file and the record processor; the
    // lines the grids left out and the processor's notices.
    QStringList aplicarAntigo(const QSqlDatabase &bd)
    {
        const auto cartoes = TabelaCartoes::Carregar(bd);
        EXPECT_TRUE(cartoes.has_value());
        MontagemGrades m = MontarGradesBaixa(LerArquivoTroca(arquivo()), *cartoes, Pais, QDate::currentDate().year(),
                                             AnimalRegistrado(bd));
        PreencherSanitarios(bd, m.grades);
        const ResultadoRevisao r = teste::AplicarRevisaoSemPerguntas(bd, m.grades, *cartoes, GetParam().liberar);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        return m.recusadas + r.notas;
    }

    QTemporaryDir pasta;
};

QStringList Resultado(const QSqlDatabase &bd)
{
    QStringList r = LinhasConsulta(bd, QStringLiteral("SELECT A.COD_ANIMAL, P.DATA, P.PESO FROM PESAGENS P JOIN ANIMAIS A "
                                                      "ON A.ID_ANIMAL = P.FG_ID_ANIMAL WHERE P.TIPO_LANCAMENTO IS NOT NULL "
                                                      "ORDER BY 1, 2"));
    for (const char *sql : {"SELECT COUNT(*) FROM ANIMAIS", "SELECT COUNT(*) FROM COBERTURAS",
                            "SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE TIPO = '2'",
                            "SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE TIPO = '0'"})
        r << QString::fromLatin1(sql).section(u' ', 3) + u' ' + valorUnico(bd, QString::fromLatin1(sql)).toString();
    return r;
}

} // namespace

TEST_P(Leituras, OsDoisCaminhosEscrevemOQueAsLeiturasDizemUmaVez)
{
    const Caso &c = GetParam();
    ASSERT_TRUE(GravarArquivoTroca(arquivo(), c.linhas));
    QStringList esperado = c.pesagens;
    esperado << QStringLiteral("ANIMAIS %1").arg(c.animais) << QStringLiteral("COBERTURAS %1").arg(c.coberturas)
             << QStringLiteral("DADOS_SANITARIOS WHERE TIPO = '2' %1").arg(c.vacinas)
             << QStringLiteral("DADOS_SANITARIOS WHERE TIPO = '0' %1").arg(c.mortes);
    for (const bool novo : {true, false}) {
        SCOPED_TRACE(novo ? "the block window's path first" : "the review's path first");
        BancoTeste banco;
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        const QSqlDatabase bd = banco.banco();
        Semear(bd);
        if (c.semear)
            c.semear(bd);
        const QStringList avisos = novo ? aplicarNovo(bd) : aplicarAntigo(bd);
        EXPECT_EQ(Resultado(bd), esperado);
        EXPECT_EQ(!avisos.isEmpty(), c.aviso) << avisos.join(u'\n').toStdString();
        // The same file again writes nothing more, and neither does the other path after it.
        novo ? aplicarNovo(bd) : aplicarAntigo(bd);
        EXPECT_EQ(Resultado(bd), esperado);
        novo ? aplicarAntigo(bd) : aplicarNovo(bd);
        EXPECT_EQ(Resultado(bd), esperado);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, Leituras, ::testing::ValuesIn(Casos), [](const auto &info) {
    QString nome = QString::fromUtf8(info.param.nome);
    nome.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    return nome.toStdString();
});

// The service itself, between two of the cases: the reading's moment
// decides between the cow that wore a freed number and the calf that holds
// it, and a card's number is the card whichever form it comes in.
TEST(ServicoLeituras, OMomentoDaLeituraDecideQuemTinhaONumero)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    const QSqlDatabase bd = banco.banco();
    Semear(bd);
    InserirCartao(bd, "03E714F46B", tarefa::PesagemManual, 1, "");
    Animal(bd, 102, Liberado, 5, {}, QStringLiteral("(A)") + Livre);
    Morte(bd, 102, 0, "08:00");
    Animal(bd, 103, Livre, 6, Dia.addDays(1));
    Animal(bd, 104, QStringLiteral("999000000000007"), 14);
    Morte(bd, 104, -1, "10:00");
    const auto cartoes = TabelaCartoes::Carregar(bd);
    ASSERT_TRUE(cartoes.has_value());
    ComandosPreparados cmd(bd);
    ServicoLeituras servico(cmd, *cartoes);
    struct Leitura
    {
        QString tag;
        int dias;
        const char *hora;
        Identificacao::Tipo tipo;
        int animal;
    };
    const Leitura leituras[] = {
        {Livre, 0, "07:59", Identificacao::Animal, 102},
        {Livre, 0, "08:00", Identificacao::Animal, 102},
        {Livre, 1, "06:00", Identificacao::Animal, 103},
        {QStringLiteral("999000000000007"), -1, "09:00", Identificacao::Animal, 104},
        {QStringLiteral("999000000000007"), 0, "09:00", Identificacao::Recusada, 104},
        {QStringLiteral("999000000000009"), 0, "09:00", Identificacao::Novo, 0},
        {Cartao15, 0, "09:00", Identificacao::Cartao, 0},
        {CartaoHex, 0, "09:00", Identificacao::Cartao, 0},
    };
    for (const Leitura &l : leituras) {
        SCOPED_TRACE(l.tag.toStdString() + ' ' + l.hora);
        const Identificacao id = servico.identificar(l.tag, Dia.addDays(l.dias), QTime::fromString(QLatin1String(l.hora),
                                                                                                    QStringLiteral("hh:mm")));
        EXPECT_EQ(id.tipo, l.tipo);
        EXPECT_EQ(id.animal, l.animal);
        if (l.tipo == Identificacao::Cartao) {
            ASSERT_NE(id.cartao, nullptr);
            EXPECT_EQ(id.cartao->tag, CartaoHex);
        }
    }
}

// The reader's task list (15 digits whatever the setting) holds a vaccine
// card of another number of the weighing card's tag batch: it is a new card,
// registered once, and the weighing card stays a weighing card in either
// form it was saved in; the list's own number of a card saved in 10
// hexadecimal digits (the one it was sent under) is that card.
TEST(VerificacaoTarefas, CartaoDeOutroNumeroDoLoteEUmCartaoNovo)
{
    struct CasoLista
    {
        const char *pesagem;   // the weighing card as saved
        bool iso;
        const char *lista;     // the number the list gives for the vaccine
        QStringList cartoes;   // TAG|task|option of the weighing and vaccine cards afterwards
    };
    const QString peso = QStringLiteral("|%1|1").arg(tarefa::PesagemManual);
    const QString vacina = QStringLiteral("|%1|901").arg(tarefa::Vacina);
    const CasoLista casos[] = {
        {"076000000000101", true, "076000000000112", {"076000000000101" + peso, "076000000000112" + vacina}},
        {"076000000000101", false, "076000000000112", {"076000000000101" + peso, "076000000000112" + vacina}},
        {"004C000000", true, "076000000000112", {"004C000000" + peso, "076000000000112" + vacina}},
        {"004C000000", false, "076000000000112", {"004C000000" + peso, "076000000000112" + vacina}},
        {"004C000000", true, "076000000000000", {"004C000000" + QStringLiteral("|%1|901").arg(tarefa::Vacina)}},
    };
    for (const CasoLista &c : casos) {
        SCOPED_TRACE(std::string(c.pesagem) + (c.iso ? " ISO " : " ") + c.lista);
        BancoTeste banco;
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        const QSqlDatabase bd = banco.banco();
        Pais = QStringLiteral("br");
        executarSql(bd, QStringLiteral("INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA) "
                                       "VALUES (901, 'AFT', 'Aftosa', 'S')"));
        InserirCartao(bd, c.pesagem, tarefa::PesagemManual, 1, "");
        const QString linha = QStringLiteral("%1;Vacina:Aftosa;NORMAL;%2;%3")
                                  .arg(QLatin1String(c.lista))
                                  .arg(OperacaoTarefa(tarefa::Vacina))
                                  .arg(tarefa::Vacina);
        for (int vez = 0; vez < 2; ++vez) {
            const ResultadoVerificacaoTarefas r = VerificarEventosLeitor(bd, {linha}, Pais, c.iso);
            EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
            EXPECT_EQ(LinhasConsulta(bd, QStringLiteral("SELECT TAG, FG_ID_TAREFA, FG_ID_OPCAO FROM TABELA_PEAO "
                                                "WHERE TAG NOT STARTING WITH 'EVE_' ORDER BY TAG")),
                      c.cartoes);
        }
    }
}

namespace {

// The reader's memory written to dados.txt by the real Readerpull, the
// reader set to ISO=1.
QStringList BaixarComReaderpull(const QString &pasta, const ConteudoLeitor &conteudo)
{
    SimuladorLeitor sim(conteudo);
    sim.iniciar();
    QFile ini(QDir(pasta).filePath(QStringLiteral("pradelinko.ini")));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("PORTASERIAL=1\r\nISO=1\r\nINTERFACE=0\r\nWAITONCONNECT=0\r\nCOM1=" + sim.caminhoEscravo().toLocal8Bit() +
              "\r\n");
    ini.close();
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.setProcessEnvironment(AmbienteCompanheiro());
    p.start(QStringLiteral(READERPULL_PROGRAMA), {});
    EXPECT_TRUE(p.waitForFinished(120000));
    return LerArquivoTroca(CaminhoArquivoTroca(pasta, QStringLiteral("dados.txt")));
}

// The block window opened on the download folder and applied by F1, the
// session's name taken as offered.
void AplicarNaJanelaDeBlocos(const QSqlDatabase &bd, const QString &pasta)
{
    TformBaixarDadosLeitor janela(bd, pasta);
    ASSERT_TRUE(janela.preparar());
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    const auto nome = AoAbrirJanela<QInputDialog>([](QInputDialog &d) { QTest::keyClick(&d, Qt::Key_Return); });
    QTest::keyClick(janela.grid1Dados, Qt::Key_F1);
}

QStringList PesagensPorNumero(const QSqlDatabase &bd)
{
    return LinhasConsulta(bd, QStringLiteral("SELECT A.COD_ANIMAL, P.DATA, P.PESO FROM PESAGENS P JOIN ANIMAIS A "
                                             "ON A.ID_ANIMAL = P.FG_ID_ANIMAL ORDER BY 1, 2"));
}

} // namespace

// A farm of every case in a database of its own, the download folder its
// own, the messages shown recorded.
class JanelaBaixaLeitor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        Pais = QStringLiteral("br");
        IdFazenda = 1;
        PastaPrograma = banco.pasta();
        Semear(bd);
    }

    GravadorMensagens gravador;
    BancoTeste banco;
    const QSqlDatabase bd = banco.banco();
};
class JanelaRevisaoBaixa : public JanelaBaixaLeitor
{
};

// The block window as the user drives it, on a file the real Readerpull
// wrote with ISO=1, its link dropped in the middle of the last line: the
// weighing card kept in 10 hexadecimal digits is read as its 15 digits and
// weighs the cow; the cow that wore a freed number gets her own readings
// and the calf that holds it now its own; the line cut short is named in
// the notice and nothing of it is written.
TEST_F(JanelaBaixaLeitor, CartaoNaOutraFormaNumeroLiberadoELinhaCortada)
{
    InserirCartao(bd, "03E714F46B", tarefa::PesagemManual, 1, "");
    Animal(bd, 102, Liberado, 5, {}, QStringLiteral("(A)") + Livre);
    Morte(bd, 102, 0, "08:00");
    Animal(bd, 103, Livre, 6, Dia.addDays(1));

    // The reader's memory: the cow read and weighed at 07:59, the calf on the
    // day after; the cow of number 1 read last.
    ConteudoLeitor conteudo;
    const auto peso = [](const char *texto) { return QByteArray(texto); };
    const QDate d2 = Dia.addDays(1);
    conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 7, 59, 999, 5, {}));
    conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 7, 59, 999, 90000003636ULL, peso("0450"),
                                                 QByteArray("\x24\x00", 2)));
    conteudo.registros.push_back(registroLeitura(d2.day(), d2.month(), 10, 0, 999, 5, {}));
    conteudo.registros.push_back(registroLeitura(d2.day(), d2.month(), 10, 1, 999, 90000003636ULL, peso("0080"),
                                                 QByteArray("\x24\x00", 2)));
    conteudo.registros.push_back(registroLeitura(d2.day(), d2.month(), 11, 0, 999, 1, {}));
    QStringList linhas = BaixarComReaderpull(banco.pasta(), conteudo);
    const QString dados = CaminhoArquivoTroca(banco.pasta(), QStringLiteral("dados.txt"));
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(ObterCampo(linhas.at(1), 3), Cartao15);
    // The link dropped in the middle of the last line: its tag cut short.
    const QString cortada = linhas.last().left(linhas.last().indexOf(u';', 6) + 11);
    linhas.last() = cortada;
    ASSERT_TRUE(GravarArquivoTroca(dados, linhas));

    AplicarNaJanelaDeBlocos(bd, banco.pasta());
    EXPECT_EQ(PesagensPorNumero(bd),
              (QStringList{Liberado + u'|' + iso(0) + QStringLiteral("|450"),
                           Livre + u'|' + iso(1) + QStringLiteral("|80")}));
    EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(), 3);
    ASSERT_FALSE(gravador.textos.empty());
    EXPECT_TRUE(gravador.textos.front().texto.contains(TextoLinhaIncompleta(5, cortada)))
        << gravador.textos.front().texto.toStdString();
}


// The block window as the user drives it on a day Readerpull wrote with
// ISO=1: the death and end cards are numbers of the herd's own tag batch
// kept in their 15 digits, so the calf of that batch read after the cow is
// a new calf with his own weighing, not the death card; then a cow read with
// the death card and again an hour later with a vaccine and a weighing: the
// later cards are refused with a notice naming their lines and her leaving.
TEST_F(JanelaBaixaLeitor, BezerroDoLoteDosCartoesENadaDepoisDaMorte)
{
    Animal(bd, 102, VacaDoLote, 6);
    InserirCartao(bd, MorteDoLote.toLatin1().constData(), tarefa::Morte, 0, "");
    InserirCartao(bd, "982000123456999", tarefa::FimBloco, 0, "");

    ConteudoLeitor conteudo;
    const QByteArray pesagem("\x24\x00", 2);
    const int d = Dia.day(), m = Dia.month();
    conteudo.registros.push_back(registroLeitura(d, m, 8, 0, 982, 123450001ULL, {}));
    conteudo.registros.push_back(registroLeitura(d, m, 8, 1, 76, 101, QByteArray("0350"), pesagem));
    conteudo.registros.push_back(registroLeitura(d, m, 8, 10, 982, 123456001ULL, {}));
    conteudo.registros.push_back(registroLeitura(d, m, 8, 11, 76, 101, QByteArray("0045"), pesagem));
    conteudo.registros.push_back(registroLeitura(d, m, 9, 0, 999, 1, {}));
    conteudo.registros.push_back(registroLeitura(d, m, 9, 1, 982, 123456900ULL, {}));
    conteudo.registros.push_back(registroLeitura(d, m, 10, 0, 999, 1, {}));
    conteudo.registros.push_back(registroLeitura(d, m, 10, 1, 76, 111, {}));
    conteudo.registros.push_back(registroLeitura(d, m, 10, 2, 76, 101, QByteArray("0400"), pesagem));
    conteudo.registros.push_back(registroLeitura(d, m, 10, 5, 982, 123456999ULL, {}));
    const QStringList linhas = BaixarComReaderpull(banco.pasta(), conteudo);
    ASSERT_EQ(linhas.size(), 10);
    ASSERT_EQ(ObterCampo(linhas.at(2), 3), BezerroDoLote);

    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez == 0 ? "first" : "again");
        gravador.textos.clear();
        AplicarNaJanelaDeBlocos(bd, banco.pasta());
        EXPECT_EQ(PesagensPorNumero(bd), (QStringList{VacaDoLote + u'|' + iso(0) + QStringLiteral("|350"),
                                                      BezerroDoLote + u'|' + iso(0) + QStringLiteral("|45")}));
        EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(), 3);
        EXPECT_EQ(LinhasConsulta(bd, QStringLiteral("SELECT FG_ID_ANIMAL, TIPO FROM DADOS_SANITARIOS")),
                  QStringList{QStringLiteral("101|0")});
        ASSERT_FALSE(gravador.textos.empty());
        const QString avisos = gravador.textos.front().texto;
        const QDateTime morte(Dia, QTime(9, 1));
        for (const auto &[linha, hora] : {std::pair{8, QTime(10, 1)}, std::pair{9, QTime(10, 2)}})
            EXPECT_TRUE(avisos.contains(TextoLeituraForaDoRebanho(linha, Vaca, QDateTime(Dia, hora), morte)))
                << avisos.toStdString();
    }
}

// The review window on a day read with ISO=1 whose death card is kept in
// the 10 hexadecimal digits of the herd's tag batch: the calf's reading of
// that batch may be the card or a new animal, and the window asks. The user
// says it is the card: the cow read before it dies, the weighing read after
// her death is refused with a notice, and the card's reading is kept as a
// card row of its own, so the same file again asks nothing and adds nothing.
TEST_F(JanelaRevisaoBaixa, LeituraQuePodeSerCartaoOuAnimalPerguntadaUmaVez)
{
    Animal(bd, 102, VacaDoLote, 6);
    InserirCartao(bd, MorteDoLoteHex.toLatin1().constData(), tarefa::Morte, 0, "");
    const QStringList &linhas = DiaDoLote;
    {
        TfmBAIXAR_DADOS janela(bd, banco.pasta(), ProcessadorRevisao());
        QString pergunta;
        {
            const auto resposta = AoAbrirJanela<QMessageBox>([&](QMessageBox &caixa) {
                pergunta = caixa.text();
                QTest::mouseClick(caixa.findChild<QPushButton *>(QStringLiteral("btCARTAO")), Qt::LeftButton);
            });
            ASSERT_TRUE(janela.preparar(linhas));
        }
        EXPECT_TRUE(pergunta.contains(BezerroDoLote) && pergunta.contains(MorteDoLoteHex)) << pergunta.toStdString();
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        QTest::keyClick(&janela, Qt::Key_F1);
        EXPECT_EQ(janela.result(), QDialog::Accepted);
    }
    const auto conferir = [&] {
        EXPECT_EQ(PesagensPorNumero(bd), QStringList{VacaDoLote + u'|' + iso(0) + QStringLiteral("|350")});
        EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(), 2);
        EXPECT_EQ(LinhasConsulta(bd, QStringLiteral("SELECT FG_ID_ANIMAL, TIPO FROM DADOS_SANITARIOS")),
                  QStringList{QStringLiteral("102|0")});
        EXPECT_EQ(LinhasConsulta(bd, QStringLiteral("SELECT TAG, FG_ID_TAREFA FROM TABELA_PEAO WHERE FG_ID_TAREFA = %1 "
                                                    "ORDER BY TAG").arg(tarefa::Morte)),
                  (QStringList{MorteDoLoteHex + QStringLiteral("|%1").arg(tarefa::Morte),
                               QStringLiteral("076000000000113|%1").arg(tarefa::Morte),
                               BezerroDoLote + QStringLiteral("|%1").arg(tarefa::Morte)}));
    };
    conferir();
    bool avisado = false;
    for (const GravadorMensagens::Texto &t : gravador.textos)
        avisado = avisado || t.texto.contains(TextoLeituraForaDoRebanho(4, VacaDoLote, QDateTime(Dia, QTime(8, 11)),
                                                                        QDateTime(Dia, QTime(8, 10))));
    EXPECT_TRUE(avisado);

    // The same file again: the reading is the card the user said; nothing is asked.
    TfmBAIXAR_DADOS janela(bd, banco.pasta(), ProcessadorRevisao());
    int perguntas = 0;
    janela.perguntarCartaoOuAnimal = [&](int, const QString &, const CartaoBaixa &) { return ++perguntas, false; };
    ASSERT_TRUE(janela.preparar(linhas));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QTest::keyClick(&janela, Qt::Key_F1);
    EXPECT_EQ(perguntas, 0);
    conferir();
}
