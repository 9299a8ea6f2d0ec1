#include "dados/consulta.h"
#include "dados/transacao.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlRecord>

namespace bovanta {

namespace {

QString normalizarNome(const QString &nome)
{
    QString n = nome.trimmed();
    if (n.startsWith(u':'))
        n.remove(0, 1);
    return n.toUpper();
}

// Index of the last line that begins with the keyword WHERE, or -1.
int ultimaLinhaWhere(const QStringList &linhas)
{
    for (int i = int(linhas.size()) - 1; i >= 0; --i) {
        const QString t = linhas.at(i).trimmed();
        if (t.size() >= 5 && t.left(5).compare("WHERE", Qt::CaseInsensitive) == 0
            && (t.size() == 5 || t.at(5).isSpace() || t.at(5) == u'('))
            return i;
    }
    return -1;
}

QSet<Consulta *> &vivas()
{
    static QSet<Consulta *> s;
    return s;
}

QString nomeDe(const QString &conexao)
{
    return conexao.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection) : conexao;
}

QSqlDatabase bancoDe(const QString &conexao)
{
    return QSqlDatabase::database(conexao.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection) : conexao, false);
}

bool caractereNome(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

QString PadraoContendo(const QString &texto)
{
    QString e;
    e.reserve(texto.size() + 4);
    for (QChar c : texto) {
        if (c == u'\\' || c == u'%' || c == u'_')
            e += u'\\';
        e += c;
    }
    return u'%' + e + u'%';
}

const QString Consulta::CodigoRegistroNaoLocalizado = QStringLiteral("bovanta:registro_nao_localizado");
const QString Consulta::CodigoNaoGravou = QStringLiteral("bovanta:nao_gravou");
const QString Consulta::CodigoNaoCancelou = QStringLiteral("bovanta:nao_cancelou");

Consulta::Consulta(const QString &conexao, QObject *pai)
    : QObject(pai), m_conexao(conexao)
{
    vivas().insert(this);
}

Consulta::~Consulta()
{
    vivas().remove(this);
}

void Consulta::antesDoFimDaTransacao(const QString &conexao)
{
    const QString nome = nomeDe(conexao);
    for (Consulta *c : vivas())
        if (c->m_cursor && c->m_cursorEmTransacao && nomeDe(c->m_conexao) == nome)
            c->buscarTudo();
}

void Consulta::definirConexao(const QString &conexao)
{
    fechar();
    m_conexao = conexao;
    m_gravaveisLidas = false;
}

// ---- SQL ----------------------------------------------------------------

void Consulta::definirSQL(const QStringList &linhas)
{
    fechar();
    m_linhas = linhas;
}

bool Consulta::substituirCondicao(const QString &linha)
{
    const int w = ultimaLinhaWhere(m_linhas);
    if (w < 0)
        return false;
    m_linhas[w] = linha;
    return true;
}

void Consulta::definirFiltro(const QString &condicao)
{
    m_filtro = condicao.trimmed();
}

void Consulta::definirFiltro(const QString &condicao, const QVariantMap &parametros)
{
    definirFiltro(condicao);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        definirParametro(it.key(), it.value());
}

QString Consulta::textoBase(bool comOrdem) const
{
    QStringList linhas = m_linhas;
    if (!m_filtro.isEmpty()) {
        const int w = ultimaLinhaWhere(linhas);
        if (w >= 0) {
            // Everything from the WHERE line to the end is the statement's
            // own condition: bracket it so an OR inside cannot swallow the filter.
            QString t = linhas.at(w).trimmed();
            linhas[w] = "WHERE (" + t.mid(5);
            linhas.last() += u')';
            linhas << "AND (" + m_filtro + u')';
        } else {
            linhas << "WHERE (" + m_filtro + u')';
        }
    }
    if (comOrdem && m_ordenacao != 0) {
        const Ordenacao &o = m_ordenacoes.at(size_t(qAbs(m_ordenacao) - 1));
        linhas << "ORDER BY " + (m_ordenacao > 0 ? o.asc : o.desc);
    }
    return linhas.join(u'\n');
}

QString Consulta::textoSQL() const
{
    return textoBase(true);
}

// ---- parameters ----------------------------------------------------------

void Consulta::definirParametro(const QString &nome, const QVariant &valor)
{
    m_parametros.insert(normalizarNome(nome), valor);
}

QVariant Consulta::parametro(const QString &nome) const
{
    return m_parametros.value(normalizarNome(nome));
}

void Consulta::limparParametros()
{
    m_parametros.clear();
}

QStringList Consulta::nomesParametros(const QString &sql)
{
    QStringList nomes;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // Quoted text or identifier; a doubled quote stays inside.
            ++i;
            while (i < n) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const int fimComentario = int(sql.indexOf("*/", i + 2));
            i = fimComentario < 0 ? n : fimComentario + 2;
        } else if (c == u':' && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')) {
            int j = i + 1;
            while (j < n && caractereNome(sql.at(j)))
                ++j;
            const QString nome = sql.mid(i + 1, j - i - 1);
            if (!nomes.contains(nome))
                nomes << nome;
            i = j;
        } else {
            ++i;
        }
    }
    return nomes;
}

