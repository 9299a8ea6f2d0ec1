/*
 * Helpers that build and colour the windows' layouts: field panels and columns painted on
 * CorCadastro, function-key rows on CorFuncoes, form grids of labelled rows, and the two-button
 * dialog whose clicks and F1/F2 keys run the same callbacks. Colouring works by changing one
 * palette role and leaving the others as they were. ColunaComFuncoes and MontarDialogoF1F2 build
 * on PainelFuncoes. The file also holds the case-forcing validator, the settings reload that hands
 * its exception to TratarExcecao, and row selection in a table.
 */
#include "core/janelas/widgetsjanela.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/janelas/teclas.h"
#include "core/base/configuracoes.h"
#include "core/base/variaveis.h"
#include "core/mensagens/tratadorerros.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QItemSelectionModel>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

// The text is rewritten in place and always accepted, so nothing typed is refused; with
// m_maiusculas set, "abc" becomes "ABC".
QValidator::State ValidadorCaixa::validate(QString &texto, int &) const
{
    texto = m_maiusculas ? texto.toUpper() : texto.toLower();
    return Acceptable;
}

void RecarregarConfiguracoes()
{
    // An empty PastaPrograma selects the overload without a folder; any exception is caught and
    // passed to TratarExcecao, so it never reaches the window that is opening.
    try {
        if (PastaPrograma.isEmpty())
            CarregarConfiguracoes();
        else
            CarregarConfiguracoes(PastaPrograma);
    } catch (...) {
        TratarExcecao(std::current_exception());
    }
}

namespace {

void pintar(QWidget *w, QPalette::ColorRole papel, const QColor &cor)
{
    // The widget's palette is copied, one role is changed and the palette is set back, so every
    // other role keeps its colour.
    QPalette p = w->palette();
    p.setColor(papel, cor);
    w->setPalette(p);
}

} // namespace

void Colorir(QWidget *w, const QColor &cor)
{
    if (!w || !cor.isValid())
        return;
    // A child widget paints the Window role only when autoFillBackground is set; without it the
    // colour would not show.
    w->setAutoFillBackground(true);
    pintar(w, QPalette::Window, cor);
}

void ColorirCampo(QWidget *campo, const QColor &cor)
{
    if (campo && cor.isValid())
        pintar(campo, QPalette::Base, cor);
}

QWidget *PainelCadastro(QWidget *janela)
{
    // The panel is made as a child of the window, so it is deleted together with the window.
    auto *dados = new QWidget(janela);
    Colorir(janela, CorCadastro);
    Colorir(dados, CorCadastro);
    return dados;
}

void ColunaCadastro(QWidget *janela, std::initializer_list<QWidget *> widgets)
{
    // The layout is installed on the window itself, and a widget takes only one layout, so this
    // can be used once per window.
    auto *coluna = new QVBoxLayout(janela);
    for (QWidget *w : widgets)
        coluna->addWidget(w);
    Colorir(janela, CorCadastro);
}

QList<QLabel *> DisporLinhas(QGridLayout *grade, QWidget *pai, std::initializer_list<LinhaRotulada> linhas,
                             int primeira)
{
    QList<QLabel *> rotulos;
    int linha = primeira;
    for (const LinhaRotulada &l : linhas) {
        // value(0) gives a null when the row has no fields, so the label is then made without a
        // buddy.
        QLabel *rotulo = l.rotulo ? CriarRotulo(pai, l.rotulo, l.texto, l.campos.value(0)) : nullptr;
        rotulos.append(rotulo);
        int coluna = 0;
        if (rotulo)
            grade->addWidget(rotulo, linha, coluna++);
        for (QWidget *w : l.campos) {
            if (w)
                grade->addWidget(w, linha, coluna);
            // A null field still advances the column, so with a label and fields {a, null, b} the
            // label goes in column 0, a in 1, column 2 stays empty and b goes in 3.
            ++coluna;
        }
        ++linha;
    }
    return rotulos;
}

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

QWidget *ColunaComFuncoes(QWidget *janela, QWidget *conteudo, std::initializer_list<QPushButton *> botoes)
{
    QWidget *rodape = PainelFuncoes(janela, botoes);
    auto *coluna = new QVBoxLayout(janela);
    coluna->addWidget(conteudo);
    coluna->addWidget(rodape);
    return rodape;
}

std::pair<QPushButton *, QPushButton *> MontarDialogoF1F2(QWidget *janela, QWidget *conteudo, const BotoesF1F2 &b)
{
    auto *f1 = CriarWidget<QPushButton>(janela, b.nomeF1, b.textoF1);
    auto *f2 = CriarWidget<QPushButton>(janela, b.nomeF2, b.textoF2);
    ColunaComFuncoes(janela, conteudo, {f1, f2});
    // The window is the context of the connection, so the connection is dropped when the window is
    // destroyed.
    QObject::connect(f1, &QPushButton::clicked, janela, b.f1);
    QObject::connect(f2, &QPushButton::clicked, janela, b.f2);
    // The lambda captures b by value, so the callbacks stay valid after the caller's BotoesF1F2
    // has gone.
    new PreVisualizacaoTeclas(janela, [b](QKeyEvent *e) { return TeclasF1F2(e, b.f1, b.f2, b.fechar); });
    return {f1, f2};
}

void EmpilharPaineis(QWidget *janela, std::initializer_list<QWidget *> paineis)
{
    auto *coluna = new QVBoxLayout(janela);
    // Zero margins and spacing make the panels touch edge to edge.
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    for (QWidget *p : paineis)
        coluna->addWidget(p);
}

bool SelecionarLinhaGrade(QTableView *grade, int linha)
{
    QAbstractItemModel *modelo = grade ? grade->model() : nullptr;
    // A null grid, no model, no selection model or an out-of-range row gives false; a row of 5 in
    // a 3-row model fails here.
    if (!modelo || !grade->selectionModel() || linha < 0 || linha >= modelo->rowCount())
        return false;
    // With no current index the column is -1, and qMax turns it into 0.
    grade->selectionModel()->setCurrentIndex(modelo->index(linha, qMax(0, grade->currentIndex().column())),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

} // namespace bovanta
