#pragma once
// Small widget helpers of the administration windows: making a named widget,
// colouring a panel, and moving the current row of a data set into the edits
// of a window and back, by one table of object name and column.
#include "dados/consulta.h"

#include <QColor>
#include <QString>
#include <QValidator>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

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

// One edit of a window and the column it shows.
struct CampoColuna
{
    const char *widget;
    const char *coluna;
};
using TabelaCampos = std::vector<CampoColuna>;

// Line edits (text; numbers with every decimal and the decimal comma; dates
// dd/mm/yyyy), plain-text
// edits and check boxes ('S' ticked, 'N' not) found by object name.
void CarregarCampos(const Consulta &dados, const QWidget *janela, const TabelaCampos &campos);

// How a typed text becomes the column's value; empty text is null by default.
using ConverterCampo = std::function<QVariant(const QString &coluna, const QString &texto)>;

// Writes the widgets into the row being inserted or edited.
void GravarCampos(Consulta &dados, const QWidget *janela, const TabelaCampos &campos,
                  const ConverterCampo &converter = {});

} // namespace bovanta
