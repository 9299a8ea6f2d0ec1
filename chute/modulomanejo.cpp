/*
 * Holds the animal on the chute between tag reads and writes it back to ANIMAIS, together with the
 * movement rows its changes call for. processarTag is the entry point: it looks a tag up first as
 * a task card of TABELA_PEAO and only then as an animal. It saves the current animal before
 * loading or creating the next one. The module keeps the loaded category, group, location and herd
 * as a baseline, and gravarAnimal compares against that baseline to decide which movement rows to
 * insert. Reads go through executarPreparada, which reuses prepared statements keyed by their SQL
 * text outside a transaction. The free functions compute management numbers and build the union
 * query of an animal's history and its last weights.
 */
#include "chute/modulomanejo.h"
#include "core/dados/errobd.h"
#include "herd/gravacaorebanho.h"


#include "core/dados/motorbd.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"
#include "core/regras/movimentacoes.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace bovanta {

namespace {

// The columns of the animal the module reads and writes.
const QStringList &ColunasAnimal()
{
    // The order is a contract. lerAnimal reads column i from result position i + 1, after
    // ID_ANIMAL. gravarAnimal binds the columns in this order as :P00 to :P27, with the animal's
    // id as :P28.
    static const QStringList c = {
        u"COD_ANIMAL"_qs, u"NOME"_qs, u"FG_ID_LOTE"_qs, u"FG_ID_LOCAL"_qs, u"FG_ID_REGIME_ALIMENTAR"_qs,
        u"FG_ID_CATEGORIA"_qs, u"FG_ID_PELAGEM"_qs, u"FG_ID_REBANHO"_qs, u"SEXO"_qs, u"ORIGEM"_qs,
        u"FG_ID_ORIGEM_DESTINO"_qs, u"DATA_NASCIMENTO"_qs, u"DATA_COMPRA"_qs, u"DATA_ENTRADA"_qs, u"DATA_SAIDA"_qs,
        u"DATA_ATUALIZACAO"_qs, u"FG_ID_FAZENDA"_qs, u"FG_ID_RACA"_qs, u"FG_ID_ERAS"_qs, u"VALOR_COMPRA"_qs,
        u"APARTE"_qs, u"LISTAR"_qs, u"TAG"_qs, u"FG_ID_MOTIVO_APARTE"_qs, u"FG_ID_CATEGORIA_INICIAL"_qs,
        u"FG_ID_LOTE_INICIAL"_qs, u"FG_ID_PAI"_qs, u"FG_ID_MAE_GENETICA"_qs};
    return c;
}

int idOuMenosUm(const QVariant &v)
{
    // Collapses null, invalid and non-positive ids to -1, the form the module compares: 0 and an
    // empty value both give -1, and 12 gives 12.
    return v.isNull() || !v.isValid() || v.toInt() <= 0 ? -1 : v.toInt();
}

QVariant nuloSeMenosUm(int v)
{
    // The reverse, for writing: any id of 0 or below is written as a null typed Int.
    return v > 0 ? QVariant(v) : NuloDoTipo(QMetaType::Int);
}

bool falhou(QString *erro, const QString &texto)
{
    // Returns false so a caller can set the message and fail in one statement. A null erro only
    // drops the text.
    if (erro)
        *erro = texto;
    return false;
}

const QString &SqlCartaoManejo()
{
    // Built once. Result positions 0 to 10 are the ones CartaoDaConsulta reads, and the tag is the
    // only parameter.
    static const QString sql = QStringLiteral(
        "SELECT T.ID_TABELA_PEAO, T.TAG, T.FG_ID_TAREFA, T.FG_ID_OPCAO, T.OPCAO, T.FG_ID_OPCAO2, T.OPCAO2, "
        "T.FG_ID_OPCAO3, T.OPCAO3, T.CUSTO, TAREFAS.DESCRICAO FROM TABELA_PEAO T "
        "LEFT JOIN TAREFAS ON TAREFAS.ID_TAREFA = T.FG_ID_TAREFA WHERE T.TAG = :P00");
    return sql;
}

// The card of the query's next row; nullopt when there is none.
std::optional<CartaoManejo> CartaoDaConsulta(ComandoBD &q, QString *erro)
{
    // Without a row, erro is touched only when the query itself failed. A caller that cleared erro
    // can therefore tell "no card for this tag" (erro empty) from a failed read (erro holds text).
    if (!q.next()) {
        // A card that could not be read is no animal's tag either.
        if (q.lastError().isValid())
            falhou(erro, TextoErroBD(q.lastError()));
        return std::nullopt;
    }
    CartaoManejo c;
    c.id = q.value(0).toInt();
    c.tag = q.value(1).toString();
    c.tarefa = q.value(2).toInt();
    // An option id that is null, zero or negative becomes an invalid QVariant, so an unset option
    // has one form whatever the column held.
    const auto id = [&](int i) { return idOuMenosUm(q.value(i)) > 0 ? q.value(i) : QVariant(); };
    c.opcao = id(3);
    c.textoOpcao = q.value(4).toString();
    c.opcao2 = id(5);
    c.textoOpcao2 = q.value(6).toString();
    c.opcao3 = id(7);
    c.textoOpcao3 = q.value(8).toString();
    c.custo = q.value(9).isNull() ? QVariant() : q.value(9);
    c.descricao = q.value(10).toString();
    return c;
}

} // namespace

std::optional<CartaoManejo> LerCartaoManejo(const QSqlDatabase &banco, const QString &tag, QString *erro)
{
    // Clearing erro first is what lets an empty erro after nullopt mean that the tag is no card.
    if (erro)
        erro->clear();
    ComandoBD q(banco);
    q.setForwardOnly(true);
    q.prepare(SqlCartaoManejo());
    q.bindValue(QStringLiteral(":P00"), tag);
    if (!q.exec()) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return std::nullopt;
    }
    return CartaoDaConsulta(q, erro);
}

