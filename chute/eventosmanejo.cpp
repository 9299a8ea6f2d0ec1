// The task cards applied at the chute to the current animal, and the
// weighing dialog's rules: ModuloManejo's event side.
#include "chute/modulomanejo.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "herd/gravacaorebanho.h"
#include "herd/morte.h"
#include "core/regras/saidarebanho.h"
#include "repro/registrossanitarios.h"
#include "repro/regrasparto.h"
#include "herd/servicopesagem.h"

#include "core/base/conversoes.h"
#include "core/base/rotinas.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"
#include "core/regras/coberturas.h"
#include "core/regras/liberacaocodigo.h"
#include "core/regras/movimentacoes.h"
#include "core/base/textos.h"

#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

// Days after which a covering no longer explains a diagnosis or a birth.
constexpr int DiasCoberturaValida = 330;

// The animal's column a card of an option task sets to its option.
const char *ColunaDaOpcao(int id)
{
    // Maps each option task to the ANIMAIS foreign-key column that its card's option is written
    // to. Any other task gives null. aplicarEvento uses that null to tell a plain column task from
    // an event task, and prepararEvento pastes the name into its group query.
    switch (id) {
    case tarefa::Local: return "FG_ID_LOCAL";
    case tarefa::Lote: return "FG_ID_LOTE";
    case tarefa::RegimeAlimentar: return "FG_ID_REGIME_ALIMENTAR";
    case tarefa::Pelagem: return "FG_ID_PELAGEM";
    case tarefa::Rebanho: return "FG_ID_REBANHO";
    case tarefa::Raca: return "FG_ID_RACA";
    case tarefa::Categoria: return "FG_ID_CATEGORIA";
    default: return nullptr;
    }
}

// Marks the result not applied, with the error text, and returns false. Callers write return
// falhou(r, e), r, so the comma operator drops that false and returns the filled result.
bool falhou(ResultadoEvento &r, const QString &erro)
{
    r.aplicado = false;
    r.erro = erro;
    return false;
}

// Shorthand for NuloDoTipo(t), bound below wherever a column is left empty.
QVariant nulo(QMetaType::Type t)
{
    return NuloDoTipo(t);
}

} // namespace

// The five reproduction tasks; RecusarCartaoManejo refuses them for an animal whose SEXO is M.
bool TarefaDeFemea(int tarefa)
{
    switch (tarefa) {
    case tarefa::Inseminacao:
    case tarefa::Cobertura:
    case tarefa::Diagnostico:
    case tarefa::Parto:
    case tarefa::Aborto:
        return true;
    default:
        return false;
    }
}

// With no animal or no task the refusal comes back empty, so the caller's if falls through. The
// category test comes first, so an inactive male given a female task gets message 51, not text
// 918.
RecusaEvento RecusarCartaoManejo(const AnimalManejo &animal, int tarefa)
{
    RecusaEvento r;
    if (animal.id <= 0 || tarefa == 0)
        return r;
    if (CategoriaInativa(animal.valor("FG_ID_CATEGORIA")))
        r.mensagem = 51;
    else if (TarefaDeFemea(tarefa) && animal.valor("SEXO").toString() == QLatin1String("M"))
        r.texto = 918;
    return r;
}

// A calendar difference, not a day count: days borrow the length of the earlier date's month, and
// months borrow twelve. Example: 31 Jan 2020 to 5 Mar 2021 gives days 5-31=-26, so months 3-1-1=1,
// days -26+31=5, years 1, and the text "1a 1m 5d". The dates may come in either order.
QString IdadeTextoEvento(const QDate &a, const QDate &b)
{
    const QDate antes = a < b ? a : b;
    const QDate depois = a < b ? b : a;
    int dias = depois.day() - antes.day();
    int meses = depois.month() - antes.month();
    if (dias < 0) {
        --meses;
        dias += antes.daysInMonth();
    }
    int anos = depois.year() - antes.year();
    if (meses < 0) {
        --anos;
        meses += 12;
    }
    // Days always show. Months show once there are months or years, so one year and three days
    // reads "1a 0m 3d", while two days reads "2d".
    QString texto = QStringLiteral("%1d").arg(dias);
    if (meses > 0 || anos > 0)
        texto = QStringLiteral("%1m ").arg(meses) + texto;
    if (anos > 0)
        texto = QStringLiteral("%1a ").arg(anos) + texto;
    return texto;
}

// No covering always shows the note. Outside option 5 the note shows past 330 days. For option 5
// the typed days plus 30 are counted back from today: 60 days on 30 Jun 2024 gives 1 Apr 2024, and
// a covering before that shows the note. Days that do not parse, empty text included, never show
// it when a covering exists.
bool MostrarNotaCobertura(const QDate &cobertura, int opcao, const QString &dias, const QDate &hoje)
{
    if (!cobertura.isValid())
        return true;
    if (opcao != 5)
        return cobertura.daysTo(hoje) > DiasCoberturaValida;
    bool ok = false;
    const int d = dias.trimmed().toInt(&ok);
    return ok && hoje.addDays(-d - 30) > cobertura;
}

// Gives false when the animal itself turns up as candidato, either as the chosen parent or as an
// ancestor of it. Parents come from FG_ID_MAE_GENETICA and FG_ID_PAI, mother line first. Once
// profundidade reaches 4 no more queries are made, though a candidate at that depth is still
// compared. A failed query gives false; a missing row or parent gives true.
bool VerificarAncestralManejo(const QSqlDatabase &banco, int animal, int candidato, int profundidade)
{
    if (candidato == animal)
        return false;
    if (profundidade >= 4 || candidato <= 0)
        return true;
    ComandoBD q(banco);
    q.setForwardOnly(true);
    if (!ExecutarComValores(q, QStringLiteral("SELECT FG_ID_PAI, FG_ID_MAE_GENETICA FROM ANIMAIS WHERE ID_ANIMAL = :P00"),
                        {candidato}))
        return false;
    if (!q.next())
        return true;
    // A null parent becomes -1, which the next call accepts through the candidato <= 0 test.
    const int pai = q.value(0).isNull() ? -1 : q.value(0).toInt();
    const int mae = q.value(1).isNull() ? -1 : q.value(1).toInt();
    return VerificarAncestralManejo(banco, animal, mae, profundidade + 1)
           && VerificarAncestralManejo(banco, animal, pai, profundidade + 1);
}

