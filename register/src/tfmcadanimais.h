#pragma once
// The animal card: one row of the central animal data set qrANI, which its
// caller has put into insert or edit state. The card never opens or moves
// that row itself; it shows it, lets the user change it, and on F1 checks
// and saves it (gravacaoanimal.h) or on F2 drops the change.
//
// Callers reach it through the window registry ("TfmCADANIMAIS") and call
// the slot HabilitarCamposAnimal(bool) before showing it: false opens a
// dead or sold animal for viewing only, and such a card never posts.
#include "gravacaoanimal.h"

#include <QDialog>
#include <QString>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace bovanta {

class Consulta;
class LigacaoCampos;
class PreVisualizacaoTeclas;
class TdmBovanta;
class TdmCadAnimal;

// The management number with "0" put in front until it has `minimo`
// characters; an empty or long enough number stays as it is.
QString PreencherZerosManejo(const QString &numero, int minimo);

class TfmCADANIMAIS : public QDialog
{
    Q_OBJECT
public:
    TfmCADANIMAIS(TdmBovanta &dm, TdmCadAnimal &cad, QWidget *pai = nullptr);
    ~TfmCADANIMAIS() override;

    // Fixed top panel.
    QWidget *pnCadFixo;
    QLineEdit *edCodigo, *edNome, *edSexo, *edCAT, *edERA, *edRaca, *edPel, *edAptd, *edCast, *edCarencia, *edREI;
    QComboBox *cbSexo, *cbCAT, *cbERA, *cbRaca, *cbPel, *cbAptd, *cbCast;
    QLabel *lbNome;
    QPushButton *btCat, *btEra, *btRaca, *btPel;
    QTabWidget *pcCadastro;
    // Page "Dados do Animal".
    QWidget *tbsDados;
    QComboBox *cbFAZ, *cbREB, *cbLOC, *cbLOT, *cbORI, *cbTipoEnt, *cbMTV, *cbREG;
    QLineEdit *edFAZ, *edREB, *edLOC, *edLOT, *edORI, *edDtNasc, *edDtComp, *edValComp, *edMTV, *edREG;
    QCheckBox *ckAPAR, *ckLIST;
    QPushButton *btFaz, *btREB, *btLOC, *btLOT, *btORI, *btMTV, *btREG;
    // Page "Genealogia": the parents show their internal numbers and are
    // chosen through the animal picker.
    QWidget *tbsElite;
    QComboBox *cbGSangue;
    QLineEdit *edGSangue, *cbRGN, *cbRGD, *cbPai, *cbMae;
    QPushButton *btGSangue, *btPAI, *btMae;
    // Page "Outros Dados".
    QWidget *tbsOutros;
    QPlainTextEdit *mmOBS;
    // Racial composition commands (their editor is another window); off
    // until it is there, and always off on a view-only card.
    QWidget *pnRAC;
    QPushButton *btINC, *btEDT, *btEXC, *btRPD;
    QWidget *pnFUN;
    QPushButton *btGRA, *btCAN;

    bool somenteConsulta() const { return m_somenteConsulta; }
    const ValoresAbertura &valoresAbertura() const { return m_abertura; }

    // F1: the checks in order, then the save in one transaction. True when
    // the animal was saved (the card then closes with OK).
    bool gravar();
    // F2.
    void cancelar();

public slots:
    // Editable (true) or view only (false): the editable controls, the
    // composition commands and the save follow it.
    void HabilitarCamposAnimal(bool habilitar);

    // -- calf's birth weight --
    // For the next save of a NEW animal only: when peso is above 0 the save
    // also writes the animal's first weighing (its birth date, age 0, the
    // work session given) in the same transaction. Forgotten when the card
    // closes; without the call the card saves as before.
    void DefinirPesoNascimento(double peso, const QVariant &idSessao);
    // -- end of calf's birth weight --

protected:
    void showEvent(QShowEvent *evento) override;
    void done(int resultado) override;

private:
    bool tecla(QKeyEvent *e);
    void atualizarDescricoes();
    void marcarAparte(bool marcado);
    void marcarListar(bool marcado);
    void preencherZeros();
    void escolherLista(const char *classe, int tag, Consulta *lookup, QWidget *foco);
    void escolherProgenitor(bool pai);
    void aplicarCores();

    TdmBovanta &m_dm;
    TdmCadAnimal &m_cad;
    Consulta *m_ani;
    LigacaoCampos *m_campos = nullptr;
    PreVisualizacaoTeclas *m_teclas = nullptr;
    ValoresAbertura m_abertura;
    bool m_somenteConsulta = false;
    bool m_gravou = false;
    // -- calf's birth weight --
    PesoNascimento m_pesoNascimento;
    // -- end of calf's birth weight --
};

} // namespace bovanta
