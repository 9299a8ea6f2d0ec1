/*
 * Backs the animal list window by wrapping the data module's shared animal query (qrANI). It
 * builds that query's orderings, column titles and visibility, and the row colours of each legend
 * mode. The filter comes from m_filtro through MontarFiltroAnimais and is applied again by abrir,
 * aplicarFiltro and cliqueTitulo, each of which first posts a pending edit. The covering state
 * used by the reproductive legend is cached per animal, filled in batches by carregarCoberturas or
 * one at a time by qrPrenhe. The cache is cleared whenever the animal query resets or changes a
 * row. Search fields, legend mode and grid layout are read from and written to files under a
 * folder the caller passes in.
 */
#include "core/regras/controlelista.h"
#include "core/dados/comandobd.h"

#include "core/base/arquivoini.h"
#include "core/base/erros.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace bovanta {

namespace {

// Each path is appended directly to the caller's folder, so that folder must already end with a
// separator.
const QString arquivoCampos = QStringLiteral("cfg_grids/fmanimais_fieldsinsearch_grid.cfg");
const QString arquivoOrdem = QStringLiteral("cfg_grids/fmanimais_fieldsindex_grid.cfg");
const QString arquivoLarguras = QStringLiteral("cfg_grids/fmanimais_fieldsdisplaywidth_grid.cfg");
const QString idAnimal = QStringLiteral("ID_ANIMAL");

// Only these two columns, in any letter case, can be shown in bold by negrito when they contain
// the search text.
bool eColunaBusca(const QString &coluna)
{
    const QString c = coluna.toUpper();
    return c == QLatin1String("COD_ANIMAL") || c == QLatin1String("NOME");
}

} // namespace

// Each entry is "caption=ascending;descending", and its position from 1 matches OrdenacaoDaColuna.
// The name ordering pads NOME with leading zeros to 30 characters, so a name "7" sorts before a
// name "12", as in a numeric sort.
QStringList OrdenacoesAnimais()
{
    return {
        TextoIdioma(64) + QStringLiteral("=COD_ANIMAL;COD_ANIMAL DESC"),
        TextoIdioma(304) + QStringLiteral("=lpad(animais.NOME,30,'0');lpad(animais.NOME,30,'0') DESC"),
        TextoIdioma(400) + QStringLiteral("=RACA;RACA DESC"),
        TextoIdioma(84) + QStringLiteral("=CATEGORIA;CATEGORIA DESC"),
    };
}

