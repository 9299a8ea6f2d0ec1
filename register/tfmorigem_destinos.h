#pragma once
// The establishments: the list TfmORIGEM_DESTINOS over the central data
// module's qrORI (from the menu, Tag 0, or to pick one: Tag 1 the animal's
// origin, 2 the animal's farm, 3 the origin or destination of an external
// movement) and its editor TfmCADORIGEM. The rules are in estabelecimentos.h.
#include "register/tfmlistareferencia.h"

#include "register/editortabela.h"

#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;
class LigacaoCampos;

class TfmORIGEM_DESTINOS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmORIGEM_DESTINOS(QWidget *pai = nullptr);

    // F5: the key goes where the Tag says (the animal or the external
    // movement being edited) and into RetornoDialogo.
    bool selecionar() override;
    void done(int resultado) override;

protected:
    // A new establishment starts as an own farm.
    void executarEditor(Consulta *dados, const QString &titulo, bool inclusao) override;
    // The farm leaves the main window's farm lists.
    void aposExcluir(const QVariant &chave, const QVariant &codigo) override;
};

class TfmCADORIGEM : public EditorTabela
{
    Q_OBJECT
public:
    explicit TfmCADORIGEM(QWidget *pai = nullptr);
    ~TfmCADORIGEM() override;

    QLineEdit *edCOD, *edNOME, *edEND, *edBAI, *edCID, *edUF, *edCEP, *edTEL, *edEMAIL, *edPRO, *edCPF, *edCNPJ,
        *edIE, *edINCRA, *edNIRF, *edPR, *edCUSTO, *edMEDIA, *edCERT, *edCustoDiario;
    QPlainTextEdit *mmOBS;
    QCheckBox *ckFAZ, *ckFRIG, *ckCalcularAuto;
    QPushButton *btLimparHist, *btGRA, *btCAN;
    QLabel *lbINFO;

    // One showing on the row qrORI is inserting or editing: its values, the
    // automatic average, the daily cost, the code editable only for a new row.
    void preparar(Consulta *qrORI, const QString &titulo);
    // preparar and the modal run; gives RetornoDialogo (1 saved, 0 cancelled).
    int executar(Consulta *qrORI, const QString &titulo);

    // F1: refusals 21 and 134, or the row is posted; a new own farm joins
    // the main window's farm lists.
    bool gravar() override;

    // The automatic average ticked or not: the flag, the average box, and
    // for a stored farm today's head count and the average from the history.
    void calcularAutomatico(bool automatico);
    // Keeps only today's head count of the farm and counts again.
    void limparHistorico();
    void atualizarCustoDiario();

private:
    // Today's head count of the farm and, with the automatic average, its
    // average; a failure is shown.
    void contarAnimais(const QVariant &fazenda);

    bool m_preparando = false;
};

} // namespace bovanta
