// The numbered message files: generated from the catalogue, readable, holding what the
// message boxes rely on, and present for every number the code shows.
#include "core/mensagens/tests/apoio_mensagens.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

using namespace bovanta::testes;

namespace {

// The test environment names the folders; the build's own folders serve when it does not.
QString Ambiente(const char *nome, const char *padrao)
{
    // An empty variable is treated like an unset one, and the build's default is used.
    const QString valor = QString::fromLocal8Bit(qgetenv(nome));
    return valor.isEmpty() ? QString::fromUtf8(padrao) : valor;
}

QString PastaFontes() { return Ambiente("BOVANTA_SOURCE_DIR", BOVANTA_PADRAO_FONTES); }
QString PastaPrograma() { return Ambiente("BOVANTA_PROGRAM_DIR", BOVANTA_PADRAO_PROGRAMA); }
QString CaminhoCatalogo() { return PastaFontes() + QStringLiteral("/core/mensagens/catalogo.tsv"); }

// Each file check runs once for every language folder listed here.
const QStringList kPastasIdioma = {QStringLiteral("MSG_PT"), QStringLiteral("MSG_ES")};

QList<EntradaCatalogo> Catalogo()
{
    QString erro;
    const auto entradas = LerCatalogo(CaminhoCatalogo(), &erro);
    // A failure here is non-fatal and returns an empty list. The first test's ASSERT then stops
    // it, and the other loops simply run over nothing.
    if (!entradas) {
        ADD_FAILURE() << erro.toStdString();
        return {};
    }
    return *entradas;
}

// Plain text of a generated message file, or nothing (with a test failure) when it cannot be read.
std::optional<QString> TextoDoArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        // ADD_FAILURE does not abort, so callers move on to the next file after a missing one.
        ADD_FAILURE() << "missing message file " << caminho.toStdString();
        return std::nullopt;
    }
    QString erro;
    const auto texto = TextoDeRtf(arquivo.readAll(), &erro);
    if (!texto)
        ADD_FAILURE() << caminho.toStdString() << ": " << erro.toStdString();
    return texto;
}

QString ArquivoMensagem(const QString &pastaIdioma, unsigned numero)
{
    // This is always the upper-case OBS<n>.RTF name; label files (obs<n>) are not looked up
    // through this path.
    return PastaPrograma() + QLatin1Char('/') + pastaIdioma + QStringLiteral("/OBS") + QString::number(numero)
           + QStringLiteral(".RTF");
}

} // namespace

TEST(ArquivosMensagens, CadaEntradaDoCatalogoViraUmArquivoPorIdiomaComOMesmoTexto)
{
    const auto entradas = Catalogo();
    ASSERT_FALSE(entradas.isEmpty());
    QSet<unsigned> numeros;
    for (const auto &entrada : entradas) {
        // A duplicated number is reported but does not stop the check of its files.
        EXPECT_FALSE(numeros.contains(entrada.numero)) << "message " << entrada.numero << " listed twice";
        numeros.insert(entrada.numero);
        for (const QString &pasta : kPastasIdioma) {
            const QString caminho = PastaPrograma() + QLatin1Char('/') + pasta + QLatin1Char('/') + NomeArquivoMensagem(entrada);
            QFile arquivo(caminho);
            // ASSERT ends the whole test at the first missing file.
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << "missing " << caminho.toStdString();
            const QByteArray rtf = arquivo.readAll();
            // The header must declare code page 1252 and a font table, which TextoDeRtf then
            // skips.
            EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << caminho.toStdString();
            EXPECT_TRUE(rtf.contains("{\\fonttbl")) << caminho.toStdString();
            QString erro;
            const auto texto = TextoDeRtf(rtf, &erro);
            ASSERT_TRUE(texto) << caminho.toStdString() << ": " << erro.toStdString();
            // The expected text is the catalogue text with "**" dropped and "|" as line breaks,
            // compared with the file's plain text.
            const QString esperado = TextoCatalogoSimples(pasta == QLatin1String("MSG_PT") ? entrada.textoPt : entrada.textoEs);
            EXPECT_EQ(texto->toStdString(), esperado.toStdString()) << caminho.toStdString();
        }
    }
    // Message 0 must exist; the error handler's fallback text refers to OBS0.RTF when a numbered
    // file is missing.
    EXPECT_TRUE(numeros.contains(0)) << "the fallback message 0 is missing";
}

