// filtro_bench: a report of the report filter window on a large farm.
//
//   filtro_bench <farm database file> [--tipo=KIND] [--estilo=1|2]
//                [--fazenda=CODE] [--movimento=1|3|4|5|7] [--origem=ID]
//                [--pdf] [--previa] [--cortes] [--textos=FILE]
//                [--guardar=FILE] [--sem-piso] [--sem-pdf] [--vezes=N]
//                [--primeiro=piso|relatorio]
//
// From F1 of the report filter window to the pages handed to the preview
// (statement, every row read, the kind's rows and totals, the pages with
// their texts fitted), beside the same statement run directly (prepared
// QSqlQuery, bound by name, every value read), alternating. KIND is any kind
// of the filter ("ANIMAIS", the default, "PESAGENS", "Custos", "SANITARIOS",
// ...); the option dialogs are answered with the whole period (1901 to
// today), all sanitary events, lot movements (--movimento=1 category, 3 diet
// regime, 4 location, 7 farm transfers, with --origem those leaving the farm
// of that ORIGEM_DESTINOS id). --estilo 1 is the analytic
// report, 2 the summary (the default); --fazenda limits the farm range to
// one farm code.
//
// The pages go, after F1, where the run asks:
//   (default)  the page model held whole (MontarPaginas);
//   --pdf      also, before it, a PDF file from the rows, each page drawn as
//              it is laid out (GravarPDF from the layout and rows);
//   --previa   instead, what the preview does: the pages laid out on their
//              own thread into their temporary file (PaginasEmAndamento),
//              timed to the first page (when the preview shows it) and to
//              the last, then "save as PDF" from there, page by page; times
//              those, the file and the PDF sizes;
//   --cortes   instead, page by page, how many texts of each element were
//              cut with "…" to fit (a layout's columns too narrow);
//   --textos=FILE  instead, every text of every page into FILE, a line
//              each (page, element, height on the page, text): the pages
//              of two builds compared line by line.
// The floor is the plainest honest read of the same rows and columns in the
// same order, run directly; its first row is timed too. For "ANIMAIS" (no
// weight filter) and "PESAGENS" it is written out here: the herd through
// the kind's own order (the animals' index in the language's order), the
// animal's own columns, the parents by their key, the small tables' codes
// and descriptions read once into memory; for the weighings each animal's
// weighings up to the period's end read with it, put in date order in
// memory, the previous weighing carried from row to row; for
// "AVALIACAO_REPRODUTIVA_FEMEAS" the calvings with their cows in no order
// (the kind puts its cows in order itself), the twins' numbers worked out
// from every calving read once, the positive diagnoses; for "INDICES" the
// rows its counts count, each with its animal, and the herd; for
// "REPRODUCAO" the period's coverings with their cow, its calvings and
// diagnoses, each table read plainly. For the other kinds it is the kind's statement without the filter's shared conditions
// (the whole herd passes them). The floor and the report take turns at going
// first, run by run (--primeiro=relatorio: the report first in the first run,
// for a run of its own with --vezes=1).
// For "Custos" the floor also reads the cost statements of the animals
// (CustosAnimais: a thousand animals a statement, or the whole farm's)
// straight, every value, one after the other.
// Each report run also prints how the window answered: the longest time a
// 5 ms timer of the window's thread went without firing from F1 until the
// pages were handed to the preview, and when the wait window first showed.
// Prints the process's peak memory after each step (a report that is to be
// measured alone runs in a process of its own: --vezes=1). Only reads.
// --guardar=FILE keeps the last PDF there; --sem-piso leaves the floor out
// (a run for the report's memory alone); --sem-pdf leaves out the PDF from
// the preview's pages. Medians of N runs.
#include "bench/apoio_bench.h"
#include "reports/filtro/custos.h"
#include "reports/filtro/leiturarelatorio.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/paginasemandamento.h"
#include "reports/impressao/paginasguardadas.h"
#include "reports/impressao/renderizador.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/conversoes.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace bovanta;
using namespace bovanta::bench;

