/*
 * Writes an animal's movement rows through one service that checks for an open transaction before
 * each write and keeps the last failure text in m_erro. ColunasDoTipo maps each kind to its pair
 * of columns, the ANIMAIS column the kind changes and the index of its previous value among the
 * shared insert's eighteen parameters. inserirMovimento binds those parameters, and
 * registrarMovimento then sets the matching ANIMAIS column. Every statement here binds its values
 * as :P00, :P01 and so on, in the order they are given. Every failure goes through falha, which
 * returns false.
 */
#include "core/regras/movimentacoes.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"
#include "core/dados/consulta.h"
#include "core/dados/dmselects.h"
#include "core/dados/transacao.h"
#include "core/dados/rotinasbd.h"
#include "core/base/textos.h"

#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

// Names are zero-padded to two digits: i = 3 gives ":P03" and i = 17 gives ":P17", matching the
// placeholders of the statements in this file.
QString nomeParametro(int i)
{
    return QStringLiteral(":P%1").arg(i, 2, 10, QLatin1Char('0'));
}

// An empty sql runs the statement q holds prepared.
bool executar(ComandoBD &q, const QString &sql, const QVector<QVariant> &valores)
{
    if (!sql.isEmpty() && !q.prepare(sql))
        return false;
    // With an empty sql and nothing ever prepared on q there is no statement to run, so it fails
    // without binding anything.
    if (sql.isEmpty() && q.lastQuery().isEmpty())
        return false;
    // Values bind by position: the value at index i goes to :P<i>, so each caller's list must
    // follow the order of its statement's placeholders.
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(nomeParametro(i), valores.at(i));
    // The reason of a failure stays in q.lastError(), which every caller turns into its message
    // through TextoErroBD.
    return q.exec();
}

} // namespace

// The new value always goes at parametroAnterior + 1. Location (4) fills 4 and 5, group (5) fills
// 6 and 7, regime (3) fills 8 and 9, kinds 1, 2 and 6 share the category pair at 10 and 11, farm
// (7) fills 12 and 13, and herd (8) fills 14 and 15.
std::optional<ColunasMovimento> ColunasDoTipo(int tipo)
{
    switch (tipo) {
    case MovimentoCategoria:
        return ColunasMovimento{u"FG_ID_CATEGORIA_ANTERIOR"_qs, u"FG_ID_CATEGORIA_ATUAL"_qs, u"FG_ID_CATEGORIA"_qs, 10};
    case MovimentoMotivoAparte:
    case MovimentoVenda:
        // Kinds 2 and 6 fill the category pair but name no ANIMAIS column, so registrarMovimento
        // stops after the insert.
        return ColunasMovimento{u"FG_ID_CATEGORIA_ANTERIOR"_qs, u"FG_ID_CATEGORIA_ATUAL"_qs, QString(), 10};
    case MovimentoRegime:
        return ColunasMovimento{u"FG_ID_REGIME_ANTERIOR"_qs, u"FG_ID_REGIME_ATUAL"_qs,
                                u"FG_ID_REGIME_ALIMENTAR"_qs, 8};
    case MovimentoLocal:
        return ColunasMovimento{u"FG_ID_LOCAL_ANTERIOR"_qs, u"FG_ID_LOCAL_ATUAL"_qs, u"FG_ID_LOCAL"_qs, 4};
    case MovimentoLote:
        return ColunasMovimento{u"FG_ID_LOTE_ANTERIOR"_qs, u"FG_ID_LOTE_ATUAL"_qs, u"FG_ID_LOTE"_qs, 6};
    case MovimentoFazenda:
        return ColunasMovimento{u"FG_ID_ORIGEM_DESTINO_ANTERIOR"_qs, u"FG_ID_ORIGEM_DESTINO_ATUAL"_qs,
                                u"FG_ID_FAZENDA"_qs, 12};
    case MovimentoRebanho:
        return ColunasMovimento{u"FG_ID_REBANHO_ANTERIOR"_qs, u"FG_ID_REBANHO_ATUAL"_qs, u"FG_ID_REBANHO"_qs, 14};
    default:
        return std::nullopt;
    }
}

