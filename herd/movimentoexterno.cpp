/*
 * Saves and deletes external movements (entries and exits) of animals and keeps the animal's
 * reidentification date and farm in step with them. A new movement goes through gravarNovo to
 * ServicoSaidaRebanho. For an edited movement, GravarMovimentoExterno loads the animal's other
 * movements and orders them with MovimentoExternoPosterior to find the latest one. It derives the
 * farm from that movement with FazendaAposMovimentos and the date with DataReidentificacao, then
 * updates ANIMAIS and posts the row. Both paths run in one transaction opened by
 * GravarMovimentoExterno. Deletion goes through the service's desfazerMovimentoExterno in its own
 * transaction.
 */
#include "herd/movimentoexterno.h"
#include "core/dados/comandobd.h"

#include "herd/gravacaorebanho.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"
#include "core/regras/movimentacoes.h"
#include "core/regras/saidarebanho.h"

#include <QSqlQuery>

namespace bovanta {

namespace {

constexpr auto falhou = FalhaDaGravacao<ResultadoMovimentoExterno>;

// A new entry or exit: written by the herd's leaving service, which reads
// the animal again first (another desk may have moved it since the window
// offered it); the window's row is then dropped and the list shows the
// stored one.
ResultadoMovimentoExterno gravarNovo(Consulta &qrEXT, Transacao &t, const ResumoMovimentoExterno &este, int animal,
                                     int idFazenda)
{
    ResultadoMovimentoExterno r;
    // Tipo 'E' is an entry; any other value is an exit.
    const bool entrada = este.tipo == u'E';
    const QVariant fazenda = idFazenda > 0 ? QVariant(idFazenda) : QVariant();
    // An entry records where the animal came from, and an exit records where it went.
    const QVariant lugar = qrEXT.valor(entrada ? QStringLiteral("FG_ID_ORIGEM") : QStringLiteral("FG_ID_DESTINO"));
    const MovimentoExterno e = MovimentoExternoAnimal(animal, entrada, lugar, fazenda, este.data, este.hora,
                                                      qrEXT.valor(QStringLiteral("FG_ID_SESSAO")),
                                                      qrEXT.valor(QStringLiteral("FG_ID_GTA")));
    QSqlDatabase banco = qrEXT.banco();
    const ResultadoMovimentoFazenda s = ServicoSaidaRebanho(banco).registrarMovimentoExterno(e, este.id, idFazenda);
    // A refusal rolls the transaction back explicitly and returns the service's text in animal.
    if (s.recusa) {
        t.desfazer();
        r.recusa = s.recusa;
        r.animal = s.texto;
        return r;
    }
    if (!s.erro.isEmpty())
        return falhou(QSqlError(QString(), s.erro, QSqlError::UnknownError));
    ComandoBD a(banco);
    QSqlError erro;
    // The reidentification date and farm written by the service are read back for the caller.
    if (!LerLinhaAnimal(a, QStringLiteral("DATA_REIDENTIFICACAO, FG_ID_FAZENDA"), animal, erro))
        return falhou(erro);
    r.reidentificacao = a.value(0).toDate();
    r.fazenda = IdOuNulo(a.value(1));
    // The read is finished before the commit.
    a.finish();
    if (!t.confirmar())
        return falhou(t.erro());
    r.gravado = true;
    // The window's row was never posted: the list reads the stored one.
    const int id = este.id;
    // The unposted row is cancelled and the list refreshed. The stored row is located again only
    // when the id is positive.
    qrEXT.cancelar();
    if (qrEXT.atualizar() && id > 0)
        qrEXT.localizar(QStringLiteral("ID_MOV"), id);
    return r;
}

} // namespace

// The later date comes first. On the same date, a movement with a time beats one without, then the
// later time wins, and finally the higher id. Two movements on one day, one at 08:00 and one with
// no time: the 08:00 movement is the later one.
bool MovimentoExternoPosterior(const ResumoMovimentoExterno &a, const ResumoMovimentoExterno &b)
{
    if (a.data != b.data)
        return a.data > b.data;
    if (a.hora.isValid() != b.hora.isValid())
        return a.hora.isValid();
    if (a.hora.isValid() && a.hora != b.hora)
        return a.hora > b.hora;
    return a.id > b.id;
}

// An empty list gives nullopt.
std::optional<ResumoMovimentoExterno> UltimoMovimentoExterno(const QVector<ResumoMovimentoExterno> &movimentos)
{
    std::optional<ResumoMovimentoExterno> ultimo;
    for (const ResumoMovimentoExterno &m : movimentos)
        if (!ultimo || MovimentoExternoPosterior(m, *ultimo))
            ultimo = m;
    return ultimo;
}

QVariant FazendaAposMovimentos(const std::optional<ResumoMovimentoExterno> &ultimo, int idFazenda)
{
    // With no movements, the given farm id goes through IdOuNulo.
    if (!ultimo)
        return IdOuNulo(idFazenda);
    return FazendaAposMovimentoExterno(ultimo->tipo, ultimo->destino, ultimo->destinoProprio, idFazenda);
}

QDate DataReidentificacao(const QDate &atual, const QDate &dataMovimento)
{
    const QDate nova = dataMovimento.addDays(30);
    // An invalid movement date leaves the stored date unchanged.
    if (!dataMovimento.isValid())
        return atual;
    // For a movement on day D, a stored D+40 is kept, while a stored D+10 or an invalid date
    // becomes D+30.
    return (atual.isValid() && atual > nova) ? atual : nova;
}

QString CondicaoAnimaisMovimentoExterno(bool entrada)
{
    // An animal without an origin is an own animal, as everywhere else.
    return QStringLiteral("(ORIGEM <> 'E' OR ORIGEM IS NULL) AND ") + CondicaoAnimalAtivo({}, SemCategoria::Incluido)
           + QStringLiteral(" AND FG_ID_FAZENDA %1 :FAZENDA").arg(entrada ? QStringLiteral("<>") : QStringLiteral("="));
}

ResultadoMovimentoExterno GravarMovimentoExterno(Consulta &qrEXT, int idFazenda)
{
    ResultadoMovimentoExterno r;
    // When the data set is neither inserting nor editing, an empty result is returned and nothing
    // is saved.
    if (!qrEXT.editando())
        return r;
    const QVariant animal = qrEXT.valor(QStringLiteral("FG_ID_ANIMAL"));
    if (!IdValido(animal)) {
        // Refusals are checked in the order animal, origin or destination, date.
        r.recusa = 11;
        return r;
    }
    // Any TIPO other than S, empty included, is taken as an entry.
    const bool entrada = qrEXT.valor(QStringLiteral("TIPO")).toString().trimmed().toUpper() != QLatin1String("S");
    if (entrada && !IdValido(qrEXT.valor(QStringLiteral("FG_ID_ORIGEM")))) {
        r.recusa = 254;
        return r;
    }
    if (!entrada && !IdValido(qrEXT.valor(QStringLiteral("FG_ID_DESTINO")))) {
        r.recusa = 255;
        return r;
    }
    ResumoMovimentoExterno este;
    este.id = qrEXT.valor(QStringLiteral("ID_MOV")).toInt();
    este.data = qrEXT.valor(QStringLiteral("DATA")).toDate();
    este.hora = qrEXT.valor(QStringLiteral("HORA")).toTime();
    este.tipo = entrada ? u'E' : u'S';
    if (!este.data.isValid()) {
        r.recusa = 12;
        return r;
    }

    Transacao t(qrEXT.conexao());
    if (!t.ativa())
        return falhou(t.erro());
    // A new row goes entirely through the leaving service. Edits continue below.
    if (qrEXT.estado() == Consulta::Inserindo)
        return gravarNovo(qrEXT, t, este, animal.toInt(), idFazenda);
    // The other end of the movement becomes this farm, or null when idFazenda is 0 or below.
    if (!qrEXT.definirValor(QStringLiteral("TIPO"), QString(este.tipo))
        || !qrEXT.definirValor(entrada ? QStringLiteral("FG_ID_DESTINO") : QStringLiteral("FG_ID_ORIGEM"),
                               idFazenda > 0 ? QVariant(idFazenda) : QVariant(QMetaType(QMetaType::Int))))
        return falhou(qrEXT.ultimoErro());
    este.origem = qrEXT.valor(QStringLiteral("FG_ID_ORIGEM"));
    este.destino = qrEXT.valor(QStringLiteral("FG_ID_DESTINO"));

    QSqlDatabase banco = qrEXT.banco();
    // The animal's other movements, with this one as it is about to be saved.
    QVector<ResumoMovimentoExterno> movimentos{este};
    ComandoBD q(banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT M.ID_MOV, M.DATA, M.HORA, M.TIPO, M.FG_ID_ORIGEM, M.FG_ID_DESTINO, O.MOSTRAR_DADOS "
                             "FROM MOVIMENTACOES_EXTERNAS M "
                             "LEFT JOIN ORIGEM_DESTINOS O ON O.ID_ORIGEM_DESTINO = M.FG_ID_DESTINO "
                             "WHERE M.FG_ID_ANIMAL = :P00 AND M.ID_MOV <> :P01"));
    q.bindValue(QStringLiteral(":P00"), animal.toInt());
    q.bindValue(QStringLiteral(":P01"), este.id);
    if (!q.exec())
        return falhou(q.lastError());
    // Only the first letter of TIPO is kept, and a blank TIPO gives a null QChar. MOSTRAR_DADOS
    // "S" on the destination marks it as an own place.
    while (q.next()) {
        const QString tipo = q.value(3).toString().trimmed().toUpper();
        movimentos << ResumoMovimentoExterno{q.value(0).toInt(), q.value(1).toDate(), q.value(2).toTime(),
                                             tipo.isEmpty() ? QChar() : tipo.at(0), q.value(4), q.value(5),
                                             q.value(6).toString() == QLatin1String("S")};
    }