namespace {

enum class Destino { Modelo, Pdf, Previa, Cortes, Textos };

// Counts, element by element, the texts the pages print cut with "…".
struct ContagemCortes : ReceptorPaginas
{
    QMap<QString, QPair<int, QString>> cortes; // element: how many, the first one
    int paginas = 0;
    void receber(PaginaImpressa &&pagina, const ModeloPaginas &) override
    {
        ++paginas;
        for (const FaixaImpressa &f : pagina.faixas)
            for (const ItemImpresso &i : f.itens)
                if (i.texto.contains(QChar(0x2026))) {
                    auto &c = cortes[i.nome];
                    if (c.first++ == 0)
                        c.second = i.texto;
                }
    }
};

// Writes every text the pages print, page by page, a line each (the
// element's name, its place and its text), for two builds' pages compared.
struct EscritaTextos : ReceptorPaginas
{
    QFile arquivo;
    int paginas = 0;
    void receber(PaginaImpressa &&pagina, const ModeloPaginas &) override
    {
        ++paginas;
        QByteArray b;
        for (const FaixaImpressa &f : pagina.faixas)
            for (const ItemImpresso &i : f.itens)
                if (i.tipo == Elemento::Texto)
                    b += QByteArray::number(pagina.numero) + '\t' + i.nome.toUtf8() + '\t'
                         + QByteArray::number(f.topo + i.area.top(), 'f', 2) + '\t' + i.texto.toUtf8() + '\n';
        arquivo.write(b);
    }
};

// Stands in for the preview: lays the report's pages out whole and keeps
// their count, or writes them into a PDF page by page, or keeps them as the
// preview does and saves its PDF from them. The time is taken when the
// pages reach it, before the report lets its rows go.
struct Captura : Visualizador
{
    Destino destino = Destino::Modelo;
    int paginas = 0;
    QString pdf;
    QString textos; // --textos=FILE
    qint64 bytesPdf = 0, bytesPaginas = 0;
    QElapsedTimer relogio; // started at F1
    double entregue = 0;   // ms from F1 to the pages handed over
    double primeira = 0;   // ms from F1 to the first page there (the preview shows it)
    double pdfDaPrevia = 0; // ms of "save as PDF" from the kept pages
    bool pdfDaPreviaPedido = true; // --sem-pdf: the preview's pages alone
    double entregando = 0; // ms from F1 to the pages handed to the preview (the report's own work done)
    void mostrar(const ModeloPaginas &m, QWidget *) override
    {
        entregue = msDesde(relogio);
        paginas = int(m.paginas.size());
    }
    void mostrarRelatorio(const LayoutRelatorio &layout, const FonteDados &dados, QWidget *pai) override
    {
        entregando = msDesde(relogio);
        QString erro;
        switch (destino) {
        case Destino::Modelo:
            mostrar(MontarPaginas(layout, dados), pai);
            return;
        case Destino::Cortes: {
            ContagemCortes contagem;
            MontarPaginas(layout, dados, contagem);
            entregue = msDesde(relogio);
            paginas = contagem.paginas;
            for (auto it = contagem.cortes.cbegin(); it != contagem.cortes.cend(); ++it)
                std::printf("cut: %s %d times, first \"%s\"\n", qPrintable(it.key()), it->first,
                            qPrintable(it->second));
            return;
        }
        case Destino::Textos: {
            EscritaTextos escrita;
            escrita.arquivo.setFileName(textos);
            if (!escrita.arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
                falhar(escrita.arquivo.errorString());
            MontarPaginas(layout, dados, escrita);
            entregue = msDesde(relogio);
            paginas = escrita.paginas;
            return;
        }
        case Destino::Pdf:
            if (!GravarPDF(layout, dados, pdf, &erro))
                falhar(erro);
            entregue = msDesde(relogio);
            bytesPdf = QFileInfo(pdf).size();
            return;
        case Destino::Previa: {
            // As the preview: laid out on a thread of their own, shown from the first page.
            PaginasEmAndamento guardadas(layout, dados);
            guardadas.aguardar(1);
            primeira = msDesde(relogio);
            guardadas.aguardar();
            entregue = msDesde(relogio);
            guardadas.atualizar();
            if (guardadas.falha())
                std::rethrow_exception(guardadas.falha());
            paginas = guardadas.quantidade();
            bytesPaginas = guardadas.tamanhoArquivo();
            if (!pdfDaPreviaPedido)
                return;
            QElapsedTimer t;
            t.start();
            if (!GravarPDF(guardadas, pdf, &erro))
                falhar(erro);
            pdfDaPrevia = msDesde(t);
            bytesPdf = QFileInfo(pdf).size();
            return;
        }
        }
    }
};

double MemoriaMaximaMB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

// The options of the kinds that ask: the whole period, every event, lot moves.
PerguntasRelatorio Perguntas(int estilo, int movimento, int origem)
{
    const QDate inicio(1901, 1, 1), hoje = QDate::currentDate();
    PerguntasRelatorio p;
    p.tipoRelatorio = [estilo](int) { return std::optional<int>(estilo); };
    p.periodo = [=](const QString &) { return std::optional(EscolhaPeriodo{inicio, hoje, 1}); };
    p.tipoMovimento = [=] {
        EscolhaTipoMovimento m;
        m.tipo = movimento;
        m.subtipo = movimento == 7 ? QStringLiteral("FAZENDA") : QStringLiteral("LOTE");
        m.fazendaOrigem = movimento == 7 ? origem : 0;
        m.inicio = inicio;
        m.fim = hoje;
        return std::optional(m);
    };
    p.sanitario = [=] { return std::optional(EscolhaSanitario{inicio, hoje, 3, {}}); };
    return p;
}

// The floor of the costs: their statements for the animals of the rows, raw
// (past a few thousand, the whole farm's that the report puts together with
// its rows).
int LerCustosDireto(QSqlDatabase &bd, const QList<int> &ids)
{
    if (ids.size() > CustosAnimais::LimitePorChave) {
        int linhas = 0;
        for (const QString &sql : CustosAnimais::SqlFazenda())
            linhas += LerDiretoPosicional(bd, sql, {}).linhas;
        return linhas;
    }
    int linhas = 0;
    for (qsizetype de = 0; de < ids.size(); de += CustosAnimais::AnimaisPorLeitura) {
        const QList<int> lote = ids.mid(de, CustosAnimais::AnimaisPorLeitura);
        QVariantList uma, duas;
        for (int id : lote)
            uma << id;
        duas = uma + uma;
        linhas += LerDiretoPosicional(bd, CustosAnimais::SqlAnimais(int(lote.size())), uma).linhas;
        linhas += LerDiretoPosicional(bd, CustosAnimais::SqlHistorico(int(lote.size())), duas).linhas;
    }
    return linhas;
}

// The floor's statement: the kind's own without the conditions every kind
// shares (those of the filter left as they are, which the whole herd passes).
SqlRelatorio SqlPiso(const SqlRelatorio &sql, const FiltroRelatorio &f)
{
    QVariantMap descartados;
    const QStringList comuns = CondicoesComuns(f, descartados);
    SqlRelatorio piso = sql;
    piso.linhas.clear();
    bool where = false;
    for (const QString &l : sql.linhas) {
        const bool abre = l.startsWith(QLatin1String("WHERE "));
        const QString condicao = abre ? l.mid(6) : l.startsWith(QLatin1String("AND ")) ? l.mid(4) : QString();
        if (!condicao.isEmpty() && comuns.contains(condicao))
            continue;
        if (!condicao.isEmpty()) {
            piso.linhas << (where ? QStringLiteral("AND ") : QStringLiteral("WHERE ")) + condicao;
            where = true;
        } else {
            piso.linhas << l;
        }
    }
    return piso;
}

// ---- the floors of the animal list and the weighings -----------------------------------
//
// The plainest honest read of the report's rows: the same rows and columns
// in the same order, written here without the report's code. The herd in
// the order of the animals' sort item (the kind's own ORDER BY, which an
// index holds), the animal's own columns, the parents by their key, the
// codes and descriptions of the small tables read once into memory.

// A small table read once: key to its values.
using TabelaPequena = QHash<qint64, QVariantList>;

TabelaPequena LerTabelaPequena(QSqlDatabase &bd, const QString &sql)
{
    TabelaPequena t;
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        falhar(q.lastError().text());
    const int n = q.record().count();
    while (q.next()) {
        QVariantList v;
        for (int i = 1; i < n; ++i)
            v << q.value(i);
        t.insert(q.value(0).toLongLong(), v);
    }
    return t;
}

QVariant Procurar(const TabelaPequena &t, const QVariant &chave, int campo)
{
    if (chave.isNull())
        return QVariant();
    const auto i = t.constFind(chave.toLongLong());
    return i == t.cend() ? QVariant() : i->value(campo);
}

// The ORDER BY line of the kind's statement (the sort item the index holds).
QString OrdemDo(const SqlRelatorio &sql)
{
    for (const QString &l : sql.linhas)
        if (l.startsWith(QLatin1String("ORDER BY ")))
            return l;
    falhar(QStringLiteral("the kind's statement has no ORDER BY"));
    return {};
}

// A column of the floor's row: an own column of the statement, or a value
// of a small table found by the key in an earlier column of the row.
struct ColunaPiso
{
    QString propria;   // the statement's expression; empty: from a table
    int tabela = -1;   // into the floor's tables
    int chave = -1;    // the row's column holding the key
    int campo = 0;     // the table's value
};

// The animal list without the weight filter: every column of the analytic
// (parents by name, with the breed) or of the summary.
Leitura PisoAnimais(QSqlDatabase &bd, const SqlRelatorio &sqlTipo, bool analitico, int maximo = -1)
{
    QElapsedTimer t;
    t.start();
    const QStringList tabelasSql = {
        QStringLiteral("SELECT ID_LOTE, CODIGO, DESCRICAO FROM LOTES"),
        QStringLiteral("SELECT ID_LOCAL, CODIGO, DESCRICAO FROM LOCAIS"),
        QStringLiteral("SELECT ID_REGIME, CODIGO, DESCRICAO FROM REGIMES_ALIMENTARES"),
        QStringLiteral("SELECT ID_CATEGORIA, CODIGO, DESCRICAO FROM CATEGORIAS"),
        QStringLiteral("SELECT ID_GRSANGUE, CODIGO FROM GRAUS_DE_SANGUE"),
        QStringLiteral("SELECT ID_PELAGEM, CODIGO, DESCRICAO FROM PELAGENS"),
        QStringLiteral("SELECT ID_REBANHO, CODIGO, DESCRICAO FROM REBANHOS"),
        QStringLiteral("SELECT ID_ORIGEM_DESTINO, CODIGO, NOME FROM ORIGEM_DESTINOS"),
        QStringLiteral("SELECT ID_RACA, CODIGO, DESCRICAO FROM RACAS")};
    std::vector<TabelaPequena> tabelas;
    for (const QString &s : tabelasSql)
        tabelas.push_back(LerTabelaPequena(bd, s));
    const QString pai = analitico ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL");
    std::vector<ColunaPiso> colunas;
    const auto propria = [&](const QString &c) { colunas.push_back({c}); };
    // The own column `c` (a key) and then values of table `tabela`.
    const auto comTabela = [&](const QString &c, int tabela, std::initializer_list<int> campos) {
        const int chave = int(colunas.size());
        propria(c);
        for (int campo : campos)
            colunas.push_back({QString(), tabela, chave, campo});
    };
    for (const char *c : {"A.ID_ANIMAL", "A.COD_ANIMAL", "A.NOME"})
        propria(QLatin1String(c));
    comTabela(QStringLiteral("A.FG_ID_LOTE"), 0, {0, 1});
    comTabela(QStringLiteral("A.FG_ID_LOCAL"), 1, {0, 1});
    comTabela(QStringLiteral("A.FG_ID_REGIME_ALIMENTAR"), 2, {0, 1});
    comTabela(QStringLiteral("A.FG_ID_CATEGORIA"), 3, {0, 1});
    comTabela(QStringLiteral("A.FG_ID_GRAU_SANGUE"), 4, {0});
    comTabela(QStringLiteral("A.FG_ID_PELAGEM"), 5, {0, 1});
    comTabela(QStringLiteral("A.FG_ID_REBANHO"), 6, {0, 1});
    for (const QString &c : {QStringLiteral("A.RGN"), QStringLiteral("A.RGD"), QStringLiteral("A.FG_ID_PAI"),
                             QStringLiteral("APAI.") + pai, QStringLiteral("A.FG_ID_FAZENDA_PAI"),
                             QStringLiteral("A.FG_ID_MAE_GENETICA"), QStringLiteral("AMAE.") + pai,
                             QStringLiteral("A.FG_ID_FAZENDA_MAE_GENETICA"), QStringLiteral("A.FG_ID_MAE_MATERNA"),
                             QStringLiteral("AMAT.") + pai, QStringLiteral("A.FG_ID_FAZENDA_MAE_MATERNA")})
        propria(c);
    for (const char *c : {"A.DATA_NASCIMENTO", "A.DATA_COMPRA", "A.SEXO", "A.ORIGEM", "A.APTIDAO", "A.STATUS",
                          "A.CODSISBOV", "A.APARTE", "A.FG_ID_MOTIVO_APARTE", "A.TAG", "A.TEM_MOVIMENTO"})
        propria(QLatin1String(c));
    comTabela(QStringLiteral("A.FG_ID_ORIGEM_DESTINO"), 7, {0, 1});
    comTabela(QStringLiteral("A.FG_ID_FAZENDA"), 7, {0});
    for (const char *c : {"A.TIPO_MORTE", "A.OBS_MORTE", "A.DATA_ENTRADA", "A.DATA_SAIDA", "A.DATA_ATUALIZACAO",
                          "A.TAG_ANTERIOR"})
        propria(QLatin1String(c));
    if (analitico)
        comTabela(QStringLiteral("A.FG_ID_RACA"), 8, {0, 1});
    QStringList proprias;
    for (const ColunaPiso &c : colunas)
        if (!c.propria.isEmpty())
            proprias << c.propria;
    const QString sql = QStringLiteral("SELECT ") + proprias.join(QStringLiteral(", "))
                        + QStringLiteral(" FROM ANIMAIS A LEFT JOIN ANIMAIS APAI ON APAI.ID_ANIMAL = A.FG_ID_PAI"
                                         " LEFT JOIN ANIMAIS AMAE ON AMAE.ID_ANIMAL = A.FG_ID_MAE_GENETICA"
                                         " LEFT JOIN ANIMAIS AMAT ON AMAT.ID_ANIMAL = A.FG_ID_MAE_MATERNA ")
                        + OrdemDo(sqlTipo);
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        falhar(q.lastError().text() + QLatin1Char('\n') + sql);
    Leitura r;
    QVariantList linha;
    while ((maximo < 0 || r.linhas < maximo) && q.next()) {
        linha.clear();
        int k = 0;
        for (const ColunaPiso &c : colunas)
            linha << (c.propria.isEmpty() ? Procurar(tabelas[size_t(c.tabela)], linha.at(c.chave), c.campo)
                                          : q.value(k++));
        ++r.linhas;
    }
    r.ms = msDesde(t);
    return r;
}

// The weighings of the period (an entry kind, within the weight and gain
// bounds), each with the animal's previous weighing: the animal's weighings
// up to the period's end read with the animal, put in date order in memory,
// the best weighing of the latest earlier day carried from row to row.
Leitura PisoPesagens(QSqlDatabase &bd, const SqlRelatorio &sqlTipo, const FiltroRelatorio &f, bool analitico,
                     int maximo = -1)
{
    QElapsedTimer t;
    t.start();
    const TabelaPequena categorias = LerTabelaPequena(bd, QStringLiteral("SELECT ID_CATEGORIA, CODIGO FROM CATEGORIAS"));
    const TabelaPequena situacoes =
        LerTabelaPequena(bd, QStringLiteral("SELECT ID_SITUACAO_PESAGEM, CODIGO FROM SITUACOES_PESAGENS"));
    const QString sql = QStringLiteral(
                            "SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.NOME, A.DATA_NASCIMENTO, A.SEXO, A.CODSISBOV,"
                            " A.FG_ID_CATEGORIA, B.DATA, B.PESO, B.IDADE, B.TIPO_LANCAMENTO, B.FG_ID_SITUACAO_PESAGEM"
                            " FROM ANIMAIS A LEFT JOIN PESAGENS B ON B.FG_ID_ANIMAL = A.ID_ANIMAL AND B.DATA <= :FIM ")
                        + OrdemDo(sqlTipo);
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        falhar(q.lastError().text());
    q.bindValue(QStringLiteral(":FIM"), f.pesagemFim);
    if (!q.exec())
        falhar(q.lastError().text());
    const double pesoDe = TextoParaReal(f.pesoDe), pesoAte = TextoParaReal(f.pesoAte),
                 gpdDe = TextoParaReal(f.gpdDe), gpdAte = TextoParaReal(f.gpdAte);
    struct Pesagem
    {
        QDate data;
        QVariant peso, idade, tipo, situacao;
    };
    Leitura r;
    QVariantList animal;          // the animal's own columns
    std::vector<Pesagem> pesagens; // its weighings
    QList<QVariantList> dia;       // the rows kept of one day: alike ones print once
    const auto fecharAnimal = [&] {
        std::stable_sort(pesagens.begin(), pesagens.end(),
                         [](const Pesagem &a, const Pesagem &b) { return a.data < b.data; });
        std::optional<Pesagem> anterior, melhorDoDia;
        const auto melhor = [](const Pesagem &a, const Pesagem &b) { // a before b
            if (a.tipo.isNull() != b.tipo.isNull())
                return !a.tipo.isNull();
            if (a.peso.isNull() || b.peso.isNull())
                return !a.peso.isNull() && b.peso.isNull();
            return a.peso.toDouble() > b.peso.toDouble();
        };
        for (const Pesagem &p : pesagens) {
            if (!p.data.isValid())
                continue;
            if (melhorDoDia && melhorDoDia->data != p.data) {
                anterior = melhorDoDia;
                melhorDoDia.reset();
                dia.clear();
            }
            if (!melhorDoDia || melhor(p, *melhorDoDia))
                melhorDoDia = p;
            if (p.tipo.isNull() || p.data < f.pesagemInicio || p.data > f.pesagemFim || p.peso.isNull())
                continue;
            const double peso = p.peso.toDouble();
            if (peso < pesoDe || peso > pesoAte)
                continue;
            QVariant gpd = 0.0;
            QVariant dias = QStringLiteral("-");
            if (anterior) {
                const qint64 n = anterior->data.daysTo(p.data);
                dias = QString::number(n);
                gpd = anterior->peso.isNull()
                          ? QVariant()
                          : QVariant(double((qRound64(peso * 10000) - qRound64(anterior->peso.toDouble() * 10000)) / n)
                                     * std::pow(10.0, -4));
            }
            if (gpd.isNull() || gpd.toDouble() < gpdDe || gpd.toDouble() > gpdAte)
                continue;
            QVariantList linha = animal;
            if (analitico)
                linha << p.data << p.peso << p.idade << gpd << dias << Procurar(categorias, animal.at(6), 0)
                      << Procurar(situacoes, p.situacao, 0);
            else
                linha << p.data << p.peso;
            if (dia.contains(linha))
                continue;
            dia << linha;
            ++r.linhas;
        }
        pesagens.clear();
        dia.clear();
    };
    QVariant id;
    while ((maximo < 0 || r.linhas < maximo) && q.next()) {
        if (q.value(0) != id) {
            fecharAnimal();
            id = q.value(0);
            animal.clear();
            for (int i = 0; i < 7; ++i)
                animal << q.value(i);
        }
        pesagens.push_back({q.value(7).toDate(), q.value(8), q.value(9), q.value(10), q.value(11)});
    }
    fecharAnimal();
    r.ms = msDesde(t);
    return r;
}

// The female evaluation's calvings: each calving of the covering period
// but abortions with its cow, in the kind's order; the calving's number
// less the cow's second births of a covering numbered up to it (every
// calving of the herd read once, by cow), the calving type's description
// from its table read once.
Leitura PisoAvaliacaoFemeas(QSqlDatabase &bd, const SqlRelatorio &sqlTipo, int maximo = -1)
{
    QElapsedTimer t;
    t.start();
    const TabelaPequena tipos = LerTabelaPequena(bd, QStringLiteral("SELECT ID_PARTO, DESCRICAO FROM TIPOS_DE_PARTOS"));
    // Of each cow, the numbers of her calvings that are a second birth of their covering.
    QHash<qint64, QList<int>> segundos;
    {
        QSqlQuery q(bd);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT FG_ID_ANIMAL, DATA_COBERTURA, NROPARTO FROM PARTOS")))
            falhar(q.lastError().text());
        QHash<QPair<qint64, QDate>, int> primeiro; // cow and covering: the lowest number
        QList<std::tuple<qint64, QDate, int>> todos;
        while (q.next()) {
            const qint64 vaca = q.value(0).toLongLong();
            const QDate cobertura = q.value(1).toDate();
            const int numero = q.value(2).toInt();
            todos.push_back({vaca, cobertura, numero});
            if (q.value(1).isNull() || q.value(2).isNull())
                continue;
            auto i = primeiro.find({vaca, cobertura});
            if (i == primeiro.end())
                primeiro.insert({vaca, cobertura}, numero);
            else
                *i = qMin(*i, numero);
        }
        for (const auto &[vaca, cobertura, numero] : todos)
            if (const auto i = primeiro.constFind({vaca, cobertura}); i != primeiro.cend() && *i < numero)
                segundos[vaca] << numero;
    }
    const QString sql = QStringLiteral("SELECT A.COD_ANIMAL, A.NOME, B.FG_ID_ANIMAL, B.DATA, B.DATA_COBERTURA, B.NROPARTO,"
                                 " B.FG_ID_TIPO_PARTO FROM PARTOS B JOIN ANIMAIS A ON B.FG_ID_ANIMAL = A.ID_ANIMAL"
                                 " WHERE (B.FG_ID_TIPO_PARTO <> 5) AND (B.DATA_COBERTURA BETWEEN :P30 AND :P31)");
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":P30"), sqlTipo.parametro(QStringLiteral("P30")));
    q.bindValue(QStringLiteral(":P31"), sqlTipo.parametro(QStringLiteral("P31")));
    if (!q.exec())
        falhar(q.lastError().text());
    Leitura lida;
    QVariantList linha;
    while ((maximo < 0 || lida.linhas < maximo) && q.next()) {
        linha.clear();
        for (int i = 0; i < 5; ++i)
            linha << q.value(i);
        const int numero = q.value(5).toInt();
        int antes = 0;
        for (int n : segundos.value(q.value(2).toLongLong()))
            antes += n <= numero ? 1 : 0;
        linha << (q.value(5).isNull() ? QVariant() : QVariant(numero - antes)) << q.value(6)
              << Procurar(tipos, q.value(6), 0);
        ++lida.linhas;
    }
    // The positive diagnoses the intervals run to.
    LerDireto(bd, QStringLiteral("SELECT FG_ID_ANIMAL, DATA, DATA_COBERTURA FROM DIAGNOSTICOS WHERE PRENHA = 'S'"));
    lida.ms = msDesde(t);
    return lida;
}

