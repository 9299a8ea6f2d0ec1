/*
 * Records and undoes an animal's leaving of the herd and its external movements to and from farms,
 * all inside a transaction that the caller must already hold open on m_banco. registrarSaida
 * writes the category change, the write-off row, the exit and farm moves and the ANIMAIS columns.
 * registrarVolta finds a leaving through lerMovimentoSaida, or else through the latest write-off,
 * and deletes the rows of its moment. redatarSaida moves those same rows to a new date and hour.
 * desfazerExterno and registrarMovimentoExterno handle a single external movement after
 * recusaSaidaFazenda and recusaMovimentoExterno have checked it. After a direct write to ANIMAIS,
 * Consulta::linhaAlteradaFora is told about the row.
 */
#include "core/regras/saidarebanho.h"
#include "core/dados/comandobd.h"

#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"
#include "core/regras/movimentacoes.h"
#include "core/base/textos.h"

#include <QSqlQuery>

namespace bovanta {

namespace {

// A typed integer null, bound where a statement needs a NULL that still carries the INTEGER type.
const QVariant NuloInteiro = QVariant(QMetaType(QMetaType::Int));

QVariant horaOuNulo(const QTime &h)
{
    // An invalid time, such as an unset QTime(), is bound as a typed time NULL.
    return h.isValid() ? QVariant(h) : NuloDoTipo(QMetaType::QTime);
}

// Runs a statement with its values; on failure `erro` (and `erroBanco`)
// say why.
bool executar(ComandoBD &q, const QString &sql, const QVariantList &valores, QString &erro,
              QSqlError *erroBanco = nullptr)
{
    if (ExecutarComValores(q, sql, valores))
        return true;
    erro = TextoErroBD(q.lastError());
    // A driver error without text still gives the user a message.
    if (erro.trimmed().isEmpty())
        erro = TextoIdioma(1444);
    if (erroBanco)
        *erroBanco = q.lastError();
    return false;
}

} // namespace

bool ServicoSaidaRebanho::Situacao::fora() const
{
    // An animal is out of the herd when CategoriaInativa accepts its current category.
    return CategoriaInativa(categoria);
}

bool ConflitoDeOutraMesa(const QSqlError &erro)
{
    // Only lock conflicts and changed-row conflicts count. Any other database error is a plain
    // failure for registrarSaida.
    const TipoErroBD t = ClassificarErroBD(erro);
    return t == TipoErroBD::RegistroEmUso || t == TipoErroBD::RegistroAlterado;
}

ServicoSaidaRebanho::ServicoSaidaRebanho(QSqlDatabase banco) : m_banco(std::move(banco)) {}

// Called at the start of each writing method here. A closed connection and a missing transaction
// both refuse, with their own text.
bool ServicoSaidaRebanho::emTransacao(QString &erro)
{
    if (!m_banco.isOpen()) {
        erro = TextoIdioma(1335);
        return false;
    }
    // A leaving written outside a transaction could stay half written.
    if (!Transacao::emTransacao(m_banco.connectionName())) {
        erro = TextoIdioma(1364);
        return false;
    }
    return true;
}

std::optional<ServicoSaidaRebanho::Situacao> ServicoSaidaRebanho::lerSituacao(int animal, QString &erro,
                                                                             QSqlError *erroBanco)
{
    ComandoBD q(m_banco);
    if (!executar(q,
                  QStringLiteral("SELECT FG_ID_CATEGORIA, FG_ID_FAZENDA, COD_ANIMAL, DATA_SAIDA FROM ANIMAIS "
                                 "WHERE ID_ANIMAL = :P00"),
                  {animal}, erro, erroBanco))
        return std::nullopt;
    // No row means there is no animal with that id; the message includes the id.
    if (!q.next()) {
        erro = TextoIdioma(1361).arg(animal);
        return std::nullopt;
    }
    // Category and farm stay QVariants, so a NULL column can still be told apart from an id.
    return Situacao{q.value(0), q.value(1), q.value(2).toString(), q.value(3).toDate()};
}

ResultadoSaida ServicoSaidaRebanho::registrarSaida(const SaidaRebanho &s)
{
    ResultadoSaida r;
    // SemAnimal stays the liberation state until liberarNumero actually runs, so an early return
    // never reports a freed code.
    r.liberacao.situacao = ResultadoLiberacao::SemAnimal;
    if (!emTransacao(r.erro))
        return r;
    // Refused unless the id is positive, the date is valid and the target category is one
    // CategoriaInativa accepts.
    if (s.animal <= 0 || !s.data.isValid() || !CategoriaInativa(s.categoria)) {
        r.erro = TextoIdioma(1365);
        return r;
    }
    // A new animal is not read back. The default Situacao gives it an empty code and a null
    // category and farm.
    std::optional<Situacao> situacao = Situacao{};
    if (!s.animalNovo) {
        situacao = lerSituacao(s.animal, r.erro, &r.erroBanco);
        if (!situacao)
            return r;
    }
    r.animal = situacao->codigo;
    // Without aposVolta, an animal already out is refused. With it, the previous category is taken
    // from categoriaDeVolta instead of the one read.
    if (situacao->fora() && !s.aposVolta) {
        r.recusa = MensagemForaDoRebanho;
        return r;
    }
    const QVariant anterior = IdOuNulo(s.aposVolta ? s.categoriaDeVolta : situacao->categoria);
    r.categoriaAnterior = anterior;

    // The animal's row first, and only over the category just read: another
    // desk recording the same leaving holds the row (this one waits for it)
    // or has changed it since (no row is changed); either way the animal is
    // read again, and refused once it is out of the herd.
    if (!s.animalPeloChamador && !s.animalNovo) {
        ComandoBD u(m_banco);
        QSqlError conflito;
        QString texto;
        const bool feito = executar(u,
                                    QStringLiteral("UPDATE ANIMAIS SET FG_ID_CATEGORIA = :P00 WHERE ID_ANIMAL = :P01 "
                                                   "AND FG_ID_CATEGORIA IS NOT DISTINCT FROM :P02"),
                                    {s.categoria, s.animal, anterior.isNull() ? NuloInteiro : anterior}, texto, &conflito);
        // A lock or changed-row error, or zero rows, goes to the reread. Any other error fails at
        // once. Example: the category read was 3, but another desk has since set it to 5; the IS
        // NOT DISTINCT FROM test then matches no row and numRowsAffected is 0.
        if (!feito || u.numRowsAffected() == 0) {
            if (!feito && !ConflitoDeOutraMesa(conflito)) {
                r.erro = texto;
                r.erroBanco = conflito;
                return r;
            }
            QString erroRelido;
            // The reread's own error text is dropped. If the reread fails, the method still falls
            // through to the conflict error below.
            const auto relida = lerSituacao(s.animal, erroRelido);
            if (relida && relida->fora()) {
                r.recusa = MensagemForaDoRebanho;
                return r;
            }
            // Changed by another desk, still in the herd: told as a row
            // another user changed.
            r.erro = feito ? TextoIdioma(1366) : texto;
            // Zero rows carries no driver error, so one is built with the changed-row code.
            // Callers can then classify it like a real conflict.
            r.erroBanco = feito ? QSqlError(QString(), r.erro, QSqlError::StatementError,
                                            Consulta::CodigoRegistroAlterado)
                                : conflito;
            return r;
        }
    }

    // q runs each of the remaining statements of this method in turn.
    ComandoBD q(m_banco);
    // A write-off an earlier leaving left behind when it was undone is not
    // this animal's death.
    if (!executar(q, QStringLiteral("DELETE FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = :P00 AND TIPO = '0' "
                                    "AND ID_DADO_SANITARIO IS DISTINCT FROM :P01"),
                  {s.animal, IdOuNulo(s.registroMantido)}, r.erro, &r.erroBanco))
        return r;

    // Movement rows go through ServicoMovimentacoes on the same connection, so they join the open
    // transaction.
    ServicoMovimentacoes mov(m_banco);
    if (s.movimentoCategoria) {
        Movimento m;
        m.animal = s.animal;
        m.tipo = MovimentoCategoria;
        m.data = s.data;
        m.hora = s.hora;
        m.anterior = anterior;
        m.atual = s.categoria;
        m.fazenda = s.fazenda;
        if (!mov.inserirMovimento(m)) {
            r.erro = mov.ultimoErro();
            return r;
        }
    }

    if (s.registroBaixa) {
        // The write-off id is drawn from GEN_DADO_SANITARIO before the insert, so it can be
        // returned in r.registro.
        const auto id = ProximoValorGerador(m_banco, "GEN_DADO_SANITARIO", &r.erro);
        if (!id)
            return r;
        // With no previous category, the caller's categoriaSemValor is recorded instead.
        const QVariant categoriaRegistro = anterior.isNull() ? IdOuNulo(s.categoriaSemValor) : anterior;
        if (!executar(q,
                      QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, "
                                     "HORA, TIPO, FG_ID_EVENTO, FG_ID_CAUSA_MORTIS, ID_CATEGORIA_ANTERIOR, CUSTO) "
                                     "VALUES (:P00, :P01, :P02, :P03, :P04, '0', :P05, :P06, :P07, :P08)"),
                      {*id, s.animal, IdOuNulo(s.sessao), s.data, horaOuNulo(s.hora), IdOuNulo(s.evento),
                       IdOuNulo(s.causa), categoriaRegistro,
                       s.custo.isNull() ? NuloDoTipo(QMetaType::Double) : s.custo},
                      r.erro, &r.erroBanco))
            return r;
        r.registro = *id;
    }

