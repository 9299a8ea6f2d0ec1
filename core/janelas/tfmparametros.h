#pragma once
// The farm parameters window: the one FAZENDAS row (qrCON, kept in edit state
// while the window is open) and the settings of configuracoes.ini that go
// with it. Saving writes the settings, offers to re-pad the management
// numbers, fills an empty tag label, stores the row and rewrites the task
// captions from the label, in one transaction. A changed weight unit also
// converts every stored weight in that transaction (TfmATUALIZA_PESAGENS) and
// then ends the program; an error leaves everything as it was and the
// window open, so a second attempt converts once.
#include "core/regras/entregabackup.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;
class LigacaoCampos;
class TdmBovanta;

class TfmPARAMETROS : public QDialog
{
    Q_OBJECT
public:
    explicit TfmPARAMETROS(TdmBovanta *dm, QWidget *pai = nullptr);

    // Ends the program after a unit change or a restart (the main window
    // closes). Without it nothing ends.
    std::function<void()> encerrarPrograma;
    // Starts the program again on F12 (default: detached, same arguments).
    IniciadorDesanexado iniciarPrograma = IniciarDesanexado;

    QTabWidget *pcPAGINAS;
    // FAZENDAS columns.
    QLineEdit *edDIAGNOSTICO_GESTACAO, *edPERIODO_DESMAMA1, *edPERIODO_DESMAMA2, *edDIAS_SECAGEM,
        *edDESCANSO_REPRODUTIVO, *edINTERVALO_PESAGENS, *edVALOR_ARROBA, *edRENDIMENTO_CARCACA,
        *edPESO_ABATE, *edPESO_FUNDO, *edPESO_CABECEIRA, *edLABEL_BRINCO;
    QComboBox *cbRACA;
    QLineEdit *edRACA_DESCRICAO;
    QPushButton *btRACA;
    QRadioButton *rbIDADE, *rbPESO;   // CONTROLE_REPRODUCAO 'I' / 'P'
    QRadioButton *rbKG, *rbLB;        // TIPO_PESO 'K' / 'L'
    QLabel *lbUNIDADE_ABATE;
    QCheckBox *ckUSAR_ULTIMO_CAD;
    // Settings.
    QRadioButton *rbPORTUGUES, *rbESPANHOL;
    QSpinBox *seINICIO, *seLIMITE;
    QSlider *tbarCompletar, *tbarTBrinco;
    QLabel *lbCompletar, *lbTBrinco;
    QCheckBox *checkIncInterno, *checkSisbov;
    QPushButton *btGRA, *btCAN, *btREI;

    // F1: true when everything was stored (the window then closes with OK).
    bool gravar();
    // F2.
    void cancelar();
    // F12: saves, starts the program again and ends this one.
    void reiniciar();

protected:
    void showEvent(QShowEvent *evento) override;
    void done(int resultado) override;

private:
    void carregar();
    void carregarRacas();
    void escolherRaca();
    void mostrarDescricaoRaca();
    void voltarAEditar(const QVariantMap &digitado);
    void habilitarBotoes(bool habilitar);

    TdmBovanta *m_dm;
    Consulta *m_con;
    LigacaoCampos *m_campos = nullptr;
    bool m_encerrando = false;
};

} // namespace bovanta
