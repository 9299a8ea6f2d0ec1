/*
 * Handles the sanitary records (vaccinations, medications and write-offs) kept in
 * DADOS_SANITARIOS. The list condition functions return WHERE text with named parameters that the
 * caller binds. RecusaGravarRegistroSanitario checks an entry before saving.
 * GravarRegistroSanitario and ExcluirRegistroSanitario each open a Transacao over the shared data
 * set qrDAD_SAN and finish through the local confirmar, which restores or rereads the data set's
 * row when the commit fails. The withdrawal end is moved later inside the same transaction as the
 * record. The tag-number helpers free a written-off animal's internal number in a separate
 * transaction.
 */
#include "repro/registrossanitarios.h"
#include "core/dados/comandobd.h"

#include "core/base/arquivoini.h"
#include "core/base/configuracoes.h"
#include "core/base/rotinas.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/transacao.h"
#include "core/regras/liberacaocodigo.h"
#include "core/regras/saidarebanho.h"


namespace bovanta {

// :ID_SESSAO is a named parameter, apart from the numbered :P parameters.
QString CondicaoRegistrosSessao()
{
    return QStringLiteral("WHERE DS.TIPO = :P01 AND DS.FG_ID_SESSAO = :ID_SESSAO");
}

// Even with no text the condition keeps the :P01 type filter, so other kinds of record never
// appear. The animal is found through a subquery on ANIMAIS because DS holds only its key.
QString CondicaoBuscaRegistros(TipoBusca tipo, int ordenacao, bool comTexto)
{
    if (!comTexto)
        return QStringLiteral("WHERE DS.TIPO = :P01");
    const QString coluna = qAbs(ordenacao) == 3 ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL");
    return QStringLiteral("WHERE DS.FG_ID_ANIMAL IN (SELECT ID_ANIMAL FROM ANIMAIS WHERE %1 %2 :P00) AND DS.TIPO = :P01")
        .arg(coluna, OperadorBusca(tipo));
}

QString CondicaoBuscaRegistrosPorData()
{
    return QStringLiteral("WHERE (DS.DATA BETWEEN :P00 AND :P02) AND DS.TIPO = :P01");
}

QStringList OrdenacoesRegistrosSanitarios()
{
    return {QStringLiteral("{64}=A.COD_ANIMAL, DS.DATA DESC;A.COD_ANIMAL DESC"),
            QStringLiteral("{4}=DS.DATA DESC;DS.DATA"),
            QStringLiteral("{304}=A.NOME, DS.DATA DESC;A.NOME DESC")};
}

// The animal is read first: an unknown animal gives 11 before the date is looked at. Category 5
// gives 51 and category 14 gives 23. A birth date later than the record date gives 6, and a future
// date gives 9. A missing event gives 54 for a medication and 30 for any other type.
RecusaSanitaria RecusaGravarRegistroSanitario(const QSqlDatabase &banco, const EntradaSanitaria &e, const QDate &hoje)
{
    using C = CampoSanitario;
    const std::optional<AnimalEntrada> animal = LerAnimal(banco, e.animal);
    if (!animal)
        return {11, C::Animal};
    const QDate data = e.data.toDate();
    if (e.data.isNull() || !data.isValid())
        return {12, C::Data};
    if (animal->categoria == 5)
        return {51, C::Animal};
    if (animal->categoria == 14)
        return {23, C::Animal};
    if (animal->nascimento.isValid() && animal->nascimento > data)
        return {6, C::Data};
    if (data > hoje)
        return {9, C::Data};
    if (e.evento.isNull() || !e.evento.isValid())
        return {e.tipo == RegistroMedicacao ? 54u : 30u, C::Evento};
    ComandoBD q(banco);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND FG_ID_EVENTO = ?");
    QVariantList valores{animal->id, data, e.evento};
    // When editing, the record's own key is left out, so re-saving it unchanged does not count as
    // a duplicate.
    if (!e.id.isNull()) {
        sql += QStringLiteral(" AND ID_DADO_SANITARIO <> ?");
        valores << e.id;
    }
    // A check that cannot run refuses as a duplicate would: nothing is written twice.
    if (!ExecutarSQL(q, sql, valores) || !q.next() || q.value(0).toInt() > 0)
        return {66, C::Animal};
    return {};
}

// The end is the record date plus the event's days, for example D plus 21 days. A null number of
// days leaves the date as it is.
QDate FimCarencia(const QDate &data, const QVariant &diasCarencia)
{
    return data.addDays(diasCarencia.isNull() ? 0 : diasCarencia.toInt());
}

// An invalid current end is replaced by fim. Otherwise the later date is kept, so the end never
// moves earlier.
QDate CarenciaAtualizada(const QDate &atual, const QDate &fim)
{
    if (!atual.isValid())
        return fim;
    return fim > atual ? fim : atual;
}

namespace {

// The row is marked for restoring before the commit is tried. If the commit fails, the error is
// passed on, and the data set is reread when its row could not be put back.
bool confirmar(Transacao &t, Consulta &q, Consulta::Retomada &retomada, QSqlError *erro)
{
    retomada.armar();
    if (t.confirmar())
        return true;
    if (erro)
        *erro = t.erro();
    // The row the data set holds was not kept: it is back as the user left
    // it, or, when it could not be put back, read again.
    if (!retomada.retomou())
        q.atualizar();
    return false;
}

} // namespace

// An event with no row, or with a null CARENCIA, leaves dias null, so the end equals the record
// date. The UPDATE itself does what CarenciaAtualizada does: it writes only when the animal has no
// end yet or an earlier one. An animal whose end is already later keeps that end, and the UPDATE
// is still reported as a success.
bool AplicarCarencia(const QSqlDatabase &banco, const QVariant &animal, const QVariant &evento, const QDate &data,
                     QSqlError *erro)
{
    ComandoBD sql(banco);
    QVariant dias;
    if (!ExecutarSQL(sql, QStringLiteral("SELECT CARENCIA FROM EVENTOS_SANITARIOS WHERE ID_EVENTO_SANITARIO = ?"),
                     {evento}, erro))
        return false;
    if (sql.next())
        dias = sql.value(0);
    const QDate fim = FimCarencia(data, dias);
    return ExecutarSQL(sql, QStringLiteral("UPDATE ANIMAIS SET DATA_CARENCIA = ? WHERE ID_ANIMAL = ?"
                                           " AND (DATA_CARENCIA IS NULL OR DATA_CARENCIA < ?)"),
                       {fim, animal, fim}, erro);
}

// A data set that is not in insert or edit mode returns true and writes nothing. TIPO, VACINA, the
// session and the age text are set on the row before the transaction opens. The age is written
// only when the animal is found, and it is null when her birth date is unknown or the age text
// comes back empty.
bool GravarRegistroSanitario(Consulta &qrDAD_SAN, int tipo, const QVariant &sessao, QSqlError *erro)
{
    Consulta &q = qrDAD_SAN;
    if (!q.editando())
        return true;
    const QSqlDatabase banco = q.banco();
    const QVariant idAnimal = q.valor(QStringLiteral("FG_ID_ANIMAL"));
    const QDate data = q.valor(QStringLiteral("DATA")).toDate();
    q.definirValor(QStringLiteral("TIPO"), QString::number(tipo));
    if (tipo == RegistroVacinacao)
        q.definirValor(QStringLiteral("VACINA"), QStringLiteral("S"));
    q.definirValor(QStringLiteral("FG_ID_SESSAO"), sessao);
    if (const auto animal = LerAnimal(banco, idAnimal)) {
        QString idade;
        if (animal->nascimento.isValid())
            IdadeEntreDatas(idade, QDateTime(data, QTime(0, 0)), QDateTime(animal->nascimento, QTime(0, 0)));
        q.definirValor(QStringLiteral("RESPOSTA"), idade.isEmpty() ? QVariant() : QVariant(idade));
    }

    // The restore marker takes hold of the row before anything is written, so the confirmar helper
    // has something to put back if the commit fails.
    Consulta::Retomada retomada(q);
    Transacao t(q.conexao());
    // The animal first: when the record cannot be posted the transaction
    // takes the withdrawal back with it and the entry keeps its row.
    if (!AplicarCarencia(banco, idAnimal, q.valor(QStringLiteral("FG_ID_EVENTO")), data, erro))
        return false;
    if (!q.gravar()) {
        if (erro)
            *erro = q.ultimoErro();
        return false;
    }
    return confirmar(t, q, retomada, erro);
}

// A row with no key returns false without setting erro.
bool ExcluirRegistroSanitario(Consulta &qrDAD_SAN, int tipo, QSqlError *erro)
{
    Consulta &q = qrDAD_SAN;
    if (q.valor(QStringLiteral("ID_DADO_SANITARIO")).isNull())
        return false;
    Consulta::Retomada retomada(q);
    Transacao t(q.conexao());
    if (tipo == RegistroBaixa) {
        // The animal comes back into the herd through the herd's leaving
        // service: its category move out, its exit row and its other
        // write-offs go with this one. An animal already back in the herd
        // (a write-off left behind) keeps its category.
        VoltaRebanho v;
        v.animal = q.valor(QStringLiteral("FG_ID_ANIMAL")).toInt();
        v.categoria = CategoriaAposExcluirBaixa;
        // The time is cut to whole seconds, and a farm id of 0 or less is sent as null.
        const QDateTime agora = QDateTime::currentDateTime();
        v.data = agora.date();
        v.hora = QTime(agora.time().hour(), agora.time().minute(), agora.time().second());
        v.fazenda = IdFazenda > 0 ? QVariant(IdFazenda) : QVariant();
        v.registroDoChamador = q.valor(QStringLiteral("ID_DADO_SANITARIO"));
        const ResultadoVolta r = ServicoSaidaRebanho(q.banco()).registrarVolta(v);
        if (!r.ok()) {
            if (erro)
                *erro = r.erroBanco.isValid() ? r.erroBanco : QSqlError(QString(), r.erro, QSqlError::UnknownError);
            return false;
        }
    }
    if (!q.excluir()) {
        if (erro)
            *erro = q.ultimoErro();
        return false;
    }
    return confirmar(t, q, retomada, erro);
}

// "999" is used both when the key is absent and when it holds only spaces.
QString CodigoFabricanteTags()
{
    ArquivoIni ini(ArquivoConfiguracoes());
    const QString codigo = ini.readString(QStringLiteral("tag"), QStringLiteral("fabricante"), QStringLiteral("999")).trimmed();
    return codigo.isEmpty() ? QStringLiteral("999") : codigo;
}

// With fabricante "999", a 15-character code beginning "999" is freed when the user asked for it.
// A 14-character code, an empty fabricante or no request keeps the number.
bool LiberaNumeroAposBaixa(bool pedido, const QString &codigoAnimal, const QString &fabricante)
{
    return pedido && !fabricante.isEmpty() && codigoAnimal.size() == 15 && codigoAnimal.startsWith(fabricante);
}

// An animal that cannot be read, or a number that does not qualify, returns true without opening a
// transaction. Only the ErroBanco status fails. Any other result is committed first and reported
// to the user after the commit.
bool LiberarNumeroAposBaixa(const QSqlDatabase &banco, int idAnimal, bool pedido, const QString &fabricante,
                            QSqlError *erro)
{
    const auto animal = LerAnimal(banco, idAnimal);
    if (!animal || !LiberaNumeroAposBaixa(pedido, animal->codigo, fabricante))
        return true;
    Transacao t(banco.connectionName());
    const ResultadoLiberacao r = LiberarCodigoAnimal(banco, idAnimal);
    if (r.situacao == ResultadoLiberacao::ErroBanco) {
        if (erro)
            *erro = QSqlError(r.erro, QString(), QSqlError::TransactionError);
        return false;
    }
    if (!t.confirmar()) {
        if (erro)
            *erro = t.erro();
        return false;
    }
    AvisarResultadoLiberacao(r);
    return true;
}

} // namespace bovanta
