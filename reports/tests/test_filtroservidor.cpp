// The report filter with the farm's server killed and started again under
// it: F1 after a restart gives the report at once, every time, without the
// window being closed; a filter opened while the server is down says so
// (once), rather than showing empty lists without a word.
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/filtro/leiturarelatorio.h"
#include "reports/filtro/tfmlstani.h"
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/testeservidor.h"

#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"

#include <QComboBox>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

class FiltroComServidor : public TesteServidor
{
protected:
    void preparar() override
    {
        PastaPrograma = banco->pasta();   // where the connection's settings are read again
        Pais = QStringLiteral("br");
        CodigoFazenda = QStringLiteral("TAG");
        IdFazenda = 1;
        for (int id = 1; id <= 4; ++id)
            executarSql(banco->banco(),
                        QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, "
                                       "FG_ID_CATEGORIA) VALUES (%1, 'BR00%1', '000%1', 'F', 1, 6)")
                            .arg(id));
        executarSql(banco->banco(), QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (11, 'L1', 'UM')"));
        dm = std::make_unique<TdmBovanta>(banco->nomeConexao());
        dmBovanta = dm.get();
    }
    void TearDown() override
    {
        dmBovanta = nullptr;
        PastaPrograma = antes.pasta;
        CodigoFazenda = antes.fazenda;
        IdFazenda = antes.id;
    }

    // The animal report's filter, shown, its style question answered "summary".
    std::unique_ptr<TfmLSTANI> abrir()
    {
        TipoListagem = QStringLiteral("ANIMAIS");
        auto j = std::make_unique<TfmLSTANI>(banco->nomeConexao());
        j->perguntas.tipoRelatorio = [](int) { return std::optional<int>(2); };
        j->setAttribute(Qt::WA_DeleteOnClose, false);
        j->show();
        return j;
    }

    std::unique_ptr<TdmBovanta> dm;
    struct
    {
        QString pasta, fazenda;
        int id = 0;
    } antes{PastaPrograma, CodigoFazenda, IdFazenda};   // as they were, even when the test is skipped
    GravadorMensagens mensagens;
};

const QStringList Todos = {"0001", "0002", "0003", "0004"};

} // namespace

// A morning of reports with three restarts of the server: each F1 after a
// restart previews the whole report at the first try, with no message.
TEST_F(FiltroComServidor, EachF1AfterARestartGivesTheReportAtTheFirstTry)
{
    GravadorVisualizacoes previas;
    const auto filtro = abrir();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(filtro.get()));
    EXPECT_GE(filtro->lot.cb1->findText(QStringLiteral("L1")), 0);
    for (int vez = 0; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        if (vez > 0)
            reiniciarServidor();
        mensagens.limpar();
        QTest::keyClick(filtro.get(), Qt::Key_F1);
        EXPECT_TRUE(mensagens.numeros().empty()) << mensagens.numeros().front();
        ASSERT_EQ(previas.modelos.size(), size_t(vez + 1));
        EXPECT_EQ(TextosDe(previas.modelos.back(), TipoFaixa::Detalhe, QStringLiteral("lbNOME")), Todos);
        EXPECT_TRUE(filtro->btIMP->isEnabled());
    }
}

// Opened while the server is down, the filter says the connection was lost
// once (not once per list, not never), and once the server is back its F1
// gives the report.
TEST_F(FiltroComServidor, OpenedWhileTheServerIsDownItSaysSoOnceAndF1WorksOnceItIsBack)
{
    GravadorVisualizacoes previas;
    servidor.derrubar();
    const auto filtro = abrir();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(filtro.get()));
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{MensagemConexaoPerdida});
    EXPECT_TRUE(mensagens.textos.empty());

    EXPECT_EQ(filtro->lot.cb1->findText(QStringLiteral("L1")), -1);
    // F1 while it is still down: said once more, no report.
    mensagens.limpar();
    QTest::keyClick(filtro.get(), Qt::Key_F1);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{MensagemConexaoPerdida});
    EXPECT_TRUE(previas.modelos.empty());

    // Once it is back, F1 fills the lists and gives the report.
    ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
    mensagens.limpar();
    QTest::keyClick(filtro.get(), Qt::Key_F1);
    EXPECT_TRUE(mensagens.numeros().empty());
    ASSERT_EQ(previas.modelos.size(), 1u);
    EXPECT_EQ(TextosDe(previas.modelos.back(), TipoFaixa::Detalhe, QStringLiteral("lbNOME")), Todos);
    EXPECT_GE(filtro->lot.cb1->findText(QStringLiteral("L1")), 0);
    filtro->lot.cb1->setCurrentIndex(filtro->lot.cb1->findText(QStringLiteral("L1")));
    EXPECT_EQ(filtro->lot.ed1->text(), QStringLiteral("UM"));
}

// The reading of a report's rows kept for a second report after a restart.
TEST_F(FiltroComServidor, AReportReadingAfterARestartRunsOnTheNewConnection)
{
    SqlRelatorio sql;
    sql.linhas = {QStringLiteral("SELECT NOME FROM ANIMAIS ORDER BY NOME")};
    reiniciarServidor();
    LeituraRelatorio l(banco->nomeConexao());
    ASSERT_TRUE(l.abrir(sql)) << l.erro().text().toStdString();
    QStringList nomes;
    while (l.proxima())
        nomes << l.valor(0).toString();
    EXPECT_EQ(nomes, Todos);
}
