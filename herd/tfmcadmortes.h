#pragma once
// The death entry: the death of one animal on the current row of the shared
// sanitary data set, which the sanitary records list has put into insert or
// edit (and captioned) before showing the entry. What a save writes is in
// morte.h.
#include "core/janelas/editorregistro.h"
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;

// Fills the animal information grid from the query's current row: labels in
// column 0, birth date, category, location, group and sex in column 1 (rows
// 0 to 4); then shows the grid. Without a current animal it keeps what it
// showed.
void PreencherGradeAnimal(const Consulta &consulta, QTableWidget *grade);

class TfmCADMORTES : public EditorRegistro
{
    Q_OBJECT
public:
    TfmCADMORTES(Consulta *qrDAD_SAN, QWidget *pai = nullptr);

    Consulta *qrDAD_SAN;
    Consulta *qrANI_MORTE, *qrCAU;
    QComboBox *cbANI, *cbCAU;
    QLineEdit *edNOME, *edDESC_CAU, *edHORA;
    QDateEdit *edDATA;
    QCheckBox *ckLIBERA;
    QPushButton *btPESQ, *btGRA, *btCAN, *btFEC;
    QTableWidget *gdInfoAnimal;

    // What showing does (also called by tests).
    void preparar();
    bool gravar() override;     // F1
    void cancelar() override;   // F2
    void escolherAnimal();

protected:
    void aoMostrar() override { preparar(); }
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void atualizarCausa();

};

// The condition (without WHERE, on ANIMAIS) of the animals a new death is
// recorded for: neither dead nor sold (an animal without a category included),
// on the ANIMAIS alias `alias` (bare columns when empty).
QString CondicaoAnimaisMorte(const QString &alias = QString());

} // namespace bovanta