bool Consulta::executar(QSqlQuery &q, const QString &sql, const QHash<QString, QVariant> &extras)
{
    if (!q.prepare(sql)) {
        m_erro = q.lastError();
        return false;
    }
    for (const QString &nome : nomesParametros(sql)) {
        const QString chave = nome.toUpper();
        const QVariant v = extras.contains(chave) ? extras.value(chave) : m_parametros.value(chave);
        q.bindValue(u':' + nome, v);
    }
    if (!q.exec()) {
        m_erro = q.lastError();
        return false;
    }
    return true;
}

// ---- ordering ---------------------------------------------------------------

void Consulta::definirOrdenacoes(const QStringList &itens)
{
    m_ordenacoes.clear();
    for (const QString &item : itens) {
        const qsizetype igual = item.indexOf(u'=');
        Ordenacao o;
        o.nome = item.left(igual).trimmed();
        const QString clausulas = igual < 0 ? QString() : item.mid(igual + 1);
        const qsizetype pv = clausulas.indexOf(u';');
        o.asc = (pv < 0 ? clausulas : clausulas.left(pv)).trimmed();
        o.desc = pv < 0 ? o.asc + " DESC" : clausulas.mid(pv + 1).trimmed();
        m_ordenacoes.push_back(o);
    }
    m_ordenacao = 0;
    emit ordenacoesDefinidas(nomesOrdenacoes());
}

QStringList Consulta::nomesOrdenacoes() const
{
    QStringList r;
    for (const Ordenacao &o : m_ordenacoes)
        r << o.nome;
    return r;
}

bool Consulta::selecionarOrdenacao(int numero)
{
    if (qAbs(numero) > int(m_ordenacoes.size()))
        return false;
    if (editando() && !gravar())
        return false;
    m_ordenacao = numero;
    emit ordenacaoMudou(numero);
    if (ativa())
        return atualizar();
    return true;
}

// ---- table ---------------------------------------------------------------------

void Consulta::definirTabela(const QString &tabela, const QString &chave, const QString &gerador)
{
    m_tabela = tabela.toUpper();
    m_chave = chave.toUpper();
    m_gerador = gerador.toUpper();
    m_gravaveisLidas = false;
}

void Consulta::definirColunasGravaveis(const QStringList &colunas)
{
    m_gravaveisDefinidas.clear();
    for (const QString &c : colunas)
        m_gravaveisDefinidas << c.toUpper();
}

void Consulta::definirPermissoes(bool incluir, bool excluir)
{
    m_podeIncluir = incluir;
    m_podeExcluir = excluir;
}

void Consulta::definirPadrao(const QString &coluna, const QVariant &valor)
{
    m_padroes.insert(coluna.toUpper(), valor);
}

QStringList Consulta::gravaveis()
{
    QStringList base;
    if (!m_gravaveisDefinidas.isEmpty()) {
        base = m_gravaveisDefinidas;
    } else {
        if (!m_gravaveisLidas) {
            m_gravaveisCache.clear();
            QSqlQuery q(bancoDe(m_conexao));
            q.setForwardOnly(true);
            QHash<QString, QVariant> p{{u"T__"_qs, m_tabela}};
            if (executar(q, "SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF\n"
                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
                            "WHERE RF.RDB$RELATION_NAME = :T__ AND F.RDB$COMPUTED_BLR IS NULL\n"
                            u"ORDER BY RF.RDB$FIELD_POSITION"_qs, p)) {
                while (q.next())
                    m_gravaveisCache << q.value(0).toString().trimmed().toUpper();
                m_gravaveisLidas = true;
            }
        }
        base = m_gravaveisCache;
    }
    QStringList r;
    for (const QString &c : base)
        if (m_indices.contains(c))
            r << c;
    return r;
}

