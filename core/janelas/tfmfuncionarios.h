#pragma once
// The staff list over qrFUN: search, include, edit, delete and, as the staff
// picker of the covering entries (Tag 1), select. Made on demand and freed
// when it closes. The grid never holds the password: qrFUN does not select it.
#include "core/janelas/listaregistros.h"

#include <QPointer>
#include "core/base/classesqt.h"

namespace bovanta {

class TdmBovanta;
class TfmCADFUNCIONARIO;

class TfmFUNCIONARIOS : public ListaRegistros
{
    Q_OBJECT
public:
    explicit TfmFUNCIONARIOS(TdmBovanta *dm, QWidget *pai = nullptr);
    ~TfmFUNCIONARIOS() override;

    QPushButton *btIMP, *btSEL;

    ModeloConsulta *modelo() const { return m_modelo; }
    // Made on the first include or edit and kept while the list lives.
    TfmCADFUNCIONARIO *janelaEdicao();

    void incluir() override;   // F1
    void editar() override;    // F2, double-click
    void excluir() override;   // F3
    void selecionar(); // F5, picker only
    // Enter in the search box: the typed text on the chosen column, in the
    // chosen mode; an empty box lists every row.
    void buscar() override;
    void mudarOrdenacao(int indice) override;

protected:
    void atualizarCriterio() override;

private:
    void habilitarBotoes(bool habilitar);

    TdmBovanta *m_dm;
    Consulta *m_fun;
    QPointer<TfmCADFUNCIONARIO> m_cad;
};

} // namespace bovanta
