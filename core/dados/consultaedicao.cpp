// Editing a data set's rows: insert, edit, post, cancel and delete on its
// table, the columns a key column brings from joined tables, the check that
// nobody changed a row since it was read, and the rows written outside it.
#include "core/dados/consulta.h"
#include "core/dados/conexao.h"
#include "core/dados/consultainterna.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"

#include <QPointer>

namespace bovanta {

using namespace consulta_interna;

QSet<Consulta *> &consulta_interna::ConsultasVivas()
{
    static QSet<Consulta *> s;
    return s;
}

namespace {

// What the data sets wrote inside the open transaction of each connection.
struct ToqueRegistrado
{
    QPointer<Consulta> dono;   // null: written by a routine of its own
    int tipo;                  // Consulta::Toque, or -1 for a routine's write
    QString tabela;
    QVariant chave;
};

QHash<QString, std::vector<ToqueRegistrado>> &toques()
{
    static QHash<QString, std::vector<ToqueRegistrado>> t;
    return t;
}

bool mesmaChave(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return false;
    const auto inteira = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short || t == QMetaType::UInt
               || t == QMetaType::ULongLong;
    };
    if (inteira(a) && inteira(b))
        return a.toLongLong() == b.toLongLong();
    return a.toString() == b.toString();
}


} // namespace

void Consulta::definirTabela(const QString &tabela, const QString &chave, const QString &gerador)
{
    m_tabela = tabela.toUpper();
    m_chave = chave.toUpper();
    m_gerador = gerador.toUpper();
    m_metaLido = false;
    m_juncoesLidas = false;
}

void Consulta::definirColunasGravaveis(const QStringList &colunas)
{
    m_gravaveisDefinidas.clear();
    for (const QString &c : colunas)
        m_gravaveisDefinidas << c.toUpper();
}

void Consulta::definirCopiasCalculadas(const QStringList &colunas)
{
    m_copias.clear();
    for (const QString &c : colunas)
        m_copias.insert(c.trimmed().toUpper());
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
    QStringList r;
    if (!m_gravaveisDefinidas.isEmpty()) {
        for (const QString &c : std::as_const(m_gravaveisDefinidas))
            if (m_indices.contains(c))
                r << c;
        return r;
    }
    const auto &m = meta();
    for (int i = 0; i < m_colunas.size(); ++i)
        if (!m.at(size_t(i)).somenteLeitura && m_indices.value(m_colunas.at(i)) == i)
            r << m_colunas.at(i);
    return r;
}

const std::vector<MetadadosColuna> &Consulta::meta()
{
    if (m_metaLido && m_meta.size() == size_t(m_colunas.size()))
        return m_meta;
    m_meta.assign(size_t(m_colunas.size()), MetadadosColuna());
    QHash<QString, MetadadosColuna> daTabela;
    bool lida = m_tabela.isEmpty();
    if (!lida) {
        QSqlError e;
        const auto lista = CatalogoColunas::colunas(m_conexao, m_tabela, &e);
        lida = !e.isValid();
        for (const MetadadosColuna &c : lista)
            daTabela.insert(c.nome, c);
    }
    for (int i = 0; i < m_colunas.size(); ++i) {
        MetadadosColuna &m = m_meta[size_t(i)];
        const QString origem = i < m_tabelasOrigem.size() ? m_tabelasOrigem.at(i) : QString();
        const auto t = daTabela.constFind(m_colunas.at(i));
        // A column of the table, unless the driver says it comes from
        // another one (a joined column that bears a name of the table).
        if (t != daTabela.constEnd() && (origem.isEmpty() || origem == m_tabela)) {
            m = t.value();
        } else {
            m.nome = m_colunas.at(i);
            m.somenteLeitura = true;
        }
    }
    m_metaLido = lida;
    return m_meta;
}

MetadadosColuna Consulta::metadados(const QString &coluna)
{
    const int c = indiceColuna(coluna);
    if (c < 0)
        return MetadadosColuna();
    MetadadosColuna m = meta().at(size_t(c));
    if (m.tipo == TipoColuna::Outro && m.somenteLeitura && c < m_tiposDriver.size())
        m.tipo = m_tiposDriver.at(c);   // not the table's: the type the statement gives
    return m;
}