TEST(ArquivosMensagens, PerguntasSimNaoTerminamEmPergunta)
{
    for (const auto &entrada : Catalogo()) {
        // Only the kind exactly SIMNAO is checked; mixed kinds such as OK/SIMNAO are left out.
        if (entrada.tipo != QLatin1String("SIMNAO"))
            continue;
        for (const QString &texto : {entrada.textoPt, entrada.textoEs})
            EXPECT_TRUE(TextoCatalogoSimples(texto).section(QLatin1Char('\n'), -1).trimmed().endsWith(QLatin1Char('?')))
                << "message " << entrada.numero << " is a yes/no question but does not end with one";
    }
}

TEST(ArquivosMensagens, ContratosDasMensagensEspeciais)
{
    struct Contrato
    {
        unsigned numero;
        QStringList deveConter; // in both languages
    };
    // Every listed string must appear in both languages. Entry 0 lists none, so it is only checked
    // for non-empty text.
    const QList<Contrato> contratos = {
        {112, {QStringLiteral("@@@@@"), QStringLiteral("Aviso")}},
        {158, {QStringLiteral("@@@@@")}},
        {117, {QStringLiteral("Aviso")}},
        {38, {QStringLiteral("Dados incompletos")}},
        {0, {}},
    };
    for (const auto &contrato : contratos) {
        for (const QString &pasta : kPastasIdioma) {
            const auto texto = TextoDoArquivo(ArquivoMensagem(pasta, contrato.numero));
            // An unreadable file has already been reported by TextoDoArquivo.
            if (!texto)
                continue;
            EXPECT_FALSE(texto->trimmed().isEmpty()) << pasta.toStdString() << " message " << contrato.numero;
            for (const QString &parte : contrato.deveConter)
                EXPECT_TRUE(texto->contains(parte))
                    << pasta.toStdString() << " message " << contrato.numero << " lacks " << parte.toStdString();
        }
    }
    // Message 38: the missing field names are appended to the last line, so the last line
    // is a real line of text and not the highlighted title.
    for (const QString &pasta : kPastasIdioma) {
        const auto texto = TextoDoArquivo(ArquivoMensagem(pasta, 38));
        if (!texto)
            continue;
        const QString ultima = texto->section(QLatin1Char('\n'), -1);
        EXPECT_FALSE(ultima.trimmed().isEmpty()) << pasta.toStdString();
        EXPECT_FALSE(ultima.contains(QStringLiteral("Dados incompletos"))) << pasta.toStdString();
    }
}

TEST(ArquivosMensagens, TodoNumeroUsadoNoCodigoTemArquivoNosDoisIdiomas)
{
    const QString raiz = PastaFontes();
    ASSERT_FALSE(raiz.isEmpty());
    // The program folder is excluded because it may sit inside the source tree.
    const QStringList fontes = FontesDaArvore(raiz, PastaPrograma());
    ASSERT_FALSE(fontes.isEmpty());

    QHash<QString, QString> codigos;
    QHash<QString, QList<unsigned>> constantes;
    // Constants from all files are merged before any call is resolved, so a constant defined in
    // one header resolves a call in another file.
    for (const QString &caminho : fontes) {
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::ReadOnly))
            continue;
        const QString limpo = CodigoSemComentariosNemTextos(QString::fromUtf8(arquivo.readAll()));
        const auto daqui = ConstantesNumericas(limpo);
        for (auto it = daqui.cbegin(); it != daqui.cend(); ++it)
            for (unsigned v : it.value())
                if (!constantes[it.key()].contains(v))
                    constantes[it.key()].append(v);
        codigos.insert(caminho, limpo);
    }
    QStringList faltando;
    for (auto it = codigos.cbegin(); it != codigos.cend(); ++it) {
        // Names with no known value are not reported here because no naoResolvidas list is passed.
        for (const auto &chamada : ChamadasNoCodigo(it.value(), it.key(), constantes)) {
            for (const QString &pasta : kPastasIdioma) {
                // Each resolved number must have a file in every language folder; each missing
                // file adds one line to the report.
                if (!QFile::exists(ArquivoMensagem(pasta, chamada.numero)))
                    faltando << QStringLiteral("%1:%2: message %3 (%4) has no %5 file")
                                    .arg(QDir(raiz).relativeFilePath(chamada.arquivo))
                                    .arg(chamada.linha)
                                    .arg(chamada.numero)
                                    .arg(chamada.argumento, pasta);
            }
        }
    }
    EXPECT_TRUE(faltando.isEmpty()) << "Add these messages to core/mensagens/catalogo.tsv:\n"
                                    << faltando.join(QLatin1Char('\n')).toStdString();
}

