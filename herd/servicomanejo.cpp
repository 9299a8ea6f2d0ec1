/*
 * Turns a batch window's mode name into an operation, derives what each operation needs (movement
 * kind, value query, label and question messages), checks a request before any write, and applies
 * it to the animals in one transaction. aplicar removes repeated animals and then, for each one,
 * asks the herd's leaving service whether the animal may still be handled before aplicarAnimal
 * sends it to mover, the drafting update, sanitario or cobrir. The helpers report a failure
 * through m_erro, and a refusal met while writing through m_recusa and m_recusado, which aplicar
 * reads after each animal. Any refusal or error undoes the whole batch and zeroes both counts.
 */
#include "herd/servicomanejo.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"
#include "herd/gravacaorebanho.h"

#include "repro/registrossanitarios.h"
#include "core/base/rotinas.h"
#include "core/dados/motorbd.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacaobd.h"
#include "core/regras/coberturas.h"
#include "core/regras/movimentacoes.h"
#include "core/regras/saidarebanho.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

// Pairs a mode name with its operation. OperacaoDoModo scans Modos in order, and no name appears
// twice.
struct Modo
{
    const char *nome;
    OperacaoManejo operacao;
};

const Modo Modos[] = {
    {"Categoria", OperacaoManejo::Categoria}, {"Local", OperacaoManejo::Local},
    {"Lote", OperacaoManejo::Lote},           {"Rebanho", OperacaoManejo::Rebanho},
    {"Entrada", OperacaoManejo::Entrada},     {"Saida", OperacaoManejo::Saida},
    {"Aparte", OperacaoManejo::Aparte},       {"Sanitario", OperacaoManejo::Sanitario},
    {"Cobertura", OperacaoManejo::Cobertura}, {"Inseminacao", OperacaoManejo::Inseminacao},
};

// True for the four moves and for entries and exits, the only operations whose TipoMovimentoManejo
// is not 0.
bool Move(OperacaoManejo o)
{
    return TipoMovimentoManejo(o) != 0;
}

} // namespace

// The match is exact and case-sensitive, so "lote" or " Lote" gives Nenhuma.
OperacaoManejo OperacaoDoModo(const QString &modoOperacao)
{
    for (const Modo &m : Modos)
        if (modoOperacao == QLatin1String(m.nome))
            return m.operacao;
    return OperacaoManejo::Nenhuma;
}

bool OperacaoReprodutiva(OperacaoManejo operacao)
{
    return operacao == OperacaoManejo::Cobertura || operacao == OperacaoManejo::Inseminacao;
}

// Entrada and Saida write the same movement kind. mover tells them apart by the value it writes
// and by the direction flag of the external movement.
int TipoMovimentoManejo(OperacaoManejo operacao)
{
    switch (operacao) {
    case OperacaoManejo::Categoria: return MovimentoCategoria;
    case OperacaoManejo::Local: return MovimentoLocal;
    case OperacaoManejo::Lote: return MovimentoLote;
    case OperacaoManejo::Rebanho: return MovimentoRebanho;
    case OperacaoManejo::Entrada:
    case OperacaoManejo::Saida: return MovimentoFazenda;
    default: return 0;
    }
}

