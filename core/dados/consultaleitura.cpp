// The keyed reads of a list (see consulta.h): the statements of its keys,
// of its rows by key and of its row count, the window of rows kept in memory,
// and a list read whole.
#include "core/dados/consulta.h"
#include "core/dados/catalogocolunas.h"
#include "core/dados/consultainterna.h"
#include "core/dados/conexao.h"
#include "core/dados/errobd.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

namespace bovanta {

using namespace consulta_interna;

namespace {

// The ordering as the statements of the keyed reads write it: bare names of
// the first table qualified by its alias; an item named in the select list
// ("RC.CODIGO AS RACA" ordered by RACA) stays a name, and its text joins
// `itens` (when given) for the statements that select the keys alone.
QString ordemDaLeitura(const SelectAnalisado &a, const QSet<QString> &colunasPrincipal, const QString &ordem,
                       QStringList *itens)
{
    QSet<QString> qualificar = colunasPrincipal;
    for (const QString &n : NomesSoltos(ordem))
        if (a.itensNomeados.contains(n)) {
            if (itens)
                *itens << a.itensNomeados.value(n);
            qualificar.remove(n);
        }
    return QualificarNomes(ordem, qualificar, a.alias);
}

TipoColuna tipoDoDriver(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short:
        return TipoColuna::Inteiro;
    case QMetaType::Double: case QMetaType::Float:
        return f.precision() > 0 ? TipoColuna::Decimal : TipoColuna::Real;
    case QMetaType::QDate: return TipoColuna::Data;
    case QMetaType::QTime: return TipoColuna::Hora;
    case QMetaType::QDateTime: return TipoColuna::DataHora;
    case QMetaType::QString: return TipoColuna::Texto;
    case QMetaType::Bool: return TipoColuna::Logico;
    case QMetaType::QByteArray: return TipoColuna::Binario;
    default: return TipoColuna::Outro;
    }
}

// Prepares a window read whole in the list's ordering and binds the
// parameters the list was opened with; false when it does not prepare or
// its plan sorts (the ordering is then not one an index serves).
bool prepararSemOrdenar(QSqlQuery &q, const QString &sql, const QHash<QString, QVariant> &parametros)
{
    static const QRegularExpression ordena(u"\\bSORT\\s*\\("_qs);
    LimparCodigosMotor();
    if (!q.prepare(sql))
        return false;
    const QString plano = PlanoDaConsulta(q);
    if (plano.isEmpty() || plano.contains(ordena))
        return false;
    for (const QString &nome : Consulta::nomesParametros(sql))
        q.bindValue(u':' + nome, parametros.value(nome.toUpper()));
    return true;
}

// "SELECT selecao FROM ..." with the joins given, the statement's condition
// and the ordering.
QString textoOrdenado(const SelectAnalisado &a, const QString &selecao, const QString &juncoes, const QString &ordem)
{
    QString sql = u"SELECT "_qs + selecao + u'\n' + a.origem;
    if (!juncoes.isEmpty())
        sql += u'\n' + juncoes;
    if (!a.condicao.isEmpty())
        sql += u"\nWHERE "_qs + a.condicao;
    if (!ordem.isEmpty())
        sql += u"\nORDER BY "_qs + ordem;
    return sql;
}

// Runs one of a list's own reads. After a lost connection (a server
// stopped or restarted) outside a user's transaction the connection is
// opened again and the read tried once more, as every other way to the
// database does: the list goes on past what it held.
bool lerReconectando(const QString &conexao, QSqlError &erro, const std::function<bool()> &ler)
{
    // A read that succeeds leaves the data set's last error as it was (a
    // refused save read again keeps its refusal).
    const QSqlError antes = erro;
    for (int tentativa = 0;; ++tentativa) {
        if (!RestabelecerConexao(conexao, &erro))
            return false;
        erro = QSqlError();
        if (ler()) {
            erro = antes;
            return true;
        }
        if (tentativa > 0 || Transacao::emTransacao(conexao) || ClassificarErroBD(erro) != TipoErroBD::ConexaoPerdida)
            return false;
        MarcarConexoesPerdidas();
    }
}

} // namespace

