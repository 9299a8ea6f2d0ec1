#include "tests/support/bancoteste.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/base/variaveis.h"
#include "tests/support/gravadormensagens.h"

#include <QGuiApplication>

#include <QFileInfo>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;

namespace {

// The farm schema declares no references or checks between tables; the test
// adds one of each to its own copy to provoke those errors as well.
const char *preparo[] = {
    "alter table PESAGENS add constraint FK_TESTE_PESAGEM foreign key (FG_ID_ANIMAL) references ANIMAIS (ID_ANIMAL)",
    "alter table ANIMAIS add constraint CK_TESTE_SEXO check (SEXO in ('M', 'F'))",
    "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME) values (1, 'A1', '0001')",
    "insert into PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, PESO) values (1, 1, 300)",
    "insert into HIST_QTD (FG_ID_FAZENDA, DATA, QUANTIDADE) values (1, '2026-01-01', 10)",
};

void preparar(const BancoTeste &banco)
{
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    for (const char *sql : preparo) {
        QSqlQuery q(banco.banco());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
    }
}

QString mensagem41()
{
    return u"#41"_qs;
}

QString texto(const std::vector<AvisoErroBD> &avisos)
{
    QStringList r;
    for (const auto &a : avisos)
        r << (a.mensagem ? u"#"_qs + QString::number(a.mensagem) : a.texto);
    return r.join(u" | "_qs);
}

} // namespace

TEST(ErroBD, ProvokedErrorsGiveTheirUserTexts)
{
    BancoTeste banco;
    preparar(banco);
    Consulta funcionarios(banco.nomeConexao());
    funcionarios.definirSQL({u"SELECT * FROM FUNCIONARIOS"_qs});
    funcionarios.definirTabela(u"FUNCIONARIOS"_qs, u"ID_FUNCIONARIO"_qs);
    ASSERT_TRUE(funcionarios.abrir());
    funcionarios.definirTitulo(u"NOME"_qs, u"Manejo"_qs);

    struct Caso { const char *sql; TipoErroBD tipo; QString esperado; bool comConsulta; };
    const QString manejo = u"O registro não pode ser gravado, o Campo 'Manejo' precisa ter um valor"_qs;
    const QString semTitulo = u"O registro não pode ser gravado, o Campo 'NOME' precisa ter um valor"_qs;
    const Caso casos[] = {
        {"insert into ANIMAIS (ID_ANIMAL, NOME) values (1, 'X')", TipoErroBD::Duplicidade, mensagem41(), true},
        {"insert into HIST_QTD (FG_ID_FAZENDA, DATA, QUANTIDADE) values (1, '2026-01-01', 12)", TipoErroBD::Duplicidade, mensagem41(), false},
        {"insert into FUNCIONARIOS (ID_FUNCIONARIO, LOGIN) values (50, 'JOAO')", TipoErroBD::ValorObrigatorio, manejo, true},
        {"update FUNCIONARIOS set NOME = null where ID_FUNCIONARIO = 1", TipoErroBD::ValorObrigatorio, semTitulo, false},
        {"insert into LOTES (CODIGO) values ('L9')", TipoErroBD::ValorObrigatorio, u"O registro não pode ser gravado, o Campo 'ID_LOTE' precisa ter um valor"_qs, true},
        {"insert into PESAGENS (ID_PESAGENS, FG_ID_ANIMAL) values (2, 99)", TipoErroBD::ChaveEstrangeira, u"#997"_qs, false},
        {"delete from ANIMAIS where ID_ANIMAL = 1", TipoErroBD::ChaveEstrangeira, u"#997"_qs, false},
        {"update ANIMAIS set SEXO = 'Z' where ID_ANIMAL = 1", TipoErroBD::Outro, u"#997"_qs, false},
        {"insert into ANIMAIS (ID_ANIMAL, DATA_NASCIMENTO) values (9, 'no date')", TipoErroBD::Outro, u"#997"_qs, false},
    };
    for (const Caso &k : casos) {
        QSqlQuery q(banco.banco());
        ASSERT_FALSE(q.exec(QString::fromUtf8(k.sql))) << k.sql;
        const QSqlError e = q.lastError();
        EXPECT_EQ(ClassificarErroBD(e), k.tipo) << k.sql << " code " << e.nativeErrorCode().toStdString();
        const auto avisos = AvisosErroBD(e, k.comConsulta ? &funcionarios : nullptr);
        ASSERT_EQ(avisos.size(), 1u) << k.sql;
        // With no rule of its own the program's general message, never the
        // engine's English.
        EXPECT_EQ(texto(avisos), k.esperado) << k.sql;
    }
}