// Returns the latest covering by date, then covering number, then id. A failed query and an animal
// with no covering both return nothing, and only a failure writes erro. Callers therefore pass an
// empty string and test it afterwards to tell the two apart.
std::optional<CoberturaManejo> ModuloManejo::ultimaCobertura(QString *erro) const
{
    ComandoBD q(m_banco);
    q.setForwardOnly(true);
    if (!ExecutarComValores(q,
                        QStringLiteral("SELECT FIRST 1 ID_COBERTURA, DATA, CONTROLE, NROCOBERTURA FROM COBERTURAS WHERE "
                                       "FG_ID_ANIMAL = :P00 ORDER BY DATA DESC, NROCOBERTURA DESC, ID_COBERTURA DESC"),
                        {m_animal.id})) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return CoberturaManejo{q.value(0).toInt(), q.value(1).toDate(), q.value(2).toString(), q.value(3).toInt()};
}

// Closes a covering as checked, not pregnant and not calved. The diagnosis and calving paths, and
// incluirCoberturaEvento, call it before a newer covering is added.
bool ModuloManejo::fecharCobertura(int idCobertura, QString *erro)
{
    ComandoBD q(m_banco);
    if (ExecutarComValores(q, QStringLiteral("UPDATE COBERTURAS SET CONTROLE = '1', PRENHA = '0', PARIU = 'N' WHERE "
                                         "ID_COBERTURA = :P00"),
                       {idCobertura}))
        return true;
    if (erro)
        *erro = TextoErroBD(q.lastError());
    return false;
}

// Adds a covering for the card at momento. A previous covering still open (CONTROLE '0' or '2') is
// closed first. The new covering is numbered one past the latest, or keeps NumeracaoCobertura's
// defaults when the animal has none. Lot, session and age text come from the cached animal.
bool ModuloManejo::incluirCoberturaEvento(const QDateTime &momento, const CartaoManejo &cartao, QString *erro)
{
    QString e;
    const auto ultima = ultimaCobertura(&e);
    // ultimaCobertura returns nothing both for no covering and for a failure; only the error text
    // tells them apart.
    if (!e.isEmpty())
        return erro ? (*erro = e, false) : false;
    NumeracaoCobertura numeracao;
    if (ultima) {
        if ((ultima->controle == QLatin1String("0") || ultima->controle == QLatin1String("2"))
            && !fecharCobertura(ultima->id, erro))
            return false;
        // Example: a latest covering numbered 3 makes this one 4, whatever its CONTROLE.
        numeracao.numero = ultima->numero + 1;
    }
    DadosCobertura d;
    d.animal = m_animal.id;
    d.data = momento.date();
    d.hora = momento.time();
    d.sessao = m_sessao;
    d.lote = m_animal.valor("FG_ID_LOTE");
    const QDate nascimento = m_animal.valor("DATA_NASCIMENTO").toDate();
    if (nascimento.isValid())
        d.idade = IdadeTextoEvento(nascimento, momento.date());
    // The key of the row the card's text names; none when it is empty or
    // names no row.
    const auto chaveDoTexto = [this](const char *sql, const QString &texto) {
        // Blank text skips the query. A failed query and a text naming no row both give an invalid
        // QVariant, which leaves the field unset.
        if (texto.trimmed().isEmpty())
            return QVariant();
        ComandoBD q(m_banco);
        q.setForwardOnly(true);
        return ExecutarComValores(q, QLatin1String(sql), {texto.trimmed()}) && q.next() ? q.value(0) : QVariant();
    };
    // The type is plain mating by default; a first option text matching a COD_ANIMAL makes it a
    // controlled mating with that bull.
    d.tipo = TipoMonta;
    const QVariant touro =
        chaveDoTexto("SELECT FIRST 1 ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = :P00", cartao.textoOpcao);
    if (touro.isValid()) {
        d.touro = touro;
        d.tipo = TipoMontaControlada;
    }
    // Insemination replaces either mating type, but a bull found above stays in d.touro. The
    // inseminator is looked up from the second text as a login.
    if (cartao.tarefa == tarefa::Inseminacao) {
        d.tipo = TipoInseminacao;
        const QVariant inseminador =
            chaveDoTexto("SELECT FIRST 1 ID_FUNCIONARIO FROM FUNCIONARIOS WHERE LOGIN = :P00", cartao.textoOpcao2);
        if (inseminador.isValid())
            d.funcionario = inseminador;
    }
    // Writes through ServicoCoberturas with the numbering chosen above and passes its error text
    // up.
    ServicoCoberturas coberturas(m_banco);
    if (!coberturas.GravarNovaCobertura(d, numeracao)) {
        if (erro)
            *erro = coberturas.ultimoErro();
        return false;
    }
    return true;
}