bool Consulta::gravavel(const QString &coluna)
{
    const QString c = coluna.trimmed().toUpper();
    return gravaveis().contains(c);
}

bool Consulta::proximoValorGerador(QVariant &valor)
{
    QSqlQuery q(banco());
    q.setForwardOnly(true);
    // The generator name is one of the program's own constants.
    if (!executar(q, "SELECT GEN_ID(" + m_gerador + ", 1) FROM RDB$DATABASE") || !q.next()) {
        // The engine refuses the increment when the value is fetched (a
        // read-only database): that error is the one to tell.
        if (!m_erro.isValid())
            m_erro = q.lastError().isValid() ? ComCodigosMotor(q.lastError())
                                             : QSqlError(u"generator"_qs, u"no value"_qs, QSqlError::StatementError);
        return false;
    }
    valor = q.value(0);
    return true;
}

bool Consulta::definirValor(const QString &coluna, const QVariant &v)
{
    const int c = indiceColuna(coluna);
    if (c < 0 || !editando() || m_atual < 0)
        return false;
    QVariant valor = v;
    if (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty()) {
        // An emptied field is no value: never '' in a code column, never
        // an empty text given to a number or a date.
        const MetadadosColuna &m = meta().at(size_t(c));
        if (m.umCaractere() || (!m.textual() && m.tipo != TipoColuna::Outro)
            || (m.tipo == TipoColuna::Outro && c < m_tiposDriver.size() && m_tiposDriver.at(c) != TipoColuna::Texto))
            valor = QVariant();
    }
    Linha &linha = m_linhasDados[size_t(m_atual)];
    const bool mudou = linha[c].isNull() != valor.isNull() || (!valor.isNull() && linha[c] != valor);
    linha[c] = valor;
    if (m_estado == Inserindo)
        m_atribuidas.insert(c);
    if (mudou)
        completarJuncoes(c);
    emit rowChanged(m_atual);
    return true;
}

