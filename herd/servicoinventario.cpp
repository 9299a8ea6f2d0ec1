/*
 * Runs an inventory count of animals. It creates the inventory, records each code read as a line
 * state (A, P or E), adds the expected animals, and deletes lines, closes inventories and deletes
 * inventories. The three counters on INVENTARIOS are recomputed after each change to the lines.
 * Each writing call opens a Transacao on the service's connection and reports through m_erro
 * (database error) and m_recusa (264: the inventory is closed, ESTADO 'E'). recontar opens a
 * Transacao of its own even when its caller already holds one.
 */
#include "herd/servicoinventario.h"
#include "core/dados/comandobd.h"

#include "core/dados/conexao.h"
#include "core/dados/transacao.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace bovanta {

namespace {

// Refusal kept in m_recusa when the inventory is closed.
constexpr unsigned MensagemEncerrado = 264;

// Builds an UPDATE that sets the column to the count of distinct animals whose lines carry that
// PRESENTE code. For example, contar("animais_presentes", "P") fills ANIMAIS_PRESENTES. :P00
// appears twice and is bound once, by name.
QStringList contar(const char *coluna, const char *presente)
{
    return {
        QStringLiteral("update inventarios set"),
        QStringLiteral("%1 = (select count (distinct fg_id_animal)").arg(QLatin1String(coluna)),
        QStringLiteral("from inventarioanimais"),
        QStringLiteral("where presente = '%1'").arg(QLatin1String(presente)),
        QStringLiteral("and fg_id_inventario = :P00)"),
        QStringLiteral("where id_inventario = :P00"),
    };
}

} // namespace

// Any other text, the empty one included, maps to Outro. Callers trim the text first.
EstadoLinha EstadoLinhaDeTexto(const QString &presente)
{
    if (presente == QLatin1String("A"))
        return EstadoLinha::Faltante;
    if (presente == QLatin1String("P"))
        return EstadoLinha::Presente;
    if (presente == QLatin1String("E"))
        return EstadoLinha::Excedente;
    return EstadoLinha::Outro;
}

QString TextoEstadoLinha(EstadoLinha estado)
{
    switch (estado) {
    case EstadoLinha::Faltante:
        return QStringLiteral("A");
    case EstadoLinha::Presente:
        return QStringLiteral("P");
    case EstadoLinha::Excedente:
        return QStringLiteral("E");
    // Neither of these has a stored code, so both give an empty string.
    case EstadoLinha::Nenhuma:
    case EstadoLinha::Outro:
        break;
    }
    return QString();
}

// Gives, in brace order, the new state, whether to insert and whether to update. An animal with no
// line is inserted as Excedente, and a Faltante line is updated to Presente.
TransicaoLeitura TransicaoAoLer(EstadoLinha atual)
{
    switch (atual) {
    case EstadoLinha::Nenhuma:
        return {EstadoLinha::Excedente, true, false};
    case EstadoLinha::Faltante:
        return {EstadoLinha::Presente, false, true};
    case EstadoLinha::Presente:
    case EstadoLinha::Excedente:
    case EstadoLinha::Outro:
        break;
    }
    // A line read before keeps its first reading.
    return {atual, false, false};
}

QStringList SqlContarPresentes() { return contar("animais_presentes", "P"); }
QStringList SqlContarFaltantes() { return contar("animais_faltantes", "A"); }
QStringList SqlContarExcedentes() { return contar("animais_excedentes", "E"); }

ServicoInventario::ServicoInventario(QSqlDatabase banco)
    : m_banco(std::move(banco))
{
}

QSqlDatabase ServicoInventario::banco(const QString &conexao)
{
    return BancoDaConexao(conexao);
}