std::optional<CartaoManejo> ModuloManejo::lerCartao(const QString &tag, QString *erro) const
{
    if (erro)
        erro->clear();
    // Reads through the module's cached statement. finish() ends its result set so the same
    // statement can run again for the next tag.
    ComandoBD *q = executarPreparada(SqlCartaoManejo(), {tag}, true, erro);
    if (!q)
        return std::nullopt;
    std::optional<CartaoManejo> c = CartaoDaConsulta(*q, erro);
    q->finish();
    return c;
}

ComandoBD *ModuloManejo::executarPreparada(const QString &sql, const QVariantList &valores, bool leitura,
                                           QString *erro) const
{
    ComandoBD *q = nullptr;
    // Inside a transaction on this connection, a fresh statement is prepared on each call and kept
    // in m_avulsa. The pointer returned by the previous call is therefore no longer valid once
    // this runs again.
    if (Transacao::emTransacao(m_banco.connectionName())) {
        m_avulsa = std::make_unique<ComandoBD>(m_banco);
        q = m_avulsa.get();
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            falhou(erro, TextoErroBD(q->lastError()));
            return nullptr;
        }
    } else {
        // Outside a transaction, statements are cached by their exact SQL text, so each distinct
        // statement is prepared once per module.
        std::shared_ptr<ComandoBD> &guardada = m_preparadas[sql];
        if (!guardada) {
            // For a read, the LeituraCurta is held only while the statement is prepared.
            std::optional<LeituraCurta> curta;
            if (leitura)
                curta.emplace();
            auto nova = std::make_shared<ComandoBD>(m_banco);
            nova->setForwardOnly(true);
            if (!nova->prepare(sql)) {
                falhou(erro, TextoErroBD(nova->lastError()));
                // Removes the empty entry that operator[] just made, so a failed prepare is tried
                // again on the next call instead of leaving a null statement cached.
                m_preparadas.remove(sql);
                return nullptr;
            }
            guardada = nova;
        }
        q = guardada.get();
    }
    // Values bind by position, in the order of the placeholders in the SQL text.
    for (int i = 0; i < valores.size(); ++i)
        q->bindValue(i, valores.at(i));
    if (!q->exec()) {
        falhou(erro, TextoErroBD(q->lastError()));
        return nullptr;
    }
    // The returned statement belongs to the module. Callers read it and call finish() but never
    // delete it.
    return q;
}

// ---- management numbers -----------------------------------------------------------

int DigitoSisbov(const QString &numero)
{
    // Weighs every character but the last, which is the check digit itself. Positions 1 to 6 weigh
    // 7 down to 2; for a 15-character number, positions 7 to 14 weigh 9 down to 2.
    int soma = 0;
    for (int l = 1; l < numero.size(); ++l) {
        const int peso = l <= 6 ? 8 - l : 16 - l;
        soma += numero.at(l - 1).digitValue() * peso;
    }
    // Remainders 1 and 0 give 10 and 11, both written as 0. For 100000000000012 the sum is 1×7 +
    // 1×2 = 9, so d = 2.
    const int d = 11 - soma % 11;
    return d >= 10 ? 0 : d;
}

QString IncrementarTextoManejo(const QString &nome)
{
    QString t = nome;
    // Finds the last digit. Text after it is kept as it is, so "B12X" becomes "B13X".
    int i = static_cast<int>(t.size()) - 1;
    while (i >= 0 && !t.at(i).isDigit())
        --i;
    // A name with no digit gets a "1" in front: "ABC" becomes "1ABC".
    if (i < 0)
        return QStringLiteral("1") + t;
    // Carries leftwards: each 9 becomes 0 and the first other digit goes up by one. When the carry
    // meets a non-digit, a "1" is inserted after it, so "A99" becomes "A100".
    for (; i >= 0; --i) {
        const QChar c = t.at(i);
        if (!c.isDigit()) {
            t.insert(i + 1, QLatin1Char('1'));
            return t;
        }
        if (c != QLatin1Char('9')) {
            t[i] = QChar(c.unicode() + 1);
            return t;
        }
        t[i] = QLatin1Char('0');
    }
    // Reached only when every character down to the start was a 9: "99" becomes "100".
    return QStringLiteral("1") + t;
}

QString ProximoNomeManejo(const QString &nome, bool numeracaoSisbov)
{
    // Adding 10 advances the digit before the check digit by one, and the last digit is then
    // replaced by a fresh check digit. For example, 100000000000012 gives 100000000000022, whose
    // weighted sum is 7 + 4 = 11, so it ends in 0: 100000000000020. Any other name, or a text that
    // is not a non-negative number, goes to the plain increment.
    if (numeracaoSisbov && nome.size() == 15) {
        bool ok = false;
        const qlonglong n = nome.toLongLong(&ok);
        if (ok && n >= 0) {
            QString novo = QString::number(n + 10);
            novo[novo.size() - 1] = QChar(u'0' + DigitoSisbov(novo));
            return novo;
        }
    }
    return IncrementarTextoManejo(nome);
}

// ---- the animal on the chute --------------------------------------------------------

int AnimalManejo::inteiro(const char *coluna) const
{
    return idOuMenosUm(valor(coluna));
}

bool CurralManejo::completo() const
{
    // A corral record counts as complete only with a positive GTA, origin and destination.
    return idOuMenosUm(gta) > 0 && idOuMenosUm(origem) > 0 && idOuMenosUm(destino) > 0;
}

QString CurralManejo::letraTipo() const
{
    // Type 0 is an entry and 1 an exit. The -1 set by reiniciar gives an empty letter.
    return tipo == 0 ? QStringLiteral("E") : tipo == 1 ? QStringLiteral("S") : QString();
}

