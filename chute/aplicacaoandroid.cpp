/*
 * Applies the lines of an Android collector file to the database in one transaction.
 * AplicarImportacaoAndroid first checks every value against the column it will go into
 * (VerificarColunasAndroid), then opens the transaction, creates a work session, lets Aplicacao
 * load the animals and bulls the file names, applies the lines in order, writes what is still
 * pending and commits. A Falha or a cancelled code prompt undoes everything and empties the
 * result. Aplicacao caches animals by key and by number, and lookup keys by description. It keeps
 * one animal's column changes pending until the lines move to another animal, or until a writer
 * that reads the stored row runs.
 */
#include "chute/aplicacaoandroid.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"
#include "chute/aplicacaobloco.h"
#include "core/base/textos.h"
#include "core/dados/comandospreparados.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacaobd.h"
#include "core/dados/valorescolunas.h"
#include "herd/gravacaorebanho.h"
#include "core/regras/coberturas.h"
#include "core/regras/movimentacoes.h"
#include "core/regras/saidarebanho.h"
#include "repro/registrossanitarios.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

// A database error that ends the import, named by its line.
using Falha = FalhaComando;

// A lookup table the import may add rows to: its key column and key generator, the longest code it
// takes, and the text id passed to TextoIdioma as the title of the code prompt.
struct Referencia
{
    // The line event that sets this lookup on the animal; empty for the lookups outside
    // Referencias.
    const char *evento;
    const char *tabela;
    const char *chave;
    const char *gerador;
    const char *colunaAnimal;   // column of ANIMAIS it sets, when any
    // Proposed and typed codes are cut to this many characters.
    int tamanho;
    int titulo;
};

// The attribute events. atributo and destinoDoValor match a line's event against this table, and
// each entry sets its colunaAnimal.
const Referencia Referencias[] = {
    {"EVE_CATE", "CATEGORIAS", "ID_CATEGORIA", "GEN_CATEGORIA", "FG_ID_CATEGORIA", 2, 154},
    {"EVE_RACA", "RACAS", "ID_RACA", "GEN_RACA", "FG_ID_RACA", 3, 166},
    {"EVE_ERAS", "ERAS", "ID_ERAS", "GEN_ERAS", "FG_ID_ERAS", 2, 795},
    {"EVE_LOTE", "LOTES", "ID_LOTE", "GEN_LOTE", "FG_ID_LOTE", 4, 155},
    {"EVE_LOCA", "LOCAIS", "ID_LOCAL", "GEN_LOCAL", "FG_ID_LOCAL", 4, 156},
    {"EVE_REBA", "REBANHOS", "ID_REBANHO", "GEN_REBANHO", "FG_ID_REBANHO", 2, 157},
};
// These lookups are not in Referencias, so no attribute line reaches them and their null
// colunaAnimal is never read. Weighings, sanitary records, movements and births use them directly.
const Referencia RefSanitario{"", "EVENTOS_SANITARIOS", "ID_EVENTO_SANITARIO", "GEN_EVENTO_SANITARIO", nullptr, 3, 48};
const Referencia RefEstabelecimento{"", "ORIGEM_DESTINOS", "ID_ORIGEM_DESTINO", "GEN_ORIGEM_DESTINOS", nullptr, 4, 797};
// Weighings and births fill these with a fixed description and the proposed code "NI".
const Referencia RefSituacaoPesagem{"", "SITUACOES_PESAGENS", "ID_SITUACAO_PESAGEM", "GEN_SITUACAO_PESAGEM", nullptr, 2, 164};
const Referencia RefTipoParto{"", "TIPOS_DE_PARTOS", "ID_PARTO", "GEN_TIPO_DE_PARTO", nullptr, 2, 161};
const Referencia RefSituacaoParto{"", "SITUACOES_PARTOS", "ID_SITUACAO", "GEN_SITUACOES_PARTO", nullptr, 2, 163};

// The columns of an animal the import reads or sets, in the order of the
// read that finds the animals of a file.
const char *const ColunasAnimal[] = {"FG_ID_FAZENDA", "FG_ID_LOTE", "FG_ID_LOCAL", "FG_ID_CATEGORIA",
                                     "FG_ID_CATEGORIA_INICIAL", "SEXO", "NOME", "RGD", "RGN", "FG_ID_RACA",
                                     "FG_ID_ERAS", "FG_ID_REBANHO", "DATA_CARENCIA"};

// An animal as this import knows it: its stored values, with what the import
// changed on top. The changes of its columns are written in one update when
// the import leaves the animal (or before a writer that reads its row).
struct Animal
{
    // ANIMAIS key, from the stored row or from GravarAnimalNovo.
    int id = 0;
    bool novo = false;                // made by this import: nothing of it is stored but what it wrote
    // Keyed by column name. An animal loaded from the database has every ColunasAnimal entry. A
    // created one has them all null, except the columns it was created with.
    QHash<QString, QVariant> valores; // ColunasAnimal
    QSet<QString> pendentes;          // columns changed and not written yet
    // An unknown column gives an invalid QVariant, which reads as null.
    QVariant valor(const char *coluna) const { return valores.value(QLatin1String(coluna)); }
    QVariant fazenda() const { return valor("FG_ID_FAZENDA"); }
    QVariant lote() const { return valor("FG_ID_LOTE"); }
    QVariant local() const { return valor("FG_ID_LOCAL"); }
    QVariant categoria() const { return valor("FG_ID_CATEGORIA"); }
    // Sets the column; true when that changes it.
    bool definir(const QString &coluna, const QVariant &novoValor)
    {
        // Null and non-null always differ, and two nulls are equal. Other values are compared as
        // text, so a stored int 12 and a new key 12 are the same ("12" == "12"): nothing goes
        // pending and false is returned.
        const QVariant atual = valores.value(coluna);
        if (atual.isNull() == novoValor.isNull() && (atual.isNull() || atual.toString() == novoValor.toString()))
            return false;
        valores.insert(coluna, novoValor);
        pendentes.insert(coluna);
        return true;
    }
};

