// The SAG and TRAZACRUZ messages of one fixture session, byte for byte
// against files written by hand, and the two export windows as a user
// drives them.
#include "tests/support/bancoteste.h"
#include "exports/xml/escritorxml.h"
#include "exports/exportacaoxml.h"
#include "exports/janelasexportacao.h"
#include "core/tests/mensagens_registro.h"
#include "tests/support/meiocheio.h"
#include "exports/tfmgerarxml.h"
#include "core/dados/motorbd.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;

namespace {

// Files as text, so that a failure shows the lines that differ.
std::string ler(const QString &caminho)
{
    // A file that cannot be opened reads as the marker text, so a missing file shows up as a
    // visible difference rather than as an empty string.
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<ausente>");
}

std::string esperado(const char *nome)
{
    // EXPORTS_ESPERADOS is a macro naming the folder of hand-written expected files; the case's
    // file name is appended to it.
    return ler(QStringLiteral(EXPORTS_ESPERADOS "/") + QLatin1String(nome));
}

// A message of a table of cases: the file it must equal and how many
// animals it reports as left out.
template<class Mensagem>
struct CasoXml
{
    Mensagem mensagem;
    const char *arquivo;
    // Rows of the session whose animal no longer exists; the builder leaves them out and must
    // report this count in ResultadoXml::semAnimal.
    int semAnimal;
};

// The message built (`r`) equals the case's file and reports its count.
template<class Mensagem>
void Conferir(const std::optional<ResultadoXml> &r, const ExportacaoXml &exportacao, const CasoXml<Mensagem> &c)
{
    // A fatal assertion here returns from this helper only, so the caller's loop goes on to the
    // next case.
    ASSERT_TRUE(r) << exportacao.ultimoErro().text().toStdString();
    EXPECT_EQ(r->conteudo.toStdString(), esperado(c.arquivo));
    EXPECT_EQ(r->semAnimal, c.semAnimal);
}

// A click on a radio button's circle (its centre may lie past its text).
void clicar(QRadioButton *botao)
{
    // The third argument is an empty set of keyboard modifiers; x = 8 lands on the indicator at
    // the left edge, at half the button's height.
    QTest::mouseClick(botao, Qt::LeftButton, {}, QPoint(8, botao->height() / 2));
}

// A null QVariant of type Int, bound as SQL NULL for a missing previous tag, race, laboratory,
// series or GTA.
const QVariant Nulo = QVariant(QMetaType(QMetaType::Int));

// Session 1 (15/06/2012): animals 1 and 2 weighed, vaccinated and moved,
// animal 2 written off, animal 3 covered; rows of missing animals 98 and 99
// beside them. Session 2 holds animal 4 only.
class ExportacaoXmlTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs against a database that
        // failed to open.
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        executar("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO) VALUES (1, '2012-06-15', '08:30', 'Junio')");
        // Session 2 is dated before session 1, so a list with the latest session first puts
        // session 1 at index 0.
        executar("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO) VALUES (2, '2012-06-10', '09:00', 'Otra')");
        // Names holding &, <, > and quotes make the expected files check escaping.
        executar("INSERT INTO RACAS (ID_RACA, CODIGO, DESCRICAO) VALUES (10, 'CRZ', 'Cruza & <F1>')");
        executar("INSERT INTO CAUSAS_MORTIS (ID_CAUSAS_MORTIS, CODIGO, DESCRICAO) VALUES (5, 'RAY', 'Rayo \"fuerte\"')");
        executar("INSERT INTO LABORATORIOS (ID_LABORATORIO, CODIGO, DESCRICAO) VALUES (2, 'LS', 'Lab Sur')");
        executar("INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA) VALUES (3, 'AFT', 'AFTOSA', 'S')");
        executar("INSERT INTO GTAS (ID_GTA, NR_GTA) VALUES (1, 'GTA-0001')");
        executar("INSERT INTO GTAS (ID_GTA, NR_GTA) VALUES (2, 'GTA-0002')");

