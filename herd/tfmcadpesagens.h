#pragma once
// The weighing window: edits the current row of the shared weighing query
// (qrPES), shows the weight in arrobas, the previous and the first weighing,
// the daily gains, the ages, the days to the slaughter weight, the carcass
// arrobas and the class picture; F1 checks and saves (a change of group,
// location or diet can become movements, in the weighing's transaction),
// F2 cancels.
//
// TfmCAD_PESAGENS is its variant for a new weighing within a work session:
// no group, location, diet or days to slaughter; the previous weighing is the
// latest one that belongs to a session; one weighing per animal and session
// (message 263 offers the existing one in the weighing window instead).
#include "core/janelas/editorregistro.h"
#include "herd/indicespesagem.h"
#include "herd/servicopesagem.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;

class TfmCADPESAGENS : public EditorRegistro
{
    Q_OBJECT
public:
    explicit TfmCADPESAGENS(Consulta *qrPES, QWidget *pai = nullptr);

    Consulta *qrPES;
    Consulta *qrREG_PES, *qrLOC_PES, *qrLOT_PES, *qrSIT_PES;

    // The animal: its internal number is typed (Enter or leaving the field
    // finds it among the animals that may be weighed) or picked (btANIMAL).
    QLineEdit *edANIMAL, *edNOME, *edNASCIMENTO;
    QPushButton *btANIMAL;
    QDateEdit *edDATA;
    QLineEdit *edHORA, *edPESO;
    QComboBox *cbREGIME, *cbLOCAL, *cbLOTE, *cbSITUACAO;
    QPushButton *btREGIME, *btLOCAL, *btLOTE, *btSITUACAO;
    QLineEdit *edPESOANT, *edDTPESOANT, *edIdAnt, *edIdAtu, *edPEA, *edGPD, *edGPM, *edABA, *edREN;
    QLabel *imgFUNDO, *imgCABECEIRA;
    QPushButton *btGRA, *btCAN;

    // The animals a weighing may take: not dead (5), not sold (14), not external.
    static QString CondicaoAnimaisPesagem();

    // Makes the animal the weighing's (inserting only): its diet, location,
    // group and category, the age text and the reference weighings. False
    // when no animal that may be weighed has that id.
    bool escolherAnimal(const QVariant &idAnimal);
    // The animal by its internal number, as typed.
    bool escolherCodigo(const QString &codigo);
    // The indices for the weight and the row's date (the weight edit's key).
    void calcularIndices(double peso);
    // F1: the checks in their order, the movement question, the save. True
    // when the weighing was written and the window closed.
    bool gravar() override;
    // F2, Esc, the close box.
    void cancelar() override;

    // The picker of the animal; the program opens the animal picker.
    std::function<QVariant(QWidget *pai)> escolherNoPesquisador;

protected:
    // sessao: the variant within a work session.
    TfmCADPESAGENS(Consulta *qrPES, bool sessao, QWidget *pai);
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    // What the show does, also called by tests through show().
    void preparar();
    void carregarReferencias();
    void limparIndicadores();
    void mostrarAnimal();
    // Closes with RetornoDialogo 1 after a save, 0 otherwise.
    void fechar(int resultado);
    // Writes the weighing and its consequences, then closes as saved; a
    // database error is shown and the row stays. True when written.
    bool gravarPesagemEFechar(const GravacaoPesagem &g);
    DadosPesagem dadosPesagem() const;
    EntradaIndices entradaIndices(double peso) const;
    // Asks through message 55 as often as the checks need; false to stop.
    bool verificar();
    // verificar, then the animal's age on the weighing's date written.
    bool verificarComIdade();
    void focar(RecusaPesagem::Foco foco);
    void escolherLista(const char *classe, const char *coluna, QComboBox *proximo);

    bool m_sessao;
    bool m_inserindo = false;
    ParametrosPeso m_parametros;
    PesagensReferencia m_referencias;
    ValoresManejo m_inicio;
    QDate m_nascimento;
    IndicesPesagem m_indices;
};

class TfmCAD_PESAGENS : public TfmCADPESAGENS
{
    Q_OBJECT
public:
    // qrSPE: the work sessions, the current one being the weighing's.
    TfmCAD_PESAGENS(Consulta *qrPES, Consulta *qrSPE, QWidget *pai = nullptr);

    bool gravar() override;

    // Opens the weighing window on the existing weighing (message 263
    // answered Yes) and gives its result. The program runs TfmCADPESAGENS.
    std::function<int(QWidget *pai)> editarExistente;

private:
    Consulta *m_qrSPE;
};

} // namespace bovanta