// Holds the state of one import. It keeps references to the options, the prompt and the result, so
// they must outlive it, and it writes counts, warnings and the session into the result directly.
class Aplicacao
{
public:
    // The services and the prepared statements share the import's connection, so they run inside
    // its transaction.
    Aplicacao(QSqlDatabase banco, const OpcoesAndroid &o, const PerguntaCodigo &p, ResultadoAndroid &r)
        : banco_(banco), o_(o), perguntar_(p), r_(r), coberturas_(banco), movimentos_(banco), comandos_(banco)
    {
        movimentos_.reusarComandos(true);   // one import, one transaction
    }

    // Reads the animals the lines name (and the bulls they name), a few
    // hundred numbers a statement, and the withdrawal days of the sanitary
    // events, before the first line.
    void carregar(const QVector<LinhaAndroid> &linhas);
    // False when the user cancelled; throws Falha on a database error.
    bool linha(const LinhaAndroid &l);
    // Writes what is still pending of the animals.
    void concluir() { gravarPendentes(); }
    // Must run before any line: every row written is stamped with r_.sessao.
    int criarSessao();
    // Used when no line wrote anything, so no empty session is kept.
    void apagarSessao();

private:
    // Each statement is prepared once per import: a file of thousands of
    // lines runs the same few statements over and over.
    ComandoBD &executar(const QString &sql, const QVariantList &valores = {}) { return comandos_.executar(sql, valores); }
    // An invalid QVariant when no row answers: referencia relies on this to see a missing
    // description.
    QVariant valor(const QString &sql, const QVariantList &valores = {}) { return comandos_.valor(sql, valores); }
    bool existe(const QString &sql, const QVariantList &valores) { return comandos_.existe(sql, valores); }
    int gerador(const char *nome) { return comandos_.gerador(nome); }
    // nullopt only when the user cancelled the prompt; cancelado_ is then set.
    std::optional<int> referencia(const Referencia &ref, const QString &descricao, const QString &proposto);
    // Null for a number that only other farms hold.
    Animal *animal(const QString &codigo, int linhaArquivo, bool &criado);
    Animal &novoAnimal(const QString &codigo, std::initializer_list<std::pair<const char *, QVariant>> colunas);
    // The first animal of any farm with that number; none when there is none.
    Animal *primeiro(const QString &codigo);
    // Key of the first animal with that number on any farm, creating an external male when none
    // exists.
    int touro(const QString &codigo, const QVariant &fazenda);
    void gravarPendentes();
    // Whether a row of the animal with that key is already stored: for an
    // animal of this import, among the rows it wrote; else by the statement.
    bool repetido(const Animal &a, const QString &chave, const QString &sql, const QVariantList &valores);
    // Records the key of a row written for a new animal, so repetido can find it later.
    void escrito(const Animal &a, const QString &chave);
    bool aplicarEvento(const LinhaAndroid &l, Animal &a);   // true when it wrote something
    // Diagnosis (parto false) or birth (parto true) of the cow a.
    bool reproducao(const LinhaAndroid &l, const Animal &a, bool parto);
    // cancelado is set when the user cancelled a lookup prompt.
    bool atributo(const LinhaAndroid &l, Animal &a, bool &cancelado);

    QSqlDatabase banco_;
    const OpcoesAndroid &o_;
    const PerguntaCodigo &perguntar_;
    ResultadoAndroid &r_;
    ServicoCoberturas coberturas_;
    ServicoMovimentacoes movimentos_;
    ComandosPreparados comandos_;
    QHash<int, Animal> porId_;                // every animal the import met
    QHash<QString, QVector<int>> porCodigo_;  // internal number -> keys, lowest first
    // Filled by animal(): once a number resolves, later lines skip the search.
    QHash<QString, int> resolvidos_;          // internal number -> the login farm's animal
    // Numbers found only on other farms: the warning is given once and their later lines are
    // skipped quietly.
    QSet<QString> deOutraFazenda_;
    int pendente_ = 0;                        // the animal whose changes are not written yet
    // Read once by carregar. A value may be null when an event has no days.
    QHash<int, QVariant> carencias_;          // sanitary event -> its withdrawal days
    // Keys built in aplicarEvento ("P|…" weighings, "S|…" sanitary records).
    QSet<QString> escritos_;                  // rows written for animals of this import
    // The key is the table, a newline and the description, so the same description in two tables
    // gives two entries.
    QHash<QString, int> referencias_;   // table + description -> key
    // Set by referencia on a cancelled prompt. linha tests it and ends the import.
    bool cancelado_ = false;
};