bool Consulta::proximoValorGerador(QVariant &valor)
{
    QSqlQuery q(bancoDe(m_conexao));
    q.setForwardOnly(true);
    // The generator name is one of the program's own constants.
    if (!executar(q, "SELECT GEN_ID(" + m_gerador + ", 1) FROM RDB$DATABASE") || !q.next()) {
        if (!q.lastError().isValid() && !m_erro.isValid())
            m_erro = QSqlError(u"generator"_qs, u"no value"_qs, QSqlError::StatementError);
        return false;
    }
    valor = q.value(0);
    return true;
}

// ---- opening ----------------------------------------------------------------------

void Consulta::lerColunas(const QSqlQuery &q)
{
    const QSqlRecord r = q.record();
    m_colunas.clear();
    m_indices.clear();
    for (int i = 0; i < r.count(); ++i) {
        const QString nome = r.fieldName(i).trimmed().toUpper();
        m_colunas << nome;
        if (!m_indices.contains(nome))
            m_indices.insert(nome, i);
    }
}

Consulta::Linha Consulta::lerLinha(const QSqlQuery &q) const
{
    Linha l(m_colunas.size());
    for (int i = 0; i < l.size(); ++i)
        l[i] = q.value(i);
    return l;
}

bool Consulta::abrir()
{
    if (editando())
        cancelar();
    emit aboutToReset();
    m_cursor.reset();
    m_linhasDados.clear();
    m_atual = -1;
    m_erro = QSqlError();
    const bool estavaFechada = m_estado == Fechada;

    auto cursor = std::make_unique<QSqlQuery>(bancoDe(m_conexao));
    cursor->setForwardOnly(true);
    if (!executar(*cursor, textoSQL())) {
        m_estado = Fechada;
        emit resetDone();
        emit linhaAtualMudou(-1);
        if (!estavaFechada)
            emit estadoMudou(Fechada);
        return false;
    }
    lerColunas(*cursor);
    m_cursor = std::move(cursor);
    m_cursorEmTransacao = Transacao::emTransacao(m_conexao);
    m_estado = Navegando;
    // First batch without per-batch signals: the reset covers it.
    for (int k = 0; k < m_lote && m_cursor; ++k) {
        if (m_cursor->next()) {
            m_linhasDados.push_back(lerLinha(*m_cursor));
        } else {
            if (m_cursor->lastError().isValid())
                m_erro = m_cursor->lastError();
            m_cursor.reset();
        }
    }
    m_atual = m_linhasDados.empty() ? -1 : 0;
    m_fim = m_linhasDados.empty();
    emit resetDone();
    emit estadoMudou(Navegando);
    emit linhaAtualMudou(m_atual);
    if (m_erro.isValid())
        emit erroAoBuscar(m_erro);
    return true;
}

bool Consulta::executarComando()
{
    m_erro = QSqlError();
    m_afetadas = 0;
    QSqlQuery q(bancoDe(m_conexao));
    if (!executar(q, textoSQL()))
        return false;
    m_afetadas = q.numRowsAffected();
    return true;
}

void Consulta::fechar()
{
    if (m_estado == Fechada && !m_cursor)
        return;
    if (editando())
        cancelar();
    emit aboutToReset();
    m_cursor.reset();
    m_linhasDados.clear();
    m_atual = -1;
    m_fim = true;
    m_estado = Fechada;
    emit resetDone();
    emit estadoMudou(Fechada);
    emit linhaAtualMudou(-1);
}

bool Consulta::atualizar()
{
    if (editando() && !gravar())
        return false;
    QVariant chaveAtual;
    if (!m_chave.isEmpty() && m_atual >= 0 && temColuna(m_chave))
        chaveAtual = valor(m_chave);
    if (!abrir())
        return false;
    if (!chaveAtual.isNull() && !localizar(m_chave, chaveAtual) && !m_linhasDados.empty())
        irPara(0);
    return true;
}

// ---- rows ----------------------------------------------------------------------------

