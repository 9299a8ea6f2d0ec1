#pragma once
// The editor of one racial composition row of the card's animal: the breed
// and its share. It works on the card's composition (composicaoracial.h),
// which keeps the row for a new animal or writes it for an existing one, and
// is made for each use.
#include "register/dialogocomposicao.h"
#include "core/base/classesqt.h"

namespace bovanta {

class ComposicaoRacialAnimal;
class Consulta;
class PreVisualizacaoTeclas;

class TfmCOMPOSICAO_RACIAL : public DialogoComposicao
{
    Q_OBJECT
public:
    TfmCOMPOSICAO_RACIAL(ComposicaoRacialAnimal &composicao, const QString &conexao, QWidget *pai = nullptr);

    Consulta *qrRACAS;
    QComboBox *cbRACA;    // breed codes; item data: ID_RACA
    QLineEdit *edRACA;    // the chosen breed's description
    QLabel *lbRACA;

    // Prepares the row at `indice` of the composition (-1: a new row, with
    // the share 1): the breeds are read again, the focus goes to the breed
    // of a new row and to the share of an existing one.
    void preparar(int indice);
    // F1: refusals 40, 39 (focus on the share), 193, a share that is not a
    // number, or the row is kept or written and the editor closes. A
    // database error is shown and the editor stays open.
    bool gravar();

protected:
    bool aceitarLinha() override { return gravar(); }

private:
    ComposicaoRacialAnimal &m_composicao;
    int m_indice = -1;
};

} // namespace bovanta