    // The farm read at the start is null for a new animal. It serves as the exit's default origin
    // and as the farm move's previous value.
    const QVariant fazendaAnimal = IdOuNulo(situacao->fazenda);
    if (s.linhaSaida) {
        MovimentoExterno e;
        e.animal = s.animal;
        e.tipo = 'S';
        e.data = s.data;
        e.hora = s.hora;
        // An origin given by the caller wins; otherwise the exit starts from the animal's current
        // farm.
        e.origem = IdOuNulo(s.origem).isNull() ? fazendaAnimal : IdOuNulo(s.origem);
        e.destino = s.destino;
        e.sessao = s.sessao;
        e.gta = s.gta;
        if (!mov.inserirMovimentoExterno(e)) {
            r.erro = mov.ultimoErro();
            return r;
        }
    }
    if (s.movimentoFazenda) {
        Movimento m;
        m.animal = s.animal;
        m.tipo = MovimentoFazenda;
        m.data = s.data;
        m.hora = s.hora;
        m.anterior = fazendaAnimal;
        m.atual = s.destino;
        m.fazenda = s.fazenda;
        if (!mov.inserirMovimento(m)) {
            r.erro = mov.ultimoErro();
            return r;
        }
    }

    // When the caller writes ANIMAIS itself, none of these columns is set here and no change is
    // announced.
    if (!s.animalPeloChamador) {
        QStringList atribuicoes;
        QVariantList valores;
        auto atribuir = [&](const char *coluna, const QVariant &valor) {
            // Placeholders are numbered by the count of values bound so far. Example: with the
            // farm and the exit date both set, they take :P00 and :P01, and the animal id below
            // binds as :P02.
            atribuicoes << QStringLiteral("%1 = :P%2").arg(QLatin1String(coluna)).arg(valores.size(), 2, 10, QLatin1Char('0'));
            valores << valor;
        };
        if (s.fazendaParaDestino)
            atribuir("FG_ID_FAZENDA", IdOuNulo(s.destino));
        if (s.dataSaida)
            atribuir("DATA_SAIDA", s.data);
        if (s.causaNoAnimal)
            atribuir("FG_ID_CAUSA_MORTE", IdOuNulo(s.causa));
        if (!atribuicoes.isEmpty()) {
            const QString chave = QStringLiteral(":P%1").arg(valores.size(), 2, 10, QLatin1Char('0'));
            valores << s.animal;
            // The column names are the program's own.
            if (!executar(q, QStringLiteral("UPDATE ANIMAIS SET %1 WHERE ID_ANIMAL = %2").arg(atribuicoes.join(u", "), chave),
                          valores, r.erro, &r.erroBanco))
                return r;
        }
        // Announced whether or not any of the three columns was assigned.
        Consulta::linhaAlteradaFora(m_banco.connectionName(), QStringLiteral("ANIMAIS"), s.animal);
    }