int Consulta::buscarMais(int n)
{
    if (!m_cursor || n <= 0)
        return 0;
    std::vector<Linha> novas;
    novas.reserve(size_t(n));
    bool falhou = false;
    while (int(novas.size()) < n && m_cursor) {
        if (m_cursor->next()) {
            novas.push_back(lerLinha(*m_cursor));
        } else {
            if (m_cursor->lastError().isValid()) {
                m_erro = m_cursor->lastError();
                falhou = true;
            }
            m_cursor.reset();
        }
    }
    if (novas.empty()) {
        if (falhou)
            emit erroAoBuscar(m_erro);
        return 0;
    }
    const int primeira = int(m_linhasDados.size());
    emit aboutToAppend(primeira, primeira + int(novas.size()) - 1);
    for (auto &l : novas)
        m_linhasDados.push_back(std::move(l));
    emit appended();
    if (falhou)
        emit erroAoBuscar(m_erro);
    return int(novas.size());
}

void Consulta::buscarTudo()
{
    while (m_cursor)
        buscarMais(qMax(m_lote, 1000));
}

bool Consulta::vazia() const
{
    return m_linhasDados.empty();
}

void Consulta::mudarAtual(int linha, bool forcarSinal)
{
    if (linha == m_atual && !forcarSinal)
        return;
    m_atual = linha;
    emit linhaAtualMudou(linha);
}

bool Consulta::irPara(int linha)
{
    if (!ativa() || linha < 0)
        return false;
    if (linha == m_atual && !editando()) {
        m_fim = false;
        return true;
    }
    if (editando() && !gravar())
        return false;
    if (linha >= int(m_linhasDados.size()) && m_cursor)
        buscarMais(linha - int(m_linhasDados.size()) + m_lote);
    if (linha >= int(m_linhasDados.size()))
        return false;
    m_fim = false;
    mudarAtual(linha);
    return true;
}

bool Consulta::primeiro()
{
    if (irPara(0))
        return true;
    m_fim = true;
    return false;
}

bool Consulta::proximo()
{
    if (!ativa())
        return false;
    if (irPara(m_atual + 1))
        return true;
    if (!editando())
        m_fim = true;
    return false;
}

bool Consulta::anterior()
{
    return m_atual > 0 && irPara(m_atual - 1);
}

bool Consulta::ultimo()
{
    buscarTudo();
    if (irPara(int(m_linhasDados.size()) - 1))
        return true;
    m_fim = true;
    return false;
}

bool Consulta::localizar(const QString &coluna, const QVariant &alvo)
{
    const int c = indiceColuna(coluna);
    if (c < 0 || !ativa())
        return false;
    for (int i = 0;; ++i) {
        if (i >= int(m_linhasDados.size()) && buscarMais(qMax(m_lote, 1000)) == 0)
            return false;
        const QVariant &v = m_linhasDados[size_t(i)][c];
        if (!v.isNull() && (v == alvo || (v.typeId() != alvo.typeId() && v.toString() == alvo.toString())))
            return irPara(i);
    }
}

// ---- columns ---------------------------------------------------------------------------

int Consulta::indiceColuna(const QString &nome) const
{
    return m_indices.value(nome.trimmed().toUpper(), -1);
}

QString Consulta::titulo(const QString &coluna) const
{
    const QString c = coluna.toUpper();
    return m_titulos.value(c, c);
}

void Consulta::definirTitulo(const QString &coluna, const QString &titulo)
{
    m_titulos.insert(coluna.toUpper(), titulo);
    emit tituloMudou();
}

bool Consulta::visivel(const QString &coluna) const
{
    return !m_ocultas.contains(coluna.toUpper());
}

void Consulta::definirVisivel(const QString &coluna, bool mostrar)
{
    if (mostrar)
        m_ocultas.remove(coluna.toUpper());
    else
        m_ocultas.insert(coluna.toUpper());
    emit tituloMudou();
}

QVariant Consulta::valor(const QString &coluna) const
{
    const int c = indiceColuna(coluna);
    if (c < 0 || m_atual < 0 || m_atual >= int(m_linhasDados.size()))
        return QVariant();
    return m_linhasDados[size_t(m_atual)][c];
}

QVariant Consulta::valorEm(int linha, int coluna) const
{
    if (linha < 0 || linha >= int(m_linhasDados.size()) || coluna < 0 || coluna >= m_colunas.size())
        return QVariant();
    return m_linhasDados[size_t(linha)][coluna];
}

