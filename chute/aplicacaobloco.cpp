#include "chute/aplicacaobloco.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"
#include "herd/gravacaorebanho.h"

#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/dados/comandospreparados.h"
#include "core/dados/consulta.h"
#include "core/dados/transacaobd.h"
#include "core/dados/valorescolunas.h"
#include "core/regras/coberturas.h"
#include "core/regras/liberacaocodigo.h"
#include "core/regras/movimentacoes.h"
#include "core/regras/saidarebanho.h"
#include "herd/morte.h"
#include "herd/servicopesagem.h"
#include "repro/regrasparto.h"
#include "chute/servicoleituras.h"
#include "chute/tarefas.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace bovanta {

QString DescricaoSessaoBloco(int numeroBloco, const QDateTime &agora)
{
    return QStringLiteral("DADOS - %1 - %2").arg(numeroBloco).arg(agora.toString(QStringLiteral("dd/MM/yy hh:mm")));
}

QString TextoAviso(const QString &codigoAnimal, const QString &texto)
{
    return TextoIdioma(173) + QStringLiteral(": ") + codigoAnimal + QStringLiteral(":\n   ") + texto;
}

QString ArquivoAvisos(const QDateTime &agora)
{
    return QStringLiteral("logs/Dados_") + agora.toString(QStringLiteral("dd_MM_yy_hh_mm_ss")) + QStringLiteral(".log");
}

std::optional<QDate> DataDaLeitura(const QString &texto, const QDateTime &agora)
{
    const QString t = texto.trimmed();
    const bool semAno = t.count(QLatin1Char('/')) == 1;
    const QString completo = semAno ? t + QLatin1Char('/') + QString::number(agora.date().year()) : t;
    if (t.isEmpty() || !DataValida(completo))
        return std::nullopt;
    QDate d = TextoParaData(completo);
    if (semAno && d > agora.date()) {
        const QDate anterior(d.year() - 1, d.month(), d.day());
        d = anterior.isValid() ? anterior : QDate(d.year() - 1, d.month(), 28);
    }
    return d;
}

void ReservarAplicacaoBaixa(ComandosPreparados &c)
{
    c.executar(QStringLiteral("UPDATE FAZENDAS SET ID_FAZENDA = ID_FAZENDA"));
}

int GravarSessaoTrabalho(ComandosPreparados &c, const QString &descricao, const QDate &data, const QTime &hora)
{
    const int id = c.gerador("GEN_SESSAO_TRABALHO");
    c.executar(QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DESCRICAO, DATA, HORA) VALUES (?, ?, ?, ?)"),
               {id, descricao, data, hora});
    return id;
}

int GravarAnimalNovo(ComandosPreparados &c, const QString &codigo,
                     std::initializer_list<std::pair<const char *, QVariant>> colunas)
{
    const int id = c.gerador("GEN_ANIMAL");
    QString nomes = QStringLiteral("ID_ANIMAL, COD_ANIMAL");
    QString marcas = QStringLiteral("?, ?");
    QVariantList valores{id, codigo};
    for (const auto &[coluna, valor] : colunas) {
        nomes += QStringLiteral(", ") + QLatin1String(coluna);
        marcas += QStringLiteral(", ?");
        valores << valor;
    }
    c.executar(QStringLiteral("INSERT INTO ANIMAIS (%1) VALUES (%2)").arg(nomes, marcas), valores);
    return id;
}

int GravarPesagemLida(ComandosPreparados &c, const PesagemLida &p)
{
    const int id = c.gerador("GEN_PESAGEM");
    c.executar(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, PESO, "
                              "FG_ID_REGIME_ALIMENTAR, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_CATEGORIA, TIPO_LANCAMENTO, "
                              "FG_ID_SITUACAO_PESAGEM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, p.animal, p.sessao, p.data, p.hora, p.peso, p.regime, p.lote, p.local, p.categoria, p.tipo,
                p.situacao});
    return id;
}

QString TextoValorRecusado(int linha, const QString &campo, const QString &valor)
{
    QString t(QLatin1Char(' '));
    if (linha > 0)
        t += QString::number(linha) + QStringLiteral(" - ");
    return t + campo + QStringLiteral(" - \"") + valor + QLatin1Char('"');
}

int GravarCoberturaLida(ComandosPreparados &c, const CoberturaLida &d)
{
    const int id = c.gerador("GEN_COBERTURA");
    const bool pariu = d.controle == ControlePariu || d.controle == ControleAbortou;
    c.executar(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, HORA, NROCOBERTURA, TIPO, "
                              "FG_ID_TOURO, FG_ID_FUNCIONARIO, FG_ID_LOTE, ID_FAZENDA, CONTROLE, PRENHA, PARIU, "
                              "FG_ID_SESSAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, d.animal, d.data, d.hora.isValid() ? QVariant(d.hora) : QVariant(QMetaType(QMetaType::QTime)),
                d.numero, QString(QLatin1Char(d.tipo)), ComandosPreparados::idOuNulo(d.touro),
                ComandosPreparados::idOuNulo(d.funcionario), ComandosPreparados::idOuNulo(d.lote),
                ComandosPreparados::idOuNulo(d.fazenda), QString(QLatin1Char(d.controle)),
                d.controle == ControlePrenhe ? QStringLiteral("1") : QStringLiteral("0"),
                pariu ? QStringLiteral("S") : QStringLiteral("N"), ComandosPreparados::idOuNulo(d.sessao)});
    return id;
}

void GravarPartoLido(ComandosPreparados &c, const PartoLido &p)
{
    c.executar(QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, HORA, FG_ID_TIPO_PARTO, "
                              "DATA_COBERTURA, FG_ID_SITUACAO) VALUES (GEN_ID(GEN_PARTO, 1), ?, ?, ?, ?, ?, ?, ?)"),
               {p.animal, p.numero, p.data, p.hora, ComandosPreparados::idOuNulo(p.tipoParto), p.dataCobertura,
                ComandosPreparados::idOuNulo(p.situacao)});
}

void GravarDiagnosticoLido(ComandosPreparados &c, const DiagnosticoLido &d)
{
    c.executar(QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, HORA, PRENHA, "
                              "DATA_COBERTURA, OBSERVACAO) VALUES (GEN_ID(GEN_DIAGNOSTICO, 1), ?, ?, ?, ?, ?, ?)"),
               {d.animal, d.data, d.hora, d.prenhe ? QStringLiteral("S") : QStringLiteral("N"), d.dataCobertura,
                d.observacao.isNull() ? QVariant(QMetaType(QMetaType::QString)) : d.observacao});
}

QVariant TipoPartoDoCartao(const CartaoBaixa &c, bool aborto)
{
    if (aborto)
        return TipoPartoAborto;
    const int opcao = c.idOpcao.isNull() ? 0 : c.idOpcao.toInt();
    return opcao > 0 && opcao != TipoPartoAborto ? opcao : TipoPartoPadrao;
}