void Consulta::completarJuncoes(int coluna)
{
    const auto &js = juncoes();
    const auto it = js.constFind(m_colunas.at(coluna));
    if (it == js.constEnd() || m_atual < 0)
        return;
    Linha &linha = m_linhasDados[size_t(m_atual)];
    const QVariant chave = linha[coluna];
    QHash<QString, QVariant> lidos;
    if (!chave.isNull()) {
        QSqlQuery q(banco());
        q.setForwardOnly(true);
        const QSqlError antes = m_erro;
        if (executar(q, it->sql, {{u"K__"_qs, chave}}) && q.next())
            for (int k = 0; k < it->colunas.size(); ++k)
                lidos.insert(it->colunas.at(k), q.value(k));
        m_erro = antes;   // only what is shown; the post reads them again
    }
    for (const QString &c : it->colunas)
        linha[indiceColuna(c)] = lidos.value(c);
}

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
    if (!liberarDetalhes())
        return false;
    if (editando() && !gravar())
        return false;
    m_erro = QSqlError();
    if (!RestabelecerConexao(m_conexao, &m_erro))
        return false;
    Linha nova(m_colunas.size());
    const auto &m = meta();
    for (int c = 0; c < nova.size(); ++c)
        if (!m.at(size_t(c)).somenteLeitura)
            nova[c] = m.at(size_t(c)).padrao;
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
    const QString fk = colunaDetalhe();
    if (!fk.isEmpty())
        nova[indiceColuna(fk)] = m_mestre->valor(m_colunaMestre);
    const int pos = m_atual < 0 ? 0 : m_atual;
    emit aboutToInsertRow(pos);
    m_linhasDados.insert(m_linhasDados.begin() + pos, nova);
    emit rowInserted(pos);
    m_linhaEdicao = pos;
    m_original = Linha();
    m_atribuidas.clear();
    m_fim = false;
    definirEstado(Inserindo);
    mudarAtual(pos, true);
    // The joined columns of the keys the row starts with.
    bool juntou = false;
    for (auto it = juncoes().cbegin(); it != juncoes().cend(); ++it) {
        const int c = indiceColuna(it.key());
        if (c >= 0 && !nova[c].isNull()) {
            completarJuncoes(c);
            juntou = true;
        }
    }
    if (juntou)
        emit rowChanged(pos);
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
    m_erro = QSqlError();
    if (!RestabelecerConexao(m_conexao, &m_erro))
        return false;
    m_linhasDados[size_t(m_atual)];   // in memory, with its version
    const qint64 versao = m_linhasDados.entradas[size_t(m_atual)].versao;
    if (versao == VersaoAusente) {
        m_erro = QSqlError(QString(), QStringLiteral("record was not found"), QSqlError::StatementError,
                           CodigoRegistroNaoLocalizado);
        return false;
    }
    // A row read without its version (a grouped or united statement, one
    // read whole) takes it now, and shows what is stored now.
    if (versao < 0 && !m_tabela.isEmpty() && temColuna(m_chave) && !tomarVersao(m_atual, false))
        return false;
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
    // The row stays as typed when the connection cannot be opened again.
    if (!RestabelecerConexao(m_conexao, &m_erro))
        return false;
    if (antesDeGravar)
        antesDeGravar(*this);
    if (m_tabela.isEmpty()) {
        m_erro = QSqlError(QString(), QStringLiteral("the data set has no table to write"),
                           QSqlError::StatementError, CodigoNaoGravou);
        return false;
    }
    const Linha &linha = m_linhasDados[size_t(m_linhaEdicao)];
    const qint64 versaoLida = m_linhasDados.entradas[size_t(m_linhaEdicao)].versao;
    const QStringList cols = gravaveis();
    QHash<QString, QVariant> valores;
    QStringList partes;
    QString sql;
    if (m_estado == Inserindo) {
        QStringList nomes;
        const auto &m = meta();
        for (const QString &c : cols) {
            const int i = indiceColuna(c);
            const QVariant &v = linha[i];
            // A null column is written as NULL (the user emptied it; a
            // literal DEFAULT was shown from the start), except one whose
            // DEFAULT only the engine can compute and nobody touched.
            if (v.isNull() && m.at(size_t(i)).temPadrao && m.at(size_t(i)).padrao.isNull()
                && !m_atribuidas.contains(i))
                continue;
            nomes << c;
            // NULL as a keyword: the driver sends a null parameter of a
            // NOT NULL column as '' or 0, which the engine would take.
            if (v.isNull()) {
                partes << QStringLiteral("NULL");
                continue;
            }
            const QString p = "V__" + QString::number(nomes.size());
            partes << u':' + p;
            valores.insert(p, v);
        }
        if (nomes.isEmpty())
            sql = "INSERT INTO " + m_tabela + " DEFAULT VALUES";
        else
            sql = "INSERT INTO " + m_tabela + " (" + nomes.join(", ") + ")\nVALUES (" + partes.join(", ") + u')';
    } else {
        // Only what the user changed, and then the stored copies of computed
        // values: a column another user changed meanwhile is not put back.
        bool mudou = false;
        for (const QString &c : cols) {
            const int i = indiceColuna(c);
            const QVariant &o = m_original[i];
            const QVariant &v = linha[i];
            mudou = mudou || (!m_copias.contains(c) && (v.isNull() != o.isNull() || (!v.isNull() && v != o)));
        }
        for (const QString &c : cols) {
            const int i = indiceColuna(c);
            const QVariant &v = linha[i];
            const QVariant &o = m_original[i];
            if (!mudou || (!m_copias.contains(c) && v.isNull() == o.isNull() && (v.isNull() || v == o)))
                continue;
            if (v.isNull()) {
                partes << c + QStringLiteral(" = NULL");
                continue;
            }
            const QString p = "V__" + QString::number(partes.size());
            partes << c + " = :" + p;
            valores.insert(p, v);
        }
        if (!partes.isEmpty()) {
            valores.insert(u"K__"_qs, m_original[indiceColuna(m_chave)]);
            sql = "UPDATE " + m_tabela + " SET " + partes.join(", ") + "\nWHERE " + m_chave + " = :K__";
            // Written over only as it was read: a change by another user since
            // then is not overwritten.
            if (versaoLida >= 0) {
                valores.insert(u"RV__"_qs, versaoLida);
                sql += u" AND RDB$RECORD_VERSION = :RV__"_qs;
            }
        }
    }
    if (!sql.isEmpty()) {
        QSqlQuery q(banco());
        if (!executar(q, sql, valores))
            return false;
        if (m_estado == Editando && q.numRowsAffected() == 0) {
            m_conflito = versaoLida >= 0 && versaoAtual(m_original[indiceColuna(m_chave)]) >= 0;
            if (m_conflito)
                m_erro = QSqlError(QString(), QStringLiteral("record was changed by another user"),
                                   QSqlError::StatementError, CodigoRegistroAlterado);
            else
                m_erro = QSqlError(QString(), QStringLiteral("record was not found"),
                                   QSqlError::StatementError, CodigoRegistroNaoLocalizado);
            return false;
        }
    }
    const int gravada = m_linhaEdicao;
    const bool inserida = m_estado == Inserindo;
    m_linhaEdicao = -1;
    m_original = Linha();
    m_conflito = false;
    definirEstado(Navegando);
    if (!sql.isEmpty())
        registrarToque(inserida ? Toque::Inserida : Toque::Gravada, chaveDaLinha(gravada));
    if (m_reler)
        reler(gravada);
    else if (m_porChaves)
        lembrarVersao(gravada);
    // A row of a statement that does not return versions takes the stored
    // one at its next edit.
    if (!m_porChaves)
        m_linhasDados.entradas[size_t(gravada)].versao = -1;
    emit rowChanged(gravada);
    if (depoisDeGravar)
        depoisDeGravar(*this);
    return true;
}

