#pragma once
// The diet editor: code, description and daily cost of the diet qrREG is
// inserting or editing, and its composition. Composition rows are added,
// changed and removed here and written with the diet, in one transaction,
// when the diet is saved: a cancelled diet leaves nothing behind, and a
// saved one is whole (an empty composition or one of exactly 100 percent).
#include "register/composicaodieta.h"
#include "register/tfmgeral.h"

#include "register/editortabela.h"
#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

class LigacaoCampos;
class PreVisualizacaoTeclas;
class TfmCOMPOSICAO_REGIME;

class TfmCAD_REGIME_ALIMENTAR : public EditorTabela
{
    Q_OBJECT
public:
    explicit TfmCAD_REGIME_ALIMENTAR(QWidget *pai = nullptr);
    ~TfmCAD_REGIME_ALIMENTAR() override;

    QLineEdit *edCOD, *edDES, *edCusto;
    QLabel *lbCOD, *lbDES, *lbCUS, *lbCOM, *lblTot, *lblVal;
    QTableView *gdCPR;
    QPushButton *btINC, *btEDT, *btEXC;   // composition (mouse only)
    QPushButton *btGRA, *btCAN;
    QWidget *pnCAD, *pnFUN;

    // Prepares one showing of the diet qrREG is inserting or editing: its
    // values, its stored composition and total, the enabled edits of the mode.
    bool preparar(Consulta *qrREG, const QString &titulo, ModoGeral modo = ModoGeral::Padrao);
    // preparar and the modal run; gives RetornoDialogo (1 saved, 0 cancelled).
    int executar(Consulta *qrREG, const QString &titulo, ModoGeral modo = ModoGeral::Padrao);

    ComposicaoDieta &composicao() { return m_composicao; }
    // The composition row current in the grid; -1 for none.
    int linhaAtual() const;
    void selecionarLinha(int indice);

    // Composition commands: a new row (refusal 244 when complete), the
    // current row changed or removed (62 without one; removal asks 3).
    // The row editor runs modally; tests reach it through aoAbrirLinha.
    void incluirLinha();
    void editarLinha();
    void excluirLinha();
    // The row editor of one command; replaced by tests.
    std::function<int(TfmCOMPOSICAO_REGIME &editor)> aoAbrirLinha;

    bool gravar() override;
    void cancelar() override;

    QString textoTotal() const;

private:
    void atualizarComposicao();
    void abrirLinha(int indice);
    void habilitarComandos(bool habilitar);

    ComposicaoDieta m_composicao;
    class ModeloComposicao *m_modelo = nullptr;
    PreVisualizacaoTeclas *m_teclas = nullptr;
};

} // namespace bovanta