namespace {

// The columns of the current animal the writers read or change.
const QString ColunasAnimal = QStringLiteral(
    "ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, DATA_NASCIMENTO, CASTRADO, CODSISBOV, FG_ID_CATEGORIA, FG_ID_LOTE, "
    "FG_ID_LOCAL, FG_ID_REGIME_ALIMENTAR, FG_ID_REBANHO, FG_ID_PELAGEM, FG_ID_RACA, FG_ID_GRAU_SANGUE, FG_ID_PAI, "
    "FG_ID_MAE_GENETICA, FG_ID_CAUSA_MORTE, FG_ID_ORIGEM_DESTINO, FG_ID_FAZENDA, DATA_ENTRADA, DATA_SAIDA");

// Animals (and their weighings) read per statement: a block of thousands of
// animals is read in a few statements, each prepared once.
constexpr int LoteLeitura = 64;

using FalhaBanco = FalhaComando;
using Linha = QHash<QString, QVariant>;

// One row of the block ready to be written: its converted date, time and value.
struct Passo
{
    int linha = 0;                     // grid row, from 1
    const LinhaBloco *origem = nullptr;
    const CartaoBaixa *cartao = nullptr;
    QDate data;
    QTime hora;
    double numero = 0;                 // weights, milk, days of a diagnosis
};

struct Recusa
{
    int linha;
    unsigned mensagem;
    QString texto = {};
    QString erro = {};                 // a database error while checking
};

QString EntreAspas(const QString &texto)
{
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

// The columns a card's value (or an animal's number) is written to.
struct ColunaDoValor
{
    const char *tabela;
    const char *coluna;
};

class Aplicador
{
public:
    Aplicador(QSqlDatabase banco, const TabelaCartoes &cartoes, const OpcoesAplicacao &o)
        : m_banco(banco), m_cartoes(cartoes), m_op(o), m_mov(banco), m_cmd(banco), m_colunas(banco.connectionName()),
          m_leituras(m_cmd, cartoes)
    {
        m_mov.reusarComandos(true);   // the applier lives for one block, in one transaction
    }

    // ---- checks ----
    std::optional<Recusa> verificar(const BlocoLeitor &bloco, QList<Passo> &animais, QList<Passo> &globais)
    {
        int r = 0;
        for (const LinhaBloco &g : bloco.globais) {
            Passo p;
            if (auto recusa = preparar(g, 0, p))
                return recusa;
            globais << p;
        }
        for (const LinhaBloco &l : bloco.linhas) {
            ++r;
            Passo p;
            if (auto recusa = preparar(l, r, p))
                return recusa;
            animais << p;
        }
        return std::nullopt;
    }

    // The session's name fits its column; else the refusal.
    std::optional<Recusa> verificarSessao(const QString &descricao)
    {
        return caber(0, QStringLiteral("SESSOES_TRABALHO"), QStringLiteral("DESCRICAO"), descricao,
                     TextoIdioma(1374));
    }

    // ---- writes (throw FalhaBanco) ----
    void aplicar(const QString &descricao, const QList<Passo> &linhas, const QList<Passo> &globais)
    {
        m_sessao = inserirSessao(descricao);
        planejarPesagens(linhas, globais);
        lerAnimaisDoBloco(linhas);
        const QSet<const Passo *> deLado = postosDeLadoPelaRevisao(linhas);
        const int n = linhas.size();
        bool pulando = false;
        for (const Passo &p : linhas) {
            m_linha = p.linha;
            if (m_op.progresso)
                m_op.progresso(p.linha, n);
            if (p.origem->tipo == LinhaBloco::Animal) {
                // A reading whose tag is no reader tag (a line cut short) and
                // no animal's number is no animal: it and the cards read for
                // it are left out with a notice naming its line; the rest
                // applies.
                const QString &tag = p.origem->animal;
                pulando = tag.trimmed().isEmpty() || !p.origem->recusa.isEmpty() ||
                          (!TagDoLeitor(tag) && !m_doBloco.contains(tag));
                if (pulando) {
                    m_avisosLeitura << (p.origem->recusa.isEmpty() ? TextoLeituraRecusada(linhaDoArquivo(p), tag)
                                                                   : p.origem->recusa);
                    continue;
                }
                m_tagAtual = tag;
                m_identificacao.reset();
                if (!tornarAtual(p))
                    continue;
                for (const Passo &g : globais)
                    aplicarTarefa(g);
            } else if (!pulando && tornarAtual(p) && !postoDeLado(deLado, p)) {
                aplicarTarefa(p);
            }
        }
        // A rewritten weighing, or a new one dated before the first, may be the
        // one the animal's other weighings measure their gains from: once per
        // animal, in the block's transaction.
        for (const int animal : std::as_const(m_ganhosARefazer)) {
            QSqlError erro;
            if (!RecalcularGanhosPesagem(m_banco, animal, erro))
                throw FalhaBanco{TextoErroBD(erro)};
        }
    }

    int sessao() const { return m_sessao; }
    int linha() const { return m_linha; }
    int mudancas() const { return m_mudancas; }
    const QStringList &avisos() const { return m_avisos; }
    const QStringList &avisosLeitura() const { return m_avisosLeitura; }
    void avisar(const QString &texto) { m_avisos << TextoAviso(m_animal.value(QStringLiteral("COD_ANIMAL")).toString(), texto); }

private:
    std::optional<Recusa> caber(int r, const QString &tabela, const QString &coluna, const QVariant &valor,
                                const QString &campo)
    {
        switch (m_colunas.verificar(tabela, coluna, valor)) {
        case ProblemaValor::Nenhum:
            return std::nullopt;
        case ProblemaValor::ColunaDesconhecida:
            return Recusa{r, 0, {}, QStringLiteral("Coluna %1.%2 desconhecida.").arg(tabela, coluna)};
        case ProblemaValor::ErroBanco:   // the server, not the file
            return Recusa{r, 0, {}, TextoErroBD(m_colunas.erro())};
        default:
            return Recusa{r, MensagemValorInvalido,
                          TextoValorRecusado(r, campo + QStringLiteral(" (") + coluna + QLatin1Char(')'),
                                             valor.toString())};
        }
    }

    // The animal's name when it is created: the configured part of its tag.
    QString nomeNovo(const QString &tag) const
    {
        const int inicio = std::max(1, m_op.copiarInicio);
        return tag.mid(inicio - 1, std::max(0, m_op.copiarLimite - inicio + 1));
    }

    // A block's readings share a few dates and times: each text is read once.
    std::optional<QDate> data(const QString &texto)
    {
        auto it = m_datas.constFind(texto);
        if (it == m_datas.constEnd())
            it = m_datas.insert(texto, DataDaLeitura(texto, m_op.agora));
        return it.value();
    }
    std::optional<QTime> hora(const QString &texto)
    {
        auto it = m_horas.constFind(texto);
        if (it == m_horas.constEnd())
            it = m_horas.insert(texto, HoraValida(texto) ? std::optional<QTime>(TextoParaHora(texto)) : std::nullopt);
        return it.value();
    }

    std::optional<Recusa> preparar(const LinhaBloco &l, int r, Passo &p)
    {
        p.linha = r;
        p.origem = &l;
        // A record of the file without a tag (a line cut short) is left out
        // with its cards when the block is applied, the rest applies.
        if (l.tipo == LinhaBloco::Animal && l.linhaArquivo > 0 && l.animal.trimmed().isEmpty())
            return std::nullopt;
        const auto dataLida = data(l.data);
        if (!dataLida)
            return Recusa{r, MensagemDataInvalida, EntreAspas(l.data)};
        p.data = *dataLida;
        const auto horaLida = hora(l.hora);
        if (!horaLida)
            return Recusa{r, MensagemHoraInvalida, EntreAspas(l.hora)};
        p.hora = *horaLida;
        if (l.tipo == LinhaBloco::Animal) {
            if (l.animal.trimmed().isEmpty())
                return Recusa{r, MensagemAnimalSemIdentificacao};
            if (auto recusa = caber(r, QStringLiteral("ANIMAIS"), QStringLiteral("COD_ANIMAL"), l.animal, TextoIdioma(173)))
                return recusa;
            return caber(r, QStringLiteral("ANIMAIS"), QStringLiteral("NOME"), nomeNovo(l.animal), TextoIdioma(173));
        }
        p.cartao = m_cartoes.buscar(l.microchip);
        if (!p.cartao)
            return Recusa{r, MensagemCartaoFora, EntreAspas(l.microchip)};
        const int t = p.cartao->tarefa;
        const bool diasDiagnostico = t == tarefa::Diagnostico && p.cartao->idOpcao.toInt() == 5;
        if (t == tarefa::PesagemManual || t == tarefa::PesagemEletronica || t == tarefa::ProducaoLeite ||
            diasDiagnostico) {
            QString v = l.valor.trimmed();
            v.replace(QLatin1Char('.'), QLatin1Char(','));
            const auto recusa = Recusa{r, MensagemValorInvalido, TextoValorRecusado(r, l.tarefa, l.valor)};
            try {
                p.numero = TextoParaReal(v);
            } catch (...) {
                return recusa;
            }
            if (p.numero < 0 || (t != tarefa::ProducaoLeite && p.numero <= 0 && !diasDiagnostico))
                return recusa;
            if (t == tarefa::PesagemManual || t == tarefa::PesagemEletronica)
                return caber(r, QStringLiteral("PESAGENS"), QStringLiteral("PESO"), p.numero, l.tarefa);
            if (t == tarefa::ProducaoLeite)
                return caber(r, QStringLiteral("PRODUCAO_LEITE"), QStringLiteral("PRODUCAO"), p.numero, l.tarefa);
            if (p.numero != std::trunc(p.numero) || p.numero > 100000)
                return recusa;   // the days of a pregnancy
        }
        // The values a card writes as they were read.
        switch (t) {
        case tarefa::NomeManejo:
            return caber(r, QStringLiteral("ANIMAIS"), QStringLiteral("NOME"), l.valor, l.tarefa);
        case tarefa::Sisbov:
            if (auto recusa = caber(r, QStringLiteral("ANIMAIS"), QStringLiteral("CODSISBOV"), l.valor.left(15), l.tarefa))
                return recusa;
            return caber(r, QStringLiteral("ANIMAIS"), QStringLiteral("NOME"), l.valor.mid(8, 6), l.tarefa);
        case tarefa::Medida:
            return caber(r, QStringLiteral("DADOS_MEDIDAS"), QStringLiteral("RESPOSTA"), l.valor, l.tarefa);
        default:
            return std::nullopt;
        }
    }

    // ---- small database helpers ----
    // Each statement is prepared once per block and run again with new values.
    ComandoBD &executar(const QString &sql, const QVariantList &valores = {}) { return m_cmd.executar(sql, valores); }
    bool existe(const QString &sql, const QVariantList &valores) { return m_cmd.existe(sql, valores); }
    static void exigir(bool ok, const QString &erro) { ComandosPreparados::exigir(ok, erro); }

    // A reproduction card, then the cow's coverings as her rows now say
    // when it wrote any.
    template <typename Escrever>
    void acertandoCoberturas(Escrever escrever)
    {
        const int antes = m_mudancas;
        escrever();
        if (m_mudancas == antes)
            return;
        ServicoCoberturas s(m_banco);
        exigir(s.AcertarEstadoCoberturas(idAnimal()).has_value(), s.ultimoErro());
    }
    static QVariant idOuNulo(const QVariant &v) { return ComandosPreparados::idOuNulo(v); }
    int idAnimal() const { return m_animal.value(QStringLiteral("ID_ANIMAL")).toInt(); }
    QVariant campo(const char *coluna) const { return m_animal.value(QLatin1String(coluna)); }

    int inserirSessao(const QString &descricao)
    {
        const QTime t = m_op.agora.time();
        return GravarSessaoTrabalho(m_cmd, descricao, m_op.agora.date(), QTime(t.hour(), t.minute(), t.second()));
    }

    // The row as column name and value; names, when given, are the statement's columns.
    static Linha lerLinha(const QSqlQuery &q, const QStringList &nomes = {})
    {
        Linha l;
        if (nomes.isEmpty()) {
            const QSqlRecord reg = q.record();
            for (int i = 0; i < reg.count(); ++i)
                l.insert(reg.fieldName(i).toUpper(), q.value(i));
            return l;
        }
        l.reserve(nomes.size());
        for (int i = 0; i < nomes.size(); ++i)
            l.insert(nomes.at(i), q.value(i));
        return l;
    }

    // Runs the statement "... IN (?, ..., ?)" over the values, LoteLeitura at
    // a time; the last group is filled up with its own last value, so one
    // statement serves them all.
    template <typename Ler>
    void lerEmLotes(const QString &modelo, const QVariantList &antes, const QVariantList &valores, Ler ler)
    {
        if (valores.isEmpty())
            return;
        const QString marcas = Marcadores(LoteLeitura);
        const QString sql = modelo.arg(marcas);
        for (qsizetype i = 0; i < valores.size(); i += LoteLeitura) {
            QVariantList v = antes;
            for (qsizetype j = 0; j < LoteLeitura; ++j)
                v << valores.at(std::min(i + j, valores.size() - 1));
            ComandoBD &q = executar(sql, v);
            while (q.next())
                ler(q);
        }
    }

    // One weighing per animal and day: of the block's readings of an animal
    // on a day, the latest (the later card on the same minute) is the one
    // written.
    static QString chavePesagem(const QString &tag, const QDate &data) { return tag + QLatin1Char('\n') + data.toString(Qt::ISODate); }
    void planejarPesagens(const QList<Passo> &linhas, const QList<Passo> &globais)
    {
        QString tag;
        const auto considerar = [&](const Passo &p) {
            if (!p.cartao || (p.cartao->tarefa != tarefa::PesagemManual && p.cartao->tarefa != tarefa::PesagemEletronica))
                return;
            const QString k = chavePesagem(tag, p.data);
            const Passo *atual = m_pesagemVencedora.value(k);
            if (!atual || atual->hora <= p.hora)
                m_pesagemVencedora.insert(k, &p);
            m_primeiraPesagem = m_primeiraPesagem.isValid() ? std::min(m_primeiraPesagem, p.data) : p.data;
            m_ultimaPesagem = m_ultimaPesagem.isValid() ? std::max(m_ultimaPesagem, p.data) : p.data;
        };
        for (const Passo &p : linhas) {
            if (p.origem->tipo == LinhaBloco::Animal) {
                tag = p.origem->animal;
                for (const Passo &g : globais)
                    considerar(g);
            } else {
                considerar(p);
            }
        }
    }

    // Every animal of the block by its number, with its weighings of the
    // block's days, read together; of two animals with one number, the
    // older.
    void lerAnimaisDoBloco(const QList<Passo> &linhas)
    {
        QVariantList codigos;
        QSet<QString> vistos;
        for (const Passo &p : linhas)
            if (p.origem->tipo == LinhaBloco::Animal && !vistos.contains(p.origem->animal)) {
                vistos.insert(p.origem->animal);
                codigos << p.origem->animal;
            }
        QStringList tags;
        for (const QVariant &c : std::as_const(codigos))
            tags << c.toString();
        // The service learns the holders by number from this same read.
        QList<ServicoLeituras::AnimalLido> lidos;
        int colunaCategoria = -1, colunaEntrada = -1;
        const bool pesagens = m_primeiraPesagem.isValid();
        QString colunas = QStringLiteral("A.") + ColunasAnimal;
        colunas.replace(QStringLiteral(", "), QStringLiteral(", A."));
        // With the weighings, each animal's first one before the block when
        // a reading of the block could come before it (PrimeiraPesagemARefazer).
        const QString sql = pesagens ? QStringLiteral("SELECT %1, P.ID_PESAGENS, P.DATA, P.HORA, P.PESO, P.TIPO_LANCAMENTO, "
                                                      "P.FG_ID_SITUACAO_PESAGEM, %3 FROM ANIMAIS A LEFT JOIN PESAGENS P ON "
                                                      "P.FG_ID_ANIMAL = A.ID_ANIMAL AND P.DATA BETWEEN ? AND ? "
                                                      "WHERE A.COD_ANIMAL IN (%2)")
                                     : QStringLiteral("SELECT %1 FROM ANIMAIS A WHERE A.COD_ANIMAL IN (%2)");
        QStringList nomes;
        int colunasAnimal = 0;
        lerEmLotes(sql.arg(colunas, QStringLiteral("%1"), PrimeiraPesagemARefazer(QStringLiteral("A.ID_ANIMAL"))),
                   pesagens ? QVariantList{m_primeiraPesagem, m_primeiraPesagem, m_ultimaPesagem} : QVariantList{}, codigos,
                   [&](const QSqlQuery &q) {
                       if (nomes.isEmpty()) {
                           const QSqlRecord reg = q.record();
                           colunasAnimal = reg.count() - (pesagens ? 7 : 0);
                           for (int i = 0; i < colunasAnimal; ++i)
                               nomes << reg.fieldName(i).toUpper();
                           colunaCategoria = int(nomes.indexOf(QStringLiteral("FG_ID_CATEGORIA")));
                           colunaEntrada = int(nomes.indexOf(QStringLiteral("DATA_ENTRADA")));
                       }
                       const int id = q.value(0).toInt();
                       const QString codigo = q.value(1).toString();
                       lidos.append({q.value(0), q.value(1), q.value(colunaCategoria), q.value(colunaEntrada)});
                       const auto it = m_doBloco.constFind(codigo);
                       if (it == m_doBloco.constEnd() || it->value(QStringLiteral("ID_ANIMAL")).toInt() > id)
                           m_doBloco.insert(codigo, lerLinha(q, nomes));
                       if (pesagens)
                           m_pesagensLidas.insert(id);
                       if (pesagens && !q.isNull(colunasAnimal))
                           guardarPesagem(id, q, colunasAnimal);
                       if (pesagens)
                           m_primeiraGravada.insert(id, q.value(colunasAnimal + 6).toDate());
                   });
        m_leituras.numerosLidos(tags, lidos);
    }

    // A weighing written dated before the animal's first one stored before
    // the block: the gains the others store are measured from it now.
    void notarPesagemNova(const QDate &data)
    {
        const int id = idAnimal();
        auto it = m_primeiraGravada.find(id);
        if (it == m_primeiraGravada.end()) {
            // An animal the block did not read with the others (one seen by another way).
            ComandoBD &q = executar(QStringLiteral("SELECT MIN(DATA) FROM PESAGENS WHERE FG_ID_ANIMAL = ? "
                                                    "HAVING COUNT(GANHO_DE_PESO) > 0"), {id});
            it = m_primeiraGravada.insert(id, q.next() ? q.value(0).toDate() : QDate());
        }
        if (it->isValid() && data < *it)
            m_ganhosARefazer.insert(id);
    }

    // The day's latest weighing of the animal: later time (a time before
    // none), then the later row.
    void guardarPesagem(int animal, const QSqlQuery &q, int c)
    {
        PesagemGravada g{q.value(c).toInt(), q.value(c + 2).toTime(), q.value(c + 3).toDouble(), q.value(c + 4).toString(),
                         q.value(c + 5).toInt()};
        const QString k = QString::number(animal) + QLatin1Char('\n') + q.value(c + 1).toDate().toString(Qt::ISODate);
        const auto it = m_pesagensGravadas.constFind(k);
        if (it != m_pesagensGravadas.constEnd()) {
            const PesagemGravada &o = it.value();
            const bool depois = o.hora.isValid() != g.hora.isValid() ? g.hora.isValid()
                                                                     : (g.hora != o.hora ? g.hora > o.hora : g.id > o.id);
            if (!depois)
                return;
        }
        m_pesagensGravadas.insert(k, g);
    }

    // The animal's weighings of the block's days, when the block did not
    // read them with its number (an animal found another way): a reading
    // applied before is found however its animal is.
    void lerPesagensDe(int id)
    {
        if (!m_primeiraPesagem.isValid() || m_pesagensLidas.contains(id))
            return;
        m_pesagensLidas.insert(id);
        ComandoBD &q = executar(QStringLiteral("SELECT ID_PESAGENS, DATA, HORA, PESO, TIPO_LANCAMENTO, "
                                               "FG_ID_SITUACAO_PESAGEM FROM PESAGENS WHERE FG_ID_ANIMAL = ? "
                                               "AND DATA BETWEEN ? AND ?"),
                                {id, m_primeiraPesagem, m_ultimaPesagem});
        while (q.next())
            guardarPesagem(id, q, 0);
    }

    void carregar(const Linha &l)
    {
        m_animal = l;
    }

    bool carregarPorId(int id)
    {
        ComandoBD &q = executar(QStringLiteral("SELECT %1 FROM ANIMAIS WHERE ID_ANIMAL = ?").arg(ColunasAnimal), {id});
        if (!q.next())
            return false;
        carregar(lerLinha(q));
        return true;
    }

    static int linhaDoArquivo(const Passo &p) { return p.origem->linhaArquivo > 0 ? p.origem->linhaArquivo : p.linha; }

    // The animal of the current tag at the reading's moment (each reading of
    // a tag gathered in one row of the block, each card at its own moment),
    // made current: read with the block, read by its key, or registered. A
    // reading after its animal left the herd is refused with a notice naming
    // its line: false.
    bool tornarAtual(const Passo &p)
    {
        const Identificacao id = m_leituras.identificar(m_tagAtual, p.data, p.hora);
        if (id.tipo == Identificacao::Recusada) {
            m_avisosLeitura << TextoLeituraForaDoRebanho(linhaDoArquivo(p), m_tagAtual, QDateTime(p.data, p.hora), id.saida);
            return false;
        }
        if (m_identificacao && id == *m_identificacao)
            return true;
        m_identificacao = id;
        if (id.tipo == Identificacao::Animal) {
            // Each number is one row of a block: its animal is read once.
            const auto it = m_doBloco.find(m_tagAtual);
            if (it != m_doBloco.end() && it->value(QStringLiteral("ID_ANIMAL")).toInt() == id.animal) {
                carregar(it.value());
                m_doBloco.erase(it);
                return true;
            }
            exigir(carregarPorId(id.animal), TextoIdioma(1361).arg(id.animal));
            lerPesagensDe(id.animal);
            return true;
        }
        const QString &tag = m_tagAtual;
        const QVariant fazenda = idOuNulo(m_op.idFazenda);
        const QString nao = QStringLiteral("N");
        const int novo = GravarAnimalNovo(m_cmd, tag,
                                        {{"NOME", nomeNovo(tag)}, {"FG_ID_CATEGORIA", CategoriaNovoAnimal},
                                         {"FG_ID_ORIGEM_DESTINO", fazenda}, {"FG_ID_FAZENDA", fazenda},
                                         {"DATA_ENTRADA", m_op.agora.date()}, {"ORIGEM", nao}, {"APARTE", nao},
                                         {"LISTAR", nao}});
        ++m_mudancas;
        m_primeiraGravada.insert(novo, QDate());   // no weighing before the block
        m_pesagensLidas.insert(novo);
        m_leituras.registrarNovo(tag, novo);
        m_identificacao = {Identificacao::Animal, nullptr, novo, {}};
        exigir(carregarPorId(novo), TextoIdioma(1375).arg(tag));
        return true;
    }

    // The reviewed download writes, of a cow's coverings, inseminations,
    // births and abortions, the last one read, and with two or more of them
    // no diagnosis. Those it sets aside of each cow of the block (her own
    // cards, as that path gives them to her).
    static QSet<const Passo *> postosDeLadoPelaRevisao(const QList<Passo> &linhas)
    {
        QSet<const Passo *> r;
        QList<const Passo *> anuncios, diagnosticos;
        const auto fecharAnimal = [&] {
            if (anuncios.size() >= 2) {
                anuncios.removeLast();
                for (const Passo *p : std::as_const(anuncios))
                    r.insert(p);
                for (const Passo *p : std::as_const(diagnosticos))
                    r.insert(p);
            }
            anuncios.clear();
            diagnosticos.clear();
        };
        for (const Passo &p : linhas) {
            if (p.origem->tipo == LinhaBloco::Animal) {
                fecharAnimal();
                continue;
            }
            if (!p.cartao)
                continue;
            switch (p.cartao->tarefa) {
            case tarefa::Inseminacao:
            case tarefa::Cobertura:
            case tarefa::Parto:
            case tarefa::Aborto: anuncios << &p; break;
            case tarefa::Diagnostico: diagnosticos << &p; break;
            default: break;
            }
        }
        fecharAnimal();
        return r;
    }

    // The reviewed download applied this card already and set it aside: its
    // appointment of the card's day, task and option (written by that path
    // alone, for each record it applies) is there. The block does not write
    // it, so the same file on both paths leaves the cow's reproduction as
    // the first path left it.
    bool apontadoPelaRevisao(const Passo &p)
    {
        const CartaoBaixa &c = *p.cartao;
        const QVariant opcao = c.tarefa == tarefa::Diagnostico ? idOuNulo(c.idOpcao) : QVariant(QMetaType(QMetaType::Int));
        return existe(QStringLiteral("SELECT 1 FROM APONTAMENTOS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND FG_ID_TAREFA = ? "
                                     "AND FG_ID_OPCAO IS NOT DISTINCT FROM ?"),
                      {idAnimal(), p.data, c.tarefa, opcao});
    }

    // A card of the block the reviewed download applied and set aside: one
    // of those above, or a covering, insemination, birth or abortion of
    // which that path keeps an appointment and a later one of the cow's
    // (read in another block of the file, or in a later download).
    bool postoDeLado(const QSet<const Passo *> &deLado, const Passo &p)
    {
        if (deLado.contains(&p))
            return apontadoPelaRevisao(p);
        switch (p.cartao->tarefa) {
        case tarefa::Inseminacao:
        case tarefa::Cobertura:
        case tarefa::Parto:
        case tarefa::Aborto:
            return existe(QStringLiteral("SELECT 1 FROM APONTAMENTOS A WHERE A.FG_ID_ANIMAL = ? AND A.DATA = ? "
                                         "AND A.FG_ID_TAREFA = ? AND A.FG_ID_OPCAO IS NULL AND EXISTS (SELECT 1 "
                                         "FROM APONTAMENTOS B WHERE B.FG_ID_ANIMAL = A.FG_ID_ANIMAL AND B.FG_ID_TAREFA "
                                         "IN (%1, %2, %3, %4) AND (B.DATA > ? OR (B.DATA = ? AND B.HORA > ?)))")
                              .arg(tarefa::Inseminacao)
                              .arg(tarefa::Cobertura)
                              .arg(tarefa::Parto)
                              .arg(tarefa::Aborto),
                          {idAnimal(), p.data, p.cartao->tarefa, p.data, p.data, p.hora});
        default: return false;
        }
    }

    // The column of the current animal takes the value (by its key), when it differs.
    void atualizarCampo(const char *coluna, const QVariant &valor)
    {
        const QString c = QLatin1String(coluna);
        const QVariant atual = m_animal.value(c);
        if (atual.isNull() == valor.isNull() && atual.toString() == valor.toString())
            return;
        executar(QStringLiteral("UPDATE ANIMAIS SET %1 = ? WHERE ID_ANIMAL = ?").arg(c), {valor, idAnimal()});
        m_animal.insert(c, valor);
        ++m_mudancas;
        Consulta::linhaAlteradaFora(m_banco.connectionName(), QStringLiteral("ANIMAIS"), idAnimal());
    }

    void movimentar(const Passo &p, int tipo, int novoId)
    {
        const QString coluna = ColunasDoTipo(tipo)->animal;
        const QVariant anterior = m_animal.value(coluna);
        if (!anterior.isNull() && anterior.toString() == QString::number(novoId))
            return;
        exigir(m_mov.registrarMovimento(MovimentoAnimal(idAnimal(), tipo, p.data, p.hora, anterior, novoId)),
               m_mov.ultimoErro());
        m_animal.insert(coluna, novoId);
        ++m_mudancas;
    }

    void aplicarTarefa(const Passo &p)
    {
        const CartaoBaixa &c = *p.cartao;
        const QString &valor = p.origem->valor;
        switch (c.tarefa) {
        case tarefa::Sexo:
            atualizarCampo("SEXO", c.idOpcao.toInt() == 1 ? QStringLiteral("M") : QStringLiteral("F"));
            break;
        case tarefa::DataNascimento:
            if (DataValida(valor))
                atualizarCampo("DATA_NASCIMENTO", TextoParaData(valor));
            break;
        case tarefa::Local: movimentar(p, MovimentoLocal, c.idOpcao.toInt()); break;
        case tarefa::Lote: movimentar(p, MovimentoLote, c.idOpcao.toInt()); break;
        case tarefa::RegimeAlimentar: movimentar(p, MovimentoRegime, c.idOpcao.toInt()); break;
        case tarefa::Rebanho: movimentar(p, MovimentoRebanho, c.idOpcao.toInt()); break;
        case tarefa::Pelagem: atualizarCampo("FG_ID_PELAGEM", idOuNulo(c.idOpcao)); break;
        case tarefa::Raca: atualizarCampo("FG_ID_RACA", idOuNulo(c.idOpcao)); break;
        case tarefa::GrauSangue: atualizarCampo("FG_ID_GRAU_SANGUE", idOuNulo(c.idOpcao)); break;
        case tarefa::Categoria:
            if (ForaDoRebanho(campo("FG_ID_CATEGORIA")) &&
                campo("FG_ID_CATEGORIA").toString() != idOuNulo(c.idOpcao).toString()) {
                avisar(TextoCategoriaNaoAlterada(campo("FG_ID_CATEGORIA")));
                break;
            }
            atualizarCampo("FG_ID_CATEGORIA", idOuNulo(c.idOpcao));
            break;
        case tarefa::Castracao: atualizarCampo("CASTRADO", QStringLiteral("S")); break;
        case tarefa::NomeManejo: atualizarCampo("NOME", valor); break;
        case tarefa::Sisbov:
            atualizarCampo("CODSISBOV", valor.left(15));
            atualizarCampo("NOME", valor.mid(8, 6));
            break;
        case tarefa::Pai:
        case tarefa::Mae: {
            ComandoBD &q = executar(QStringLiteral("SELECT MIN(ID_ANIMAL) FROM ANIMAIS WHERE NOME = ?"), {valor});
            if (q.next() && !q.value(0).isNull())
                atualizarCampo(c.tarefa == tarefa::Pai ? "FG_ID_PAI" : "FG_ID_MAE_GENETICA", q.value(0).toInt());
            else
                avisar(TextoIdioma(173) + QLatin1Char(' ') + valor + QLatin1Char(' ') +
                       TextoIdioma(c.tarefa == tarefa::Pai ? 900 : 901));
            break;
        }
        case tarefa::PesagemManual:
        case tarefa::PesagemEletronica: pesagem(p); break;
        case tarefa::Inseminacao:
        case tarefa::Cobertura: acertandoCoberturas([&] { cobertura(p); }); break;
        case tarefa::Diagnostico: acertandoCoberturas([&] { diagnostico(p); }); break;
        case tarefa::Parto:
        case tarefa::Aborto: acertandoCoberturas([&] { parto(p); }); break;
        case tarefa::Vacina:
        case tarefa::Medicamento:
        case tarefa::Morte: sanitario(p); break;
        case tarefa::Medida: medida(p); break;
        case tarefa::SaidaFazenda:
        case tarefa::EntradaFazenda: movimentoExterno(p); break;
        case tarefa::ProducaoLeite: leite(p); break;
        default: break;
        }
    }

    struct PesagemGravada
    {
        int id = 0;
        QTime hora;
        double peso = 0;
        QString tipo;
        int situacao = 0;
    };

    void pesagem(const Passo &p)
    {
        if (m_pesagemVencedora.value(chavePesagem(m_tagAtual, p.data)) != &p)
            return;   // a later reading of the day is written instead
        const CartaoBaixa &c = *p.cartao;
        const QString tipo = c.tarefa == tarefa::PesagemManual ? QStringLiteral("M") : QStringLiteral("E");
        const int situacao = c.idOpcao.toInt() >= 1 ? c.idOpcao.toInt() : 1;
        const QString k = QString::number(idAnimal()) + QLatin1Char('\n') + p.data.toString(Qt::ISODate);
        const auto gravada = m_pesagensGravadas.constFind(k);
        if (gravada == m_pesagensGravadas.constEnd()) {
            notarPesagemNova(p.data);
            executar(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, PESO, "
                                    "FG_ID_REGIME_ALIMENTAR, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_CATEGORIA, TIPO_LANCAMENTO, "
                                    "FG_ID_SITUACAO_PESAGEM) VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {idAnimal(), m_sessao, p.data, p.hora, p.numero, idOuNulo(campo("FG_ID_REGIME_ALIMENTAR")),
                      idOuNulo(campo("FG_ID_LOTE")), idOuNulo(campo("FG_ID_LOCAL")), idOuNulo(campo("FG_ID_CATEGORIA")),
                      tipo, situacao});
            ++m_mudancas;
            return;
        }
        const PesagemGravada &g = gravada.value();
        if (g.hora.isValid() && g.hora > p.hora)
            return;   // the day's weighing is a later reading
        if (g.hora == p.hora && qAbs(g.peso - p.numero) < 0.00005 && g.tipo == tipo && g.situacao == situacao)
            return;   // this very reading
        executar(QStringLiteral("UPDATE PESAGENS SET FG_ID_SESSAO = ?, HORA = ?, PESO = ?, TIPO_LANCAMENTO = ?, "
                                "FG_ID_SITUACAO_PESAGEM = ? WHERE ID_PESAGENS = ?"),
                 {m_sessao, p.hora, p.numero, tipo, situacao, g.id});
        m_ganhosARefazer.insert(idAnimal());
        ++m_mudancas;
    }

    struct UltimoRegistro
    {
        bool existe = false;
        int id = 0;
        QDate data;
        int numero = 0;
        QString controle;
    };
    UltimoRegistro ultimo(const char *tabela, const char *numero, const char *controle)
    {
        const QString extra = QStringLiteral("%1, %2").arg(QLatin1String(numero), QLatin1String(controle));
        const QString chave = QLatin1String(tabela) == QLatin1String("COBERTURAS") ? QStringLiteral("ID_COBERTURA")
                              : QLatin1String(tabela) == QLatin1String("PARTOS")   ? QStringLiteral("ID_PARTO")
                                                                                    : QStringLiteral("ID_DIAGNOSTICO");
        // The animal's few rows, the latest (date, time, key) picked here:
        // no ordering for the engine to walk a whole index by.
        ComandoBD &q = executar(QStringLiteral("SELECT %1, DATA, %2, HORA FROM %3 WHERE FG_ID_ANIMAL = ?")
                                   .arg(chave, extra, QLatin1String(tabela)),
                               {idAnimal()});
        UltimoRegistro r;
        QTime horaR;
        while (q.next()) {
            const QDate data = q.value(1).toDate();
            const QTime hora = q.value(4).toTime();
            const int id = q.value(0).toInt();
            const bool posterior = !r.existe || data > r.data ||
                                   (data == r.data && (hora > horaR || (hora == horaR && id > r.id)));
            if (!posterior)
                continue;
            r.existe = true;
            r.id = id;
            r.data = data;
            r.numero = q.value(2).toInt();
            r.controle = q.value(3).toString();
            horaR = hora;
        }
        return r;
    }
    UltimoRegistro ultimaCobertura() { return ultimo("COBERTURAS", "NROCOBERTURA", "CONTROLE"); }
    UltimoRegistro ultimoParto() { return ultimo("PARTOS", "NROPARTO", "FG_ID_TIPO_PARTO"); }
    UltimoRegistro ultimoDiagnostico() { return ultimo("DIAGNOSTICOS", "0", "PRENHA"); }

    static bool fechadaPorParto(const UltimoRegistro &cob)
    {
        return cob.controle == QLatin1String("3") || cob.controle == QLatin1String("4");
    }

    // Text 903 when a covering of that date would come before the animal's
    // latest birth; 0 when it may be written.
    unsigned recusaCobertura(const QDate &data)
    {
        const UltimoRegistro parto = ultimoParto();
        return parto.existe && data < parto.data ? 903 : 0;
    }

    // Writes a covering already checked: the animal's latest covering, open
    // or pregnant, is closed empty; the new one follows it in number. The
    // new ID_COBERTURA, or the covering the animal has of that kind on that
    // date already.
    int escreverCobertura(const Passo &p, const QDate &data, bool estimada)
    {
        const CartaoBaixa &c = *p.cartao;
        CoberturaLida d;
        d.tipo = TipoMonta;
        if (!estimada && c.tarefa == tarefa::Inseminacao)
            d.tipo = TipoInseminacao;
        if (!estimada && IdValidoAnimal(c.idOpcao)) {
            d.touro = c.idOpcao.toInt();
            if (c.tarefa == tarefa::Cobertura && !c.opcao.trimmed().isEmpty())
                d.tipo = TipoMontaControlada;
        }
        // The same service read again: of that kind on that day, or (read on
        // both sides of midnight, less than a day apart) on the day before at
        // a later time or on the day after at an earlier one.
        const QVariant mesma = m_cmd.valor(QStringLiteral("SELECT MAX(ID_COBERTURA) FROM COBERTURAS WHERE FG_ID_ANIMAL = ? "
                                                          "AND TIPO = ? AND (DATA = ? OR (DATA = ? AND HORA > ?) OR "
                                                          "(DATA = ? AND HORA < ?))"),
                                           {idAnimal(), QString(QLatin1Char(d.tipo)), data,
                                            estimada ? data : data.addDays(-1), p.hora,
                                            estimada ? data : data.addDays(1), p.hora});
        if (!mesma.isNull())
            return mesma.toInt();
        const UltimoRegistro anterior = ultimaCobertura();
        if (anterior.existe && (anterior.controle == QLatin1String("0") || anterior.controle == QLatin1String("2")))
            executar(QStringLiteral("UPDATE COBERTURAS SET CONTROLE = '1', PRENHA = '0' WHERE ID_COBERTURA = ?"),
                     {anterior.id});
        d.animal = idAnimal();
        d.data = data;
        d.hora = p.hora;
        if (!estimada && IdValidoSimples(c.idOpcao2))
            d.funcionario = c.idOpcao2.toInt();
        d.sessao = m_sessao;
        d.lote = campo("FG_ID_LOTE");
        d.fazenda = campo("FG_ID_FAZENDA");
        d.numero = anterior.existe ? anterior.numero + 1 : 1;
        ++m_mudancas;
        return GravarCoberturaLida(m_cmd, d);
    }

    // A covering or insemination card. Nothing when the animal has a
    // covering of that kind on that date already; a covering before the
    // latest birth is a notice and writes nothing.
    void cobertura(const Passo &p)
    {
        if (const unsigned recusa = recusaCobertura(p.data)) {
            if (!jaTemCobertura(p, p.data))
                avisar(TextoIdioma(recusa));
            return;
        }
        escreverCobertura(p, p.data, false);
    }

    bool jaTemCobertura(const Passo &p, const QDate &data)
    {
        const CartaoBaixa &c = *p.cartao;
        char tipo = c.tarefa == tarefa::Inseminacao ? TipoInseminacao : TipoMonta;
        if (c.tarefa == tarefa::Cobertura && IdValidoAnimal(c.idOpcao) && !c.opcao.trimmed().isEmpty())
            tipo = TipoMontaControlada;
        return existe(QStringLiteral("SELECT 1 FROM COBERTURAS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND TIPO = ?"),
                      {idAnimal(), data, QString(QLatin1Char(tipo))});
    }

    static bool IdValidoSimples(const QVariant &v) { return !v.isNull() && v.toInt() > 0; }
    bool IdValidoAnimal(const QVariant &v)
    {
        return IdValidoSimples(v) && existe(QStringLiteral("SELECT 1 FROM ANIMAIS WHERE ID_ANIMAL = ?"), {v.toInt()});
    }

    // A diagnosis: every check first (a diagnosis before the latest
    // covering, an estimated covering before the latest birth), then the
    // estimated covering when one is due, the diagnosis on the covering it
    // judges and that covering's state. A covering that calved or aborted is
    // never reopened: a diagnosis after its birth estimates the new
    // covering, one before it leaves it as it is.
    void diagnostico(const Passo &p)
    {
        const CartaoBaixa &c = *p.cartao;
        if (existe(QStringLiteral("SELECT 1 FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = ? AND DATA = ?"), {idAnimal(), p.data}))
            return;
        const UltimoRegistro cob = ultimaCobertura();
        if (cob.existe && p.data < cob.data) {
            avisar(TextoIdioma(904));
            return;
        }
        const int opcao = c.idOpcao.toInt();
        QDate estimada;
        if (opcao == 5) {
            estimada = p.data.addDays(-qRound(p.numero));
        } else {
            const UltimoRegistro parto = ultimoParto();
            if (!cob.existe || (fechadaPorParto(cob) && parto.existe && p.data > parto.data))
                estimada = p.data.addDays(-30);
        }
        if (estimada.isValid()) {
            if (const unsigned recusa = recusaCobertura(estimada)) {
                avisar(TextoIdioma(recusa));
                return;
            }
        } else if (!cob.existe) {
            return;
        }
        const bool prenhe = opcao != 3 && opcao != 6;
        QDate dataCobertura = cob.data;
        int idCobertura = cob.id;
        bool mudaCobertura = !fechadaPorParto(cob);
        if (estimada.isValid()) {
            idCobertura = escreverCobertura(p, estimada, true);
            dataCobertura = estimada;
            mudaCobertura = true;
        }
        GravarDiagnosticoLido(m_cmd, {idAnimal(), p.data, p.hora, prenhe, dataCobertura, QVariant()});
        if (mudaCobertura)
            executar(QStringLiteral("UPDATE COBERTURAS SET CONTROLE = ?, PRENHA = ? WHERE ID_COBERTURA = ? "
                                    "AND (CONTROLE IS NULL OR CONTROLE NOT IN ('3', '4'))"),
                     {QString(QLatin1Char(prenhe ? ControlePrenhe : ControleVazia)),
                      prenhe ? QStringLiteral("1") : QStringLiteral("0"), idCobertura});
        ++m_mudancas;
    }

    // A birth or abortion: every check first (a birth before the latest
    // covering or diagnosis, an estimated covering before the latest
    // birth), then the estimated covering when the latest one is empty or
    // closed by a birth (or there is none), the birth on its covering and
    // that covering closed.
    void parto(const Passo &p)
    {
        const CartaoBaixa &c = *p.cartao;
        const bool aborto = c.tarefa == tarefa::Aborto;
        if (existe(QStringLiteral("SELECT 1 FROM PARTOS WHERE FG_ID_ANIMAL = ? AND DATA = ?"), {idAnimal(), p.data}))
            return;
        const UltimoRegistro cob = ultimaCobertura();
        const bool estimar = !cob.existe || cob.controle == QLatin1String("1") || fechadaPorParto(cob);
        const QDate estimada = p.data.addDays(-210);
        if (estimar) {
            if (const unsigned recusa = recusaCobertura(estimada)) {
                avisar(TextoIdioma(recusa));
                return;
            }
        }
        if (cob.existe && p.data < cob.data) {
            avisar(TextoIdioma(906));
            return;
        }
        const UltimoRegistro diag = ultimoDiagnostico();
        if (diag.existe && p.data < diag.data) {
            avisar(TextoIdioma(907));
            return;
        }
        const UltimoRegistro anterior = ultimoParto();
        int idCobertura = cob.id;
        QDate dataCobertura = cob.data;
        if (estimar) {
            idCobertura = escreverCobertura(p, estimada, true);
            dataCobertura = estimada;
        }
        GravarPartoLido(m_cmd, {idAnimal(), anterior.existe ? anterior.numero + 1 : 1, p.data, p.hora, dataCobertura,
                                TipoPartoDoCartao(c, aborto), QVariant()});
        executar(QStringLiteral("UPDATE COBERTURAS SET CONTROLE = ? WHERE ID_COBERTURA = ?"),
                 {QString(QLatin1Char(aborto ? ControleAbortou : ControlePariu)), idCobertura});
        ++m_mudancas;
    }

    void sanitario(const Passo &p)
    {
        const CartaoBaixa &c = *p.cartao;
        if (c.tarefa == tarefa::Morte) {
            SaidaRebanho s;
            s.categoria = CategoriaMorto;
            s.registroBaixa = true;
            s.causa = idOuNulo(c.idOpcao);
            s.causaNoAnimal = true;
            s.categoriaSemValor = CategoriaNovoAnimal;
            sairDoRebanho(p, s);
            return;
        }
        const bool vacina = c.tarefa == tarefa::Vacina;
        const QString tipo = vacina ? QStringLiteral("2") : QStringLiteral("1");
        if (existe(QStringLiteral("SELECT 1 FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND HORA = ? "
                                  "AND TIPO = ? AND FG_ID_EVENTO = ?"),
                   {idAnimal(), p.data, p.hora, tipo, idOuNulo(c.idOpcao)}))
            return;
        executar(QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, "
                                "TIPO, VACINA, FG_ID_EVENTO, FG_ID_LABORATORIO, SERIE, CUSTO) "
                                "VALUES (GEN_ID(GEN_DADO_SANITARIO, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {idAnimal(), m_sessao, p.data, p.hora, tipo,
                  vacina ? QStringLiteral("S") : QStringLiteral("N"), idOuNulo(c.idOpcao), idOuNulo(c.idOpcao2),
                  c.opcao3, c.custo});
        ++m_mudancas;
    }

