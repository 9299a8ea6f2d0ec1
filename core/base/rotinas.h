#pragma once
// Small text and date routines shared by windows of every part of the program.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace bovanta {

// Age between two moments as "Mm Dd" or "Aa Mm Dd" (years of 365 days, months
// of 30). The day difference is rounded to the nearest whole day, halves to
// even. When 'anterior' is after 'posterior' the text is left unchanged.
void IdadeEntreDatas(QString &texto, const QDateTime &posterior, const QDateTime &anterior);

// Every occurrence of 'antigo' replaced by 'novo'; inserted text is not searched again.
void SubstituirTexto(const QString &texto, const QString &antigo, const QString &novo, QString &saida);

// First index >= inicio whose line contains 'texto' (case-sensitive); -1 when
// none, when inicio is out of range, or when 'texto' is empty.
int LocalizarLinha(const QStringList &linhas, const QString &texto, int inicio);

// For a line of fields each written as ';' followed by a quoted value: the
// n-th value without its quotes; empty when there is no n-th field. Lines of
// any length are handled.
void ValorCampoLinha(int n, const QString &linha, QString &saida);

// Colombian animal code of a 15-digit tag (country 170 first): "CO", tag
// characters 6 to 15 and a check digit over digits 4 to 15 with weights
// 1,2,1,2,... Empty when the tag is not 15 digits or its country is not 170.
void GerarCodigoCO(const QString &tag, QString &saida);

} // namespace bovanta