qint64 Consulta::versaoAtual(const QVariant &chave)
{
    QSqlQuery q(banco());
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    const QSqlError antes = m_erro;
    // Table and key are the program's own constants; the key value is bound.
    if (!executar(q, "SELECT RDB$RECORD_VERSION FROM " + m_tabela + " WHERE " + m_chave + " = :K__",
                  {{u"K__"_qs, chave}})) {
        m_erro = antes;
        return -1;
    }
    return q.next() ? q.value(0).toLongLong() : -1;
}

void Consulta::lembrarVersao(int linha)
{
    Entrada &e = m_linhasDados.entradas[size_t(linha)];
    e.chave = m_linhasDados[size_t(linha)][indiceColuna(m_chave)];
    e.versao = e.chave.isNull() ? -1 : versaoAtual(e.chave);
}

// Reads one saved row again by its key (joined columns follow). A failure
// is reported (erroAoBuscar) and leaves the row as it was written.
bool Consulta::reler(int linha)
{
    if (m_chave.isEmpty() || !temColuna(m_chave))
        return false;
    const QVariant chave = chaveDaLinha(linha);
    if (chave.isNull())
        return false;
    if (m_leitura) {
        QHash<QString, std::pair<Linha, qint64>> lidas;
        if (!lerLinhasPorChave({chave}, lidas)) {
            falhaBusca(m_erro);
            return false;
        }
        Entrada &e = m_linhasDados.entradas[size_t(linha)];
        e.chave = chave;
        const auto it = lidas.find(textoChave(chave));
        if (it == lidas.end()) {
            // Gone from the table (deleted by another user meanwhile).
            marcarAusente(e);
            return true;
        }
        *e.linha = std::move(it->first);
        e.versao = it->second;
        return true;
    }
    // A statement the keyed reads do not take apart (grouped, united): the
    // row is found in it as a whole.
    QSqlQuery q(banco());
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    const QString sql = "SELECT * FROM (\n" + textoBase(false) + "\n) Q__ WHERE Q__." + m_chave + " = :K__";
    if (!executar(q, sql, {{u"K__"_qs, chave}})) {
        falhaBusca(m_erro);
        return false;
    }
    if (!q.next()) {
        if (q.lastError().isValid())
            falhaBusca(q.lastError());
        return !q.lastError().isValid();
    }
    m_linhasDados[size_t(linha)] = lerLinha(q);
    m_linhasDados.entradas[size_t(linha)].chave = chave;
    m_linhasDados.entradas[size_t(linha)].versao = -1;   // taken at the next edit
    return true;
}

QVariant Consulta::chaveDaLinha(int linha)
{
    const int c = indiceColuna(m_chave);
    if (c < 0 || linha < 0 || linha >= int(m_linhasDados.entradas.size()))
        return QVariant();
    const Entrada &e = m_linhasDados.entradas[size_t(linha)];
    // A row shown as gone keeps its key in the entry alone.
    if (e.linha && !e.linha->at(c).isNull())
        return e.linha->at(c);
    return e.chave;
}