// Fills the card dialog's three boxes before it is shown. By default each box holds the card's own
// text and is visible only when that text is non-empty; the tasks below replace contents, labels
// and notes. Nothing is written. aplicarEventosGlobais also uses the first box as the input of a
// card applied without a dialog.
PreparacaoEvento ModuloManejo::prepararEvento(const CartaoManejo &cartao) const
{
    PreparacaoEvento p;
    p.caixa[0] = cartao.textoOpcao;
    p.caixa[1] = cartao.textoOpcao2;
    p.caixa[2] = cartao.textoOpcao3;
    for (int i = 0; i < 3; ++i)
        p.visivel[i] = !p.caixa[i].isEmpty();
    const QDate hoje = QDate::currentDate();
    switch (cartao.tarefa) {
    // Shows the cached birth date, or today without one, in the dd/MM/yyyy form that aplicarEvento
    // parses back.
    case tarefa::DataNascimento: {
        const QDate d = m_animal.valor("DATA_NASCIMENTO").toDate();
        p.caixa[0] = (d.isValid() ? d : hoje).toString(QStringLiteral("dd/MM/yyyy"));
        p.mascara = QStringLiteral("99/99/9999;_");
        p.visivel[0] = p.editavel[0] = true;
        break;
    }
    // Pelagem has a column in ColunaDaOpcao but is not listed here, so it falls to the default
    // boxes.
    case tarefa::Local:
    case tarefa::Lote:
    case tarefa::RegimeAlimentar:
    case tarefa::Rebanho:
    case tarefa::Raca:
    case tarefa::Categoria: {
        ComandoBD q(m_banco);
        q.setForwardOnly(true);
        // The group's head count, total and mean of their latest weights.
        const QString sql = QStringLiteral(
            "SELECT COUNT(A.ID_ANIMAL), COUNT(P.PESO), SUM(P.PESO), AVG(P.PESO) FROM ANIMAIS A LEFT JOIN PESAGENS P "
            "ON P.ID_PESAGENS = (SELECT FIRST 1 P2.ID_PESAGENS FROM PESAGENS P2 WHERE P2.FG_ID_ANIMAL = A.ID_ANIMAL "
            "ORDER BY P2.DATA DESC, P2.HORA DESC NULLS LAST, P2.ID_PESAGENS DESC) WHERE A.%1 = :P00")
                                .arg(QLatin1String(ColunaDaOpcao(cartao.tarefa)));
        // The card's option is the group's key in the animal column. COUNT(P.PESO) counts only
        // animals with a weighing: 10 head with 7 weighed gives naoPesados 3 and note 916, while
        // the total and mean cover the 7. If the query fails, the boxes keep the card texts but
        // still take the group labels.
        if (ExecutarComValores(q, sql, {cartao.opcao}) && q.next()) {
            p.caixa[0] = QString::number(q.value(0).toInt());
            p.caixa[1] = FormatarReal(q.value(2).toDouble(), 2, true);
            p.caixa[2] = FormatarReal(q.value(3).toDouble(), 2, true);
            p.naoPesados = q.value(0).toInt() - q.value(1).toInt();
            p.notaGrupo = p.naoPesados > 0 ? 916 : 0;
        }
        p.rotulo[0] = 421;
        p.rotulo[1] = 791;
        p.rotulo[2] = 835;
        p.visivel[0] = p.visivel[1] = p.visivel[2] = true;
        break;
    }
    // A purely numeric name loses its leading zeros, so "007" shows as 7; any other name shows as
    // it is.
    case tarefa::NomeManejo: {
        const QString nome = m_animal.valor("NOME").toString();
        bool ok = false;
        const qlonglong n = nome.toLongLong(&ok);
        p.caixa[0] = ok ? QString::number(n) : nome;
        p.visivel[0] = p.editavel[0] = true;
        break;
    }
    case tarefa::Diagnostico:
    case tarefa::Parto: {
        // Called without erro, so a failed read shows "---", the same as a cow with no covering.
        const auto c = ultimaCobertura();
        p.caixa[1] = c ? c->data.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("---");
        p.visivel[1] = true;
        p.rotulo[0] = cartao.tarefa == tarefa::Diagnostico ? 38 : 222;
        p.rotulo[1] = 204;
        // Any SEXO other than F, none included, gets note 918.
        if (m_animal.valor("SEXO").toString() != QLatin1String("F"))
            p.notaAnimal = 918;
        p.notaCobertura = 917;
        if (cartao.tarefa == tarefa::Diagnostico) {
            const int opcao = cartao.idOpcao();
            // Options 5 and 6 open the third box empty for typing. aplicarEvento reads it as days
            // for option 5 and stores it as the observation for option 6.
            if (opcao == 5 || opcao == 6) {
                p.rotulo[2] = opcao == 5 ? 42 : 136;
                p.caixa[2].clear();
                p.visivel[2] = p.editavel[2] = true;
            } else {
                p.visivel[2] = false;
            }
            // No days are passed here, so for option 5 the note shows only when there is no
            // covering.
            p.mostrarNotaCobertura = MostrarNotaCobertura(c ? c->data : QDate(), opcao, QString(), hoje);
        } else {
            // A calving shows the note when there is no covering or the latest is over 330 days
            // old, the same test aplicarEvento uses to replace it.
            p.mostrarNotaCobertura = !c || c->data.daysTo(hoje) > DiasCoberturaValida;
        }
        break;
    }
    default:
        break;
    }
    return p;
}

