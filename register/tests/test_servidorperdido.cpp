// The register's editors over a server that goes away between the write and
// the commit of a save: the user is told, the window stays open in its mode
// with every typed value in its boxes, and once the server is back the same
// key saves the record once, as typed.
#include "register/tests/apoioservidorperdido.h"
#include "register/tests/cartaoanimalteste.h"
#include "register/composicaodieta.h"
#include "register/tfmgeral.h"

#include "core/dados/errobd.h"

#include <QPushButton>

using namespace bovanta;
using namespace bovanta::teste;

// The shared editor of the reference lists (here Locais): a new place and
// then a change of its name, each saved while the server dies before the
// commit, then saved again once it is back.
TEST_F(ServidorPerdido, TheSharedEditorKeepsTheTypedPlaceAndSavesItOnceTheServerIsBack)
{
    Consulta &locais = *dm->qrLOC;
    ASSERT_TRUE(locais.abrir()) << locais.ultimoErro().text().toStdString();
    TfmGERAL editor;

    struct Passo
    {
        const char *nome;
        bool inclusao;
        const char *codigo, *descricao;
        const char *guardado;   // in the database while the server was down
    };
    const Passo passos[] = {
        {"inclusão", true, "P9", "PASTO DO RIO", ""},
        {"alteração", false, "P9", "PASTO DA SERRA", "PASTO DO RIO"},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.nome);
        ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
        if (p.inclusao) {
            ASSERT_TRUE(locais.inserir()) << locais.ultimoErro().text().toStdString();
        } else {
            ASSERT_TRUE(locais.localizar(QStringLiteral("CODIGO"), QLatin1String(p.codigo)));
            ASSERT_TRUE(locais.editar()) << locais.ultimoErro().text().toStdString();
        }
        const Consulta::Estado modo = locais.estado();
        editor.preparar({&locais, QStringLiteral("Locais"), ModoGeral::Padrao});
        editor.show();
        if (p.inclusao)
            digitar(editor.edCOD, QLatin1String(p.codigo));
        digitar(editor.edDES, QLatin1String(p.descricao));
        gravador->limpar();
        derrubarAposGravar(locais);
        QTest::mouseClick(editor.btGRA, Qt::LeftButton);
        restaurarGancho(locais);

        // Told in the program's words; the window stays as the user left it.
        EXPECT_EQ(gravador->numeros(), std::vector<unsigned>{MensagemConexaoPerdida});
        EXPECT_TRUE(gravador->textos.empty());
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(locais.estado(), modo);
        EXPECT_EQ(editor.edCOD->text(), QLatin1String(p.codigo));
        EXPECT_EQ(editor.edDES->text(), QLatin1String(p.descricao));
        EXPECT_EQ(locais.valor(QStringLiteral("DESCRICAO")).toString(), QLatin1String(p.descricao));

        ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
        EXPECT_EQ(texto(QStringLiteral("SELECT LIST(DESCRICAO) FROM LOCAIS WHERE CODIGO = 'P9'")),
                  QLatin1String(p.guardado));
        gravador->limpar();
        QTest::mouseClick(editor.btGRA, Qt::LeftButton);
        EXPECT_TRUE(gravador->numeros().empty()) << gravador->numeros().front();
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(RetornoDialogo, 1);
        EXPECT_EQ(locais.estado(), Consulta::Navegando);
        EXPECT_EQ(texto(QStringLiteral("SELECT LIST(DESCRICAO) FROM LOCAIS WHERE CODIGO = 'P9'")),
                  QLatin1String(p.descricao));
    }
}

