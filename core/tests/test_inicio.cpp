#include "base/arquivoini.h"
#include "bancoteste.h"
#include "dados/dmbovanta.h"
#include "inicio/sequenciainicio.h"
#include "base/variaveis.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::valorUnico;

namespace {

void escrever(const QString &caminho, const QByteArray &texto)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

// Steps that record the order they ran in.
struct Registro
{
    QStringList passos;
    bool conecta = true;
    bool loginOk = true;

    PassosInicio montar()
    {
        PassosInicio p;
        p.carregarConfiguracoes = [this] { passos << "config"; };
        p.restaurarLegenda = [this](int m) { passos << QStringLiteral("legenda%1").arg(m); };
        p.conectarBanco = [this](QString &erro) {
            passos << "conectar";
            erro = "sem servidor";
            return conecta;
        };
        p.lerParametros = [this] { passos << "parametros"; };
        p.prepararJanela = [this] { passos << "janela"; };
        p.executarLogin = [this](QString &login, QString &fazenda) {
            passos << "login";
            login = "ADMIN";
            fazenda = "TAG";
            return loginOk;
        };
        p.aplicarLogin = [this](const QString &, const QString &) { passos << "aplicar"; };
        p.registrarQuantidade = [this] { passos << "quantidade"; };
        p.abrirLista = [this] { passos << "lista"; };
        p.mostrarErro = [this](const QString &t) { passos << "erro:" + t; };
        return p;
    }
};

} // namespace

TEST(Inicio, StopsInOrder)
{
    QTemporaryDir dir;
    const QString pasta = dir.path() + "/";
    escrever(pasta + "configuracoes.ini", "[janelas]\r\nlegenda=3\r\n");

    // No device settings file: a message naming it, nothing else.
    Registro semArquivo;
    EXPECT_EQ(ExecutarInicio(pasta, semArquivo.montar()), FimInicio::SemArquivoDispositivo);
    ASSERT_EQ(semArquivo.passos.size(), 1);
    EXPECT_TRUE(semArquivo.passos[0].contains("Pradelinko.Ini"));

    escrever(pasta + "pradelinko.ini", "PortaSerial=1\r\n");   // found whatever its case

    Registro semConexao;
    semConexao.conecta = false;
    EXPECT_EQ(ExecutarInicio(pasta, semConexao.montar()), FimInicio::SemConexao);
    EXPECT_EQ(semConexao.passos, (QStringList{"config", "legenda3", "conectar", "erro:sem servidor"}));

    Registro cancelado;
    cancelado.loginOk = false;
    EXPECT_EQ(ExecutarInicio(pasta, cancelado.montar()), FimInicio::LoginCancelado);
    EXPECT_EQ(cancelado.passos.last(), "login");

    Registro completo;
    EXPECT_EQ(ExecutarInicio(pasta, completo.montar()), FimInicio::Completo);
    EXPECT_EQ(completo.passos, (QStringList{"config", "legenda3", "conectar", "parametros", "janela", "login",
                                            "aplicar", "quantidade", "lista"}));
}

TEST(Inicio, CopiaTagSettings)
{
    QTemporaryDir dir;
    struct Caso { QByteArray ini; int inicio, limite, minimo; } casos[] = {
        {"", 1, 15, 0},
        {"[copia_tag]\nlimite=20\ninicio=4\nmin_manejo=6\n", 4, 15, 6},
        {"[COPIA_TAG]\nLIMITE=10\n", 1, 10, 0},
    };
    for (const auto &c : casos) {
        escrever(dir.path() + "/configuracoes.ini", c.ini);
        CopiarTagAtivo = false;
        LerConfiguracoesIniciais(ArquivoIni(dir.path() + "/configuracoes.ini"));
        EXPECT_TRUE(CopiarTagAtivo);
        EXPECT_EQ(CopiarTagInicio, c.inicio) << c.ini.constData();
        EXPECT_EQ(CopiarTagLimite, c.limite) << c.ini.constData();
        EXPECT_EQ(MinimoManejo, c.minimo) << c.ini.constData();
    }
}

TEST(Inicio, FullStartRecordsTheDaysHeadCountOnce)
{
    BancoTeste bd;
    ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
    escrever(bd.pasta() + "Pradelinko.Ini", "PortaSerial=1\r\n");
    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) "
                       "SELECT 5001, 'A1', ID_ORIGEM_DESTINO, 1 FROM ORIGEM_DESTINOS WHERE CODIGO = 'TAG'"));
    ASSERT_TRUE(q.exec("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) "
                       "SELECT 5002, 'A2', ID_ORIGEM_DESTINO, 5 FROM ORIGEM_DESTINOS WHERE CODIGO = 'TAG'"));

    for (int vez = 1; vez <= 2; ++vez) {
        if (vez == 2)   // one more live animal before the second start of the day
            ASSERT_TRUE(q.exec("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA) "
                               "SELECT 5003, 'A3', ID_ORIGEM_DESTINO FROM ORIGEM_DESTINOS WHERE CODIGO = 'TAG'"));
        PastaPrograma = bd.pasta();
        TdmBovanta dm(QStringLiteral("cnInicio%1").arg(vez));
        PassosInicio passos;
        LigarPassosBanco(passos, dm);
        passos.executarLogin = [](QString &login, QString &fazenda) {
            login = "ADMIN";
            fazenda = "TAG";
            return true;
        };
        passos.mostrarErro = [](const QString &t) { ADD_FAILURE() << t.toStdString(); };
        ASSERT_EQ(ExecutarInicio(bd.pasta(), passos), FimInicio::Completo);
        EXPECT_EQ(IdFazenda, IdDaFazenda(dm, "TAG"));
        EXPECT_EQ(RotuloBrinco, valorUnico(bd.banco(), "SELECT LABEL_BRINCO FROM FAZENDAS").toString());
        EXPECT_EQ(valorUnico(bd.banco(), "SELECT COUNT(*) FROM HIST_QTD").toInt(), 1);
        EXPECT_EQ(valorUnico(bd.banco(), "SELECT QUANTIDADE FROM HIST_QTD").toInt(), vez)
            << "dead animals do not count; animals without category do";
    }
}
