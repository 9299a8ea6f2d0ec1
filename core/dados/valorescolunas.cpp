/*
 * Checks a value against a column's catalogue description before it is written: text length in
 * characters, numbers parsed and range-checked, dates and times parsed and held to the engine's
 * years. ProblemaDoValor picks the check by column type, while ProblemaDoNumeroDigitado checks
 * text typed with a comma as decimal mark, and DescreverProblema turns the result into a message.
 * VerificacaoColunas caches each table's columns, keyed by upper-case name, for its connection,
 * and hands back pointers into that cache. Invalid, null or empty-text values are never reported
 * as a problem here.
 */
#include "core/dados/valorescolunas.h"

#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/base/textos.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace bovanta {

namespace {

// The engine keeps dates of the years 1 to 9999.
bool dataDoMotor(const QDate &d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

ProblemaValor numero(const MetadadosColuna &c, const QVariant &valor)
{
    double n = 0;
    if (valor.typeId() == QMetaType::QString) {
        try {
            n = TextoParaReal(valor.toString());
        } catch (const ErroConversao &) {
            return ProblemaValor::NaoNumero;
        }
    } else {
        bool ok = false;
        n = valor.toDouble(&ok);
        if (!ok)
            return ProblemaValor::NaoNumero;
    }
    // NaN and infinities are refused before the range check.
    if (!std::isfinite(n))
        return ProblemaValor::NaoNumero;
    // An integer column refuses 2.5 as not a number but takes 3.0.
    if (c.tipo == TipoColuna::Inteiro && n != std::trunc(n))
        return ProblemaValor::NaoNumero;
    return c.cabe(n) ? ProblemaValor::Nenhum : ProblemaValor::NumeroGrande;
}

ProblemaValor dataOuHora(const MetadadosColuna &c, const QVariant &valor)
{
    const bool texto = valor.typeId() == QMetaType::QString;
    bool ok = false;
    try {
        switch (c.tipo) {
        case TipoColuna::Data:
            // A date column takes the date part of a date-time, so the time of day is ignored.
            ok = dataDoMotor(texto ? TextoParaData(valor.toString())
                             : valor.typeId() == QMetaType::QDateTime ? valor.toDateTime().date()
                                                                      : valor.toDate());
            break;
        case TipoColuna::Hora:
            ok = (texto ? TextoParaHora(valor.toString())
                  : valor.typeId() == QMetaType::QDateTime ? valor.toDateTime().time()
                                                           : valor.toTime()).isValid();
            break;
        default:
            // Any other type is treated as a timestamp: a date alone needs only the year range,
            // and a date-time needs both a valid value and that range.
            if (valor.typeId() == QMetaType::QTime) {
                ok = valor.toTime().isValid();   // a time alone is stored on the engine's base day
            } else if (valor.typeId() == QMetaType::QDate) {
                ok = dataDoMotor(valor.toDate());
            } else {
                const QDateTime d = texto ? TextoParaDataHora(valor.toString()) : valor.toDateTime();
                ok = d.isValid() && dataDoMotor(d.date());
            }
        }
    } catch (const ErroConversao &) {
        // A text the converters cannot read is an invalid date, not an error passed up.
        ok = false;
    }
    return ok ? ProblemaValor::Nenhum : ProblemaValor::DataInvalida;
}

} // namespace

ProblemaValor ProblemaDoValor(const MetadadosColuna &c, const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty()))
        return ProblemaValor::Nenhum;
    switch (c.tipo) {
    case TipoColuna::Texto: {
        // Characters, not bytes or UTF-16 units: the engine counts characters.
        const qsizetype caracteres = valor.toString().toUcs4().size();
        // A size of 0 or below means the length is not checked.
        return c.tamanho > 0 && caracteres > c.tamanho ? ProblemaValor::TextoLongo : ProblemaValor::Nenhum;
    }
    case TipoColuna::Inteiro:
    case TipoColuna::Decimal:
    case TipoColuna::Real:
        return numero(c, valor);
    case TipoColuna::Data:
    case TipoColuna::Hora:
    case TipoColuna::DataHora:
        return dataOuHora(c, valor);
    // Columns of any other type are not checked.
    default:
        return ProblemaValor::Nenhum;
    }
}