QString Consulta::textoChave(const QVariant &v)
{
    return v.toString();
}

void Consulta::lerColunas(const QSqlQuery &q)
{
    lerColunas(q, 0);
}

void Consulta::lerColunas(const QSqlQuery &q, int extrasNoFim)
{
    const QSqlRecord r = q.record();
    m_colunas.clear();
    m_indices.clear();
    for (int i = 0; i < r.count() - extrasNoFim; ++i) {
        const QString nome = r.fieldName(i).trimmed().toUpper();
        m_colunas << nome;
        if (!m_indices.contains(nome))
            m_indices.insert(nome, i);
    }
    lerOrigens(r);
}

void Consulta::lerOrigens(const QSqlRecord &r)
{
    m_tabelasOrigem.clear();
    m_tiposDriver.clear();
    for (int i = 0; i < qMin(r.count(), int(m_colunas.size())); ++i) {
        m_tabelasOrigem << r.field(i).tableName().trimmed().toUpper();
        m_tiposDriver << tipoDoDriver(r.field(i));
    }
    m_metaLido = false;
}

Consulta::Linha Consulta::lerLinha(const QSqlQuery &q) const
{
    Linha l(m_colunas.size());
    for (int i = 0; i < l.size(); ++i)
        l[i] = q.value(i);
    return l;
}

int Consulta::linhasEmMemoria() const
{
    if (m_emMemoria > 0)
        return m_emMemoria;
    return qMax(2000, 4 * qMin(m_lote, MaximoJanela));
}

bool Consulta::prepararLeitura()
{
    m_porChaves = false;
    m_leitura.reset();
    if (m_chave.isEmpty() || m_tabela.isEmpty())
        return false;
    // A statement's own ORDER BY, in force while no ordering item is
    // chosen, stays in the text analysed: such a statement is read whole.
    const QString base = textoBase(m_ordenacao == 0);
    SelectAnalisado a = AnalisarSelect(base);
    if (!a.simples || a.tabela != m_tabela)
        return false;
    auto l = std::make_shared<Leitura>();
    l->chaveQualificada = a.alias + u'.' + m_chave;
    l->colunasPrincipal = CatalogoColunas::nomes(m_conexao, m_tabela);
    if (l->colunasPrincipal.isEmpty() || !l->colunasPrincipal.contains(m_chave))
        return false;
    for (const JuncaoSql &j : a.juncoes)
        l->opcional.push_back(j.esquerda && !j.colunaLigada.isEmpty() && CatalogoColunas::chavePrimaria(m_conexao, j.tabela) == j.colunaLigada);
    l->sel = std::move(a);
    m_leitura = l;
    return true;
}

// The joins a statement needs when it uses the text `usados` (its select
// list, condition and ordering): a LEFT JOIN on the joined table's key
// neither adds nor removes rows, so it stays out when nothing names it.
QString Consulta::juncoesNecessarias(const QString &usados) const
{
    const SelectAnalisado &a = m_leitura->sel;
    bool todas = false;
    for (const QString &n : NomesSoltos(usados))
        if (!m_leitura->colunasPrincipal.contains(n) && !a.itensNomeados.contains(n)) {
            todas = true;   // a bare name that may be a joined table's column
            break;
        }
    QSet<QString> citados = AliasesCitados(usados);
    std::vector<bool> manter(a.juncoes.size());
    for (size_t i = 0; i < manter.size(); ++i)
        manter[i] = todas || !m_leitura->opcional[i] || citados.contains(a.juncoes[i].alias);
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (size_t i = 0; i < manter.size(); ++i)
            if (manter[i])
                citados.unite(a.juncoes[i].referencias);
        for (size_t i = 0; i < manter.size(); ++i)
            if (!manter[i] && citados.contains(a.juncoes[i].alias)) {
                manter[i] = true;
                mudou = true;
            }
    }
    QStringList r;
    for (size_t i = 0; i < manter.size(); ++i)
        if (manter[i])
            r << a.juncoes[i].texto;
    return r.join(u'\n');
}