TEST(ErroBD, DataSetErrorsOfItsOwn)
{
    BancoTeste banco;
    preparar(banco);
    Consulta a(banco.nomeConexao()), b(banco.nomeConexao());
    for (Consulta *c : {&a, &b}) {
        c->definirSQL({u"SELECT * FROM ANIMAIS"_qs});
        c->definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs);
        ASSERT_TRUE(c->abrir());
    }
    // Another holder deleted the row this one is editing.
    QSqlQuery(banco.banco()).exec(u"delete from PESAGENS"_qs);
    ASSERT_TRUE(b.excluir()) << b.ultimoErro().text().toStdString();
    ASSERT_TRUE(a.editar());
    a.definirValor(u"NOME"_qs, u"0002"_qs);
    EXPECT_FALSE(a.gravar());
    EXPECT_EQ(texto(AvisosErroBD(a.ultimoErro(), &a)),
              u"O registro solicitado não está mais disponível, possivelmente foi excluído por outro usuário!"_qs);
    a.cancelar();
    EXPECT_FALSE(a.excluir());
    EXPECT_EQ(ClassificarErroBD(a.ultimoErro()), TipoErroBD::RegistroNaoLocalizado);

    // A data set without a table cannot post.
    Consulta leitura(banco.nomeConexao());
    leitura.definirSQL({u"SELECT ID_CATEGORIA, CODIGO FROM CATEGORIAS"_qs});
    ASSERT_TRUE(leitura.abrir());
    ASSERT_TRUE(leitura.editar());
    leitura.definirValor(u"CODIGO"_qs, u"Z"_qs);
    EXPECT_FALSE(leitura.gravar());
    EXPECT_EQ(texto(AvisosErroBD(leitura.ultimoErro())), u"#23"_qs);
}

