#include "register/gravacaoanimal.h"
#include "core/dados/comandobd.h"

#include "core/base/rotinas.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/transacao.h"
#include "core/mensagens/mensagens.h"
#include "core/regras/movimentacoes.h"
#include "core/regras/saidarebanho.h"
#include "core/dados/rotinasbd.h"
#include "core/base/textos.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

int inteiro(const QVariant &v)
{
    bool ok = false;
    const int i = v.toInt(&ok);
    // Null or non-numeric values give 0, and callers read 0 as "none". Example: "abc" becomes 0.
    return v.isNull() || !ok ? 0 : i;
}

bool vazio(const QVariant &v)
{
    // A string of only spaces counts as empty.
    return v.isNull() || v.toString().trimmed().isEmpty();
}

const QString ColunaId = QStringLiteral("ID_ANIMAL");

} // namespace

ValoresAbertura LerValoresAbertura(const Consulta &a)
{
    ValoresAbertura v;
    // Only a row in the Editando state copies its values. For an insert, edicao stays false, and
    // gravar tests edicao before it uses any of the other fields.
    v.edicao = a.estado() == Consulta::Editando;
    if (!v.edicao)
        return v;
    v.lote = inteiro(a.valor(QStringLiteral("FG_ID_LOTE")));
    v.local = inteiro(a.valor(QStringLiteral("FG_ID_LOCAL")));
    v.regime = inteiro(a.valor(QStringLiteral("FG_ID_REGIME_ALIMENTAR")));
    v.categoria = inteiro(a.valor(QStringLiteral("FG_ID_CATEGORIA")));
    v.fazenda = inteiro(a.valor(QStringLiteral("FG_ID_FAZENDA")));
    v.rebanho = inteiro(a.valor(QStringLiteral("FG_ID_REBANHO")));
    v.nascimento = a.valor(QStringLiteral("DATA_NASCIMENTO")).toDate();
    return v;
}

bool SaidaNaGravacao(const ValoresAbertura &abertura, const QVariant &categoriaGravada)
{
    // Only a save that ends in an inactive category counts. An edit counts only when the card
    // opened in an active category, so saving an already dead animal again is not a second exit. A
    // new animal saved straight as inactive is an exit.
    if (!CategoriaInativa(categoriaGravada))
        return false;
    return !abertura.edicao || !CategoriaInativa(abertura.categoria);
}

void MarcarAparte(Consulta &animal, bool marcado)
{
    if (!animal.editando())
        return;
    // Aparte and LISTAR exclude each other: marking aparte sets LISTAR to "N", and unmarking
    // aparte clears its reason.
    if (marcado)
        animal.definirValor(QStringLiteral("LISTAR"), QStringLiteral("N"));
    else
        animal.definirValor(QStringLiteral("FG_ID_MOTIVO_APARTE"), QVariant());
}

void MarcarListar(Consulta &animal, bool marcado)
{
    // The reverse rule: a listed animal is not aparte. Unmarking LISTAR changes nothing.
    if (animal.editando() && marcado)
        animal.definirValor(QStringLiteral("APARTE"), QStringLiteral("N"));
}

bool VerificarAncestral(const LeitorParentes &parentes, int animal, int candidato, int profundidade)
{
    // A candidate equal to the animal fails at once, at any depth.
    const bool resultado = animal != candidato;
    // At depth 4 the search stops and accepts whatever lies further up.
    if (!resultado || profundidade >= 4)
        return resultado;
    // No parent (0 from inteiro, -1 from ParentesDoBanco) or an unreadable row ends that branch as
    // clear.
    if (candidato <= 0)
        return true;
    const auto pais = parentes(candidato);
    if (!pais)
        return true;
    // Both the mother line and the father line must be clear. Example: animal 7 with mother 5,
    // whose father is 7, fails on the second branch one level up.
    return VerificarAncestral(parentes, animal, pais->first, profundidade + 1)
           && VerificarAncestral(parentes, animal, pais->second, profundidade + 1);
}