QString Consulta::textoChaves(bool todas) const
{
    const SelectAnalisado &a = m_leitura->sel;
    QStringList itens{m_leitura->chaveQualificada};
    const QString ordem = m_ordenacao == 0 ? QString()
        : ordemDaLeitura(a, m_leitura->colunasPrincipal,
                         m_ordenacao > 0 ? m_ordenacoes.at(size_t(m_ordenacao - 1)).asc
                                         : m_ordenacoes.at(size_t(-m_ordenacao - 1)).desc,
                         &itens);
    const QString lista = itens.join(u", ");
    QString sql = textoOrdenado(a, lista, juncoesNecessarias(lista + u'\n' + a.condicao + u'\n' + ordem), ordem);
    if (!todas)
        sql += u"\nROWS "_qs + QString::number(primeirasChaves());
    return sql;
}

QString Consulta::textoContagem() const
{
    const SelectAnalisado &a = m_leitura->sel;
    return textoOrdenado(a, u"COUNT(*)"_qs, juncoesNecessarias(a.condicao), QString());
}

QString Consulta::listaDaLeitura() const
{
    const SelectAnalisado &a = m_leitura->sel;
    if (a.listaSelecao != u"*"_qs)
        return a.listaSelecao;
    // "*" takes no further item: name every source instead.
    QStringList fontes{a.alias + u".*"_qs};
    for (const JuncaoSql &j : a.juncoes)
        fontes << j.alias + u".*"_qs;
    return fontes.join(u", ");
}

QString Consulta::textoJanela(int quantidade, bool comCondicao) const
{
    const SelectAnalisado &a = m_leitura->sel;
    const QString lista = listaDaLeitura();
    QString sql = u"SELECT "_qs + lista + u",\n  "_qs + m_leitura->chaveQualificada + u" AS CHAVE__, "_qs + a.alias
                  + u".RDB$RECORD_VERSION AS VERSAO__\n"_qs + a.origem;
    const QString condicao = comCondicao ? a.condicao : QString();
    const QString juncoes = juncoesNecessarias(lista + u'\n' + condicao);
    if (!juncoes.isEmpty())
        sql += u'\n' + juncoes;
    sql += u"\nWHERE "_qs;
    if (!condicao.isEmpty())
        sql += u'(' + condicao + u"\n) AND "_qs;
    if (quantidade <= 0) {
        sql += u"1 = 0"_qs;
    } else {
        QStringList marcas;
        for (int i = 0; i < quantidade; ++i)
            marcas << u":K__"_qs + QString::number(i);
        sql += m_leitura->chaveQualificada + u" IN ("_qs + marcas.join(u", ") + u')';
    }
    return sql;
}

// Keys read when the list opens: a few screens, so that an ordering an
// index serves shows its first rows at once; the rest are read when the grid
// goes past them.
int Consulta::primeirasChaves() const
{
    return qMax(300, 3 * m_lote);
}

void Consulta::falhaBusca(const QSqlError &erro)
{
    m_erro = erro;
    emit erroAoBuscar(erro);
}

bool Consulta::consultarChaves(bool todas, std::vector<QVariant> &chaves)
{
    return lerReconectando(m_conexao, m_erro, [&] {
        chaves.clear();
        QSqlQuery q(banco());
        q.setForwardOnly(true);
        GuardaLeitura g(m_conexao);
        if (!executar(q, textoChaves(todas), m_parametrosLeitura))
            return false;
        while (q.next())
            chaves.push_back(q.value(0));
        if (q.lastError().isValid()) {
            m_erro = ComCodigosMotor(q.lastError());
            return false;
        }
        return true;
    });
}