        // Animal 1 has a previous tag and race 1, which this fixture does not insert; the RAZA
        // test expects that race to read NELORE.
        animal(1, "076000000000091", "F", "L", 1, QDate(2010, 3, 15));
        animal(2, Nulo, "M", "C", 10, QDate(2011, 1, 2));
        // Animal 3 has no race and a null birth date, and its first RAZA element is expected
        // empty.
        animal(3, "076000000000003", "F", "C", Nulo, QVariant(QMetaType(QMetaType::QDate)));
        // Animal 4 appears only in session 2, so no session-1 message should include it.
        animal(4, Nulo, "M", "C", 1, QDate(2011, 1, 2));
        // Animal 3's tag was replaced.
        executar("UPDATE ANIMAIS SET TAG = '076000000000013' WHERE ID_ANIMAL = 3");

        pesagem(1, 1, 1);
        pesagem(2, 1, 1); // twice in the session, listed once
        pesagem(3, 2, 1);
        pesagem(4, 4, 2);
        sanitario(10, 1, "2", 2, 2, "S-1");
        sanitario(11, 1, "2", 3, 1, "A&B");
        sanitario(12, 2, "2", 2, 2, "S-2");
        sanitario(13, 99, "2", 2, 2, "S-9"); // animal gone
        sanitario(14, 1, "1", 1, Nulo, Nulo);
        sanitario(17, 1, "1", 3, Nulo, Nulo);
        baixa(15, 2, 5);
        baixa(16, 98, 1); // animal gone
        executar("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, FG_ID_SESSAO, DATA) VALUES (1, 3, 1, '2012-06-15')");
        movimento(1, 1, "E", 1, 1);
        movimento(2, 99, "E", 1, Nulo); // animal gone
        movimento(3, 2, "S", 1, 2);
        movimento(4, 4, "E", 2, 1);
    }

    void executar(const char *sql, const QVariantList &valores = {})
    {
        executarSql(bd.banco(), QString::fromUtf8(sql), valores);
    }
    void animal(int id, const QVariant &tagAnterior, const char *sexo, const char *aptidao, const QVariant &raca,
                const QVariant &nascimento)
    {
        // For the one-digit ids used here this gives 15 digits, e.g. id 1 gives 076000000000001;
        // COD_ANIMAL and TAG both start with this value, and NOME is the id as text.
        const QString cod = QStringLiteral("07600000000000%1").arg(id);
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, TAG, TAG_ANTERIOR, SEXO, APTIDAO, FG_ID_RACA, "
                 "DATA_NASCIMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {id, cod, QString::number(id), cod, tagAnterior.isNull() ? QVariant(QMetaType(QMetaType::QString)) : tagAnterior,
                  QString::fromLatin1(sexo), QString::fromLatin1(aptidao), raca, nascimento});
    }
    void pesagem(int id, int animal, int sessao)
    {
        // Every weighing has the same date and a weight of 300; only the animal and the session
        // vary.
        executar("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, PESO) VALUES (?, ?, ?, '2012-06-15', 300)",
                 {id, animal, sessao});
    }
    void sanitario(int id, int animal, const char *tipo, int evento, const QVariant &laboratorio, const QVariant &serie)
    {
        // Every row goes into session 1, and a null series is bound as a null string.
        executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_SESSAO, TIPO, FG_ID_EVENTO, "
                 "FG_ID_LABORATORIO, SERIE, DATA) VALUES (?, ?, 1, ?, ?, ?, ?, '2012-06-15')",
                 {id, animal, QString::fromLatin1(tipo), evento, laboratorio,
                  serie.isNull() ? QVariant(QMetaType(QMetaType::QString)) : serie});
    }
    void baixa(int id, int animal, int causa)
    {
        // Write-offs are DADOS_SANITARIOS rows with TIPO '0', the fixed event 84 and a cause.
        executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_SESSAO, TIPO, FG_ID_EVENTO, "
                 "FG_ID_CAUSA_MORTIS, DATA) VALUES (?, ?, 1, '0', 84, ?, '2012-06-15')",
                 {id, animal, causa});
    }
    void movimento(int id, int animal, const char *tipo, int sessao, const QVariant &gta)
    {
        executar("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_GTA) "
                 "VALUES (?, ?, ?, '2012-06-15', ?, ?)",
                 {id, sessao, animal, QString::fromLatin1(tipo), gta});
    }

    // Declared before exportacao, so the connection name exists when exportacao is initialised.
    BancoTeste bd;
    // The messages of this database.
    ExportacaoXml exportacao{bd.nomeConexao()};
};

} // namespace

