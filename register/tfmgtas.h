#pragma once
// The transit guides: the list TfmGTAS over the central data module's qrGTA
// (from the menu, or Tag 1 to pick a guide for an external movement) and its
// editor TfmCAD_GTAS: guide number, date and time, and the invoice's.
#include "register/tfmlistareferencia.h"

#include "register/editortabela.h"

#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;
class LigacaoCampos;

class TfmGTAS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmGTAS(QWidget *pai = nullptr);

protected:
    void executarEditor(Consulta *dados, const QString &titulo, bool inclusao) override;
};

class TfmCAD_GTAS : public EditorTabela
{
    Q_OBJECT
public:
    explicit TfmCAD_GTAS(QWidget *pai = nullptr);

    QLineEdit *edNR_GTA, *edDT_GTA, *edHR_GTA, *edNR_NFS, *edDT_NFS, *edHR_NFS;
    QPushButton *btGRA, *btCAN;

    // One showing on the row qrGTA is inserting or editing; the focus on the number.
    void preparar(Consulta *qrGTA, const QString &titulo);
    // preparar and the modal run; gives RetornoDialogo (1 saved, 0 cancelled).
    int executar(Consulta *qrGTA, const QString &titulo);

    // Refusal 256 without a number, or the row is posted.
    bool gravar() override;
};

} // namespace bovanta