LeitorParentes ParentesDoBanco(QSqlDatabase banco)
{
    // The database handle is captured by value, so the reader works after this function returns.
    // Each call runs one query.
    return [banco](int animal) -> std::optional<std::pair<int, int>> {
        ComandoBD q(banco);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT FG_ID_MAE_GENETICA, FG_ID_PAI FROM ANIMAIS WHERE ID_ANIMAL = :P00"));
        q.bindValue(QStringLiteral(":P00"), animal);
        if (!q.exec() || !q.next())
            return std::nullopt;
        // A null parent column becomes -1, which VerificarAncestral treats as no parent.
        return std::make_pair(q.value(0).isNull() ? -1 : q.value(0).toInt(),
                              q.value(1).isNull() ? -1 : q.value(1).toInt());
    };
}

std::optional<bool> CodigoAnimalDuplicado(QSqlDatabase banco, const QString &codigo, const QVariant &idAnimal,
                                          QString *erro)
{
    ComandoBD q(banco);
    // The animal's own row is excluded by its id. A new animal, whose null id becomes 0, is
    // compared with every row.
    if (!ExecutarComValores(
            q, QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = :P00 AND ID_ANIMAL <> :P01"),
            {codigo, inteiro(idAnimal)}, erro))
        return std::nullopt;
    // True when another row holds the code. nullopt only when the query failed.
    return q.next();
}

RecusaAnimal VerificarGravacaoAnimal(QSqlDatabase banco, const LeitorColuna &valor, bool edicao, QString *erroBanco)
{
    RecusaAnimal r;
    // Puts the failure text in erroBanco, or TextoIdioma(1444) when it is blank. It returns the
    // same default value as a passing check, so callers tell the two apart by erroBanco.
    auto erro = [&](const QString &texto) {
        if (erroBanco)
            *erroBanco = texto.trimmed().isEmpty() ? TextoIdioma(1444) : texto;
        return RecusaAnimal{};
    };
    if (erroBanco)
        erroBanco->clear();

    QString faltantes;
    // Missing required ANIMAIS columns are checked first. They are refused with 38, the list of
    // names and the Categoria target.
    CamposObrigatoriosFaltantes(QStringLiteral("ANIMAIS"), valor, faltantes);
    if (!faltantes.isEmpty())
        return {38, faltantes, RecusaAnimal::Categoria};

    QString texto;
    // The code is checked against the other animals; a failed query reports through erro, and a
    // match refuses with 236.
    const auto duplicado =
        CodigoAnimalDuplicado(banco, valor(QStringLiteral("COD_ANIMAL")).toString(), valor(ColunaId), &texto);
    if (!duplicado)
        return erro(texto);
    if (*duplicado)
        return {236, {}, RecusaAnimal::Nenhum};

    // APARTE "S" without a reason is refused with 188.
    if (valor(QStringLiteral("APARTE")).toString() == QLatin1String("S") && vazio(valor(QStringLiteral("FG_ID_MOTIVO_APARTE"))))
        return {188, {}, RecusaAnimal::Nenhum};

    const QVariant sisbov = valor(QStringLiteral("CODSISBOV"));
    // SISBOV is checked only when it is filled, so blank values never collide.
    if (!vazio(sisbov)) {
        ComandoBD q(banco);
        // No error pointer is passed; the error text comes from q.lastError.
        if (!ExecutarComValores(
                q,
                QStringLiteral("SELECT ID_ANIMAL,CODSISBOV FROM ANIMAIS WHERE CODSISBOV = :P00 AND ID_ANIMAL <> :P01"),
                {sisbov.toString(), inteiro(valor(ColunaId))}))
            return erro(TextoErroBD(q.lastError()));
        if (q.next())
            return {149, {}, RecusaAnimal::Nenhum};
    }

    // Ancestry is checked only on an edit. The mother line is checked before the father line, and
    // the refusal names the one that failed.
    if (edicao) {
        const LeitorParentes parentes = ParentesDoBanco(banco);
        const int animal = inteiro(valor(ColunaId));
        if (!VerificarAncestral(parentes, animal, inteiro(valor(QStringLiteral("FG_ID_MAE_GENETICA")))))
            return {258, {}, RecusaAnimal::Mae};
        if (!VerificarAncestral(parentes, animal, inteiro(valor(QStringLiteral("FG_ID_PAI")))))
            return {258, {}, RecusaAnimal::Pai};
    }
    return r;
}

ServicoGravacaoAnimal::ServicoGravacaoAnimal(QSqlDatabase banco) : m_banco(std::move(banco)) {}

