#pragma once
// Small helpers of the report windows.
#include "core/janelas/widgetsjanela.h"

#include <QColor>
#include <QDialog>
#include <QSqlError>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include "core/base/classesqt.h"

namespace bovanta {

// Fills the widget's background with the colour (an invalid colour leaves it).
inline void ColorirPainel(QWidget *painel, const QColor &cor)
{
    Colorir(painel, cor);
}

// A date picker with a calendar, in the program's short date format.
QDateEdit *NovoSeletorData(const QString &nome, QWidget *pai);
// The two date pickers of a period, showing `de` and `ate`.
void NovoPeriodo(QWidget *pai, QDateEdit *&inicio, QDateEdit *&fim, const QDate &de, const QDate &ate,
                 const QString &nomeInicio = QStringLiteral("dtINI"), const QString &nomeFim = QStringLiteral("dtFIM"));

// The connection the report windows of the program use: the central data module's.
QString ConexaoRelatorios();

// The name of a farm (ORIGEM_DESTINOS), for the page header of the reports;
// empty when there is none.
QString NomeFazenda(const QString &conexao, int idFazenda);

// How a report's database work under the wait ended.
enum class FimEspera { Pronta, Falhou, Cancelada };

// Runs `trabalho`, a report's database work, under the report's wait over
// `janela` (the wait cursor; after a moment the wait window with Cancel),
// with `botoes` off. The work runs on a thread of its own, the connection
// `conexao` lent to it (ExecutarEmEspera), so the window stays live and
// Cancel stops the engine's statement; `trabalho` therefore touches no
// widget: what it needs of the window is read before. Pronta when it
// returned true, Falhou when false, Cancelada once the user pressed Cancel
// (also as the work ended: nothing is to be shown; the connection serves
// the next report). The buttons and the cursor are back on every way out,
// also when `trabalho` throws.
FimEspera EmEspera(QWidget *janela, const QString &conexao, std::initializer_list<QPushButton *> botoes,
                   const std::function<bool()> &trabalho);

// F1 of the selection windows that print: `preparar` (database work only)
// fills the report under the wait with `botao` off (EmEspera); a database
// error (`erro`) is shown and nothing previewed, a Cancel shows nothing,
// else `visualizar` opens the preview over the window.
FimEspera PrepararEVisualizar(QWidget *janela, const QString &conexao, QPushButton *botao,
                              const std::function<bool()> &preparar, const std::function<QSqlError()> &erro,
                              const std::function<void()> &visualizar);

// The frame of the report selection windows: a form on CorCadastro over the
// row of function buttons gathered on the right. The last button rejects;
// with `teclas`, F1 clicks the first button and F2 the last.
class JanelaSelecaoRelatorio : public QDialog
{
protected:
    JanelaSelecaoRelatorio(const QString &nome, const QString &titulo, QWidget *pai);
    void montar(QWidget *form, std::initializer_list<QPushButton *> botoes, bool teclas);
};

// A selection window whose F1 reads the connection into a layout of type
// Relatorio and previews it; the layout is made at the first print and kept
// for the next ones.
template<class Relatorio>
class JanelaImpressaoRelatorio : public JanelaSelecaoRelatorio
{
public:
    // The layout of the last print; null before the first.
    const Relatorio *relatorio() const { return m_relatorio.get(); }

protected:
    JanelaImpressaoRelatorio(const QString &nome, const QString &titulo, const QString &conexao, QWidget *pai)
        : JanelaSelecaoRelatorio(nome, titulo, pai)
        , m_conexao(conexao)
    {
    }

    const QString m_conexao;
    std::unique_ptr<Relatorio> m_relatorio;
};

} // namespace bovanta