// With no animal or no task it returns unapplied and without error. A refusal returns its message
// or text and writes nothing. Column tasks return right after definirColuna, with no transaction.
// Event tasks write their rows in one transaction, committed at the end, except death and farm
// moves, which commit in their own branches.
ResultadoEvento ModuloManejo::aplicarEvento(const CartaoManejo &cartao, const EntradaEvento &entrada)
{
    ResultadoEvento r;
    if (!temAnimal() || cartao.tarefa == 0)
        return r;
    if (const RecusaEvento recusa = RecusarCartaoManejo(m_animal, cartao.tarefa)) {
        r.mensagem = recusa.mensagem;
        r.texto = recusa.texto;
        return r;
    }
    const QDate hoje = entrada.hoje;
    // Event rows take the entry's day with the current clock time.
    const QDateTime agora(hoje, QTime::currentTime());
    // Sets one animal column, marks the result applied and returns a copy of it.
    const auto coluna = [&](const char *nome, const QVariant &v) {
        definirColuna(QLatin1String(nome), v);
        r.aplicado = true;
        return r;
    };
    if (const char *nome = ColunaDaOpcao(cartao.tarefa))
        return coluna(nome, cartao.opcao);
    switch (cartao.tarefa) {
    case tarefa::Sexo:
        // Option id 1 means M; any other id, none included, gives F.
        return coluna("SEXO", cartao.idOpcao() == 1 ? QStringLiteral("M") : QStringLiteral("F"));
    case tarefa::DataNascimento: {
        const QDate d = QDate::fromString(entrada.caixa1.trimmed(), QStringLiteral("dd/MM/yyyy"));
        // A date that does not parse leaves the result unapplied, with no message.
        return d.isValid() ? coluna("DATA_NASCIMENTO", d) : r;
    }
    case tarefa::NomeManejo:
        return coluna("NOME", entrada.caixa1.trimmed());
    case tarefa::Pai:
    case tarefa::Mae: {
        // A parent choice that is null or not positive changes nothing. A choice that is the
        // animal, or has it among its ancestors, gets message 258.
        const int escolhido = entrada.escolhido.isNull() ? 0 : entrada.escolhido.toInt();
        if (escolhido <= 0)
            return r;
        if (!VerificarAncestralManejo(m_banco, m_animal.id, escolhido)) {
            r.mensagem = 258;
            return r;
        }
        return coluna(cartao.tarefa == tarefa::Pai ? "FG_ID_PAI" : "FG_ID_MAE_GENETICA", escolhido);
    }
    default:
        break;
    }

    // Event rows: each task in one transaction.
    Transacao transacao(m_banco.connectionName());
    if (!transacao.ativa())
        return falhou(r, TextoErroBD(transacao.erro())), r;
    QString erro;
    // An exit reads the animal again: another desk may have recorded its
    // death or exit since it was read (51 as for a dead animal shown; 1021
    // for an exit from a farm it has left). A death reads it in its service.
    if (cartao.tarefa == tarefa::SaidaFazenda) {
        // An empty optional means the read failed and erro is filled; a non-zero value is a
        // refusal message.
        const auto fora = ServicoSaidaRebanho(m_banco).recusaSaidaFazenda(
            m_animal.id, m_fazenda > 0 ? QVariant(m_fazenda) : QVariant(), erro);
        if (!fora)
            return falhou(r, erro), r;
        if (*fora) {
            r.mensagem = *fora == MensagemForaDoRebanho ? 51u : *fora;
            return r;
        }
    }
    ComandoBD q(m_banco);
    ServicoMovimentacoes movimentos(m_banco);
    switch (cartao.tarefa) {
    case tarefa::Inseminacao:
    case tarefa::Cobertura:
        if (!incluirCoberturaEvento(agora, cartao, &erro))
            return falhou(r, erro), r;
        break;
    case tarefa::Diagnostico: {
        const int opcao = cartao.idOpcao();
        int dias = 0;
        // Option 5 takes its days from the third box, and blank means 0. Text that is not a whole
        // number, or is negative, aborts with text 1381 naming what was typed.
        if (opcao == 5 && !entrada.caixa3.trimmed().isEmpty()) {
            bool ok = false;
            dias = entrada.caixa3.trimmed().toInt(&ok);
            if (!ok || dias < 0)
                return falhou(r, TextoIdioma(1381).arg(entrada.caixa3)), r;
        }
        // The estimated covering date is today minus the typed days for option 5, otherwise today
        // minus 30. Example: 60 days on 30 Jun 2024 gives 1 May 2024.
        const QDate estimada = opcao == 5 ? hoje.addDays(-dias) : hoje.addDays(-30);
        const auto c = ultimaCobertura(&erro);
        if (!erro.isEmpty())
            return falhou(r, erro), r;
        // A new covering at the estimate replaces the latest one in three cases: there is none, it
        // is over 330 days old, or, for option 5, it lies more than days+30 before today. For
        // example, 60 days on 30 Jun 2024 replaces a covering of 15 Mar 2024. The old covering is
        // closed first.
        if (!c || c->data.daysTo(hoje) > DiasCoberturaValida || (opcao == 5 && hoje.addDays(-dias - 30) > c->data)) {
            if (c && !fecharCobertura(c->id, &erro))
                return falhou(r, erro), r;
            if (!incluirCoberturaEvento(QDateTime(estimada, agora.time()), cartao, &erro))
                return falhou(r, erro), r;
        }
        // Read again so that a covering just added can be the one diagnosed.
        const auto atual = ultimaCobertura(&erro);
        if (!atual)
            return falhou(r, erro), r;
        // Options 4 and 5 mean pregnant. The covering then gets CONTROLE '2' and PRENHA '1',
        // otherwise '1' and '0', and the diagnosis row is marked S or N with the covering's date.
        const bool prenhe = opcao == 4 || opcao == 5;
        if (!ExecutarComValores(q, QStringLiteral("UPDATE COBERTURAS SET CONTROLE = :P00, PRENHA = :P01 WHERE ID_COBERTURA = :P02"),
                            {prenhe ? QStringLiteral("2") : QStringLiteral("1"), prenhe ? QStringLiteral("1") : QStringLiteral("0"),
                             atual->id}))
            return falhou(r, TextoErroBD(q.lastError())), r;
        const auto id = ProximoValorGerador(m_banco, "GEN_DIAGNOSTICO", &erro);
        if (!id)
            return falhou(r, erro), r;
        if (!ExecutarComValores(q, QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, HORA, PRENHA, "
                                              "DATA_COBERTURA, OBSERVACAO) VALUES (:P00, :P01, :P02, :P03, :P04, :P05, :P06)"),
                            {*id, m_animal.id, hoje, agora.time(), prenhe ? QStringLiteral("S") : QStringLiteral("N"), atual->data,
                             opcao == 6 ? QVariant(entrada.caixa3) : nulo(QMetaType::QString)}))
            return falhou(r, TextoErroBD(q.lastError())), r;
        break;
    }
    case tarefa::Parto:
    case tarefa::Aborto: {
        const auto c = ultimaCobertura(&erro);
        if (!erro.isEmpty())
            return falhou(r, erro), r;
        // A covering that calved or aborted already belongs to an earlier cycle.
        const bool fechada = c && (c->controle == QLatin1String("3") || c->controle == QLatin1String("4"));
        // No covering, or a finished one, gets a new covering dated 365 days back. One over 330
        // days old is closed and replaced by one dated 270 days back; on 30 Jun 2024 that is 4 Oct
        // 2023. A recent open covering is used as it is.
        if (!c || fechada) {
            if (!incluirCoberturaEvento(QDateTime(hoje.addDays(-365), agora.time()), cartao, &erro))
                return falhou(r, erro), r;
        } else if (c->data.daysTo(hoje) > DiasCoberturaValida) {
            if (!fecharCobertura(c->id, &erro)
                || !incluirCoberturaEvento(QDateTime(hoje.addDays(-270), agora.time()), cartao, &erro))
                return falhou(r, erro), r;
        }
        const auto atual = ultimaCobertura(&erro);
        if (!atual)
            return falhou(r, erro), r;
        const bool aborto = cartao.tarefa == tarefa::Aborto;
        // Calving sets CONTROLE '3' and abortion '4', the values the finished-covering test above
        // reads; both mark the covering pregnant and delivered.
        if (!ExecutarComValores(q, QStringLiteral("UPDATE COBERTURAS SET CONTROLE = :P00, PRENHA = '1', PARIU = 'S' WHERE "
                                              "ID_COBERTURA = :P01"),
                            {aborto ? QStringLiteral("4") : QStringLiteral("3"), atual->id}))
            return falhou(r, TextoErroBD(q.lastError())), r;
        // MAX over no rows still returns one row holding NULL, so a first calving is numbered 1;
        // otherwise the number is one past the highest, so 2 gives 3.
        if (!ExecutarComValores(q, QStringLiteral("SELECT MAX(NROPARTO) FROM PARTOS WHERE FG_ID_ANIMAL = :P00"), {m_animal.id})
            || !q.next())
            return falhou(r, TextoErroBD(q.lastError())), r;
        const int numero = q.value(0).isNull() ? 1 : q.value(0).toInt() + 1;
        const auto id = ProximoValorGerador(m_banco, "GEN_PARTO", &erro);
        if (!id)
            return falhou(r, erro), r;
        // An abortion stores TipoPartoAborto as the calving type; a calving stores the card's
        // option.
        if (!ExecutarComValores(q, QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, HORA, NROPARTO, "
                                              "FG_ID_TIPO_PARTO, DATA_COBERTURA) VALUES (:P00, :P01, :P02, :P03, :P04, :P05, :P06)"),
                            {*id, m_animal.id, hoje, agora.time(), numero,
                             aborto ? QVariant(TipoPartoAborto) : IdOuNulo(cartao.opcao), atual->data}))
            return falhou(r, TextoErroBD(q.lastError())), r;
        break;
    }
    case tarefa::Vacina:
    case tarefa::Medicamento: {
        const bool vacina = cartao.tarefa == tarefa::Vacina;
        // TIPO '2' marks a vaccine and '1' a medicine, the codes eventoNaSessao searches for. The
        // card's second option is the laboratory and its third text the series, and the age text
        // goes into RESPOSTA.
        const auto id = ProximoValorGerador(m_banco, "GEN_DADO_SANITARIO", &erro);
        if (!id)
            return falhou(r, erro), r;
        const QDate nascimento = m_animal.valor("DATA_NASCIMENTO").toDate();
        if (!ExecutarComValores(q, QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_SESSAO, "
                                              "DATA, HORA, FG_ID_EVENTO, FG_ID_LABORATORIO, SERIE, CUSTO, RESPOSTA, TIPO, VACINA) "
                                              "VALUES (:P00, :P01, :P02, :P03, :P04, :P05, :P06, :P07, :P08, :P09, :P10, :P11)"),
                            {*id, m_animal.id, IdOuNulo(m_sessao), hoje, agora.time(), IdOuNulo(cartao.opcao),
                             IdOuNulo(cartao.opcao2),
                             cartao.textoOpcao3.isEmpty() ? nulo(QMetaType::QString) : QVariant(cartao.textoOpcao3),
                             cartao.custo.isNull() ? nulo(QMetaType::Double) : cartao.custo,
                             nascimento.isValid() ? QVariant(IdadeTextoEvento(nascimento, hoje)) : nulo(QMetaType::QString),
                             vacina ? QStringLiteral("2") : QStringLiteral("1"),
                             vacina ? QVariant(QStringLiteral("S")) : nulo(QMetaType::QString)}))
            return falhou(r, TextoErroBD(q.lastError())), r;
        // The withdrawal only ever moves later.
        if (!ExecutarComValores(q, QStringLiteral("SELECT E.CARENCIA, A.DATA_CARENCIA FROM ANIMAIS A LEFT JOIN EVENTOS_SANITARIOS E "
                                              "ON E.ID_EVENTO_SANITARIO = :P00 WHERE A.ID_ANIMAL = :P01"),
                            {IdOuNulo(cartao.opcao), m_animal.id})
            || !q.next())
            return falhou(r, TextoErroBD(q.lastError())), r;
        // The left join still returns the animal's row when the card names no sanitary event, with
        // CARENCIA null.
        const QDate carencia = CarenciaAtualizada(q.value(1).toDate(), FimCarencia(hoje, q.value(0)));
        if (!ExecutarComValores(q, QStringLiteral("UPDATE ANIMAIS SET DATA_CARENCIA = :P00 WHERE ID_ANIMAL = :P01"),
                            {carencia, m_animal.id}))
            return falhou(r, TextoErroBD(q.lastError())), r;
        break;
    }
    case tarefa::Morte: {
        // Through the herd's one door out: the write-off, the category move
        // and the category together.
        SaidaRebanho s;
        s.animal = m_animal.id;
        s.categoria = CategoriaMorto;
        s.data = hoje;
        s.hora = agora.time();
        s.fazenda = m_fazenda > 0 ? QVariant(m_fazenda) : QVariant();
        s.sessao = IdOuNulo(m_sessao);
        s.registroBaixa = true;
        s.evento = EventoMorte;
        s.causa = IdOuNulo(cartao.opcao);
        s.custo = cartao.custo;
        s.liberarNumero = LiberaNumeroAposBaixa(true, m_animal.valor("COD_ANIMAL").toString(), CodigoFabricanteTags());
        const ResultadoSaida saida = ServicoSaidaRebanho(m_banco).registrarSaida(s);
        // A refusal from the exit service is shown as message 51, and nothing is committed.
        if (saida.recusa) {
            r.mensagem = 51;
            return r;
        }
        if (!saida.ok())
            return falhou(r, saida.erro), r;
        const ResultadoLiberacao liberacao = saida.liberacao;
        // Commits here and returns, skipping the shared commit at the end. The cached animal
        // changes only after this commit succeeds.
        if (!transacao.confirmar())
            return falhou(r, TextoErroBD(transacao.erro())), r;
        m_animal.colunas.insert(QStringLiteral("FG_ID_CATEGORIA"), CategoriaMorto);
        m_animal.categoria = CategoriaMorto;
        // A released number replaces the cached code and tag with the ones the service returned.
        if (liberacao.situacao == ResultadoLiberacao::Liberado) {
            m_animal.colunas.insert(QStringLiteral("COD_ANIMAL"), liberacao.codigoNovo);
            m_animal.colunas.insert(QStringLiteral("TAG"), liberacao.tagNova);
        }
        AvisarResultadoLiberacao(liberacao);
        r.aplicado = true;
        return r;
    }
    case tarefa::SaidaFazenda:
    case tarefa::EntradaFazenda: {
        // An entry sets the farm to the user's farm and records the card's option as origin, with
        // ORIGEM 'C'. An exit sets the farm to the card's option.
        const bool entradaFazenda = cartao.tarefa == tarefa::EntradaFazenda;
        const QVariant login = m_fazenda > 0 ? QVariant(m_fazenda) : QVariant();
        if (!movimentos.inserirMovimentoExterno(MovimentoExternoAnimal(m_animal.id, entradaFazenda,
                                                                       IdOuNulo(cartao.opcao), IdOuNulo(login), hoje,
                                                                       agora.time(), IdOuNulo(m_sessao),
                                                                       IdOuNulo(cartao.opcao2))))
            return falhou(r, movimentos.ultimoErro()), r;
        QVariantMap mudancas;
        mudancas.insert(QStringLiteral("FG_ID_FAZENDA"), entradaFazenda ? IdOuNulo(login) : IdOuNulo(cartao.opcao));
        if (entradaFazenda) {
            mudancas.insert(QStringLiteral("FG_ID_ORIGEM_DESTINO"), IdOuNulo(cartao.opcao));
            mudancas.insert(QStringLiteral("ORIGEM"), QStringLiteral("C"));
        }
        QStringList atribuicoes;
        QVariantList valores;
        int i = 0;
        // QVariantMap iterates in key order, and the placeholders follow it. An entry gives
        // FG_ID_FAZENDA = :P00, FG_ID_ORIGEM_DESTINO = :P01 and ORIGEM = :P02, with the animal id
        // at :P03; an exit gives only :P00 and :P01.
        for (auto it = mudancas.begin(); it != mudancas.end(); ++it, ++i) {
            atribuicoes << it.key() + QStringLiteral(" = :P%1").arg(i, 2, 10, QLatin1Char('0'));
            valores << it.value();
        }
        valores << m_animal.id;
        if (!ExecutarComValores(q, QStringLiteral("UPDATE ANIMAIS SET %1 WHERE ID_ANIMAL = :P%2")
                                   .arg(atribuicoes.join(u", ")).arg(i, 2, 10, QLatin1Char('0')),
                            valores))
            return falhou(r, TextoErroBD(q.lastError())), r;
        if (!transacao.confirmar())
            return falhou(r, TextoErroBD(transacao.erro())), r;
        // The cache takes the new values only after the commit.
        for (auto it = mudancas.begin(); it != mudancas.end(); ++it)
            m_animal.colunas.insert(it.key(), it.value());
        r.aplicado = true;
        return r;
    }
    default:
        // Any other task writes nothing and returns unapplied, leaving the transaction
        // unconfirmed.
        return r;
    }
    // The cow's coverings as her rows now say, after a reproduction card.
    if (cartao.tarefa == tarefa::Inseminacao || cartao.tarefa == tarefa::Cobertura
        || cartao.tarefa == tarefa::Diagnostico || cartao.tarefa == tarefa::Parto || cartao.tarefa == tarefa::Aborto) {
        // Runs inside the same transaction, after the rows above, so the covering states are
        // recomputed from what this card wrote. Vaccine and medicine cards skip it.
        ServicoCoberturas coberturas(m_banco);
        if (!coberturas.AcertarEstadoCoberturas(m_animal.id))
            return falhou(r, coberturas.ultimoErro()), r;
    }
    // Only the covering, diagnosis, calving and sanitary branches reach this commit.
    if (!transacao.confirmar())
        return falhou(r, TextoErroBD(transacao.erro())), r;
    r.aplicado = true;
    return r;
}