bool ServicoGravacaoAnimal::falha(const QString &texto)
{
    // Blank text is replaced with TextoIdioma(1444), so m_erro is never empty after a failure.
    m_erro = texto.trimmed().isEmpty() ? TextoIdioma(1444) : texto;
    return false;
}

bool ServicoGravacaoAnimal::falha(const QSqlError &erro)
{
    // Keeps the database error for AvisarFalhaGravacaoAnimal, which classifies it, and also
    // records its text.
    m_erroBanco = erro;
    return falha(TextoErroBD(erro));
}

bool ServicoGravacaoAnimal::gravar(Consulta &a, const ValoresAbertura &abertura, const ContextoGravacao &ctx,
                                   bool liberarNumero)
{
    // Every result of the previous call is cleared, so a reused service reports only this save.
    m_erro.clear();
    m_erroBanco = QSqlError();
    m_mensagem = 0;
    m_extra.clear();
    m_liberacao = {};
    // Stays SemAnimal unless a number is released near the end.
    m_liberacao.situacao = ResultadoLiberacao::SemAnimal;
    if (!a.editando())
        return falha(TextoIdioma(1407));
    const int id = inteiro(a.valor(ColunaId));
    if (id <= 0)
        return falha(TextoIdioma(1447));
    auto v = [&a](const char *coluna) { return a.valor(QString::fromLatin1(coluna)); };

    // The row as it is before the post: a rollback after the post (a later
    // write failed, the commit was lost with the server) puts it back as
    // typed, with the key it was begun with.
    Consulta::Retomada retomada(a);
    // Every write below, the animal row included, belongs to this transaction. An early return
    // leaves it unconfirmed.
    Transacao t(m_banco.connectionName());
    if (!t.ativa())
        return falha(t.erro());
    if (a.estado() == Consulta::Editando) {
        // Deleted by another user since it was shown: said as such, not as
        // whatever the first write referring to it would meet.
        ComandoBD existe(m_banco);
        if (!ExecutarComValores(existe, QStringLiteral("SELECT 1 FROM ANIMAIS WHERE ID_ANIMAL = :P00"), {id}))
            return falha(existe.lastError());
        // The error carries Consulta::CodigoRegistroNaoLocalizado as its native code.
        if (!existe.next())
            return falha(QSqlError(QString(), TextoIdioma(1408),
                                   QSqlError::StatementError, Consulta::CodigoRegistroNaoLocalizado));
    }
    ServicoMovimentacoes mov(m_banco);
    // Runs one statement and records its error. It returns false, so a caller can return its
    // result at once.
    auto sql = [&](const QString &texto, const QVariantList &valores) -> bool {
        ComandoBD q(m_banco);
        if (!ExecutarComValores(q, texto, valores))
            return falha(q.lastError());
        return true;
    };

    // The animal's entry row, looked up before this save adds rows of its
    // own: its registration entry, the earliest of its entries (a farm
    // change written by an earlier save may have the lower key).
    ComandoBD entrada(m_banco);
    if (!ExecutarComValores(
            entrada,
            QStringLiteral("SELECT FIRST 1 ID_MOV, FG_ID_ORIGEM, FG_ID_DESTINO, DATA FROM MOVIMENTACOES_EXTERNAS "
                           "WHERE FG_ID_ANIMAL = :P00 AND TIPO = 'E' "
                           "ORDER BY DATA NULLS FIRST, HORA NULLS FIRST, ID_MOV"),
            {id}))
        return falha(entrada.lastError());
    const bool temEntrada = entrada.next();
    const int idEntrada = temEntrada ? entrada.value(0).toInt() : 0;
    // Without an entry row the values start as typed nulls, so the later insert or update binds a
    // null of the right type.
    QVariant origemEntrada = temEntrada ? entrada.value(1) : NuloDoTipo(QMetaType::Int);
    QVariant destinoEntrada = temEntrada ? entrada.value(2) : NuloDoTipo(QMetaType::Int);
    QVariant dataEntrada = temEntrada ? entrada.value(3) : NuloDoTipo(QMetaType::QDate);
    // Frees the result before the connection runs further statements.
    entrada.finish();

    const int lote = inteiro(v("FG_ID_LOTE")), local = inteiro(v("FG_ID_LOCAL")),
              regime = inteiro(v("FG_ID_REGIME_ALIMENTAR")), categoria = inteiro(v("FG_ID_CATEGORIA")),
              rebanho = inteiro(v("FG_ID_REBANHO"));
    int fazenda = inteiro(v("FG_ID_FAZENDA"));
    // These flags are true only on edits; on an insert every change flag is false.
    const bool mudouLote = abertura.edicao && lote != abertura.lote;
    const bool mudouCategoria = abertura.edicao && categoria != abertura.categoria;
    // Out of the herd and back go through the herd's leaving service, which
    // writes (or removes) the category move with the exit row and the
    // write-off; the card's own category row is for moves inside the herd.
    const bool saida = SaidaNaGravacao(abertura, v("FG_ID_CATEGORIA"));
    // volta: an edit away from an inactive opening category, whether to an active category or to
    // another inactive one.
    const bool volta = mudouCategoria && CategoriaInativa(abertura.categoria);

    if (abertura.edicao) {
        // One row per changed value, in this order, all with the same moment.
        auto linha = [&](int tipo, int anterior, int atual) {
            // Each row carries the animal, the type, today's date and time, the previous and
            // current values, and the session farm.
            return mov.inserirMovimento({id, tipo, ctx.hoje, ctx.agora, anterior, atual, {}, ctx.idFazenda})
                       ? true
                       : falha(mov.ultimoErro());
        };
        // A group row is written only when the animal has an initial group; category rows at 657
        // follow the same rule.
        if (mudouLote && !v("FG_ID_LOTE_INICIAL").isNull() && !linha(MovimentoLote, abertura.lote, lote))
            return false;
        if (local != abertura.local && !linha(MovimentoLocal, abertura.local, local))
            return false;
        if (regime != abertura.regime && !linha(MovimentoRegime, abertura.regime, regime))
            return false;
        // Category rows are skipped for an exit or a return, because the leaving service writes
        // those.
        if (mudouCategoria && !saida && !volta && !v("FG_ID_CATEGORIA_INICIAL").isNull()
            && !linha(MovimentoCategoria, abertura.categoria, categoria))
            return false;
        if (fazenda != abertura.fazenda) {
            MovimentoExterno e;
            e.animal = id;
            // A move to the session farm is an entry and a move to any other farm is an exit.
            // Example: session farm 3, opened at 2 and now 3 gives "E" from 2 to 3.
            e.tipo = fazenda == ctx.idFazenda ? 'E' : 'S';
            e.data = ctx.hoje;
            e.origem = abertura.fazenda;
            e.destino = fazenda;
            if (!mov.inserirMovimentoExterno(e))
                return falha(mov.ultimoErro());
        }
        if (rebanho != abertura.rebanho && !linha(MovimentoRebanho, abertura.rebanho, rebanho))
            return false;

        // The ages kept with the sanitary records follow the birth date.
        const QDate nascimento = v("DATA_NASCIMENTO").toDate();
        // A cleared birth date leaves the stored ages as they are.
        if (nascimento != abertura.nascimento && nascimento.isValid()) {
            ComandoBD registros(m_banco);
            if (!ExecutarComValores(registros,
                                    QStringLiteral("SELECT ID_DADO_SANITARIO, DATA, RESPOSTA FROM DADOS_SANITARIOS "
                                                   "WHERE FG_ID_ANIMAL = :P00 AND DATA IS NOT NULL"),
                                    {id}))
                return falha(registros.lastError());
            // Every age is computed while reading, so the SELECT is read through before any UPDATE
            // runs.
            QList<std::pair<int, QString>> idades;
            while (registros.next()) {
                QString idade = registros.value(2).toString();
                // idade starts as the stored RESPOSTA and receives the age between the record's
                // date and the new birth date.
                IdadeEntreDatas(idade, registros.value(1).toDate().startOfDay(), nascimento.startOfDay());
                idades.append({registros.value(0).toInt(), idade});
            }
            for (const auto &[registro, idade] : idades)
                if (!sql(QStringLiteral("UPDATE DADOS_SANITARIOS SET RESPOSTA = :P00 WHERE ID_DADO_SANITARIO = :P01"),
                         {idade, registro}))
                    return false;
        }

        // The weight the animal has now, under its new group or category.
        if (mudouLote || mudouCategoria) {
            CopiaPesagem c;
            c.animal = id;
            c.dataReferencia = ctx.hoje;
            c.data = ctx.hoje;
            c.hora = ctx.agora;
            // The group is passed only when it changed; the category is always passed.
            c.lote = mudouLote ? QVariant(lote) : QVariant();
            c.categoria = categoria;
            if (!mov.copiarPesagem(c))
                return falha(mov.ultimoErro());
        }
    }

    // A dead or gone animal set back (or to the other way out): the rows of
    // its leaving go, whichever path wrote them.
    ServicoSaidaRebanho saidas(m_banco);
    QVariant categoriaDeVolta;
    if (volta) {
        VoltaRebanho vr;
        vr.animal = id;
        // A return into another inactive category sends no category; an active one is sent through
        // IdOuNulo.
        vr.categoria = CategoriaInativa(categoria) ? QVariant() : IdOuNulo(categoria);
        vr.data = ctx.hoje;
        vr.hora = ctx.agora;
        vr.fazenda = ctx.idFazenda;
        vr.animalPeloChamador = true;
        const ResultadoVolta r = saidas.registrarVolta(vr);
        if (!r.ok())
            return r.erroBanco.isValid() ? falha(r.erroBanco) : falha(r.erro);
        // The category the exit below records as the earlier one. It is the one the leaving
        // service restored, or the opening category when nothing was undone.
        categoriaDeVolta = r.voltou ? r.categoriaAnterior : IdOuNulo(abertura.categoria);
        // The farm, exit date and cause the leaving had set go back with the row.
        for (auto it = r.colunas.cbegin(); it != r.colunas.cend(); ++it)
            if (a.temColuna(it.key()))
                a.definirValor(it.key(), it.value());
        // The restored farm may differ from the typed one, so it is read again for the exit origin
        // and the entry row.
        fazenda = inteiro(v("FG_ID_FAZENDA"));
    }
    // The exit of an animal that has just died or left: its category move,
    // exit row and write-off, refused when another desk took it out since
    // the card opened.
    if (saida || (volta && CategoriaInativa(categoria))) {
        // A change from one inactive category to another undoes the old leaving above and records
        // a new one here.
        SaidaRebanho s;
        s.animal = id;
        s.categoria = categoria;
        s.data = ctx.hoje;
        s.hora = ctx.agora;
        s.fazenda = ctx.idFazenda;
        // A category move is requested only for an edit of an animal with an initial category,
        // matching the rule at 657.
        s.movimentoCategoria = abertura.edicao && !v("FG_ID_CATEGORIA_INICIAL").isNull();
        s.animalPeloChamador = true;
        s.animalNovo = !abertura.edicao;
        s.aposVolta = volta;
        s.categoriaDeVolta = categoriaDeVolta;
        s.registroBaixa = true;
        s.causa = 1;
        s.linhaSaida = true;
        s.origem = fazenda;
        const ResultadoSaida r = saidas.registrarSaida(s);
        // A refusal returns a message number and the animal it names. AvisarFalhaGravacaoAnimal
        // shows these in place of the error text.
        if (r.recusa) {
            m_mensagem = r.recusa;
            m_extra = r.animal;
            return falha(TextoIdioma(1448));
        }
        if (!r.ok())
            return r.erroBanco.isValid() ? falha(r.erroBanco) : falha(r.erro);
    }

    // The entry row: the animal's own, created on its first save.
    const int origemAnimal = inteiro(v("FG_ID_ORIGEM_DESTINO"));
    // A typed origin replaces the stored one. A destination is filled from the farm only when none
    // is stored.
    if (origemAnimal >= 1)
        origemEntrada = origemAnimal;
    if (destinoEntrada.isNull() && fazenda >= 1)
        destinoEntrada = fazenda;
    const QString tipoOrigem = v("ORIGEM").toString();
    // Born animals enter on their birth date and bought ones on their purchase date. Any other
    // origin keeps the stored entry date.
    if (tipoOrigem == QLatin1String("N"))
        dataEntrada = v("DATA_NASCIMENTO");
    else if (tipoOrigem == QLatin1String("C"))
        dataEntrada = v("DATA_COMPRA");
    // A null of any other type becomes a null date for binding.
    if (dataEntrada.isNull())
        dataEntrada = NuloDoTipo(QMetaType::QDate);
    if (temEntrada) {
        if (!sql(QStringLiteral("UPDATE MOVIMENTACOES_EXTERNAS SET FG_ID_ORIGEM = :P00, FG_ID_DESTINO = :P01, "
                                "DATA = :P02 WHERE ID_MOV = :P03"),
                 {IdOuNulo(inteiro(origemEntrada)), IdOuNulo(inteiro(destinoEntrada)), dataEntrada, idEntrada}))
            return false;
    } else {
        MovimentoExterno e;
        e.animal = id;
        e.tipo = 'E';
        e.data = dataEntrada.toDate();
        e.origem = origemEntrada;
        e.destino = destinoEntrada;
        if (!mov.inserirMovimentoExterno(e))
            return falha(mov.ultimoErro());
    }

    // The racial composition the card kept for a new animal.
    if (!m_composicaoNova.isEmpty()) {
        QString texto;
        if (!GravarComposicaoRacial(m_banco, id, m_composicaoNova, &texto))
            return falha(texto);
    }

    // The animal itself.
    // A freed number keeps in its tag the whole number it freed.
    if (NumeroAntesDaLiberacao(v("COD_ANIMAL").toString(), v("TAG").toString()).isEmpty())
        a.definirValor(QStringLiteral("TAG"), v("COD_ANIMAL"));
    // The animal row is stamped with today's date just before the post.
    a.definirValor(QStringLiteral("DATA_ATUALIZACAO"), ctx.hoje);
    if (!a.gravar())
        return falha(a.ultimoErro());
    // Armed only after a.gravar succeeds, since before that the row has not been posted.
    retomada.armar();

    // The calf's birth weight.
    if (!abertura.edicao && m_pesoNascimento.peso > 0 && !gravarPesoNascimento(id, v("DATA_NASCIMENTO"))) {
        // A failed birth weight undoes the whole save, the animal row included.
        t.desfazer();
        return false;
    }

    // A number is freed only for an exit and only when the caller asks. A database error undoes
    // everything; any other outcome is kept and the commit goes ahead.
    if (saida && liberarNumero) {
        m_liberacao = LiberarCodigoAnimal(m_banco, id);
        if (m_liberacao.situacao == ResultadoLiberacao::ErroBanco) {
            falha(m_liberacao.erro);
            t.desfazer();
            return false;
        }
    }
    if (!t.confirmar()) {
        falha(t.erro());
        return false;
    }
    // Releasing the number changed the row in the database, so the data set is refreshed after the
    // commit.
    if (m_liberacao.situacao == ResultadoLiberacao::Liberado)
        a.atualizar();
    return true;
}

