#pragma once
// The drafting list as the reader takes it: one 18-byte record per drafted or
// marked animal, built from the lines of "apartelista.txt".
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace bovanta {

// The most records the reader keeps, and the most drafting groups the flag
// byte can tell.
constexpr int MaximoRegistrosAparte = 1024;
constexpr int MaximoGruposAparte = 64;

// The flag byte of a line: 128 + group - 1 when field 0 is "1", plus 64 when
// field 2 is "1". `erro` is set when field 0 is "1" and the group is not a
// number from 1 to 64.
int ByteMarcacao(const QStringList &campos, QString &erro);

// The upload text of a line, or an empty text when the line is not sent
// (flag 0, or a tag that is not a whole number of up to 15 digits).
QString TextoEnvioAparte(const QStringList &campos, int marcacao);

// The 18 bytes of a drafting record from its upload text.
QByteArray RegistroAparte(const QString &textoEnvio);

struct ListaAparte
{
    QStringList textos;        // upload texts in file order
    int segundaMarca = 0;      // records sent with the second mark
    int linhas = 0;            // lines of the file
    QString erro;              // not empty: the list cannot be sent
};

ListaAparte MontarListaAparte(const QStringList &linhasArquivo);

} // namespace bovanta
