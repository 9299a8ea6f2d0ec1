#pragma once
// The search strip on top of the list windows: the ordering combo with its
// label, the criterion label, the search box with its "starts with" /
// "contains" radios, or the two date pickers of a period, and the search
// button. Each list keeps its own names for these controls (the strip names
// the widgets as the list asks) and its own search; the strip only builds
// them and switches between the box and the period.
#include <QWidget>
#include "core/base/classesqt.h"

namespace bovanta {

// How the typed text is compared.
enum class TipoBusca { ComecaPor, Contem };

struct NomesPainelPesquisa
{
    const char *rotuloOrdem = "lbREF";
    const char *criterio = "lbCriterio";
    const char *texto = "edPES";
    const char *inicio = "dtINI";
    const char *ate = "lbE";
    const char *fim = "dtFIM";
    const char *comeca = "rbCOM";
    const char *contem = "rbCON";
    const char *buscar = "btPesq";
};

struct OpcoesPainelPesquisa
{
    // All in one row, or ordering and radios above the box and the period.
    bool emLinha = true;
    // Without the period pickers (lists searched by text only).
    bool comPeriodo = true;
    int tamanhoTexto = 0;          // 0: unlimited
    bool maiusculas = true;        // typed letters become capitals
    bool botaoReticencias = false; // "..." instead of the "search" text
    int textoBuscar = 99;          // the search button's text otherwise
};

class PainelPesquisa : public QWidget
{
    Q_OBJECT
public:
    PainelPesquisa(QWidget *pai, const NomesPainelPesquisa &nomes = {}, const OpcoesPainelPesquisa &opcoes = {});

    QComboBox *ordem;
    QLabel *rotuloOrdem, *criterio;
    QLineEdit *texto;
    QRadioButton *comeca, *contem;
    // Null without the period.
    QDateEdit *inicio = nullptr, *fim = nullptr;
    QLabel *ate = nullptr;
    QPushButton *buscar;

    // The period pickers (ordering by date, the end back to today, the
    // focus on the start) or the box and its radios (the box emptied and
    // focused).
    void mostrarPeriodo(bool periodo);
    // Only which of the two shows, nothing emptied or focused.
    void exibirPeriodo(bool periodo);
    bool periodo() const;
    // Where Ctrl alone puts the focus: the start of the period or the box.
    void focar();
    // Enter in the start of the period (the lists search that one day).
    bool inicioComFoco() const;

signals:
    // An ordering chosen in the combo (0-based).
    void ordenacaoEscolhida(int indice);
    // Enter in the box or the search button.
    void pesquisaPedida();
    // A radio clicked: the criterion text may change; the box has the focus.
    void opcaoMudou();
};

} // namespace bovanta