TEST_F(ExportacaoXmlTeste, MensagensSagIguaisAosArquivos)
{
    // Write-off reports 1 because of row 16 (animal 98), and movement reports 1 because of
    // movement 2 (animal 99).
    const CasoXml<MensagemSag> casos[] = {
        {MensagemSag::Registro, "sag_registro.xml", 0},
        {MensagemSag::Baixa, "sag_baixa.xml", 1},
        {MensagemSag::TrocaIdent, "sag_troca.xml", 0},
        {MensagemSag::Movimento, "sag_movimento.xml", 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.arquivo);
        Conferir(exportacao.sag(1, c.mensagem), exportacao, c);
    }
}

TEST_F(ExportacaoXmlTeste, MensagensCruzComEMSemData)
{
    // Vaccines reports 1 because of row 13 (animal 99), and entry reports 1 because of movement 2;
    // exit has only movement 3 (animal 2), so it reports 0.
    const CasoXml<MensagemCruz> casos[] = {
        {MensagemCruz::Registro, "cruz_registro.xml", 0},
        {MensagemCruz::Baixa, "cruz_baixa.xml", 1},
        {MensagemCruz::Vacinas, "cruz_vacinas.xml", 1},
        {MensagemCruz::Tratamento, "cruz_tratamento.xml", 0},
        {MensagemCruz::TrocaIdent, "cruz_troca.xml", 0},
        {MensagemCruz::Entrada, "cruz_entrada.xml", 1},
        {MensagemCruz::Saida, "cruz_saida.xml", 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.arquivo);
        Conferir(exportacao.cruz(1, c.mensagem, DataDigitadaXml(QStringLiteral("15/06/2012"))), exportacao, c);
        // Without a typed date every date element is empty but the birth date.
        const auto semData = exportacao.cruz(1, c.mensagem, DataDigitadaXml(QStringLiteral("  /  /    ")));
        ASSERT_TRUE(semData);
        std::string semDatas = esperado(c.arquivo);
        // Each ten-character occurrence of the session date is cut from the expected file, leaving
        // its elements empty, while the birth dates 2010-03-15 and 2011-01-02 stay in place.
        for (size_t p; (p = semDatas.find("2012-06-15")) != std::string::npos;)
            semDatas.erase(p, 10);
        EXPECT_EQ(semData->conteudo.toStdString(), semDatas);
    }
}

