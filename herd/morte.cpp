/*
 * Checks and saves a death record. RecusaGravarMorte rejects incomplete input first. GravarMorte
 * then opens a transaction and reads the animal's current situation through ServicoSaidaRebanho.
 * If the animal is still in the herd, it registers the exit with its category move; if not, it
 * redates the existing exit. It then optionally releases the animal's number and finally posts the
 * record with GravarEConfirmar. Every early return reports its outcome in the ResultadoMorte
 * fields, and gravado stays false.
 */
#include "herd/morte.h"

#include "herd/gravacaorebanho.h"
#include "core/dados/consulta.h"
#include "core/dados/transacao.h"
#include "core/regras/movimentacoes.h"
#include "core/regras/saidarebanho.h"
#include "core/base/textos.h"

#include <QSqlQuery>

namespace bovanta {

namespace {

// Builds a failed ResultadoMorte from a QSqlError.
constexpr auto falhou = FalhaDaGravacao<ResultadoMorte>;

} // namespace

QString TextoRecusaMorte(RecusaMorte recusa)
{
    switch (recusa) {
    case RecusaMorte::SemAnimal: return TextoIdioma(1402);
    case RecusaMorte::SemCausa: return TextoIdioma(1403);
    case RecusaMorte::DataInvalida: return TextoIdioma(106);
    case RecusaMorte::Nenhuma: break;
    }
    // Nenhuma has no text.
    return QString();
}

RecusaMorte RecusaGravarMorte(const Consulta &qrDAD_SAN)
{
    // Checks run in the order animal, cause, date, and the first one that fails is returned.
    if (!IdValido(qrDAD_SAN.valor(QStringLiteral("FG_ID_ANIMAL"))))
        return RecusaMorte::SemAnimal;
    if (!IdValido(qrDAD_SAN.valor(QStringLiteral("FG_ID_CAUSA_MORTIS"))))
        return RecusaMorte::SemCausa;
    if (!qrDAD_SAN.valor(QStringLiteral("DATA")).toDate().isValid())
        return RecusaMorte::DataInvalida;
    return RecusaMorte::Nenhuma;
}

ResultadoMorte GravarMorte(Consulta &qrDAD_SAN, const QVariant &sessao, int idFazenda, bool liberarNumero)
{
    ResultadoMorte r;
    // When the data set is neither inserting nor editing, a default result is returned and nothing
    // is saved.
    if (!qrDAD_SAN.editando())
        return r;
    r.recusa = RecusaGravarMorte(qrDAD_SAN);
    if (r.recusa != RecusaMorte::Nenhuma)
        return r;
    // novo decides two things: whether an animal already out of the herd is refused, and whether
    // the session is stamped on the record.
    const bool novo = qrDAD_SAN.estado() == Consulta::Inserindo;
    const int animal = qrDAD_SAN.valor(QStringLiteral("FG_ID_ANIMAL")).toInt();
    const QDate data = qrDAD_SAN.valor(QStringLiteral("DATA")).toDate();
    const QTime hora = qrDAD_SAN.valor(QStringLiteral("HORA")).toTime();
    QSqlDatabase banco = qrDAD_SAN.banco();

    Transacao t(qrDAD_SAN.conexao());
    if (!t.ativa())
        return falhou(t.erro());

    // The animal as it is now, not as the window showed it.
    ServicoSaidaRebanho saidas(banco);
    QString texto;
    QSqlError erro;
    const auto situacao = saidas.lerSituacao(animal, texto, &erro);
    // When the service gives only a text, the text is wrapped in an UnknownError QSqlError.
    if (!situacao)
        return falhou(erro.isValid() ? erro : QSqlError(QString(), texto, QSqlError::UnknownError));
    // Only a new record is refused. An edit of a dead animal's record goes on to the redating
    // branch.
    if (novo && situacao->fora()) {
        r.mensagem = MensagemForaDoRebanho;
        r.animal = situacao->codigo;
        return r;
    }

    // The kind and the death event are written on every save, new or edited.
    if (!qrDAD_SAN.definirValor(QStringLiteral("TIPO"), QStringLiteral("0"))
        || !qrDAD_SAN.definirValor(QStringLiteral("FG_ID_EVENTO"), EventoMorte))
        return falhou(qrDAD_SAN.ultimoErro());
    // A new record takes the current session; an edited record keeps its own.
    if (novo && IdValido(sessao) && !qrDAD_SAN.definirValor(QStringLiteral("FG_ID_SESSAO"), sessao.toInt()))
        return falhou(qrDAD_SAN.ultimoErro());

    // A record saved again for a dead animal changes only itself; a new
    // death (or a record whose animal is in the herd again) takes the animal
    // out of the herd with its category move.
    if (!situacao->fora()) {
        SaidaRebanho s;
        s.animal = animal;
        s.categoria = CategoriaMorto;
        s.data = data;
        s.hora = hora;
        // A farm id of 0 or below is passed as null.
        s.fazenda = idFazenda > 0 ? QVariant(idFazenda) : QVariant();
        s.sessao = sessao;
        s.registroMantido = qrDAD_SAN.valor(QStringLiteral("ID_DADO_SANITARIO"));
        s.liberarNumero = liberarNumero;
        const ResultadoSaida saida = saidas.registrarSaida(s);
        // A refusal from the service is returned as a message with the animal's number, not as a
        // database error.
        if (saida.recusa) {
            r.mensagem = saida.recusa;
            r.animal = saida.animal;
            return r;
        }
        if (!saida.ok())
            return falhou(saida.erroBanco.isValid() ? saida.erroBanco
                                                    : QSqlError(QString(), saida.erro, QSqlError::UnknownError));
        r.categoriaGravada = true;
        r.liberacaoPedida = liberarNumero;
        r.liberacao = saida.liberacao;
        // The category the animal had before it died; never 5.
        if ((novo || qrDAD_SAN.nulo(QStringLiteral("ID_CATEGORIA_ANTERIOR")))
            && !qrDAD_SAN.definirValor(QStringLiteral("ID_CATEGORIA_ANTERIOR"),
                                       saida.categoriaAnterior.isNull() ? QVariant(QMetaType(QMetaType::Int))
                                                                        : saida.categoriaAnterior))
            return falhou(qrDAD_SAN.ultimoErro());
    } else {
        // A death corrected: its category move (and any row of its moment)
        // takes the record's date and time, so the death has one date.
        QString texto;
        if (!saidas.redatarSaida(animal, data, hora, qrDAD_SAN.valor(QStringLiteral("ID_DADO_SANITARIO")), texto))
            return falhou(QSqlError(QString(), texto, QSqlError::UnknownError));
        if (liberarNumero) {
            r.liberacaoPedida = true;
            r.liberacao = LiberarCodigoAnimal(banco, animal);
            // Only ErroBanco aborts the save. Every other release outcome goes back to the caller
            // in r.liberacao.
            if (r.liberacao.situacao == ResultadoLiberacao::ErroBanco)
                return falhou(QSqlError(QString(), r.liberacao.erro, QSqlError::UnknownError));
        }
    }

    // The record is posted last, after the animal's rows are written.
    if (!GravarEConfirmar(qrDAD_SAN, t, erro))
        return falhou(erro);
    r.gravado = true;
    return r;
}

} // namespace bovanta
