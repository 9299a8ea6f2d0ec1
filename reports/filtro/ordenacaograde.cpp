#include "reports/filtro/ordenacaograde.h"

#include <QDate>

#include <algorithm>

namespace bovanta {

bool OrdenarGrade(QVector<QStringList> &linhas, int chave)
{
    if (linhas.size() < 3 || chave < 1 || chave > 4)
        return true;
    const bool data = chave == 2 || chave == 4;
    struct Linha
    {
        QString chave;
        QStringList celulas;
    };
    std::vector<Linha> dados;
    for (int i = 1; i < linhas.size(); ++i) {
        const QString celula = linhas[i].value(chave);
        QString k = celula;
        if (data) {
            const QDate d = QDate::fromString(celula.trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid())
                return false;
            k = d.toString(QStringLiteral("yyyyMMdd"));
        }
        dados.push_back({k, linhas[i]});
    }
    std::stable_sort(dados.begin(), dados.end(), [](const Linha &a, const Linha &b) {
        if (const int c = a.chave.compare(b.chave, Qt::CaseInsensitive))
            return c < 0;
        for (int i = 0; i < std::min(a.celulas.size(), b.celulas.size()); ++i)
            if (const int c = a.celulas[i].compare(b.celulas[i], Qt::CaseInsensitive))
                return c < 0;
        return false;
    });
    for (int i = 0; i < int(dados.size()); ++i)
        linhas[i + 1] = dados[size_t(i)].celulas;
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