// Gives the 1-based position of the column's ordering, matched in any letter case, or 0 for a
// column without one; for example "raca" gives 3.
int OrdenacaoDaColuna(const QString &coluna)
{
    static const char *const colunas[] = {"COD_ANIMAL", "NOME", "RACA", "CATEGORIA"};
    for (int i = 0; i < 4; ++i)
        if (coluna.compare(QLatin1String(colunas[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// Titles come from the numbered language texts. The reidentification columns are titled and shown
// only when pais is "br", and are hidden for every other country.
void RotularColunasAnimais(Consulta &q, const QString &pais)
{
    struct Titulo { const char *coluna; int texto; };
    static const Titulo titulos[] = {
        {"COD_ANIMAL", 64}, {"NOME", 304}, {"LOTE", 81}, {"LOCAL", 82}, {"REGIME", 19},
        {"CATEGORIA", 84}, {"GRSANGUE", 29}, {"PELAGEM", 116}, {"REBANHO", 117}, {"RGN", 118},
        {"RGD", 119}, {"FAZORIG", 258}, {"COD_PAI", 120}, {"FAZENDA_PAI", 121},
        {"COD_MAE_GENETICA", 122}, {"FAZENDA_MAE_GENETICA", 123}, {"COD_MAE_MATERNA", 124},
        {"FAZENDA_MAE_MATERNA", 125}, {"DATA_NASCIMENTO", 126}, {"DATA_COMPRA", 127}, {"SEXO", 128},
        {"ORIGEM", 129}, {"TIPO", 130}, {"STATUS", 131}, {"CODSISBOV", 1}, {"APARTE", 133},
        {"MOTIVO_APARTACAO", 134}, {"DATA_ATUALIZACAO", 135}, {"OBSERVACAO", 136}, {"TAG", 72},
        {"DATA_ENTRADA", 303}, {"APTIDAO", 253}, {"LATITUDE", 398}, {"LONGITUDE", 399},
        {"DATA_LEITURA_GPS", 445}, {"CASTRADO", 377}, {"DATA_CASTRACAO", 378}, {"FAZENDA", 457},
        {"LISTAR", 604}, {"RACA", 400}, {"VALOR_COMPRA", 233}, {"DATA_CARENCIA", 765}, {"ERAS", 792},
    };
    for (const Titulo &t : titulos)
        q.definirTitulo(QString::fromLatin1(t.coluna), TextoIdioma(t.texto));
    q.definirTitulo(QStringLiteral("TAG_ANTERIOR"), QStringLiteral("Tag_Anterior"));
    const bool br = pais == QLatin1String("br");
    if (br) {
        q.definirTitulo(QStringLiteral("DATA_REIDENTIFICACAO"), TextoIdioma(627));
        q.definirTitulo(QStringLiteral("SISBOV_ANTERIOR"), QStringLiteral("SISBOV Anterior"));
    }
    q.definirVisivel(QStringLiteral("DATA_REIDENTIFICACAO"), br);
    q.definirVisivel(QStringLiteral("SISBOV_ANTERIOR"), br);
    // These columns are hidden whatever the country, including TAG and TAG_ANTERIOR, which were
    // given titles above.
    for (const char *c : {"MACHOS", "FEMEAS", "PRENHA", "NRO_MANEJO", "FG_ID_FAZENDA", "TAG_ANTERIOR", "TAG"})
        q.definirVisivel(QString::fromLatin1(c), false);
}

// Reads sections filtro1 to filtro4. Missing keys fall back to the title "Filtro" and, for each
// filter, the name "?", hidden, field fg_id_animal and an empty value.
LegendaPersonalizada LerLegendaPersonalizada(const QString &arquivo)
{
    LegendaPersonalizada l;
    const ArquivoIni ini(arquivo);
    l.titulo = ini.readString(QStringLiteral("geral"), QStringLiteral("nome"), QStringLiteral("Filtro"));
    for (int i = 0; i < 4; ++i) {
        const QString secao = QStringLiteral("filtro%1").arg(i + 1);
        FiltroLegenda &f = l.filtros[size_t(i)];
        f.nome = ini.readString(secao, QStringLiteral("nome"), QStringLiteral("?"));
        f.mostrar = ini.readBool(secao, QStringLiteral("show"), false);
        f.campo = ini.readString(secao, QStringLiteral("campo"), QStringLiteral("fg_id_animal"));
        f.valor = ini.readString(secao, QStringLiteral("valor"), QString());
    }
    return l;
}

// Modes 0 to 3 use fixed texts, with unused labels empty and hidden. Every other mode, which is 4
// after definirModoLegenda bounds it, takes the title, names and visibility from the custom
// legend.
TextosLegenda TextosDaLegenda(int modo, const LegendaPersonalizada &p)
{
    TextosLegenda t;
    switch (modo) {
    case 0:
        t.titulo = TextoIdioma(104);
        t.rotulos = {TextoIdioma(147), TextoIdioma(148), TextoIdioma(145), QString()};
        t.visiveis = {true, true, true, false};
        break;
    case 1:
        t.titulo = TextoIdioma(128) + QStringLiteral(":     ");
        t.rotulos = {TextoIdioma(140), TextoIdioma(139), QString(), QString()};
        t.visiveis = {true, true, false, false};
        break;
    case 2:
        t.titulo = TextoIdioma(36) + QStringLiteral(":");
        t.rotulos = {TextoIdioma(186), TextoIdioma(215), TextoIdioma(593), TextoIdioma(930)};
        t.visiveis = {true, true, true, true};
        break;
    case 3:
        t.titulo = TextoIdioma(792) + QStringLiteral(":      ");
        t.rotulos = {QStringLiteral("01-12"), QStringLiteral("12-24"), QStringLiteral("24-32"), QStringLiteral("36+")};
        t.visiveis = {true, true, true, true};
        break;
    default:
        t.titulo = p.titulo + QStringLiteral(":");
        for (size_t i = 0; i < 4; ++i) {
            t.rotulos[i] = p.filtros[i].nome;
            t.visiveis[i] = p.filtros[i].mostrar;
        }
        break;
    }
    return t;
}

// A missing or unreadable file gives an empty list. existe reports only whether the file is
// present, even when it then fails to open. Trimming each line also drops the '\r' left by the
// CRLF endings that GravarListaArquivo writes.
QStringList LerListaArquivo(const QString &arquivo, bool *existe)
{
    QFile f(arquivo);
    if (existe)
        *existe = f.exists();
    QStringList r;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return r;
    const QString texto = QString::fromUtf8(f.readAll());
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        linha = linha.trimmed();
        if (!linha.isEmpty())
            r << linha;
    }
    return r;
}

// Creates the folder first and ends every line with CRLF. A failed write throws ErroArquivo
// carrying the reason, so the save methods below can throw as well.
void GravarListaArquivo(const QString &arquivo, const QStringList &linhas)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QByteArray dados;
    for (const QString &l : linhas)
        dados += l.toUtf8() + "\r\n";
    QString motivo;
    if (!GravarArquivo(arquivo, dados, &motivo))
        throw ErroArquivo(TextoArquivoNaoGravado(arquivo, motivo), arquivo);
}

// m_ani is the data module's query, shared and not owned. m_prenhe is owned by this object and
// reads the animal's latest covering, taking the higher ID_COBERTURA when two coverings share the
// latest date.
ListaAnimaisControle::ListaAnimaisControle(TdmBovanta *dm, QObject *pai)
    : QObject(pai), m_dm(dm), m_ani(dm->qrANI), m_prenhe(new Consulta(dm->nomeConexao(), this))
{
    m_prenhe->setObjectName(QStringLiteral("qrPrenhe"));
    m_prenhe->definirSQL({QStringLiteral("SELECT FIRST 1 controle"), QStringLiteral("from coberturas"),
                          QStringLiteral("WHERE FG_ID_ANIMAL = :Pani"),
                          QStringLiteral("ORDER BY DATA DESC, ID_COBERTURA DESC")});
    // The cached covering states hold while the list is unchanged.
    connect(m_ani, &Consulta::resetDone, this, [this] { limparCache(); });
    // A changed row clears the whole cache, not only the entry for that animal.
    connect(m_ani, &Consulta::rowChanged, this, [this] { limparCache(); });

    // Where each joined column comes from ("LT.CODIGO AS LOTE").
    static const QRegularExpression junta(QStringLiteral("(\\w+)\\.(\\w+)\\s+AS\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Builds the map from each alias to its source table and column, uppercased, for use by
    // campoPesquisa.
    for (const QString &linha : m_ani->sql()) {
        auto it = junta.globalMatch(linha);
        while (it.hasNext()) {
            const auto m = it.next();
            m_origens.insert(m.captured(3).toUpper(), m.captured(1).toUpper() + QLatin1Char('.') + m.captured(2).toUpper());
        }
    }
    // The ANIMAIS table's own columns take precedence in campoPesquisa over any alias of the same
    // name.
    const QSqlRecord animais = m_dm->cnBD().record(QStringLiteral("ANIMAIS"));
    for (int i = 0; i < animais.count(); ++i)
        m_colunasAnimais << animais.fieldName(i).toUpper();
}

void ListaAnimaisControle::definirOrdenacoes()
{
    m_ani->definirOrdenacoes(OrdenacoesAnimais());
    // Ordering 2 is the name ordering.
    m_ani->selecionarOrdenacao(2);
}

void ListaAnimaisControle::rotularColunas()
{
    RotularColunasAnimais(*m_ani, Pais);
}

// The orderings and titles are built again, and the ordering index in use is kept. When no
// ordering was selected, the name ordering (2) is used.
bool ListaAnimaisControle::aplicarRotuloBrinco(const QString &rotulo)
{
    RotuloBrinco = rotulo;
    const int atual = m_ani->ordenacao();
    m_ani->definirOrdenacoes(OrdenacoesAnimais());
    rotularColunas();
    // Selecting the ordering reads an open list again.
    return m_ani->selecionarOrdenacao(atual != 0 ? atual : 2);
}

bool ListaAnimaisControle::abrir()
{
    const CondicaoSql c = MontarFiltroAnimais(m_filtro);
    // The list is opened only when the filter could be set.
    return m_ani->definirFiltro(c.condicao, c.parametros) && m_ani->abrir();
}

bool ListaAnimaisControle::aplicarFiltro()
{
    // The list's own row is posted before the filter changes under it.
    if (m_ani->editando() && !m_ani->gravar())
        return false;
    const CondicaoSql c = MontarFiltroAnimais(m_filtro);
    m_ani->definirFiltro(c.condicao, c.parametros);
    // A closed list keeps the new filter until abrir runs.
    if (!m_ani->ativa())
        return true;   // applied when the list opens
    // Reopen; the current animal stays current only when it is among the
    // rows already read, so a refresh never reads the whole list to find it.
    const QVariant atual = m_ani->linhaAtual() >= 0 ? m_ani->valor(idAnimal) : QVariant();
    if (!m_ani->abrir())
        return false;
    if (!atual.isNull()) {
        const int col = m_ani->indiceColuna(idAnimal);
        // Only rows already read are searched; when the animal is not among them, the cursor stays
        // wherever the reopen left it.
        for (int i = 0; i < m_ani->quantidadeCarregada(); ++i) {
            if (m_ani->valorEm(i, col) == atual) {
                m_ani->irPara(i);
                break;
            }
        }
    }
    return true;
}

// Gives the qualified field for the search list: ANIMAIS.col for a table column, otherwise the
// alias's source, otherwise ANIMAIS.col as a fallback.
QString ListaAnimaisControle::campoPesquisa(const QString &coluna) const
{
    const QString c = coluna.toUpper();
    if (m_colunasAnimais.contains(c))
        return QStringLiteral("ANIMAIS.") + c;
    return m_origens.value(c, QStringLiteral("ANIMAIS.") + c);
}

// Clicking the column of the current ordering negates the ordering; for example 3 becomes -3, and
// clicking NOME while the ordering is -2 gives 2. Any other sortable column selects its own
// ordering.
bool ListaAnimaisControle::cliqueTitulo(const QString &coluna)
{
    if (m_ani->editando() && !m_ani->gravar())
        return false;
    const CondicaoSql c = MontarFiltroAnimais(m_filtro);
    m_ani->definirFiltro(c.condicao, c.parametros);
    bool ok = true;
    bool reaberta = false;
    if (const int n = OrdenacaoDaColuna(coluna)) {
        // The same column again reverses the direction.
        const int nova = qAbs(m_ani->ordenacao()) == n ? -m_ani->ordenacao() : n;
        ok = m_ani->selecionarOrdenacao(nova);
        reaberta = m_ani->ativa();
    }
    const QString campo = campoPesquisa(coluna);
    // Toggles the column's field in the shared search list: it is removed when present and
    // appended otherwise.
    if (!CamposPesquisa.removeAll(campo))
        CamposPesquisa << campo;
    // The ordering's reopen already ran the current filter.
    if (!reaberta)
        ok = aplicarFiltro() && ok;
    return ok;
}

// A file that exists, even an empty one, replaces the list. Without the file, every visible column
// becomes a search field. The flag lets salvarConfiguracoes write the list only after it was
// loaded here.
void ListaAnimaisControle::carregarCamposPesquisa(const QString &pasta)
{
    m_camposCarregados = true;
    bool existe = false;
    const QStringList lidos = LerListaArquivo(pasta + arquivoCampos, &existe);
    if (existe) {
        CamposPesquisa = lidos;
        return;
    }
    CamposPesquisa.clear();
    for (const QString &c : m_ani->colunas())
        if (m_ani->visivel(c))
            CamposPesquisa << campoPesquisa(c);
}

// Acts only on the APARTE or LISTAR column of a loaded row of an open list that is not being
// edited. Returns false when nothing was changed or the post failed.
bool ListaAnimaisControle::cliqueDireito(int linha, const QString &coluna)
{
    const bool aparte = coluna.compare(QLatin1String("APARTE"), Qt::CaseInsensitive) == 0;
    const bool listar = coluna.compare(QLatin1String("LISTAR"), Qt::CaseInsensitive) == 0;
    if (!aparte && !listar)
        return false;
    if (!m_ani->ativa() || linha < 0 || linha >= m_ani->quantidadeCarregada() || m_ani->editando())
        return false;
    if (!m_ani->irPara(linha) || m_ani->nulo(idAnimal))
        return false;
    if (!m_ani->editar())
        return false;
    const QString campo = aparte ? QStringLiteral("APARTE") : QStringLiteral("LISTAR");
    // Any value other than "S", including an empty one, is treated as unmarked, so the click
    // writes "S".
    const bool marcar = m_ani->valor(campo).toString().trimmed() != QLatin1String("S");
    m_ani->definirValor(campo, marcar ? QStringLiteral("S") : QStringLiteral("N"));
    // Marking the animal as set apart stores reason 1, and unmarking clears the reason.
    if (aparte)
        m_ani->definirValor(QStringLiteral("FG_ID_MOTIVO_APARTE"), marcar ? QVariant(1) : QVariant());
    if (!m_ani->gravar()) {
        // Nothing half-written stays on the row.
        m_ani->cancelar();
        return false;
    }
    return true;
}

void ListaAnimaisControle::definirModoLegenda(int modo)
{
    // Values outside 0 to 4 are clamped, so every mode above 3 uses the custom legend.
    m_modo = qBound(0, modo, 4);
    emit legendaMudou();
}

void ListaAnimaisControle::carregarLegendaPersonalizada(const QString &pasta)
{
    m_personalizada = LerLegendaPersonalizada(pasta + QStringLiteral("customfilter.ini"));
}

// An animal without coverings is cached as an empty string, so it is not queried again until the
// cache is cleared.
QString ListaAnimaisControle::estadoCobertura(int id)
{
    const auto it = m_coberturas.constFind(id);
    if (it != m_coberturas.cend())
        return *it;
    QString estado;
    m_prenhe->definirParametro(QStringLiteral("Pani"), id);
    if (m_prenhe->abrir() && !m_prenhe->vazia())
        estado = m_prenhe->valor(QStringLiteral("CONTROLE")).toString();
    m_prenhe->fechar();
    m_coberturas.insert(id, estado);
    return estado;
}

// Batches up to 50 uncached, distinct animal ids from this row onward into one IN query. For
// example, from row 100 with 30 loaded rows after it, at most 30 ids are read.
void ListaAnimaisControle::carregarCoberturas(int linha)
{
    constexpr int tela = 50;
    const int col = m_ani->indiceColuna(idAnimal);
    QList<int> ids;
    for (int i = linha; i < m_ani->quantidadeCarregada() && ids.size() < tela; ++i) {
        const QVariant v = m_ani->valorEm(i, col);
        if (!v.isNull() && !m_coberturas.contains(v.toInt()) && !ids.contains(v.toInt()))
            ids << v.toInt();
    }
    // Every animal from here on is already cached.
    if (ids.isEmpty())
        return;
    // The same order as qrPrenhe within each animal: its first row is the
    // animal's latest covering.
    QStringList marcas;
    for (int i = 0; i < ids.size(); ++i)
        marcas << QStringLiteral(":P%1").arg(i);
    ComandoBD q(m_dm->cnBD());
    q.setForwardOnly(true);
    const bool ok = q.prepare(QStringLiteral("SELECT FG_ID_ANIMAL, CONTROLE FROM COBERTURAS WHERE FG_ID_ANIMAL IN (")
                              + marcas.join(QStringLiteral(", "))
                              + QStringLiteral(") ORDER BY FG_ID_ANIMAL, DATA DESC, ID_COBERTURA DESC"));
    if (!ok)
        return;   // each row then reads its own state through qrPrenhe
    for (int i = 0; i < ids.size(); ++i)
        q.bindValue(marcas.at(i), ids.at(i));
    if (!q.exec())
        return;
    QHash<int, QString> lidos;
    while (q.next()) {
        const int id = q.value(0).toInt();
        // The first row of each animal is its latest covering, because of the ORDER BY.
        if (!lidos.contains(id))
            lidos.insert(id, q.value(1).toString());
    }
    // An error during the fetch discards the partial result, and nothing is cached.
    if (q.lastError().isValid())
        return;
    // Animals the query returned no rows for are cached as empty, the same result estadoCobertura
    // gives them.
    for (int id : ids)
        m_coberturas.insert(id, lidos.value(id));
}

// Gives SemCor outside the loaded rows or on a closed list. The column reader gives nothing for a
// column the query lacks. The covering state is read only in the reproductive mode, batch first
// and then from the cache.
CorLegenda ListaAnimaisControle::corDaLinha(int linha)
{
    if (!m_ani->ativa() || linha < 0 || linha >= m_ani->quantidadeCarregada())
        return SemCor;
    const auto coluna = [this, linha](const QString &nome) -> std::optional<QVariant> {
        const int c = m_ani->indiceColuna(nome);
        if (c < 0)
            return std::nullopt;
        return m_ani->valorEm(linha, c);
    };
    QString cobertura;
    if (m_modo == int(ModoLegenda::Reprodutivo)) {
        const QVariant id = m_ani->valorEm(linha, m_ani->indiceColuna(idAnimal));
        if (!id.isNull()) {
            if (!m_coberturas.contains(id.toInt()))
                carregarCoberturas(linha);
            cobertura = estadoCobertura(id.toInt());
        }
    }
    return CorDaLinha(static_cast<ModoLegenda>(m_modo), coluna, cobertura, m_personalizada);
}

bool ListaAnimaisControle::negrito(int linha, const QString &coluna) const
{
    if (m_filtro.busca.isEmpty() || !eColunaBusca(coluna) || !m_ani->ativa())
        return false;
    // The match is case-sensitive and uses any part of the text.
    return m_ani->valorEm(linha, m_ani->indiceColuna(coluna)).toString().contains(m_filtro.busca);
}

// Writes the hide-inactive option and the legend mode. The search fields are written only after
// carregarCamposPesquisa ran, so an unloaded list never overwrites the file. A failed write throws
// ErroArquivo.
void ListaAnimaisControle::salvarConfiguracoes(const QString &pasta)
{
    ArquivoIni ini(pasta + QStringLiteral("configuracoes.ini"));
    ini.writeBool(QStringLiteral("ocultar_inativos"), QStringLiteral("id_01"), m_filtro.ocultarInativos);
    ini.writeInteger(QStringLiteral("janelas"), QStringLiteral("legenda"), m_modo);
    if (m_camposCarregados)
        GravarListaArquivo(pasta + arquivoCampos, CamposPesquisa);
}

// Returns nothing when the width file is missing, and then the caller keeps its own layout.
std::optional<LayoutListaAnimais> LerLayoutListaAnimais(const QString &pasta)
{
    bool existe = false;
    const QStringList tamanhos = LerListaArquivo(pasta + arquivoLarguras, &existe);
    if (!existe)
        return std::nullopt;
    LayoutListaAnimais layout;
    for (const QString &linha : tamanhos) {
        const int igual = linha.lastIndexOf(QLatin1Char('='));
        bool ok = false;
        // Each line is split at its last '='. Lines with no name before it, or with a width that
        // is not a positive number, are skipped; for example "NOME=abc" and "=80" are dropped.
        const int largura = igual > 0 ? linha.mid(igual + 1).trimmed().toInt(&ok) : 0;
        if (ok && largura > 0)
            layout.larguras.insert(linha.left(igual).trimmed(), largura);
    }
    // The order file is optional and gives an empty list when it is missing.
    layout.ordem = LerListaArquivo(pasta + arquivoOrdem);
    return layout;
}

// Records every column of the list as name=1 or name=0 by its visibility. Widths are written only
// for columns present both in the list and in larguras, and ordem is written exactly as given.
void ListaAnimaisControle::salvarLayout(const QString &pasta, const QStringList &ordem,
                                        const QHash<QString, int> &larguras)
{
    QStringList visiveis, tamanhos;
    for (const QString &c : m_ani->colunas()) {
        visiveis << c + (m_ani->visivel(c) ? QStringLiteral("=1") : QStringLiteral("=0"));
        if (larguras.contains(c))
            tamanhos << c + QLatin1Char('=') + QString::number(larguras.value(c));
    }
    GravarListaArquivo(pasta + QStringLiteral("cfg_grids/fmanimais_fieldsvisible_grid.cfg"), visiveis);
    GravarListaArquivo(pasta + arquivoOrdem, ordem);
    GravarListaArquivo(pasta + arquivoLarguras, tamanhos);
}

} // namespace bovanta