int Consulta::lerArmazenada(const QVariant &chave, qint64 &versao, QVector<QPair<int, QVariant>> &valores)
{
    valores.clear();
    QStringList nomes;
    QList<int> indices;
    for (const QString &c : gravaveis()) {
        if (c == m_chave || m_copias.contains(c))
            continue;
        nomes << c;
        indices << indiceColuna(c);
    }
    QSqlQuery q(banco());
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    // Table, key and columns are the program's own names; the key value is bound.
    const QString lista = nomes.isEmpty() ? QString() : u", "_qs + nomes.join(u", ");
    if (!executar(q, "SELECT RDB$RECORD_VERSION" + lista + " FROM " + m_tabela + " WHERE " + m_chave + " = :K__",
                  {{u"K__"_qs, chave}}))
        return -1;
    if (!q.next()) {
        if (q.lastError().isValid()) {
            m_erro = ComCodigosMotor(q.lastError());
            return -1;
        }
        return 0;
    }
    versao = q.value(0).toLongLong();
    for (int i = 0; i < indices.size(); ++i)
        valores.append({indices.at(i), q.value(i + 1)});
    return 1;
}

bool Consulta::tomarVersao(int linha, bool comparar)
{
    const QVariant chave = chaveDaLinha(linha);
    Entrada &e = m_linhasDados.entradas[size_t(linha)];
    qint64 versao = -1;
    QVector<QPair<int, QVariant>> valores;
    const int achou = chave.isNull() ? 0 : lerArmazenada(chave, versao, valores);
    if (achou < 0)
        return false;
    if (achou == 0) {
        m_erro = QSqlError(QString(), QStringLiteral("record was not found"), QSqlError::StatementError,
                           CodigoRegistroNaoLocalizado);
        return false;
    }
    Linha &l = m_linhasDados[size_t(linha)];
    bool mudou = false;
    for (const auto &[c, v] : std::as_const(valores)) {
        if (l[c].isNull() != v.isNull() || (!v.isNull() && l[c] != v)) {
            l[c] = v;
            mudou = true;
        }
    }
    e.versao = versao;
    if (mudou)
        emit rowChanged(linha);
    if (mudou && comparar) {
        m_erro = QSqlError(QString(), QStringLiteral("record was changed by another user"),
                           QSqlError::StatementError, CodigoRegistroAlterado);
        return false;
    }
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
        // After a post refused because another user changed the row, the
        // cancelled row shows what is stored now.
        if (m_conflito && reler(linha))
            m_conflito = false;
        emit rowChanged(linha);
        emit estadoMudou(Navegando);
    }
}

bool Consulta::excluir()
{
    // Whatever stops the delete, its error says it was a delete.
    struct MarcaExclusao
    {
        QSqlError &erro;
        ~MarcaExclusao() { erro = ErroNaExclusao(erro); }
    } marca{m_erro};
    if (m_estado == Inserindo) {
        cancelar();
        return true;
    }
    if (!ativa() || m_atual < 0 || !m_podeExcluir || m_tabela.isEmpty())
        return false;
    if (!liberarDetalhes())
        return false;
    if (m_estado == Editando)
        cancelar();
    m_erro = QSqlError();
    const int linha = m_atual;
    m_linhasDados[size_t(linha)];   // in memory, with its version
    const QVariant chave = chaveDaLinha(linha);
    const auto naoLocalizado = [this] {
        m_erro = QSqlError(QString(), QStringLiteral("record was not found"),
                           QSqlError::StatementError, CodigoRegistroNaoLocalizado);
        return false;
    };
    if (chave.isNull() || m_linhasDados.entradas[size_t(linha)].versao == VersaoAusente)
        return naoLocalizado();
    // Deleted only as it was read: a row read without its version is
    // compared with the stored one first.
    if (m_linhasDados.entradas[size_t(linha)].versao < 0 && !tomarVersao(linha, true))
        return false;
    const qint64 versao = m_linhasDados.entradas[size_t(linha)].versao;
    if (antesDeExcluir)
        antesDeExcluir(*this);
    QSqlQuery q(banco());
    if (!executar(q, "DELETE FROM " + m_tabela + " WHERE " + m_chave + " = :K__ AND RDB$RECORD_VERSION = :RV__",
                  {{u"K__"_qs, chave}, {u"RV__"_qs, versao}}))
        return false;
    if (q.numRowsAffected() == 0) {
        if (versaoAtual(chave) < 0)
            return naoLocalizado();
        // Changed by another user since it was read: it shows as it is now.
        m_erro = QSqlError(QString(), QStringLiteral("record was changed by another user"),
                           QSqlError::StatementError, CodigoRegistroAlterado);
        const QSqlError conflito = m_erro;
        if (reler(linha))
            emit rowChanged(linha);
        m_erro = conflito;
        return false;
    }
    registrarToque(Toque::Excluida, chave);
    emit aboutToRemoveRow(linha);
    m_linhasDados.erase(m_linhasDados.begin() + linha);
    emit rowRemoved(linha);
    if (linha >= int(m_linhasDados.size()) && !tudoCarregado())
        buscarMais(m_lote);
    const int novo = m_linhasDados.empty() ? -1 : qMin(linha, int(m_linhasDados.size()) - 1);
    mudarAtual(novo, true);
    if (depoisDeExcluir)
        depoisDeExcluir(*this);
    return true;
}