// Several plain reads one after the other, as one floor: every row of each.
Leitura LerTodas(QSqlDatabase &bd, const QStringList &sqls, const QVariantMap &parametros, int maximo)
{
    QElapsedTimer t;
    t.start();
    Leitura lida;
    for (const QString &sql : sqls) {
        lida.linhas += LerDireto(bd, sql, parametros, maximo).linhas;
        if (maximo >= 0 && lida.linhas >= maximo)
            break;
    }
    lida.ms = msDesde(t);
    return lida;
}

// "INDICES": the rows its counts count, each with its animal (whose columns
// the filter reads), and the herd with the columns of the deaths' filter.
const QStringList PisoIndices{
    QStringLiteral("SELECT A.ID_ANIMAL, A.DATA_NASCIMENTO, A.DATA_ENTRADA, B.DATA, B.DATA_COBERTURA FROM DIAGNOSTICOS B "
                   "JOIN ANIMAIS A ON A.ID_ANIMAL = B.FG_ID_ANIMAL WHERE B.PRENHA = 'S'"),
    QStringLiteral("SELECT A.ID_ANIMAL, A.DATA_NASCIMENTO, A.DATA_ENTRADA, C.DATA FROM COBERTURAS C JOIN ANIMAIS A ON "
                   "A.ID_ANIMAL = C.FG_ID_ANIMAL WHERE C.DATA BETWEEN :P30 AND :P31"),
    QStringLiteral("SELECT A.ID_ANIMAL, A.DATA_NASCIMENTO, A.DATA_ENTRADA, P.DATA, P.DATA_COBERTURA, "
                   "P.FG_ID_TIPO_PARTO FROM PARTOS P JOIN ANIMAIS A ON A.ID_ANIMAL = P.FG_ID_ANIMAL"),
    QStringLiteral("SELECT A.ID_ANIMAL, A.FG_ID_CATEGORIA, A.DATA_NASCIMENTO, A.DATA_ENTRADA FROM ANIMAIS A"),
    QStringLiteral("SELECT FG_ID_ANIMAL, DATA FROM DADOS_SANITARIOS WHERE TIPO = '0'"),
};