// The scan must find the numbers however the call is written.
TEST(VarreduraDeChamadas, EncontraONumeroEmQualquerFormaDeEscrita)
{
    const QString r = QStringLiteral("Mostrar") + QStringLiteral("Mensagem");
    struct Caso
    {
        const char *nome;
        QString codigo;
        QList<unsigned> esperados;
    };
    // The last five cases must find nothing. Cleaning removes the commented and quoted calls, a
    // declaration's second argument is two words, an unknown name has no value, and longer names
    // fail the lookbehind or the '('.
    const QList<Caso> casos = {
        {"plain", r + "(false, 62);", {62}},
        {"namespace and spaces", "bovanta :: " + r + " ( true ,\t3 ) ;", {3}},
        {"line breaks and extra text", "x = bovanta::" + r + "(\n    false,\n    38,\n    faltando);", {38}},
        {"unsigned suffix and string extra", r + "(false, 117u, QStringLiteral(\"a, b)\"));", {117}},
        {"call in the first argument", r + "(Pergunta(a), 140)", {140}},
        {"named constant", "constexpr unsigned kSemAnimal = 11;\nvoid f() { " + r + "(false, kSemAnimal); }", {11}},
        {"enumerator", "enum class Msg { A = 264, B = 265 };\nvoid f() { " + r + "(false, Msg::B); }", {265}},
        {"define", "#define MSG_INV 70\nvoid f() { " + r + "(false, MSG_INV); }", {70}},
        {"handling module box", r + "Manejo(263, true);", {263}},
        {"commented out", "// " + r + "(false, 999);\n/* " + r + "(true, 998); */", {}},
        {"inside a string", "auto s = \"" + r + "(false, 997)\";", {}},
        {"declaration", "int " + r + "(bool pergunta, unsigned numero, const QString &extra);", {}},
        {"variable number", "int n = 5; " + r + "(false, numero);", {}},
        {"longer name", "Outro" + r + "(false, 996); " + r + "X(false, 995);", {}},
    };
    for (const auto &caso : casos) {
        const QString limpo = CodigoSemComentariosNemTextos(caso.codigo);
        QList<unsigned> achados;
        // Constants come from the same snippet, so the named, enum and define cases resolve on
        // their own.
        for (const auto &chamada : ChamadasNoCodigo(limpo, QStringLiteral("x.cpp"), ConstantesNumericas(limpo)))
            achados.append(chamada.numero);
        EXPECT_EQ(achados, caso.esperados) << caso.nome;
    }
}

TEST(VarreduraDeChamadas, InformaALinhaDaChamada)
{
    const QString codigo = QStringLiteral("// one\n\"two\nthree\";\nbovanta::Mostrar") + QStringLiteral("Mensagem(\n  false,\n  62);\n");
    const auto chamadas = ChamadasNoCodigo(CodigoSemComentariosNemTextos(codigo), QStringLiteral("x.cpp"), {});
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0].linha, 6);
}

// The generator run on small catalogues in a scratch folder.
class GeradorMensagens : public ::testing::Test
{
protected:
    // A fresh scratch folder is created for each test and removed when the fixture is destroyed.
    QTemporaryDir pasta;

