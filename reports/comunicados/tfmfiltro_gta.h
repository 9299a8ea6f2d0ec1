#pragma once
// The selection window of the SISBOV communications: the animals the report
// kind "GTA" selected (its dynamic properties "LinhasGTA" and
// "SubtipoListagem"), one row each with its mark, the six transit-guide
// boxes of entries and exits, and the print of the notice. The rules are
// in comunicadosisbov.h.
//
// A click on the mark column flips the row; btSEL marks or unmarks all.
// F1 (btCON): "Nenhum animal foi selecionado" when nothing is marked;
// entries and exits go on to the destination window TfmSELECIONA_DESTINO;
// deaths and imported animals are previewed at once. The window stays
// open for another print. F2 (btFEC) closes; the window frees itself.
#include "reports/comunicados/comunicadosisbov.h"

#include <QDialog>

#include <array>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmFILTRO_GTA : public QDialog
{
    Q_OBJECT
public:
    explicit TfmFILTRO_GTA(const QString &conexao, QWidget *pai = nullptr);

    QTableWidget *gdGTA;
    QGroupBox *pnGTA;
    std::array<QLineEdit *, 6> meGTA;
    QPushButton *btCON, *btFEC, *btSEL;

    // The guide boxes as the last F1 took them (GTA1 to GTA6).
    QStringList GTA;

    const SelecaoComunicado &selecao() const { return m_selecao; }
    // The window laid out for the kind of communication, every cell cleared.
    void configurar(const QString &subtipo);
    // The rows of the animals (maps by column, as the report kind hands
    // them); false when the death records cannot be read (shown).
    bool preencher(const QVariantList &animais);

    // F1.
    void confirmar();
    // btSEL.
    void marcarTodos();

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void mostrarLinhas();
    void mostrarMarca(int linha);
    void imprimirFazenda();

    QString m_conexao;
    SelecaoComunicado m_selecao;
    bool m_mostrada = false;
};

} // namespace bovanta
