/*
 * Decides, before anything is written, whether a value can go into a column as MetadadosColuna
 * describes it, and names the problem in the user's words. The overload taking a MetadadosColuna
 * goes by the column's type: text by its length, numbers through numero and dates and times
 * through dataHora. The overload taking names looks the column up in CatalogoColunas and then
 * hands over to the first one. Null and empty values pass before any type is looked at.
 */
#include "core/dados/verificacaocolunas.h"

#include "core/base/conversoes.h"
#include "core/base/erros.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace bovanta {

namespace {

// The engine keeps dates of the years 1 to 9999.
bool dataDoMotor(const QDate &d)
{
    // QDate accepts years outside 1..9999, such as 10000 or negative years, and those are refused
    // here, as is a QDate that is not valid.
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

FalhaColuna numero(const MetadadosColuna &m, const QVariant &valor)
{
    double v = 0;
    // Text is read as typed numbers are, and TextoParaReal reports a non-number by throwing
    // ErroConversao; any other variant, such as an int or a double, goes through QVariant's own
    // conversion.
    if (valor.typeId() == QMetaType::QString) {
        try {
            v = TextoParaReal(valor.toString());
        } catch (const ErroConversao &) {
            return FalhaColuna::NaoNumero;
        }
    } else {
        bool ok = false;
        v = valor.toDouble(&ok);
        if (!ok)
            return FalhaColuna::NaoNumero;
    }
    // Infinity or NaN, which a conversion can yield, is no number a column stores.
    if (!std::isfinite(v))
        return FalhaColuna::NaoNumero;
    // An integer column refuses a fraction: 2.5 fails here as NaoNumero, while 2.0 goes on to the
    // size check.
    if (m.tipo == TipoColuna::Inteiro && v != std::trunc(v))
        return FalhaColuna::NaoNumero;
    // Whether the digits fit is left to MetadadosColuna::cabe.
    return m.cabe(v) ? FalhaColuna::Nenhuma : FalhaColuna::NumeroGrande;
}

FalhaColuna dataHora(const MetadadosColuna &m, const QVariant &valor)
{
    // Text is read by the program's own parsers, which throw on a malformed value; a variant
    // already holding a date or time is taken as it is.
    const bool texto = valor.typeId() == QMetaType::QString;
    try {
        switch (m.tipo) {
        case TipoColuna::Data:
            return dataDoMotor(texto ? TextoParaData(valor.toString()) : valor.toDate()) ? FalhaColuna::Nenhuma
                                                                                         : FalhaColuna::DataInvalida;
        case TipoColuna::Hora:
            // A time has no year, so only its validity counts.
            return (texto ? TextoParaHora(valor.toString()) : valor.toTime()).isValid() ? FalhaColuna::Nenhuma
                                                                                       : FalhaColuna::DataInvalida;
        default: {
            // The default branch serves DataHora, the only other type VerificarValorColuna sends
            // here.
            const QDateTime d = texto ? TextoParaDataHora(valor.toString()) : valor.toDateTime();
            return d.isValid() && dataDoMotor(d.date()) ? FalhaColuna::Nenhuma : FalhaColuna::DataInvalida;
        }
        }
    } catch (const ErroConversao &) {
        return FalhaColuna::DataInvalida;
    }
}

} // namespace

FalhaColuna VerificarValorColuna(const MetadadosColuna &m, const QVariant &valor)
{
    // Empty text counts as no value, the same as null.
    if (valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty()))
        return FalhaColuna::Nenhuma;
    switch (m.tipo) {
    case TipoColuna::Texto:
        // A size of zero or less means no length is known, so any text passes; with size 30, a
        // text of 31 characters is TextoLongo.
        return m.tamanho > 0 && valor.toString().size() > m.tamanho ? FalhaColuna::TextoLongo : FalhaColuna::Nenhuma;
    case TipoColuna::Inteiro:
    case TipoColuna::Decimal:
    case TipoColuna::Real:
        return numero(m, valor);
    case TipoColuna::Data:
    case TipoColuna::Hora:
    case TipoColuna::DataHora:
        return dataHora(m, valor);
    default:
        // Any type without a rule here is accepted.
        return FalhaColuna::Nenhuma;
    }
}

FalhaColuna VerificarValorColuna(const QString &conexao, const QString &tabela, const QString &coluna,
                                 const QVariant &valor)
{
    // The name is trimmed and uppercased before it is compared with MetadadosColuna::nome, so "
    // peso" and "PESO" look up the same column.
    const QString nome = coluna.trimmed().toUpper();
    // When no column of the list has that name, an empty list included, the answer is
    // ColunaDesconhecida; when several do, the first one is used.
    const QList<MetadadosColuna> colunas = CatalogoColunas::colunas(conexao, tabela);
    for (const MetadadosColuna &m : colunas)
        if (m.nome == nome)
            return VerificarValorColuna(m, valor);
    return FalhaColuna::ColunaDesconhecida;
}

QString DescreverFalhaColuna(FalhaColuna falha, const MetadadosColuna &m)
{
    switch (falha) {
    case FalhaColuna::Nenhuma:
        return QString();
    case FalhaColuna::TextoLongo:
        return QStringLiteral("mais de %1 caracteres").arg(m.tamanho);
    case FalhaColuna::NaoNumero:
        return m.tipo == TipoColuna::Inteiro ? QStringLiteral("não é um número inteiro")
                                             : QStringLiteral("não é um número");
    case FalhaColuna::NumeroGrande:
        return QStringLiteral("número grande demais para o campo");
    case FalhaColuna::DataInvalida:
        return m.tipo == TipoColuna::Hora ? QStringLiteral("hora inválida") : QStringLiteral("data inválida");
    case FalhaColuna::ColunaDesconhecida:
        // The name shown is that of the MetadadosColuna passed in, so the caller must pass one
        // carrying the name it looked for.
        return QStringLiteral("campo %1 não encontrado no banco de dados").arg(m.nome);
    }
    // Reached only for a value outside the enum's listed members.
    return QString();
}

} // namespace bovanta