// Takes the key from GEN_INVENTARIOS and inserts the inventory open ('A') with zero counters, its
// time cut to whole seconds. Any failure returns nothing with m_erro set.
std::optional<int> ServicoInventario::criar(const QString &descricao, const QDate &data, const QTime &hora)
{
    m_recusa = 0;
    Transacao t(m_banco.connectionName());
    if (!iniciada(t))
        return std::nullopt;
    ComandoBD q(m_banco);
    q.prepare(QStringLiteral("SELECT GEN_ID(GEN_INVENTARIOS, 1) FROM RDB$DATABASE"));
    if (!q.exec() || !q.next()) {
        m_erro = q.lastError();
        return std::nullopt;
    }
    const int id = q.value(0).toInt();
    if (!executar(q,
                  QStringLiteral("INSERT INTO INVENTARIOS (ID_INVENTARIO, DESCRICAO, DATA, HORA, ESTADO, "
                                 "ANIMAIS_PRESENTES, ANIMAIS_FALTANTES, ANIMAIS_EXCEDENTES) "
                                 "VALUES (?, ?, ?, ?, 'A', 0, 0, 0)"),
                  {id, descricao, data, QTime(hora.hour(), hora.minute(), hora.second())})
        || !confirmada(t))
        return std::nullopt;
    m_erro = QSqlError();
    return id;
}

bool ServicoInventario::encerrado(int idInventario)
{
    ComandoBD q(m_banco);
    if (!executar(q, QStringLiteral("SELECT ESTADO FROM INVENTARIOS WHERE ID_INVENTARIO = ?"), {idInventario}))
        return false;
    // The state is trimmed before the comparison. A failed query also returns false, with m_erro
    // set.
    return q.next() && q.value(0).toString().trimmed() == QLatin1String("E");
}

bool ServicoInventario::recusarSeEncerrado(int idInventario)
{
    // Overwritten on every call: 264 when closed, else 0.
    m_recusa = encerrado(idInventario) ? MensagemEncerrado : 0;
    return m_recusa != 0;
}

// An empty code after trimming returns nothing without a query. Nothing returned means not found,
// or an error when m_erro is set. When several animals share a code, ORDER BY takes the lowest
// key.
std::optional<int> ServicoInventario::animalDoCodigo(const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    // The internal number first: it is what the reader's tag usually became
    // when the animal was registered; the electronic tag finds the others.
    for (const char *coluna : {"COD_ANIMAL", "TAG"}) {
        ComandoBD q(m_banco);
        q.setForwardOnly(true);
        if (!executar(q, QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE %1 = ? ORDER BY ID_ANIMAL")
                                 .arg(QLatin1String(coluna)),
                      {c}))
            return std::nullopt;
        if (q.next())
            return q.value(0).toInt();
    }
    return std::nullopt;
}

ResultadoLeitura ServicoInventario::lerUm(int idInventario, const QString &codigo, const QDateTime &momento)
{
    // Cleared first, so an empty answer from animalDoCodigo can be told apart from an error.
    m_erro = QSqlError();
    const std::optional<int> animal = animalDoCodigo(codigo);
    if (!animal)
        return m_erro.isValid() ? ResultadoLeitura::Erro : ResultadoLeitura::NaoEncontrado;

    ComandoBD q(m_banco);
    if (!executar(q,
                  QStringLiteral("SELECT PRESENTE FROM INVENTARIOANIMAIS "
                                 "WHERE FG_ID_INVENTARIO = ? AND FG_ID_ANIMAL = ?"),
                  {idInventario, *animal}))
        return ResultadoLeitura::Erro;
    const EstadoLinha atual =
        q.next() ? EstadoLinhaDeTexto(q.value(0).toString().trimmed()) : EstadoLinha::Nenhuma;
    // Releases the SELECT before q is reused for the write.
    q.finish();

    const TransicaoLeitura t = TransicaoAoLer(atual);
    const QTime hora(momento.time().hour(), momento.time().minute(), momento.time().second());
    const QString estado = TextoEstadoLinha(t.novo);
    bool gravou = false;
    if (t.inserir)
        gravou = executar(q,
                          QStringLiteral("INSERT INTO INVENTARIOANIMAIS (FG_ID_INVENTARIO, FG_ID_ANIMAL, "
                                         "PRESENTE, DATA, HORA) VALUES (?, ?, ?, ?, ?)"),
                          {idInventario, *animal, estado, momento.date(), hora});
    else if (t.atualizar)
        gravou = executar(q,
                          QStringLiteral("UPDATE INVENTARIOANIMAIS SET PRESENTE = ?, DATA = ?, HORA = ? "
                                         "WHERE FG_ID_INVENTARIO = ? AND FG_ID_ANIMAL = ?"),
                          {estado, momento.date(), hora, idInventario, *animal});
    else
        return ResultadoLeitura::Repetida;
    if (!gravou)
        return ResultadoLeitura::Erro;
    // For example, reading an expected animal gives Presente, and reading it again gives Repetida
    // with nothing written.
    return t.inserir ? ResultadoLeitura::Excedente : ResultadoLeitura::Presente;
}