bool Consulta::definirValor(const QString &coluna, const QVariant &v)
{
    const int c = indiceColuna(coluna);
    if (c < 0 || !editando() || m_atual < 0)
        return false;
    m_linhasDados[size_t(m_atual)][c] = v;
    emit rowChanged(m_atual);
    return true;
}

// ---- editing -----------------------------------------------------------------------------

void Consulta::definirEstado(Estado e)
{
    if (m_estado == e)
        return;
    m_estado = e;
    emit estadoMudou(e);
}

bool Consulta::inserir()
{
    if (!ativa() || !m_podeIncluir)
        return false;
    if (editando() && !gravar())
        return false;
    m_erro = QSqlError();
    Linha nova(m_colunas.size());
    if (!m_gerador.isEmpty() && temColuna(m_chave)) {
        QVariant chave;
        if (!proximoValorGerador(chave))
            return false;
        nova[indiceColuna(m_chave)] = chave;
    }
    for (auto it = m_padroes.cbegin(); it != m_padroes.cend(); ++it) {
        const int c = indiceColuna(it.key());
        if (c >= 0)
            nova[c] = it.value();
    }
    const int pos = m_atual < 0 ? 0 : m_atual;
    emit aboutToInsertRow(pos);
    m_linhasDados.insert(m_linhasDados.begin() + pos, nova);
    emit rowInserted(pos);
    m_linhaEdicao = pos;
    m_original = Linha();
    m_fim = false;
    definirEstado(Inserindo);
    mudarAtual(pos, true);
    if (aoInserir)
        aoInserir(*this);
    return true;
}

bool Consulta::editar()
{
    if (!ativa() || m_atual < 0)
        return false;
    if (editando())
        return true;
    if (antesDeEditar)
        antesDeEditar(*this);
    m_original = m_linhasDados[size_t(m_atual)];
    m_linhaEdicao = m_atual;
    definirEstado(Editando);
    return true;
}

bool Consulta::gravar()
{
    if (!editando())
        return true;
    m_erro = QSqlError();
    if (antesDeGravar)
        antesDeGravar(*this);
    if (m_tabela.isEmpty()) {
        m_erro = QSqlError(QString(), QStringLiteral("the data set has no table to write"),
                           QSqlError::StatementError, CodigoNaoGravou);
        return false;
    }
    const Linha &linha = m_linhasDados[size_t(m_linhaEdicao)];
    const QStringList cols = gravaveis();
    QHash<QString, QVariant> valores;
    QStringList partes;
    QString sql;
    if (m_estado == Inserindo) {
        QStringList nomes;
        for (const QString &c : cols) {
            const QVariant &v = linha[indiceColuna(c)];
            if (v.isNull())
                continue;   // the table's default applies
            const QString p = "V__" + QString::number(nomes.size());
            nomes << c;
            partes << u':' + p;
            valores.insert(p, v);
        }
        if (nomes.isEmpty())
            sql = "INSERT INTO " + m_tabela + " DEFAULT VALUES";
        else
            sql = "INSERT INTO " + m_tabela + " (" + nomes.join(", ") + ")\nVALUES (" + partes.join(", ") + u')';
    } else {
        for (const QString &c : cols) {
            const int i = indiceColuna(c);
            const QVariant &v = linha[i];
            const QVariant &o = m_original[i];
            if (!m_gravarTodas && v.isNull() == o.isNull() && (v.isNull() || v == o))
                continue;
            const QString p = "V__" + QString::number(partes.size());
            partes << c + " = :" + p;
            valores.insert(p, v);
        }
        if (!partes.isEmpty()) {
            valores.insert(u"K__"_qs, m_original[indiceColuna(m_chave)]);
            sql = "UPDATE " + m_tabela + " SET " + partes.join(", ") + "\nWHERE " + m_chave + " = :K__";
        }
    }
    if (!sql.isEmpty()) {
        QSqlQuery q(bancoDe(m_conexao));
        if (!executar(q, sql, valores))
            return false;
        if (m_estado == Editando && q.numRowsAffected() == 0) {
            m_erro = QSqlError(QString(), QStringLiteral("record was not found"),
                               QSqlError::StatementError, CodigoRegistroNaoLocalizado);
            return false;
        }
    }
    const int gravada = m_linhaEdicao;
    m_linhaEdicao = -1;
    m_original = Linha();
    definirEstado(Navegando);
    if (m_reler)
        reler(gravada);
    emit rowChanged(gravada);
    if (depoisDeGravar)
        depoisDeGravar(*this);
    return true;
}

