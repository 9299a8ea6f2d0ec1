#pragma once
// The gestation dialog: for a covering nobody recorded, how many days the
// female has been pregnant (TipoChamada other than 1) and which bull covered
// her (optional). Its contract is the shared globals: in, TipoChamada and
// DataAuxiliar (the reference date, dd/mm/yyyy); out, RetornoDialogo (1
// confirmed, 0 otherwise), DataAuxiliar (the reference minus the days),
// DiasGestacaoTexto and TouroEscolhido (left as it was without a bull).
#include "core/janelas/editorregistro.h"
#include "core/base/classesqt.h"

#include <optional>

class QGridLayout;

namespace bovanta {

class Consulta;

class TfmTMPGESTACAO : public EditorRegistro
{
    Q_OBJECT
public:
    explicit TfmTMPGESTACAO(const QString &conexao, QWidget *pai = nullptr);

    // The dialog asked with the reference date and the kind of call (1: the
    // bull alone), TouroEscolhido reset first: true when confirmed.
    static bool perguntar(const QString &conexao, QWidget *pai, const QDate &data, int tipoChamada);

    void confirmar();   // F1
    bool gravar() override;
    void cancelar() override;    // F2, Esc, the close box
    void pesquisarTouro();

    Consulta *qrANI_GES;
    QLabel *lbTMPGES, *lbDIAS, *lbTOURO;
    QLineEdit *edTEMPO, *edNOME;
    QComboBox *cbANI;
    QWidget *pnTOURO;
    QPushButton *btPESQ_ANI, *btGRA, *btCAN;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    bool m_confirmado = false;
};

// The boxes of the entries that judge a covering: the covering's date
// edULTCOB and the days since it edTEMPO (both read-only), labelled on
// `linha` (columns 0 and 2) with the boxes below.
struct CamposCobertura
{
    QLineEdit *edULTCOB;
    QLineEdit *edTEMPO;
    CamposCobertura(QWidget *painel, QGridLayout *grade, int linha);
    // The covering's date and the days (empty when none).
    void mostrar(const QDate &data, std::optional<int> dias) const;
};

} // namespace bovanta
