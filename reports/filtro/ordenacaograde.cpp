#include "reports/filtro/ordenacaograde.h"

#include "reports/filtro/esperamotor.h"

#include <QCollator>
#include <QDate>
#include <QLocale>

#include <algorithm>

namespace bovanta {

OrdemIdioma::OrdemIdioma() : m_colacao(QLocale())   // the program's language (the settings make it the default)
{
    m_colacao.setCaseSensitivity(Qt::CaseInsensitive);
}

QCollatorSortKey OrdemIdioma::chave(const QString &texto) const
{
    // Case folded too, so that the case counts for nothing whatever the
    // locale's collation makes of it; every text ends in a character the
    // collation puts after all others, so a text that begins a longer one
    // sorts after it (A10 before A1).
    return m_colacao.sortKey(texto.toCaseFolded() + QChar(0xFFFF));
}

bool OrdenarGrade(QVector<QStringList> &linhas, int chave)
{
    if (linhas.size() < 3 || chave < 1 || chave > 4)
        return true;
    const bool data = chave == 2 || chave == 4;
    struct Linha
    {
        QCollatorSortKey chave;
        std::vector<QCollatorSortKey> celulas;
        QStringList texto;
    };
    const OrdemIdioma ordem;
    std::vector<Linha> dados;
    for (int i = 1; i < linhas.size(); ++i) {
        RelatarEspera(i);   // a report's grid: its wait stays live
        const QString celula = linhas[i].value(chave);
        QString k = celula;
        if (data) {
            const QDate d = QDate::fromString(celula.trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid())
                return false;
            k = d.toString(QStringLiteral("yyyyMMdd"));
        }
        Linha l{ordem.chave(k), {}, linhas[i]};
        for (const QString &c : linhas[i])
            l.celulas.push_back(ordem.chave(c));
        dados.push_back(std::move(l));
    }
    std::stable_sort(dados.begin(), dados.end(), [](const Linha &a, const Linha &b) {
        if (const int c = a.chave.compare(b.chave))
            return c < 0;
        for (size_t i = 0; i < std::min(a.celulas.size(), b.celulas.size()); ++i)
            if (const int c = a.celulas[i].compare(b.celulas[i]))
                return c < 0;
        return false;
    });
    for (int i = 0; i < int(dados.size()); ++i)
        linhas[i + 1] = dados[size_t(i)].texto;
    return true;
}

QString PreencherTexto(const QString &texto, const QString &preenchimento, int tamanho, bool direita)
{
    QString r = texto;
    if (preenchimento.isEmpty())
        return r;
    tamanho = std::min(tamanho, 127);
    while (r.size() < tamanho)
        r = direita ? r + preenchimento : preenchimento + r;
    return r;
}

} // namespace bovanta