// "REPRODUCAO": the period's coverings with their cow, and the calvings and
// diagnoses of the period, each a plain read of its table.
const QStringList PisoReproducao{
    QStringLiteral("SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.NOME, A.DATA_NASCIMENTO, C.DATA, C.ID_COBERTURA, C.TIPO, "
                   "C.CONTROLE, C.FG_ID_TOURO, C.FG_ID_FUNCIONARIO FROM COBERTURAS C JOIN ANIMAIS A ON A.ID_ANIMAL = "
                   "C.FG_ID_ANIMAL WHERE C.DATA BETWEEN :P30 AND :P31"),
    QStringLiteral("SELECT FG_ID_ANIMAL, DATA_COBERTURA, ID_PARTO, DATA, FG_ID_TIPO_PARTO, SEXO_CRIA FROM PARTOS "
                   "WHERE DATA_COBERTURA BETWEEN :P30 AND :P31"),
    QStringLiteral("SELECT FG_ID_ANIMAL, DATA_COBERTURA, ID_DIAGNOSTICO, DATA, PRENHA FROM DIAGNOSTICOS "
                   "WHERE DATA_COBERTURA BETWEEN :P30 AND :P31"),
};

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "filtro_bench", 3);
    QSqlDatabase &bd = bancada.bd;
    const int vezes = bancada.vezes();
    const Argumentos &args = bancada.args;
    const QString tipo = args.texto("--tipo=", QStringLiteral("ANIMAIS"));
    const int estilo = args.numero("--estilo=", 2) == 1 ? 1 : 2;
    const int pedido = args.numero("--movimento=", 5);
    const int movimento = QList<int>{1, 3, 4, 7}.contains(pedido) ? pedido : 5;
    const QString fazenda = args.texto("--fazenda=");
    const QString guardar = args.texto("--guardar=");
    const bool piso = !args.tem("--sem-piso");
    // The last of --pdf, --previa, --cortes given.
    Destino destino = Destino::Modelo;
    for (const QString &a : QCoreApplication::arguments()) {
        if (a == QLatin1String("--pdf"))
            destino = Destino::Pdf;
        else if (a == QLatin1String("--previa"))
            destino = Destino::Previa;
        else if (a == QLatin1String("--cortes"))
            destino = Destino::Cortes;
        else if (a.startsWith(QLatin1String("--textos=")))
            destino = Destino::Textos;
    }
    Pais = QStringLiteral("br");
    TipoListagem = tipo;
    if (!RegistroTiposRelatorio::global().existe(tipo))
        falhar(QStringLiteral("no report kind ") + tipo);

    auto captura = std::make_shared<Captura>();
    QTemporaryDir pasta;
    captura->pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
    captura->pdfDaPreviaPedido = !args.tem("--sem-pdf");
    captura->textos = args.texto("--textos=");
    InstalarVisualizador(captura);
    TfmLSTANI janela(QStringLiteral("cnBD"));
    janela.perguntas = Perguntas(estilo, movimento, args.numero("--origem=", 0));
    janela.show();
    janela.ckMAN->setChecked(false);
    if (!fazenda.isEmpty()) {
        janela.faz.cb1->setCurrentIndex(janela.faz.cb1->findText(fazenda));
        janela.faz.cb2->setCurrentIndex(janela.faz.cb2->findText(fazenda));
    }
    // The kind's statement as F1 builds it.
    ExecucaoRelatorio e;
    e.filtro = janela.filtro();
    e.perguntas = janela.perguntas;
    e.conexao = QStringLiteral("cnBD");
    const std::unique_ptr<TipoRelatorio> tipoRelatorio = RegistroTiposRelatorio::global().criar(tipo);
    tipoRelatorio->perguntarOpcoes(e);
    const SqlRelatorio sql = tipoRelatorio->montarSql(e);
    const SqlRelatorio sqlPiso = SqlPiso(sql, e.filtro);
    std::printf("floor: %s\n", tipo == QLatin1String("ANIMAIS") || tipo == QLatin1String("PESAGENS")
                                       || tipo == QLatin1String("AVALIACAO_REPRODUTIVA_FEMEAS")
                                   ? "the herd's own columns in the kind's order, the small tables read once"
                               : tipo == QLatin1String("INDICES")
                                   ? "the rows counted, each with its animal, and the herd"
                               : tipo == QLatin1String("REPRODUCAO")
                                   ? "the period's coverings with their cow, its calvings and diagnoses"
                                   : qPrintable(sqlPiso.texto()));
    const bool custos = tipo == QLatin1String("Custos");
    // The animal list and the weighings: the floor written out (above);
    // the other kinds: their statement without the shared conditions.
    const bool animais = tipo == QLatin1String("ANIMAIS") && !e.filtro.filtroPesoAtivo();
    const bool pesagens = tipo == QLatin1String("PESAGENS");
    const bool avaliacao = tipo == QLatin1String("AVALIACAO_REPRODUTIVA_FEMEAS");
    const bool indices = tipo == QLatin1String("INDICES"), reproducao = tipo == QLatin1String("REPRODUCAO");
    const QVariantMap periodo{{QStringLiteral("P30"), e.filtro.pesagemInicio},
                              {QStringLiteral("P31"), e.filtro.pesagemFim}};
    const auto lerPiso = [&](int maximo) {
        if (animais)
            return PisoAnimais(bd, sql, estilo == 1, maximo);
        if (pesagens)
            return PisoPesagens(bd, sql, e.filtro, estilo == 1, maximo);
        if (avaliacao)
            return PisoAvaliacaoFemeas(bd, sql, maximo);
        if (indices || reproducao)
            return LerTodas(bd, indices ? PisoIndices : PisoReproducao, periodo, maximo);
        return LerDireto(bd, sqlPiso.texto(), sqlPiso.parametros, maximo);
    };
    const Primeiro primeiro =
        args.texto("--primeiro=") == QLatin1String("relatorio") ? Primeiro::Medido : Primeiro::Piso;
    // The animals of the cost report, for its floor.
    QList<int> ids;
    if (custos && piso) {
        QSqlQuery q(bd);
        q.setForwardOnly(true);
        q.prepare(sql.texto());
        for (const QString &nome : Consulta::nomesParametros(sql.texto()))
            q.bindValue(QLatin1Char(':') + nome, sql.parametro(nome));
        if (!q.exec())
            falhar(q.lastError().text());
        while (q.next())
            ids << q.value(0).toInt();
    }

    Tempos direto, diretoPrimeira, relatorio, primeiraPagina, comPdf, pdfPrevia, respostaJanela;
    int linhas = 0;
    for (int i = 0; i < vezes; ++i) {
        // The raw read and the report take turns at going first.
        const auto cru = [&] {
            if (!sql.linhas.isEmpty() && piso)
                diretoPrimeira << lerPiso(1).ms;
            direto << Cronometrar([&] {
                linhas = sql.linhas.isEmpty() || !piso ? 0 : lerPiso(-1).linhas;
                if (custos && piso)
                    linhas += LerCustosDireto(bd, ids);
            });
            std::printf("run %d: raw %.1f ms (%d rows; first row %.1f ms), peak memory %.0f MB\n", i + 1,
                        direto.ultimo(), linhas, diretoPrimeira.ultimo(), MemoriaMaximaMB());
        };
        const auto doRelatorio = [&] {
            if (destino == Destino::Pdf) {
                captura->destino = Destino::Pdf;
                captura->relogio.start();
                if (janela.imprimir() != FimRelatorio::Entregue)
                    falhar(QStringLiteral("the report failed"));
                comPdf << captura->entregue;
                std::printf("run %d: F1 to PDF %.1f ms (%.1f MB; F1 back %.1f ms), peak memory %.0f MB\n", i + 1,
                            comPdf.ultimo(), captura->bytesPdf / 1e6, msDesde(captura->relogio), MemoriaMaximaMB());
                std::fflush(stdout);
            }
            captura->destino = destino == Destino::Pdf ? Destino::Modelo : destino;
            // How the window answers from F1 until the pages are handed on:
            // the longest time between two firings of a timer of its thread,
            // and when the wait window first showed.
            double ultimaVez = 0, maiorEspera = 0, esperaVista = -1, inicioMaior = 0;
            QTimer vigia;
            vigia.setInterval(5);
            QObject::connect(&vigia, &QTimer::timeout, [&] {
                if (captura->entregando > 0)
                    return;
                const double agora = msDesde(captura->relogio);
                if (agora - ultimaVez > maiorEspera) {
                    maiorEspera = agora - ultimaVez;
                    inicioMaior = ultimaVez;
                }
                ultimaVez = agora;
                if (esperaVista < 0)
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (w->objectName() == QLatin1String("fmAndamento") && w->isVisible())
                            esperaVista = agora;
            });
            captura->entregando = 0;
            captura->relogio.start();
            vigia.start();
            if (janela.imprimir() != FimRelatorio::Entregue)
                falhar(QStringLiteral("the report failed"));
            vigia.stop();
            if (captura->entregando - ultimaVez > maiorEspera) {
                maiorEspera = captura->entregando - ultimaVez;
                inicioMaior = ultimaVez;
            }
            respostaJanela << maiorEspera;
            std::printf("run %d: the window answered at most %.0f ms apart (from %.0f ms) until the pages were handed on"
                        " at %.0f ms; the wait window showed at %.0f ms\n",
                        i + 1, maiorEspera, inicioMaior, captura->entregando, esperaVista);
            relatorio << captura->entregue;
            if (destino == Destino::Previa) {
                pdfPrevia << captura->pdfDaPrevia;
                primeiraPagina << captura->primeira;
                std::printf("run %d: F1 to the first page %.1f ms, to the preview's last page %.1f ms (%d pages, "
                            "%.1f MB in their file), PDF from them %.1f ms (%.1f MB), peak memory %.0f MB\n",
                            i + 1, primeiraPagina.ultimo(), relatorio.ultimo(), captura->paginas,
                            captura->bytesPaginas / 1e6, pdfPrevia.ultimo(), captura->bytesPdf / 1e6,
                            MemoriaMaximaMB());
            } else {
                std::printf("run %d: F1 to page model %.1f ms (%d pages; F1 back, pages let go, %.1f ms), "
                            "peak memory %.0f MB\n",
                            i + 1, relatorio.ultimo(), captura->paginas, msDesde(captura->relogio), MemoriaMaximaMB());
            }
            std::fflush(stdout);
        };
        EmTurnos(i, cru, doRelatorio, primeiro);
    }
    // Where the raw read's time goes, once: the statement until its first
    // row (the engine sorts before it hands one), then the rows fetched on
    // the report's reading thread, the rows let go as they are taken.
    if (!sql.linhas.isEmpty() && piso) {
        QElapsedTimer t;
        t.start();
        LeituraRelatorio leitura(QStringLiteral("cnBD")); // the report's own statement
        if (!leitura.abrir(sql))
            falhar(leitura.erro().text());
        leitura.vazia();
        const double primeira = msDesde(t);
        int n = 0;
        while (leitura.proxima())
            ++n;
        std::printf("steps: statement to its first row %.1f ms, the %d rows read on the reading thread %.1f ms\n",
                    primeira, n, msDesde(t) - primeira);
    }
    const double d = direto.mediana(), r = relatorio.mediana();
    std::printf("%s %s%s: %d rows, %d pages; raw read %.1f ms, F1 to %s %.1f ms, ratio %.2f", qPrintable(tipo),
                estilo == 1 ? "analytic" : "summary",
                fazenda.isEmpty() ? "" : qPrintable(QStringLiteral(", farm ") + fazenda), linhas, captura->paginas, d,
                destino == Destino::Previa ? "the preview's pages" : "page model", r, piso ? Razao(r, d) : 0);
    if (destino == Destino::Pdf) {
        const double p = comPdf.mediana();
        std::printf("; F1 to PDF %.1f ms, ratio %.2f", p, Razao(p, d));
    }
    if (destino == Destino::Previa) {
        const double p1 = primeiraPagina.mediana(), d1 = diretoPrimeira.mediana();
        std::printf("; first page %.1f ms (the floor's first row %.1f ms); PDF from the preview %.1f ms", p1, d1,
                    pdfPrevia.mediana());
    }
    std::printf("; the window answered at most %.0f ms apart (longest of the runs)", respostaJanela.maximo());
    std::printf("; peak memory %.0f MB\n", MemoriaMaximaMB());
    if (!guardar.isEmpty()) {
        QFile::remove(guardar);
        QFile::copy(captura->pdf, guardar);
    }
    return 0;
}