// Tells whether the animal already has this card's row in the current session. IS NOT DISTINCT
// FROM lets a null session match rows with a null session. Vaccines and medicines also match event
// and TIPO, coverings match any in the session, and farm moves match their E or S type. Other
// tasks answer false, and a failed query answers false with erro set.
bool ModuloManejo::eventoNaSessao(const CartaoManejo &cartao, QString *erro) const
{
    QString sql;
    QVariantList valores{m_animal.id, IdOuNulo(m_sessao)};
    switch (cartao.tarefa) {
    case tarefa::Vacina:
    case tarefa::Medicamento:
        sql = QStringLiteral("SELECT FIRST 1 1 FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = :P00 AND FG_ID_SESSAO IS NOT "
                             "DISTINCT FROM :P01 AND FG_ID_EVENTO IS NOT DISTINCT FROM :P02 AND TIPO = :P03");
        valores << IdOuNulo(cartao.opcao)
                << (cartao.tarefa == tarefa::Vacina ? QStringLiteral("2") : QStringLiteral("1"));
        break;
    case tarefa::Inseminacao:
    case tarefa::Cobertura:
        sql = QStringLiteral("SELECT FIRST 1 1 FROM COBERTURAS WHERE FG_ID_ANIMAL = :P00 AND FG_ID_SESSAO IS NOT "
                             "DISTINCT FROM :P01");
        break;
    case tarefa::SaidaFazenda:
    case tarefa::EntradaFazenda:
        sql = QStringLiteral("SELECT FIRST 1 1 FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = :P00 AND FG_ID_SESSAO "
                             "IS NOT DISTINCT FROM :P01 AND TIPO = :P02");
        valores << (cartao.tarefa == tarefa::EntradaFazenda ? QStringLiteral("E") : QStringLiteral("S"));
        break;
    case tarefa::Diagnostico:
    case tarefa::Parto:
    case tarefa::Aborto:
        // Rows without a session: one dated from the session's day on is
        // this session's (a session worked across midnight is one pass);
        // without a session (or its date), one dated today.
        sql = QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE FG_ID_ANIMAL = :P00 AND DATA >= COALESCE((SELECT "
                             "S.DATA FROM SESSOES_TRABALHO S WHERE S.ID_SESSAO = :P01), CURRENT_DATE)")
                  .arg(cartao.tarefa == tarefa::Diagnostico ? QStringLiteral("DIAGNOSTICOS") : QStringLiteral("PARTOS"));
        break;
    default:
        return false;
    }
    ComandoBD q(m_banco);
    q.setForwardOnly(true);
    if (!ExecutarComValores(q, sql, valores)) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return false;
    }
    return q.next();
}

