#include "core/dados/valorescolunas.h"

#include "core/base/conversoes.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace bovanta {

namespace {

bool ehNumero(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

ProblemaValor numero(const MetadadosColuna &c, const QVariant &valor)
{
    double n = 0;
    if (ehNumero(valor)) {
        n = valor.toDouble();
    } else {
        try {
            n = TextoParaReal(valor.toString());
        } catch (...) {
            return ProblemaValor::NumeroInvalido;
        }
    }
    if (!std::isfinite(n) || !c.cabe(n))
        return ProblemaValor::NumeroInvalido;
    if (c.tipo == TipoColuna::Inteiro && n != std::trunc(n))
        return ProblemaValor::NumeroInvalido;
    return ProblemaValor::Nenhum;
}

ProblemaValor dataOuHora(const MetadadosColuna &c, const QVariant &valor)
{
    const int tipo = valor.typeId();
    bool ok = false;
    if (c.tipo == TipoColuna::Data) {
        ok = tipo == QMetaType::QDate ? valor.toDate().isValid()
             : tipo == QMetaType::QDateTime ? valor.toDateTime().isValid()
                                            : DataValida(valor.toString());
    } else if (c.tipo == TipoColuna::Hora) {
        ok = tipo == QMetaType::QTime ? valor.toTime().isValid()
             : tipo == QMetaType::QDateTime ? valor.toDateTime().isValid()
                                            : HoraValida(valor.toString());
    } else {
        if (tipo == QMetaType::QDateTime)
            ok = valor.toDateTime().isValid();
        else if (tipo == QMetaType::QDate)
            ok = valor.toDate().isValid();
        else if (tipo == QMetaType::QTime)
            ok = valor.toTime().isValid();   // a time alone is stored on the engine's base day
        else {
            try {
                TextoParaDataHora(valor.toString());
                ok = true;
            } catch (...) {
                ok = false;
            }
        }
    }
    return ok ? ProblemaValor::Nenhum : ProblemaValor::DataInvalida;
}

} // namespace

ProblemaValor ProblemaDoValor(const MetadadosColuna &c, const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return ProblemaValor::Nenhum;
    switch (c.tipo) {
    case TipoColuna::Texto: {
        // Characters, not bytes or UTF-16 units: the engine counts characters.
        const qsizetype caracteres = valor.toString().toUcs4().size();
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
    default:
        return ProblemaValor::Nenhum;
    }
}

VerificacaoColunas::VerificacaoColunas(QString conexao) : m_conexao(std::move(conexao)) {}

const MetadadosColuna *VerificacaoColunas::coluna(const QString &tabela, const QString &coluna)
{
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
        for (const MetadadosColuna &m : CatalogoColunas::colunas(m_conexao, t))
            porNome.insert(m.nome.toUpper(), m);
        if (porNome.isEmpty())
            return nullptr;   // not kept: a failed read is tried again
        it = m_tabelas.insert(t, porNome);
    }
    const auto c = it->constFind(coluna.trimmed().toUpper());
    return c == it->constEnd() ? nullptr : &c.value();
}

ProblemaValor VerificacaoColunas::verificar(const QString &tabela, const QString &nomeColuna, const QVariant &valor)
{
    const MetadadosColuna *c = coluna(tabela, nomeColuna);
    return c ? ProblemaDoValor(*c, valor) : ProblemaValor::ColunaDesconhecida;
}

} // namespace bovanta