    if (s.liberarNumero) {
        // Only a database error fails the leaving. Any other liberation result comes back in
        // r.liberacao.
        r.liberacao = LiberarCodigoAnimal(m_banco, s.animal);
        if (r.liberacao.situacao == ResultadoLiberacao::ErroBanco) {
            r.erro = r.liberacao.erro;
            return r;
        }
    }
    return r;
}

// With a movement id above 0, reads that movement of this animal. Otherwise it reads the latest
// category move (TIPO '1') into category 5 or 14 from a null category or any other category.
// Finding nothing still returns true and leaves ancora untouched; only a query error returns
// false.
bool ServicoSaidaRebanho::lerMovimentoSaida(int animal, int movimento, Ancora &ancora, QString &erro,
                                            QSqlError *erroBanco)
{
    ComandoBD q(m_banco);
    if (movimento > 0) {
        if (!executar(q, QStringLiteral("SELECT ID_MOVIMENTO, DATA, HORA, FG_ID_CATEGORIA_ANTERIOR FROM MOVIMENTACOES "
                                        "WHERE ID_MOVIMENTO = :P00 AND FG_ID_ANIMAL = :P01"),
                      {movimento, animal}, erro, erroBanco))
            return false;
    } else if (!executar(q,
                         QStringLiteral("SELECT FIRST 1 ID_MOVIMENTO, DATA, HORA, FG_ID_CATEGORIA_ANTERIOR FROM MOVIMENTACOES "
                                        "WHERE FG_ID_ANIMAL = :P00 AND TIPO = '1' AND FG_ID_CATEGORIA_ATUAL IN (5, 14) "
                                        "AND (FG_ID_CATEGORIA_ANTERIOR IS NULL OR FG_ID_CATEGORIA_ANTERIOR NOT IN (5, 14)) "
                                        "ORDER BY DATA DESC NULLS LAST, HORA DESC NULLS LAST, ID_MOVIMENTO DESC"),
                         {animal}, erro, erroBanco)) {
        return false;
    }
    if (q.next()) {
        ancora.existe = true;
        ancora.movimento = q.value(0).toInt();
        ancora.data = q.value(1).toDate();
        ancora.hora = q.value(2);
        ancora.categoriaAnterior = IdOuNulo(q.value(3));
    }
    return true;
}