QVector<QVariant> ParametrosInsereMovimento(const Movimento &m)
{
    // Every slot starts as a typed integer null, so the pairs left unused still bind with a type.
    // Index 16, the guide number, is reset to a string null below.
    QVector<QVariant> p(18, NuloDoTipo(QMetaType::Int));
    p[0] = m.animal;
    p[1] = m.data.isValid() ? QVariant(m.data) : NuloDoTipo(QMetaType::QDate);
    p[2] = m.hora.isValid() ? QVariant(m.hora) : NuloDoTipo(QMetaType::QTime);
    p[3] = QString::number(m.tipo);
    p[16] = NuloDoTipo(QMetaType::QString);
    // Only the kind's own pair is filled. For example, a group movement (kind 5) writes anterior
    // at 6 and atual at 7, and a kind outside 1..8 leaves all six pairs null.
    if (const auto colunas = ColunasDoTipo(m.tipo)) {
        p[colunas->parametroAnterior] = IdOuNulo(m.anterior);
        p[colunas->parametroAnterior + 1] = IdOuNulo(m.atual);
    }
    // The guide is kept only for kind 7 and only when it is not blank after trimming; otherwise
    // index 16 stays a string null.
    if (m.tipo == MovimentoFazenda && !m.guia.trimmed().isEmpty())
        p[16] = m.guia.trimmed();
    p[17] = IdOuNulo(m.fazenda);
    return p;
}

ServicoMovimentacoes::ServicoMovimentacoes(QSqlDatabase banco) : m_banco(std::move(banco)) {}

bool ServicoMovimentacoes::falha(const QString &texto)
{
    // A blank text, such as an empty database error, is replaced by message 1444, so ultimoErro()
    // is never empty after a failure. It always returns false, so callers can write return
    // falha(...).
    m_erro = texto.trimmed().isEmpty() ? TextoIdioma(1444) : texto;
    return false;
}

bool ServicoMovimentacoes::emTransacao()
{
    // Each write begins with this check, which is what leaves ultimoErro() empty after a success.
    m_erro.clear();
    if (!m_banco.isOpen())
        return falha(TextoIdioma(1335));
    // A writer that forgot its transaction would commit each row alone.
    if (!Transacao::emTransacao(m_banco.connectionName()))
        return falha(TextoIdioma(1359));
    return true;
}

bool ServicoMovimentacoes::inserirMovimento(const Movimento &m)
{
    if (!emTransacao())
        return false;
    // Validation comes after the transaction check, so a bad movement written outside a
    // transaction reports the transaction message instead.
    if (m.animal <= 0 || !ColunasDoTipo(m.tipo) || !m.data.isValid())
        return falha(TextoIdioma(1360));
    // The joined text of the shared insert is also the cache key, so with reuse on it is prepared
    // once for the whole transaction.
    ComandoBD &q = preparada(TdmSELECTS::SqlInsereMovimento().join(u'\n'));
    if (!executar(q, QString(), ParametrosInsereMovimento(m)))
        return falha(TextoErroBD(q.lastError()));
    return true;
}

ComandoBD &ServicoMovimentacoes::preparada(const QString &sql)
{
    // A statement prepared in one transaction cannot run in another: it is
    // kept only while the writer says it stays in one (reusarComandos).
    if (!m_reusar)
        m_preparadas.clear();
    auto it = m_preparadas.find(sql);
    if (it == m_preparadas.end()) {
        auto q = std::make_shared<ComandoBD>(m_banco);
        q->prepare(sql);
        it = m_preparadas.insert(sql, q);
    }
    // finish() releases the result of the previous run before the cached statement is bound and
    // run again.
    it.value()->finish();
    return *it.value();
}

bool ServicoMovimentacoes::registrarMovimento(const Movimento &m)
{
    if (!inserirMovimento(m))
        return false;
    // inserirMovimento has already refused any kind that ColunasDoTipo does not know, so the
    // optional holds a value here.
    const QString coluna = ColunasDoTipo(m.tipo)->animal;
    if (coluna.isEmpty())
        return true;
    // The column name comes from the kind's table above, never from outside.
    ComandoBD &q = preparada(QStringLiteral("UPDATE ANIMAIS SET %1 = :P00 WHERE ID_ANIMAL = :P01").arg(coluna));
    // :P00 gets the new value, empty unless it is an id above 0, and :P01 gets the animal.
    if (!executar(q, QString(), {IdOuNulo(m.atual), m.animal}))
        return falha(TextoErroBD(q.lastError()));
    // No row changed means no such animal. Message 1361 is filled in with its id, and the movement
    // row already inserted stays in the caller's transaction.
    if (q.numRowsAffected() == 0)
        return falha(TextoIdioma(1361).arg(m.animal));
    Consulta::linhaAlteradaFora(m_banco.connectionName(), QStringLiteral("ANIMAIS"), m.animal);
    return true;
}

