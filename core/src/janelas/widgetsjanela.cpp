/*
 * Gives windows shared building blocks to assemble and colour their layouts, and reloads settings
 * without letting an exception escape. Each is a free function or a small validator with no state
 * beyond its own flag.
 */
#include "janelas/widgetsjanela.h"

#include "base/configuracoes.h"
#include "base/variaveis.h"
#include "mensagens/tratadorerros.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

// Rewrites the text in place and accepts anything. With m_maiusculas set, typing "ab" shows "AB".
QValidator::State ValidadorCaixa::validate(QString &texto, int &) const
{
    texto = m_maiusculas ? texto.toUpper() : texto.toLower();
    return Acceptable;
}

// Any exception from loading is caught and passed to TratarExcecao, so callers such as window
// constructors carry on. An empty PastaPrograma selects the overload that takes no folder.
void RecarregarConfiguracoes()
{
    try {
        if (PastaPrograma.isEmpty())
            CarregarConfiguracoes();
        else
            CarregarConfiguracoes(PastaPrograma);
    } catch (...) {
        TratarExcecao(std::current_exception());
    }
}

// Background fill must be on for the Window colour to be painted. An invalid colour leaves the
// widget unchanged.
void Colorir(QWidget *w, const QColor &cor)
{
    if (!w || !cor.isValid())
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

// With aDireita the stretch goes first and pushes the buttons to the right. autoDefault is cleared
// so Enter in a dialog field does not press them.
QWidget *PainelFuncoes(QWidget *pai, std::initializer_list<QPushButton *> botoes, bool aDireita)
{
    auto *painel = new QWidget(pai);
    auto *linha = new QHBoxLayout(painel);
    if (aDireita)
        linha->addStretch(1);
    for (QPushButton *b : botoes) {
        b->setAutoDefault(false);
        linha->addWidget(b);
    }
    Colorir(painel, CorFuncoes);
    return painel;
}

void EmpilharPaineis(QWidget *janela, std::initializer_list<QWidget *> paineis)
{
    auto *coluna = new QVBoxLayout(janela);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    for (QWidget *p : paineis)
        coluna->addWidget(p);
}

// Keeps the current column, or column 0 when there is none (-1), and selects the whole row. A null
// grid, a missing model or selection model, or an out-of-range row returns false.
bool SelecionarLinhaGrade(QTableView *grade, int linha)
{
    QAbstractItemModel *modelo = grade ? grade->model() : nullptr;
    if (!modelo || !grade->selectionModel() || linha < 0 || linha >= modelo->rowCount())
        return false;
    grade->selectionModel()->setCurrentIndex(modelo->index(linha, qMax(0, grade->currentIndex().column())),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

} // namespace bovanta