ResultadoLeitura ServicoInventario::lerCodigo(int idInventario, const QString &codigo, const QDateTime &momento)
{
    const QList<ResultadoLeitura> r = lerCodigos(idInventario, {codigo}, momento);
    if (r.isEmpty())
        return m_recusa ? ResultadoLeitura::Encerrado : ResultadoLeitura::Erro;
    return r.first();
}

QList<ResultadoLeitura> ServicoInventario::lerCodigos(int idInventario, const QStringList &codigos,
                                                      const QDateTime &momento)
{
    m_erro = QSqlError();
    // The inventory's state is read inside the transaction that writes: one
    // another desk closed since the window opened refuses the reading.
    Transacao t(m_banco.connectionName());
    if (!iniciada(t))
        return {};
    // A failed state query shows only in m_erro, so that is checked alongside the refusal.
    if (recusarSeEncerrado(idInventario) || m_erro.isValid())
        return {};
    QList<ResultadoLeitura> resultados;
    bool mudou = false;
    for (const QString &codigo : codigos) {
        const ResultadoLeitura r = lerUm(idInventario, codigo, momento);
        // One error abandons the whole batch unconfirmed, and no result is returned even for the
        // codes before it.
        if (r == ResultadoLeitura::Erro)
            return {};
        // A recount is needed only when a line was written. Repetida and NaoEncontrado leave the
        // lines as they were.
        mudou = mudou || r == ResultadoLeitura::Presente || r == ResultadoLeitura::Excedente;
        resultados << r;
    }
    if ((mudou && !recontar(idInventario)) || !confirmada(t))
        return {};
    return resultados;
}

ResultadoInclusao ServicoInventario::incluirEsperados(int idInventario, const QList<int> &animais)
{
    ResultadoInclusao r;
    m_erro = QSqlError();
    Transacao t(m_banco.connectionName());
    if (!iniciada(t)) {
        r.erro = true;
        return r;
    }
    if (recusarSeEncerrado(idInventario) || m_erro.isValid()) {
        r.recusa = m_recusa;
        r.erro = m_erro.isValid();
        return r;
    }
    // Both statements are prepared once and bound again for each animal.
    ComandoBD existe(m_banco);
    existe.prepare(QStringLiteral("SELECT 1 FROM INVENTARIOANIMAIS "
                                  "WHERE FG_ID_INVENTARIO = ? AND FG_ID_ANIMAL = ?"));
    ComandoBD inserir(m_banco);
    inserir.prepare(QStringLiteral("INSERT INTO INVENTARIOANIMAIS (FG_ID_INVENTARIO, FG_ID_ANIMAL, PRESENTE) "
                                   "VALUES (?, ?, 'A')"));
    // A failure drops the partial counts.
    const auto falhar = [&](const QSqlQuery &q) {
        m_erro = q.lastError();
        ResultadoInclusao falha;
        falha.erro = true;
        return falha;
    };
    for (int animal : animais) {
        existe.bindValue(0, idInventario);
        existe.bindValue(1, animal);
        if (!existe.exec())
            return falhar(existe);
        // An animal listed in any state is counted and left alone. A key repeated in animais finds
        // its own fresh row the second time and counts as already listed.
        const bool listado = existe.next();
        existe.finish();
        if (listado) {
            ++r.jaListados;
            continue;
        }
        inserir.bindValue(0, idInventario);
        inserir.bindValue(1, animal);
        if (!inserir.exec())
            return falhar(inserir);
        ++r.incluidos;
    }
    // A failed recount or commit also discards the counts.
    if ((r.incluidos > 0 && !recontar(idInventario)) || !confirmada(t)) {
        ResultadoInclusao falha;
        falha.erro = true;
        return falha;
    }
    return r;
}

