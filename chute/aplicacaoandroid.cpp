#include "chute/aplicacaoandroid.h"
#include "chute/aplicacaobloco.h"
#include "core/base/textos.h"
#include "core/dados/comandospreparados.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacaobd.h"
#include "core/dados/verificacaocolunas.h"
#include "herd/gravacaorebanho.h"
#include "core/regras/coberturas.h"
#include "core/regras/movimentacoes.h"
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

struct Referencia
{
    const char *evento;
    const char *tabela;
    const char *chave;
    const char *gerador;
    const char *colunaAnimal;   // column of ANIMAIS it sets, when any
    int tamanho;
    int titulo;
};

const Referencia Referencias[] = {
    {"EVE_CATE", "CATEGORIAS", "ID_CATEGORIA", "GEN_CATEGORIA", "FG_ID_CATEGORIA", 2, 154},
    {"EVE_RACA", "RACAS", "ID_RACA", "GEN_RACA", "FG_ID_RACA", 3, 166},
    {"EVE_ERAS", "ERAS", "ID_ERAS", "GEN_ERAS", "FG_ID_ERAS", 2, 795},
    {"EVE_LOTE", "LOTES", "ID_LOTE", "GEN_LOTE", "FG_ID_LOTE", 4, 155},
    {"EVE_LOCA", "LOCAIS", "ID_LOCAL", "GEN_LOCAL", "FG_ID_LOCAL", 4, 156},
    {"EVE_REBA", "REBANHOS", "ID_REBANHO", "GEN_REBANHO", "FG_ID_REBANHO", 2, 157},
};
const Referencia RefSanitario{"", "EVENTOS_SANITARIOS", "ID_EVENTO_SANITARIO", "GEN_EVENTO_SANITARIO", nullptr, 3, 48};
const Referencia RefEstabelecimento{"", "ORIGEM_DESTINOS", "ID_ORIGEM_DESTINO", "GEN_ORIGEM_DESTINOS", nullptr, 4, 797};
const Referencia RefSituacaoPesagem{"", "SITUACOES_PESAGENS", "ID_SITUACAO_PESAGEM", "GEN_SITUACAO_PESAGEM", nullptr, 2, 164};
const Referencia RefTipoParto{"", "TIPOS_DE_PARTOS", "ID_PARTO", "GEN_TIPO_DE_PARTO", nullptr, 2, 161};
const Referencia RefSituacaoParto{"", "SITUACOES_PARTOS", "ID_SITUACAO", "GEN_SITUACOES_PARTO", nullptr, 2, 163};

struct Animal
{
    int id = 0;
    QVariant fazenda, lote, local, categoria;
};

class Aplicacao
{
public:
    Aplicacao(QSqlDatabase banco, const OpcoesAndroid &o, const PerguntaCodigo &p, ResultadoAndroid &r)
        : banco_(banco), o_(o), perguntar_(p), r_(r), coberturas_(banco), movimentos_(banco), comandos_(banco)
    {
        movimentos_.reusarComandos(true);   // one import, one transaction
    }

    // False when the user cancelled; throws Falha on a database error.
    bool linha(const LinhaAndroid &l);
    int criarSessao();
    void apagarSessao();

private:
    // Each statement is prepared once per import: a file of thousands of
    // lines runs the same few statements over and over.
    QSqlQuery &executar(const QString &sql, const QVariantList &valores = {}) { return comandos_.executar(sql, valores); }
    QVariant valor(const QString &sql, const QVariantList &valores = {}) { return comandos_.valor(sql, valores); }
    bool existe(const QString &sql, const QVariantList &valores) { return comandos_.existe(sql, valores); }
    int gerador(const char *nome) { return comandos_.gerador(nome); }
    std::optional<int> referencia(const Referencia &ref, const QString &descricao, const QString &proposto);
    std::optional<Animal> animal(const QString &codigo, int linhaArquivo, bool &criado);
    Animal lerAnimal(int id);
    int touro(const QString &codigo, const QVariant &fazenda);
    bool aplicarEvento(const LinhaAndroid &l, Animal &a);   // true when it wrote something
    bool reproducao(const LinhaAndroid &l, const Animal &a, bool parto);
    bool atributo(const LinhaAndroid &l, Animal &a, bool &cancelado);

