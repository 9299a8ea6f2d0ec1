#pragma once
// Test helper: a word typed into a list box (a combo box that takes no free
// text) as a user types it. The box looks the word up as it grows and starts
// a new word when two keys come further apart than the application's keyboard
// interval; a busy machine can hold a test longer than that between two keys
// ("N", then "OV" long after, chooses NCL for NOV), which the user typing the
// word never does. While the keys go in the interval is long, and the word
// starts afresh, the user's last typing in the box long past.
//
//   teste::DigitarNaLista(janela.cbCAT, QStringLiteral("NOV"));
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace bovanta::teste {

inline void DigitarNaLista(QComboBox *lista, const QString &palavra)
{
    const int intervalo = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(10 * 60 * 1000);
    lista->view()->keyboardSearch(QString());
    QTest::keyClicks(lista, palavra);
    QApplication::setKeyboardInputInterval(intervalo);
}

} // namespace bovanta::teste
