/*
 * Runs a reference-table row editor through repeated showings. iniciarTabela records the table and
 * binds the widgets again only when the table differs from the bound one. executarModal runs the
 * dialog and clears m_tabela afterwards. linhaEmEdicao and camposValidos need both a row being
 * edited and bound widgets. criarCodigoDescricao builds the code and description widgets the table
 * editors share.
 */
#include "register/editortabela.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/janelas/auxiliarjanelas.h"

#include <QLabel>
#include <QLineEdit>

namespace bovanta {

void EditorTabela::cancelar()
{
    // m_tabela is a QPointer, so a table deleted in the meantime arrives here as null.
    cancelarEFechar(m_tabela);
}

bool EditorTabela::iniciarTabela(Consulta *tabela, const QString &titulo,
                                 const std::function<QList<CampoLigado>()> &ligacoes)
{
    m_tabela = tabela;
    iniciarEdicao();
    if (!titulo.isEmpty())
        setWindowTitle(titulo);
    // The widgets are already bound to this table, so they stay as they are and the call reports
    // no fresh binding.
    if (campos() && campos()->consulta() == tabela)
        return false;
    delete campos();   // at once: its edits must not write into another data set
    if (!tabela)
        return false;
    LigacaoCampos *ligacao = ligarCampos(tabela, ligacoes());
    // Every column the ligacoes list names must be found. In release builds the result is not
    // used.
    Q_ASSERT(ligacao->naoEncontrados().isEmpty());
    Q_UNUSED(ligacao);
    return true;
}

int EditorTabela::executarModal(const std::function<void()> &preparar)
{
    // Reset before the run, so a close that never sets it yields 0.
    RetornoDialogo = 0;
    preparar();
    exec();
    // Cleared after exec, so linhaEmEdicao is false between showings.
    m_tabela = nullptr;
    return RetornoDialogo;
}

bool EditorTabela::linhaEmEdicao() const
{
    return m_tabela && m_tabela->editando() && campos();
}

bool EditorTabela::camposValidos(bool terminarCampo)
{
    if (!linhaEmEdicao())
        return false;
    if (terminarCampo && focusWidget())
        focusWidget()->clearFocus();   // the field being typed gives its value
    return campos()->validar();
}

EditorTabela::CodigoDescricao EditorTabela::criarCodigoDescricao(QWidget *painel, int tamanhoDescricao)
{
    QLineEdit *edCOD = CriarEdit(painel, "edCOD", 20);
    QLineEdit *edDES = CriarEdit(painel, "edDES", tamanhoDescricao);
    TornarMaiusculo(edCOD);
    TornarMaiusculo(edDES);
    ColorirEdit(edCOD, CorObrigatorio);
    return {edCOD, edDES, CriarRotulo(painel, "lbCOD", TextoIdioma(79) + QStringLiteral(" *"), edCOD),
            CriarRotulo(painel, "lbDES", TextoIdioma(247), edDES)};
}

} // namespace bovanta