void Consulta::registrarToque(Toque t, const QVariant &chave)
{
    if (!chave.isNull() && Transacao::emTransacao(m_conexao))
        toques()[NomeConexao(m_conexao)].push_back({this, int(t), m_tabela, chave});
}

int Consulta::linhaCarregada(const QVariant &chave) const
{
    const int c = m_indices.value(m_chave, -1);
    const auto &entradas = m_linhasDados.entradas;
    for (int i = 0; i < int(entradas.size()); ++i) {
        const Entrada &e = entradas[size_t(i)];
        const QVariant k = !e.chave.isNull() || c < 0 || !e.linha ? e.chave : e.linha->at(c);
        if (mesmaChave(k, chave))
            return i;
    }
    return -1;
}

void Consulta::voltarAoArmazenado(const QVariant &chave)
{
    const int i = ativa() ? linhaCarregada(chave) : -1;
    if (i < 0)
        return;
    Entrada &e = m_linhasDados.entradas[size_t(i)];
    if (editando() && i == m_linhaEdicao) {
        // The row is being edited: it takes the stored version, and the
        // stored values of the columns the user has not changed.
        qint64 versao = -1;
        QVector<QPair<int, QVariant>> valores;
        const QSqlError antes = m_erro;
        if (m_estado == Editando && lerArmazenada(chave, versao, valores) == 1) {
            Linha &l = *e.linha;
            for (const auto &[c, v] : std::as_const(valores)) {
                const bool intocada = l[c].isNull() == m_original[c].isNull() && (l[c].isNull() || l[c] == m_original[c]);
                if (intocada)
                    l[c] = m_original[c] = v;
            }
            e.versao = versao;
            emit rowChanged(i);
        }
        m_erro = antes;
        return;
    }
    if (!e.linha)
        return;   // read with its version when it is shown
    const QSqlError antes = m_erro;
    if (reler(i))
        emit rowChanged(i);
    m_erro = antes;
}

Consulta::Retomada::Retomada(Consulta &consulta)
    : m_consulta(&consulta), m_anterior(consulta.m_retomada), m_estado(consulta.m_estado)
{
    consulta.m_retomada = this;
    const int linha = consulta.editando() ? consulta.m_linhaEdicao : consulta.ativa() ? consulta.m_atual : -1;
    if (linha < 0 || linha >= int(consulta.m_linhasDados.size()))
        return;
    m_posicao = linha;
    m_linha = consulta.m_linhasDados[size_t(linha)];
    m_original = consulta.m_original;
    m_atribuidas = consulta.m_atribuidas;
    m_chave = consulta.chaveDaLinha(linha);
    m_versao = consulta.m_linhasDados.entradas[size_t(linha)].versao;
    m_conflito = consulta.m_conflito;
}

Consulta::Retomada::~Retomada()
{
    if (m_consulta && m_consulta->m_retomada == this)
        m_consulta->m_retomada = m_anterior;
}

void Consulta::Retomada::armar()
{
    m_armada = m_posicao >= 0;
    if (m_consulta)
        m_posicaoArmada = m_consulta->m_atual;
}