TEST(ErroBD, EngineStatusCodesAreUnderstoodToo)
{
    // Drivers that report the engine's status code instead of the SQL code.
    struct Caso { const char *codigo; const char *texto; TipoErroBD tipo; const char *coluna; };
    const Caso casos[] = {
        {"335544665", "violation of PRIMARY or UNIQUE KEY constraint", TipoErroBD::Duplicidade, ""},
        {"335544349", "attempt to store duplicate value", TipoErroBD::Duplicidade, ""},
        {"335544347", "validation error for column \"ANIMAIS\".\"NOME\", value \"*** null ***\"", TipoErroBD::ValorObrigatorio, "NOME"},
        {"335544347", "validation error for column NOME, value \"*** null ***\"", TipoErroBD::ValorObrigatorio, "NOME"},
        {"335544347", "validation error for column \"ANIMAIS\".\"SEXO\", value \"Z\"", TipoErroBD::Validacao, ""},
        {"335544466", "violation of FOREIGN KEY constraint", TipoErroBD::ChaveEstrangeira, ""},
        {"335544344", "I/O error", TipoErroBD::Outro, ""},
        {"335544517", "exception 1\nE_TESTE\nfalha provocada", TipoErroBD::Outro, ""},
        // The server gone (killed, restarted, the network cut), and what
        // every statement gets afterwards.
        {"335544726", "Error reading data from the connection.", TipoErroBD::ConexaoPerdida, ""},
        {"335544727", "Error writing data to the connection.", TipoErroBD::ConexaoPerdida, ""},
        {"335544721,-902", "Unable to complete network request to host", TipoErroBD::ConexaoPerdida, ""},
        {"335544741", "connection lost to database", TipoErroBD::ConexaoPerdida, ""},
        {"335544324,-904", "invalid database handle (no active connection)", TipoErroBD::ConexaoPerdida, ""},
        {"335544528", "database shutdown", TipoErroBD::ConexaoPerdida, ""},
        // The SQL code alone, as a statement's error read without the
        // engine's codes reports a lost connection; with the codes, they decide.
        {"-902", "Unable to complete network request to host", TipoErroBD::ConexaoPerdida, ""},
        {"335544344,-902", "I/O error", TipoErroBD::Outro, ""},
        {"335544765,-817", "attempted update on read-only database", TipoErroBD::BancoSomenteLeitura, ""},
        {"335544472,bovanta:reconexao", "Your user name and password are not defined", TipoErroBD::ReconexaoImpossivel, ""},
    };
    for (const Caso &k : casos) {
        const QSqlError e(QString(), QString::fromUtf8(k.texto), QSqlError::StatementError, QString::fromLatin1(k.codigo));
        EXPECT_EQ(ClassificarErroBD(e), k.tipo) << k.texto;
        EXPECT_EQ(ColunaDoErro(e), QString::fromLatin1(k.coluna)) << k.texto;
    }
    EXPECT_TRUE(AvisosErroBD(QSqlError()).empty());
}

TEST(ErroBD, TratarErroBDShowsTheMessagesAndRestoresTheCursor)
{
    GravadorMensagens gravador;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TratarErroBD(QSqlError(QString(), u"violation of PRIMARY or UNIQUE KEY constraint"_qs,
                           QSqlError::StatementError, u"-803"_qs));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(gravador.chamadas.size(), 1u);
    EXPECT_EQ(gravador.chamadas[0].numero, 41u);
    EXPECT_FALSE(gravador.chamadas[0].pergunta);
    // The engine's English is never shown: its own message, and the text to the log.
    TratarErroBD(QSqlError(QString(), u"I/O error"_qs, QSqlError::StatementError, u"335544344,-902"_qs));
    EXPECT_TRUE(gravador.textos.empty());
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{41, MensagemErroBanco}));
    // Each of the kinds a user meets on a failing server or farm, by its number.
    const struct
    {
        const char *codigo;
        unsigned mensagem;
    } casos[] = {{"335544726", MensagemConexaoPerdida},
                 {"335544765", MensagemBancoSomenteLeitura},
                 {"335544721,bovanta:reconexao", MensagemReiniciarPrograma}};
    for (const auto &c : casos) {
        gravador.limpar();
        TratarErroBD(QSqlError(QString(), u"engine text"_qs, QSqlError::ConnectionError, QString::fromLatin1(c.codigo)));
        EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{c.mensagem}) << c.codigo;
        EXPECT_TRUE(gravador.textos.empty()) << c.codigo;
    }
    // An exception the farm's database raises by a rule of its own speaks
    // to its users: its text is shown.
    gravador.limpar();
    TratarErroBD(QSqlError(QString(), u"exception 1\nE_TESTE\nfalha provocada"_qs, QSqlError::StatementError,
                           u"335544517,-836"_qs));
    EXPECT_TRUE(gravador.numeros().empty());
    ASSERT_EQ(gravador.textos.size(), 1u);
    EXPECT_TRUE(gravador.textos[0].texto.contains(u"falha provocada"_qs));
}

