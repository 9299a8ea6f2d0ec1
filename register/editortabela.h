#pragma once
// The editor of one row of a reference table, shown again and again over
// its list's data set: the table edited while it shows, its widgets bound
// afresh only when the table is another, the modal run that gives
// RetornoDialogo, and F2 dropping the row's changes.
#include "core/janelas/editorregistro.h"

#include <QPointer>

#include <functional>
#include <tuple>

namespace bovanta {

class EditorTabela : public EditorRegistro
{
    Q_OBJECT
public:
    using EditorRegistro::EditorRegistro;

    // F2: the row's changes are dropped and the window closes.
    void cancelar() override;

protected:
    // The start of a showing on `tabela`: not closing, the title (when
    // given), and the widgets bound with the table `ligacoes` gives, the
    // first time and whenever the table is another (none without a table).
    // True when the widgets were bound afresh.
    bool iniciarTabela(Consulta *tabela, const QString &titulo,
                       const std::function<QList<CampoLigado>()> &ligacoes);
    // RetornoDialogo reset, `preparar` run and the editor shown modally;
    // then no table, and RetornoDialogo (1 saved, 0 cancelled).
    int executarModal(const std::function<void()> &preparar);
    // The row is being inserted or edited and its widgets are bound.
    bool linhaEmEdicao() const;
    // The same, the field being typed giving its value first (when
    // `terminarCampo`), and every bound field valid.
    bool camposValidos(bool terminarCampo = true);
    // The code and the description of a reference row on `painel`, both
    // typed in capitals: edCOD (20 characters, on the required colour,
    // labelled lbCOD with the required mark) and edDES (`tamanhoDescricao`
    // characters, labelled lbDES). The caller lays them out.
    using CodigoDescricao = std::tuple<QLineEdit *, QLineEdit *, QLabel *, QLabel *>;   // edCOD, edDES, lbCOD, lbDES
    static CodigoDescricao criarCodigoDescricao(QWidget *painel, int tamanhoDescricao);

    QPointer<Consulta> m_tabela;
};

} // namespace bovanta