bool ServicoInventario::excluirLinha(int idInventario, int idAnimal)
{
    m_erro = QSqlError();
    Transacao t(m_banco.connectionName());
    // The line is checked against the state inside the same transaction that deletes it.
    if (!iniciada(t) || recusarSeEncerrado(idInventario) || m_erro.isValid())
        return false;
    ComandoBD q(m_banco);
    // The counters are recomputed even when no line matched.
    return executar(q, QStringLiteral("DELETE FROM INVENTARIOANIMAIS WHERE FG_ID_INVENTARIO = ? AND FG_ID_ANIMAL = ?"),
                       {idInventario, idAnimal})
           && recontar(idInventario) && confirmada(t);
}

bool ServicoInventario::encerrar(int idInventario)
{
    m_erro = QSqlError();
    // Closing an inventory that is already closed is refused with 264. Otherwise true whenever the
    // UPDATE runs.
    if (recusarSeEncerrado(idInventario) || m_erro.isValid())
        return false;
    ComandoBD q(m_banco);
    return executar(q, QStringLiteral("UPDATE INVENTARIOS SET ESTADO = 'E' WHERE ID_INVENTARIO = ?"), {idInventario});
}

// Deletes open and closed inventories alike. m_recusa is reset because no refusal applies.
bool ServicoInventario::excluir(int idInventario)
{
    m_erro = QSqlError();
    m_recusa = 0;
    Transacao t(m_banco.connectionName());
    if (!iniciada(t))
        return false;
    ComandoBD q(m_banco);
    // The lines first: without them nothing refers to the inventory, and no
    // line is left behind pointing at a key the generator never gives again.
    for (const char *sql : {"DELETE FROM INVENTARIOANIMAIS WHERE FG_ID_INVENTARIO = ?",
                            "DELETE FROM INVENTARIOS WHERE ID_INVENTARIO = ?"}) {
        if (!executar(q, QLatin1String(sql), {idInventario}))
            return false;
    }
    return confirmada(t);
}

// Joins the lines with newlines and binds the single named :P00 to every place it appears.
bool ServicoInventario::executar(const QStringList &linhas, int idInventario)
{
    ComandoBD q(m_banco);
    if (!q.prepare(linhas.join(QLatin1Char('\n')))) {
        m_erro = q.lastError();
        return false;
    }
    q.bindValue(QStringLiteral(":P00"), idInventario);
    if (!q.exec()) {
        m_erro = q.lastError();
        return false;
    }
    return true;
}

// Values are bound by position, in list order. A failure to prepare or run is kept in m_erro.
bool ServicoInventario::executar(ComandoBD &q, const QString &sql, const QVariantList &valores)
{
    if (!q.prepare(sql)) {
        m_erro = q.lastError();
        return false;
    }
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        m_erro = q.lastError();
        return false;
    }
    return true;
}

bool ServicoInventario::iniciada(const Transacao &t)
{
    if (!t.ativa())
        m_erro = t.erro();
    // A transaction that failed to start leaves its error in m_erro.
    return t.ativa();
}

bool ServicoInventario::confirmada(Transacao &t)
{
    if (t.confirmar())
        return true;
    m_erro = t.erro();
    return false;
}

bool ServicoInventario::recontar(int idInventario)
{
    Transacao t(m_banco.connectionName());
    if (!iniciada(t))
        return false;
    // In order: present, missing and extra. The first failure stops the recount before it is
    // confirmed.
    for (const QStringList &linhas : {SqlContarPresentes(), SqlContarFaltantes(), SqlContarExcedentes()}) {
        if (!executar(linhas, idInventario))
            return false;
    }
    return confirmada(t);
}

// Zeros on an error (m_erro set) or on a key with no row.
ContagensInventario ServicoInventario::contagens(int idInventario)
{
    ContagensInventario c;
    ComandoBD q(m_banco);
    if (!executar(q,
                  QStringLiteral("SELECT ANIMAIS_PRESENTES, ANIMAIS_FALTANTES, ANIMAIS_EXCEDENTES "
                                 "FROM INVENTARIOS WHERE ID_INVENTARIO = ?"),
                  {idInventario}))
        return c;
    if (q.next()) {
        c.presentes = q.value(0).toInt();
        c.faltantes = q.value(1).toInt();
        c.excedentes = q.value(2).toInt();
    }
    return c;
}

} // namespace bovanta
