/*
 * Keeps a grid's column layout in three name=value files and moves it between those files, a
 * LayoutGrade and a live QTableView. LerLayoutGrade and GravarLayoutGrade handle the files through
 * lerPares and gravarPares. LayoutDaGrade takes a layout from the grid's header, and
 * AplicarLayoutGrade puts one back on the query and the header. Widths are kept in characters: the
 * header's pixels are divided by the font's average character width on capture and multiplied by
 * it on apply, so a stored width follows the font. Column names key all three hashes, and names
 * read from the files are upper-cased.
 */
#include "herd/layoutgrade.h"

#include "core/base/gravacaoarquivo.h"
#include "core/dados/consulta.h"
#include "core/dados/modeloconsulta.h"
#include "core/base/textos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace bovanta {

QStringList ArquivosLayoutGrade(const QString &pastaPrograma, const QString &prefixo)
{
    const QDir pasta(QDir(pastaPrograma).filePath(QStringLiteral("cfg_grids")));
    return {pasta.filePath(prefixo + QStringLiteral("_fieldsvisible_grid.cfg")),
            pasta.filePath(prefixo + QStringLiteral("_fieldsindex_grid.cfg")),
            pasta.filePath(prefixo + QStringLiteral("_fieldsdisplaywidth_grid.cfg"))};
}

namespace {

// name=value lines; false when the file cannot be read.
bool lerPares(const QString &caminho, QList<std::pair<QString, QString>> &pares)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Lines are split on LF only, so the CR that GravarLayoutGrade writes before each LF stays on
    // the line until trimmed() removes it.
    for (const QByteArray &bruta : f.readAll().split('\n')) {
        const QString linha = QString::fromUtf8(bruta).trimmed();
        const qsizetype igual = linha.indexOf(u'=');
        // -1 (no '=') and 0 (an empty name before '=') both skip the line.
        if (igual <= 0)
            continue;
        // " animal = 15 " gives ("ANIMAL", "15"): the name is upper-cased and the value keeps its
        // case.
        pares.append({linha.left(igual).trimmed().toUpper(), linha.mid(igual + 1).trimmed()});
    }
    return true;
}

std::optional<bool> lerBooleano(const QString &v)
{
    // "True" in any case, "1" and "-1" count as true. Any other text gives nullopt, and the caller
    // then drops the line.
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1")
        || v == QLatin1String("-1"))
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0"))
        return false;
    return std::nullopt;
}

bool gravarPares(const QString &caminho, const QStringList &linhas, QString &erro)
{
    QByteArray dados;
    for (const QString &l : linhas)
        dados += l.toUtf8() + "\r\n";
    return GravarArquivo(caminho, dados, &erro);
}

int larguraCaractere(const QTableView &grade)
{
    // At least 1, so the width division in LayoutDaGrade never divides by zero.
    return qMax(1, QFontMetrics(grade.font()).averageCharWidth());
}

} // namespace

std::optional<LayoutGrade> LerLayoutGrade(const QString &pastaPrograma, const QString &prefixo, QString &erro)
{
    erro.clear();
    const QStringList arquivos = ArquivosLayoutGrade(pastaPrograma, prefixo);
    // Only the visibility file decides whether a layout exists at all.
    if (!QFileInfo::exists(arquivos.at(0)))
        return std::nullopt;
    LayoutGrade layout;
    QStringList faltando;
    // i picks both the file and how its values are read: 0 visibility, 1 index, 2 width.
    for (int i = 0; i < 3; ++i) {
        QList<std::pair<QString, QString>> pares;
        if (!lerPares(arquivos.at(i), pares)) {
            faltando << QDir::toNativeSeparators(arquivos.at(i));
            continue;
        }
        for (const auto &[nome, valor] : pares) {
            if (i == 0) {
                if (const auto b = lerBooleano(valor))
                    layout.visivel.insert(nome, *b);
                continue;
            }
            bool ok = false;
            const int n = valor.toInt(&ok);
            // "ANIMAL=abc" and "ANIMAL=-3" leave ANIMAL without an entry, so AplicarLayoutGrade
            // falls back to its defaults for it.
            if (!ok || n < 0)
                continue;
            (i == 1 ? layout.indice : layout.largura).insert(nome, n);
        }
    }
    if (!faltando.isEmpty())
        erro = QStringLiteral("Não foi possível ler o arquivo %1.").arg(faltando.join(QStringLiteral(", ")));
    return layout;
}