// Each statement returns the key first, then CODIGO and a text, ordered by CODIGO. The non-vaccine
// list also leaves out event key 84.
QString SqlValoresManejo(OperacaoManejo operacao, bool vacina)
{
    switch (operacao) {
    case OperacaoManejo::Categoria: return QStringLiteral("SELECT ID_CATEGORIA,CODIGO,DESCRICAO FROM CATEGORIAS ORDER BY CODIGO");
    case OperacaoManejo::Local: return QStringLiteral("SELECT ID_LOCAL,CODIGO,DESCRICAO FROM LOCAIS ORDER BY CODIGO");
    case OperacaoManejo::Lote: return QStringLiteral("SELECT ID_LOTE,CODIGO,DESCRICAO FROM LOTES ORDER BY CODIGO");
    case OperacaoManejo::Rebanho: return QStringLiteral("SELECT ID_REBANHO,CODIGO,DESCRICAO FROM REBANHOS ORDER BY CODIGO");
    case OperacaoManejo::Entrada:
    case OperacaoManejo::Saida:
        return QStringLiteral("SELECT ID_ORIGEM_DESTINO,CODIGO,NOME FROM ORIGEM_DESTINOS ORDER BY CODIGO");
    case OperacaoManejo::Aparte:
        return QStringLiteral("SELECT ID_MOTIVO_APARTACAO,CODIGO,DESCRICAO FROM MOTIVOS_APARTACOES ORDER BY CODIGO");
    case OperacaoManejo::Sanitario:
        return vacina ? QStringLiteral("SELECT ID_EVENTO_SANITARIO,CODIGO,DESCRICAO FROM EVENTOS_SANITARIOS"
                                       " WHERE VACINA = 'S' ORDER BY CODIGO")
                      : QStringLiteral("SELECT ID_EVENTO_SANITARIO,CODIGO,DESCRICAO FROM EVENTOS_SANITARIOS"
                                       " WHERE VACINA <> 'S' AND ID_EVENTO_SANITARIO <> 84 ORDER BY CODIGO");
    default: return QString();
    }
}

int TextoValorManejo(OperacaoManejo operacao, bool vacina)
{
    switch (operacao) {
    case OperacaoManejo::Categoria: return 777;
    case OperacaoManejo::Local: return 775;
    case OperacaoManejo::Lote: return 774;
    case OperacaoManejo::Rebanho: return 818;
    case OperacaoManejo::Entrada:
    case OperacaoManejo::Saida: return 778;
    case OperacaoManejo::Aparte: return 20;
    case OperacaoManejo::Sanitario: return vacina ? 803 : 804;
    default: return 0;
    }
}

unsigned PerguntaManejo(OperacaoManejo operacao)
{
    switch (operacao) {
    case OperacaoManejo::Categoria: return 249;
    case OperacaoManejo::Local: return 247;
    case OperacaoManejo::Lote: return 246;
    case OperacaoManejo::Rebanho: return 252;
    case OperacaoManejo::Entrada:
    case OperacaoManejo::Saida: return 250;
    default: return 0;
    }
}

// The empty animal list is checked first, so an empty batch gets 63 whatever the operation.
// Coverings check only their own dates and times and never look at valor. Example: a Lote request
// with a null value gives 76; the same request with a group but an invalid date gives 12.
std::optional<unsigned> RecusaManejo(const PedidoManejo &p)
{
    if (p.animais.isEmpty())
        return 63u;
    const bool semValor = IdOuNulo(p.valor).isNull();
    std::optional<unsigned> r;
    switch (p.operacao) {
    case OperacaoManejo::Categoria: r = 86u; break;
    case OperacaoManejo::Local: r = 75u; break;
    case OperacaoManejo::Lote: r = 76u; break;
    case OperacaoManejo::Rebanho: r = 253u; break;
    case OperacaoManejo::Entrada:
    case OperacaoManejo::Saida: r = 65u; break;
    case OperacaoManejo::Aparte:
        if (p.apartar)
            r = 188u;
        else
            return std::nullopt;   // clearing the mark needs no reason
        break;
    // A sanitary record with no event is refused with 0. The optional is still set, so aplicar
    // treats it as a refusal.
    case OperacaoManejo::Sanitario: r = 0u; break;
    case OperacaoManejo::Cobertura:
    case OperacaoManejo::Inseminacao:
        if (!p.dataCobertura.isValid() || p.dataCioInvalida)
            return 12u;
        if (!p.horaCobertura.isValid() || p.horaCioInvalida)
            return 132u;
        return std::nullopt;
    // Nenhuma passes the check, and aplicar then returns without writing.
    case OperacaoManejo::Nenhuma: return std::nullopt;
    }
    if (semValor)
        return r;
    // Drafting needs no date, so marking with a reason and a null date passes.
    if (p.operacao != OperacaoManejo::Aparte && !p.data.isValid())
        return 12u;
    return std::nullopt;
}

ServicoManejo::ServicoManejo(QSqlDatabase banco) : m_banco(std::move(banco)) {}