// Applies each global card once per animal, keeping the tags done for the animal in
// m_globaisAplicados, which operator[] starts empty. Failures are gathered as "tag: error", and an
// unreadable card with no error text is passed over. Refused, failed and skipped tags stay
// unmarked and are tried again on the next call.
QStringList ModuloManejo::aplicarEventosGlobais(RecusaEvento *recusa)
{
    QStringList erros;
    QStringList &aplicados = m_globaisAplicados[m_animal.id];
    for (const QString &tag : m_globais) {
        if (aplicados.contains(tag))
            continue;
        QString erro;
        const auto cartao = lerCartao(tag, &erro);
        if (!cartao) {
            if (!erro.isEmpty())
                erros << tag + QStringLiteral(": ") + erro;
            continue;
        }
        if (const RecusaEvento r = RecusarCartaoManejo(m_animal, cartao->tarefa)) {
            // The refusal reported is the first one that carries a message; a refusal with only a
            // text may be overwritten by a later one.
            if (recusa && !recusa->mensagem)
                *recusa = r;
            continue;
        }
        // A row already written in this session counts as done, and nothing is written again.
        const bool feito = eventoNaSessao(*cartao, &erro);
        if (!erro.isEmpty()) {
            erros << tag + QStringLiteral(": ") + erro;
            continue;
        }
        if (feito) {
            aplicados << tag;
            continue;
        }
        // A global card has no dialog to type in: its default values.
        EntradaEvento entrada;
        const PreparacaoEvento p = prepararEvento(*cartao);
        entrada.caixa1 = p.caixa[0];
        // Only the first box is filled, so date and name tasks receive their current value or
        // today. A result with no error counts as done even when it was not applied, as with a
        // refusal message or an empty parent choice.
        const ResultadoEvento r = aplicarEvento(*cartao, entrada);
        if (!r.erro.isEmpty())
            erros << tag + QStringLiteral(": ") + r.erro;
        else
            aplicados << tag;
    }
    return erros;
}