int Aplicacao::criarSessao()
{
    // A description given in the options wins. Otherwise it is "Android - " and the run's date and
    // time as day/month/year hours:minutes:seconds in the Brazilian Portuguese locale.
    QString descricao = o_.descricaoSessao;
    if (descricao.isEmpty())
        descricao = QStringLiteral("Android - ")
                    + QLocale(QLocale::Portuguese, QLocale::Brazil)
                          .toString(QDateTime(o_.hoje, o_.agora), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The new session key is kept in the result, which every writer reads as the session of its
    // rows.
    const int id = GravarSessaoTrabalho(comandos_, descricao, o_.hoje, o_.agora);
    r_.sessao = id;
    return id;
}

void Aplicacao::apagarSessao()
{
    // Must run before the commit, and only when nothing refers to the session.
    executar(QStringLiteral("DELETE FROM SESSOES_TRABALHO WHERE ID_SESSAO = ?"), {r_.sessao});
    r_.sessao = 0;
}

// Looked up by exact description (NOME for an establishment); when missing,
// the user types its code, refused again while it repeats one in use.
std::optional<int> Aplicacao::referencia(const Referencia &ref, const QString &descricao, const QString &proposto)
{
    const QString tabela = QLatin1String(ref.tabela);
    // Establishments are matched by NOME, all the other lookups by DESCRICAO.
    const bool estabelecimento = tabela == QLatin1String("ORIGEM_DESTINOS");
    const QString coluna = estabelecimento ? QStringLiteral("NOME") : QStringLiteral("DESCRICAO");
    const QString chaveCache = tabela + QLatin1Char('\n') + descricao;
    // A description met once (found or created) is never searched or asked again.
    if (auto it = referencias_.constFind(chaveCache); it != referencias_.constEnd())
        return *it;
    // With several rows of the same description, the lowest key is used.
    const QVariant achado = valor(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                                      .arg(QLatin1String(ref.chave), tabela, coluna), {descricao});
    if (achado.isValid()) {
        referencias_.insert(chaveCache, achado.toInt());
        return achado.toInt();
    }
    // The proposal is upper-cased and cut to the table's length. A medicine line reading "aftosa"
    // proposes "AFT" for EVENTOS_SANITARIOS, whose length is 3.
    PedidoCodigo pedido{tabela, TextoIdioma(ref.titulo), descricao, proposto.left(ref.tamanho).toUpper(), ref.tamanho, {}};
    for (;;) {
        // Without a prompt callback, the proposed code is taken as if typed.
        const std::optional<QString> digitado = perguntar_ ? perguntar_(pedido) : std::optional<QString>(pedido.codigoProposto);
        // A cancelled prompt ends the whole import; the caller rolls it back.
        if (!digitado) {
            cancelado_ = true;
            return std::nullopt;
        }
        // The typed code gets the same treatment as the proposal: trimmed, upper-cased and cut to
        // the length.
        const QString codigo = digitado->trimmed().toUpper().left(ref.tamanho);
        // An empty code is refused and the prompt repeats with an error text.
        if (codigo.isEmpty()) {
            pedido.erroAnterior = TextoIdioma(1371);
            continue;
        }
        // A code already in use is refused. The prompt repeats, proposing the code just typed.
        if (existe(QStringLiteral("SELECT 1 FROM %1 WHERE CODIGO = ?").arg(tabela), {codigo})) {
            pedido.erroAnterior = TextoIdioma(1372).arg(codigo);
            pedido.codigoProposto = codigo;
            continue;
        }
        // A fresh key from the generator. The row is cached, so later lines with this description
        // use it without asking.
        const int id = gerador(ref.gerador);
        executar(QStringLiteral("INSERT INTO %1 (%2, CODIGO, %3) VALUES (?, ?, ?)").arg(tabela, QLatin1String(ref.chave), coluna),
                 {id, codigo, descricao});
        referencias_.insert(chaveCache, id);
        return id;
    }
}

void Aplicacao::carregar(const QVector<LinhaAndroid> &linhas)
{
    // Every number at most once, in the order first met; empty numbers are dropped.
    QStringList codigos;
    QSet<QString> vistos;
    const auto incluir = [&](const QString &c) {
        if (!c.isEmpty() && !vistos.contains(c)) {
            vistos.insert(c);
            codigos << c;
        }
    };
    for (const LinhaAndroid &l : linhas) {
        incluir(l.animal);
        // The bull numbers of coverings and births are loaded too, so primeiro finds them without
        // a query.
        if (l.evento == QLatin1String("EVE_INSE") || l.evento == QLatin1String("EVE_COBE")
            || l.evento == QLatin1String("EVE_PART"))
            incluir(l.valor);
    }
    // One prepared statement for every batch: the last one repeats its last number.
    constexpr int Lote = 200;
    QString colunas = QStringLiteral("ID_ANIMAL, COD_ANIMAL");
    for (const char *c : ColunasAnimal)
        colunas += QStringLiteral(", ") + QLatin1String(c);
    // The IN list always holds Lote markers. ORDER BY ID_ANIMAL gives porCodigo_ its lowest-first
    // order: a number sits in one batch only, so all its animals come from one query.
    const QString sql = QStringLiteral("SELECT %1 FROM ANIMAIS WHERE COD_ANIMAL IN (%2) ORDER BY ID_ANIMAL")
                            .arg(colunas, QStringLiteral("?, ").repeated(Lote - 1) + QLatin1Char('?'));
    // With 450 numbers the batches start at 0, 200 and 400. The last one binds its 50 numbers,
    // then number 449 another 150 times.
    for (qsizetype i = 0; i < codigos.size(); i += Lote) {
        QVariantList valores;
        for (qsizetype j = i; j < i + Lote; ++j)
            valores << codigos.at(qMin(j, codigos.size() - 1));
        ComandoBD &q = executar(sql, valores);
        while (q.next()) {
            const int id = q.value(0).toInt();
            // An animal already held keeps its values.
            if (porId_.contains(id))
                continue;
            Animal a;
            a.id = id;
            // The columns after ID_ANIMAL and COD_ANIMAL come in ColunasAnimal order, matching the
            // SELECT built above.
            int c = 2;
            for (const char *coluna : ColunasAnimal)
                a.valores.insert(QLatin1String(coluna), q.value(c++));
            porId_.insert(id, a);
            porCodigo_[q.value(1).toString()].append(id);
        }
    }
    // Withdrawal days of every sanitary event, so sanitary lines never query them.
    ComandoBD &q = executar(QStringLiteral("SELECT ID_EVENTO_SANITARIO, CARENCIA FROM EVENTOS_SANITARIOS"));
    while (q.next())
        carencias_.insert(q.value(0).toInt(), q.value(1));
}

// Stores the animal, then mirrors it in the caches. Its values are null for every ColunasAnimal
// column, with the given columns on top. No column goes pending, since the insert already wrote
// them.
Animal &Aplicacao::novoAnimal(const QString &codigo, std::initializer_list<std::pair<const char *, QVariant>> colunas)
{
    Animal a;
    a.id = GravarAnimalNovo(comandos_, codigo, colunas);
    // Marks the animal so repetido checks escritos_ rather than the database.
    a.novo = true;
    for (const char *coluna : ColunasAnimal)
        a.valores.insert(QLatin1String(coluna), QVariant());
    for (const auto &[coluna, valor] : colunas)
        a.valores.insert(QLatin1String(coluna), valor);
    porCodigo_[codigo].append(a.id);
    return porId_.insert(a.id, a).value();
}

Animal *Aplicacao::primeiro(const QString &codigo)
{
    const auto it = porCodigo_.constFind(codigo);
    // The lowest key with that number, whatever its farm; null when no animal has it.
    return it == porCodigo_.constEnd() || it->isEmpty() ? nullptr : &porId_[it->first()];
}

// The animal of the login farm with this internal number, created when no
// farm has it; none (reported once) when it belongs to another farm.
Animal *Aplicacao::animal(const QString &codigo, int linhaArquivo, bool &criado)
{
    criado = false;
    // A number already resolved returns the same animal without searching again.
    if (auto it = resolvidos_.constFind(codigo); it != resolvidos_.constEnd())
        return &porId_[*it];
    if (deOutraFazenda_.contains(codigo))
        return nullptr;
    bool outra = false;
    // Keys come lowest first, so the login farm's lowest key wins.
    for (const int id : porCodigo_.value(codigo)) {
        if (porId_[id].fazenda().toInt() == o_.fazenda) {
            resolvidos_.insert(codigo, id);
            return &porId_[id];
        }
        outra = true;
    }
    // The number exists only on other farms. It is remembered so the warning, with the file line
    // and the number, is given once.
    if (outra) {
        deOutraFazenda_.insert(codigo);
        r_.avisos << TextoIdioma(1373)
                         .arg(linhaArquivo).arg(TextoIdioma(173), codigo);
        return nullptr;
    }
    // No farm has the number: the animal is created on the login farm with only its farm set.
    Animal &a = novoAnimal(codigo, {{"FG_ID_FAZENDA", o_.fazenda}});
    resolvidos_.insert(codigo, a.id);
    criado = true;
    return &a;
}

// Bulls are found on any farm, and only created when no animal has the number.
int Aplicacao::touro(const QString &codigo, const QVariant &fazenda)
{
    if (const Animal *a = primeiro(codigo))
        return a->id;
    // Created as an external (ORIGEM "E") male on the cow's farm.
    return novoAnimal(codigo, {{"ORIGEM", QStringLiteral("E")}, {"FG_ID_FAZENDA", fazenda}, {"SEXO", QStringLiteral("M")}})
        .id;
}

void Aplicacao::gravarPendentes()
{
    if (!pendente_)
        return;
    Animal &a = porId_[pendente_];
    // Cleared before the early return, so an animal with nothing pending is not visited again.
    pendente_ = 0;
    if (a.pendentes.isEmpty())
        return;
    QString sets;
    QVariantList valores;
    // In the order of ColunasAnimal: the same changes make the same statement.
    for (const char *c : ColunasAnimal) {
        const QString coluna = QLatin1String(c);
        if (!a.pendentes.contains(coluna))
            continue;
        sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + coluna + QStringLiteral(" = ?");
        valores << a.valores.value(coluna);
    }
    // The key is bound last, for the WHERE.
    valores << a.id;
    executar(QStringLiteral("UPDATE ANIMAIS SET %1 WHERE ID_ANIMAL = ?").arg(sets), valores);
    a.pendentes.clear();
}

bool Aplicacao::repetido(const Animal &a, const QString &chave, const QString &sql, const QVariantList &valores)
{
    // Nothing of a new animal is stored except what this import wrote, so memory answers without a
    // query.
    return a.novo ? escritos_.contains(chave) : existe(sql, valores);
}

void Aplicacao::escrito(const Animal &a, const QString &chave)
{
    // Rows of stored animals are found by their query, so only new animals' keys are kept.
    if (a.novo)
        escritos_.insert(chave);
}

bool Aplicacao::linha(const LinhaAndroid &l)
{
    // The options' hook may refuse a line. Its text becomes a Falha, and the caller rolls back the
    // whole import.
    if (o_.antesDaLinha) {
        QString erro;
        if (!o_.antesDaLinha(l, erro))
            throw Falha{erro};
    }
    bool criado = false;
    Animal *a = animal(l.animal, l.linhaArquivo, criado);
    // A cancel ends the import; the caller rolls it back.
    if (cancelado_)
        return false;
    // Another farm's animal: the line is skipped and the import goes on.
    if (!a)
        return true;
    // Moving to another animal writes the previous one's changes first, so at most one animal has
    // changes in memory.
    if (pendente_ != a->id)
        gravarPendentes();
    pendente_ = a->id;
    // A line that created its animal counts as written even when its event writes nothing.
    bool escreveu = criado;
    // An event on the line that created the animal is applied after it.
    if (!l.cadastro())
        escreveu = aplicarEvento(l, *a) || escreveu;
    if (cancelado_)
        return false;
    // Each line adds at most one to the count. A zero count at the end deletes the session.
    if (escreveu)
        ++r_.linhasGravadas;
    return true;
}

bool Aplicacao::aplicarEvento(const LinhaAndroid &l, Animal &a)
{
    const QString &ev = l.evento;
    const QDate data = DataAndroid(l.data, o_.hoje);
    const QTime hora = HoraAndroid(l.hora, o_.agora);
    const QVariant sessao = r_.sessao;
    auto nulo = [](const QVariant &v) { return IdOuNulo(v); };

    if (ev == QLatin1String("EVE_PESA_ELETRO") || ev == QLatin1String("EVE_PESA_MAN")) {
        // An unreadable weight would be 0. VerificarColunasAndroid refuses such a file before this
        // point.
        const double peso = PesoAndroid(l.valor).value_or(0);
        const QString tipo = ev == QLatin1String("EVE_PESA_ELETRO") ? QStringLiteral("E") : QStringLiteral("M");
        // Seventeen significant digits keep two different weights from sharing a key.
        const QString chave = QStringLiteral("P|%1|%2|%3|%4|%5").arg(a.id).arg(data.toJulianDay()).arg(hora.msecsSinceStartOfDay())
                                  .arg(tipo).arg(peso, 0, 'g', 17);
        // A weighing with the same animal, moment, kind and weight is skipped, and false means
        // nothing was written.
        if (repetido(a, chave, QStringLiteral("SELECT 1 FROM PESAGENS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND HORA = ? "
                                              "AND TIPO_LANCAMENTO = ? AND PESO = ?"), {a.id, data, hora, tipo, peso}))
            return false;
        // A cancel here sets cancelado_, and linha then ends the import.
        const auto situacao = referencia(RefSituacaoPesagem, QStringLiteral("NAO INFORMADA"), QStringLiteral("NI"));
        if (!situacao)
            return false;
        // Stamped with the lot, place and category the import now holds for the animal, including
        // changes not yet written.
        GravarPesagemLida(comandos_, {a.id, sessao, data, hora, peso, tipo, *situacao, NuloDoTipo(QMetaType::Int),
                                      nulo(a.lote()), nulo(a.local()), nulo(a.categoria())});
        escrito(a, chave);
        return true;
    }
    if (ev == QLatin1String("EVE_MEDI") || ev == QLatin1String("EVE_VACI")) {
        const bool vacina = ev == QLatin1String("EVE_VACI");
        // The line's value is both the event's description and its proposed code.
        const auto evento = referencia(RefSanitario, l.valor, l.valor);
        if (!evento)
            return false;
        // "2" for a vaccine, "1" for a medicine; only vaccines get VACINA "S".
        const QString tipo = vacina ? QStringLiteral("2") : QStringLiteral("1");
        const QString chave = QStringLiteral("S|%1|%2|%3|%4|%5").arg(a.id).arg(*evento).arg(data.toJulianDay())
                                  .arg(hora.msecsSinceStartOfDay()).arg(tipo);
        if (repetido(a, chave, QStringLiteral("SELECT 1 FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = ? AND FG_ID_EVENTO = ? "
                                              "AND DATA = ? AND HORA = ? AND TIPO = ?"), {a.id, *evento, data, hora, tipo}))
            return false;
        executar(QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_EVENTO, DATA, "
                                "HORA, TIPO, VACINA, FG_ID_SESSAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {gerador("GEN_DADO_SANITARIO"), a.id, *evento, data, hora, tipo,
                  vacina ? QVariant(QStringLiteral("S")) : NuloDoTipo(QMetaType::QString), sessao});
        escrito(a, chave);
        // The animal's withdrawal end moves as a record typed in the office
        // moves it (AplicarCarencia), with the event's days read once.
        const QDate fim = FimCarencia(data, carencias_.value(*evento));
        const QDate atual = a.valor("DATA_CARENCIA").toDate();
        // The end only moves later. An end already at or after fim stays, and an invalid fim
        // changes nothing. The new end goes pending like any other column.
        if (fim.isValid() && (!atual.isValid() || atual < fim))
            a.definir(QStringLiteral("DATA_CARENCIA"), fim);
        return true;
    }
    // The writers of coverings, diagnoses, births and movements may read the
    // animal's stored row: it gets its changes first.
    const bool reproducaoOuMovimento = ev == QLatin1String("EVE_INSE") || ev == QLatin1String("EVE_COBE")
                                       || ev == QLatin1String("EVE_DIAG_PRENHEZ") || ev == QLatin1String("EVE_PART")
                                       || ev == QLatin1String("EVE_MOVI_ENTRADA") || ev == QLatin1String("EVE_MOVI_SAIDA");
    // Writes the pending changes, then marks the animal pending again, so changes made later by
    // this line are still written.
    if (reproducaoOuMovimento) {
        gravarPendentes();
        pendente_ = a.id;
    }
    if (ev == QLatin1String("EVE_INSE") || ev == QLatin1String("EVE_COBE")) {
        DadosCobertura d;
        d.animal = a.id;
        d.data = data;
        d.hora = hora;
        // An insemination line; a covering without a bull number is a natural mating, and with one
        // a controlled mating.
        d.tipo = ev == QLatin1String("EVE_INSE") ? TipoInseminacao
                 : l.valor.isEmpty()              ? TipoMonta
                                                  : TipoMontaControlada;
        // A covering with the same moment and type is skipped. The type is stored as its one
        // character.
        if (existe(QStringLiteral("SELECT 1 FROM COBERTURAS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND HORA = ? AND TIPO = ?"),
                   {a.id, data, hora, QString(QLatin1Char(d.tipo))}))
            return false;
        if (!l.valor.isEmpty())
            d.touro = touro(l.valor, a.fazenda());
        d.lote = a.lote();
        d.fazenda = a.fazenda();
        d.sessao = sessao;
        // The number is taken first, then the covering is written with it. A failure of either is
        // a database error for the whole import.
        const auto numeracao = coberturas_.NumerarNovaCobertura(a.id);
        if (!numeracao || !coberturas_.GravarNovaCobertura(d, *numeracao))
            throw Falha{coberturas_.ultimoErro()};
        return true;
    }
    if (ev == QLatin1String("EVE_DIAG_PRENHEZ"))
        return reproducao(l, a, false);
    if (ev == QLatin1String("EVE_PART"))
        return reproducao(l, a, true);
    if (ev == QLatin1String("EVE_MOVI_ENTRADA") || ev == QLatin1String("EVE_MOVI_SAIDA")) {
        const bool entrada = ev == QLatin1String("EVE_MOVI_ENTRADA");
        const QString tipo = entrada ? QStringLiteral("E") : QStringLiteral("S");
        if (existe(QStringLiteral("SELECT 1 FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = ? AND DATA = ? "
                                  "AND HORA = ? AND TIPO = ?"), {a.id, data, hora, tipo}))
            return false;
        // The establishment is matched by name, and may be created through the prompt.
        const auto lugar = referencia(RefEstabelecimento, l.valor, l.valor);
        if (!lugar)
            return false;
        if (!entrada) {
            // An animal out of the herd, or already taken off the farm by
            // its latest exit, has its exit recorded.
            QString erro;
            const auto fora = ServicoSaidaRebanho(movimentos_.banco()).recusaSaidaFazenda(a.id, o_.fazenda, erro);
            // nullopt is a database error; true means the exit is refused and the line writes
            // nothing.
            if (!fora)
                throw Falha{erro};
            if (*fora)
                return false;
        }
        // Written by the movement writer the office entry and the reader
        // download use.
        const MovimentoExterno m = MovimentoExternoAnimal(a.id, entrada, *lugar, o_.fazenda, data, hora, sessao);
        if (!movimentos_.inserirMovimentoExterno(m))
            throw Falha{movimentos_.ultimoErro()};
        // The animal's farm becomes the movement's destination. It is written with the animal's
        // other pending changes.
        a.definir(QStringLiteral("FG_ID_FAZENDA"), m.destino);
        return true;
    }
    // Any event not matched above ends here. An unknown event changes nothing and returns false.
    bool cancelado = false;
    const bool mudou = atributo(l, a, cancelado);
    return mudou && !cancelado;
}