bool Consulta::lerChaves(bool todas)
{
    std::vector<QVariant> chaves;
    if (!consultarChaves(todas, chaves))
        return false;
    auto &entradas = m_linhasDados.entradas;
    if (!todas && entradas.empty()) {
        m_chavesCompletas = int(chaves.size()) < primeirasChaves();
        entradas.clear();
        entradas.reserve(chaves.size());
        for (QVariant &c : chaves)
            entradas.push_back(Entrada{std::move(c), nullptr, -1});
        return true;
    }
    // The rows already handed to the grid keep their places; the others
    // follow in the order just read (rows written meanwhile by others find
    // their place there, rows gone stay empty until the list is refreshed).
    const int expostas = m_linhasDados.expostas;
    std::vector<Entrada> novas;
    novas.reserve(chaves.size() + size_t(expostas));
    // Integer keys (the usual case) are compared as numbers, others as text.
    const auto inteira = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short
               || t == QMetaType::UInt || t == QMetaType::ULongLong;
    };
    QSet<qint64> vistosNumeros;
    QSet<QString> vistosTextos;
    const auto guardar = [&](const QVariant &v) {
        if (inteira(v))
            vistosNumeros.insert(v.toLongLong());
        else
            vistosTextos.insert(textoChave(v));
    };
    const auto visto = [&](const QVariant &v) {
        return inteira(v) ? vistosNumeros.contains(v.toLongLong()) : vistosTextos.contains(textoChave(v));
    };
    for (int i = 0; i < expostas; ++i) {
        if (!entradas[size_t(i)].chave.isNull())
            guardar(entradas[size_t(i)].chave);
        novas.push_back(std::move(entradas[size_t(i)]));
    }
    int emMemoria = 0;
    for (const Entrada &e : novas)
        emMemoria += e.linha ? 1 : 0;
    for (QVariant &c : chaves)
        if (!visto(c))
            novas.push_back(Entrada{std::move(c), nullptr, -1});
    entradas = std::move(novas);
    m_linhasDados.emMemoria = emMemoria;
    m_chavesCompletas = todas || int(chaves.size()) < primeirasChaves();
    return true;
}

bool Consulta::garantirChaves(int linhas)
{
    if (m_linhasDados.lacuna >= 0)
        return linhas <= m_linhasDados.lacuna || preencherLacuna();
    if (m_chavesCompletas || linhas <= int(m_linhasDados.entradas.size()))
        return true;
    m_erro = QSqlError();
    // A list opened with its first window alone learns the first keys before
    // all of them.
    while (!m_chavesCompletas && linhas > int(m_linhasDados.entradas.size())) {
        const int antes = int(m_linhasDados.entradas.size());
        const bool todas = antes >= primeirasChaves() || linhas > primeirasChaves();
        if (!lerChaves(todas)) {
            falhaBusca(m_erro);
            return false;
        }
        if (!todas && int(m_linhasDados.entradas.size()) <= antes && !m_chavesCompletas && !lerChaves(true)) {
            falhaBusca(m_erro);
            return false;
        }
    }
    return true;
}

void Consulta::expor(int quantidade)
{
    const int antes = m_linhasDados.expostas;
    const int depois = int(qMin<qint64>(qint64(antes) + qMax(0, quantidade), qint64(m_linhasDados.entradas.size())));
    if (depois <= antes)
        return;
    emit aboutToAppend(antes, depois - 1);
    m_linhasDados.expostas = depois;
    emit appended();
}

