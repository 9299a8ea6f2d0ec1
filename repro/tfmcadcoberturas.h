#pragma once
// The covering entry (TfmCADCOBERTURAS) and its twin, the insemination entry
// (TfmCADINSEMINACOES): one covering of a female, the current row of the
// covering data set of the current work session. A new covering is numbered
// when its date is left (a repeat on an open covering asks 53 and closes the
// open one when the new one is saved, in the same transaction); the save
// checks are those of regrascobertura.h.
#include "core/janelas/editorregistro.h"
#include "core/regras/coberturas.h"

#include <QPointer>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;

class TfmCADCOBERTURAS : public EditorRegistro
{
    Q_OBJECT
public:
    // qrCOB: the covering data set (a detail of the work sessions), put into
    // insert or edit state by the caller before the window is shown.
    explicit TfmCADCOBERTURAS(Consulta *qrCOB, QWidget *pai = nullptr);
    ~TfmCADCOBERTURAS() override;

    bool inseminacao() const { return m_inseminacao; }

    // View-only for a dead or sold female (the list calls it before showing):
    // save and cancel hidden, close shown, her code and age in the boxes.
    void definirSomenteConsulta(const QString &codigo, const QDate &nascimento);

    // The commands, as the keys run them.
    bool gravar() override;     // F1
    void cancelar() override;   // F2
    // The checks on leaving the date box of a new covering: 12, 115, the
    // numbering (53). False when the date was refused or the repeat declined.
    bool sairData();
    // A female was chosen (combo or picker): age, weight question, previous
    // covering.
    void femeaEscolhida();
    void pesquisarFemea();
    void pesquisarTouro();
    void pesquisarInseminador();

    Consulta *qrCOB;
    Consulta *qrANI_COB, *qrTOU, *qrFUN;
    QComboBox *cbANI, *cbNome, *cbTOU, *cbFUN;
    QPushButton *btPESQ1, *btPESQ2, *btPESQ3;
    QLineEdit *edCOD, *edNOME, *edCATA;
    QLabel *lbINA;
    QLineEdit *edDTCOB1, *edHRCOB1, *edDTCIO1, *edHRCIO1, *edIDADE1, *edCOBNRO;
    QLineEdit *edDTCOB2, *edHRCOB2, *edDTCIO2, *edHRCIO2, *edIDADE2;
    QLineEdit *edREG, *edCATT, *edFUN;
    QPushButton *btGRA, *btCAN, *btFEC;

protected:
    // inseminacao: the insemination entry's layout and rules.
    TfmCADCOBERTURAS(Consulta *qrCOB, bool inseminacao, QWidget *pai);
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montar();
    bool tecla(QKeyEvent *evento);
    int femea() const;
    void calcularIdade();
    void atualizarAnterior();
    void atualizarTouro();
    void atualizarFemea();
    void atualizarInseminador();
    bool escolherAnimalDe(int chamador, int &id);
    // The key chosen in a picker into the row's `coluna`: the look-up
    // `lista` read again first (the picker may have added its row), then
    // the fields shown again.
    void aplicarEscolha(Consulta *lista, const QString &coluna, const QVariant &id);

    bool m_inseminacao = false;
    bool m_nova = false;
    bool m_somenteConsulta = false;
    bool m_verificando = false;
    NumeracaoCobertura m_numeracao;
    QDate m_dataVerificada;            // the date whose exit check passed
};

class TfmCADINSEMINACOES : public TfmCADCOBERTURAS
{
    Q_OBJECT
public:
    explicit TfmCADINSEMINACOES(Consulta *qrCOB, QWidget *pai = nullptr);
};

} // namespace bovanta