ModuloManejo::ModuloManejo(QSqlDatabase banco, const QVariant &sessao, int fazenda)
    : m_banco(std::move(banco)), m_sessao(sessao), m_fazenda(fazenda)
{
}

ModuloManejo::~ModuloManejo() = default;

void ModuloManejo::reiniciar()
{
    // Forgets the animal, the corral choice, the current card and which globals were applied. The
    // list of global cards, the new-animal model and the cached statements are kept.
    m_animal = AnimalManejo();
    curral.tipo = -1;
    curral.gta = curral.origem = curral.destino = QVariant();
    cartaoAtual.reset();
    m_globaisAplicados.clear();
    // With the set of written corral rows cleared, only the database check in gravarAnimal stops a
    // second corral row for an animal.
    m_curralGravado.clear();
}

void ModuloManejo::definirColuna(const QString &coluna, const QVariant &valor)
{
    if (!temAnimal())
        return;
    const QVariant antes = m_animal.colunas.value(coluna);
    // A change is counted when only one side is null, or when both hold different values; two
    // nulls never count. alterado is cleared only by a successful gravarAnimal.
    if (antes.isNull() != valor.isNull() || (!valor.isNull() && antes != valor))
        m_animal.alterado = true;
    m_animal.colunas.insert(coluna, valor);
}

int ModuloManejo::adicionarGlobal(const QString &tag)
{
    // A card already listed is not added twice; the count returned includes it either way.
    if (!m_globais.contains(tag))
        m_globais << tag;
    return static_cast<int>(m_globais.size());
}

bool ModuloManejo::removerGlobal(const QString &tag)
{
    return m_globais.removeAll(tag) > 0;
}

bool ModuloManejo::carregarAnimal(const QString &codigo, QString *erro)
{
    return lerAnimal(QStringLiteral("COD_ANIMAL"), codigo, erro);
}

bool ModuloManejo::lerAnimal(const QString &condicao, const QVariant &valor, QString *erro)
{
    // The column comes from this file only.
    ComandoBD *consulta = executarPreparada(
        QStringLiteral("SELECT ID_ANIMAL, %1 FROM ANIMAIS WHERE %2 = :P00").arg(ColunasAnimal().join(u", "), condicao),
        {valor}, true, erro);
    if (!consulta)
        return false;
    ComandoBD &q = *consulta;
    // No row and no error means an unknown code: the read returns false with erro unchanged, which
    // processarTag takes as an animal to create.
    if (!q.next()) {
        // A row that could not be read is no animal missing: never one to create.
        const QSqlError falha = q.lastError();
        // finish() runs on every path, so the cached statement is free for the next read.
        q.finish();
        if (falha.isValid())
            return falhou(erro, TextoErroBD(falha));
        return false;
    }
    AnimalManejo a;
    a.id = q.value(0).toInt();
    for (int i = 0; i < ColunasAnimal().size(); ++i)
        a.colunas.insert(ColunasAnimal().at(i), q.value(i + 1));
    // These four fields are the baseline of the last load. gravarAnimal writes a movement row for
    // each one whose current value differs from it.
    a.categoria = a.inteiro("FG_ID_CATEGORIA");
    a.lote = a.inteiro("FG_ID_LOTE");
    a.local = a.inteiro("FG_ID_LOCAL");
    a.rebanho = a.inteiro("FG_ID_REBANHO");
    q.finish();
    // No drafting reason: not drafted.
    if (a.valor("FG_ID_MOTIVO_APARTE").isNull())
        a.colunas.insert(QStringLiteral("APARTE"), QStringLiteral("N"));
    // m_animal is replaced only after a full read, so a failed or empty read keeps the previous
    // animal. The APARTE set above exists only in memory until the next save.
    m_animal = a;
    return true;
}

bool ModuloManejo::recarregarAnimal(QString *erro)
{
    if (!temAnimal())
        return true;
    // The reread keeps the first load's baseline and the created mark. Movements are therefore
    // still measured from the values the animal had when it came onto the chute.
    const AnimalManejo antes = m_animal;
    if (!lerAnimal(QStringLiteral("ID_ANIMAL"), antes.id, erro))
        return false;
    m_animal.categoria = antes.categoria;
    m_animal.lote = antes.lote;
    m_animal.local = antes.local;
    m_animal.rebanho = antes.rebanho;
    m_animal.criado = antes.criado;
    return true;
}

QString ModuloManejo::proximoCodigoNovo(QString *erro)
{
    QString e;
    const std::optional<int> valor = ProximoValorGerador(m_banco, "GEN_ANIMAL", &e);
    if (!valor) {
        if (erro)
            *erro = e;
        return QString();
    }
    // Zero-padded to 15 digits: a generator value of 42 gives "000000000000042". A failed
    // generator gives an empty string with erro set.
    return QStringLiteral("%1").arg(*valor, 15, 10, QLatin1Char('0'));
}

