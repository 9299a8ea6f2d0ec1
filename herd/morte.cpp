#include "herd/morte.h"

#include "herd/gravacaorebanho.h"
#include "core/dados/consulta.h"
#include "core/dados/transacao.h"
#include "core/regras/movimentacoes.h"

#include <QSqlQuery>

namespace bovanta {

namespace {

constexpr auto falhou = FalhaDaGravacao<ResultadoMorte>;

} // namespace

QString TextoRecusaMorte(RecusaMorte recusa)
{
    switch (recusa) {
    case RecusaMorte::SemAnimal: return QStringLiteral("Informe o animal");
    case RecusaMorte::SemCausa: return QStringLiteral("Informe a causa da morte");
    case RecusaMorte::DataInvalida: return QStringLiteral("Data inválida");
    case RecusaMorte::Nenhuma: break;
    }
    return QString();
}

RecusaMorte RecusaGravarMorte(const Consulta &qrDAD_SAN)
{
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
    if (!qrDAD_SAN.editando())
        return r;
    r.recusa = RecusaGravarMorte(qrDAD_SAN);
    if (r.recusa != RecusaMorte::Nenhuma)
        return r;
    const bool novo = qrDAD_SAN.estado() == Consulta::Inserindo;
    const int animal = qrDAD_SAN.valor(QStringLiteral("FG_ID_ANIMAL")).toInt();
    const QDate data = qrDAD_SAN.valor(QStringLiteral("DATA")).toDate();
    const QTime hora = qrDAD_SAN.valor(QStringLiteral("HORA")).toTime();
    QSqlDatabase banco = qrDAD_SAN.banco();

    Transacao t(qrDAD_SAN.conexao());
    if (!t.ativa())
        return falhou(t.erro());

    QSqlQuery a(banco);
    QSqlError erro;
    if (!LerLinhaAnimal(a, QStringLiteral("FG_ID_CATEGORIA"), animal, erro))
        return falhou(erro);
    const QVariant categoria = a.value(0);
    const bool jaMorto = !categoria.isNull() && categoria.toInt() == CategoriaMorto;

    if (!qrDAD_SAN.definirValor(QStringLiteral("TIPO"), QStringLiteral("0"))
        || !qrDAD_SAN.definirValor(QStringLiteral("FG_ID_EVENTO"), EventoMorte))
        return falhou(qrDAD_SAN.ultimoErro());
    if (novo && IdValido(sessao) && !qrDAD_SAN.definirValor(QStringLiteral("FG_ID_SESSAO"), sessao.toInt()))
        return falhou(qrDAD_SAN.ultimoErro());
    // The category the animal had before it died; a dead animal's 5 is never
    // taken as its previous one.
    if (!jaMorto && (novo || qrDAD_SAN.nulo(QStringLiteral("ID_CATEGORIA_ANTERIOR")))
        && !qrDAD_SAN.definirValor(QStringLiteral("ID_CATEGORIA_ANTERIOR"),
                                   IdValido(categoria) ? QVariant(categoria.toInt()) : QVariant(QMetaType(QMetaType::Int))))
        return falhou(qrDAD_SAN.ultimoErro());

    ServicoMovimentacoes servico(banco);
    if (!jaMorto) {
        if (!servico.registrarMovimento(
                MovimentoAnimal(animal, MovimentoCategoria, data, hora, categoria, CategoriaMorto, idFazenda)))
            return falhou(servico.ultimoErro());
        r.categoriaGravada = true;
    }

    if (liberarNumero) {
        r.liberacaoPedida = true;
        r.liberacao = LiberarCodigoAnimal(banco, animal);
        if (r.liberacao.situacao == ResultadoLiberacao::ErroBanco)
            return falhou(r.liberacao.erro);
    }

    if (!GravarEConfirmar(qrDAD_SAN, t, erro))
        return falhou(erro);
    r.gravado = true;
    return r;
}

} // namespace bovanta