TEST(ErroBD, ConcurrencyErrorsAreToldByTheEngineCodes)
{
    struct Caso { QString codigo; TipoErroBD tipo; unsigned mensagem; };
    const Caso casos[] = {
        // deadlock, update conflict, concurrent transaction, SQL code: another user holds the row
        {u"335544336,335544451,335544878,-913"_qs, TipoErroBD::RegistroEmUso, MensagemRegistroEmUso},
        {u"-913"_qs, TipoErroBD::RegistroEmUso, MensagemRegistroEmUso},
        {u"335544510,-901"_qs, TipoErroBD::RegistroEmUso, MensagemRegistroEmUso},
        {Consulta::CodigoRegistroAlterado, TipoErroBD::RegistroAlterado, MensagemRegistroAlterado},
        {Consulta::CodigoEdicaoPendente, TipoErroBD::EdicaoPendente, MensagemEdicaoPendente},
        // several codes of a duplicate key still read as one
        {u"335544665,335544838,-803"_qs, TipoErroBD::Duplicidade, 41},
        {u"335544321,-802"_qs, TipoErroBD::Outro, MensagemErroBanco},
    };
    for (const Caso &k : casos) {
        const QSqlError e(u"driver"_qs, u"engine text"_qs, QSqlError::StatementError, k.codigo);
        EXPECT_EQ(ClassificarErroBD(e), k.tipo) << k.codigo.toStdString();
        const auto avisos = AvisosErroBD(e);
        ASSERT_EQ(avisos.size(), 1u);
        EXPECT_EQ(avisos.front().mensagem, k.mensagem) << k.codigo.toStdString();

        // The same error of a delete: the same kind, and a text that speaks
        // of the deletion instead of changes still on the screen.
        const QSqlError exclusao = ErroNaExclusao(e);
        EXPECT_EQ(ClassificarErroBD(exclusao), k.tipo) << k.codigo.toStdString();
        const unsigned naExclusao = k.mensagem == MensagemRegistroEmUso      ? MensagemExclusaoEmUso
                                    : k.mensagem == MensagemRegistroAlterado ? MensagemExclusaoAlterada
                                                                             : k.mensagem;
        EXPECT_EQ(AvisosErroBD(exclusao).front().mensagem, naExclusao) << k.codigo.toStdString();
        EXPECT_EQ(ErroNaExclusao(exclusao).nativeErrorCode(), exclusao.nativeErrorCode());   // marked once
    }
}

// A caller that puts an error's text into a sentence of its own ("Não foi
// possível gravar: <erro>") gives the user the numbered message's own words in
// the user's language, never the mark "Mensagem 997" nor the engine's English.
TEST(ErroBD, AnErrorInsideASentenceReadsAsItsMessagesWords)
{
    const struct
    {
        const char *codigo;
        const char *ingles;
        const char *portugues;   // the message's title, as its file gives it
        const char *espanhol;
    } casos[] = {
        {"335544726", "Error reading data from the connection.", "Conexão com o banco de dados interrompida.",
         "Conexión con la base de datos interrumpida."},
        {"335544721,bovanta:reconexao", "Unable to complete network request to host",
         "Conexão com o banco de dados perdida.", "Conexión con la base de datos perdida."},
        {"335544765,-817", "attempted update on read-only database", "Banco de dados somente para leitura.",
         "Base de datos solamente para lectura."},
        {"335544510,-901", "lock time-out on wait transaction", "Registro em uso por outro usuário.",
         "Registro en uso por otro usuario."},
        {"335544665,-803", "violation of PRIMARY or UNIQUE KEY constraint", "Já existe um registro com estes dados.",
         "Ya existe un registro con estos datos."},
        {"335544344,-902", "I/O error during \"open\" operation for file", "Operação não realizada.",
         "Operación no realizada."},
    };
    const QString pastaAntes = PastaMensagens;
    const QString programa = qEnvironmentVariable("BOVANTA_PROGRAM_DIR");
    for (const bool espanhol : {false, true}) {
        PastaMensagens = programa + (espanhol ? u"/MSG_ES/"_qs : u"/MSG_PT/"_qs);
        ASSERT_TRUE(QFileInfo::exists(PastaMensagens + u"OBS997.RTF"_qs)) << PastaMensagens.toStdString();
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.codigo) + (espanhol ? " es" : " pt"));
            const QSqlError e(QString(), QString::fromUtf8(c.ingles), QSqlError::StatementError,
                              QString::fromLatin1(c.codigo));
            const QString frase = u"Não foi possível gravar: "_qs + TextoErroBD(e);
            const QString esperado = u"Não foi possível gravar: "_qs + QString::fromUtf8(espanhol ? c.espanhol : c.portugues);
            const QString legivel = TextoErroLegivel(frase);
            EXPECT_TRUE(legivel.startsWith(esperado)) << legivel.toStdString();
            GravadorMensagens gravador;
            MostrarErro(frase);
            ASSERT_EQ(gravador.textos.size(), 1u);
            for (const QString &lido : {legivel, gravador.textos[0].texto}) {
                EXPECT_EQ(lido, legivel);
                EXPECT_FALSE(lido.contains(u"Mensagem"_qs)) << lido.toStdString();
                EXPECT_FALSE(lido.contains(QChar(0x2063)));
                EXPECT_FALSE(lido.contains(QString::fromUtf8(c.ingles))) << lido.toStdString();
            }
        }
    }
    PastaMensagens = pastaAntes;
}