TEST_F(ExportacaoXmlTeste, NomesComCaracteresEspeciaisVoltamIguaisDoLeitor)
{
    // The new race name mixes an accented letter, markup characters, quotes, the control character
    // \x01 and the CDATA terminator, all of which must survive the trip through the writer and the
    // reader.
    executar("UPDATE RACAS SET DESCRICAO = ? WHERE ID_RACA = 10", {QStringLiteral("Cebú & <F1> \"x\"\x01 ]]>")});
    const auto sag = exportacao.sag(1, MensagemSag::Registro);
    // Here the date is a null QDate rather than typed text.
    const auto vacinas = exportacao.cruz(1, MensagemCruz::Vacinas, QDate());
    ASSERT_TRUE(sag && vacinas);

    QXmlStreamReader leitor(sag->conteudo);
    QStringList racas;
    while (!leitor.atEnd()) {
        // readElementText consumes the element up to its end tag, so the loop continues after it.
        if (leitor.readNext() == QXmlStreamReader::StartElement && leitor.name() == QLatin1String("RAZA"))
            racas << leitor.readElementText();
    }
    EXPECT_FALSE(leitor.hasError()) << leitor.errorString().toStdString();
    // The control character XML cannot carry is dropped; the rest comes back.
    EXPECT_EQ(racas, QStringList({QStringLiteral("NELORE"), QStringLiteral("Cebú & <F1> \"x\" ]]>"), QString()}));
    // conteudo holds bytes, so this checks the accented letter is written as UTF-8 bytes.
    EXPECT_TRUE(sag->conteudo.contains(QStringLiteral("Cebú").toUtf8())); // real UTF-8

    QXmlStreamReader leitorVacinas(vacinas->conteudo);
    QStringList series;
    while (!leitorVacinas.atEnd()) {
        if (leitorVacinas.readNext() == QXmlStreamReader::StartElement && leitorVacinas.name() == QLatin1String("vacuna"))
            series << leitorVacinas.attributes().value(QLatin1String("serie")).toString();
    }
    EXPECT_FALSE(leitorVacinas.hasError()) << leitorVacinas.errorString().toStdString();
    // Rows 10, 11 and 12 are session 1's vaccinations of existing animals; row 13 is left out
    // because animal 99 is gone, and "A&B" must come back unescaped from the attribute.
    EXPECT_EQ(series, QStringList({"S-1", "A&B", "S-2"}));
}

TEST_F(ExportacaoXmlTeste, JanelasPeloTeclado)
{
    RegistroJanelas registro;
    RegistrarJanelasExportacao(registro);
    EXPECT_TRUE(registro.disponivel("TfmGerarXMLSag"));
    EXPECT_TRUE(registro.disponivel("TfmGerarXMLCruz"));
    EXPECT_TRUE(registro.acaoDisponivel("im0002f5"));

    QTemporaryDir pasta;
    // Captures the message boxes and save dialogs the windows open, along with the file name the
    // save dialog answers.
    teste::Gravadores gravadores;
    {
        TfmGerarXMLSag janela(bd.nomeConexao());
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        // No session chosen: refused before any file is asked for.
        QTest::keyClick(&janela, Qt::Key_F1);
        // Exactly one message and no save dialog prove that the session check comes before the
        // file is asked for.
        ASSERT_EQ(gravadores.mensagens.textos.size(), 1u);
        EXPECT_EQ(gravadores.mensagens.textos[0].texto, QStringLiteral("Seleccione la sessión"));
        EXPECT_TRUE(gravadores.desktop->dialogosGravar.isEmpty());

        // The latest session comes first.
        ASSERT_EQ(janela.cbSessao->count(), 2);
        janela.cbSessao->setFocus();
        // With no current item, Down selects the first item, which is session 1.
        QTest::keyClick(janela.cbSessao, Qt::Key_Down);
        EXPECT_EQ(janela.sessao(), std::optional<int>(1));
        clicar(janela.rbutMovimento);
        // The next save dialog answers with this path.
        gravadores.desktop->arquivoGravar = pasta.filePath("movimiento.xml");
        QTest::keyClick(janela.cbSessao, Qt::Key_F1);
        // The recorded title is the one the SAG window passes as its file title.
        EXPECT_EQ(gravadores.desktop->dialogosGravar, QStringList{"Pradelinko genSAG"});
        EXPECT_EQ(ler(pasta.filePath("movimiento.xml")), esperado("sag_movimento.xml"));
        ASSERT_EQ(gravadores.mensagens.textos.size(), 2u);
        EXPECT_EQ(gravadores.mensagens.textos[1].texto.toStdString(),
                  ("Éxito : " + pasta.filePath("movimiento.xml") + "\nFilas sin animal omitidas : 1").toStdString());
        EXPECT_EQ(janela.result(), QDialog::Accepted);
    }
    {
        TfmGerarXMLCruz janela(bd.nomeConexao());
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        janela.cbSessao->setFocus();
        QTest::keyClick(janela.cbSessao, Qt::Key_Down);
        janela.editData->setFocus();
        // Moves the cursor to the start of the mask so the eight digits fill day, month and year
        // and skip the slashes.
        janela.editData->home(false);
        QTest::keyClicks(janela.editData, "15062012");
        clicar(janela.rbutVacina);
        // Cancelling the save dialog writes nothing.
        gravadores.desktop->arquivoGravar.clear();
        QTest::keyClick(janela.editData, Qt::Key_F1);
        // gerar returned before accept(), and the dialog's result was never set otherwise, so it
        // is still Rejected.
        EXPECT_EQ(janela.result(), QDialog::Rejected);
        gravadores.desktop->arquivoGravar = pasta.filePath("vacunas.xml");
        QTest::keyClick(janela.editData, Qt::Key_F1);
        EXPECT_EQ(ler(pasta.filePath("vacunas.xml")), esperado("cruz_vacinas.xml"));
        EXPECT_EQ(janela.result(), QDialog::Accepted);
    }
}