ResultadoManejo ServicoManejo::aplicar(const PedidoManejo &p)
{
    ResultadoManejo r;
    r.recusa = RecusaManejo(p);
    // Nenhuma returns with no refusal and no error, so ok() is true with 0 written.
    if (r.recusa || p.operacao == OperacaoManejo::Nenhuma)
        return r;
    TransacaoBD t(m_banco);
    if (!t.iniciar()) {
        r.erro = t.erro();
        return r;
    }
    // An animal named twice gets the operation once.
    QList<int> animais;
    // The set tracks keys already taken while the list keeps first-appearance order. Example:
    // 5,3,5,7 becomes 5,3,7.
    QSet<int> vistos;
    for (const int a : p.animais)
        if (!vistos.contains(a)) {
            vistos.insert(a);
            animais << a;
        }
    for (int i = 0; i < animais.size(); ++i) {
        if (antesDoAnimal)
            antesDoAnimal(i, animais.at(i));
        // Cleared for every animal so a failure reports only this animal's error text and engine
        // codes.
        m_erro.clear();
        LimparCodigosMotor();
        // A false return means a database error. A true return with r.recusa set means the animal
        // is refused. Either way the writes for the earlier animals are undone.
        if (!recusarAnimal(p, animais.at(i), r) || r.recusa) {
            t.desfazer();
            // On a refusal erro stays empty, and ok() fails on recusa alone.
            if (!r.recusa)
                r.erro = m_erro;
            r.gravados = r.ignorados = 0;
            return r;
        }
        // Reset for each animal, because the member outlives a call and could still hold a refusal
        // from an earlier batch.
        m_recusa = 0;
        if (!aplicarAnimal(p, animais.at(i), r)) {
            // The engine's codes of the failure tell a row another desk
            // holds from any other error, as the editors tell them.
            const QList<qint64> codigos = CodigosMotor();
            t.desfazer();
            if (m_recusa) {
                r.recusa = m_recusa;
                r.animalRecusado = m_recusado;
                r.gravados = r.ignorados = 0;
                return r;
            }
            r.erro = m_erro;
            // The engine error is built only when the engine left codes. They are joined with
            // commas as the native code, so codes 10 and 20 become "10,20", and the text goes in
            // as the database text.
            if (!codigos.isEmpty()) {
                QStringList c;
                for (const qint64 k : codigos)
                    c << QString::number(k);
                r.erroBanco = QSqlError(QString(), m_erro, QSqlError::StatementError, c.join(QLatin1Char(',')));
            }
            r.gravados = r.ignorados = 0;
            return r;
        }
    }
    // A failed commit also reports nothing written.
    if (!t.confirmar()) {
        r.erro = t.erro();
        r.gravados = r.ignorados = 0;
    }
    return r;
}

// Farm is passed only for Saida and is null for every other operation. An empty result is a
// database error; 0 means the animal may go on; any other value is the refusing message, with
// codigo naming the animal.
bool ServicoManejo::recusarAnimal(const PedidoManejo &p, int animal, ResultadoManejo &r)
{
    ServicoSaidaRebanho saidas(m_banco);
    QString codigo;
    const auto recusa = saidas.recusaSaidaFazenda(
        animal, p.operacao == OperacaoManejo::Saida ? QVariant(p.idFazenda) : QVariant(), m_erro, &codigo);
    if (!recusa)
        return false;
    if (*recusa) {
        r.recusa = *recusa;
        r.animalRecusado = codigo;
    }
    return true;
}

// gravados grows once per animal written. A sanitary record the animal already had counts in
// ignorados instead.
bool ServicoManejo::aplicarAnimal(const PedidoManejo &p, int animal, ResultadoManejo &r)
{
    if (Move(p.operacao)) {
        if (!mover(p, animal))
            return false;
    } else if (p.operacao == OperacaoManejo::Aparte) {
        ComandoBD q(m_banco);
        // Clearing the mark writes 'N' and a null reason whatever valor holds.
        q.prepare(QStringLiteral("UPDATE ANIMAIS SET APARTE = ?, FG_ID_MOTIVO_APARTE = ? WHERE ID_ANIMAL = ?"));
        q.addBindValue(p.apartar ? QStringLiteral("S") : QStringLiteral("N"));
        q.addBindValue(p.apartar ? IdOuNulo(p.valor) : NuloDoTipo(QMetaType::Int));
        q.addBindValue(animal);
        if (!q.exec()) {
            m_erro = TextoErroBD(q.lastError());
            return false;
        }
    } else if (p.operacao == OperacaoManejo::Sanitario) {
        bool ignorado = false;
        if (!sanitario(p, animal, ignorado))
            return false;
        if (ignorado) {
            ++r.ignorados;
            return true;
        }
    } else if (OperacaoReprodutiva(p.operacao)) {
        if (!cobrir(p, animal))
            return false;
    }
    ++r.gravados;
    return true;
}

