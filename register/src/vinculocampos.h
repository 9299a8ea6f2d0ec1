#pragma once
// The edits of an editor window tied to columns of the row it edits: the
// row's values are shown when the editor is shown, and the typed texts are
// written back into the row before it is posted. Empty text is stored as null.
#include <QList>
#include <QString>

class QLineEdit;

namespace bovanta {

class Consulta;

class VinculoCampos
{
public:
    enum Tipo { Texto, Inteiro, Decimal };

    void ligar(QLineEdit *edit, const QString &coluna, Tipo tipo = Texto, int casas = 2);
    // Row -> edits.
    void carregar(const Consulta &consulta) const;
    // Edits -> row (only while it is inserting or editing). A number that
    // does not convert raises ErroConversao before anything is written.
    void escrever(Consulta &consulta) const;

private:
    struct Campo
    {
        QLineEdit *edit;
        QString coluna;
        Tipo tipo;
        int casas;
    };
    QList<Campo> m_campos;
};

} // namespace bovanta