// The calf's birth weight.
bool ServicoGravacaoAnimal::gravarPesoNascimento(int animal, const QVariant &nascimento)
{
    ComandoBD q(m_banco);
    // The key comes from GEN_PESAGEM inside the INSERT, IDADE is stored as the text "0", and a
    // missing session is bound as null through IdOuNulo.
    if (!ExecutarComValores(
            q,
            QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO, IDADE, FG_ID_SESSAO) "
                           "VALUES ((SELECT GEN_ID(GEN_PESAGEM, 1) FROM RDB$DATABASE), :P00, :P01, :P02, :P03, :P04)"),
            {animal, nascimento.isNull() ? NuloDoTipo(QMetaType::QDate) : nascimento, m_pesoNascimento.peso,
             QStringLiteral("0"), IdOuNulo(m_pesoNascimento.sessao)}))
        return falha(q.lastError());
    return true;
}

void AvisarFalhaGravacaoAnimal(const ServicoGravacaoAnimal &servico, const Consulta *animal)
{
    const QSqlError &erro = servico.erroBanco();
    // Order of preference: a refusal message, then a record deleted elsewhere, then any other
    // database error, then the plain text.
    if (servico.mensagem())
        MostrarMensagem(false, servico.mensagem(), servico.extraMensagem());
    else if (ClassificarErroBD(erro) == TipoErroBD::RegistroNaoLocalizado)
        MostrarMensagem(false, MensagemAnimalExcluido);
    else if (erro.isValid())
        TratarErroBD(erro, animal);
    else
        MostrarErro(servico.erro());
}

} // namespace bovanta
