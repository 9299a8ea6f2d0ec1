#include "core/regras/listaanimais.h"
#include "core/dados/rotinasbd.h"

namespace bovanta {

QString EscaparLike(const QString &texto)
{
    QString s;
    s.reserve(texto.size() + 4);
    for (QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            s += QLatin1Char('\\');
        s += c;
    }
    return s;
}

QString LimparTextoBusca(const QString &texto)
{
    QString s = texto;
    s.remove(QLatin1Char('%'));
    s.remove(QLatin1Char('_'));
    return s;
}

CondicaoSql MontarFiltroAnimais(const FiltroAnimais &filtro)
{
    CondicaoSql r;
    const QString padrao = QLatin1Char('%') + EscaparLike(filtro.busca) + QLatin1Char('%');
    // One value per column, each cast to a text as long as the pattern: the
    // engine would otherwise type the pattern like the column it is compared
    // with (15 characters for the internal number) and fail while reading the
    // rows of a longer search. The length is the program's own number.
    const QString tipo = QStringLiteral("VARCHAR(%1)").arg(qMax(qsizetype(64), padrao.size()));
    r.condicao = QStringLiteral("(ANIMAIS.COD_ANIMAL LIKE CAST(:PBUSCA AS %1) ESCAPE '\\' OR"
                                " ANIMAIS.NOME LIKE CAST(:PBUSCA2 AS %1) ESCAPE '\\')")
                     .arg(tipo);
    r.parametros.insert(QStringLiteral(":PBUSCA"), padrao);
    r.parametros.insert(QStringLiteral(":PBUSCA2"), padrao);
    if (filtro.ocultarInativos)
        // An animal without a category is not inactive: it stays in the list
        // (as it counts among the live animals of the status bar).
        r.condicao += QStringLiteral(" AND ") + CondicaoAnimalAtivo(u"ANIMAIS"_qs, SemCategoria::Incluido);
    if (filtro.somenteAparte)
        r.condicao += QStringLiteral(" AND ANIMAIS.APARTE = 'S'");
    if (!filtro.codigoFazenda.isEmpty()) {
        r.condicao += QStringLiteral(" AND C.CODIGO = :PFAZENDA");
        r.parametros.insert(QStringLiteral(":PFAZENDA"), filtro.codigoFazenda);
    }
    return r;
}

static QString textoDe(const std::optional<QVariant> &v)
{
    if (!v || v->isNull())
        return QString();
    return v->toString().trimmed();
}

// The colour of a code among the pairs; none when it is not one of them.
static CorLegenda corDoCodigo(const QString &codigo, std::initializer_list<std::pair<const char *, CorLegenda>> cores)
{
    for (const auto &[c, cor] : cores)
        if (codigo == QLatin1String(c))
            return cor;
    return SemCor;
}

CorLegenda CorDaLinha(ModoLegenda modo, const ColunaDaLinha &coluna,
                      const QString &estadoCobertura, const LegendaPersonalizada &personalizada)
{
    switch (modo) {
    case ModoLegenda::Status: {
        CorLegenda cor = SemCor;
        if (textoDe(coluna(QStringLiteral("ORIGEM"))) == QLatin1String("E"))
            cor = Amarelo;
        const QString categoria = textoDe(coluna(QStringLiteral("FG_ID_CATEGORIA")));
        if (categoria == QLatin1String("5"))
            cor = Vermelho;
        else if (categoria == QLatin1String("14"))
            cor = Azul;
        return cor;
    }
    case ModoLegenda::Sexo: {
        return corDoCodigo(textoDe(coluna(QStringLiteral("SEXO"))), {{"F", Vermelho}, {"M", Azul}});
    }
    case ModoLegenda::Reprodutivo: {
        return corDoCodigo(estadoCobertura.trimmed(), {{"2", Vermelho}, {"1", Azul}, {"0", Amarelo}, {"3", Verde}});
    }
    case ModoLegenda::Eras: {
        // The four age classes every farm database starts with are the ERAS
        // rows 1 to 4 (up to 12, 13-24, 25-36 and over 36 months), which cannot
        // be deleted but whose codes each farm may rename: they are told by
        // their key. Codes of older databases ("01", "12", "24", "36") still count.
        bool numero = false;
        const int id = textoDe(coluna(QStringLiteral("FG_ID_ERAS"))).toInt(&numero);
        if (numero && id >= 1 && id <= 4)
            return static_cast<CorLegenda>(id);
        return corDoCodigo(textoDe(coluna(QStringLiteral("ERAS"))),
                           {{"01", Vermelho}, {"12", Azul}, {"24", Amarelo}, {"36", Verde}});
    }
    case ModoLegenda::Personalizavel:
        for (int i = 0; i < 4; ++i) {
            const FiltroLegenda &f = personalizada.filtros[i];
            if (!f.mostrar)
                continue;
            const std::optional<QVariant> v = coluna(f.campo);
            // A column the list does not have gives no colour.
            if (!v || v->isNull())
                continue;
            if (v->toString() == f.valor)
                return static_cast<CorLegenda>(i + 1);
        }
        return SemCor;
    }
    return SemCor;
}

} // namespace bovanta