bool ServicoMovimentacoes::lerPesagemReferencia(int animal, const QDate &dataReferencia,
                                                std::optional<PesagemReferencia> &saida)
{
    // This method only reads, so it needs no transaction. saida is reset first, so both a failure
    // and no match leave it empty.
    m_erro.clear();
    saida.reset();
    ComandoBD q(m_banco);
    q.setForwardOnly(true);
    // The weight the animal has at the reference date is its latest weighing
    // up to it, not its first one.
    if (!executar(q,
                  QStringLiteral("SELECT FIRST 1 ID_PESAGENS, DATA, PESO, FG_ID_CATEGORIA, FG_ID_LOTE FROM PESAGENS "
                                 "WHERE FG_ID_ANIMAL = :P00 AND DATA <= :P01 AND PESO IS NOT NULL "
                                 "ORDER BY DATA DESC, HORA DESC NULLS LAST, ID_PESAGENS DESC"),
                  {animal, dataReferencia}))
        return falha(TextoErroBD(q.lastError()));
    // Only the first row counts. With the descending order it is the latest weighing: with
    // weighings on the 1st and the 10th and a reference date of the 5th, the one of the 1st is
    // returned.
    if (q.next())
        saida = PesagemReferencia{q.value(0).toInt(), q.value(1).toDate(), q.value(2), q.value(3), q.value(4)};
    return true;
}

bool ServicoMovimentacoes::copiarPesagem(const CopiaPesagem &c, bool *copiada)
{
    // *copiada is cleared before any check, so every early return leaves it saying nothing was
    // added.
    if (copiada)
        *copiada = false;
    if (!emTransacao())
        return false;
    if (c.animal <= 0 || !c.dataReferencia.isValid())
        return falha(TextoIdioma(1362));
    std::optional<PesagemReferencia> fonte;
    if (!lerPesagemReferencia(c.animal, c.dataReferencia, fonte))
        return false;
    // No source weighing is not an error: the result is true with copiada left false.
    if (!fonte)
        return true;
    ComandoBD q(m_banco);
    // Only the weight comes from the source. An invalid date or time in c is written as a typed
    // null.
    if (!executar(q, TdmSELECTS::SqlInserePesagem().join(u'\n'),
                  {c.animal, c.data.isValid() ? QVariant(c.data) : NuloDoTipo(QMetaType::QDate),
                   c.hora.isValid() ? QVariant(c.hora) : NuloDoTipo(QMetaType::QTime), fonte->peso, IdOuNulo(c.lote),
                   IdOuNulo(c.categoria)}))
        return falha(TextoErroBD(q.lastError()));
    if (copiada)
        *copiada = true;
    return true;
}

std::optional<int> ServicoMovimentacoes::inserirMovimentoExterno(const MovimentoExterno &e, int idDado)
{
    if (!emTransacao())
        return std::nullopt;
    if (e.animal <= 0 || (e.tipo != 'E' && e.tipo != 'S')) {
        // This method reports failure as nullopt, so falha's false is dropped; ultimoErro() still
        // holds the reason.
        falha(TextoIdioma(1363));
        return std::nullopt;
    }
    // An id above 0 from the caller is used as the key. Otherwise the next GEN_MOV_EXT value is
    // drawn, and its error text becomes the failure.
    int id = idDado;
    if (id <= 0) {
        QString erroGerador;
        const auto gerado = ProximoValorGerador(m_banco, "GEN_MOV_EXT", &erroGerador);
        if (!gerado) {
            falha(erroGerador);
            return std::nullopt;
        }
        id = *gerado;
    }
    ComandoBD q(m_banco);
    if (!executar(q,
                  QStringLiteral("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, "
                                 "FG_ID_GTA, TIPO, FG_ID_ORIGEM, FG_ID_DESTINO) "
                                 "VALUES (:P00, :P01, :P02, :P03, :P04, :P05, :P06, :P07, :P08)"),
                  {id, IdOuNulo(e.sessao), e.animal, e.data.isValid() ? QVariant(e.data) : NuloDoTipo(QMetaType::QDate),
                   e.hora.isValid() ? QVariant(e.hora) : NuloDoTipo(QMetaType::QTime), IdOuNulo(e.gta),
                   QString(QLatin1Char(e.tipo)), IdOuNulo(e.origem), IdOuNulo(e.destino)})) {
        falha(TextoErroBD(q.lastError()));
        return std::nullopt;
    }
    return id;
}