bool Consulta::lerLinhasPorChave(const QVariantList &chaves, QHash<QString, std::pair<Linha, qint64>> &lidas,
                                 bool comCondicao)
{
    const auto lerUmaVez = [&] {
        QSqlQuery q(banco());
        q.setForwardOnly(true);
        GuardaLeitura g(m_conexao);
        // Later windows read with the parameters the keys were read with.
        QHash<QString, QVariant> extras = m_parametrosLeitura;
        for (int i = 0; i < chaves.size(); ++i)
            extras.insert(u"K__"_qs + QString::number(i), chaves.at(i));
        if (!executar(q, textoJanela(int(chaves.size()), comCondicao), extras))
            return false;
        if (m_colunas.isEmpty())
            lerColunas(q, 2);
        const int n = int(m_colunas.size());
        while (q.next()) {
            Linha l(n);
            for (int i = 0; i < n; ++i)
                l[i] = q.value(i);
            lidas.insert(textoChave(q.value(n)),
                         {std::move(l), q.value(n + 1).isNull() ? -1 : q.value(n + 1).toLongLong()});
        }
        if (q.lastError().isValid()) {
            m_erro = ComCodigosMotor(q.lastError());
            return false;
        }
        return true;
    };
    if (!lerReconectando(m_conexao, m_erro, lerUmaVez))
        return false;
    if (!comCondicao)
        return true;
    // A row another user took out of the list's condition after its key was
    // read (or changed so that the condition drops it) is shown as it is now,
    // with its version; a row that is gone from the table stays out.
    QVariantList fora;
    for (const QVariant &c : chaves)
        if (!c.isNull() && !lidas.contains(textoChave(c)))
            fora << c;
    return fora.isEmpty() || lerLinhasPorChave(fora, lidas, false);
}

void Consulta::marcarAusente(Entrada &e)
{
    // No key in the row: nothing acts on it as on an existing row.
    if (e.linha)
        e.linha->fill(QVariant());
    else
        e.linha = std::make_unique<Linha>(m_colunas.size());
    e.versao = VersaoAusente;
}

bool Consulta::linhaAusente(int linha) const
{
    if (linha < 0 || linha >= int(m_linhasDados.size()))
        return false;
    valorEm(linha, 0);   // a row out of memory is read first
    return m_linhasDados.entradas[size_t(linha)].versao == VersaoAusente;
}

bool Consulta::carregarJanela(int linha)
{
    auto &entradas = m_linhasDados.entradas;
    if (linha < 0 || linha >= int(entradas.size()))
        return false;
    const int n = int(m_colunas.size());
    const int c = indiceColuna(m_chave);
    if (!m_porChaves) {
        entradas[size_t(linha)].linha = std::make_unique<Linha>(n);
        ++m_linhasDados.emMemoria;
        return true;
    }
    const int janela = qBound(1, m_lote, MaximoJanela);
    const int inicio = linha - linha % janela;
    const int fim = qMin(inicio + janela, int(entradas.size()));
    QVariantList chaves;
    for (int i = inicio; i < fim; ++i)
        if (!entradas[size_t(i)].linha && !entradas[size_t(i)].chave.isNull())
            chaves << entradas[size_t(i)].chave;
    QHash<QString, std::pair<Linha, qint64>> lidas;
    const QSqlError antes = m_erro;
    const bool ok = chaves.isEmpty() || lerLinhasPorChave(chaves, lidas);
    for (int i = inicio; i < fim; ++i) {
        Entrada &e = entradas[size_t(i)];
        if (e.linha)
            continue;
        const auto it = lidas.find(textoChave(e.chave));
        if (it != lidas.end() && !e.chave.isNull()) {
            e.linha = std::make_unique<Linha>(std::move(it->first));
            e.versao = it->second;
        } else if (ok && !e.chave.isNull()) {
            // Gone from the table since the keys were read.
            marcarAusente(e);
        } else {
            // Unreadable (the error is reported): an empty row, read again
            // when the list is.
            e.linha = std::make_unique<Linha>(n);
            if (c >= 0)
                (*e.linha)[c] = e.chave;
            e.versao = -1;
        }
        ++m_linhasDados.emMemoria;
    }
    if (!ok)
        falhaBusca(m_erro);
    else
        m_erro = antes;
    liberarDistantes(linha);
    return ok;
}

