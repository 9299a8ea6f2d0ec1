#pragma once
// The movements list of one kind (category 1, location 4, group 5, herd 8,
// the kind the menu put in TipoChamada when the window was made): search
// by internal number or management number (starts with / contains) or by
// date, F1 and F2 open the kind's movement editor when it is there, F3
// undoes the animal's latest movement of the kind, the filter button selects
// animals for the operations on selected animals, Ctrl+F closes. The window
// frees itself when closed.
#include "core/janelas/listaregistros.h"

#include <QString>
#include "core/base/classesqt.h"

namespace bovanta {

// The condition line of a search. ordenacao: 1 internal number, 2 date,
// 3 management number; contem: "contains" instead of "starts with";
// vazio: the search box is empty; umaData: Enter in the first date picker.
// The values go in as :P00 (text or first date), :P01 (kind), :P02 (last date).
QString CondicaoBuscaMovimentos(int ordenacao, bool contem, bool vazio, bool umaData = false);

// The caption word of a kind: 25, 17, 18, 26 for 1, 4, 5, 8.
int TextoTipoMovimento(int tipo);

class TfmMOVIMENTACOES : public ListaRegistros
{
    Q_OBJECT
public:
    // qrMOV: the central data module's movements; tipo: the list's kind.
    TfmMOVIMENTACOES(Consulta *qrMOV, int tipo, QWidget *pai = nullptr);
    ~TfmMOVIMENTACOES() override;

    int tipo() const { return m_tipo; }

    void incluir() override;    // F1
    void editar() override;     // F2
    void excluir() override;    // F3: undo the animal's latest movement of the kind
    void filtrar();    // the filter button
    // Enter in the search box or the search button.
    void pesquisar();
    void buscar() override { pesquisar(); }
    // Enter in the first date picker: that date alone.
    void pesquisarData();
    void mudarOrdenacao(int indice) override;

    Consulta *qrMOV;
    QPushButton *btFIL, *btSEL;

protected:
    // Enter in the start of the period: the movements of that day.
    bool buscarDia() override
    {
        pesquisarData();
        return true;
    }
    bool porData() const override;

private:
    void mostrarColunas();
    QString editorDoTipo(bool edicao) const;
    void reabrir(const QString &condicao, const QVariant &p00, const QVariant &p02);

    int m_tipo;
};

} // namespace bovanta