// ---- the weighing dialog ------------------------------------------------------------

CalculoPesagemManejo CalcularPesagemManejo(double peso, const QDate &hoje, const ReferenciasPesagemManejo &r)
{
    // Previews the weighing for the dialog with comIdades off; the gain shows "0" when none is
    // computed.
    CalculoPesagemManejo c;
    EntradaIndices e;
    e.peso = peso;
    e.data = hoje;
    e.anterior = r.anterior;
    e.primeira = r.primeira;
    e.parametros = r.parametros;
    e.comIdades = false;
    const IndicesPesagem i = CalcularIndicesPesagem(e);
    c.ganho = i.gpd.isEmpty() ? QStringLiteral("0") : i.gpd;
    c.ganhoPrimeira = i.gpm;
    c.carcaca = i.carcaca;
    // Whole days ("##0"), from the gain since the first weighing.
    c.diasAbate = QStringLiteral("0");
    // Days to slaughter come from the mean daily gain since the first weighing. For example, 200
    // kg 100 days ago and 300 kg today give 1.0 kg/day, and a slaughter weight of 480 then gives
    // 180 days. A first weighing dated today, or no gain, leaves "0", and a loss gives a negative
    // count.
    if (i.gravarGanho && r.primeira) {
        const qint64 dias = r.primeira->data.daysTo(hoje);
        const double gpm = dias != 0 ? (peso - r.primeira->peso) / double(dias) : 0;
        if (gpm != 0)
            c.diasAbate = FormatarReal((r.parametros.pesoAbate - peso) / gpm, 0);
    }
    // The value estimate is arrobas times the arroba price times the carcass yield percent; 20
    // arrobas at 300 with a yield of 50 give 3000.00.
    c.estimativa =
        FormatarReal(Arrobas(peso, r.parametros.libras) * r.valorArroba * r.parametros.rendimentoCarcaca / 100.0, 2);
    return c;
}

// Reads the references against today: the weighing before today, the first weighing and the weight
// parameters. It also reads the arroba price of the farm with the lowest id, which is 0 when there
// is no farm. Any failure writes erro and returns false.
bool ModuloManejo::lerReferenciasPesagem(ReferenciasPesagemManejo &saida, QString *erro) const
{
    QSqlError e;
    PesagensReferencia ref;
    if (!CarregarPesagensReferencia(m_banco, m_animal.id, ReferenciaAnterior::AntesDaData, QDate::currentDate(), ref, &e)
        || !LerParametrosPeso(m_banco, saida.parametros, &e)) {
        if (erro)
            *erro = e.text();
        return false;
    }
    saida.anterior = ref.anterior;
    saida.primeira = ref.primeira;
    ComandoBD q(m_banco);
    if (!q.exec(QStringLiteral("SELECT FIRST 1 VALOR_ARROBA FROM FAZENDAS ORDER BY ID_FAZENDA"))) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return false;
    }
    saida.valorArroba = q.next() ? q.value(0).toDouble() : 0;
    return true;
}

