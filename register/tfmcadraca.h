#pragma once
// The breed window: code, description and gestation lengths of the breed
// qrRAC is inserting or editing; the other reproduction parameters are kept
// in the row (hidden here) and change through the import or the task cards'
// default. Each showing sets the enabled edits afresh from the row and the
// mode passed for that showing.
#include "register/regrasraca.h"

#include "register/editortabela.h"
#include "core/base/classesqt.h"

namespace bovanta {

class LigacaoCampos;
class PreVisualizacaoTeclas;

class TfmCADRACA : public EditorTabela
{
    Q_OBJECT
public:
    explicit TfmCADRACA(QWidget *pai = nullptr);

    QLineEdit *edCOD, *edDES, *edTP1, *edTP2, *edTP3;
    QLineEdit *edSIS, *edIDA, *edPES;                 // hidden
    QList<QLineEdit *> edPM, edPF;                      // edPM1..5, edPF1..5, hidden
    QLabel *lbCOD, *lbDES, *lbGES, *lbMIN, *lbMED, *lbMAX, *lbSIS, *lbUnidadePeso;
    QPushButton *btGRA, *btCAN, *btIMP;
    QWidget *pnCAD, *pnFUN;

    // Prepares one showing of the row qrRAC is inserting or editing.
    void preparar(Consulta *qrRAC, const QString &titulo, ModoRaca modo);
    // preparar and the modal run; gives RetornoDialogo (1 saved, 0 cancelled).
    int executar(Consulta *qrRAC, const QString &titulo, ModoRaca modo);

    bool gravar() override;
    // The import dialog over this breed; the edits show what it copied.
    void importar();

    Consulta *tabela() const { return m_tabela; }

private:
    PreVisualizacaoTeclas *m_teclas = nullptr;
};

} // namespace bovanta
