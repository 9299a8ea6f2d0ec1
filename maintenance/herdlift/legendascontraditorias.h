#pragma once
// After the upgrade: the captions a farm wrote itself for an option or task
// whose card does the opposite (diagnosis option 3 captioned as pregnant,
// task 117 captioned as a purchase). The upgrade never rewrites a caption
// the farm chose; it lists each one so the farm fixes it in the task-card
// editor.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace bovanta::herdlift {

// One line per contradicting caption: the option, task or card, its caption
// and what the card does. Empty when there is none; a database error comes
// back in erro (and the list is empty).
QStringList LegendasContraditorias(const QSqlDatabase &banco, QString *erro = nullptr);

// The text shown and logged after the upgrade: a heading and the lines.
QString TextoLegendasContraditorias(const QStringList &linhas);

// The log of the upgrade, relative to the program folder:
// "logs/Herdlift_" + agora as "dd_MM_yy_hh_mm_ss" + ".log".
QString ArquivoLogAtualizacao(const QDateTime &agora);

} // namespace bovanta::herdlift
