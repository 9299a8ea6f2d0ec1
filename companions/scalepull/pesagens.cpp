/*
 * Turns the indicator's reply payloads into weighings and file records, and formats the lines
 * Scalepull writes from them. BCD date and time bytes become "dd/mm" and "HH:MM". A two-byte
 * little-endian raw value becomes a weight with a decimal comma. Zero bytes inside a tag become
 * '0'. A weighing whose stamp does not decode is refused, while a file record keeps an empty date
 * or time instead.
 */
#include "companions/scalepull/pesagens.h"

#include "companions/envio/arquivopedido.h"

namespace bovanta {

// Entries outside 1 to 8 give an empty string; any language other than 2 falls back to Portuguese.
QString TextoIndicador(int entrada, int idioma)
{
    static const char16_t *const portugues[] = {
        u"Aguarde...", u"Recebendo arquivos...", u"Recebendo pesos...", u"Recebendo eventos...",
        u"Falhou...", u"Buscando pesos... ", u"Porta serial não funciona!", u"Erro"};
    static const char16_t *const espanhol[] = {
        u"Espera...", u"Recepción archivos...", u"Recepción pesos...", u"Recepción eventos...",
        u"Falló...", u"Buscando pesos... ", u"¡La puerta serial no funciona!", u"Error"};
    if (entrada < 1 || entrada > 8)
        return QString();
    return QString::fromUtf16(idioma == 2 ? espanhol[entrada - 1] : portugues[entrada - 1]);
}

// Worked cases: 567 with precisao 100 splits into 56 and 7, and 567 is below 1000, so it gives
// "56,70". 1005 reaches 1000, so its 5 is dropped: "100,00". 5 has an integer part of 0, so it
// gives ",50".
QString FormatarPeso(unsigned bruto, int precisao)
{
    // Work in tenths to keep the value exact.
    unsigned inteiro = bruto / 10;
    unsigned decimo = bruto % 10;
    // The comparison is widened to 64 bits so that precisao times 10 cannot overflow, and a
    // negative precisao compares as signed.
    if (qint64(bruto) >= qint64(precisao) * 10)
        decimo = 0;
    QString texto = inteiro == 0 ? QString() : QString::number(inteiro);
    return texto + u',' + QString::number(decimo) + u'0';
}

// Both nibbles must be decimal digits: 0x25 gives 25, and 0x2A gives nothing.
static std::optional<int> ValorBcd(quint8 b)
{
    const int alto = b >> 4, baixo = b & 0x0F;
    if (alto > 9 || baixo > 9)
        return std::nullopt;
    return alto * 10 + baixo;
}

std::optional<QString> DataBcd(quint8 dia, quint8 mes)
{
    const auto d = ValorBcd(dia), m = ValorBcd(mes);
    // A leap year, so that 29/02 is a date.
    if (!d || !m || !QDate::isValid(2000, *m, *d))
        return std::nullopt;
    // A valid BCD byte printed in base 16 shows its own two decimal digits, so 0x05 prints as
    // "05".
    return QStringLiteral("%1/%2").arg(dia, 2, 16, QLatin1Char('0')).arg(mes, 2, 16, QLatin1Char('0'));
}

std::optional<QString> HoraBcd(quint8 hora, quint8 minuto)
{
    const auto h = ValorBcd(hora), m = ValorBcd(minuto);
    if (!h || !m || !QTime::isValid(*h, *m, 0))
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(*h, 2, 10, QLatin1Char('0')).arg(*m, 2, 10, QLatin1Char('0'));
}

static unsigned Palavra(const QByteArray &c, int i)
{
    // Little-endian, low byte first: 0x37 followed by 0x02 gives 55 + 512 = 567. The caller's size
    // check keeps i + 1 inside the payload.
    return unsigned(quint8(c.at(i))) + 256u * unsigned(quint8(c.at(i + 1)));
}

std::optional<RegistroArquivoIndicador> DecodificarArquivo(const QByteArray &carga)
{
    // Layout: date in bytes 0-1, time in 2-3, name in 4-7, first weighing index in 8-9, count in
    // 10-11.
    if (carga.size() < 12)
        return std::nullopt;
    const auto data = DataBcd(quint8(carga.at(0)), quint8(carga.at(1)));
    const auto hora = HoraBcd(quint8(carga.at(2)), quint8(carga.at(3)));
    RegistroArquivoIndicador r;
    // The file's own date and time are not written anywhere; a file whose
    // stamp does not decode still holds its weighings.
    r.data = data.value_or(QString());
    r.hora = hora.value_or(QString());
    r.nome = DeCodigoWindows(carga.mid(4, 4));
    r.primeira = int(Palavra(carga, 8));
    r.quantidade = int(Palavra(carga, 10));
    return r;
}

std::optional<PesagemIndicador> DecodificarPesagem(const QByteArray &carga)
{
    // Layout: date in bytes 0-1, time in 2-3, tag in 4-18, raw weight in 20-21; byte 19 is not
    // read.
    if (carga.size() < 22)
        return std::nullopt;
    const auto data = DataBcd(quint8(carga.at(0)), quint8(carga.at(1)));
    const auto hora = HoraBcd(quint8(carga.at(2)), quint8(carga.at(3)));
    if (!data || !hora)
        return std::nullopt;
    PesagemIndicador p;
    p.data = *data;
    p.hora = *hora;
    QByteArray tag = carga.mid(4, 15);
    // A tag shorter than 15 characters ends in zero bytes, and these become digits:
    // "98200000000004" plus one zero byte gives "982000000000040".
    for (char &c : tag) {
        if (c == 0)
            c = '0';
    }
    p.tag = DeCodigoWindows(tag);
    p.bruto = Palavra(carga, 20);
    return p;
}

QString PesagemIndicador::linhaPesagens(int precisao) const
{
    return data + u';' + hora + u';' + tag + u';' + FormatarPeso(bruto, precisao) + u';';
}

QStringList PesagemIndicador::linhasDados(int precisao) const
{
    // The tag line carries asterisks where a weight would go; the event line repeats the date and
    // time, followed by the weight.
    return {data + u';' + hora + u';' + tag + QStringLiteral(";**********"),
            data + u';' + hora + QStringLiteral(";EVE_PESA_ELETRO;") + FormatarPeso(bruto, precisao)};
}

QString NomeCopiaDatada(const QDateTime &quando)
{
    // 6 May 2026 at 07:08 gives "2026 05 06 07 08 pesagens_balanca.txt".
    return quando.toString(QStringLiteral("yyyy MM dd HH mm")) + QStringLiteral(" pesagens_balanca.txt");
}

} // namespace bovanta