// Moves the rows of the animal's current leaving to a new date and hour. The rows are found by the
// leaving's old date and hour, which are taken from its category move.
bool ServicoSaidaRebanho::redatarSaida(int animal, const QDate &data, const QTime &hora, const QVariant &registroMantido,
                                       QString &erro)
{
    if (!emTransacao(erro))
        return false;
    const auto situacao = lerSituacao(animal, erro);
    if (!situacao)
        return false;
    // An animal in the herd has no leaving to move, and that is not an error.
    if (!situacao->fora())
        return true;
    Ancora ancora;
    if (!lerMovimentoSaida(animal, 0, ancora, erro, nullptr))
        return false;
    if (!ancora.existe || !ancora.data.isValid() || !data.isValid())
        return true;
    // A null hour is bound as a typed time null, so IS NOT DISTINCT FROM matches the rows that
    // have no hour.
    const QVariant antes = ancora.hora.isNull() ? NuloDoTipo(QMetaType::QTime) : ancora.hora;
    const QVariant nova = horaOuNulo(hora);
    // The rows of the leaving's moment, its category move, the exit date.
    const QVariantList momento{data, nova, animal, ancora.data, antes};
    ComandoBD q(m_banco);
    // The farm moves, the exits and the write-offs are matched by the old moment before the
    // category move changes. The statements run in order and the first failure stops the rest,
    // leaving the earlier updates in the open transaction. DATA_SAIDA changes only while it still
    // equals the old exit date.
    if (!executar(q,
                  QStringLiteral("UPDATE MOVIMENTACOES SET DATA = :P00, HORA = :P01 WHERE FG_ID_ANIMAL = :P02 AND TIPO = '7' "
                                 "AND DATA = :P03 AND HORA IS NOT DISTINCT FROM :P04"),
                  momento, erro)
        || !executar(q,
                     QStringLiteral("UPDATE MOVIMENTACOES_EXTERNAS SET DATA = :P00, HORA = :P01 WHERE FG_ID_ANIMAL = :P02 "
                                    "AND TIPO = 'S' AND DATA = :P03 AND HORA IS NOT DISTINCT FROM :P04"),
                     momento, erro)
        || !executar(q,
                     QStringLiteral("UPDATE DADOS_SANITARIOS SET DATA = :P00, HORA = :P01 WHERE FG_ID_ANIMAL = :P02 "
                                    "AND TIPO = '0' AND DATA = :P03 AND HORA IS NOT DISTINCT FROM :P04 "
                                    "AND ID_DADO_SANITARIO IS DISTINCT FROM :P05"),
                     momento + QVariantList{IdOuNulo(registroMantido)}, erro)
        || !executar(q, QStringLiteral("UPDATE MOVIMENTACOES SET DATA = :P00, HORA = :P01 WHERE ID_MOVIMENTO = :P02"),
                     {data, nova, ancora.movimento}, erro)
        || !executar(q, QStringLiteral("UPDATE ANIMAIS SET DATA_SAIDA = :P00 WHERE ID_ANIMAL = :P01 AND DATA_SAIDA = :P02"),
                     {data, animal, ancora.data}, erro))
        return false;
    Consulta::linhaAlteradaFora(m_banco.connectionName(), QStringLiteral("ANIMAIS"), animal);
    return true;
}

ResultadoMovimentoFazenda ServicoSaidaRebanho::desfazerMovimentoExterno(int idMov, int idFazenda)
{
    ResultadoMovimentoFazenda r;
    // A false result without error text or refusal still gets a generic message; a refusal keeps
    // its own.
    if (!desfazerExterno(idMov, idFazenda, r) && r.erro.isEmpty() && r.recusa == 0)
        r.erro = TextoIdioma(1444);
    return r;
}