    void medida(const Passo &p)
    {
        const CartaoBaixa &c = *p.cartao;
        if (existe(QStringLiteral("SELECT 1 FROM DADOS_MEDIDAS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND HORA = ? "
                                  "AND FG_ID_EVENTO = ?"),
                   {idAnimal(), p.data, p.hora, idOuNulo(c.idOpcao)}))
            return;
        executar(QStringLiteral("INSERT INTO DADOS_MEDIDAS (ID_DADOS_MEDIDAS, FG_ID_ANIMAL, FG_ID_EVENTO, DATA, HORA, "
                                "RESPOSTA) VALUES (GEN_ID(GEN_DADO_MEDIDA, 1), ?, ?, ?, ?, ?)"),
                 {idAnimal(), idOuNulo(c.idOpcao), p.data, p.hora, p.origem->valor});
        ++m_mudancas;
    }

    void leite(const Passo &p)
    {
        // Each milking of the day keeps its time; the same milking read again
        // (same time and quantity) is not written twice.
        if (existe(QStringLiteral("SELECT 1 FROM PRODUCAO_LEITE WHERE FG_ANIMAL = ? AND DATA = ? AND HORA = ? "
                                  "AND PRODUCAO = ?"),
                   {idAnimal(), p.data, p.hora, p.numero}))
            return;
        executar(QStringLiteral("INSERT INTO PRODUCAO_LEITE (PK_PRODUCAO_LEITE, FG_ANIMAL, DATA, HORA, PRODUCAO) "
                                "VALUES (GEN_ID(GEN_PRODUCAO_LEITE, 1), ?, ?, ?, ?)"),
                 {idAnimal(), p.data, p.hora, p.numero});
        ++m_mudancas;
    }