// Diagnosis or birth, with the covering it judges: the animal's latest
// covering unless it already calved, else a covering 30 days earlier.
bool Aplicacao::reproducao(const LinhaAndroid &l, const Animal &a, bool parto)
{
    const QDate data = DataAndroid(l.data, o_.hoje);
    const QTime hora = HoraAndroid(l.hora, o_.agora);
    // A value starting with 'P' is a pregnant diagnosis; any other value is empty.
    const bool prenhe = l.valor.startsWith(QLatin1Char('P'));
    // Births are unique per cow and day, diagnoses per cow, day and hour.
    if (parto ? existe(QStringLiteral("SELECT 1 FROM PARTOS WHERE FG_ID_ANIMAL = ? AND DATA = ?"), {a.id, data})
              : existe(QStringLiteral("SELECT 1 FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND HORA = ?"),
                       {a.id, data, hora}))
        return false;

    std::optional<int> tipoParto, situacaoParto;
    if (parto) {
        tipoParto = referencia(RefTipoParto, QStringLiteral("NAO INFORMADO"), QStringLiteral("NI"));
        if (!tipoParto)
            return false;
        situacaoParto = referencia(RefSituacaoParto, QStringLiteral("NAO INFORMADO"), QStringLiteral("NI"));
        if (!situacaoParto)
            return false;
    }

    // The latest covering by its number, unnumbered ones last, the highest key breaking ties.
    ComandoBD &q = executar(QStringLiteral("SELECT FIRST 1 ID_COBERTURA, DATA, CONTROLE FROM COBERTURAS "
                                          "WHERE FG_ID_ANIMAL = ? ORDER BY NROCOBERTURA DESC NULLS LAST, ID_COBERTURA DESC"),
                           {a.id});
    QVariant idCobertura;
    QDate dataCobertura;
    // CONTROLE "3" is what this method sets on a covering judged by a birth, so a calved covering
    // is never judged again.
    if (q.next() && q.value(2).toString() != QLatin1String("3")) {
        idCobertura = q.value(0);
        dataCobertura = q.value(1).toDate();
    } else {
        DadosCobertura d;
        d.animal = a.id;
        // No usable covering: a natural mating 30 days before the event is created, its date
        // passed through RecuarDataFutura with today.
        d.data = RecuarDataFutura(data.addDays(-30), o_.hoje);
        d.hora = hora;
        d.tipo = TipoMonta;
        d.lote = a.lote();
        d.fazenda = a.fazenda();
        // A birth's bull is only looked up and never created.
        if (parto && !l.valor.isEmpty())
            if (const Animal *touroDoParto = primeiro(l.valor))
                d.touro = touroDoParto->id;
        NumeracaoCobertura n;
        // One above the cow's highest covering number: coverings 1 to 3 give 4, and none gives 1.
        n.numero = valor(QStringLiteral("SELECT COALESCE(MAX(NROCOBERTURA), 0) + 1 FROM COBERTURAS WHERE FG_ID_ANIMAL = ?"),
                         {a.id}).toInt();
        const auto id = coberturas_.GravarNovaCobertura(d, n);
        if (!id)
            throw Falha{coberturas_.ultimoErro()};
        idCobertura = *id;
        dataCobertura = d.data;
        // The covering made for a birth is marked as calved at once.
        if (parto)
            executar(QStringLiteral("UPDATE COBERTURAS SET PARIU = 'S' WHERE ID_COBERTURA = ?"), {idCobertura});
    }
    // "3" after a birth, "2" for pregnant, "1" for not pregnant.
    const QString controle = parto ? QStringLiteral("3") : prenhe ? QStringLiteral("2") : QStringLiteral("1");
    executar(QStringLiteral("UPDATE COBERTURAS SET CONTROLE = ? WHERE ID_COBERTURA = ?"), {controle, idCobertura});

    if (parto) {
        // The birth number follows the same rule: highest plus one, 1 for a first birth.
        const int nro = valor(QStringLiteral("SELECT COALESCE(MAX(NROPARTO), 0) + 1 FROM PARTOS WHERE FG_ID_ANIMAL = ?"),
                              {a.id}).toInt();
        executar(QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, HORA, NROPARTO, DATA_COBERTURA, "
                                "FG_ID_TIPO_PARTO, FG_ID_SITUACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {gerador("GEN_PARTO"), a.id, data, hora, nro, dataCobertura, *tipoParto, *situacaoParto});
    } else {
        executar(QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, HORA, PRENHA, "
                                "DATA_COBERTURA) VALUES (?, ?, ?, ?, ?, ?)"),
                 {gerador("GEN_DIAGNOSTICO"), a.id, data, hora, prenhe ? QStringLiteral("S") : QStringLiteral("N"),
                  dataCobertura});
    }
    // The cow's coverings as her rows now say.
    if (!coberturas_.AcertarEstadoCoberturas(a.id))
        throw Falha{coberturas_.ultimoErro()};
    return true;
}