ProblemaValor ProblemaDoNumeroDigitado(const MetadadosColuna &c, const QString &texto, bool negativo)
{
    // Exponents and plus signs are never a farm's number.
    static const QRegularExpression inteiro(QStringLiteral("^\\s*-?\\d+\\s*$"));
    // Accepts "12", "12,", ",5" and "-3,25"; refuses "1.5", "+1" and "1e3".
    static const QRegularExpression decimal(QStringLiteral("^\\s*-?(\\d+(,\\d*)?|,\\d+)\\s*$"));
    const bool comDecimais = c.tipo != TipoColuna::Inteiro;
    if (!(comDecimais ? decimal : inteiro).match(texto).hasMatch())
        return ProblemaValor::NaoNumero;
    // After the pattern matched, a minus can only be the leading sign.
    if (!negativo && texto.contains(u'-'))
        return ProblemaValor::Negativo;
    // Trailing zeros do not count: with scale 2, "1,2500" keeps "25" and passes, while "1,255"
    // keeps three digits and is refused. Real columns skip this check.
    if (c.tipo == TipoColuna::Decimal && texto.contains(u',')) {
        QString decimais = texto.section(u',', 1).trimmed();
        while (decimais.endsWith(u'0'))
            decimais.chop(1);
        if (decimais.size() > c.escala)
            return ProblemaValor::DecimaisDemais;
    }
    double n = 0;
    try {
        n = TextoParaReal(texto);
    } catch (const ErroConversao &) {
        return ProblemaValor::NaoNumero;
    }
    return c.cabe(n) ? ProblemaValor::Nenhum : ProblemaValor::NumeroGrande;
}

QString DescreverProblema(ProblemaValor problema, const MetadadosColuna &c)
{
    switch (problema) {
    case ProblemaValor::Nenhum:
        return QString();
    case ProblemaValor::TextoLongo:
        return QStringLiteral("mais de %1 caracteres").arg(c.tamanho);
    case ProblemaValor::NaoNumero:
        return c.tipo == TipoColuna::Inteiro ? TextoIdioma(1336)
                                             : TextoIdioma(1337);
    case ProblemaValor::NumeroGrande:
        return TextoIdioma(1338);
    case ProblemaValor::DataInvalida:
        return c.tipo == TipoColuna::Hora ? TextoIdioma(1339) : TextoIdioma(1340);
    case ProblemaValor::ColunaDesconhecida:
        return TextoIdioma(1341).arg(c.nome);
    case ProblemaValor::Negativo:
        return TextoIdioma(1342);
    case ProblemaValor::DecimaisDemais:
        return QStringLiteral("mais de %1 casas decimais").arg(c.escala);
    // A database error gives no text here.
    case ProblemaValor::ErroBanco:
        return QString();
    }
    return QString();
}

VerificacaoColunas::VerificacaoColunas(QString conexao) : m_conexao(std::move(conexao)) {}

const MetadadosColuna *VerificacaoColunas::coluna(const QString &tabela, const QString &coluna)
{
    // Cleared first so that verificar can tell a failed catalogue read from a column that does not
    // exist.
    m_erro = QSqlError();
    // Names as the program spells them (upper case) are found at once.
    auto it = m_tabelas.find(tabela);
    if (it != m_tabelas.end()) {
        const auto c = it->constFind(coluna);
        if (c != it->constEnd())
            return &c.value();
    }
    const QString t = tabela.trimmed().toUpper();
    it = m_tabelas.find(t);
    if (it == m_tabelas.end()) {
        QHash<QString, MetadadosColuna> porNome;
        // A read error is left in m_erro; a table with no columns and no error falls through as
        // unknown.
        for (const MetadadosColuna &m : CatalogoColunas::colunas(m_conexao, t, &m_erro))
            porNome.insert(m.nome.toUpper(), m);
        if (porNome.isEmpty())
            return nullptr;   // not kept: a failed read is tried again
        it = m_tabelas.insert(t, porNome);
    }
    // The column name is matched the way the cache stores it, trimmed and in upper case.
    const auto c = it->constFind(coluna.trimmed().toUpper());
    return c == it->constEnd() ? nullptr : &c.value();
}

ProblemaValor VerificacaoColunas::verificar(const QString &tabela, const QString &nomeColuna, const QVariant &valor)
{
    const MetadadosColuna *c = coluna(tabela, nomeColuna);
    if (!c)
        return m_erro.isValid() ? ProblemaValor::ErroBanco : ProblemaValor::ColunaDesconhecida;
    return ProblemaDoValor(*c, valor);
}

} // namespace bovanta