    void movimentoExterno(const Passo &p)
    {
        const CartaoBaixa &c = *p.cartao;
        const bool entrada = c.tarefa == tarefa::EntradaFazenda;
        const QString tipo = entrada ? QStringLiteral("E") : QStringLiteral("S");
        if (existe(QStringLiteral("SELECT 1 FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND TIPO = ?"),
                   {idAnimal(), p.data, tipo}))
            return;
        if (!entrada) {
            SaidaRebanho s;
            s.categoria = CategoriaVendida;
            s.sessao = m_sessao;
            s.linhaSaida = true;
            s.origem = idOuNulo(m_op.idFazenda);
            s.destino = idOuNulo(c.idOpcao);
            s.gta = idOuNulo(c.idOpcao2);
            s.fazendaParaDestino = true;
            s.dataSaida = true;
            sairDoRebanho(p, s);
            return;
        }
        MovimentoExterno e;
        e.animal = idAnimal();
        e.tipo = entrada ? 'E' : 'S';
        e.data = p.data;
        e.hora = p.hora;
        e.sessao = m_sessao;
        e.gta = idOuNulo(c.idOpcao2);
        e.origem = entrada ? idOuNulo(c.idOpcao) : idOuNulo(m_op.idFazenda);
        e.destino = entrada ? idOuNulo(m_op.idFazenda) : idOuNulo(c.idOpcao);
        exigir(m_mov.inserirMovimentoExterno(e).has_value(), m_mov.ultimoErro());
        ++m_mudancas;
        if (entrada) {
            atualizarCampo("FG_ID_ORIGEM_DESTINO", idOuNulo(c.idOpcao));
            atualizarCampo("DATA_ENTRADA", p.data);
            atualizarCampo("FG_ID_FAZENDA", idOuNulo(m_op.idFazenda));
        }
    }