// Attribute events; any other code changes nothing. True when a column changed.
bool Aplicacao::atributo(const LinhaAndroid &l, Animal &a, bool &cancelado)
{
    const QString &ev = l.evento;
    QString coluna;
    QVariant novo;
    if (ev == QLatin1String("EVE_SEXO")) {
        coluna = QStringLiteral("SEXO");
        // Only the first character of the value is kept.
        novo = l.valor.left(1);
    } else if (ev == QLatin1String("EVE_NUME_MANEJO")) {
        coluna = QStringLiteral("NOME");
        novo = l.valor;
    } else if (ev == QLatin1String("EVE_RGD")) {
        coluna = QStringLiteral("RGD");
        novo = l.valor;
    } else if (ev == QLatin1String("EVE_RGN")) {
        coluna = QStringLiteral("RGN");
        novo = l.valor;
    } else {
        // The first entry whose event matches sets the column; its lookup may prompt for a code.
        for (const auto &ref : Referencias) {
            if (ev != QLatin1String(ref.evento))
                continue;
            const auto id = referencia(ref, l.valor, l.valor);
            // Reported through cancelado; referencia has also set cancelado_, so linha ends the
            // import.
            if (!id) {
                cancelado = true;
                return false;
            }
            coluna = QLatin1String(ref.colunaAnimal);
            novo = *id;
        }
    }
    if (coluna.isEmpty())
        return false;
    const bool mudou = a.definir(coluna, novo);
    // The initial category is set once, from the first category a line gives while it is still
    // null.
    if (coluna == QLatin1String("FG_ID_CATEGORIA") && a.valor("FG_ID_CATEGORIA_INICIAL").isNull())
        a.definir(QStringLiteral("FG_ID_CATEGORIA_INICIAL"), novo);
    // Only a change of the main column counts; the initial category alone does not make the line
    // written.
    return mudou;
}