bool ServicoManejo::mover(const PedidoManejo &p, int animal)
{
    const int tipo = TipoMovimentoManejo(p.operacao);
    const auto colunas = ColunasDoTipo(tipo);
    ComandoBD q(m_banco);
    // The value the animal holds now, not the one the selection showed.
    if (!q.exec(QStringLiteral("SELECT %1 FROM ANIMAIS WHERE ID_ANIMAL = %2").arg(colunas->animal).arg(animal))) {
        m_erro = TextoErroBD(q.lastError());
        return false;
    }
    if (!q.next()) {
        // The error text names the missing animal's key, for example "ID_ANIMAL 42".
        m_erro = QStringLiteral("ID_ANIMAL %1").arg(animal);
        return false;
    }
    const QVariant anterior = q.value(0);
    // An entry brings the animal to the login farm; an exit takes it to the establishment.
    const QVariant novo = p.operacao == OperacaoManejo::Entrada ? QVariant(p.idFazenda) : p.valor;
    ServicoMovimentacoes mov(m_banco);
    // The leaving service can refuse an animal, so its refusal and animal are kept in m_recusa and
    // m_recusado. aplicar then reports a refusal, not an error.
    if (tipo == MovimentoCategoria && CategoriaInativa(novo)) {
        // Out of the herd: the category move through the leaving service.
        SaidaRebanho s;
        s.animal = animal;
        s.categoria = novo.toInt();
        s.data = p.data;
        s.hora = p.hora;
        s.fazenda = p.idFazenda;
        s.sessao = p.sessao;
        const ResultadoSaida saida = ServicoSaidaRebanho(m_banco).registrarSaida(s);
        if (!saida.ok()) {
            m_erro = saida.erro;
            m_recusa = saida.recusa;
            m_recusado = saida.animal;
            return false;
        }
    } else if (!mov.registrarMovimento(MovimentoAnimal(animal, tipo, p.data, p.hora, anterior, novo, p.idFazenda))) {
        m_erro = mov.ultimoErro();
        return false;
    }
    // After a category or group move, a reference weighing on that date is copied with the new
    // value and the other field kept from the source. Example: a move to group 12 from a weighing
    // with category 3 copies group 12 and category 3.
    if (tipo == MovimentoCategoria || tipo == MovimentoLote) {
        std::optional<PesagemReferencia> fonte;
        if (!mov.lerPesagemReferencia(animal, p.data, fonte)) {
            m_erro = mov.ultimoErro();
            return false;
        }
        if (fonte) {
            CopiaPesagem c;
            c.animal = animal;
            c.dataReferencia = p.data;
            c.data = p.data;
            c.hora = p.hora;
            c.lote = tipo == MovimentoLote ? p.valor : fonte->lote;
            c.categoria = tipo == MovimentoCategoria ? p.valor : fonte->categoria;
            if (!mov.copiarPesagem(c)) {
                m_erro = mov.ultimoErro();
                return false;
            }
        }
    }
    // Entries and exits also write an external movement. Entrada sets the direction flag, and
    // p.valor is the establishment.
    if (tipo == MovimentoFazenda) {
        if (!mov.inserirMovimentoExterno(MovimentoExternoAnimal(animal, p.operacao == OperacaoManejo::Entrada, p.valor,
                                                                p.idFazenda, p.data, p.hora, IdOuNulo(p.sessao)))) {
            m_erro = mov.ultimoErro();
            return false;
        }
    }
    return true;
}

