// Sanitary records and definitions over a server that goes away between the
// write and the commit: nothing is stored (the animal's withdrawal neither),
// the row is as the user left it, and once the server is back the same save
// or delete is done once.
#include "register/tests/apoioservidorperdido.h"

#include "core/dados/errobd.h"
#include "repro/definicoessanitarias.h"
#include "repro/registrossanitarios.h"

#include <functional>

using namespace bovanta;
using namespace bovanta::teste;

// Each case runs against a restarted server, prepares its row, then wraps the data set's
// depoisDeGravar and depoisDeExcluir hooks. The wrapper calls the original hook and then takes the
// server down, so the action fails after its write.
TEST_F(ServidorPerdido, ASanitaryRecordOrDefinitionWhoseCommitIsLostIsKeptAndDoneOnceTheServerIsBack)
{
    const QDate dia(2024, 3, 1);
    // Forwards to executarSql on the fixture's connection so that setup reads like the other
    // tests.
    const auto executar = [&](const QString &sql, const QVariantList &valores = {}) {
        executarSql(banco->banco(), sql, valores);
    };
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, ORIGEM, FG_ID_FAZENDA) "
             "VALUES (10, '076000000000010', '10', 'F', 6, 'N', 1)"_qs);
    executar(u"INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (1, ?, 'S1')"_qs, {dia});
    executar(u"INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA, CARENCIA) "
             "VALUES (500, 'AFT', 'AFTOSA', 'S', 30)"_qs);
    // BRU is inserted only to be deleted by the last case.
    executar(u"INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA) "
             "VALUES (510, 'BRU', 'BRUCELOSE', 'S')"_qs);

    // The session query is opened and placed on session 1 before the records condition is set and
    // the data set is opened.
    Consulta &registros = *dm->qrDAD_SAN;
    ASSERT_TRUE(dm->qrSPE->abrir()) << dm->qrSPE->ultimoErro().text().toStdString();
    ASSERT_TRUE(dm->qrSPE->localizar(u"ID_SESSAO"_qs, 1));
    registros.substituirCondicao(CondicaoRegistrosSessao());
    registros.definirParametro(u"P01"_qs, QString::number(RegistroVacinacao));
    ASSERT_TRUE(registros.abrir()) << registros.ultimoErro().text().toStdString();
    Consulta &definicoes = *dm->qrEVE_SAN;
    definicoes.substituirCondicao(CondicaoDefinicoesSanitarias());
    definicoes.definirParametro(u"P00"_qs, MarcaVacina(TipoDefinicaoSanitaria::Vacina));
    ASSERT_TRUE(definicoes.abrir()) << definicoes.ultimoErro().text().toStdString();

    struct Caso
    {
        const char *nome;
        Consulta &dados;
        std::function<void()> preparar;
        std::function<bool(QSqlError *)> acao;
        // estado, coluna and valor describe the data set right after the lost commit. conferencia
        // is a query whose text must equal antes while the stored data is unchanged, and depois
        // after the retry.
        Consulta::Estado estado;   // after the lost commit
        const char *coluna, *valor;   // what the row shows then
        const char *conferencia, *antes, *depois;   // in the database while down and after
    };
    // Order matters: the second case deletes the vaccination that the first case stores on retry.
    // In the first check, "0/" is no record with a NULL withdrawal; after the retry,
    // "1/2024-03-31" is one record with 1 March plus 30 days.
    const Caso casos[] = {
        {"vacinação",
         registros,
         [&] {
             ASSERT_TRUE(registros.inserir()) << registros.ultimoErro().text().toStdString();
             registros.definirValor(u"FG_ID_ANIMAL"_qs, 10);
             registros.definirValor(u"FG_ID_EVENTO"_qs, 500);
             registros.definirValor(u"DATA"_qs, dia);
         },
         [&](QSqlError *e) { return GravarRegistroSanitario(registros, RegistroVacinacao, 1, e); },
         Consulta::Inserindo, "FG_ID_EVENTO", "500",
         "SELECT COUNT(*) || '/' || (SELECT COALESCE(CAST(DATA_CARENCIA AS VARCHAR(10)), '') FROM ANIMAIS WHERE ID_ANIMAL = 10) "
         "FROM DADOS_SANITARIOS",
         "0/", "1/2024-03-31"},
        {"exclusão da vacinação", registros,
         [&] { ASSERT_TRUE(registros.localizar(u"FG_ID_EVENTO"_qs, 500)); },
         [&](QSqlError *e) { return ExcluirRegistroSanitario(registros, RegistroVacinacao, e); },
         Consulta::Navegando, "FG_ID_EVENTO", "500", "SELECT COUNT(*) FROM DADOS_SANITARIOS", "1", "0"},
        {"vacina nova", definicoes,
         [&] {
             ASSERT_TRUE(definicoes.inserir()) << definicoes.ultimoErro().text().toStdString();
             definicoes.definirValor(u"CODIGO"_qs, u"RAI"_qs);
             definicoes.definirValor(u"DESCRICAO"_qs, u"RAIVA"_qs);
         },
         [&](QSqlError *e) { return GravarDefinicaoSanitaria(definicoes, TipoDefinicaoSanitaria::Vacina, e); },
         Consulta::Inserindo, "DESCRICAO", "RAIVA",
         "SELECT COUNT(*) || '/' || COALESCE(MAX(VACINA), '') FROM EVENTOS_SANITARIOS WHERE CODIGO = 'RAI'", "0/",
         "1/S"},
        {"exclusão de vacina", definicoes,
         [&] { ASSERT_TRUE(definicoes.localizar(u"CODIGO"_qs, u"BRU"_qs)); },
         [&](QSqlError *e) { return ExcluirDefinicaoSanitaria(definicoes, e); },
         Consulta::Navegando, "DESCRICAO", "BRUCELOSE",
         "SELECT COUNT(*) FROM EVENTOS_SANITARIOS WHERE CODIGO = 'BRU'", "1", "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
        c.preparar();
        // The loaded row count is kept so the failed action can be shown to add or drop no row.
        const int linhas = c.dados.quantidadeCarregada();
        // The original hooks are kept and put back before the retry, so the second attempt runs
        // without dropping the server.
        const Consulta::Gancho gravar = c.dados.depoisDeGravar, excluir = c.dados.depoisDeExcluir;
        c.dados.depoisDeGravar = [&](Consulta &q) {
            if (gravar)
                gravar(q);
            servidor.derrubar();
        };
        c.dados.depoisDeExcluir = [&](Consulta &q) {
            if (excluir)
                excluir(q);
            servidor.derrubar();
        };
        QSqlError erro;
        // Clears the recorded messages so that only those raised by this failure are compared.
        gravador->limpar();
        EXPECT_FALSE(c.acao(&erro));
        c.dados.depoisDeGravar = gravar;
        c.dados.depoisDeExcluir = excluir;
        // Shown as the windows show it, which marks the connection lost.
        TratarErroBD(erro, &c.dados);
        // Exactly one message, the lost-connection one, is expected.
        EXPECT_EQ(gravador->numeros(), std::vector<unsigned>{MensagemConexaoPerdida}) << erro.text().toStdString();
        EXPECT_EQ(c.dados.estado(), c.estado);
        EXPECT_EQ(c.dados.valor(QLatin1String(c.coluna)).toString(), QLatin1String(c.valor));
        EXPECT_EQ(c.dados.quantidadeCarregada(), linhas);

        // The server is started again before the stored data is checked against antes.
        ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
        EXPECT_EQ(texto(QLatin1String(c.conferencia)), QLatin1String(c.antes));
        // Repeating the same action now succeeds once and returns the data set to browsing.
        EXPECT_TRUE(c.acao(&erro)) << erro.text().toStdString();
        EXPECT_EQ(c.dados.estado(), Consulta::Navegando);
        EXPECT_EQ(texto(QLatin1String(c.conferencia)), QLatin1String(c.depois));
    }
}