    // Each call overwrites the same catalogue and regenerates into the same programa folder, so a
    // second call sees what the first left behind.
    int Gerar(const QByteArray &catalogo, QString *saida = nullptr)
    {
        const QString caminho = pasta.filePath(QStringLiteral("catalogo.tsv"));
        QFile arquivo(caminho);
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(catalogo);
        arquivo.close();
        QProcess cmake;
        // Channels are merged so one read captures both output and errors for the failure message.
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(BOVANTA_CMAKE_COMMAND),
                    {QStringLiteral("-DCATALOGO=") + caminho, QStringLiteral("-DPASTA_PROGRAMA=") + pasta.filePath(QStringLiteral("programa")),
                     QStringLiteral("-P"), QStringLiteral(BOVANTA_GERADOR_MENSAGENS)});
        EXPECT_TRUE(cmake.waitForFinished(30000));
        if (saida)
            *saida = QString::fromLocal8Bit(cmake.readAll());
        // A crash or timeout returns -1 so it is never mistaken for exit code 0.
        return cmake.exitStatus() == QProcess::NormalExit ? cmake.exitCode() : -1;
    }

    QString Texto(const QString &relativo)
    {
        QFile arquivo(pasta.filePath(QStringLiteral("programa/") + relativo));
        if (!arquivo.open(QIODevice::ReadOnly))
            return QStringLiteral("<missing>");
        QString erro;
        // Marker strings are returned instead of failing, so EXPECT_EQ shows what was actually
        // found.
        return TextoDeRtf(arquivo.readAll(), &erro).value_or(QStringLiteral("<bad rtf: ") + erro + QLatin1Char('>'));
    }
};

TEST_F(GeradorMensagens, GuardaCaracteresEspeciaisEApagaArquivosQueSairamDoCatalogo)
{
    ASSERT_TRUE(pasta.isValid());
    QString saida;
    ASSERT_EQ(Gerar("0\tOK\tx\tGeral\tGeneral\n"
                    "7\tOK\tx\t**Título** a;b [c] {d} \\ e|ção «x» 50%\t¿Qué? ñ €\n"
                    "9\tROTULO\tx\tRótulo\tRótulo\n"
                    "12\tOK\tx\tsai\tsale\n", &saida), 0) << saida.toStdString();
    // Braces, the backslash, ';' and '%' come back unchanged, the bold marks are gone, and '|' has
    // become a line break.
    EXPECT_EQ(Texto(QStringLiteral("MSG_PT/OBS7.RTF")), QStringLiteral("Título a;b [c] {d} \\ e\nção «x» 50%"));
    EXPECT_EQ(Texto(QStringLiteral("MSG_ES/OBS7.RTF")), QStringLiteral("¿Qué? ñ €"));
    EXPECT_EQ(Texto(QStringLiteral("MSG_PT/obs9.RTF")), QStringLiteral("Rótulo"));

    // Regenerating with only message 0 must delete files for numbers no longer listed, in both
    // folders and both name cases.
    ASSERT_EQ(Gerar("0\tOK\tx\tGeral\tGeneral\n"), 0);
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("programa/MSG_PT/OBS12.RTF"))));
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("programa/MSG_ES/obs9.RTF"))));
    EXPECT_EQ(Texto(QStringLiteral("MSG_ES/OBS0.RTF")), QStringLiteral("General"));
}

TEST_F(GeradorMensagens, RecusaCatalogoMalFormado)
{
    ASSERT_TRUE(pasta.isValid());
    const QList<std::pair<const char *, QByteArray>> casos = {
        {"four fields", "0\tOK\tx\tGeral\n"},
        {"number twice", "0\tOK\tx\ta\tb\n0\tOK\tx\tc\td\n"},
        {"unknown kind", "0\tTALVEZ\tx\ta\tb\n"},
        {"bad number", "zero\tOK\tx\ta\tb\n"},
        {"empty Spanish text", "0\tOK\tx\ta\t\n"},
        {"character without a Windows-1252 code", "0\tOK\tx\ta \xe2\x9c\x93\tb\n"},
        {"no fallback message", "5\tOK\tx\ta\tb\n"},
        {"unbalanced bold", "0\tOK\tx\t**a\tb\n"},
    };
    for (const auto &[nome, catalogo] : casos)
        EXPECT_NE(Gerar(catalogo), 0) << nome;
}
