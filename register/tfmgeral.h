#pragma once
// The shared editor of one row with a code and a description. The caller
// hands it a data set already inserting or editing a row, with the mode of
// that one showing; the editor posts or cancels the row and tells the
// outcome in RetornoDialogo (1 saved, 0 cancelled).
#include "core/dados/consulta.h"

#include "core/janelas/editorregistro.h"
#include <QPointer>
#include "core/base/classesqt.h"

namespace bovanta {

class LigacaoCampos;
class PreVisualizacaoTeclas;

enum class ModoGeral {
    Padrao,      // code and description; the code is typed only for a new row
    SemCodigo,   // description only (work sessions, inventories): no code shown or asked for
    TabelaPeao,  // the caller filled the description: only the code is typed
};

// Enabled state and focus of the two edits for one showing; decided by the
// data set's state and the mode passed for that showing only.
struct EstadoCamposGeral
{
    bool codigoHabilitado = false;
    bool descricaoHabilitada = false;
    bool focoNoCodigo = false;
    bool operator==(const EstadoCamposGeral &) const = default;
};
EstadoCamposGeral EstadoEdicaoGeral(Consulta::Estado estado, ModoGeral modo);

// Refusal of the save: 21 when the code text is empty.
unsigned RecusaGravarGeral(const QString &textoCodigo);

struct ChamadaGeral
{
    Consulta *tabela = nullptr;   // inserting or editing a row
    QString titulo;
    ModoGeral modo = ModoGeral::Padrao;
};

class TfmGERAL : public EditorRegistro
{
    Q_OBJECT
public:
    explicit TfmGERAL(QWidget *pai = nullptr);
    ~TfmGERAL() override;

    // The data set being edited while the editor runs (null otherwise).
    QPointer<Consulta> TabelaEdicao;

    QLabel *lbCOD, *lbDES;
    QLineEdit *edCOD, *edDES;
    QPushButton *btGRA, *btCAN;
    QWidget *pnCAD, *pnFUN;

    // Prepares one showing: caption, layout of the mode, the row's values,
    // enabled edits and focus.
    void preparar(const ChamadaGeral &chamada);
    // preparar, the modal run, then TabelaEdicao is cleared; gives RetornoDialogo.
    int executar(const ChamadaGeral &chamada);

    // F1: refusal 21 (a code is asked for unless SemCodigo), or the row is
    // posted (RetornoDialogo 1) and the editor closes.
    bool gravar() override;
    // F2: the row is cancelled (RetornoDialogo 0) and the editor closes.
    void cancelar() override;

private:
    void aplicarLayout(ModoGeral modo);

    // Rebuilt for every showing: the data set and the bound columns change with the caller.
    LigacaoCampos *m_campos = nullptr;
    ModoGeral m_modo = ModoGeral::Padrao;
    PreVisualizacaoTeclas *m_teclas = nullptr;
};

} // namespace bovanta