bool ServicoSaidaRebanho::desfazerExterno(int idMov, int idFazenda, ResultadoMovimentoFazenda &r)
{
    QString &erro = r.erro;
    if (!emTransacao(erro))
        return false;
    ComandoBD q(m_banco);
    if (!executar(q,
                  QStringLiteral("SELECT FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_ORIGEM, FG_ID_DESTINO "
                                 "FROM MOVIMENTACOES_EXTERNAS WHERE ID_MOV = :P00"),
                  {idMov}, erro))
        return false;
    // An id that names no row counts as already undone.
    if (!q.next())
        return true;
    const int animal = q.value(0).toInt();
    const QDate data = q.value(1).toDate();
    const bool semHora = q.value(2).isNull();
    const QVariant hora = semHora ? NuloDoTipo(QMetaType::QTime) : q.value(2);
    // TIPO is compared trimmed and upper-cased, so "s " counts as an exit.
    const bool saida = q.value(3).toString().trimmed().toUpper() == QLatin1String("S");
    const QVariant origem = IdOuNulo(q.value(4));
    const QVariant destino = IdOuNulo(q.value(5));
    // Frees the result before q runs its next statement.
    q.finish();

    // A later entry or exit of the animal left from where this one took it.
    if (!executar(q,
                  QStringLiteral("SELECT FIRST 1 TIPO, DATA FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = :P00 "
                                 "AND ID_MOV <> :P01 AND (DATA > :P02 OR (DATA = :P03 AND ("
                                 "(HORA IS NOT NULL AND CAST(:P04 AS TIME) IS NULL) OR HORA > :P05 "
                                 "OR (HORA IS NOT DISTINCT FROM :P06 AND ID_MOV > :P07)))) "
                                 "ORDER BY DATA, HORA NULLS FIRST, ID_MOV"),
                  {animal, idMov, data, data, hora, hora, hora, idMov}, erro))
        return false;
    // A row counts as later when its date is later, or when it is on the same date and either has
    // an hour while this row has none, has a later hour, or has the same hour and a higher id. The
    // refusal text is message 857 when that row is an exit and 305 otherwise, followed by its date
    // as dd/MM/yyyy.
    if (q.next()) {
        r.recusa = MensagemMovimentoPosterior;
        r.texto = TextoIdioma(q.value(0).toString().trimmed().toUpper() == QLatin1String("S") ? 857 : 305)
                  + QLatin1Char(' ') + q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return false;
    }
    q.finish();

    // The exit of a leaving out of the herd: the animal comes back with
    // every row of that leaving.
    if (saida) {
        const auto situacao = lerSituacao(animal, erro);
        if (!situacao)
            return false;
        Ancora ancora;
        // The lookup runs only for an animal out of the herd. An animal in the herd skips the
        // return.
        if (situacao->fora() && !lerMovimentoSaida(animal, 0, ancora, erro, nullptr))
            return false;
        // The return runs only when the latest leaving falls on this exit's date and, where both
        // rows have an hour, on the same hour.
        if (ancora.existe && ancora.data == data && (ancora.hora.isNull() || semHora || ancora.hora == hora)) {
            VoltaRebanho v;
            v.animal = animal;
            v.movimento = ancora.movimento;
            v.fazenda = IdOuNulo(idFazenda);
            // This local r shadows the movement result, and only its error is passed on.
            // registrarVolta deletes the exit rows of that moment, which may include this one; the
            // deletes below then match nothing, and that is not an error.
            const ResultadoVolta r = registrarVolta(v);
            if (!r.ok()) {
                erro = r.erro;
                return false;
            }
        }
    }
    // The farm move of the same moment and the row itself.
    if (!executar(q,
                  QStringLiteral("DELETE FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = :P00 AND TIPO = '7' AND DATA = :P01 "
                                 "AND HORA IS NOT DISTINCT FROM :P02 AND FG_ID_ORIGEM_DESTINO_ATUAL IS NOT DISTINCT FROM :P03"),
                  {animal, data, hora, destino.isNull() ? NuloInteiro : destino}, erro)
        || !executar(q, QStringLiteral("DELETE FROM MOVIMENTACOES_EXTERNAS WHERE ID_MOV = :P00"), {idMov}, erro))
        return false;

    // The animal's farm from what remains.
    if (!executar(q, QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = :P00"), {animal},
                  erro))
        return false;
    // If other external rows remain, the farm is recomputed from the latest of them. If none
    // remain, the animal goes back to this movement's origin, and a null origin leaves the farm
    // unchanged.
    const bool restam = q.next() && q.value(0).toInt() > 0;
    q.finish();
    if (restam) {
        ServicoMovimentacoes mov(m_banco);
        if (!mov.aplicarUltimoMovimentoExterno(animal, idFazenda)) {
            erro = mov.ultimoErro();
            return false;
        }
        return true;
    }
    if (origem.isNull())
        return true;
    if (!executar(q, QStringLiteral("UPDATE ANIMAIS SET FG_ID_FAZENDA = :P00 WHERE ID_ANIMAL = :P01"), {origem, animal},
                  erro))
        return false;
    Consulta::linhaAlteradaFora(m_banco.connectionName(), QStringLiteral("ANIMAIS"), animal);
    return true;
}