// The column a line's value goes into (its value as it is written there),
// and the name of the field for the user.
struct DestinoValor
{
    // Table and column whose metadata judge the value.
    const char *tabela = nullptr;
    const char *coluna = nullptr;
    QVariant valor;
    // Field name for the user's message.
    QString campo;
};

// nullopt for events whose value is not checked, such as sex or a diagnosis.
std::optional<DestinoValor> destinoDoValor(const LinhaAndroid &l)
{
    const QString &ev = l.evento;
    const auto em = [&l](const char *tabela, const char *coluna, QString campo = QString()) {
        // Without its own field name, the line's task text names the field.
        return DestinoValor{tabela, coluna, l.valor, campo.isEmpty() ? l.tarefa : campo};
    };
    if (ev == QLatin1String("EVE_PESA_ELETRO") || ev == QLatin1String("EVE_PESA_MAN")) {
        DestinoValor d = em("PESAGENS", "PESO");
        // A readable weight is checked as a number; an unreadable one is checked as the raw text.
        if (const auto peso = PesoAndroid(l.valor))
            d.valor = *peso;
        return d;
    }
    if (ev == QLatin1String("EVE_MEDI") || ev == QLatin1String("EVE_VACI"))
        return em("EVENTOS_SANITARIOS", "DESCRICAO");
    // The bull of a covering is created with this number; that of a birth
    // is looked up by it.
    if (ev == QLatin1String("EVE_INSE") || ev == QLatin1String("EVE_COBE") || ev == QLatin1String("EVE_PART"))
        return em("ANIMAIS", "COD_ANIMAL", TextoIdioma(206));
    if (ev == QLatin1String("EVE_MOVI_ENTRADA") || ev == QLatin1String("EVE_MOVI_SAIDA"))
        return em("ORIGEM_DESTINOS", "NOME", TextoIdioma(797));
    if (ev == QLatin1String("EVE_NUME_MANEJO"))
        return em("ANIMAIS", "NOME");
    if (ev == QLatin1String("EVE_RGD"))
        return em("ANIMAIS", "RGD");
    if (ev == QLatin1String("EVE_RGN"))
        return em("ANIMAIS", "RGN");
    for (const auto &ref : Referencias)
        if (ev == QLatin1String(ref.evento))
            return em(ref.tabela, "DESCRICAO");
    return std::nullopt;
}

} // namespace