    // A death or an exit through the herd's one door out: the category move,
    // the write-off or exit row, the animal's columns and the freed number
    // in the block's transaction. An animal already out of the herd (the
    // same file applied again, on either path, or another desk) is left as
    // it is.
    void sairDoRebanho(const Passo &p, SaidaRebanho s)
    {
        s.animal = idAnimal();
        s.data = p.data;
        s.hora = p.hora;
        s.fazenda = idOuNulo(m_op.idFazenda);
        s.liberarNumero = m_op.liberarNumero;
        const ResultadoSaida r = ServicoSaidaRebanho(m_banco).registrarSaida(s);
        if (r.recusa) {
            // Its own leaving read again writes nothing and says nothing;
            // any other is refused with a notice.
            const QDateTime saida = MomentoDaSaida(m_cmd, idAnimal());
            if (saida != QDateTime(p.data, p.hora))
                m_avisosLeitura << TextoLeituraForaDoRebanho(linhaDoArquivo(p), m_tagAtual, QDateTime(p.data, p.hora),
                                                             saida);
            return;
        }
        exigir(r.ok(), r.erro);
        // The next reading of the number knows it.
        m_leituras.registrarSaida(m_tagAtual, idAnimal(), p.data, p.hora);
        m_animal.insert(QStringLiteral("FG_ID_CATEGORIA"), s.categoria);
        if (s.causaNoAnimal)
            m_animal.insert(QStringLiteral("FG_ID_CAUSA_MORTE"), s.causa);
        if (s.fazendaParaDestino)
            m_animal.insert(QStringLiteral("FG_ID_FAZENDA"), s.destino);
        if (s.dataSaida)
            m_animal.insert(QStringLiteral("DATA_SAIDA"), p.data);
        if (r.liberacao.situacao == ResultadoLiberacao::Liberado) {
            m_animal.insert(QStringLiteral("COD_ANIMAL"), r.liberacao.codigoNovo);
            m_animal.insert(QStringLiteral("TAG"), r.liberacao.tagNova);
        }
        ++m_mudancas;
    }

