#pragma once
// The weighings-by-group report: the statistics of a period's weighings per
// group (count, least, greatest, mean and summed weight), optionally split by
// sex, written to the buffer file tmp/fpl.buffer, from which the report
// layout prints them.
//
// Buffer file: CR LF lines in windows-1252, rewritten whole on every run.
// "<0>" alone when nothing was weighed; otherwise one line per group
// "lote;count;least;greatest;mean;sum" (a group code holding ";" between
// quotes, so that it reads back whole), then (split by sex) for males and
// for females a line " ", the sex's heading and its group lines, then two
// lines " " and the total line "Total;count; ; ; ;sum", then (split by sex)
// the males' and the females' total lines.
#include <QDate>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace bovanta {

// "#,###.00": thousands dot, decimal comma, two decimals, and no zero before
// the comma below 1 (1234.5 gives "1.234,50", 0.5 gives ",50").
QString FormatarPesoBuffer(double valor);

// The statistics statement, one group a row; :P00 and :P01 the period's
// first and last day. Weighings without TIPO_LANCAMENTO (the copies that
// movements add) are left out; the group is the one recorded on the weighing.
QStringList SqlPesagemPorLote();
// The same for the animals of one sex, :P03 "M" or "F".
QStringList SqlPesagemPorLoteSexo();

// The buffer file in the program folder.
QString ArquivoBufferPesagemPorLote();
// Text that stands for "nothing weighed in the period".
inline constexpr const char *BufferVazio = "<0>";

class PesagemPorLote
{
public:
    explicit PesagemPorLote(const QString &conexao = QString());

    // The buffer's lines for the period; false on a database error
    // (ultimoErro()), the lines then incomplete.
    bool gerar(const QDate &inicio, const QDate &fim, bool porSexo, QStringList &linhas);
    QSqlError ultimoErro() const { return m_erro; }

private:
    QString m_conexao;
    QSqlError m_erro;
};

// Writes the lines with CR LF in windows-1252, replacing the file whole.
// False, with the reason in *erro, when it cannot be written.
bool GravarBufferPesagem(const QString &arquivo, const QStringList &linhas, QString *erro = nullptr);
// The file's lines (windows-1252, CR LF or LF); empty when it is missing.
QStringList LerBufferPesagem(const QString &arquivo);

// The six fields of a buffer line: cut at every ";" outside quotes (a field
// that starts with a quote runs to its closing quote, "" inside it one
// quote), fields beyond the sixth ignored, missing ones empty.
QStringList CamposLinhaBuffer(const QString &linha);

} // namespace bovanta
