/*
 * Produces the weighings-by-group buffer. PesagemPorLote::gerar runs the group statistics
 * statement for a period and, when asked, the same statement for each sex. It turns every result
 * row into a line of ';'-joined fields and adds its count and summed weight into running totals
 * for the total lines. GravarBufferPesagem writes the lines to a file and LerBufferPesagem reads
 * them back. CamposLinhaBuffer splits a line read back into six fields, undoing the quoting that
 * campoBuffer applies to the group field. gerar keeps its last database error in m_erro, which it
 * resets at the start of each call.
 */
#include "reports/relatorios/pesagemporlote.h"

#include "core/base/codificacao.h"
#include "core/base/conversoes.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

#include <QFile>

namespace bovanta {

QString FormatarPesoBuffer(double valor)
{
    // After formatting with two decimals, one zero just before the decimal separator is dropped,
    // keeping any minus sign. With a comma separator, -0.25 gives "-,25", while 10.5 stays as it
    // is because its second character is not the separator.
    QString t = FormatarReal(valor, 2, true);
    // The mask has no digit before the comma that must print: "0,50" is ",50".
    if (t.startsWith(QLatin1String("0")) && t.size() > 1 && t.at(1) == Formatos.separadorDecimal)
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0")) && t.size() > 2 && t.at(2) == Formatos.separadorDecimal)
        t.remove(1, 1);
    return t;
}

QStringList SqlPesagemPorLote()
{
    // Each row is one fg_id_lote value. dlote is that group's code, found by the subquery, and it
    // is null when no lotes row matches; copiarLinhas prints text 705 for a null code.
    return {
        QStringLiteral("select"),
        QStringLiteral("(select b.codigo from lotes b where b.id_lote = a.fg_id_lote) as dlote,"),
        QStringLiteral("count(fg_id_animal) as npes,"),
        QStringLiteral("min(peso) pmin,max(peso) pmax, avg(peso) pmed, sum(peso) psoma from pesagens a"),
        QStringLiteral("where data between :P00 and :P01 and a.tipo_lancamento is not null"),
        QStringLiteral("group by a.fg_id_lote"),
        QStringLiteral("order by dlote"),
    };
}

// Only the sex subquery and the count alias nped differ. :P00 and :P01 mean the same as in
// SqlPesagemPorLote, so gerar binds them once and rebinds only :P03 for each sex.
QStringList SqlPesagemPorLoteSexo()
{
    return {
        QStringLiteral("select"),
        QStringLiteral("(select b.codigo from lotes b where b.id_lote = a.fg_id_lote) as dlote,"),
        QStringLiteral("count(fg_id_animal) as nped,"),
        QStringLiteral("min(peso) pmin,max(peso) pmax, avg(peso) pmed, sum(peso) psoma from pesagens a"),
        QStringLiteral("where a.fg_id_animal in ("),
        QStringLiteral("  select id_animal from animais where sexo = :P03"),
        QStringLiteral("  )  and data between :P00 and :P01 and a.tipo_lancamento is not null"),
        QStringLiteral("group by a.fg_id_lote"),
        QStringLiteral("order by dlote"),
    };
}

QString ArquivoBufferPesagemPorLote()
{
    // The folder is joined directly, with no separator added between it and "tmp/".
    return PastaPrograma + QStringLiteral("tmp/fpl.buffer");
}

PesagemPorLote::PesagemPorLote(const QString &conexao)
    : m_conexao(conexao)
{
}

namespace {

// A field of a buffer line: a value holding the separator or starting with
// a quote is written between quotes (its quotes doubled), so it never
// splits; every other value as it is.
QString campoBuffer(const QString &valor)
{
    // Example: A;B is written as "A;B", and a value starting "x (quote then x) becomes """x" (the
    // quote doubled, then the whole wrapped in quotes).
    if (!valor.contains(QLatin1Char(';')) && !valor.startsWith(QLatin1Char('"')))
        return valor;
    QString v = valor;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// Running totals of one set of group lines: pesagens is the sum of the counts and peso the sum of
// the summed weights.
struct Soma
{
    qint64 pesagens = 0;
    double peso = 0;
};

// One line per group row of the open statement; the totals follow.
void copiarLinhas(Consulta &c, const QString &contagem, QStringList &linhas, Soma &soma)
{
    for (bool tem = c.primeiro(); tem && !c.fim(); tem = c.proximo()) {
        const QVariant lote = c.valor(QStringLiteral("DLOTE"));
        // The count column is named by the caller, because the two statements alias it NPES and
        // NPED.
        const qint64 n = c.valor(contagem).toLongLong();
        const double psoma = c.valor(QStringLiteral("PSOMA")).toDouble();
        linhas << QStringList{campoBuffer(lote.isNull() ? TextoIdioma(705) : lote.toString()), QString::number(n),
                              FormatarPesoBuffer(c.valor(QStringLiteral("PMIN")).toDouble()),
                              FormatarPesoBuffer(c.valor(QStringLiteral("PMAX")).toDouble()),
                              FormatarPesoBuffer(c.valor(QStringLiteral("PMED")).toDouble()),
                              FormatarPesoBuffer(psoma)}
                      .join(QLatin1Char(';'));
        // Only the counts and the sums are totalled; least, greatest and mean have no total.
        soma.pesagens += n;
        soma.peso += psoma;
    }
}

QString linhaTotal(const QString &rotulo, const Soma &soma)
{
    // The single-space fields stand in the least, greatest and mean columns, so a total line still
    // has six fields.
    return QStringList{campoBuffer(rotulo), QString::number(soma.pesagens), QStringLiteral(" "), QStringLiteral(" "),
                       QStringLiteral(" "), FormatarPesoBuffer(soma.peso)}
        .join(QLatin1Char(';'));
}

} // namespace

bool PesagemPorLote::gerar(const QDate &inicio, const QDate &fim, bool porSexo, QStringList &linhas)
{
    linhas.clear();
    // The reset means ultimoErro after a successful call is an invalid error.
    m_erro = QSqlError();
    Consulta qrFPL_MEF(m_conexao);
    qrFPL_MEF.definirSQL(SqlPesagemPorLote());
    qrFPL_MEF.definirParametro(QStringLiteral("P00"), inicio);
    qrFPL_MEF.definirParametro(QStringLiteral("P01"), fim);
    if (!qrFPL_MEF.abrir()) {
        m_erro = qrFPL_MEF.ultimoErro();
        return false;
    }
    Soma total;
    copiarLinhas(qrFPL_MEF, QStringLiteral("NPES"), linhas, total);
    // A fetch can fail after abrir succeeded. The lines already added then stay in linhas.
    if (qrFPL_MEF.ultimoErro().isValid()) {
        m_erro = qrFPL_MEF.ultimoErro();
        return false;
    }
    // When the period has no groups, the buffer is only BufferVazio and the per-sex statements
    // never run.
    if (linhas.isEmpty()) {
        linhas << QString::fromLatin1(BufferVazio);
        return true;
    }

    Soma machos, femeas;
    if (porSexo) {
        Consulta qrFPL_MOUF(m_conexao);
        qrFPL_MOUF.definirSQL(SqlPesagemPorLoteSexo());
        qrFPL_MOUF.definirParametro(QStringLiteral("P00"), inicio);
        qrFPL_MOUF.definirParametro(QStringLiteral("P01"), fim);
        // The sexes run in order, M then F, each with its heading text and its own Soma. The Soma
        // is passed by pointer so that copiarLinhas fills machos and femeas.
        for (const auto &[sexo, texto, soma] : {std::tuple{"M", 139, &machos}, std::tuple{"F", 140, &femeas}}) {
            // The blank line and the heading are written even for a sex with no weighings.
            linhas << QStringLiteral(" ") << TextoIdioma(texto);
            qrFPL_MOUF.definirParametro(QStringLiteral("P03"), QString::fromLatin1(sexo));
            if (!qrFPL_MOUF.abrir()) {
                m_erro = qrFPL_MOUF.ultimoErro();
                return false;
            }
            copiarLinhas(qrFPL_MOUF, QStringLiteral("NPED"), linhas, *soma);
            if (qrFPL_MOUF.ultimoErro().isValid()) {
                m_erro = qrFPL_MOUF.ultimoErro();
                return false;
            }
            // Closing here lets the next pass reopen the statement with the new :P03.
            qrFPL_MOUF.fechar();
        }
    }

    // The overall total comes from the first statement, not from machos plus femeas. Weighings of
    // animals whose sex is neither M nor F therefore appear only in this total.
    linhas << QStringLiteral(" ") << QStringLiteral(" ") << linhaTotal(TextoIdioma(656), total);
    if (porSexo)
        linhas << linhaTotal(TextoIdioma(139), machos) << linhaTotal(TextoIdioma(140), femeas);
    return true;
}

bool GravarBufferPesagem(const QString &arquivo, const QStringList &linhas, QString *erro)
{
    QByteArray bytes;
    for (const QString &l : linhas)
        bytes += CodificarWindows1252(l) + "\r\n";
    return GravarArquivo(arquivo, bytes, erro);
}

QStringList LerBufferPesagem(const QString &arquivo)
{
    QFile f(arquivo);
    // A file that cannot be opened reads as an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString texto = DecodificarWindows1252(f.readAll());
    // CR LF is turned into LF before splitting, so files that use LF alone split the same way.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // The last line ends with its line break too.
    if (!linhas.isEmpty() && linhas.constLast().isEmpty())
        linhas.removeLast();
    return linhas;
}

QStringList CamposLinhaBuffer(const QString &linha)
{
    QStringList campos;
    QString campo;
    bool aspas = false;   // inside a quoted field
    bool inicio = true;   // at the start of a field
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (aspas) {
            // Inside quotes, a doubled quote adds one quote and skips the second. A single quote
            // only ends the quoting, and any characters after it, up to the next ';', are still
            // added to the field.
            if (c == QLatin1Char('"') && i + 1 < linha.size() && linha.at(i + 1) == QLatin1Char('"')) {
                campo += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                aspas = false;
            } else {
                campo += c;
            }
            continue;
        }
        if (c == QLatin1Char(';')) {
            campos << campo;
            campo.clear();
            inicio = true;
            continue;
        }
        // A quote opens quoting only at the start of a field; anywhere else it is kept as a
        // character. Example: "a;b";3 gives the fields a;b and 3.
        if (c == QLatin1Char('"') && inicio)
            aspas = true;
        else
            campo += c;
        inicio = false;
    }
    // The last field is always added, so an empty line gives one empty field, which the padding
    // below brings to six.
    campos << campo;
    while (campos.size() < 6)
        campos << QString();
    return campos.mid(0, 6);
}

} // namespace bovanta