bool GravarLayoutGrade(const QString &pastaPrograma, const QString &prefixo, const LayoutGrade &layout, QString &erro)
{
    erro.clear();
    const QStringList arquivos = ArquivosLayoutGrade(pastaPrograma, prefixo);
    // Makes cfg_grids when it is missing.
    QDir().mkpath(QFileInfo(arquivos.at(0)).absolutePath());
    // Columns in their grid order, so the files read like the grid.
    QStringList nomes = layout.visivel.keys();
    // Only columns with a visibility entry are written. A column with no index sorts as 9999, and
    // equal indices sort by name: C=0, A=2, B with none are written as C, A, B.
    std::sort(nomes.begin(), nomes.end(), [&layout](const QString &a, const QString &b) {
        return layout.indice.value(a, 9999) < layout.indice.value(b, 9999)
               || (layout.indice.value(a, 9999) == layout.indice.value(b, 9999) && a < b);
    });
    QStringList vis, ind, lar;
    for (const QString &n : nomes) {
        vis << n + (layout.visivel.value(n) ? QStringLiteral("=True") : QStringLiteral("=False"));
        // value() gives 0 for a missing index or width, so each written column gets a line in all
        // three files.
        ind << n + u'=' + QString::number(layout.indice.value(n));
        lar << n + u'=' + QString::number(layout.largura.value(n));
    }
    // Same order as the paths from ArquivosLayoutGrade.
    const QStringList *conteudos[] = {&vis, &ind, &lar};
    for (int i = 0; i < 3; ++i) {
        QString motivo;
        // Stops at the first file that cannot be written; any file before it is already written.
        if (!gravarPares(arquivos.at(i), *conteudos[i], motivo)) {
            erro = TextoArquivoNaoGravado(arquivos.at(i), motivo);
            return false;
        }
    }
    return true;
}

LayoutGrade LayoutDaGrade(const QTableView &grade, const ModeloConsulta &modelo, const Consulta &consulta)
{
    LayoutGrade l;
    const QStringList colunas = consulta.colunas();
    const QHeaderView *h = grade.horizontalHeader();
    const int car = larguraCaractere(grade);
    // Starts past the last grid column, so columns that have no grid section get indices after
    // every visual index.
    int proximo = modelo.columnCount();
    // Visible columns first, in the grid's order; hidden ones after them.
    for (int i = 0; i < colunas.size(); ++i)
        l.visivel.insert(colunas.at(i), consulta.visivel(colunas.at(i)));
    for (int c = 0; c < modelo.columnCount(); ++c) {
        // colunaConsulta maps the model column to a query column. QStringList::value gives an
        // empty name when that index is out of range.
        const QString nome = colunas.value(modelo.colunaConsulta(c));
        l.indice.insert(nome, h->visualIndex(c));
        // A 150 px section with 7 px average characters stores 21.
        l.largura.insert(nome, qMax(1, h->sectionSize(c) / car));
    }
    for (const QString &nome : colunas) {
        if (!l.indice.contains(nome)) {
            l.indice.insert(nome, proximo++);
            // Columns that are not in the grid are stored 10 characters wide.
            l.largura.insert(nome, 10);
        }
    }
    return l;
}

void AplicarLayoutGrade(QTableView &grade, ModeloConsulta &modelo, Consulta &consulta, const LayoutGrade &layout,
                        const QSet<QString> &sempreOcultas)
{
    for (const QString &nome : consulta.colunas()) {
        // The stored visibility wins. A column the layout does not name keeps the query's current
        // setting.
        bool mostrar = layout.visivel.value(nome, consulta.visivel(nome));
        if (sempreOcultas.contains(nome))
            mostrar = false;
        // definirVisivel is called only for columns whose visibility actually changes.
        if (consulta.visivel(nome) != mostrar)
            consulta.definirVisivel(nome, mostrar);
    }
    QHeaderView *h = grade.horizontalHeader();
    const int car = larguraCaractere(grade);
    // Grid columns by their stored index; those without one keep their place after them.
    QList<std::pair<int, int>> ordem;   // (index, model column)
    for (int c = 0; c < modelo.columnCount(); ++c) {
        const QString nome = consulta.colunas().value(modelo.colunaConsulta(c));
        // A column with no stored index gets 100000+c, so those columns follow the indexed ones in
        // their current model order.
        ordem.append({layout.indice.value(nome, 100000 + c), c});
        if (layout.largura.contains(nome))
            h->resizeSection(c, layout.largura.value(nome) * car);
    }
    // The pairs sort by index first and then by model column.
    std::stable_sort(ordem.begin(), ordem.end());
    for (int destino = 0; destino < ordem.size(); ++destino)
        h->moveSection(h->visualIndex(ordem.at(destino).second), destino);
}

} // namespace bovanta