// An animal already in the herd returns with no error and without voltou being set.
ResultadoVolta ServicoSaidaRebanho::registrarVolta(const VoltaRebanho &v)
{
    ResultadoVolta r;
    if (!emTransacao(r.erro))
        return r;
    auto situacao = lerSituacao(v.animal, r.erro, &r.erroBanco);
    if (!situacao)
        return r;
    if (!situacao->fora())
        return r;

    // Where the leaving is: its category move out of the herd (the one
    // undone, or the animal's latest), else its latest write-off.
    Ancora ancora;
    if (!lerMovimentoSaida(v.animal, v.movimento, ancora, r.erro, &r.erroBanco))
        return r;
    ComandoBD q(m_banco);
    if (!ancora.existe) {
        if (!executar(q,
                      QStringLiteral("SELECT FIRST 1 DATA, HORA, ID_CATEGORIA_ANTERIOR FROM DADOS_SANITARIOS "
                                     "WHERE FG_ID_ANIMAL = :P00 AND TIPO = '0' "
                                     "ORDER BY DATA DESC NULLS LAST, HORA DESC NULLS LAST, ID_DADO_SANITARIO DESC"),
                      {v.animal}, r.erro, &r.erroBanco))
            return r;
        if (q.next()) {
            ancora.existe = true;
            ancora.data = q.value(0).toDate();
            ancora.hora = q.value(1);
            ancora.categoriaAnterior = IdOuNulo(q.value(2));
        }
        q.finish();
    }
    r.categoriaAnterior = ancora.categoriaAnterior;
    // Without a chosen category, the animal returns to the one it left from.
    r.categoria = v.categoria.isNull() ? ancora.categoriaAnterior : IdOuNulo(v.categoria);

    QVariant fazenda = IdOuNulo(situacao->fazenda);
    bool mudouFazenda = false, saiuNaData = false;
    // Only a category-move anchor has a movement id. A write-off anchor sets none, so no movement
    // is deleted here.
    if (ancora.movimento > 0
        && !executar(q, QStringLiteral("DELETE FROM MOVIMENTACOES WHERE ID_MOVIMENTO = :P00"), {ancora.movimento}, r.erro,
                     &r.erroBanco))
        return r;
    ComandoBD baixas(m_banco);
    if (!executar(baixas, QStringLiteral("DELETE FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = :P00 AND TIPO = '0' "
                                         "AND ID_DADO_SANITARIO IS DISTINCT FROM :P01"),
                  {v.animal, IdOuNulo(v.registroDoChamador)}, r.erro, &r.erroBanco))
        return r;
    // True when a write-off was deleted or the caller keeps one of its own. In either case the
    // cause of death is cleared below.
    const bool tinhaBaixa = baixas.numRowsAffected() > 0 || !IdOuNulo(v.registroDoChamador).isNull();
    if (ancora.existe && ancora.data.isValid()) {
        const QVariant hora = ancora.hora.isNull() ? NuloDoTipo(QMetaType::QTime) : ancora.hora;
        // The exit rows of the moment, and the farm they took the animal to.
        if (!executar(q,
                      QStringLiteral("SELECT ID_MOV, FG_ID_ORIGEM, FG_ID_DESTINO FROM MOVIMENTACOES_EXTERNAS "
                                     "WHERE FG_ID_ANIMAL = :P00 AND TIPO = 'S' AND DATA = :P01 "
                                     "AND HORA IS NOT DISTINCT FROM :P02"),
                      {v.animal, ancora.data, hora}, r.erro, &r.erroBanco))
            return r;
        QList<int> saidas;
        // Walks the farm back: an exit whose destination is the current farm puts the animal at
        // that exit's origin. Example: on farm 2, an exit from 1 to 2 gives farm 1.
        while (q.next()) {
            saidas << q.value(0).toInt();
            const QVariant destino = IdOuNulo(q.value(2));
            if (!destino.isNull() && destino == fazenda) {
                fazenda = IdOuNulo(q.value(1));
                mudouFazenda = true;
            }
        }
        q.finish();
        // The ids are collected first and deleted only after finish, so q is not asked to delete
        // while it is still reading.
        for (const int id : saidas) {
            if (!executar(q, QStringLiteral("DELETE FROM MOVIMENTACOES_EXTERNAS WHERE ID_MOV = :P00"), {id}, r.erro,
                          &r.erroBanco))
                return r;
            saiuNaData = true;
        }
        // The farm move of the moment.
        if (!executar(q,
                      QStringLiteral("SELECT ID_MOVIMENTO, FG_ID_ORIGEM_DESTINO_ANTERIOR, FG_ID_ORIGEM_DESTINO_ATUAL "
                                     "FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = :P00 AND TIPO = '7' AND DATA = :P01 "
                                     "AND HORA IS NOT DISTINCT FROM :P02"),
                      {v.animal, ancora.data, hora}, r.erro, &r.erroBanco))
            return r;
        QList<int> movimentosFazenda;
        // A farm move of the same moment whose current place is the farm found so far rewinds it
        // to that move's previous place.
        while (q.next()) {
            movimentosFazenda << q.value(0).toInt();
            const QVariant atual = IdOuNulo(q.value(2));
            if (!atual.isNull() && atual == fazenda) {
                fazenda = IdOuNulo(q.value(1));
                mudouFazenda = true;
            }
        }
        q.finish();
        for (const int id : movimentosFazenda)
            if (!executar(q, QStringLiteral("DELETE FROM MOVIMENTACOES WHERE ID_MOVIMENTO = :P00"), {id}, r.erro,
                          &r.erroBanco))
                return r;
    }

    // Back in another category than the one it left from: that change is
    // a move of its own.
    if (!ancora.categoriaAnterior.isNull() && !r.categoria.isNull() && r.categoria != ancora.categoriaAnterior) {
        // This move is dated with the return's date and hour, v.data and v.hora, not with the
        // leaving's.
        ServicoMovimentacoes mov(m_banco);
        Movimento m;
        m.animal = v.animal;
        m.tipo = MovimentoCategoria;
        m.data = v.data;
        m.hora = v.hora;
        m.anterior = ancora.categoriaAnterior;
        m.atual = r.categoria;
        m.fazenda = v.fazenda;
        if (!mov.inserirMovimento(m)) {
            r.erro = mov.ultimoErro();
            return r;
        }
    }

    // The caller writes ANIMAIS itself and receives the columns to set in r.colunas. The category
    // is not among them.
    if (v.animalPeloChamador) {
        if (mudouFazenda)
            r.colunas.insert(QStringLiteral("FG_ID_FAZENDA"), fazenda.isNull() ? NuloInteiro : fazenda);
        if (tinhaBaixa)
            r.colunas.insert(QStringLiteral("FG_ID_CAUSA_MORTE"), NuloInteiro);
        // DATA_SAIDA is cleared only if it still equals the leaving's date.
        if (saiuNaData && situacao->dataSaida == ancora.data)
            r.colunas.insert(QStringLiteral("DATA_SAIDA"), NuloDoTipo(QMetaType::QDate));
    } else {
        QStringList atribuicoes{QStringLiteral("FG_ID_CATEGORIA = :P00")};
        QVariantList valores{r.categoria.isNull() ? NuloInteiro : r.categoria};
        auto atribuir = [&](const QString &texto, const QVariant &valor) {
            // FG_ID_CATEGORIA takes :P00, and each later value takes the next number. Example:
            // with a farm change and an exit on the date, the farm binds :P01, the date :P02 and
            // the animal :P03.
            atribuicoes << texto.arg(valores.size(), 2, 10, QLatin1Char('0'));
            valores << valor;
        };
        if (mudouFazenda)
            atribuir(QStringLiteral("FG_ID_FAZENDA = :P%1"), fazenda.isNull() ? NuloInteiro : fazenda);
        if (tinhaBaixa)
            atribuicoes << QStringLiteral("FG_ID_CAUSA_MORTE = NULL");
        if (saiuNaData) {
            // IIF clears DATA_SAIDA only while it still holds the leaving's date.
            atribuir(QStringLiteral("DATA_SAIDA = IIF(DATA_SAIDA = :P%1, NULL, DATA_SAIDA)"), ancora.data);
        }
        const QString chave = QStringLiteral(":P%1").arg(valores.size(), 2, 10, QLatin1Char('0'));
        valores << v.animal;
        if (!executar(q, QStringLiteral("UPDATE ANIMAIS SET %1 WHERE ID_ANIMAL = %2").arg(atribuicoes.join(u", "), chave),
                      valores, r.erro, &r.erroBanco))
            return r;
        Consulta::linhaAlteradaFora(m_banco.connectionName(), QStringLiteral("ANIMAIS"), v.animal);
    }
    r.voltou = true;
    return r;
}

