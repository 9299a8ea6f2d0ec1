#pragma once
// Small widget helpers shared by the windows: making a named widget,
// colouring a panel, forcing the case of an edit, and reading the settings
// again as a window opens. Binding edits to columns is LigacaoCampos'.
#include <QColor>
#include <QList>
#include <QString>
#include <QValidator>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>
#include "core/base/classesqt.h"

namespace bovanta {

// A widget of type W made with the arguments given and the parent last,
// carrying the object name.
template <class W, class... A>
W *CriarWidget(QWidget *pai, const char *nome, A &&...argumentos)
{
    auto *w = new W(std::forward<A>(argumentos)..., pai);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// A window's reading of configuracoes.ini as it is now, from the program
// folder in use; a bad value is shown and the rest is still loaded.
void RecarregarConfiguracoes();

// Fills the widget's background with the colour (an invalid colour leaves it).
void Colorir(QWidget *w, const QColor &cor);
// The background of a field, where its text is typed (an invalid colour leaves it).
void ColorirCampo(QWidget *campo, const QColor &cor);
// The panel of a dialog's fields, its form's parent: the panel and the dialog
// both on CorCadastro.
QWidget *PainelCadastro(QWidget *janela);
// The window's widgets one under the other, on CorCadastro.
void ColunaCadastro(QWidget *janela, std::initializer_list<QWidget *> widgets);

// The function-key row at the foot of a dialog: the buttons side by side
// (none of them reacting to Enter by itself) on a panel of CorFuncoes.
// `aDireita`: the buttons gathered on the right, as the one-row editors have them.
QWidget *PainelFuncoes(QWidget *pai, std::initializer_list<QPushButton *> botoes, bool aDireita = false);
// The window's content above its function row (PainelFuncoes of the
// buttons); the row comes back.
QWidget *ColunaComFuncoes(QWidget *janela, QWidget *conteudo, std::initializer_list<QPushButton *> botoes);
// The two buttons of a dialog's function row and what they do: a click or
// the key (F1, F2 without modifiers) runs f1 or f2; Ctrl+F runs `fechar`
// when given.
struct BotoesF1F2
{
    const char *nomeF1;
    QString textoF1;
    std::function<void()> f1;
    const char *nomeF2;
    QString textoF2;
    std::function<void()> f2;
    std::function<void()> fechar = {};
};
// A dialog of one panel: `conteudo` above the function row of the two
// buttons (made here, children of `janela`). The buttons come back.
std::pair<QPushButton *, QPushButton *> MontarDialogoF1F2(QWidget *janela, QWidget *conteudo, const BotoesF1F2 &b);
// The editor's panels stacked edge to edge (data above, buttons below).
void EmpilharPaineis(QWidget *janela, std::initializer_list<QWidget *> paineis);

// One row of a form grid: its label (object name and text; the label is the
// buddy of the row's first field), then the fields in the next columns (a
// null leaves its column empty). A row without a label name has its widgets
// from the first column on.
struct LinhaRotulada
{
    const char *rotulo;
    QString texto;
    QList<QWidget *> campos;
};
// Lays the rows out on the grid, one a grid row from `primeira` on; the
// labels, made after their fields, come back in the rows' order (a null for
// a row without one).
QList<QLabel *> DisporLinhas(QGridLayout *grade, QWidget *pai, std::initializer_list<LinhaRotulada> linhas,
                             int primeira = 0);

// Makes the row current in a grid of whole rows, keeping the current
// column; false (and nothing changed) for a row the grid does not have.
bool SelecionarLinhaGrade(QTableView *grade, int linha);

// Forces what is typed or pasted into an edit to upper (or lower) case.
class ValidadorCaixa : public QValidator
{
    Q_OBJECT
public:
    ValidadorCaixa(bool maiusculas, QObject *pai) : QValidator(pai), m_maiusculas(maiusculas) {}
    State validate(QString &texto, int &posicao) const override;

private:
    bool m_maiusculas;
};

} // namespace bovanta
