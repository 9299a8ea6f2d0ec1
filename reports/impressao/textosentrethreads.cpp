#include "reports/impressao/textosentrethreads.h"

#include <QSet>

#include <mutex>

namespace bovanta {

namespace {

// What the program keeps at most: the small tables of a farm hold a few
// thousand texts, its weighings a few tens of thousands of weights and
// dates (about 40 000 on a herd of 250 000 animals weighed 980 000 times).
constexpr qsizetype TextosGuardadosNoMaximo = 262144;
constexpr qsizetype CaracteresGuardadosNoMaximo = 4 * 1024 * 1024;

struct Guardados
{
    std::mutex trava;
    QSet<QString> textos; // never removed: their characters stay where they are
    qsizetype caracteres = 0;
};

Guardados &TextosGuardados()
{
    static Guardados *g = new Guardados; // outlives every thread that may still hold its texts
    return *g;
}

} // namespace

QString TextoPermanente(QStringView texto)
{
    if (texto.isNull())
        return QString();
    if (texto.isEmpty())
        return QStringLiteral("");
    Guardados &g = TextosGuardados();
    const std::lock_guard trava(g.trava);
    auto i = g.textos.constFind(texto.toString());
    if (i == g.textos.cend()) {
        if (g.textos.size() >= TextosGuardadosNoMaximo || g.caracteres + texto.size() > CaracteresGuardadosNoMaximo)
            return texto.toString();
        i = g.textos.insert(QString(texto.data(), texto.size()));
        g.caracteres += texto.size();
    }
    return QString::fromRawData(i->constData(), i->size());
}

namespace {

const QString *TextoDe(const QVariant &valor)
{
    return valor.typeId() == QMetaType::QString ? static_cast<const QString *>(valor.constData()) : nullptr;
}

} // namespace

bool TextoSemContagem(const QString &texto)
{
    // A literal, a null text and one made on characters kept elsewhere
    // carry no count.
    return !const_cast<QString &>(texto).data_ptr().d_ptr();
}

QString TextoProprio(const QString &texto)
{
    if (TextoSemContagem(texto))
        return texto;
    // An empty one is made without taking memory.
    return QString(texto.constData(), texto.size());
}

QString TextoProprio(const QVariant &valor)
{
    if (const QString *t = TextoDe(valor))
        return TextoProprio(*t);
    return valor.toString();
}

QVariant ValorProprio(const QVariant &valor)
{
    if (const QString *t = TextoDe(valor))
        return TextoSemContagem(*t) ? valor : QVariant(TextoProprio(*t));
    return valor;
}

} // namespace bovanta
