/*
 * Reads a semicolon-separated download text into LinhaAndroid records. Each non-blank line is
 * either an animal line, whose third field is a number of up to 15 characters, or an event line,
 * whose third field starts with "EVE". An event line belongs to the closest animal line above it.
 * Event codes are looked up in a fixed table to get their caption text. Dates and times fall back
 * to today and now when they cannot be read, a date later than today is moved back a year, and the
 * first bad line stops reading, reported with its line number in the file.
 */
#include "chute/importacaoandroid.h"
#include "core/base/codificacao.h"
#include "core/base/textos.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace bovanta {

namespace {

// Pairs an event code with its caption text number; the table below lists every code for which
// LegendaEventoAndroid gives a caption.
struct EventoAndroid
{
    const char *codigo;
    int texto;   // 0: the management-number label
};

const EventoAndroid Eventos[] = {
    {"EVE_PESA_ELETRO", 359}, {"EVE_PESA_MAN", 841},  {"EVE_MEDI", 262},  {"EVE_VACI", 260},
    {"EVE_INSE", 213},        {"EVE_COBE", 286},      {"EVE_DIAG_PRENHEZ", 218},
    {"EVE_PART", 532},        {"EVE_MOVI_ENTRADA", 305}, {"EVE_MOVI_SAIDA", 857},
    {"EVE_SEXO", 128},        {"EVE_CATE", 84},       {"EVE_RACA", 400},  {"EVE_ERAS", 792},
    {"EVE_LOTE", 81},         {"EVE_LOCA", 82},       {"EVE_REBA", 117},  {"EVE_NUME_MANEJO", 0},
    {"EVE_RGD", 119},         {"EVE_RGN", 118},
};

const EventoAndroid *procurarEvento(const QString &codigo)
{
    // Searches the table in order. The pointer it returns points into the static table, so it
    // stays valid.
    for (const auto &e : Eventos)
        if (codigo == QLatin1String(e.codigo))
            return &e;
    return nullptr;
}

// Field n (1-based): the text between the (n-1)-th and the n-th ";", the
// last one running to the end of the line; empty when missing.
QString campo(const QStringList &campos, int n)
{
    // split keeps empty fields, so in "a;;b" field 2 is empty and field 4 is missing; both give
    // empty text.
    return n <= campos.size() ? campos.at(n - 1) : QString();
}

} // namespace

QString LegendaEventoAndroid(const QString &codigo, const QString &rotuloBrinco)
{
    const EventoAndroid *e = procurarEvento(codigo);
    if (!e)
        return QString();
    // An unknown code gives an empty caption; EventoAndroidConhecido makes the same lookup as a
    // yes or no.
    return e->texto == 0 ? rotuloBrinco : TextoIdioma(e->texto);
}

bool EventoAndroidConhecido(const QString &codigo)
{
    return procurarEvento(codigo) != nullptr;
}

std::optional<double> PesoAndroid(const QString &valor)
{
    QString t = valor.trimmed();
    // The dot becomes the comma that the Brazilian locale reads as its decimal point, so "352.5"
    // and "352,5" both read as 352.5 instead of the dot being taken as a group separator.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    bool ok = false;
    const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok || t.isEmpty())
        return std::nullopt;
    return v;
}

QDate RecuarDataFutura(const QDate &data, const QDate &hoje)
{
    if (data.isValid() && data > hoje)
        return data.addDays(-hoje.daysInYear());
    return data;
}

QDate DataAndroid(const QString &texto, const QDate &hoje)
{
    // Matches a day, a month and an optional two- or four-digit year, separated by "/", "." or
    // "-".
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{1,2})[/.-](\d{1,2})(?:[/.-](\d{2}|\d{4}))?\s*$)"));
    QDate d;
    const auto m = re.match(texto);
    if (m.hasMatch()) {
        int ano = hoje.year();
        if (m.capturedLength(3) == 4)
            ano = m.captured(3).toInt();
        else if (m.capturedLength(3) == 2)
            ano = 2000 + m.captured(3).toInt();
        d = QDate(ano, m.captured(2).toInt(), m.captured(1).toInt());
    }
    // Unmatched text, or an impossible day such as 31/02, falls back to today.
    if (!d.isValid())
        d = hoje;
    return RecuarDataFutura(d, hoje);
}

QTime HoraAndroid(const QString &texto, const QTime &agora)
{
    const QString t = texto.trimmed();
    // "H" allows a one-digit hour, so "8:05:00" and "8:05" both read; the form with seconds is
    // tried first.
    QTime h = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    if (!h.isValid())
        h = QTime::fromString(t, QStringLiteral("H:mm"));
    return h.isValid() ? h : agora;
}

LeituraAndroid LerTextoAndroid(const QString &texto, const QString &rotuloBrinco)
{
    LeituraAndroid r;
    const QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QString animalAcima;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString &linha = linhas.at(i);
        if (linha.trimmed().isEmpty())
            continue;
        // A 1-based index in the split list, which counts blank lines too, so it matches the
        // file's own line numbers.
        const int numero = i + 1;
        // Records the failing line and its message on r, then returns r with the lines read so
        // far. A null valor adds no quoted text.
        auto falhar = [&](unsigned mensagem, const QString &valor = QString()) {
            r.linhaErro = numero;
            r.mensagem = mensagem;
            r.erro = TextoIdioma(1452).arg(numero);
            if (!valor.isNull())
                r.erro += QStringLiteral(": \"%1\"").arg(valor);
            return r;
        };
        const QStringList campos = linha.split(QLatin1Char(';'));
        LinhaAndroid l;
        l.linhaArquivo = numero;
        l.data = campo(campos, 1).trimmed();
        l.hora = campo(campos, 2).trimmed();
        const QString terceiro = campo(campos, 3).trimmed();
        if (terceiro.startsWith(QLatin1String("EVE"))) {
            // An event before any animal line has no animal to belong to, so the file is refused.
            if (animalAcima.isEmpty())
                return falhar(MensagemEventoSemAnimal);
            l.animal = animalAcima;
            l.evento = terceiro;
            l.valor = campo(campos, 4).trimmed();
            l.tarefa = LegendaEventoAndroid(l.evento, rotuloBrinco);
            // Only the two weighing events have their value checked here; other events keep their
            // value as read.
            if ((l.evento == QLatin1String("EVE_PESA_ELETRO") || l.evento == QLatin1String("EVE_PESA_MAN"))
                && !PesoAndroid(l.valor))
                return falhar(MensagemPesoInvalido, l.valor);
        } else {
            if (terceiro.isEmpty())
                return falhar(MensagemNumeroVazio);
            // A number longer than 15 characters is refused. A valid one becomes the animal for
            // the event lines that follow, until the next animal line.
            if (terceiro.size() > 15)
                return falhar(MensagemNumeroLongo, terceiro);
            l.animal = terceiro;
            l.tarefa = QStringLiteral("Cadastro");
            animalAcima = terceiro;
        }
        r.linhas.append(l);
    }
    return r;
}

std::optional<LeituraAndroid> LerArquivoAndroid(const QString &caminho, const QString &rotuloBrinco)
{
    QFile f(caminho);
    // Returns nothing only when the file cannot be opened; errors in the content come back inside
    // the LeituraAndroid.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    QString texto = DecodificarTextoArquivo(bytes);
    // A leading byte order mark is dropped, so it does not stick to the first field of the first
    // line.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return LerTextoAndroid(texto, rotuloBrinco);
}

} // namespace bovanta