    QSqlDatabase m_banco;
    const TabelaCartoes &m_cartoes;
    OpcoesAplicacao m_op;
    ServicoMovimentacoes m_mov;
    Linha m_animal;
    QString m_tagAtual;
    ComandosPreparados m_cmd;
    VerificacaoColunas m_colunas;
    ServicoLeituras m_leituras;
    std::optional<Identificacao> m_identificacao;          // the current animal's, none at a new reading
    QSet<int> m_pesagensLidas;                             // animals whose weighings of the block's days are read
    QHash<QString, std::optional<QDate>> m_datas;
    QHash<QString, std::optional<QTime>> m_horas;
    QHash<QString, Linha> m_doBloco;                       // the block's animals by number, read together
    QHash<QString, const Passo *> m_pesagemVencedora;      // tag and day: the reading written
    QHash<QString, PesagemGravada> m_pesagensGravadas;     // animal and day: the weighing stored
    QSet<int> m_ganhosARefazer;                            // animals with a weighing rewritten or a new first
    QHash<int, QDate> m_primeiraGravada;                   // animal: its first weighing before the block (none: nothing to set again)
    QDate m_primeiraPesagem, m_ultimaPesagem;              // the days of the block's weighings
    int m_sessao = 0;
    int m_linha = -1;
    int m_mudancas = 0;
    QStringList m_avisos;
    QStringList m_avisosLeitura;   // readings left out (no reader tag)
};

} // namespace

