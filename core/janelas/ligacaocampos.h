#pragma once
// The widgets of an editor window bound to the columns of its data set by
// object name: one table per window instead of load and save code.
//
//   LigacaoCampos campos(this, qrLAB, {
//       {"edCODIGO", "CODIGO", {.maiusculas = true}},
//       {"edDESCRICAO", "DESCRICAO", {.maiusculas = true}},
//       {"cbLOTE", "FG_ID_LOTE", {.referencia = qrLOT, .chaveReferencia = "ID_LOTE", .exibicaoReferencia = "CODIGO"}},
//   });
//
// Loading: the widgets show the data set's current row and follow it, its
// values (a joined column refreshed during the edit included) and its state.
// Numbers show decimal comma, thousands dots and the column's decimals
// (thousands dots left out while the field has the focus in an edit),
// dates dd/mm/yyyy, times HH:MM.
// Numbers typed take digits, thousands dots and one comma (a minus only
// where the field allows it), and must fit the column's digits; anything
// else (a sign, an exponent, a second comma, a number too large) is not a
// value: validar() names the field with message 972.
// Writing: each change of a widget goes into the row at once
// (Consulta::definirValor), so the rules and the save read the row. An
// empty widget writes null. A text that is not yet a value of the column
// (a date half typed) leaves the row as it was until it is; validar()
// names such a field before the save.
// While the data set is browsing every field is read-only; columns the
// data set does not write (joined, computed) are read-only always.
//
// Widgets: QLineEdit (with or without an input mask: "  :  " and
// "  /  /    " are empty), QDateEdit/QTimeEdit/QDateTimeEdit (the minimum
// date is shown as a blank and means null; Delete empties the field),
// QComboBox with fixed items (text shown, value stored) or a lookup over
// another data set (its key written, its code or description shown; a
// leading empty item where the column accepts null), QCheckBox (two stored
// values, 'S'/'N' unless given), QPlainTextEdit and QTextEdit (memos, as
// plain text) and QLabel (shown only). Text fields take the column's
// maximum length. Required fields (NOT NULL without a DEFAULT, or marked)
// get the background CorObrigatorio, the others CorCadastro, where set.
// A label named "lb" + the rest of a field's name ("lbCODIGO" for
// "edCODIGO") that has no buddy becomes the field's buddy.
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;

struct OpcoesCampo
{
    bool maiusculas = false;    // what is typed turns upper case
    bool obrigatorio = false;   // the required colour even where the column accepts null
    int casas = -1;             // decimals of a number; -1: the column's scale
    bool negativo = false;      // a number may take a leading minus
    QString marcado = QStringLiteral("S");      // check box: value when checked
    QString desmarcado = QStringLiteral("N");   //            and when not
    QList<QPair<QString, QVariant>> itens = {}; // combo: text shown, value stored
    Consulta *referencia = nullptr;             // lookup combo: the rows to choose from,
    QString chaveReferencia = {};               //   the column written into the bound column
    QString exibicaoReferencia = {};            //   and the column shown
};

struct CampoLigado
{
    QString objeto;   // object name of the widget, found among the window's children
    QString coluna;
    OpcoesCampo opcoes = {};
};

// The animal combo of a row about one animal: `objeto` (cbANI) bound to
// `coluna` (FG_ID_ANIMAL), offering the rows of `animais`, whose ID_ANIMAL
// is stored and COD_ANIMAL shown; `obrigatorio` as in OpcoesCampo.
CampoLigado CampoAnimalLigado(Consulta *animais, bool obrigatorio = false,
                              const QString &objeto = QStringLiteral("cbANI"),
                              const QString &coluna = QStringLiteral("FG_ID_ANIMAL"));

class LigacaoCampos : public QObject
{
    Q_OBJECT
public:
    // Owned by the window unless pai says otherwise.
    LigacaoCampos(QWidget *janela, Consulta *consulta, const QList<CampoLigado> &campos,
                  QObject *pai = nullptr);
    ~LigacaoCampos() override;

    Consulta *consulta() const { return m_consulta; }
    // Object names of the table that name no widget of the window (a
    // misspelt name shows here instead of binding nothing quietly).
    QStringList naoEncontrados() const { return m_naoEncontrados; }
    QWidget *campo(const QString &objeto) const;

    // Shows the current row again (done by itself on every change).
    void carregar();
    // True when every field holds a value of its column. Otherwise the first
    // field that does not is focused, the conversion error is shown
    // (message 12 for a date, 132 for a time, 972 with the field's name for
    // a number) and false is returned.
    bool validar();
    // validar(), then GravarRegistro (dados/edicaoregistro.h).
    bool gravar();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    enum class Tipo { Texto, DataHora, Combo, Pesquisa, Marca, Memo, MemoRico, Rotulo };
    struct Campo
    {
        CampoLigado def;
        QPointer<QWidget> w;
        Tipo tipo = Tipo::Texto;
        bool invalido = false;
    };

    void preparar(Campo &c);
    void preencherPesquisa(Campo &c);
    void carregarCampo(Campo &c);
    void aplicarEstado();
    void escrever(int indice);
    bool converter(const Campo &c, const QString &texto, QVariant &valor) const;
    QString nomeCampo(const Campo &c) const;
    QString textoValor(const Campo &c, const QVariant &v, bool edicao) const;
    bool editavel(const Campo &c) const;

    QPointer<Consulta> m_consulta;
    std::vector<Campo> m_campos;
    QStringList m_naoEncontrados;
    int m_carregando = 0;
    int m_escrevendo = -1;
};

} // namespace bovanta