// A program that stops at a lost connection and must be started again tells
// it in a message of its own, whether the connection was lost or could not
// be made again; the main program's messages stay the default.
TEST(ErroBD, AProgramThatStopsAtALostConnectionTellsItInItsOwnMessage)
{
    const QSqlError perdida(u"driver"_qs, u"engine text"_qs, QSqlError::ConnectionError, u"335544721"_qs);
    const QSqlError semVolta(u"driver"_qs, u"engine text"_qs, QSqlError::ConnectionError,
                             QString::fromLatin1(CodigoReconexaoImpossivel));
    const auto mensagem = [](const QSqlError &e) { return AvisosErroBD(e).front().mensagem; };
    EXPECT_EQ(mensagem(perdida), MensagemConexaoPerdida);
    EXPECT_EQ(mensagem(semVolta), MensagemReiniciarPrograma);
    DefinirMensagemConexaoPerdida(1085);
    EXPECT_EQ(mensagem(perdida), 1085u);
    EXPECT_EQ(mensagem(semVolta), 1085u);
    EXPECT_EQ(MensagemDoTexto(TextoErroBD(perdida)), 1085u);
    DefinirMensagemConexaoPerdida(0);
    EXPECT_EQ(mensagem(perdida), MensagemConexaoPerdida);
    EXPECT_EQ(mensagem(semVolta), MensagemReiniciarPrograma);
}

namespace {
QStringList &linhasErroPadrao()
{
    static QStringList linhas;
    return linhas;
}
} // namespace

// The engine's account of an error (a locked database here) goes to the
// standard error under a name in the user's language, as the boxes speak.
TEST(ErroBD, TheEnginesAccountOnTheStandardErrorIsNamedInTheUsersLanguage)
{
    const QString paisAntes = Pais, pastaAntes = PastaPrograma;
    PastaPrograma.clear();   // the standard error alone
    const QtMessageHandler antes = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &m) { linhasErroPadrao() << m; });
    const QSqlError travado(u"driver"_qs, u"lock time-out on wait transaction"_qs, QSqlError::StatementError,
                            u"335544510,-901"_qs);
    for (const auto &[pais, nome] : {std::pair{"br", "banco de dados: "}, std::pair{"co", "base de datos: "}}) {
        Pais = QLatin1String(pais);
        linhasErroPadrao().clear();
        RegistrarErroBD(travado);
        ASSERT_EQ(linhasErroPadrao().size(), 1) << pais;
        EXPECT_TRUE(linhasErroPadrao().front().startsWith(QString::fromUtf8(nome))) << linhasErroPadrao().front().toStdString();
        EXPECT_TRUE(linhasErroPadrao().front().contains(u"lock time-out"_qs));
    }
    qInstallMessageHandler(antes);
    Pais = paisAntes;
    PastaPrograma = pastaAntes;
}