ResultadoAplicacao AplicarBlocoLeitor(QSqlDatabase banco, const BlocoLeitor &bloco, const TabelaCartoes &cartoes,
                                      const QString &descricaoSessao, const OpcoesAplicacao &opcoes)
{
    ResultadoAplicacao r;
    if (descricaoSessao.trimmed().isEmpty()) {
        r.situacao = ResultadoAplicacao::Recusado;
        r.mensagem = MensagemSessaoSemNome;
        return r;
    }
    Aplicador aplicador(banco, cartoes, opcoes);
    QList<Passo> linhas, globais;
    auto recusa = aplicador.verificarSessao(descricaoSessao);
    if (!recusa)
        recusa = aplicador.verificar(bloco, linhas, globais);
    if (recusa) {
        r.linha = recusa->linha;
        if (!recusa->erro.isEmpty()) {
            r.situacao = ResultadoAplicacao::Erro;
            r.erro = recusa->erro;
            return r;
        }
        r.situacao = ResultadoAplicacao::Recusado;
        r.mensagem = recusa->mensagem;
        r.recusa = recusa->texto;
        return r;
    }
    // A re-tag onto a number another animal has is a notice; otherwise the
    // user may give the new tag to an existing animal before the block is
    // written. A re-tag applied before (the number is the animal's whose
    // management number the card names) is neither.
    for (const Passo &p : linhas) {
        const LinhaBloco &l = *p.origem;
        if (l.tipo != LinhaBloco::Animal || l.remarcacao.trimmed().isEmpty())
            continue;
        ComandoBD q(banco);
        q.prepare(QStringLiteral("SELECT NOME FROM ANIMAIS WHERE COD_ANIMAL = ?"));
        q.addBindValue(l.animal);
        if (!q.exec()) {
            r.erro = TextoErroBD(q.lastError());
            r.linha = p.linha;
            return r;
        }
        bool emUso = false, feita = false;
        while (q.next()) {
            emUso = true;
            feita = feita || q.value(0).toString().trimmed() == l.remarcacao.trimmed();
        }
        if (feita)
            continue;
        if (emUso)
            r.avisos << TextoAviso(l.animal, QStringLiteral("Tag ") + l.animal + QLatin1Char(' ') + TextoIdioma(899));
        else if (opcoes.remarcar)
            opcoes.remarcar(l.animal, l.remarcacao.trimmed());
    }

    TransacaoBD transacao(banco);
    if (!transacao.iniciar()) {
        r.erro = transacao.erro();
        return r;
    }
    try {
        ComandosPreparados reserva(banco);
        ReservarAplicacaoBaixa(reserva);
        aplicador.aplicar(descricaoSessao, linhas, globais);
    } catch (const FalhaBanco &f) {
        transacao.desfazer();
        r.situacao = ResultadoAplicacao::Erro;
        r.erro = f.texto;
        r.linha = aplicador.linha();
        r.avisos.clear();
        return r;
    }
    r.avisos << bloco.recusadas << aplicador.avisosLeitura() << aplicador.avisos();
    if (aplicador.mudancas() == 0) {
        transacao.desfazer();
        r.situacao = ResultadoAplicacao::NadaNovo;
        return r;
    }
    if (!transacao.confirmar()) {
        r.situacao = ResultadoAplicacao::Erro;
        r.erro = transacao.erro();
        r.avisos.clear();
        return r;
    }
    r.situacao = ResultadoAplicacao::Aplicado;
    r.sessao = aplicador.sessao();
    return r;
}

} // namespace bovanta