// nullopt means a read failed and erro says why; 0 means allowed; any other value is the message
// to refuse with. An entry passes a null farm to recusaSaidaFazenda, so only the out-of-herd check
// applies there.
std::optional<unsigned> ServicoSaidaRebanho::recusaMovimentoExterno(int animal, bool entrada, int idFazenda,
                                                                    QString &erro, QString *codigo)
{
    const QVariant fazenda = IdOuNulo(idFazenda);
    const auto recusa = recusaSaidaFazenda(animal, entrada ? QVariant() : fazenda, erro, codigo);
    if (!recusa || *recusa || fazenda.isNull())
        return recusa;
    // The farm it is on now, as the editor's list offered it: an entry
    // comes from another farm, an exit leaves this one.
    const auto situacao = lerSituacao(animal, erro);
    if (!situacao)
        return std::nullopt;
    const QVariant atual = IdOuNulo(situacao->fazenda);
    // Example: an entry to farm 3 of an animal already on farm 3 is refused. An exit from farm 3
    // of an animal on farm 4 is refused, but an animal with no farm passes.
    if (entrada && atual == fazenda)
        return MensagemJaNaFazenda;
    if (!entrada && !atual.isNull() && atual != fazenda)
        return MensagemForaDaFazenda;
    return 0u;
}