    QSqlDatabase banco_;
    const OpcoesAndroid &o_;
    const PerguntaCodigo &perguntar_;
    ResultadoAndroid &r_;
    ServicoCoberturas coberturas_;
    ServicoMovimentacoes movimentos_;
    ComandosPreparados comandos_;
    QHash<QString, Animal> animais_;    // internal number -> its row, this import
    QSet<QString> deOutraFazenda_;
    QHash<QString, int> referencias_;   // table + description -> key
    bool cancelado_ = false;
};

int Aplicacao::criarSessao()
{
    QString descricao = o_.descricaoSessao;
    if (descricao.isEmpty())
        descricao = QStringLiteral("Android - ")
                    + QLocale(QLocale::Portuguese, QLocale::Brazil)
                          .toString(QDateTime(o_.hoje, o_.agora), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const int id = GravarSessaoTrabalho(comandos_, descricao, o_.hoje, o_.agora);
    r_.sessao = id;
    return id;
}

void Aplicacao::apagarSessao()
{
    executar(QStringLiteral("DELETE FROM SESSOES_TRABALHO WHERE ID_SESSAO = ?"), {r_.sessao});
    r_.sessao = 0;
}

// Looked up by exact description (NOME for an establishment); when missing,
// the user types its code, refused again while it repeats one in use.
std::optional<int> Aplicacao::referencia(const Referencia &ref, const QString &descricao, const QString &proposto)
{
    const QString tabela = QLatin1String(ref.tabela);
    const bool estabelecimento = tabela == QLatin1String("ORIGEM_DESTINOS");
    const QString coluna = estabelecimento ? QStringLiteral("NOME") : QStringLiteral("DESCRICAO");
    const QString chaveCache = tabela + QLatin1Char('\n') + descricao;
    if (auto it = referencias_.constFind(chaveCache); it != referencias_.constEnd())
        return *it;
    const QVariant achado = valor(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                                      .arg(QLatin1String(ref.chave), tabela, coluna), {descricao});
    if (achado.isValid()) {
        referencias_.insert(chaveCache, achado.toInt());
        return achado.toInt();
    }
    PedidoCodigo pedido{tabela, TextoIdioma(ref.titulo), descricao, proposto.left(ref.tamanho).toUpper(), ref.tamanho, {}};
    for (;;) {
        const std::optional<QString> digitado = perguntar_ ? perguntar_(pedido) : std::optional<QString>(pedido.codigoProposto);
        if (!digitado) {
            cancelado_ = true;
            return std::nullopt;
        }
        const QString codigo = digitado->trimmed().toUpper().left(ref.tamanho);
        if (codigo.isEmpty()) {
            pedido.erroAnterior = QStringLiteral("Informe o código");
            continue;
        }
        if (existe(QStringLiteral("SELECT 1 FROM %1 WHERE CODIGO = ?").arg(tabela), {codigo})) {
            pedido.erroAnterior = QStringLiteral("Código \"%1\" já existe").arg(codigo);
            pedido.codigoProposto = codigo;
            continue;
        }
        const int id = gerador(ref.gerador);
        executar(QStringLiteral("INSERT INTO %1 (%2, CODIGO, %3) VALUES (?, ?, ?)").arg(tabela, QLatin1String(ref.chave), coluna),
                 {id, codigo, descricao});
        referencias_.insert(chaveCache, id);
        return id;
    }
}

Animal Aplicacao::lerAnimal(int id)
{
    QSqlQuery &q = executar(QStringLiteral("SELECT FG_ID_FAZENDA, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_CATEGORIA "
                                          "FROM ANIMAIS WHERE ID_ANIMAL = ?"), {id});
    Animal a;
    a.id = id;
    if (q.next()) {
        a.fazenda = q.value(0);
        a.lote = q.value(1);
        a.local = q.value(2);
        a.categoria = q.value(3);
    }
    return a;
}

// The animal of the login farm with this internal number, created when no
// farm has it; nullopt (reported once) when it belongs to another farm.
std::optional<Animal> Aplicacao::animal(const QString &codigo, int linhaArquivo, bool &criado)
{
    criado = false;
    if (auto it = animais_.constFind(codigo); it != animais_.constEnd())
        return *it;
    if (deOutraFazenda_.contains(codigo))
        return std::nullopt;
    QSqlQuery &q = executar(QStringLiteral("SELECT ID_ANIMAL, FG_ID_FAZENDA FROM ANIMAIS WHERE COD_ANIMAL = ? "
                                          "ORDER BY ID_ANIMAL"), {codigo});
    bool outra = false;
    while (q.next()) {
        if (q.value(1).toInt() == o_.fazenda) {
            const Animal a = lerAnimal(q.value(0).toInt());
            animais_.insert(codigo, a);
            return a;
        }
        outra = true;
    }
    if (outra) {
        deOutraFazenda_.insert(codigo);
        r_.avisos << QStringLiteral("Linha %1: %2 %3 pertence a outra fazenda; não foi alterado")
                         .arg(linhaArquivo).arg(TextoIdioma(173), codigo);
        return std::nullopt;
    }
    const int id = GravarAnimalNovo(comandos_, codigo, {{"FG_ID_FAZENDA", o_.fazenda}});
    Animal a;
    a.id = id;
    a.fazenda = o_.fazenda;
    animais_.insert(codigo, a);
    criado = true;
    return a;
}

int Aplicacao::touro(const QString &codigo, const QVariant &fazenda)
{
    const QVariant achado = valor(QStringLiteral("SELECT FIRST 1 ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = ? "
                                                 "ORDER BY ID_ANIMAL"), {codigo});
    if (achado.isValid())
        return achado.toInt();
    return GravarAnimalNovo(comandos_, codigo,
                            {{"ORIGEM", QStringLiteral("E")}, {"FG_ID_FAZENDA", fazenda}, {"SEXO", QStringLiteral("M")}});
}

bool Aplicacao::linha(const LinhaAndroid &l)
{
    if (o_.antesDaLinha) {
        QString erro;
        if (!o_.antesDaLinha(l, erro))
            throw Falha{erro};
    }
    bool criado = false;
    std::optional<Animal> a = animal(l.animal, l.linhaArquivo, criado);
    if (cancelado_)
        return false;
    if (!a)
        return true;
    bool escreveu = criado;
    // An event on the line that created the animal is applied after it.
    if (!l.cadastro()) {
        escreveu = aplicarEvento(l, *a) || escreveu;
        animais_.insert(l.animal, *a);   // the animal's values as they now stand
    }
    if (cancelado_)
        return false;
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
        const double peso = PesoAndroid(l.valor).value_or(0);
        const QString tipo = ev == QLatin1String("EVE_PESA_ELETRO") ? QStringLiteral("E") : QStringLiteral("M");
        if (existe(QStringLiteral("SELECT 1 FROM PESAGENS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND HORA = ? "
                                  "AND TIPO_LANCAMENTO = ? AND PESO = ?"), {a.id, data, hora, tipo, peso}))
            return false;
        const auto situacao = referencia(RefSituacaoPesagem, QStringLiteral("NAO INFORMADA"), QStringLiteral("NI"));
        if (!situacao)
            return false;
        GravarPesagemLida(comandos_, {a.id, sessao, data, hora, peso, tipo, *situacao, NuloDoTipo(QMetaType::Int),
                                      nulo(a.lote), nulo(a.local), nulo(a.categoria)});
        return true;
    }
    if (ev == QLatin1String("EVE_MEDI") || ev == QLatin1String("EVE_VACI")) {
        const bool vacina = ev == QLatin1String("EVE_VACI");
        const auto evento = referencia(RefSanitario, l.valor, l.valor);
        if (!evento)
            return false;
        const QString tipo = vacina ? QStringLiteral("2") : QStringLiteral("1");
        if (existe(QStringLiteral("SELECT 1 FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = ? AND FG_ID_EVENTO = ? "
                                  "AND DATA = ? AND HORA = ? AND TIPO = ?"), {a.id, *evento, data, hora, tipo}))
            return false;
        executar(QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_EVENTO, DATA, "
                                "HORA, TIPO, VACINA, FG_ID_SESSAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {gerador("GEN_DADO_SANITARIO"), a.id, *evento, data, hora, tipo,
                  vacina ? QVariant(QStringLiteral("S")) : NuloDoTipo(QMetaType::QString), sessao});
        // The animal's withdrawal end moves as a record typed in the office moves it.
        QSqlError erroCarencia;
        if (!AplicarCarencia(banco_, a.id, *evento, data, &erroCarencia))
            throw Falha{erroCarencia.text()};
        return true;
    }
    if (ev == QLatin1String("EVE_INSE") || ev == QLatin1String("EVE_COBE")) {
        DadosCobertura d;
        d.animal = a.id;
        d.data = data;
        d.hora = hora;
        d.tipo = ev == QLatin1String("EVE_INSE") ? TipoInseminacao
                 : l.valor.isEmpty()              ? TipoMonta
                                                  : TipoMontaControlada;
        if (existe(QStringLiteral("SELECT 1 FROM COBERTURAS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND HORA = ? AND TIPO = ?"),
                   {a.id, data, hora, QString(QLatin1Char(d.tipo))}))
            return false;
        if (!l.valor.isEmpty())
            d.touro = touro(l.valor, a.fazenda);
        d.lote = a.lote;
        d.fazenda = a.fazenda;
        d.sessao = sessao;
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
        const auto lugar = referencia(RefEstabelecimento, l.valor, l.valor);
        if (!lugar)
            return false;
        // Written by the movement writer the office entry and the reader
        // download use.
        const MovimentoExterno m = MovimentoExternoAnimal(a.id, entrada, *lugar, o_.fazenda, data, hora, sessao);
        if (!movimentos_.inserirMovimentoExterno(m))
            throw Falha{movimentos_.ultimoErro()};
        executar(QStringLiteral("UPDATE ANIMAIS SET FG_ID_FAZENDA = ? WHERE ID_ANIMAL = ?"), {m.destino, a.id});
        a.fazenda = m.destino;
        return true;
    }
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
    const bool prenhe = l.valor.startsWith(QLatin1Char('P'));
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

    QSqlQuery &q = executar(QStringLiteral("SELECT FIRST 1 ID_COBERTURA, DATA, CONTROLE FROM COBERTURAS "
                                          "WHERE FG_ID_ANIMAL = ? ORDER BY NROCOBERTURA DESC NULLS LAST, ID_COBERTURA DESC"),
                           {a.id});
    QVariant idCobertura;
    QDate dataCobertura;
    if (q.next() && q.value(2).toString() != QLatin1String("3")) {
        idCobertura = q.value(0);
        dataCobertura = q.value(1).toDate();
    } else {
        DadosCobertura d;
        d.animal = a.id;
        d.data = RecuarDataFutura(data.addDays(-30), o_.hoje);
        d.hora = hora;
        d.tipo = TipoMonta;
        d.lote = a.lote;
        d.fazenda = a.fazenda;
        if (parto && !l.valor.isEmpty())
            d.touro = valor(QStringLiteral("SELECT FIRST 1 ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = ? ORDER BY ID_ANIMAL"),
                            {l.valor});
        NumeracaoCobertura n;
        n.numero = valor(QStringLiteral("SELECT COALESCE(MAX(NROCOBERTURA), 0) + 1 FROM COBERTURAS WHERE FG_ID_ANIMAL = ?"),
                         {a.id}).toInt();
        const auto id = coberturas_.GravarNovaCobertura(d, n);
        if (!id)
            throw Falha{coberturas_.ultimoErro()};
        idCobertura = *id;
        dataCobertura = d.data;
        if (parto)
            executar(QStringLiteral("UPDATE COBERTURAS SET PARIU = 'S' WHERE ID_COBERTURA = ?"), {idCobertura});
    }
    const QString controle = parto ? QStringLiteral("3") : prenhe ? QStringLiteral("2") : QStringLiteral("1");
    executar(QStringLiteral("UPDATE COBERTURAS SET CONTROLE = ? WHERE ID_COBERTURA = ?"), {controle, idCobertura});

    if (parto) {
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
        for (const auto &ref : Referencias) {
            if (ev != QLatin1String(ref.evento))
                continue;
            const auto id = referencia(ref, l.valor, l.valor);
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
    const bool mudou = executar(QStringLiteral("UPDATE ANIMAIS SET %1 = ? WHERE ID_ANIMAL = ? "
                                               "AND (%1 IS DISTINCT FROM ?)").arg(coluna), {novo, a.id, novo})
                           .numRowsAffected() > 0;
    if (coluna == QLatin1String("FG_ID_CATEGORIA"))
        a.categoria = novo;
    else if (coluna == QLatin1String("FG_ID_LOTE"))
        a.lote = novo;
    else if (coluna == QLatin1String("FG_ID_LOCAL"))
        a.local = novo;
    if (coluna == QLatin1String("FG_ID_CATEGORIA"))
        executar(QStringLiteral("UPDATE ANIMAIS SET FG_ID_CATEGORIA_INICIAL = ? WHERE ID_ANIMAL = ? "
                                "AND FG_ID_CATEGORIA_INICIAL IS NULL"), {novo, a.id});
    return mudou;
}

// The column a line's value goes into (its value as it is written there),
// and the name of the field for the user.
struct DestinoValor
{
    const char *tabela = nullptr;
    const char *coluna = nullptr;
    QVariant valor;
    QString campo;
};

std::optional<DestinoValor> destinoDoValor(const LinhaAndroid &l)
{
    const QString &ev = l.evento;
    const auto em = [&l](const char *tabela, const char *coluna, QString campo = QString()) {
        return DestinoValor{tabela, coluna, l.valor, campo.isEmpty() ? l.tarefa : campo};
    };
    if (ev == QLatin1String("EVE_PESA_ELETRO") || ev == QLatin1String("EVE_PESA_MAN")) {
        DestinoValor d = em("PESAGENS", "PESO");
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
    const auto verificar = [&conexao](const LinhaAndroid &l, const DestinoValor &d) -> std::optional<RecusaColunaAndroid> {
        const QString tabela = QLatin1String(d.tabela);
        const QString coluna = QLatin1String(d.coluna);
        MetadadosColuna m;
        m.nome = coluna;
        FalhaColuna falha = FalhaColuna::ColunaDesconhecida;
        for (const MetadadosColuna &c : CatalogoColunas::colunas(conexao, tabela)) {
            if (c.nome == coluna) {
                m = c;
                falha = VerificarValorColuna(c, d.valor);
                break;
            }
        }
        if (falha == FalhaColuna::Nenhuma)
            return std::nullopt;
        return RecusaColunaAndroid{l.linhaArquivo, QStringLiteral("Linha %1, %2: \"%3\" (%4)")
                                                       .arg(l.linhaArquivo)
                                                       .arg(d.campo, l.cadastro() ? l.animal : l.valor,
                                                            DescreverFalhaColuna(falha, m))};
    };
    for (const LinhaAndroid &l : linhas) {
        // An event line repeats the number of the registration line above it.
        if (l.cadastro()) {
            if (auto r = verificar(l, {"ANIMAIS", "COD_ANIMAL", l.animal, TextoIdioma(173)}))
                return r;
            continue;
        }
        if (l.valor.isEmpty())
            continue;
        if (const auto destino = destinoDoValor(l))
            if (auto r = verificar(l, *destino))
                return r;
    }
    return std::nullopt;
}

std::optional<int> FazendaPorCodigo(QSqlDatabase banco, const QString &codigo)
{
    QSqlQuery q(banco);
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
    if (const auto recusa = VerificarColunasAndroid(banco.connectionName(), linhas)) {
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
    int atual = 0;
    try {
        ap.criarSessao();
        for (const LinhaAndroid &l : linhas) {
            atual = l.linhaArquivo;
            if (!ap.linha(l)) {
                transacao.desfazer();
                r = ResultadoAndroid{};
                r.cancelado = true;
                return r;
            }
        }
        atual = 0;
        if (r.linhasGravadas == 0)
            ap.apagarSessao();
    } catch (const Falha &f) {
        transacao.desfazer();
        r = ResultadoAndroid{};
        r.linhaErro = atual;
        r.erro = atual ? QStringLiteral("Linha %1: %2").arg(atual).arg(f.texto) : f.texto;
        return r;
    }
    if (!transacao.confirmar()) {
        r = ResultadoAndroid{};
        r.erro = transacao.erro();
        return r;
    }
    r.gravado = true;
    return r;
}

} // namespace bovanta
