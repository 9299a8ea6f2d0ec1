/*
 * Binds line edits to query columns by name, each with a type of Texto, Inteiro or Decimal.
 * carregar copies the current row into the edits. escrever converts every edit back and stores it
 * into a row being edited. Fields are handled in the order ligar added them, and ligar never
 * removes or merges entries.
 */
#include "vinculocampos.h"

#include "base/conversoes.h"
#include "dados/consulta.h"

#include <QLineEdit>

namespace bovanta {

void VinculoCampos::ligar(QLineEdit *edit, const QString &coluna, Tipo tipo, int casas)
{
    m_campos.append({edit, coluna, tipo, casas});
}

void VinculoCampos::carregar(const Consulta &consulta) const
{
    for (const Campo &c : m_campos) {
        const QVariant v = consulta.valor(c.coluna);
        QString texto;
        // A null column shows as an empty edit.
        if (!v.isNull()) {
            switch (c.tipo) {
            case Texto:
                texto = v.toString();
                break;
            case Inteiro:
                texto = QString::number(v.toLongLong());
                break;
            case Decimal:
                // Decimals are formatted with the number of places given to ligar.
                texto = FormatarReal(v.toDouble(), c.casas);
                break;
            }
        }
        c.edit->setText(texto);
        // The cursor goes to the start, so a long value shows its beginning.
        c.edit->setCursorPosition(0);
    }
}

void VinculoCampos::escrever(Consulta &consulta) const
{
    // A row that is not in insert or edit state is left untouched.
    if (!consulta.editando())
        return;
    // Convert every field first, so a bad number leaves the row as it was.
    QList<QVariant> valores;
    for (const Campo &c : m_campos) {
        const QString texto = c.edit->text();
        // A blank or all-space edit writes null, whatever its type.
        if (texto.trimmed().isEmpty()) {
            valores << QVariant();
            continue;
        }
        switch (c.tipo) {
        case Texto:
            valores << QVariant(texto);
            break;
        case Inteiro:
            valores << QVariant(TextoParaInteiro(texto));
            break;
        case Decimal:
            valores << QVariant(TextoParaReal(texto));
            break;
        }
    }
    for (int i = 0; i < m_campos.size(); ++i)
        consulta.definirValor(m_campos.at(i).coluna, valores.at(i));
}

} // namespace bovanta