// The animal card, the save the farm met the fault on: a new animal and then
// changes of its name, saved with F1 while the server dies before the commit
// or while the card is open; F1 again once the server is back stores the
// animal once, with its entry row once.
TEST_F(ServidorPerdido, TheAnimalCardKeepsTheTypedAnimalAndSavesItOnceTheServerIsBack)
{
    Consulta &animais = *dm->qrANI;
    ASSERT_TRUE(animais.abrir()) << animais.ultimoErro().text().toStdString();
    const QString codigo = QStringLiteral("982000000000077");
    const QString nome = QStringLiteral("SELECT LIST(NOME) FROM ANIMAIS WHERE COD_ANIMAL = '%1'").arg(codigo);

    enum class Queda { AntesDoCommit, ComOCartaoAberto };
    struct Passo
    {
        const char *nome;
        bool inclusao;
        Queda queda;
        const char *manejo;
        const char *guardado;   // the name in the database while the server was down
    };
    const Passo passos[] = {
        {"inclusão", true, Queda::AntesDoCommit, "MIMOSA", ""},
        {"alteração", false, Queda::AntesDoCommit, "ESTRELA", "MIMOSA"},
        {"alteração com o cartão aberto", false, Queda::ComOCartaoAberto, "LUA", "ESTRELA"},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.nome);
        ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
        if (!p.inclusao) {
            ASSERT_TRUE(animais.localizar(QStringLiteral("COD_ANIMAL"), codigo));
        }
        bool conferiu = false;
        AoMostrarCartaoAnimal([&](TfmCADANIMAIS &c) {
            const Consulta::Estado modo = animais.estado();
            if (p.inclusao)
                digitar(c.edCodigo, codigo);
            digitar(c.edNome, QLatin1String(p.manejo));
            gravador->limpar();
            if (p.queda == Queda::ComOCartaoAberto)
                servidor.derrubar();
            else
                derrubarAposGravar(animais);
            QTest::keyClick(&c, Qt::Key_F1);
            restaurarGancho(animais);

            EXPECT_EQ(gravador->numeros(), std::vector<unsigned>{MensagemConexaoPerdida});
            EXPECT_TRUE(gravador->textos.empty()) << gravador->textos.front().texto.toStdString();
            EXPECT_TRUE(c.isVisible());
            EXPECT_EQ(animais.estado(), modo);
            EXPECT_EQ(c.edCodigo->text(), codigo);
            EXPECT_EQ(c.edNome->text(), QLatin1String(p.manejo));

            ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
            EXPECT_EQ(texto(nome), QLatin1String(p.guardado));
            gravador->limpar();
            QTest::keyClick(&c, Qt::Key_F1);
            EXPECT_TRUE(gravador->numeros().empty()) << gravador->numeros().front();
            EXPECT_TRUE(gravador->textos.empty()) << gravador->textos.front().texto.toStdString();
            EXPECT_FALSE(c.isVisible());
            conferiu = true;
        }, [&] { EXPECT_TRUE(p.inclusao ? IncluirAnimal(animais, banco->banco(), 1) : EditarAnimal(animais)); });
        EXPECT_TRUE(conferiu);
        EXPECT_EQ(texto(nome), QLatin1String(p.manejo));
        EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS M JOIN ANIMAIS A "
                                       "ON A.ID_ANIMAL = M.FG_ID_ANIMAL WHERE A.COD_ANIMAL = '%1' AND M.TIPO = 'E'")
                          .arg(codigo)),
                  QStringLiteral("1"));
    }
}

// A diet and its composition: the server dies after the diet's row was
// written, so neither it nor its composition rows are stored; the row is
// still being inserted as typed, the composition kept, and with the server
// back the save stores the diet once with its two rows.
TEST_F(ServidorPerdido, ADietWhoseCommitIsLostIsKeptWithItsCompositionAndSavedOnce)
{
    for (const auto &[id, codigo] : {std::pair{1, "MIL"}, {2, "SOJ"}})
        executarSql(banco->banco(), QStringLiteral("INSERT INTO INSUMOS (ID_INSUMO, CODIGO, DESCRICAO) VALUES (?, ?, ?)"),
                    {id, QLatin1String(codigo), QLatin1String(codigo)});
    Consulta &dietas = *dm->qrREG;
    ASSERT_TRUE(dietas.abrir()) << dietas.ultimoErro().text().toStdString();
    ASSERT_TRUE(dietas.inserir()) << dietas.ultimoErro().text().toStdString();
    dietas.definirValor(QStringLiteral("CODIGO"), QStringLiteral("D1"));
    dietas.definirValor(QStringLiteral("DESCRICAO"), QStringLiteral("DIETA DA SECA"));
    ComposicaoDieta composicao;
    composicao.confirmarLinha(-1, {QVariant(), 1, {}, {}, 6000, false});
    composicao.confirmarLinha(-1, {QVariant(), 2, {}, {}, 4000, false});
    const QString guardado = QStringLiteral(
        "SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM COMPOSICOES_REGIMES) FROM REGIMES_ALIMENTARES WHERE CODIGO = 'D1'");

    derrubarAposGravar(dietas);
    QSqlError erro;
    EXPECT_FALSE(composicao.gravar(dietas, &erro));
    restaurarGancho(dietas);
    TratarErroBD(erro, &dietas);
    EXPECT_EQ(gravador->numeros(), std::vector<unsigned>{MensagemConexaoPerdida}) << erro.text().toStdString();
    EXPECT_EQ(dietas.estado(), Consulta::Inserindo);
    EXPECT_EQ(dietas.valor(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("DIETA DA SECA"));
    EXPECT_EQ(composicao.linhas().size(), 2u);

    ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
    EXPECT_EQ(texto(guardado), QStringLiteral("0/0"));
    EXPECT_TRUE(composicao.gravar(dietas, &erro)) << erro.text().toStdString();
    EXPECT_EQ(dietas.estado(), Consulta::Navegando);
    EXPECT_EQ(texto(guardado), QStringLiteral("1/2"));
}