bool ModuloManejo::incluirAnimal(const QString &tag, QString *erro)
{
    QString e;
    const std::optional<int> id = ProximoValorGerador(m_banco, "GEN_ANIMAL", &e);
    if (!id)
        return falhou(erro, e);
    const int novo = *id;
    const ModeloNovoAnimal &m = modelo;
    QString nome;
    // With auto-increment, the model's name advances on each creation, so consecutive new animals
    // get consecutive names.
    if (!m.nome.isEmpty() && autoIncremento) {
        nome = ProximoNomeManejo(m.nome, numeracaoSisbov);
        modelo.nome = nome;
    }
    // An invalid date, or one not after 1900-01-01, is written as a null date.
    const auto data = [](const QDate &d) { return d.isValid() && d > QDate(1900, 1, 1) ? QVariant(d) : NuloDoTipo(QMetaType::QDate); };
    ComandoBD q(m_banco);
    const QString sql = QStringLiteral(
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, DATA_ENTRADA, TAG, FG_ID_CATEGORIA, FG_ID_ERAS, "
        "FG_ID_RACA, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_REBANHO, FG_ID_ORIGEM_DESTINO, FG_ID_PELAGEM, SEXO, ORIGEM, "
        "DATA_NASCIMENTO, DATA_COMPRA, VALOR_COMPRA, NOME, APARTE, LISTAR) VALUES (:P00, :P01, :P02, :P03, :P04, "
        ":P05, :P06, :P07, :P08, :P09, :P10, :P11, :P12, COALESCE(:P13, 'M'), COALESCE(:P14, 'N'), :P15, :P16, "
        ":P17, :P18, 'N', 'N')");
    // TAG is filled only for a 15-character tag. An empty sex or origin falls back to 'M' and 'N'
    // through COALESCE. A purchase value of 0 or below, including the model's -1, is written as
    // null.
    const QVariantList valores = {
        novo, tag, nuloSeMenosUm(m_fazenda), QDate::currentDate(),
        tag.size() == 15 ? QVariant(tag) : NuloDoTipo(QMetaType::QString), nuloSeMenosUm(m.categoria),
        nuloSeMenosUm(m.eras), nuloSeMenosUm(m.raca), nuloSeMenosUm(m.lote), nuloSeMenosUm(m.local),
        nuloSeMenosUm(m.rebanho), nuloSeMenosUm(m.origemDestino), nuloSeMenosUm(m.pelagem),
        m.sexo.isEmpty() ? NuloDoTipo(QMetaType::QString) : QVariant(m.sexo),
        m.origem.isEmpty() ? NuloDoTipo(QMetaType::QString) : QVariant(m.origem), data(m.nascimento), data(m.compra),
        m.valorCompra > 0 ? QVariant(m.valorCompra) : NuloDoTipo(QMetaType::Double),
        nome.isEmpty() ? NuloDoTipo(QMetaType::QString) : QVariant(nome)};
    if (!ExecutarComValores(q, sql, valores))
        return falhou(erro, TextoErroBD(q.lastError()));
    // The new row is read back by its code, so the module holds what the database stored. A miss
    // with no error text reports text 1361 naming the tag.
    if (!carregarAnimal(tag, erro))
        return falhou(erro, erro && !erro->isEmpty() ? *erro : TextoIdioma(1361).arg(tag));
    // processarTag sees criado and copies this animal's attributes into the model before the next
    // animal replaces it.
    m_animal.criado = true;
    return true;
}

void ModuloManejo::lembrarModelo()
{
    const AnimalManejo &a = m_animal;
    modelo.categoria = a.inteiro("FG_ID_CATEGORIA");
    modelo.eras = a.inteiro("FG_ID_ERAS");
    modelo.raca = a.inteiro("FG_ID_RACA");
    modelo.lote = a.inteiro("FG_ID_LOTE");
    modelo.local = a.inteiro("FG_ID_LOCAL");
    modelo.rebanho = a.inteiro("FG_ID_REBANHO");
    modelo.pelagem = a.inteiro("FG_ID_PELAGEM");
    modelo.origemDestino = a.inteiro("FG_ID_ORIGEM_DESTINO");
    modelo.sexo = a.valor("SEXO").toString();
    modelo.origem = a.valor("ORIGEM").toString();
    modelo.nascimento = a.valor("DATA_NASCIMENTO").toDate();
    modelo.compra = a.valor("DATA_COMPRA").toDate();
    const QVariant valor = a.valor("VALOR_COMPRA");
    // A null purchase value is kept as -1, which incluirAnimal writes back as null.
    modelo.valorCompra = valor.isNull() ? -1 : valor.toDouble();
    modelo.nome = a.valor("NOME").toString();
}

