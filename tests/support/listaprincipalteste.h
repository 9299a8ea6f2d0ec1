#pragma once
// Test helper: the main window's animal list on a farm database of numbered
// animals, opened on every farm and shown as a user sees it.
//
//   InserirAnimaisNumerados(bd, 50000);   // animal i: internal number i in
//                                         // 15 digits, management number in 6
//   ListaPrincipalNaTela lista(bd);
//   ASSERT_TRUE(lista.aberta);
//   QTest::keyClick(lista.janela.gdGRID, Qt::Key_End, Qt::ControlModifier);
//   EXPECT_EQ(lista.nomeAtual(), "050000");
//
// The window goes before its data module.
#include "tests/support/bancoteste.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/janelaanimais.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

namespace bovanta::teste {

inline void InserirAnimaisNumerados(const BancoTeste &bd, int animais)
{
    executarSql(bd.banco(), QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_FAZENDA, FG_ID_CATEGORIA) "
        "VALUES (:I, LPAD(:I, 15, '0'), LPAD(:I, 6, '0'), 1, 1); I = I + 1; END END").arg(animais));
}

struct ListaPrincipalNaTela
{
    explicit ListaPrincipalNaTela(const BancoTeste &bd) : dm(bd.nomeConexao())
    {
        janela.ligarDados(&dm);
        janela.preencherFazendas({QStringLiteral("TAG")});
        janela.selecionarFazenda(QStringLiteral("Todas"));
        aberta = janela.abrirLista();
        janela.resize(1000, 700);
        janela.show();
        QTest::qWait(50);
        const QAbstractItemModel *modelo = janela.gdGRID->model();
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->headerData(c, Qt::Horizontal).toString() == dm.qrANI->titulo(QStringLiteral("NOME")))
                colunaNome = c;
        janela.gdGRID->setFocus();
    }
    // The management number of the grid's current row, as the grid shows it.
    QString nomeAtual() const
    {
        return janela.gdGRID->model()->data(janela.gdGRID->currentIndex().siblingAtColumn(colunaNome)).toString();
    }

    TdmBovanta dm;
    TfmANIMAIS janela;
    bool aberta = false;
    int colunaNome = -1;
};

} // namespace bovanta::teste