void Consulta::retomar(Retomada &r)
{
    r.m_armada = false;
    if (!ativa())
        return;   // closed meanwhile: no list to put the row back into
    // A row a hook began after the post is not the user's.
    if (editando())
        cancelar();
    int i = r.m_chave.isNull() ? -1 : linhaCarregada(r.m_chave);
    // A new row whose key the table gives: still where it was posted.
    if (i < 0 && r.m_estado == Inserindo && r.m_chave.isNull() && r.m_posicaoArmada >= 0
        && r.m_posicaoArmada < int(m_linhasDados.size()) && chaveDaLinha(r.m_posicaoArmada).isNull())
        i = r.m_posicaoArmada;
    const bool devolvida = i < 0;
    if (devolvida) {
        // Deleted, or gone with a list read again inside the transaction.
        i = qBound(0, r.m_posicao, int(m_linhasDados.size()));
        emit aboutToInsertRow(i);
        m_linhasDados.insert(m_linhasDados.begin() + i, r.m_linha);
        emit rowInserted(i);
    } else {
        Entrada &e = m_linhasDados.entradas[size_t(i)];
        if (e.linha) {
            *e.linha = r.m_linha;
        } else {
            e.linha = std::make_unique<Linha>(r.m_linha);
            ++m_linhasDados.emMemoria;
        }
    }
    Entrada &e = m_linhasDados.entradas[size_t(i)];
    e.chave = r.m_chave;
    e.versao = r.m_versao;
    m_fim = false;
    if (r.m_estado == Inserindo || r.m_estado == Editando) {
        m_linhaEdicao = i;
        m_original = r.m_original;
        m_atribuidas = r.m_atribuidas;
        m_conflito = r.m_conflito;
        definirEstado(r.m_estado);
    }
    r.m_retomou = true;
    emit rowChanged(i);
    // Details follow a row that comes back into the list, not the row that
    // stayed current through the post (they never left it).
    mudarAtual(i, devolvida || i != m_atual);
}

void Consulta::fimDaTransacao(const QString &conexao, bool confirmada)
{
    const std::vector<ToqueRegistrado> feitos = toques().take(NomeConexao(conexao));
    // Nothing of the action was stored: the data sets that hold an armed
    // guard go back to the rows as the user left them.
    QSet<Consulta *> retomadas;
    if (!confirmada) {
        const QSet<Consulta *> todas = ConsultasVivas();
        for (Consulta *c : todas) {
            if (c->m_retomada && c->m_retomada->m_armada && NomeConexao(c->m_conexao) == NomeConexao(conexao)) {
                c->retomar(*c->m_retomada);
                retomadas.insert(c);
            }
        }
    }
    QList<QPointer<Consulta>> reabrir, avisar;
    for (const ToqueRegistrado &t : feitos) {
        if (t.tipo < 0) {
            const QSet<Consulta *> todas = ConsultasVivas();
            for (Consulta *c : todas)
                if (NomeConexao(c->m_conexao) == NomeConexao(conexao) && c->m_tabela == t.tabela) {
                    c->voltarAoArmazenado(t.chave);
                    if (confirmada && !avisar.contains(c))
                        avisar << c;
                }
        } else if (!confirmada && t.dono && !retomadas.contains(t.dono.data())) {
            // Rolled back: the buffer shows what the database holds.
            if (t.tipo == int(Toque::Gravada))
                t.dono->voltarAoArmazenado(t.chave);
            else if (!reabrir.contains(t.dono))
                reabrir << t.dono;
        }
    }
    for (const QPointer<Consulta> &c : std::as_const(reabrir))
        if (c && c->ativa() && !c->editando())
            c->atualizar();
    // Once per data set, however many of its rows the action changed.
    for (const QPointer<Consulta> &c : std::as_const(avisar))
        if (c)
            emit c->alteradaFora();
}

void Consulta::linhaAlteradaFora(const QString &conexao, const QString &tabela, const QVariant &chave)
{
    if (chave.isNull())
        return;
    const QString t = tabela.toUpper();
    if (Transacao::emTransacao(conexao)) {
        toques()[NomeConexao(conexao)].push_back({nullptr, -1, t, chave});
        return;
    }
    const QSet<Consulta *> todas = ConsultasVivas();
    for (Consulta *c : todas)
        if (NomeConexao(c->m_conexao) == NomeConexao(conexao) && c->m_tabela == t) {
            c->voltarAoArmazenado(chave);
            emit c->alteradaFora();
        }
}

} // namespace bovanta