bool ServicoManejo::sanitario(const PedidoManejo &p, int animal, bool &ignorado)
{
    ComandoBD q(m_banco);
    q.prepare(QStringLiteral("SELECT ID_DADO_SANITARIO FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = ? AND DATA = ?"
                             " AND FG_ID_EVENTO = ?"));
    q.addBindValue(animal);
    q.addBindValue(p.data);
    q.addBindValue(p.valor);
    if (!q.exec()) {
        m_erro = TextoErroBD(q.lastError());
        return false;
    }
    // A record with the same animal, date and event makes this animal skipped: nothing is inserted
    // and no withdrawal period is applied.
    ignorado = q.next();
    if (ignorado)
        return true;
    q.prepare(QStringLiteral("SELECT DATA_NASCIMENTO FROM ANIMAIS WHERE ID_ANIMAL = ?"));
    q.addBindValue(animal);
    if (!q.exec()) {
        m_erro = TextoErroBD(q.lastError());
        return false;
    }
    QString idade;
    // The age is filled only when the animal's row exists with a valid birth date. Otherwise it
    // stays empty and RESPOSTA is written null.
    if (q.next() && q.value(0).toDate().isValid())
        IdadeEntreDatas(idade, QDateTime(p.data, QTime(0, 0)), QDateTime(q.value(0).toDate(), QTime(0, 0)));
    // The bound values follow the column list: the computed age goes to RESPOSTA, TIPO is "2" for
    // a vaccine and "1" for a medication, and VACINA is 'S' or null.
    q.prepare(QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, HORA, FG_ID_EVENTO,"
                             " TIPO, RESPOSTA, VACINA, OBSERVACAO, FG_ID_SESSAO)"
                             " VALUES (GEN_ID(GEN_DADO_SANITARIO,1), ?, ?, ?, ?, ?, ?, ?, NULL, ?)"));
    q.addBindValue(animal);
    q.addBindValue(p.data);
    q.addBindValue(p.hora.isValid() ? QVariant(p.hora) : NuloDoTipo(QMetaType::QTime));
    q.addBindValue(p.valor);
    q.addBindValue(p.vacina ? QStringLiteral("2") : QStringLiteral("1"));
    q.addBindValue(idade.isEmpty() ? NuloDoTipo(QMetaType::QString) : QVariant(idade));
    q.addBindValue(p.vacina ? QVariant(QStringLiteral("S")) : NuloDoTipo(QMetaType::QString));
    q.addBindValue(IdOuNulo(p.sessao));
    if (!q.exec()) {
        m_erro = TextoErroBD(q.lastError());
        return false;
    }
    QSqlError erro;
    // The withdrawal period is applied after the insert. If it fails, aplicar undoes the batch,
    // the insert included.
    if (!AplicarCarencia(m_banco, animal, p.valor, p.data, &erro)) {
        m_erro = TextoErroBD(erro);
        return false;
    }
    return true;
}

// The covering is numbered before it is written, and a numbering failure writes nothing. Only an
// insemination carries the inseminator, the heat date and time pass as given (null when left
// blank), and the farm is set only when its key is positive.
bool ServicoManejo::cobrir(const PedidoManejo &p, int animal)
{
    ServicoCoberturas coberturas(m_banco);
    const std::optional<NumeracaoCobertura> numeracao = coberturas.NumerarNovaCobertura(animal);
    if (!numeracao) {
        m_erro = coberturas.ultimoErro();
        return false;
    }
    DadosCobertura d;
    d.animal = animal;
    d.data = p.dataCobertura;
    d.hora = p.horaCobertura;
    const bool inseminacao = p.operacao == OperacaoManejo::Inseminacao;
    d.tipo = inseminacao ? TipoInseminacao : TipoMontaControlada;
    d.touro = IdOuNulo(p.touro);
    d.funcionario = inseminacao ? IdOuNulo(p.inseminador) : QVariant();
    d.sessao = IdOuNulo(p.sessao);
    d.dataCio = p.dataCio;
    d.horaCio = p.horaCio;
    d.fazenda = p.idFazenda > 0 ? QVariant(p.idFazenda) : QVariant();
    if (!coberturas.GravarNovaCobertura(d, *numeracao)) {
        m_erro = coberturas.ultimoErro();
        return false;
    }
    return true;
}

} // namespace bovanta
