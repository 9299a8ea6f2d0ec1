#pragma once
// The weighing indicator's records and the lines Scalepull writes from them.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace bovanta {

// Scalepull's own text table: entry 1 to 8, language 1 Portuguese, 2 Spanish.
QString TextoIndicador(int entrada, int idioma);

// The weight from its raw value (weight x 10): when not below `precisao`
// the decimals are dropped; two decimals, decimal comma, no leading zero
// below 1 ("56,70", "123,00", ",50").
QString FormatarPeso(unsigned bruto, int precisao);

// A file record of the indicator (reply to 'B').
struct RegistroArquivoIndicador
{
    QString data, hora, nome;
    int primeira = 0;     // index of its first weighing
    int quantidade = 0;   // number of its weighings
};

// A weighing of the indicator (reply to 'D').
struct PesagemIndicador
{
    QString data;     // dd/mm
    QString hora;     // HH:MM
    QString tag;      // 15 characters
    unsigned bruto = 0;

    QString linhaPesagens(int precisao) const;    // pesagens_balanca.txt
    QStringList linhasDados(int precisao) const;  // the two dados.txt lines
};

// "dd/mm" from the two date bytes (BCD), or nothing when they are not a day
// and month of the calendar.
std::optional<QString> DataBcd(quint8 dia, quint8 mes);
// "HH:MM" from the two time bytes (BCD), or nothing when not a time of day.
std::optional<QString> HoraBcd(quint8 hora, quint8 minuto);

// Decoding of the reply payloads; nothing when the payload is too short or
// its date or time bytes do not decode.
std::optional<RegistroArquivoIndicador> DecodificarArquivo(const QByteArray &carga);
std::optional<PesagemIndicador> DecodificarPesagem(const QByteArray &carga);

// The dated copy's name: "YYYY MM DD HH MM pesagens_balanca.txt".
QString NomeCopiaDatada(const QDateTime &quando);

} // namespace bovanta
