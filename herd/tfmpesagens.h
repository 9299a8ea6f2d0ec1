#pragma once
// The weighings of the current work session: search by internal number,
// date, group or management name; new weighing in the session (F1), edit
// (F2, also a double click; refused with message 51 for a dead or sold
// animal), delete (F3), Ctrl+F close. The grid's layout (visible columns,
// order, widths) is kept in cfg_grids/ between openings; the key and code
// columns stay hidden whatever the files say.
#include "herd/listapesquisa.h"

#include <QSet>
#include <functional>

namespace bovanta {

class TfmPESAGENS : public ListaPesquisa
{
    Q_OBJECT
public:
    // qrPES: the weighings of qrSPE's current session (central data module).
    TfmPESAGENS(Consulta *qrPES, Consulta *qrSPE, QWidget *pai = nullptr);

    QPushButton *btIMP, *btEXP;

    // The columns never shown.
    static const QSet<QString> &ColunasOcultas();

    // Shows a weighing window modally; tests drive it instead.
    std::function<void(QDialog *janela)> mostrarEditor;

    void incluir() override;   // F1
    void editar() override;    // F2
    void excluir() override;   // F3

    void pesquisar() override;
    void pesquisarDia() override;

protected:
    int indiceOrdenacaoData() const override { return 1; }
    void showEvent(QShowEvent *evento) override;
    // The grid's layout kept, the search dropped from the shared list.
    void aoFechar() override;

private:
    bool haPesagem() const;
    void aplicarFiltro(const QString &condicao, const QVariantMap &parametros);
    void ordenarColunasPadrao();
    // The weighing window over the row put in insert or edit mode (`comecou`;
    // otherwise the database error is shown), a row it left pending dropped.
    void editarNaJanela(QDialog *janela, bool comecou);

    Consulta *m_qrPES;
    Consulta *m_qrSPE;
    bool m_layoutAplicado = false;
};

} // namespace bovanta
