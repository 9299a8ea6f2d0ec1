#pragma once
// The task table as the reader takes it: one 40-byte record per task card,
// built from the rows of "eventos.txt" and the reader's own service rows.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace bovanta {

// The reader's service rows, added after the file's rows (never saved).
const QStringList &LinhasServico();

// Two hexadecimal digits: kind (high digit) and width (low digit) of a task
// from its TIPO and TAMANHO.
QString CodigoTipo(const QString &tipo, const QString &tamanho);

// The upload text of one row (columns as split from the line), or an empty
// text when the row is not sent (empty tag or blank label). `erro` receives a
// description when the row cannot make a valid record.
QString TextoEnvioTarefa(const QStringList &colunas, bool iso, QString &erro);

// The 40 bytes of a task record from its upload text.
QByteArray RegistroTarefa(const QString &textoEnvio);

// The largest number of rows the reader's count byte can tell.
constexpr int MaximoTarefas = 255;

struct TabelaTarefas
{
    QStringList textos;   // upload texts, file rows first, then service rows
    QString erro;         // not empty: the table cannot be sent
};

// All upload texts from the file's lines (already without a final "#OK#").
TabelaTarefas MontarTabelaTarefas(const QStringList &linhasArquivo, bool iso);

} // namespace bovanta
