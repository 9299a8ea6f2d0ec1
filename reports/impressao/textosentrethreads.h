#pragma once
// Texts a report hands from one of its threads to another (the reading
// thread to the kind's, the kind's to the layout's).
//
// A QString copied is a share of the same characters: its count changes on
// every copy and every drop. When two threads copy and drop the same text
// row after row (a lot's code on every row of the herd, the days between
// two weighings), each change moves the count from one core to the other
// and both wait for it; and a text let go on a thread other than the one
// that made it is returned to the other's memory under its lock. So:
//   - texts that repeat from a bounded set (the codes and descriptions of
//     the small tables, dates, weights, numbers of days) are kept for the
//     life of the program and handed out without a count (TextoPermanente):
//     their copies cost nothing on any thread;
//   - a thread that keeps a text another thread made takes its characters
//     (TextoProprio), unless it is one of those.
#include <QString>
#include <QStringView>
#include <QVariant>

namespace bovanta {

// The text, kept for the life of the program, as a QString without a count
// of its copies. Beyond a bound on what is kept (262 144 texts, 4 million
// characters), an ordinary copy.
QString TextoPermanente(QStringView texto);

// Whether copying the text touches no count (kept for good, a literal,
// null).
bool TextoSemContagem(const QString &texto);

// The text for the calling thread to keep: itself when it has no count,
// otherwise a copy of its characters.
QString TextoProprio(const QString &texto);

// A value's text for the calling thread to keep (toString() of other types).
QString TextoProprio(const QVariant &valor);

// The value for the calling thread to keep: a text as TextoProprio, any
// other value as it is.
QVariant ValorProprio(const QVariant &valor);

} // namespace bovanta