std::optional<RecusaColunaAndroid> VerificarColunasAndroid(const QString &conexao, const QVector<LinhaAndroid> &linhas)
{
    VerificacaoColunas colunas(conexao);
    const auto recusa = [](const LinhaAndroid &l, const QString &campo, const QString &motivo) {
        // Registration lines show the animal's number, event lines their value.
        return RecusaColunaAndroid{l.linhaArquivo, QStringLiteral("Linha %1, %2: \"%3\" (%4)")
                                                       .arg(l.linhaArquivo)
                                                       .arg(campo, l.cadastro() ? l.animal : l.valor, motivo),
                                   QString()};
    };
    const auto metadados = [&colunas](const QString &tabela, const QString &coluna) {
        MetadadosColuna m;
        m.nome = coluna;
        // Without metadata the column keeps only its name, which DescreverProblema then receives.
        if (const MetadadosColuna *c = colunas.coluna(tabela, coluna))
            m = *c;
        return m;
    };
    const auto verificar = [&](const LinhaAndroid &l, const DestinoValor &d) -> std::optional<RecusaColunaAndroid> {
        const QString tabela = QLatin1String(d.tabela);
        const QString coluna = QLatin1String(d.coluna);
        const ProblemaValor problema = colunas.verificar(tabela, coluna, d.valor);
        if (problema == ProblemaValor::Nenhum)
            return std::nullopt;
        if (problema == ProblemaValor::ErroBanco)
            return RecusaColunaAndroid{0, QString(), TextoErroBD(colunas.erro())};
        return recusa(l, d.campo, DescreverProblema(problema, metadados(tabela, coluna)));
    };
    // A weight goes where the weighing window's weight box would have taken
    // it, and by the same rules: what the box or the window's save refuses
    // (a minus, more decimals than are kept, nothing above zero) refuses the
    // file rather than becoming another weighing than the one written.
    const auto verificarPeso = [&](const LinhaAndroid &l) -> std::optional<RecusaColunaAndroid> {
        if (!colunas.coluna(QStringLiteral("PESAGENS"), QStringLiteral("PESO"))) {
            // No metadata because the read failed is a database error. No metadata without an
            // error is left to the check below.
            if (colunas.erro().isValid())
                return RecusaColunaAndroid{0, QString(), TextoErroBD(colunas.erro())};
            return std::nullopt;   // said by the column check that follows
        }
        const MetadadosColuna m = metadados(QStringLiteral("PESAGENS"), QStringLiteral("PESO"));
        QString digitado = l.valor.trimmed();
        // A dot becomes a comma, so "12.5" is checked as the box would take "12,5".
        digitado.replace(QLatin1Char('.'), QLatin1Char(','));
        const ProblemaValor problema = ProblemaDoNumeroDigitado(m, digitado, false);
        if (problema != ProblemaValor::Nenhum)
            return recusa(l, l.tarefa, DescreverProblema(problema, m));
        // A weight that is unreadable, zero or negative is refused, since aplicarEvento would
        // write an unreadable one as 0.
        if (PesoAndroid(l.valor).value_or(0) <= 0)
            return recusa(l, l.tarefa, QStringLiteral("o peso precisa ser maior que zero"));
        return std::nullopt;
    };
    for (const LinhaAndroid &l : linhas) {
        // An event line repeats the number of the registration line above it.
        if (l.cadastro()) {
            if (auto r = verificar(l, {"ANIMAIS", "COD_ANIMAL", l.animal, TextoIdioma(173)}))
                return r;
            continue;
        }
        // Only event lines with a value are checked.
        if (l.valor.isEmpty())
            continue;
        // A weight meets both checks: the box's number rules, then the PESO column.
        if (l.evento == QLatin1String("EVE_PESA_ELETRO") || l.evento == QLatin1String("EVE_PESA_MAN"))
            if (auto r = verificarPeso(l))
                return r;
        if (const auto destino = destinoDoValor(l))
            if (auto r = verificar(l, *destino))
                return r;
    }
    return std::nullopt;
}

