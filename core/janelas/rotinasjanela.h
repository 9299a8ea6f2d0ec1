#pragma once
// Widget helpers shared by the windows: the numeric key rule, tagged buttons,
// the highlight of an entry's animal controls, the error box and finding an
// open window by class or object name.
#include <QString>
#include <QValidator>

#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

// Dynamic property holding a widget's tag (HabilitarBotoes acts on tag 1).
inline constexpr const char *PropriedadeTag = "Tag";
// Dynamic property of a button whose window is not there yet: true keeps it
// disabled whatever enables the buttons around it.
inline constexpr const char *PropriedadeIndisponivel = "Indisponivel";

// The rule of a number box, for what is typed and what is pasted alike.
// Digits go in, and so do the characters of a number the box's save may
// still refuse (",", "-", "+", "e", "E", blanks): a sign, an exponent or a
// second comma is named at the save (message 972 in an editor), never
// dropped from the middle of the number. A "." is the decimal comma
// ("450.5" is 450,5), except in a number written with thousands dots
// ("1.234,56", as a pasted or shown number is). Any other character refuses
// the whole change: the box stays exactly as it was.
class ValidadorNumerico : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &texto, int &posicao) const override;
};

// Makes an edit a number box: a ValidadorNumerico owned by the edit, a "."
// typed (the keypad's decimal key too) always going in as the decimal
// comma, and a refused key or paste that beeps and says beside the box what
// it takes. Installed once however often it is called.
void InstalarFiltroNumerico(QLineEdit *edit);

// Enables or disables every button of the window whose tag is 1 (one
// marked PropriedadeIndisponivel stays disabled).
void HabilitarBotoes(QWidget *janela, bool habilitar);

// Highlights the animal controls of an entry window: while a new row is being
// inserted the pick control and the optional button are enabled, the pick
// control's text black and the name edit's navy; otherwise the pick control
// and the button are disabled and both texts silver (an existing record's
// animal cannot be changed).
void DestacarEdicao(bool inserindo, QWidget *escolha, QWidget *nome, QWidget *botao = nullptr);

// The animal information grid of an entry window (birth date, category,
// location, group and sex of the chosen animal, filled by the caller): a
// hidden text grid on `dono`, 9 rows and 2 columns without title row or
// column, at (138, 69), 202 x 98, flat, no scroll bars, on the tooltip
// colour, "Courier New" 10 bold (a fixed-pitch font where it is missing),
// columns 98 wide, rows 18 high, whole rows selected, read-only.
// Object name "gdInfoAnimal"; owned by `dono`.
QTableWidget *CriarGradeInfoAnimal(QWidget *dono);

// The error box is MostrarErro of errobd.h.

// The first top-level window whose class name (with or without its
// namespace) or object name equals `nome`; nullptr when none.
QWidget *LocalizarFormulario(const QString &nome);

} // namespace bovanta
