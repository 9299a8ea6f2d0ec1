#pragma once
// The gestation dialog: for a covering nobody recorded, how many days the
// female has been pregnant (TipoChamada other than 1) and which bull covered
// her (optional). Its contract is the shared globals: in, TipoChamada and
// DataAuxiliar (the reference date, dd/mm/yyyy); out, RetornoDialogo (1
// confirmed, 0 otherwise), DataAuxiliar (the reference minus the days),
// DiasGestacaoTexto and TouroEscolhido (left as it was without a bull).
#include "janelas/editorregistro.h"
#include "base/classesqt.h"

namespace bovanta {

class Consulta;

class TfmTMPGESTACAO : public EditorRegistro
{
    Q_OBJECT
public:
    explicit TfmTMPGESTACAO(const QString &conexao, QWidget *pai = nullptr);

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

} // namespace bovanta