// The lowest key of the establishments with that code. nullopt when none has it or the query
// fails.
std::optional<int> FazendaPorCodigo(QSqlDatabase banco, const QString &codigo)
{
    ComandoBD q(banco);
    q.prepare(QStringLiteral("SELECT FIRST 1 ID_ORIGEM_DESTINO FROM ORIGEM_DESTINOS WHERE CODIGO = ? ORDER BY ID_ORIGEM_DESTINO"));
    q.addBindValue(codigo);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

ResultadoAndroid AplicarImportacaoAndroid(QSqlDatabase banco, const QVector<LinhaAndroid> &linhas,
                                          const OpcoesAndroid &opcoes, const PerguntaCodigo &perguntar)
{
    ResultadoAndroid r;
    // Checked before the transaction opens, so a refused file writes nothing.
    if (const auto recusa = VerificarColunasAndroid(banco.connectionName(), linhas)) {
        if (!recusa->erroBanco.isEmpty()) {
            r.erro = recusa->erroBanco;
            return r;
        }
        // A value that does not fit: the line and the text go to the user, under
        // MensagemValorNaoCabe.
        r.linhaErro = recusa->linhaArquivo;
        r.mensagem = MensagemValorNaoCabe;
        r.erro = recusa->texto;
        return r;
    }
    TransacaoBD transacao(banco);
    if (!transacao.iniciar()) {
        r.erro = transacao.erro();
        return r;
    }
    Aplicacao ap(banco, opcoes, perguntar, r);
    // The file line in progress, named in a database error's message.
    int atual = 0;
    try {
        ap.criarSessao();
        ap.carregar(linhas);
        for (const LinhaAndroid &l : linhas) {
            atual = l.linhaArquivo;
            if (!ap.linha(l)) {
                // A cancel rolls back and empties the result, dropping the session, counts and
                // warnings.
                transacao.desfazer();
                r = ResultadoAndroid{};
                r.cancelado = true;
                return r;
            }
        }
        // Zeroed before the last write, so its failure is not blamed on the last line.
        atual = 0;
        ap.concluir();
        // No line wrote anything, so the session is deleted inside the same transaction.
        if (r.linhasGravadas == 0)
            ap.apagarSessao();
    } catch (const Falha &f) {
        transacao.desfazer();
        r = ResultadoAndroid{};
        r.linhaErro = atual;
        // The message names the line when one was in progress; otherwise it is the bare error
        // text.
        r.erro = atual ? (TextoIdioma(1452) + QStringLiteral(": %2")).arg(atual).arg(f.texto) : f.texto;
        return r;
    }
    // A failed commit empties the result, so gravado stays false.
    if (!transacao.confirmar()) {
        r = ResultadoAndroid{};
        r.erro = transacao.erro();
        return r;
    }
    r.gravado = true;
    return r;
}

} // namespace bovanta