namespace {

// The save dialog's answer, after which the medium of the file is full.
class DesktopDiscoCheio : public teste::GravadorDesktop
{
public:
    explicit DesktopDiscoCheio(teste::MeioCheio &meio) : m_meio(meio) {}
    QString arquivoParaGravar(QWidget *pai, const QString &titulo, const QString &filtro, const QString &sufixo) override
    {
        // The file name is taken first, and the medium is then filled, so only the write that
        // follows meets a full medium.
        const QString arquivo = GravadorDesktop::arquivoParaGravar(pai, titulo, filtro, sufixo);
        m_meio.encher();
        return arquivo;
    }

private:
    teste::MeioCheio &m_meio;
};

void exportarNoDiscoCheio(const BancoTeste &bd, teste::MeioCheio &meio)
{
    const QString arquivo = QDir(meio.pasta()).filePath(QStringLiteral("registro.xml"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // An earlier file whose content must survive the failed write.
        f.write("<anterior/>\r\n");
    }
    teste::Gravadores gravadores;
    auto desktop = std::make_shared<DesktopDiscoCheio>(meio);
    desktop->arquivoGravar = arquivo;
    // The previous desktop services are kept so they can be put back after the press of F1.
    const auto anterior = InstalarServicosDesktop(desktop);
    TfmGerarXMLSag janela(bd.nomeConexao());
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    janela.cbSessao->setFocus();
    QTest::keyClick(janela.cbSessao, Qt::Key_Down);
    {
        LeituraCurta soLeitura;
        QTest::keyClick(janela.cbSessao, Qt::Key_F1);
    }
    // The medium is emptied again before the checks read the file.
    meio.esvaziar();
    InstalarServicosDesktop(anterior);

    // A failed write must leave the existing file exactly as it was, not truncated.
    EXPECT_EQ(ler(arquivo), "<anterior/>\r\n");
    ASSERT_EQ(gravadores.mensagens.textos.size(), 1u);
    EXPECT_EQ(gravadores.mensagens.textos[0].tipo, AcaoErro::CaixaErro);
    // The path is shown with native separators, followed by the reason the medium gives for the
    // user.
    EXPECT_EQ(gravadores.mensagens.textos[0].texto, QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                                                        .arg(QDir::toNativeSeparators(arquivo), meio.motivoDoUsuario()));
    // Only a successful write calls accept().
    EXPECT_NE(janela.result(), QDialog::Accepted);
}

} // namespace

TEST_F(ExportacaoXmlTeste, AFullDiskKeepsTheEarlierFileAndSaysWhy)
{
    {
        SCOPED_TRACE("file size limit");
        teste::LimiteTamanho limite;
        exportarNoDiscoCheio(bd, limite);
    }
    teste::DiscoCheio disco;
    // The small filesystem case runs only when that medium could be mounted; the file-size limit
    // case always runs.
    if (disco.montado()) {
        SCOPED_TRACE("small filesystem");
        exportarNoDiscoCheio(bd, disco);
    }
}