void Consulta::liberarDistantes(int centro)
{
    auto &l = m_linhasDados;
    const int limite = linhasEmMemoria();
    if (!m_porChaves || l.emMemoria <= limite)
        return;
    const int meio = limite / 2;
    for (int i = 0; i < int(l.entradas.size()); ++i) {
        Entrada &e = l.entradas[size_t(i)];
        if (e.linha && qAbs(i - centro) > meio && i != m_linhaEdicao && !e.chave.isNull()) {
            e.linha.reset();
            --l.emMemoria;
        }
    }
}

Consulta::Linha &Consulta::Linhas::operator[](size_t i)
{
    if (!entradas[i].linha)
        m_dono->carregarJanela(int(i));
    // The grid shows the rows beside those not read yet: they come next.
    if (lacuna > 0 && (int(i) == lacuna - 1 || int(i) == lacuna))
        m_dono->pedirPreenchimento();
    return *entradas[i].linha;
}

void Consulta::Linhas::insert(Posicao p, const Linha &linha)
{
    if (lacuna >= 0 && p.i < lacuna)
        ++lacuna;
    const int c = m_dono->indiceColuna(m_dono->m_chave);
    Entrada e{c >= 0 ? linha.value(c) : QVariant(), std::make_unique<Linha>(linha), -1};
    entradas.insert(entradas.begin() + p.i, std::move(e));
    ++expostas;
    ++emMemoria;
}

void Consulta::Linhas::erase(Posicao p)
{
    if (lacuna >= 0 && p.i < lacuna)
        --lacuna;
    if (entradas[size_t(p.i)].linha)
        --emMemoria;
    entradas.erase(entradas.begin() + p.i);
    --expostas;
}

void Consulta::Linhas::clear()
{
    lacuna = -1;
    entradas.clear();
    expostas = 0;
    emMemoria = 0;
}

QString Consulta::textoPrimeiraJanela(bool invertida) const
{
    const SelectAnalisado &a = m_leitura->sel;
    const QString lista = listaDaLeitura();
    const bool ascendente = (m_ordenacao > 0) != invertida;
    const QString ordem = m_ordenacao == 0 ? QString()
        : ordemDaLeitura(a, m_leitura->colunasPrincipal,
                         ascendente ? m_ordenacoes.at(size_t(qAbs(m_ordenacao) - 1)).asc
                                    : m_ordenacoes.at(size_t(qAbs(m_ordenacao) - 1)).desc,
                         nullptr);
    const QString selecao = lista + u",\n  "_qs + m_leitura->chaveQualificada + u" AS CHAVE__, "_qs + a.alias
                            + u".RDB$RECORD_VERSION AS VERSAO__"_qs;
    return textoOrdenado(a, selecao, juncoesNecessarias(lista + u'\n' + a.condicao + u'\n' + ordem), ordem)
           + u"\nROWS "_qs + QString::number(qBound(1, m_lote, MaximoJanela));
}