bool Consulta::reler(int linha)
{
    if (m_chave.isEmpty() || !temColuna(m_chave))
        return false;
    QSqlQuery q(bancoDe(m_conexao));
    q.setForwardOnly(true);
    const QVariant chave = m_linhasDados[size_t(linha)][indiceColuna(m_chave)];
    const QString sql = "SELECT * FROM (\n" + textoBase(false) + "\n) Q__ WHERE Q__." + m_chave + " = :K__";
    const QSqlError antes = m_erro;
    if (!executar(q, sql, {{u"K__"_qs, chave}}) || !q.next()) {
        m_erro = antes;  // the row was written; only the re-read failed
        return false;
    }
    m_linhasDados[size_t(linha)] = lerLinha(q);
    return true;
}

void Consulta::cancelar()
{
    if (!editando())
        return;
    const int linha = m_linhaEdicao;
    const Estado era = m_estado;
    m_linhaEdicao = -1;
    m_estado = Navegando;
    if (era == Inserindo) {
        emit aboutToRemoveRow(linha);
        m_linhasDados.erase(m_linhasDados.begin() + linha);
        emit rowRemoved(linha);
        emit estadoMudou(Navegando);
        const int novo = m_linhasDados.empty() ? -1 : qMin(linha, int(m_linhasDados.size()) - 1);
        mudarAtual(novo, true);
    } else {
        m_linhasDados[size_t(linha)] = m_original;
        m_original = Linha();
        emit rowChanged(linha);
        emit estadoMudou(Navegando);
    }
}

bool Consulta::excluir()
{
    if (m_estado == Inserindo) {
        cancelar();
        return true;
    }
    if (!ativa() || m_atual < 0 || !m_podeExcluir || m_tabela.isEmpty())
        return false;
    if (m_estado == Editando)
        cancelar();
    m_erro = QSqlError();
    if (antesDeExcluir)
        antesDeExcluir(*this);
    QSqlQuery q(bancoDe(m_conexao));
    if (!executar(q, "DELETE FROM " + m_tabela + " WHERE " + m_chave + " = :K__",
                  {{u"K__"_qs, valor(m_chave)}}))
        return false;
    if (q.numRowsAffected() == 0) {
        m_erro = QSqlError(QString(), QStringLiteral("record was not found"),
                           QSqlError::StatementError, CodigoRegistroNaoLocalizado);
        return false;
    }
    const int linha = m_atual;
    emit aboutToRemoveRow(linha);
    m_linhasDados.erase(m_linhasDados.begin() + linha);
    emit rowRemoved(linha);
    if (linha >= int(m_linhasDados.size()) && m_cursor)
        buscarMais(m_lote);
    const int novo = m_linhasDados.empty() ? -1 : qMin(linha, int(m_linhasDados.size()) - 1);
    mudarAtual(novo, true);
    if (depoisDeExcluir)
        depoisDeExcluir(*this);
    return true;
}

// ---- master-detail --------------------------------------------------------------------------

void Consulta::definirMestre(Consulta *mestre, const QString &colunaMestre, const QString &parametro)
{
    if (m_ligacaoMestre)
        disconnect(m_ligacaoMestre);
    m_mestre = mestre;
    m_colunaMestre = colunaMestre;
    m_parametroMestre = parametro;
    if (mestre) {
        m_ligacaoMestre = connect(mestre, &Consulta::linhaAtualMudou, this, [this] { seguirMestre(); });
        definirParametro(m_parametroMestre, mestre->valor(m_colunaMestre));
    }
}

void Consulta::seguirMestre()
{
    if (!m_mestre)
        return;
    const QVariant novo = m_mestre->valor(m_colunaMestre);
    const QVariant antigo = parametro(m_parametroMestre);
    definirParametro(m_parametroMestre, novo);
    if (!ativa())
        return;
    if (novo.isNull() == antigo.isNull() && (novo.isNull() || novo == antigo))
        return;
    abrir();
}

} // namespace bovanta