ResultadoMovimentoFazenda ServicoSaidaRebanho::registrarMovimentoExterno(const MovimentoExterno &e, int idMov,
                                                                          int idFazenda)
{
    ResultadoMovimentoFazenda r;
    if (!emTransacao(r.erro))
        return r;
    // Any type other than 'S' is treated as an entry.
    const auto recusa = recusaMovimentoExterno(e.animal, e.tipo != 'S', idFazenda, r.erro, &r.texto);
    if (!recusa)
        return r;
    if (*recusa) {
        r.recusa = *recusa;
        return r;
    }
    // texto received the animal's code for a refusal text; it is cleared once nothing is refused.
    r.texto.clear();
    ServicoMovimentacoes mov(m_banco);
    // The insert runs first, then the farm is recomputed from the latest movement, then
    // adiarReidentificacao runs. The first failure stops the chain, and its error is returned.
    if (!mov.inserirMovimentoExterno(e, idMov) || !mov.aplicarUltimoMovimentoExterno(e.animal, idFazenda)
        || !mov.adiarReidentificacao(e.animal, e.data))
        r.erro = mov.ultimoErro();
    return r;
}

std::optional<unsigned> ServicoSaidaRebanho::recusaSaidaFazenda(int animal, const QVariant &fazenda, QString &erro,
                                                                QString *codigo)
{
    if (!emTransacao(erro))
        return std::nullopt;
    const auto situacao = lerSituacao(animal, erro);
    if (!situacao)
        return std::nullopt;
    if (codigo)
        *codigo = situacao->codigo;
    if (situacao->fora())
        return MensagemForaDoRebanho;
    const QVariant origem = IdOuNulo(fazenda);
    // A null farm, or the animal being on that farm, allows the movement.
    if (origem.isNull() || IdOuNulo(situacao->fazenda) == origem)
        return 0u;
    // Elsewhere because its latest external movement took it off this farm.
    ComandoBD q(m_banco);
    if (!executar(q,
                  QStringLiteral("SELECT FIRST 1 TIPO, FG_ID_ORIGEM FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = :P00 "
                                 "ORDER BY DATA DESC NULLS LAST, HORA DESC NULLS LAST, ID_MOV DESC"),
                  {animal}, erro))
        return std::nullopt;
    // Refused only when the animal's latest external row is an exit from that very farm. Any other
    // farm mismatch is allowed.
    if (q.next() && q.value(0).toString().trimmed() == QLatin1String("S") && IdOuNulo(q.value(1)) == origem)
        return MensagemForaDaFazenda;
    return 0u;
}

// Returns the lines of a query, one per list item. The query lists the animals in category 5 with
// the date and hour of their latest write-off or, when there is none, of their latest category
// move into 5. The cause comes only from the write-off.
QStringList SqlMortes()
{
    return {
        QStringLiteral("select a.id_animal as animal, a.fg_id_fazenda as fazenda,"),
        QStringLiteral("iif(ds.id_dado_sanitario is null, mv.data, ds.data) as data,"),
        QStringLiteral("iif(ds.id_dado_sanitario is null, mv.hora, ds.hora) as hora,"),
        QStringLiteral("ds.fg_id_causa_mortis as causa"),
        QStringLiteral("from animais a"),
        QStringLiteral("left join dados_sanitarios ds on ds.id_dado_sanitario = (select first 1 x.id_dado_sanitario"),
        QStringLiteral("  from dados_sanitarios x where x.fg_id_animal = a.id_animal and x.tipo = '0'"),
        QStringLiteral("  order by x.data desc nulls last, x.hora desc nulls last, x.id_dado_sanitario desc)"),
        QStringLiteral("left join movimentacoes mv on mv.id_movimento = (select first 1 m.id_movimento"),
        QStringLiteral("  from movimentacoes m where m.fg_id_animal = a.id_animal and m.tipo = '1'"),
        QStringLiteral("  and m.fg_id_categoria_atual = 5"),
        QStringLiteral("  order by m.data desc nulls last, m.hora desc nulls last, m.id_movimento desc)"),
        QStringLiteral("where a.fg_id_categoria = 5"),
    };
}

} // namespace bovanta