bool Consulta::abrirPorChaves()
{
    m_colunas.clear();
    m_indices.clear();
    const int janela = qBound(1, m_lote, MaximoJanela);
    {
        // When the engine reaches the rows in the list's ordering through an
        // index (its plan sorts nothing), the first window is read whole in
        // that ordering, as fast as the list's own statement would; the keys
        // after it are read when the grid goes past it. An ordering that
        // needs a sort reads the keys first, so the sort carries keys alone.
        auto &entradas = m_linhasDados.entradas;
        QSqlQuery q(banco());
        q.setForwardOnly(true);
        GuardaLeitura g(m_conexao);
        if (prepararSemOrdenar(q, textoPrimeiraJanela(false), m_parametrosLeitura) && q.exec()) {
            lerColunas(q, 2);
            const int n = int(m_colunas.size());
            while (temColuna(m_chave) && q.next()) {
                auto l = std::make_unique<Linha>(n);
                for (int i = 0; i < n; ++i)
                    (*l)[i] = q.value(i);
                entradas.push_back(Entrada{q.value(n), std::move(l), q.value(n + 1).isNull() ? -1 : q.value(n + 1).toLongLong()});
            }
            if (temColuna(m_chave) && !q.lastError().isValid()) {
                m_chavesCompletas = int(entradas.size()) < janela;
                m_indiceServe = m_ordenacao != 0;
                m_linhasDados.emMemoria = int(entradas.size());
                m_linhasDados.expostas = qMin(m_lote, int(entradas.size()));
                return true;
            }
        }
        // Whatever went wrong here, the keys-first reading below tells again.
        entradas.clear();
        m_colunas.clear();
        m_indices.clear();
    }
    if (!lerChaves(false))
        return false;
    auto &entradas = m_linhasDados.entradas;
    const int primeiras = qMin(qBound(1, m_lote, MaximoJanela), int(entradas.size()));
    QVariantList chaves;
    for (int i = 0; i < primeiras; ++i)
        chaves << entradas[size_t(i)].chave;
    QHash<QString, std::pair<Linha, qint64>> lidas;
    if (!lerLinhasPorChave(chaves, lidas))
        return false;
    if (!temColuna(m_chave))
        return false;   // rows cannot be told apart: read the statement as it is
    const int n = int(m_colunas.size());
    for (int i = 0; i < primeiras; ++i) {
        Entrada &e = entradas[size_t(i)];
        const auto it = lidas.find(textoChave(e.chave));
        if (it != lidas.end()) {
            e.linha = std::make_unique<Linha>(std::move(it->first));
            e.versao = it->second;
        } else {
            e.linha = std::make_unique<Linha>(n);
            marcarAusente(e);
        }
    }
    m_linhasDados.emMemoria = primeiras;
    m_linhasDados.expostas = qMin(m_lote, int(entradas.size()));
    return true;
}

bool Consulta::abrirInteira()
{
    m_porChaves = false;
    m_chavesCompletas = true;
    m_linhasDados.clear();
    QSqlQuery q(banco());
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    if (!executar(q, textoSQL()))
        return false;
    lerColunas(q);
    const int c = indiceColuna(m_chave);
    auto &entradas = m_linhasDados.entradas;
    while (q.next()) {
        auto l = std::make_unique<Linha>(lerLinha(q));
        QVariant chave = c >= 0 ? l->at(c) : QVariant();
        entradas.push_back(Entrada{std::move(chave), std::move(l), -1});
    }
    // A row the engine fails to produce ends the reading: the rows before it
    // stay, and abrir() reports the error (erroAoBuscar).
    if (q.lastError().isValid())
        m_erro = ComCodigosMotor(q.lastError());
    m_linhasDados.emMemoria = int(entradas.size());
    m_linhasDados.expostas = qMin(m_lote, int(entradas.size()));
    return true;
}

int Consulta::contarLinhas()
{
    if (ativa() && !m_porChaves)
        return int(m_linhasDados.entradas.size());
    if (!ativa() && !prepararLeitura())
        return -1;
    if (!m_leitura)
        return -1;
    int quantidade = -1;
    lerReconectando(m_conexao, m_erro, [&] {
        QSqlQuery q(banco());
        q.setForwardOnly(true);
        GuardaLeitura g(m_conexao);
        if (!executar(q, textoContagem(), ativa() ? m_parametrosLeitura : m_parametros) || !q.next()) {
            if (q.lastError().isValid())
                m_erro = ComCodigosMotor(q.lastError());
            return false;
        }
        quantidade = q.value(0).toInt();
        return true;
    });
    return quantidade;
}

