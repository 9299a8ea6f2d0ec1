#pragma once
// The pregnancy-diagnosis entry: one diagnosis of a female, the current row
// of the diagnosis data set. The date of a new diagnosis is checked when it
// is left (regrasdiagnostico.h), possibly estimating the covering through the
// gestation dialog; the save writes the estimated covering, the state of the
// judged covering and the diagnosis in one transaction.
#include "core/janelas/editorregistro.h"
#include "repro/regrasdiagnostico.h"

#include <functional>
#include <memory>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;
struct CamposCobertura;

class TfmCADDIAGNOSTICOS : public EditorRegistro
{
    Q_OBJECT
public:
    // qrDIA: the diagnoses, put into insert or edit state by the caller;
    // qrSPE: the work sessions, whose current row is the session of an
    // estimated covering (may be null).
    TfmCADDIAGNOSTICOS(Consulta *qrDIA, Consulta *qrSPE, QWidget *pai = nullptr);
    ~TfmCADDIAGNOSTICOS() override;

    bool gravar() override;     // F1
    void cancelar() override;   // F2
    // The date check of a new diagnosis (leaving the date or the notes).
    bool verificarData();
    void femeaEscolhida();
    void pesquisarFemea();
    // The diagnosis choice: 'S' pregnant, 'N' empty.
    void escolherPrenha(bool prenhe);

    // The gestation dialog for the diagnosis date; the program shows
    // TfmTMPGESTACAO, tests replace it.
    std::function<std::optional<RespostaGestacao>(const QDate &data)> pedirGestacao;

    bool confirmado() const { return m_confirmado; }

    Consulta *qrDIA, *qrSPE;
    Consulta *qrANI_DIA;
    QComboBox *cbANI;
    QLineEdit *edNOME, *edDATA, *edHORA, *edULTCOB, *edTEMPO, *edULTIMO_TOQUE, *edULTIMA_PRENHEZ;
    QPlainTextEdit *edOBS;
    QRadioButton *rbVAZIA, *rbPRENHE;
    QPushButton *btPESQ1, *btGRA, *btCAN;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    int femea() const;
    void atualizarHistorico();
    void atualizarNome();
    void habilitarGravar();
    void mostrarCobertura(const QDate &data, std::optional<int> dias);

    bool m_nova = false;
    bool m_confirmado = false;
    bool m_verificando = false;
    std::unique_ptr<CamposCobertura> m_cobertura;
    QDate m_dataVerificada;
    ResultadoDiagnostico m_resultado;
};

} // namespace bovanta