    ComandoBD a(banco);
    QSqlError erro;
    if (!LerLinhaAnimal(a, QStringLiteral("DATA_REIDENTIFICACAO"), animal.toInt(), erro))
        return falhou(erro);
    // The reidentification date is recomputed from this movement's date, not from the latest
    // movement's.
    r.reidentificacao = DataReidentificacao(a.value(0).toDate(), este.data);
    // The animal's farm follows the latest of all its movements, not necessarily the one being
    // edited.
    r.fazenda = FazendaAposMovimentos(UltimoMovimentoExterno(movimentos), idFazenda);

    ComandoBD u(banco);
    u.prepare(QStringLiteral("UPDATE ANIMAIS SET DATA_REIDENTIFICACAO = :P00, FG_ID_FAZENDA = :P01 "
                             "WHERE ID_ANIMAL = :P02"));
    u.bindValue(QStringLiteral(":P00"), r.reidentificacao);
    u.bindValue(QStringLiteral(":P01"), r.fazenda);
    u.bindValue(QStringLiteral(":P02"), animal.toInt());
    if (!u.exec())
        return falhou(u.lastError());
    // Lets other open data sets know that this animal's row changed outside them.
    Consulta::linhaAlteradaFora(banco.connectionName(), QStringLiteral("ANIMAIS"), animal.toInt());

    // The movement row is posted last, in the same transaction as the animal update.
    if (!GravarEConfirmar(qrEXT, t, erro))
        return falhou(erro);
    r.gravado = true;
    return r;
}

ResultadoMovimentoFazenda ExcluirMovimentoExterno(Consulta &qrEXT, int idFazenda)
{
    ResultadoMovimentoFazenda r;
    // The id is read before the transaction is opened.
    const int id = qrEXT.valor(QStringLiteral("ID_MOV")).toInt();
    Transacao t(qrEXT.conexao());
    if (!t.ativa()) {
        r.erro = TextoErroBD(t.erro());
        return r;
    }
    r = ServicoSaidaRebanho(qrEXT.banco()).desfazerMovimentoExterno(id, idFazenda);
    // When the service fails, the transaction is rolled back and the service's result, carrying
    // its error, is returned.
    if (!r.ok()) {
        t.desfazer();
        return r;
    }
    if (!t.confirmar())
        r.erro = TextoErroBD(t.erro());
    return r;
}

} // namespace bovanta