bool ModuloManejo::gravarAnimal(QString *erro)
{
    if (!temAnimal())
        return true;
    // Works on a copy, so a failed save leaves m_animal, its baseline and alterado as they were.
    AnimalManejo a = m_animal;
    a.colunas.insert(QStringLiteral("DATA_ATUALIZACAO"), QDate::currentDate());
    // The initial category and group are filled once, while still null, preferring the loaded
    // value. For example, loaded 3, now 5 and initial null gives 3.
    if (a.valor("FG_ID_CATEGORIA_INICIAL").isNull() && a.inteiro("FG_ID_CATEGORIA") > 0)
        a.colunas.insert(QStringLiteral("FG_ID_CATEGORIA_INICIAL"),
                         a.categoria > 0 ? a.categoria : a.inteiro("FG_ID_CATEGORIA"));
    if (a.valor("FG_ID_LOTE_INICIAL").isNull() && a.inteiro("FG_ID_LOTE") > 0)
        a.colunas.insert(QStringLiteral("FG_ID_LOTE_INICIAL"), a.lote > 0 ? a.lote : a.inteiro("FG_ID_LOTE"));
    // An active corral with a type and a positive destination moves the animal to the
    // destination's farm.
    if (curral.ativo && curral.tipo >= 0 && idOuMenosUm(curral.destino) > 0)
        a.colunas.insert(QStringLiteral("FG_ID_FAZENDA"), curral.destino);

    // The movement rows: category, group, location and herd that changed.
    struct Par { int tipo; int carregado; int atual; };
    QList<Par> mudancas;
    const std::pair<int, const char *> colunas[] = {{MovimentoCategoria, "FG_ID_CATEGORIA"},
                                                    {MovimentoLote, "FG_ID_LOTE"},
                                                    {MovimentoLocal, "FG_ID_LOCAL"},
                                                    {MovimentoRebanho, "FG_ID_REBANHO"}};
    const int carregados[] = {a.categoria, a.lote, a.local, a.rebanho};
    // A cleared column (-1) writes no movement. A category loaded as 3 and now 5 gives a row from
    // 3 to 5, and a baseline of -1 gives a null previous value.
    for (int i = 0; i < 4; ++i) {
        const int atual = a.inteiro(colunas[i].second);
        if (atual > 0 && atual != carregados[i])
            mudancas.append({colunas[i].first, carregados[i], atual});
    }
    // One key per animal and direction, so entry and exit are remembered apart: animal 7 entering
    // gives 14 and leaving gives 15.
    const int chaveCurral = a.id * 2 + curral.tipo;
    bool gravarCurral = curral.ativo && curral.tipo >= 0 && !m_curralGravado.contains(chaveCurral)
                        && !CategoriaInativa(a.valor("FG_ID_CATEGORIA"));
    if (gravarCurral) {
        // The session's own rows are the guard: a showing closed and opened
        // again remembers nothing.
        ComandoBD *q = executarPreparada(
            QStringLiteral("SELECT FIRST 1 1 FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = :P00 AND FG_ID_SESSAO "
                           "IS NOT DISTINCT FROM :P01 AND TIPO = :P02"),
            {a.id, IdOuNulo(m_sessao), curral.letraTipo()}, true, erro);
        if (!q)
            return false;
        // Any row of this session and type for the animal stops the corral row. IS NOT DISTINCT
        // FROM lets a null session match rows whose session is null.
        gravarCurral = !q->next();
        q->finish();
    }

    QStringList atribuicoes;
    QVariantList valores;
    for (const QString &c : ColunasAnimal()) {
        // The placeholders are two-digit, :P00 to :P27, so the UPDATE text is identical on every
        // save and its cached statement is reused.
        atribuicoes << c + QStringLiteral(" = :P%1").arg(valores.size(), 2, 10, QLatin1Char('0'));
        valores << a.colunas.value(c);
    }
    const QString atualizar = QStringLiteral("UPDATE ANIMAIS SET %1 WHERE ID_ANIMAL = :P%2")
                                  .arg(atribuicoes.join(u", "))
                                  .arg(valores.size(), 2, 10, QLatin1Char('0'));
    valores << a.id;
    // Only the animal's row: one statement, which commits as it ends.
    if (mudancas.isEmpty() && !gravarCurral) {
        // Without a transaction, the single UPDATE commits by itself. The baseline stays, since no
        // tracked column holds a new positive value.
        if (!executarPreparada(atualizar, valores, false, erro))
            return false;
        m_animal = a;
        m_animal.alterado = false;
        return true;
    }

    // The UPDATE, the movement rows and the corral row go in one transaction, and any failure
    // returns before confirmar.
    Transacao transacao(m_banco.connectionName());
    if (!transacao.ativa())
        return falhou(erro, TextoErroBD(transacao.erro()));
    ComandoBD q(m_banco);
    if (!ExecutarComValores(q, atualizar, valores))
        return falhou(erro, TextoErroBD(q.lastError()));
    ServicoMovimentacoes movimentos(m_banco);
    // One moment for every row of this save, so its movements share date and time.
    const QDateTime agora = QDateTime::currentDateTime();
    for (const Par &p : mudancas) {
        if (!movimentos.inserirMovimento(MovimentoAnimal(a.id, p.tipo, agora.date(), agora.time(),
                                                         nuloSeMenosUm(p.carregado), p.atual, nuloSeMenosUm(m_fazenda))))
            return falhou(erro, movimentos.ultimoErro());
    }
    if (gravarCurral) {
        MovimentoExterno e;
        e.animal = a.id;
        e.tipo = curral.tipo == 0 ? 'E' : 'S';
        e.data = agora.date();
        e.hora = agora.time();
        e.origem = IdOuNulo(curral.origem);
        e.destino = IdOuNulo(curral.destino);
        e.sessao = IdOuNulo(m_sessao);
        e.gta = IdOuNulo(curral.gta);
        if (!movimentos.inserirMovimentoExterno(e))
            return falhou(erro, movimentos.ultimoErro());
    }
    if (!transacao.confirmar())
        return falhou(erro, TextoErroBD(transacao.erro()));
    // The key is remembered only after the commit, so after a failed save the corral row is tried
    // again.
    if (gravarCurral)
        m_curralGravado.insert(chaveCurral);
    m_animal = a;
    m_animal.alterado = false;
    // The saved values become the new baseline, so the next save writes only later changes.
    m_animal.categoria = a.inteiro("FG_ID_CATEGORIA");
    m_animal.lote = a.inteiro("FG_ID_LOTE");
    m_animal.local = a.inteiro("FG_ID_LOCAL");
    m_animal.rebanho = a.inteiro("FG_ID_REBANHO");
    return true;
}

