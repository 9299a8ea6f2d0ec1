#pragma once
// Entries and exits of one work session: the list TfmMOVIMENTACAO_CURRAL over
// the shared external movement data set (a detail of the work sessions) and
// its editor TfmCAD_MOV_ENT_SAI. ModoOperacao ("Entrada" or "Saida"), set by
// the work-sessions window before it opens the list, decides which kind the
// list records.
#include "core/janelas/editorregistro.h"
#include "core/janelas/listaregistros.h"
#include <QDialog>
#include <QPointer>

#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;
class PreVisualizacaoTeclas;

class TfmCAD_MOV_ENT_SAI : public EditorRegistro
{
    Q_OBJECT
public:
    TfmCAD_MOV_ENT_SAI(Consulta *qrEXT, QWidget *pai = nullptr);

    Consulta *qrEXT;
    Consulta *qrANI_MOV, *qrOri_Des, *qrGuia;
    QComboBox *cbANI, *cbATU, *cbGTA;
    QLineEdit *edNOME, *edTIPO, *edHORA, *edNFS;
    QDateEdit *edDATA;
    QLabel *lbATU;
    QPushButton *btANI, *btLOT, *btGTA, *btGRA, *btCAN;

    // What showing does (also called by tests): the kind's label and
    // binding, the animals offered, enabled controls, caption, date and time
    // of a new movement.
    void preparar();
    bool entrada() const { return m_entrada; }
    bool gravar() override;      // F1
    void cancelar() override;    // F2, Esc, the close box
    void escolherAnimal();
    // The establishment list picks the origin of an entry, the destination
    // of an exit; the guide list picks the guide.
    void escolherEstabelecimento();
    void escolherGuia();

protected:
    void aoMostrar() override { preparar(); }

private:
    void religarCampos();
    void atualizarNota();

    bool m_entrada = true;
    bool m_ligadoEntrada = false;
};

class TfmMOVIMENTACAO_CURRAL : public ListaRegistros
{
    Q_OBJECT
public:
    TfmMOVIMENTACAO_CURRAL(Consulta *qrEXT, QWidget *pai = nullptr);
    ~TfmMOVIMENTACAO_CURRAL() override;

    QPointer<Consulta> qrEXT;   // the central data module's, which may go first
    QPushButton *btIMP, *btSEL;

    // The editor, made on first use and kept while the list lives.
    TfmCAD_MOV_ENT_SAI *editor();
    // Shows the editor; tests replace it to drive the editor without a loop.
    std::function<void(TfmCAD_MOV_ENT_SAI *)> mostrarEditor;

    void incluir() override;    // F1
    void editar() override;     // F2
    void excluir() override;    // F3
    void filtrar();    // F4
    void pesquisar();  // Enter in the search box
    void buscar() override { pesquisar(); }
    // The combo's own change selects the ordering (no search runs).
    void mudarOrdenacao(int) override {}
    void reject() override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    TfmCAD_MOV_ENT_SAI *m_editor = nullptr;
};

} // namespace bovanta