int Consulta::buscarMais(int n)
{
    if (!ativa() || n <= 0)
        return 0;
    const int antes = m_linhasDados.expostas;
    garantirChaves(antes + n);
    expor(n);
    return m_linhasDados.expostas - antes;
}

void Consulta::buscarTudo()
{
    if (!ativa())
        return;
    garantirChaves(std::numeric_limits<int>::max());
    expor(int(m_linhasDados.entradas.size()));
}

bool Consulta::lerUltimaJanela()
{
    const int janela = qBound(1, m_lote, MaximoJanela);
    const QString sql = textoPrimeiraJanela(true);
    std::vector<Entrada> ultimas;
    {
        QSqlQuery q(banco());
        q.setForwardOnly(true);
        GuardaLeitura g(m_conexao);
        if (!prepararSemOrdenar(q, sql, m_parametrosLeitura) || !q.exec())
            return false;
        const int n = int(m_colunas.size());
        if (q.record().count() != n + 2)
            return false;
        while (q.next()) {
            auto l = std::make_unique<Linha>(n);
            for (int i = 0; i < n; ++i)
                (*l)[i] = q.value(i);
            ultimas.push_back(Entrada{q.value(n), std::move(l), q.value(n + 1).isNull() ? -1 : q.value(n + 1).toLongLong()});
        }
        if (q.lastError().isValid())
            return false;
    }
    std::reverse(ultimas.begin(), ultimas.end());
    auto &entradas = m_linhasDados.entradas;
    QSet<QString> conhecidas;
    for (const Entrada &e : entradas)
        if (!e.chave.isNull())
            conhecidas.insert(textoChave(e.chave));
    // Fewer rows than a window, or rows the list already holds: the first
    // and the last rows meet, and every key is known.
    bool encontram = int(ultimas.size()) < janela;
    for (const Entrada &e : ultimas)
        encontram = encontram || conhecidas.contains(textoChave(e.chave));
    const int inicioCauda = int(entradas.size());
    for (Entrada &e : ultimas) {
        if (encontram && conhecidas.contains(textoChave(e.chave)))
            continue;
        entradas.push_back(std::move(e));
        ++m_linhasDados.emMemoria;
    }
    if (encontram)
        m_chavesCompletas = true;
    else
        m_linhasDados.lacuna = inicioCauda;
    expor(int(entradas.size()) - m_linhasDados.expostas);
    return true;
}

bool Consulta::preencherLacuna()
{
    auto &l = m_linhasDados;
    if (l.lacuna < 0)
        return true;
    std::vector<QVariant> todas;
    m_erro = QSqlError();
    if (!consultarChaves(true, todas)) {
        falhaBusca(m_erro);
        return false;
    }
    QSet<QString> conhecidas;
    for (const Entrada &e : l.entradas)
        if (!e.chave.isNull())
            conhecidas.insert(textoChave(e.chave));
    std::vector<Entrada> meio;
    for (QVariant &c : todas)
        if (!conhecidas.contains(textoChave(c)))
            meio.push_back(Entrada{std::move(c), nullptr, -1});
    const int pos = l.lacuna;
    const int m = int(meio.size());
    l.lacuna = -1;
    m_chavesCompletas = true;
    if (m == 0)
        return true;
    emit aboutToAppend(pos, pos + m - 1);
    l.entradas.insert(l.entradas.begin() + pos, std::make_move_iterator(meio.begin()),
                      std::make_move_iterator(meio.end()));
    l.expostas += m;
    const bool moveu = m_atual >= pos;
    if (moveu)
        m_atual += m;
    if (m_linhaEdicao >= pos)
        m_linhaEdicao += m;
    emit appended();
    if (moveu)
        emit linhaAtualMudou(m_atual);
    return true;
}

void Consulta::pedirPreenchimento()
{
    if (m_preenchimentoPedido)
        return;
    m_preenchimentoPedido = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_preenchimentoPedido = false;
            preencherLacuna();
        },
        Qt::QueuedConnection);
}

} // namespace bovanta
