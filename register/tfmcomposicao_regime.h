#pragma once
// The editor of one composition row of a diet: the supply and its share.
// It works on the diet editor's composition (nothing is written to the
// database until the diet is saved) and is made for each use.
#include "register/dialogocomposicao.h"
#include "core/base/classesqt.h"

namespace bovanta {

class ComposicaoDieta;
class Consulta;
class PreVisualizacaoTeclas;

class TfmCOMPOSICAO_REGIME : public DialogoComposicao
{
    Q_OBJECT
public:
    TfmCOMPOSICAO_REGIME(const QString &conexao, QWidget *pai = nullptr);

    Consulta *qrINSUMOS;
    QComboBox *cbINSUMO;     // supply codes; item data: ID_INSUMO
    QLineEdit *edINSUMO;     // the chosen supply's description
    QLabel *lbINSUMO, *lbPORCENTO;

    // Prepares the row at `indice` of the composition (-1: a new row, which
    // proposes the share still missing).
    void preparar(ComposicaoDieta *composicao, int indice);
    // F1: refusals 241, 39, 242, 243, or the row goes into the composition
    // and the editor closes.
    bool confirmar();

protected:
    bool aceitarLinha() override { return confirmar(); }

private:
    ComposicaoDieta *m_composicao = nullptr;
    int m_indice = -1;
};

} // namespace bovanta
