#pragma once
// The list window of a reference table: a grid over the table's shared data
// set, the ordering and search above it, and the keys to include, edit,
// delete and (in select mode, Tag 1) hand a row back. What each table
// changes comes from its row of ConfiguracoesListas(); each table has its own
// window class (tfmlistasreferencia.h), as the menu and the other windows
// know them by class name.
#include "register/controlelistareferencia.h"
#include "core/janelas/listaregistros.h"

#include <memory>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmListaReferencia : public ListaRegistros
{
    Q_OBJECT
public:
    // classe: the window class, whose row of the table says what it lists.
    // The data set is the central data module's shared one of that table.
    TfmListaReferencia(const QString &classe, QWidget *pai = nullptr);
    // A list of its own configuration (its editor given by overriding executarEditor).
    TfmListaReferencia(const ConfiguracaoLista &config, QWidget *pai);
    ~TfmListaReferencia() override;

    ControleListaReferencia &controle() { return *m_controle; }
    const ConfiguracaoLista &configuracao() const { return m_controle->configuracao(); }
    Consulta *consulta() const { return m_controle->consulta(); }

    QPushButton *btSEL, *btIMP;
    // Diets only: the current diet's composition.
    QLabel *lblCOM = nullptr;
    QTableView *grdCOMP = nullptr;

    // Select mode: the Tag (dynamic property "Tag") 1, or up to the list's
    // last select tag.
    bool modoSelecao() const;

    // The window's keys and buttons.
    void incluir() override;     // F1
    void editar() override;      // F2
    void excluir() override;     // F3
    virtual bool selecionar();   // F5, only in select mode
    void buscar() override;      // Enter in the search box
    void mudarOrdenacao(int indice) override;   // an entry of cbPES chosen

protected:
    void aoFechar() override;
    void showEvent(QShowEvent *evento) override;
    // The editor of the row the data set is inserting or editing, run modally.
    virtual void executarEditor(Consulta *dados, const QString &titulo, bool inclusao);
    // After the current row (its key and code as they were) was deleted.
    virtual void aposExcluir(const QVariant &chave, const QVariant &codigo);

private:
    void abrirEditor(bool inclusao);
    QString tituloEditor(bool inclusao) const;

    std::unique_ptr<ControleListaReferencia> m_controle;
};

} // namespace bovanta