// With no animal it returns empty. An inactive category gives message 51, and a weight of zero or
// less gives message 24. References come from the caller or are read here, and all rows are
// written in one transaction.
ResultadoEvento ModuloManejo::gravarPesagem(double peso, const QVariant &situacao, bool eletronica,
                                            const ReferenciasPesagemManejo *referencias)
{
    ResultadoEvento r;
    if (!temAnimal())
        return r;
    if (CategoriaInativa(m_animal.valor("FG_ID_CATEGORIA"))) {
        r.mensagem = 51;
        return r;
    }
    if (peso <= 0) {
        r.mensagem = 24;
        return r;
    }
    ReferenciasPesagemManejo ref;
    QString erro;
    if (referencias)
        ref = *referencias;
    else if (!lerReferenciasPesagem(ref, &erro))
        return falhou(r, erro), r;
    const QDateTime agora = QDateTime::currentDateTime();
    EntradaIndices e;
    e.peso = peso;
    e.data = agora.date();
    e.anterior = ref.anterior;
    e.primeira = ref.primeira;
    e.parametros = ref.parametros;
    const IndicesPesagem indices = CalcularIndicesPesagem(e);

    Transacao transacao(m_banco.connectionName());
    if (!transacao.ativa())
        return falhou(r, TextoErroBD(transacao.erro())), r;
    ComandoBD q(m_banco);
    // The latest weighing of this session is overwritten. The session is bound as it is, so if it
    // binds as NULL the equality matches no row and a new weighing is inserted.
    if (!ExecutarComValores(q, QStringLiteral("SELECT FIRST 1 ID_PESAGENS FROM PESAGENS WHERE FG_ID_ANIMAL = :P00 AND "
                                          "FG_ID_SESSAO = :P01 ORDER BY DATA DESC, HORA DESC, ID_PESAGENS DESC"),
                        {m_animal.id, m_sessao}))
        return falhou(r, TextoErroBD(q.lastError())), r;
    const QVariant id = q.next() ? q.value(0) : QVariant();
    QString idade;
    const QDate nascimento = m_animal.valor("DATA_NASCIMENTO").toDate();
    // The age text is set only when the birth date is known and not in the future.
    if (nascimento.isValid() && nascimento <= agora.date())
        IdadeEntreDatas(idade, agora.date().startOfDay(), nascimento.startOfDay());
    // The gain since the first weighing, as the weighing entry stores it.
    QVariant ganho = nulo(QMetaType::Double);
    // When TextoParaReal rejects the gain text by throwing, the gain stays null, and the UPDATE's
    // COALESCE then keeps the gain already stored.
    if (indices.gravarGanho) {
        try {
            ganho = TextoParaReal(indices.gpm);
        } catch (...) {
        }
    }
    // This session's weighing of the animal is overwritten; otherwise a new one.
    const QString sql =
        id.isValid()
            ? QStringLiteral("UPDATE PESAGENS SET DATA = :P00, HORA = :P01, PESO = :P02, FG_ID_SITUACAO_PESAGEM = :P03, "
                             "IDADE = :P04, FG_ID_REGIME_ALIMENTAR = :P05, FG_ID_LOCAL = :P06, FG_ID_LOTE = :P07, "
                             "FG_ID_CATEGORIA = :P08, TIPO_LANCAMENTO = :P09, GANHO_DE_PESO = COALESCE(:P10, "
                             "GANHO_DE_PESO) WHERE ID_PESAGENS = :P11")
            : QStringLiteral("INSERT INTO PESAGENS (DATA, HORA, PESO, FG_ID_SITUACAO_PESAGEM, IDADE, "
                             "FG_ID_REGIME_ALIMENTAR, FG_ID_LOCAL, FG_ID_LOTE, FG_ID_CATEGORIA, TIPO_LANCAMENTO, "
                             "GANHO_DE_PESO, FG_ID_SESSAO, FG_ID_ANIMAL, ID_PESAGENS) VALUES (:P00, :P01, :P02, :P03, "
                             ":P04, :P05, :P06, :P07, :P08, :P09, :P10, :P12, :P13, GEN_ID(GEN_PESAGEM, 1))");
    // Positions give the placeholders. Positions 0 to 10 are shared, 11 (the id found) is used
    // only by the UPDATE, and 12 and 13 (session and animal) only by the INSERT, whose id comes
    // from GEN_ID. The loop binds only the names the chosen statement contains.
    const QVariantList valores = {agora.date(), agora.time(), peso, IdOuNulo(situacao),
                   idade.isEmpty() ? nulo(QMetaType::QString) : QVariant(idade),
                   IdOuNulo(m_animal.valor("FG_ID_REGIME_ALIMENTAR")), IdOuNulo(m_animal.valor("FG_ID_LOCAL")),
                   IdOuNulo(m_animal.valor("FG_ID_LOTE")), IdOuNulo(m_animal.valor("FG_ID_CATEGORIA")),
                   eletronica ? QStringLiteral("E") : QStringLiteral("M"),
                   ganho, id, IdOuNulo(m_sessao), m_animal.id};
    if (!q.prepare(sql))
        return falhou(r, TextoErroBD(q.lastError())), r;
    for (int i = 0; i < valores.size(); ++i) {
        const QString nome = QStringLiteral(":P%1").arg(i, 2, 10, QLatin1Char('0'));
        if (sql.contains(nome))
            q.bindValue(nome, valores.at(i));
    }
    if (!q.exec())
        return falhou(r, TextoErroBD(q.lastError())), r;
    if (id.isValid()) {
        // The overwritten weighing may be the first one the animal's other
        // weighings measured their gains from, and its own gain was measured
        // against what it held.
        QSqlError e;
        // Runs inside the same transaction, so if the recalculation fails, neither it nor the
        // overwrite is committed.
        if (!RecalcularGanhosPesagem(m_banco, m_animal.id, e))
            return falhou(r, TextoErroBD(e)), r;
    }
    if (!transacao.confirmar())
        return falhou(r, TextoErroBD(transacao.erro())), r;
    r.aplicado = true;
    return r;
}

} // namespace bovanta