bool ModuloManejo::pesadoNaSessao() const
{
    if (!temAnimal())
        return false;
    ComandoBD q(m_banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT FIRST 1 ID_PESAGENS FROM PESAGENS WHERE FG_ID_ANIMAL = :P00 AND FG_ID_SESSAO = :P01"));
    q.bindValue(QStringLiteral(":P00"), m_animal.id);
    q.bindValue(QStringLiteral(":P01"), m_sessao);
    // Plain equality on the session, so a null session matches no row. A query that fails to run
    // also counts as not weighed.
    return q.exec() && q.next();
}

bool ModuloManejo::temHistorico() const
{
    if (!temAnimal())
        return false;
    ComandoBD q(m_banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT FIRST 1 1 FROM (%1)").arg(SqlHistoricoManejo()));
    q.bindValue(QStringLiteral(":P00"), m_animal.id);
    // "%" makes the session LIKE of the history match every session, so any past event of the
    // animal counts as history.
    q.bindValue(QStringLiteral(":P01"), QStringLiteral("%"));
    return q.exec() && q.next();
}

bool ModuloManejo::tagDoAnimalAtual(const QString &tag) const
{
    // True only for the current animal's code, and only when no card has that tag. A card read
    // that fails also gives false.
    if (!temAnimal() || tag.trimmed() != m_animal.valor("COD_ANIMAL").toString())
        return false;
    QString erro;
    return !lerCartao(tag.trimmed(), &erro) && erro.isEmpty();
}

ResultadoTag ModuloManejo::processarTag(const QString &tag)
{
    ResultadoTag r;
    if (tag.trimmed().isEmpty())
        return r;
    QString erro;
    // The card lookup comes first, so a tag registered in TABELA_PEAO never loads an animal.
    const std::optional<CartaoManejo> cartao = lerCartao(tag, &erro);
    if (!erro.isEmpty()) {
        r.acao = AcaoTag::Erro;
        r.erro = erro;
        return r;
    }
    if (cartao && temAnimal()) {
        r.cartao = cartao;
        // The card is kept as the current card even when it is refused just below.
        cartaoAtual = cartao;
        if (const RecusaEvento recusa = RecusarCartaoManejo(m_animal, cartao->tarefa)) {
            r.acao = AcaoTag::Recusada;
            r.recusa = recusa;
            return r;
        }
        switch (cartao->tarefa) {
        case tarefa::PesagemManual:
        case tarefa::PesagemEletronica:
            // A weighing already made in this session asks before weighing again. Otherwise,
            // indicator model 1 hands the weight to an external program.
            if (pesadoNaSessao())
                r.acao = AcaoTag::PerguntarRepesagem;
            else
                r.acao = modeloIndicador == 1 ? AcaoTag::ProgramaExterno : AcaoTag::Pesagem;
            break;
        case tarefa::Remarcacao:
            // Any history at all refuses the re-tag.
            r.acao = temHistorico() ? AcaoTag::RemarcacaoRecusada : AcaoTag::Remarcacao;
            break;
        default:
            r.acao = AcaoTag::Evento;
        }
        return r;
    }
    if (cartao) {
        // With no animal on the chute, the card is queued as a global event, once per tag.
        adicionarGlobal(cartao->tag);
        r.acao = AcaoTag::EventoGlobal;
        r.cartao = cartao;
        return r;
    }
    // The current animal read again: nothing to do.
    if (temAnimal() && tag.trimmed() == m_animal.valor("COD_ANIMAL").toString()) {
        r.acao = AcaoTag::MesmoAnimal;
        return r;
    }
    // An animal: the current one is saved first; an error keeps it current.
    if (!gravarAnimal(&erro)) {
        r.acao = AcaoTag::Erro;
        r.erro = erro;
        return r;
    }
    // A created animal's attributes become the model for the next creation before the animal is
    // replaced.
    if (m_animal.criado)
        lembrarModelo();
    if (!carregarAnimal(tag, &erro)) {
        // Only a clean miss creates an animal: a read that failed with text is reported, and
        // nothing is inserted.
        if (!erro.isEmpty() || !incluirAnimal(tag, &erro)) {
            r.acao = AcaoTag::Erro;
            r.erro = erro;
            return r;
        }
    }
    r.acao = AcaoTag::Animal;
    // The corral row is written once, with the animal's save.
    if (aplicarGlobais)
        r.globaisAplicados = aplicarEventosGlobais(&r.recusa);
    return r;
}

// ---- history ----------------------------------------------------------------------

QString CondicaoTipoHistorico(int filtro)
{
    // Filters on the type letter each part of the history query puts last. Filter 1 selects
    // weighings; 2 selects coverings, diagnoses and calvings; 3 selects sanitary events and
    // deaths; 4 selects internal and external movements. Any other number means no filter.
    switch (filtro) {
    case 1:
        return QStringLiteral("TIPO = '1'");
    case 2:
        return QStringLiteral("TIPO IN ('3', '4', '5')");
    case 3:
        return QStringLiteral("TIPO IN ('2', '8')");
    case 4:
        return QStringLiteral("TIPO IN ('6', '7')");
    default:
        return QString();
    }
}

QString TextoHistoricoManejo(const QVariant &valor, int coluna, const QString &tipo)
{
    // DATA and HORA are the only columns not cast to text, so only they arrive as dates and times.
    if (valor.metaType().id() == QMetaType::QDate)
        return FormatarData(valor.toDate());
    if (valor.metaType().id() == QMetaType::QTime)
        return valor.toTime().toString(QStringLiteral("HH:mm"));
    constexpr int Result1 = 6, Result3 = 10;
    // RESULT1 of a weighing and RESULT3 of a calving carry weights. They arrive as text and are
    // shown with 2 decimals when they parse as a number, otherwise as written.
    if ((tipo == QLatin1String("1") && coluna == Result1) || (tipo == QLatin1String("5") && coluna == Result3)) {
        bool ok = false;
        const double peso = valor.toString().toDouble(&ok);
        if (ok)
            return FormatarReal(peso, 2);
    }
    return valor.toString();
}

QString SqlHistoricoManejo(int filtro)
{
    // Every value is cast to VARCHAR(60) so the parts of the UNION ALL agree in type column by
    // column.
    const QString v = QStringLiteral("CAST(%1 AS VARCHAR(60))");
    const auto c = [&](const QString &e) { return v.arg(e); };
    // A caption of the text tables as an SQL text.
    const auto s = [](int n) { return QLatin1Char('\'') + TextoIdioma(n).replace(QLatin1Char('\''), u"''"_qs) + QLatin1Char('\''); };
    // Appended only to the weighing, sanitary, covering and death parts. COALESCE makes rows
    // without a session compare as "0", so "%" matches them too.
    const QString sessao = QStringLiteral(" AND CAST(COALESCE(X.FG_ID_SESSAO, 0) AS VARCHAR(20)) LIKE :P01");
    QStringList partes;
    // Each part yields the same 14 columns: animal, row id, event, date, time, four
    // caption-and-value pairs and the type letter.
    partes << QStringLiteral(
                  "SELECT X.FG_ID_ANIMAL, X.ID_PESAGENS AS ID_TAREFA, %1 AS EVENTO, X.DATA, X.HORA, %2 AS DADO1, "
                  "%3 AS RESULT1, %4 AS DADO2, %5 AS RESULT2, %6 AS DADO3, %6 AS RESULT3, %6 AS DADO4, %6 AS RESULT4, "
                  "'1' AS TIPO FROM PESAGENS X LEFT JOIN SITUACOES_PESAGENS S ON S.ID_SITUACAO_PESAGEM = "
                  "X.FG_ID_SITUACAO_PESAGEM WHERE X.FG_ID_ANIMAL = :P00")
                  .arg(c(u"CASE WHEN X.TIPO_LANCAMENTO = 'E' THEN %1 ELSE %2 END"_qs.arg(s(1367), s(841))),
                       c(s(196)), c(QStringLiteral("X.PESO")), c(s(251)),
                       c(QStringLiteral("S.DESCRICAO")), c(QStringLiteral("NULL")))
                  + sessao;
    partes << QStringLiteral(
                  "SELECT X.FG_ID_ANIMAL, X.ID_DADO_SANITARIO, %1, X.DATA, X.HORA, %2, %3, %4, %5, %6, %7, %8, %8, "
                  "'2' FROM DADOS_SANITARIOS X LEFT JOIN EVENTOS_SANITARIOS E ON E.ID_EVENTO_SANITARIO = X.FG_ID_EVENTO "
                  "LEFT JOIN LABORATORIOS L ON L.ID_LABORATORIO = X.FG_ID_LABORATORIO WHERE X.TIPO > '0' AND "
                  "X.FG_ID_ANIMAL = :P00")
                  .arg(c(u"CASE WHEN X.TIPO = '1' THEN %1 ELSE %2 END"_qs.arg(s(850), s(843))),
                       c(u"CASE WHEN X.TIPO = '1' THEN %1 ELSE %2 END"_qs.arg(s(262), s(260))),
                       c(QStringLiteral("E.DESCRICAO")), c(QStringLiteral("'Lab'")), c(QStringLiteral("L.DESCRICAO")),
                       c(QStringLiteral("'Serie'")), c(QStringLiteral("X.SERIE")), c(QStringLiteral("NULL")))
                  + sessao;
    partes << QStringLiteral(
                  "SELECT X.FG_ID_ANIMAL, X.ID_COBERTURA, %1, X.DATA, X.HORA, %2, %3, %4, %5, %6, %6, %6, %6, '3' "
                  "FROM COBERTURAS X LEFT JOIN ANIMAIS T ON T.ID_ANIMAL = X.FG_ID_TOURO LEFT JOIN FUNCIONARIOS F ON "
                  "F.ID_FUNCIONARIO = X.FG_ID_FUNCIONARIO WHERE X.FG_ID_ANIMAL = :P00")
                  .arg(c(u"CASE X.TIPO WHEN '0' THEN %1 WHEN '1' THEN %2 ELSE %3 END"_qs.arg(s(212), s(213), s(214))),
                       c(s(206)), c(QStringLiteral("T.COD_ANIMAL")), c(QStringLiteral("'Inseminador'")),
                       c(QStringLiteral("F.NOME")), c(QStringLiteral("NULL")))
                  + sessao;
    partes << QStringLiteral("SELECT X.FG_ID_ANIMAL, X.ID_DIAGNOSTICO, %1, X.DATA, X.HORA, %2, %3, %4, %4, %4, %4, %4, "
                             "%4, '4' FROM DIAGNOSTICOS X WHERE X.FG_ID_ANIMAL = :P00")
                  .arg(c(s(218)), c(s(38)),
                       c(QStringLiteral("X.PRENHA")), c(QStringLiteral("NULL")));
    partes << QStringLiteral("SELECT X.FG_ID_ANIMAL, X.ID_PARTO, %1, X.DATA, X.HORA, %2, %3, %4, %5, %6, %7, %8, %8, "
                             "'5' FROM PARTOS X LEFT JOIN TIPOS_DE_PARTOS P ON P.ID_PARTO = X.FG_ID_TIPO_PARTO "
                             "WHERE X.FG_ID_ANIMAL = :P00")
                  .arg(c(u"CASE WHEN P.DESCRICAO = 'AB' THEN %1 ELSE %2 END"_qs.arg(s(722), s(532))),
                       c(s(23)), c(QStringLiteral("P.DESCRICAO")),
                       c(s(83)), c(QStringLiteral("X.SEXO_CRIA")),
                       c(s(44)), c(QStringLiteral("X.PESO_CRIA")), c(QStringLiteral("NULL")));
    // Movement types 1 and 3 are left out. A type without a caption shows its own code as the
    // event.
    partes << QStringLiteral(
                  "SELECT X.FG_ID_ANIMAL, X.ID_MOVIMENTO, %1, X.DATA, X.HORA, %2, %3, %4, %5, %6, %6, %6, %6, '6' "
                  "FROM MOVIMENTACOES X "
                  "LEFT JOIN LOCAIS LA ON LA.ID_LOCAL = X.FG_ID_LOCAL_ANTERIOR LEFT JOIN LOCAIS LN ON LN.ID_LOCAL = X.FG_ID_LOCAL_ATUAL "
                  "LEFT JOIN LOTES TA ON TA.ID_LOTE = X.FG_ID_LOTE_ANTERIOR LEFT JOIN LOTES TN ON TN.ID_LOTE = X.FG_ID_LOTE_ATUAL "
                  "LEFT JOIN REBANHOS RA ON RA.ID_REBANHO = X.FG_ID_REBANHO_ANTERIOR LEFT JOIN REBANHOS RN ON RN.ID_REBANHO = X.FG_ID_REBANHO_ATUAL "
                  "LEFT JOIN ORIGEM_DESTINOS OA ON OA.ID_ORIGEM_DESTINO = X.FG_ID_ORIGEM_DESTINO_ANTERIOR "
                  "LEFT JOIN ORIGEM_DESTINOS ON2 ON ON2.ID_ORIGEM_DESTINO = X.FG_ID_ORIGEM_DESTINO_ATUAL "
                  "WHERE X.FG_ID_ANIMAL = :P00 AND X.TIPO NOT IN ('1', '3')")
                  .arg(c(u"CASE X.TIPO WHEN '4' THEN %1 WHEN '5' THEN %2 WHEN '7' THEN %3 WHEN '8' THEN %4 ELSE X.TIPO END"_qs
                             .arg(s(82), s(81), s(797), s(117))),
                       c(s(291)),
                       c(QStringLiteral("CASE X.TIPO WHEN '4' THEN LA.DESCRICAO WHEN '5' THEN TA.DESCRICAO WHEN '7' THEN "
                                       "OA.NOME WHEN '8' THEN RA.DESCRICAO END")),
                       c(s(848)),
                       c(QStringLiteral("CASE X.TIPO WHEN '4' THEN LN.DESCRICAO WHEN '5' THEN TN.DESCRICAO WHEN '7' THEN "
                                       "ON2.NOME WHEN '8' THEN RN.DESCRICAO END")),
                       c(QStringLiteral("NULL")));
    partes << QStringLiteral("SELECT X.FG_ID_ANIMAL, X.ID_MOV, %1, X.DATA, X.HORA, %2, %3, %4, %5, %6, %7, %8, %8, '7' "
                             "FROM MOVIMENTACOES_EXTERNAS X LEFT JOIN ORIGEM_DESTINOS O ON O.ID_ORIGEM_DESTINO = "
                             "X.FG_ID_ORIGEM LEFT JOIN ORIGEM_DESTINOS D ON D.ID_ORIGEM_DESTINO = X.FG_ID_DESTINO "
                             "LEFT JOIN GTAS G ON G.ID_GTA = X.FG_ID_GTA WHERE X.FG_ID_ANIMAL = :P00")
                  .arg(c(u"CASE WHEN X.TIPO = 'E' THEN %1 ELSE %2 END"_qs.arg(s(305), s(1370))),
                       c(s(129)), c(QStringLiteral("O.NOME")), c(s(751)),
                       c(QStringLiteral("D.NOME")), c(QStringLiteral("'GTA'")), c(QStringLiteral("G.NR_GTA")),
                       c(QStringLiteral("NULL")));
    partes << QStringLiteral("SELECT X.FG_ID_ANIMAL, X.ID_DADO_SANITARIO, %1, X.DATA, X.HORA, %2, %3, %4, %4, %4, %4, "
                             "%4, %4, '8' FROM DADOS_SANITARIOS X LEFT JOIN CAUSAS_MORTIS M ON M.ID_CAUSAS_MORTIS = "
                             "X.FG_ID_CAUSA_MORTIS WHERE X.TIPO = '0' AND X.FG_ID_ANIMAL = :P00")
                  .arg(c(s(1368)), c(s(1369)), c(QStringLiteral("M.DESCRICAO")),
                       c(QStringLiteral("NULL")))
                  + sessao;
    // The outer SELECT lets the type filter and the ordering apply to the whole union.
    QString sql = QStringLiteral("SELECT * FROM (") + partes.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(")");
    const QString condicao = CondicaoTipoHistorico(filtro);
    if (!condicao.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicao;
    // Positions 4 and 5 are DATA and HORA, so the newest event comes first.
    return sql + QStringLiteral(" ORDER BY 4 DESC, 5 DESC");
}

QList<UltimoPeso> LerUltimosPesos(const QSqlDatabase &banco, int animal, QString *erro)
{
    QList<UltimoPeso> r;
    ComandoBD q(banco);
    q.setForwardOnly(true);
    // Today's weighings are left out. Three rows are read although at most two are kept: the third
    // only gives the second its daily gain.
    q.prepare(QStringLiteral("SELECT FIRST 3 DATA, PESO FROM PESAGENS WHERE FG_ID_ANIMAL = :P00 AND DATA < CURRENT_DATE "
                             "AND PESO IS NOT NULL ORDER BY DATA DESC, HORA DESC NULLS LAST, ID_PESAGENS DESC"));
    q.bindValue(QStringLiteral(":P00"), animal);
    if (!q.exec()) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return r;
    }
    while (q.next())
        r.append({q.value(1).toDouble(), q.value(0).toDate(), 0});
    for (int i = 0; i + 1 < r.size(); ++i) {
        const qint64 dias = r.at(i + 1).data.daysTo(r.at(i).data);
        // Gain per day since the next older weighing: 300 kg after 280 kg 20 days earlier gives
        // 1.0. Two weighings on the same day give 0.
        r[i].gpd = dias > 0 ? (r.at(i).peso - r.at(i + 1).peso) / dias : 0;
    }
    if (r.size() > 2)
        r.removeLast();
    return r;
}

} // namespace bovanta