QVariant FazendaAposMovimentoExterno(QChar tipo, const QVariant &destino, bool destinoProprio, int idFazenda)
{
    // An exit always takes its destination, even an empty one. An entry takes its destination only
    // when it is an own farm and not empty. Anything else, an unknown kind included, falls back to
    // idFazenda: for example, an entry to a farm that is not one's own, with idFazenda 3, gives 3.
    if (tipo == u'S' || (destinoProprio && !IdOuNulo(destino).isNull()))
        return IdOuNulo(destino);
    return IdOuNulo(idFazenda);
}

bool ServicoMovimentacoes::aplicarUltimoMovimentoExterno(int animal, int idFazenda)
{
    if (!emTransacao())
        return false;
    ComandoBD q(m_banco);
    q.setForwardOnly(true);
    if (!executar(q,
                  QStringLiteral("SELECT FIRST 1 M.TIPO, M.FG_ID_DESTINO, O.MOSTRAR_DADOS FROM MOVIMENTACOES_EXTERNAS M "
                                 "LEFT JOIN ORIGEM_DESTINOS O ON O.ID_ORIGEM_DESTINO = M.FG_ID_DESTINO "
                                 "WHERE M.FG_ID_ANIMAL = :P00 "
                                 "ORDER BY M.DATA DESC NULLS LAST, M.HORA DESC NULLS LAST, M.ID_MOV DESC"),
                  {animal}))
        return falha(TextoErroBD(q.lastError()));
    // An animal with no external movement keeps its farm, and nothing is written.
    if (!q.next())
        return true;
    // The kind is trimmed and upper-cased, so "s" or "E " still count. An empty kind gives a null
    // QChar, which is treated like an entry.
    const QString tipo = q.value(0).toString().trimmed().toUpper();
    const QVariant fazenda = FazendaAposMovimentoExterno(tipo.isEmpty() ? QChar() : tipo.at(0), q.value(1),
                                                         q.value(2).toString() == QLatin1String("S"), idFazenda);
    // The read is finished before the update runs on its own statement.
    q.finish();
    ComandoBD u(m_banco);
    // The farm is written even when it does not change, and the change is always reported
    // afterwards.
    if (!executar(u, QStringLiteral("UPDATE ANIMAIS SET FG_ID_FAZENDA = :P00 WHERE ID_ANIMAL = :P01"), {fazenda, animal}))
        return falha(TextoErroBD(u.lastError()));
    Consulta::linhaAlteradaFora(m_banco.connectionName(), QStringLiteral("ANIMAIS"), animal);
    return true;
}

bool ServicoMovimentacoes::adiarReidentificacao(int animal, const QDate &dataMovimento)
{
    if (!emTransacao())
        return false;
    // Without a movement date nothing is postponed, and the call still counts as a success.
    if (!dataMovimento.isValid())
        return true;
    ComandoBD u(m_banco);
    // The same date is bound twice because each placeholder takes its own value. A movement on 1
    // March gives 31 March, which replaces an empty date or 20 March but leaves 15 April alone.
    if (!executar(u,
                  QStringLiteral("UPDATE ANIMAIS SET DATA_REIDENTIFICACAO = :P00 WHERE ID_ANIMAL = :P01 "
                                 "AND (DATA_REIDENTIFICACAO IS NULL OR DATA_REIDENTIFICACAO < :P02)"),
                  {dataMovimento.addDays(30), animal, dataMovimento.addDays(30)}))
        return falha(TextoErroBD(u.lastError()));
    // The change is reported only when the row actually moved.
    if (u.numRowsAffected() > 0)
        Consulta::linhaAlteradaFora(m_banco.connectionName(), QStringLiteral("ANIMAIS"), animal);
    return true;
}

} // namespace bovanta
