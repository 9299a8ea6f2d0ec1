#include "chute/processadorleitor.h"
#include "chute/aplicacaobloco.h"
#include "herd/gravacaorebanho.h"
#include "core/dados/comandobd.h"
#include "core/dados/comandospreparados.h"

#include "chute/blocosleitor.h"
#include "repro/consultasreproducao.h"
#include "herd/morte.h"
#include "herd/servicopesagem.h"
#include "core/regras/saidarebanho.h"
#include "repro/regrasparto.h"
#include "chute/servicoleituras.h"
#include "chute/tarefas.h"

#include "core/base/conversoes.h"
#include "core/base/rotinas.h"
#include "core/base/textos.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "core/dados/errobd.h"
#include "core/dados/transacaobd.h"
#include "core/dados/valorescolunas.h"
#include "core/regras/coberturas.h"
#include "core/regras/movimentacoes.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QSqlQuery>

namespace bovanta {

std::optional<QDate> DataDoRegistro(const QString &diaMes, const QDate &hoje, bool *precisaColeta)
{
    if (precisaColeta)
        *precisaColeta = false;
    const QString t = diaMes.trimmed();
    if (t.count(QLatin1Char('/')) == 2)
        return DataValida(t) ? std::optional<QDate>(TextoParaData(t)) : std::nullopt;
    const QString comAno = t + QLatin1Char('/') + QString::number(hoje.year());
    if (t.isEmpty() || !DataValida(comAno))
        return std::nullopt;
    QDate d = TextoParaData(comAno);
    if (d > hoje) {
        const QDate anterior(hoje.year() - 1, d.month(), d.day());
        if (!anterior.isValid()) {
            if (precisaColeta)
                *precisaColeta = true;
            return QDate();
        }
        d = anterior;
    }
    return d;
}

namespace {
namespace processador {

constexpr int RacaIndefinida = 99;
constexpr int SituacaoCriaParto = 4;
constexpr int GestacaoPadrao = 260;

const QVariant NuloTexto = QVariant(QMetaType(QMetaType::QString));
const QVariant NuloInteiro = QVariant(QMetaType(QMetaType::Int));

// What a task whose value names a row of a reference table (see
// TabelaOpcaoDaTarefa) does with it: an internal movement of that kind (the
// latest weighing copied or not) or, without a kind, sets the animal's column.
struct DestinoReferencia
{
    int tarefa;
    int movimento;
    bool copiaPeso;
    const char *coluna;
};
constexpr DestinoReferencia DestinosReferencia[] = {
    {tarefa::Local, MovimentoLocal, false, nullptr},
    {tarefa::Lote, MovimentoLote, true, nullptr},
    {tarefa::RegimeAlimentar, MovimentoRegime, false, nullptr},
    {tarefa::Categoria, MovimentoCategoria, true, nullptr},
    {tarefa::Pelagem, 0, false, "FG_ID_PELAGEM"},
    {tarefa::Rebanho, 0, false, "FG_ID_REBANHO"},
    {tarefa::GrauSangue, 0, false, "FG_ID_GRAU_SANGUE"},
};

QVariant Id(const QVariant &v) { return ComandosPreparados::idOuNulo(v); }
QVariant TextoOuNulo(const QString &s) { return s.isEmpty() ? NuloTexto : QVariant(s); }
// A number as the database compares it: trailing blanks do not count.
QString SemBrancosFinais(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}
// Animals read per statement when the download's animals are read together.
constexpr int LoteAnimais = 64;

// One record of an animal, its date and time already converted.
struct Registro
{
    int linha = 0;
    QDate data;
    QTime hora;
    QString cartao;        // "Animal" or the card's tag
    QString legenda;
    QString valor;
    QString marca;         // "S" on the row before a re-tag record
    QString nomeRemarcar;
    QString tagAnterior;
    QString microchip;     // the animal's tag (column 7)
};

struct AnimalBaixa
{
    QString chave;
    QList<Registro> registros;
};

// What the records of one animal announce and remember until its end.
struct EstadoAnimal
{
    QString chave;
    int id = 0;
    bool novo = false;
    bool resolvido = false;
    QDateTime saida;         // the death or exit this apply wrote for it
    QVariant lote, local, regime;
    QString tagLida, novaTag;
    bool raca = false, pai = false, mae = false;
    QString racaTexto;
    int idPai = 0, idMae = 0;
    bool cobertura = false, inseminacao = false, diagnostico = false, parto = false, aborto = false,
         touro = false, inseminador = false;
    int contador = 0;
    QStringList reproducao;
    int idTouro = 0;         // the bull of this animal's coverings (never another animal's)
    int idInseminador = 0;
    // The covering and insemination cards' own bull and inseminator, and
    // the birth card's type.
    QVariant touroCartao, inseminadorCartao;
    bool montaControlada = false;
    QVariant tipoParto;
    int opcaoDiagnostico = 0;
    int tarefaReproducao = 0;
    // The last applied record: the reproduction step is dated by it.
    QDate data;
    QTime hora;
    QString valor;
    // The record of each kind of reproduction event: its rows take that
    // record's date, time and value, not those of a later record of the
    // animal (a diagnosis read after midnight never dates the covering read
    // before it).
    struct Momento
    {
        QDate data;
        QTime hora;
        QString valor;
    };
    Momento momentoCobertura, momentoDiagnostico, momentoParto;
    // Each covering and insemination card read for the animal: its day, time and kind.
    struct LeituraCobertura
    {
        QDate data;
        QTime hora;
        char tipo;
    };
    QList<LeituraCobertura> leiturasCobertura;
    // The day and time of each weighing card of the animal in the download.
    QList<QPair<QDate, QTime>> leiturasPesagem;
    void datarPor(const Momento &m)
    {
        if (!m.data.isValid())
            return;
        data = m.data;
        hora = m.hora;
        valor = m.valor;
    }
};

class Processador
{
public:
    Processador(QSqlDatabase banco, const TabelaCartoes &cartoes, int sessao, const OpcoesProcessamento &o)
        : m_cmd(banco), m_cartoes(cartoes), m_sessao(sessao), m_op(o), m_mov(banco), m_cob(banco),
          m_leituras(m_cmd, cartoes)
    {
        m_mov.reusarComandos(true);   // lives for one apply, in one transaction
    }

    QStringList avisos;
    QStringList notas;

    void lerParametros()
    {
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT FIRST 1 DIAGNOSTICO_GESTACAO, FG_ID_RACA FROM FAZENDAS ORDER BY ID_FAZENDA"));
        if (q.next()) {
            m_diagnosticoGestacao = q.value(0).toInt();
            m_racaFazenda = q.value(1).toInt();
        }
    }

    // The download's animals by their numbers, LoteAnimais to a statement
    // (the last group filled up with its own last number), before the
    // first record is applied.
    void lerAnimais(const QList<AnimalBaixa> &animais)
    {
        QStringList codigos;
        QSet<QString> vistos;
        for (const AnimalBaixa &a : animais)
            if (!a.chave.isEmpty() && !vistos.contains(a.chave)) {
                vistos.insert(a.chave);
                codigos << a.chave;
            }
        if (codigos.isEmpty())
            return;
        m_leituras.lerNumeros(codigos);
        lerDias(animais);
        const QString marcas = Marcadores(LoteAnimais);
        // With each animal, her first weighing before the download when a
        // record of it could come before that one (PrimeiraPesagemARefazer).
        const QString sql = QStringLiteral("SELECT %1, COD_ANIMAL, %3 FROM ANIMAIS WHERE COD_ANIMAL IN (%2)")
                                .arg(colunasAnimal(), marcas, PrimeiraPesagemARefazer(QStringLiteral("ANIMAIS.ID_ANIMAL")));
        for (qsizetype i = 0; i < codigos.size(); i += LoteAnimais) {
            QVariantList v{m_primeiroDia.isValid() ? QVariant(m_primeiroDia) : QVariant(QMetaType(QMetaType::QDate))};
            for (qsizetype j = 0; j < LoteAnimais; ++j)
                v << codigos.at(std::min(i + j, codigos.size() - 1));
            ComandoBD &q = m_cmd.executar(sql, v);
            while (q.next()) {
                const QString codigo = SemBrancosFinais(q.value(8).toString());
                const int id = q.value(0).toInt();
                m_primeiraGravada.insert(id, q.value(9).toDate());
                const auto it = m_lidos.constFind(codigo);
                if (it != m_lidos.constEnd() && it->id < id)
                    continue;
                m_lidos.insert(codigo, linhaAnimal(q));
            }
        }
        lerRegistros();
    }

    // The download's first and last days.
    void lerDias(const QList<AnimalBaixa> &animais)
    {
        for (const AnimalBaixa &a : animais)
            for (const Registro &r : a.registros) {
                if (!r.data.isValid())
                    continue;
                if (!m_primeiroDia.isValid() || r.data < m_primeiroDia)
                    m_primeiroDia = r.data;
                if (!m_ultimoDia.isValid() || r.data > m_ultimoDia)
                    m_ultimoDia = r.data;
            }
    }

    // The weighings and appointments the download's animals have on its
    // days, read together: a record already there is found here; what the
    // apply writes is noted as it goes.
    void lerRegistros()
    {
        QVariantList ids;
        for (const LinhaAnimal &l : std::as_const(m_lidos))
            if (!m_doDownload.contains(l.id)) {
                m_doDownload.insert(l.id, {});
                ids << l.id;
            }
        if (ids.isEmpty() || !m_primeiroDia.isValid())
            return;
        const QString marcas = Marcadores(LoteAnimais);
        const QString pesagens = QStringLiteral("SELECT FG_ID_ANIMAL, DATA, HORA FROM PESAGENS WHERE FG_ID_ANIMAL IN (%1) "
                                                "AND DATA BETWEEN ? AND ?").arg(marcas);
        const QString apontamentos = QStringLiteral("SELECT FG_ID_ANIMAL, DATA, FG_ID_TAREFA, FG_ID_OPCAO FROM APONTAMENTOS "
                                                    "WHERE FG_ID_ANIMAL IN (%1) AND DATA BETWEEN ? AND ?").arg(marcas);
        // For the weight copy of a group or category card: each animal's
        // first weighing up to today and today's copies.
        const QString primeiras = QStringLiteral("SELECT FG_ID_ANIMAL, DATA, PESO, TIPO_LANCAMENTO, PRIMEIRA FROM (SELECT "
                                                 "FG_ID_ANIMAL, DATA, PESO, TIPO_LANCAMENTO, MIN(DATA) OVER (PARTITION BY "
                                                 "FG_ID_ANIMAL) AS PRIMEIRA FROM PESAGENS WHERE FG_ID_ANIMAL IN (%1) AND "
                                                 "DATA <= ?) WHERE DATA = PRIMEIRA OR (DATA = ? AND TIPO_LANCAMENTO IS NULL)")
                                      .arg(marcas);
        const QDate hoje = m_op.agora.date();
        for (qsizetype i = 0; i < ids.size(); i += LoteAnimais) {
            QVariantList v;
            for (qsizetype j = 0; j < LoteAnimais; ++j)
                v << ids.at(std::min(i + j, ids.size() - 1));
            v << m_primeiroDia << m_ultimoDia;
            ComandoBD &p = m_cmd.executar(pesagens, v);
            while (p.next())
                m_doDownload[p.value(0).toInt()].pesagens.insert(ChavePesagem(p.value(1).toDate(), p.value(2).toTime()));
            ComandoBD &a = m_cmd.executar(apontamentos, v);
            while (a.next())
                m_doDownload[a.value(0).toInt()].apontamentos.insert(
                    ChaveApontamento(a.value(1).toDate(), a.value(2).toInt(), a.value(3)));
            v.resize(LoteAnimais);
            for (const QVariant &id : std::as_const(v))
                m_pesoInicial.insert(id.toInt(), {});
            v << hoje << hoje;
            ComandoBD &f = m_cmd.executar(primeiras, v);
            while (f.next()) {
                PesoInicial &pi = m_pesoInicial[f.value(0).toInt()];
                const QDate data = f.value(1).toDate();
                if (data == f.value(4).toDate() && !pi.data.isValid()) {
                    pi.data = data;
                    pi.peso = f.value(2);
                }
                if (data == hoje && f.value(3).isNull())
                    pi.copias << f.value(2).toDouble();
            }
            ComandosPreparados::exigirFimDasLinhas(f);
        }
    }

    static QString ChavePesagem(const QDate &d, const QTime &h)
    {
        return d.toString(Qt::ISODate) + QLatin1Char(' ') + (h.isValid() ? h.toString(QStringLiteral("hh:mm:ss.zzz")) : QString());
    }
    static QString ChaveApontamento(const QDate &d, int tarefaId, const QVariant &opcao)
    {
        return d.toString(Qt::ISODate) + QLatin1Char(' ') + QString::number(tarefaId) + QLatin1Char(' ') +
               (opcao.isNull() ? QStringLiteral("-") : QString::number(opcao.toInt()));
    }
    // The current animal's rows read with the download, when they cover the day.
    QSet<QString> *registrosDoDia(const QDate &d, bool pesagem)
    {
        if (!d.isValid() || !m_primeiroDia.isValid() || d < m_primeiroDia || d > m_ultimoDia)
            return nullptr;
        const auto it = m_doDownload.find(m_a.id);
        if (it == m_doDownload.end())
            return nullptr;
        return pesagem ? &it->pesagens : &it->apontamentos;
    }
    // True when the current animal has no weighing at that day and time
    // (it is noted as having one now); conferir false notes it only.
    bool pesagemNova(const QDate &d, const QTime &h, bool conferir = true)
    {
        if (QSet<QString> *lidas = registrosDoDia(d, true)) {
            const QString k = ChavePesagem(d, h);
            if (lidas->contains(k))
                return false;
            lidas->insert(k);
            return true;
        }
        return conferir && !m_cmd.existe(QStringLiteral("SELECT 1 FROM PESAGENS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND HORA = ?"),
                                         {m_a.id, d, h});
    }
    // The block download keeps one weighing per animal and day, the latest
    // reading: a weighing of the animal recorded at the time of a later
    // weighing card of this download on the same day means that path
    // applied the day's readings, this one among them.
    bool pesadaMaisTardeNoDia(const QDate &d, const QTime &h)
    {
        for (const auto &[dia, hora] : std::as_const(m_a.leiturasPesagem)) {
            if (dia != d || hora <= h)
                continue;
            if (QSet<QString> *lidas = registrosDoDia(d, true)) {
                if (lidas->contains(ChavePesagem(d, hora)))
                    return true;
            } else if (m_cmd.existe(QStringLiteral("SELECT 1 FROM PESAGENS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND HORA = ?"),
                                    {m_a.id, d, hora})) {
                return true;
            }
        }
        return false;
    }
    // True when the current animal has no appointment of the task and option on that day (noted as having one now).
    bool apontamentoNovo(const QDate &d, int tarefaId, const QVariant &opcao)
    {
        if (QSet<QString> *lidos = registrosDoDia(d, false)) {
            const QString k = ChaveApontamento(d, tarefaId, opcao);
            if (lidos->contains(k))
                return false;
            lidos->insert(k);
            return true;
        }
        return !m_cmd.existe(QStringLiteral("SELECT 1 FROM APONTAMENTOS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND FG_ID_TAREFA = ? "
                                            "AND FG_ID_OPCAO IS NOT DISTINCT FROM ?"),
                             {m_a.id, d, tarefaId, opcao});
    }

    void aplicarAnimal(const AnimalBaixa &a)
    {
        // Each record is the animal's that held the number at its moment: the
        // records of one number, in order, in runs of one animal each; one
        // read after its animal left the herd is refused with a notice.
        QList<std::pair<Identificacao, QList<Registro>>> partes;
        for (const Registro &r : a.registros) {
            const Identificacao id = m_leituras.identificar(a.chave, r.data, r.hora);
            if (id.tipo == Identificacao::Recusada) {
                notas << TextoAviso(a.chave, TextoLeituraForaDoRebanho(r.linha, a.chave, QDateTime(r.data, r.hora), id.saida));
                continue;
            }
            if (partes.isEmpty() || !(partes.last().first == id))
                partes.append({id, {}});
            partes.last().second << r;
        }
        for (const auto &[id, registros] : std::as_const(partes))
            aplicarRegistros(a.chave, id, registros);
    }

    void aplicarRegistros(const QString &chave, const Identificacao &id, const QList<Registro> &registros)
    {
        m_a = EstadoAnimal();
        m_a.chave = chave;
        if (id.tipo != Identificacao::Animal || !buscarDono(chave, id.animal))
            m_a.novo = true;
        for (const Registro &r : registros)
            if (const CartaoBaixa *c = m_cartoes.buscar(r.cartao))
                if (c->tarefa == tarefa::PesagemManual || c->tarefa == tarefa::PesagemEletronica)
                    m_a.leiturasPesagem.append({r.data, r.hora});
        for (const Registro &r : registros) {
            // Nothing read after the death or exit just written is its.
            const QDateTime momento(r.data, r.hora.isValid() ? r.hora : QTime(0, 0));
            if (m_a.saida.isValid() && momento > m_a.saida) {
                notas << TextoAviso(chave, TextoLeituraForaDoRebanho(r.linha, chave, momento, m_a.saida));
                continue;
            }
            aplicarRegistro(r);
        }
        if (id.tipo == Identificacao::Novo && m_a.id > 0) {
            m_leituras.registrarNovo(chave, m_a.id);
            if (m_a.saida.isValid())
                m_leituras.registrarSaida(chave, m_a.id, m_a.saida.date(), m_a.saida.time());
        }
        if (m_a.resolvido || !m_a.novo) {
            racaEComposicao();
            reproducaoDoAnimal();
        }
    }

    // Treatments ticked for all males or all females, dated now.
    void aplicarATodos(const QString &chave, const GradesBaixa &g)
    {
        if (!buscarPorCodigo(chave))
            return;
        // A dead or gone animal is not treated.
        const int categoria = m_animal.categoria.toInt();
        if (categoria == CategoriaMorto || categoria == CategoriaVendido)
            return;
        const QDate hoje = m_op.agora.date();
        const QTime agora(m_op.agora.time().hour(), m_op.agora.time().minute(), m_op.agora.time().second());
        const QString sexo = m_animal.sexo;
        const QString idade = idadeEm(hoje);
        const auto passar = [&](const GradeTexto &grade, int tarefaId) {
            for (int i = 0; i < grade.numLinhas(); ++i) {
                const QString opcao = grade.celula(i, colsan::Opcao);
                if (opcao.isEmpty())
                    continue;
                const bool machos = grade.celula(i, colsan::TodosMachos) == QLatin1String("S") && sexo == QLatin1String("M");
                const bool femeas = grade.celula(i, colsan::TodasFemeas) == QLatin1String("S") && sexo == QLatin1String("F");
                if (!machos && !femeas)
                    continue;
                const int evento = grade.celula(i, colsan::Evento).toInt();
                // The series and cost of the treatment's own card.
                const CartaoBaixa *c = cartaoDaOpcao(tarefaId, evento);
                sanitario(tarefaId, hoje, agora, evento, NuloInteiro, idade, c ? c->opcao3 : QString(),
                          c ? c->custo : QVariant(), true);
                insereApontamento(hoje, agora, tarefaId, evento, opcao, NuloTexto, QStringLiteral("M"));
            }
        };
        passar(g.gdVAC, tarefa::Vacina);
        passar(g.gdMED, tarefa::Medicamento);
    }

private:
    // ---- the animal ----
    struct LinhaAnimal
    {
        int id = 0;
        QString sexo;
        QVariant categoria, nascimento, lote, local, regime, fazenda;
    } m_animal;

    static QString colunasAnimal()
    {
        return QStringLiteral("ID_ANIMAL, SEXO, FG_ID_CATEGORIA, DATA_NASCIMENTO, FG_ID_LOTE, FG_ID_LOCAL, "
                              "FG_ID_REGIME_ALIMENTAR, FG_ID_FAZENDA");
    }
    // The row read by a statement that starts with colunasAnimal().
    static LinhaAnimal linhaAnimal(const QSqlQuery &q)
    {
        LinhaAnimal l;
        l.id = q.value(0).toInt();
        l.sexo = q.value(1).toString();
        l.categoria = q.value(2);
        l.nascimento = q.value(3);
        l.lote = q.value(4);
        l.local = q.value(5);
        l.regime = q.value(6);
        l.fazenda = q.value(7);
        return l;
    }
    // The first of the animals the query finds (the lowest key); false without one.
    bool lerAnimal(ComandoBD &q)
    {
        bool achou = false;
        m_animalEmDia = false;
        while (q.next()) {
            const int id = q.value(0).toInt();
            if (achou && id >= m_animal.id)
                continue;
            achou = true;
            m_animal = linhaAnimal(q);
        }
        m_animalEmDia = achou;
        return achou;
    }
    // The animal the number's reading is: its row read with the download
    // when that is the one, else read by its key.
    bool buscarDono(const QString &codigo, int id)
    {
        const auto lido = m_lidos.constFind(SemBrancosFinais(codigo));
        if (lido != m_lidos.constEnd() && lido->id == id && !m_tocados.contains(id)) {
            m_animal = lido.value();
            m_animalEmDia = true;
        } else if (!buscarPorId(id)) {
            return false;
        }
        tornarAtual();
        return true;
    }
    bool buscarPorCodigo(const QString &codigo)
    {
        // The row read with the download's other animals, while no record
        // of this apply has changed that animal or given its number to another.
        const auto lido = m_lidos.constFind(SemBrancosFinais(codigo));
        if (lido != m_lidos.constEnd() && !m_tocados.contains(lido->id)) {
            m_animal = lido.value();
            m_animalEmDia = true;
            tornarAtual();
            return true;
        }
        // No ordering: the engine finds the number by its index.
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT %1 FROM ANIMAIS WHERE COD_ANIMAL = ?").arg(colunasAnimal()),
                                      {codigo});
        if (!lerAnimal(q))
            return false;
        tornarAtual();
        return true;
    }
    bool buscarPorId(int id)
    {
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT %1 FROM ANIMAIS WHERE ID_ANIMAL = ?").arg(colunasAnimal()), {id});
        return lerAnimal(q);
    }
    void tornarAtual()
    {
        m_a.id = m_animal.id;
        m_tocados.insert(m_a.id);
        m_a.lote = m_animal.lote;
        m_a.local = m_animal.local;
        m_a.regime = m_animal.regime;
    }
    QString idadeEm(const QDate &d) const
    {
        QString idade;
        if (!m_animal.nascimento.isNull())
            IdadeEntreDatas(idade, QDateTime(d, QTime(0, 0)), QDateTime(m_animal.nascimento.toDate(), QTime(0, 0)));
        return idade;
    }

    // A new animal for a tag no animal has (Insere_Animal).
    int insereAnimal(const QString &tag, const QDate &data)
    {
        QString codigoCO;
        if (tag.left(3) == QLatin1String("170"))
            GerarCodigoCO(tag, codigoCO);
        QString nome;
        if (!codigoCO.isEmpty())
            nome = codigoCO.mid(8, 4);
        else if (m_op.copiarTagAtivo)
            nome = tag.mid(std::max(0, m_op.copiarInicio - 1), std::max(0, m_op.copiarLimite));
        else
            nome = tag;
        const QVariant fazenda = Id(m_op.idFazenda);
        const QString nao = QStringLiteral("N");
        m_lidos.remove(SemBrancosFinais(tag));
        const int id = GravarAnimalNovo(m_cmd, tag,
                                {{"DATA_ENTRADA", data}, {"TAG", tag}, {"CODSISBOV", TextoOuNulo(codigoCO)},
                                 {"APARTE", nao}, {"DATA_NASCIMENTO", QDate(1901, 1, 1)},
                                 {"FG_ID_CATEGORIA", CategoriaNovoAnimal}, {"SEXO", QStringLiteral("F")},
                                 {"LATITUDE", NuloTexto}, {"LONGITUDE", NuloTexto}, {"ORIGEM", nao},
                                 {"APTIDAO", QStringLiteral("C")}, {"CASTRADO", nao}, {"FG_ID_FAZENDA", fazenda},
                                 {"NOME", nome}, {"DATA_ATUALIZACAO", data}, {"FG_ID_ORIGEM_DESTINO", fazenda},
                                 {"LISTAR", nao}});
        m_primeiraGravada.insert(id, QDate());   // no weighing before the download
        return id;
    }

    // One column of the current animal (by its key); an animal that existed
    // before the download also gets its update date.
    void atualizarAnimal(const QString &coluna, const QVariant &valor, const QDate &data,
                         const QString &extra = QString(), const QVariant &valorExtra = QVariant())
    {
        QString sql = QStringLiteral("UPDATE ANIMAIS SET %1 = ?").arg(coluna);
        QVariantList v{valor};
        if (!extra.isEmpty()) {
            sql += QStringLiteral(", %1 = ?").arg(extra);
            v << valorExtra;
        }
        if (!m_a.novo) {
            sql += QStringLiteral(", DATA_ATUALIZACAO = ?");
            v << data;
        }
        sql += QStringLiteral(" WHERE ID_ANIMAL = ?");
        v << m_a.id;
        m_cmd.executar(sql, v);
        if (m_animal.id == m_a.id)
            espelhar(coluna, valor);
    }

    // The column just written, in the row the records read (when it is one of them).
    void espelhar(const QString &coluna, const QVariant &valor)
    {
        if (coluna == QLatin1String("SEXO"))
            m_animal.sexo = valor.toString();
        else if (coluna == QLatin1String("FG_ID_CATEGORIA"))
            m_animal.categoria = valor;
        else if (coluna == QLatin1String("DATA_NASCIMENTO"))
            m_animal.nascimento = valor;
        else if (coluna == QLatin1String("FG_ID_LOTE"))
            m_animal.lote = valor;
        else if (coluna == QLatin1String("FG_ID_LOCAL"))
            m_animal.local = valor;
        else if (coluna == QLatin1String("FG_ID_REGIME_ALIMENTAR"))
            m_animal.regime = valor;
        else if (coluna == QLatin1String("FG_ID_FAZENDA"))
            m_animal.fazenda = valor;
    }

    // The key of a reference row by its description; null when none.
    // The apply writes no reference row, so each description is read once.
    QVariant referencia(const QString &tabela, const QString &chave, const QString &descricao)
    {
        const QString k = tabela + QLatin1Char('\n') + descricao;
        const auto it = m_referencias.constFind(k);
        if (it != m_referencias.constEnd())
            return it.value();
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT %1 FROM %2 WHERE DESCRICAO = ?").arg(chave, tabela),
                                      {descricao});
        const QVariant id = q.next() ? q.value(0) : QVariant();
        m_referencias.insert(k, id);
        return id;
    }

    // ---- one record ----
    void aplicarRegistro(const Registro &r)
    {
        const QDate &d = r.data;
        // Re-tag: the animal is the one with the management number.
        if (r.marca == QLatin1String("S") && !r.nomeRemarcar.isEmpty() && numeroDeOutro(r.microchip, r.nomeRemarcar, r.tagAnterior)) {
            // The new tag numbers another animal already: no re-tag, the
            // readings stay with that animal.
            notas << TextoAviso(r.microchip, QStringLiteral("Tag ") + r.microchip + QLatin1Char(' ') + TextoIdioma(899));
            m_a.novaTag.clear();
        } else if (r.marca == QLatin1String("S")) {
            if (!r.nomeRemarcar.isEmpty()) {
                m_a.chave = r.nomeRemarcar;
                m_a.tagLida = r.tagAnterior;
                m_a.novaTag = r.microchip;
                if (buscarPorNome(r.nomeRemarcar, r.tagAnterior)) {
                    m_a.novo = false;
                    m_a.resolvido = true;
                } else {
                    m_a.novo = true;
                    m_a.resolvido = false;
                }
            } else {
                m_a.novo = true;
                m_a.resolvido = false;
                m_a.novaTag.clear();
            }
        }
        if (m_a.novo && !m_a.resolvido) {
            if (buscarPorCodigo(m_a.chave)) {
                // found after all
            } else {
                m_a.id = insereAnimal(m_a.chave, d);
                m_tocados.insert(m_a.id);
                m_a.lote = m_a.local = m_a.regime = QVariant();
            }
            m_a.resolvido = true;
        }
        if (!m_a.novo)
            m_a.resolvido = true;

        if (r.cartao == QLatin1String("Animal")) {
            posicao(r);
            return;
        }
        const CartaoBaixa *c = m_cartoes.buscar(r.cartao);
        if (!c)
            return;
        m_a.data = d;
        m_a.hora = r.hora;
        m_a.valor = r.valor;
        QString valor = r.valor;
        atributo(*c, r, valor);
        // The animal as its events see it (an attribute task may have changed
        // it: the columns it writes are kept in the row read, anything else
        // reads it again).
        if (((c->tarefa < tarefa::PesagemManual && !m_animalEmDia) || m_animal.id != m_a.id) && !buscarPorId(m_a.id))
            return;
        // A death or an exit of an animal already out of the herd is not
        // written: its own leaving read again (the file applied before, on
        // either path) says nothing, any other is refused with a notice.
        if ((c->tarefa == tarefa::Morte || c->tarefa == tarefa::SaidaFazenda) && ForaDoRebanho(m_animal.categoria)) {
            const QDateTime saida = MomentoDaSaida(m_cmd, m_a.id);
            if (saida != QDateTime(r.data, r.hora))
                notas << TextoAviso(m_a.chave, TextoLeituraForaDoRebanho(r.linha, m_a.chave, QDateTime(r.data, r.hora), saida));
            return;
        }
        const QString idade = idadeEm(d);
        evento(*c, r, valor, idade);
        apontamento(*c, r, valor);
    }

    // True when an animal other than the one the re-tag names has the number.
    bool numeroDeOutro(const QString &numero, const QString &nome, const QString &tag)
    {
        const int nomeado = idPorNome(nome, tag);
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = ?"), {numero});
        bool outro = false;
        while (q.next())
            outro = outro || q.value(0).toInt() != nomeado;
        return outro;
    }

    bool buscarPorNome(const QString &nome, const QString &tag)
    {
        const int escolhido = idPorNome(nome, tag);
        if (escolhido == 0 || !buscarPorId(escolhido))
            return false;
        tornarAtual();
        return true;
    }

    // Of several animals with the name, the one with the tag the review showed, else the lowest key.
    int idPorNome(const QString &nome, const QString &tag)
    {
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT ID_ANIMAL, TAG FROM ANIMAIS WHERE NOME = ?"), {nome.trimmed()});
        int escolhido = 0;
        bool comTag = false;
        while (q.next()) {
            const int id = q.value(0).toInt();
            const bool tagIgual = !tag.isEmpty() && q.value(1).toString() == tag;
            if (escolhido == 0 || (tagIgual && !comTag) || (tagIgual == comTag && id < escolhido)) {
                escolhido = id;
                comTag = tagIgual;
            }
        }
        return escolhido;
    }

    void posicao(const Registro &r)
    {
        if (r.valor.isEmpty() || r.valor.left(3) == QLatin1String("***"))
            return;
        const int virgula = r.valor.indexOf(QLatin1Char(','));
        const QString latitude = virgula < 0 ? r.valor : r.valor.left(virgula);
        const QString longitude = virgula < 0 ? QString() : r.valor.mid(virgula + 1);
        m_cmd.executar(QStringLiteral("UPDATE ANIMAIS SET DATA_LEITURA_GPS = ?, LATITUDE = ?, LONGITUDE = ? "
                                      "WHERE ID_ANIMAL = ?"),
                       {r.data, latitude, longitude, m_a.id});
    }

    // ---- attribute tasks ----
    void atributo(const CartaoBaixa &c, const Registro &r, QString &valor)
    {
        const QDate &d = r.data;
        for (const DestinoReferencia &t : DestinosReferencia) {
            if (t.tarefa != c.tarefa)
                continue;
            const TabelaOpcao *o = TabelaOpcaoDaTarefa(t.tarefa);
            const QVariant id = referencia(QLatin1String(o->tabela), QLatin1String(o->chave), valor);
            if (t.coluna)
                definirReferencia(QLatin1String(t.coluna), id, d);
            else
                movimentoInterno(r, t.movimento, id, t.copiaPeso);
            return;
        }
        switch (c.tarefa) {
        case tarefa::Sexo:
            atualizarAnimal(QStringLiteral("SEXO"), c.idOpcao.toInt() == 1 ? QStringLiteral("M") : QStringLiteral("F"), d);
            break;
        case tarefa::DataNascimento:
            atualizarAnimal(QStringLiteral("DATA_NASCIMENTO"),
                            DataValida(valor) ? TextoParaData(valor) : QDate(1901, 1, 1), d);
            break;
        case tarefa::Raca:
            m_a.raca = true;
            m_a.racaTexto = valor;
            break;
        case tarefa::Pai:
        case tarefa::Mae: {
            const bool pai = c.tarefa == tarefa::Pai;
            (pai ? m_a.pai : m_a.mae) = true;
            const QString v = valor.left(10).trimmed();
            if (v.isEmpty())
                break;
            const int id = genitor(v, pai ? QStringLiteral("M") : QStringLiteral("F"), d);
            if (id <= 0)
                break;
            if (pai) {
                m_a.idPai = id;
                atualizarAnimal(QStringLiteral("FG_ID_PAI"), id, d);
            } else {
                m_a.idMae = id;
                atualizarAnimal(QStringLiteral("FG_ID_MAE_GENETICA"), id, d);
                atualizarAnimal(QStringLiteral("FG_ID_MAE_MATERNA"), id, d);
            }
            break;
        }
        case tarefa::NomeManejo:
            if (!valor.trimmed().isEmpty())
                atualizarAnimal(QStringLiteral("NOME"), valor, d);
            break;
        case tarefa::Sisbov:
            valor = valor.left(15);
            atualizarAnimal(QStringLiteral("CODSISBOV"), valor, d);
            if (m_op.pais == QLatin1String("br"))
                atualizarAnimal(QStringLiteral("NOME"), valor.mid(8, 6), d);
            break;
        case tarefa::Castracao:
            atualizarAnimal(QStringLiteral("DATA_CASTRACAO"), d, d, QStringLiteral("CASTRADO"), QStringLiteral("S"));
            break;
        case tarefa::Remarcacao: remarcar(); break;
        default: break;
        }
    }

    void definirReferencia(const QString &coluna, const QVariant &id, const QDate &d)
    {
        if (!id.isNull())
            atualizarAnimal(coluna, id.toInt(), d);
    }

    // The sire or dam named v, created (with one composition row of the
    // undefined breed) when no animal has that name or internal number.
    int genitor(const QString &v, const QString &sexo, const QDate &d)
    {
        const QString busca = QStringLiteral("SELECT MIN(ID_ANIMAL) FROM ANIMAIS WHERE NOME = ? OR COD_ANIMAL = ?");
        ComandoBD &q = m_cmd.executar(busca, {v, v});
        int id = q.next() ? q.value(0).toInt() : 0;
        if (id <= 0)
            id = GravarAnimalNovo(m_cmd, v,
                                  {{"DATA_ENTRADA", d}, {"APARTE", QStringLiteral("N")},
                                   {"DATA_NASCIMENTO", QDate(1901, 1, 1)}, {"FG_ID_CATEGORIA", CategoriaNovoAnimal},
                                   {"SEXO", sexo}, {"FG_ID_FAZENDA", Id(m_op.idFazenda)}, {"NOME", v}});
        if (!m_cmd.existe(QStringLiteral("SELECT FG_ID_ANIMAL FROM COMPOSICOES_RACIAIS WHERE FG_ID_ANIMAL = ?"), {id}))
            m_cmd.executar(QStringLiteral("INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) "
                                          "VALUES (GEN_ID(GEN_COMPOSICAO_RACIAL, 1), ?, ?, 1)"),
                           {id, RacaIndefinida});
        return id;
    }

    void remarcar()
    {
        const QString nova = m_a.novaTag.trimmed();
        if (nova.isEmpty())
            return;
        // Re-tagged already (the same download applied again): its earlier
        // tag stays in TAG_ANTERIOR.
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT TAG, COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = ?"), {m_a.id});
        if (q.next() && q.value(0).toString() == nova && q.value(1).toString() == nova) {
            m_a.chave = nova;
            return;
        }
        // Both numbers change hands: their readings are identified again.
        m_leituras.esquecer(SemBrancosFinais(q.value(1).toString()));
        m_leituras.esquecer(nova);
        m_cmd.executar(QStringLiteral("UPDATE ANIMAIS SET TAG = ?, TAG_ANTERIOR = ?, COD_ANIMAL = ?, "
                                      "DATA_REIDENTIFICACAO = ? WHERE ID_ANIMAL = ?"),
                       {nova, TextoOuNulo(m_a.tagLida), nova, m_op.agora.date(), m_a.id});
        m_lidos.remove(SemBrancosFinais(nova));
        m_a.chave = nova;
    }

    // Location, lot, regime and category: the movement row (an animal that
    // existed before the download, when the value changes), the weight copy
    // (lot and category), then the animal's column.
    void movimentoInterno(const Registro &r, int tipo, const QVariant &novo, bool copiaPeso)
    {
        if (novo.isNull())
            return;
        const int novoId = novo.toInt();
        const QString coluna = ColunasDoTipo(tipo)->animal;
        // The row the records read is the one stored while it is current.
        const bool lido = m_animalEmDia && m_animal.id == m_a.id;
        if (tipo == MovimentoCategoria) {
            // A dead or gone animal keeps its category: neither a card read
            // before its death or exit nor the same download applied again
            // brings it back into the herd.
            QVariant categoria = m_animal.categoria;
            if (!lido) {
                ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = ?"), {m_a.id});
                categoria = q.next() ? q.value(0) : QVariant();
            }
            if (ForaDoRebanho(categoria) && categoria.toInt() != novoId) {
                notas << TextoAviso(m_a.chave, TextoCategoriaNaoAlterada(categoria));
                return;
            }
        }
        if (!m_a.novo) {
            const auto mover = [&](const QVariant &lote, const QVariant &categoria, const QVariant &atual) {
                if (copiaPeso)
                    copiarPeso(lote, categoria);
                if (atual.isNull() || atual.toInt() != novoId)
                    inserirMovimento(r, tipo, atual, novoId);
            };
            if (lido) {
                const QVariant atual = tipo == MovimentoLote        ? m_animal.lote
                                       : tipo == MovimentoLocal     ? m_animal.local
                                       : tipo == MovimentoRegime    ? m_animal.regime
                                       : tipo == MovimentoCategoria ? m_animal.categoria
                                                                    : QVariant();
                if (tipo == MovimentoLote || tipo == MovimentoLocal || tipo == MovimentoRegime || tipo == MovimentoCategoria) {
                    mover(m_animal.lote, m_animal.categoria, atual);
                    atualizarAnimal(coluna, novoId, r.data);
                    return;
                }
            }
            ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT ID_ANIMAL, FG_ID_LOTE, FG_ID_CATEGORIA, %1 FROM ANIMAIS "
                                                         "WHERE ID_ANIMAL = ?").arg(coluna),
                                          {m_a.id});
            if (q.next())
                mover(q.value(1), q.value(2), q.value(3));
        }
        atualizarAnimal(coluna, novoId, r.data);
    }

    // A movement row of the current animal, dated by the record.
    void inserirMovimento(const Registro &r, int tipo, const QVariant &anterior, const QVariant &atual)
    {
        ComandosPreparados::exigir(
            m_mov.inserirMovimento(MovimentoAnimal(m_a.id, tipo, r.data, r.hora, anterior, atual, Id(m_op.idFazenda))),
            m_mov.ultimoErro());
    }

    // The animal's first weighing up to today, copied with today's date in
    // the session; not again when today's copy of it is there.
    void copiarPeso(const QVariant &lote, const QVariant &categoria)
    {
        const QDate hoje = m_op.agora.date();
        QVariant peso;
        const auto lido = m_pesoInicial.find(m_a.id);
        if (lido != m_pesoInicial.end()) {
            // Read with the download, and kept up with what it wrote.
            if (!lido->data.isValid() || lido->copias.contains(lido->peso.toDouble()))
                return;
            peso = lido->peso;
            lido->copias << peso.toDouble();
        } else {
            // The first weighing and whether today's copy of it is there, in one statement.
            ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT FIRST 1 P.PESO, (SELECT FIRST 1 1 FROM PESAGENS C WHERE "
                                                         "C.FG_ID_ANIMAL = P.FG_ID_ANIMAL AND C.DATA = ? AND C.PESO = P.PESO "
                                                         "AND C.TIPO_LANCAMENTO IS NULL) FROM PESAGENS P "
                                                         "WHERE P.FG_ID_ANIMAL = ? AND P.DATA <= ? ORDER BY P.DATA"),
                                          {hoje, m_a.id, hoje});
            if (!q.next())
                return;
            peso = q.value(0);
            if (!q.value(1).isNull())
                return;
        }
        const QTime agora(m_op.agora.time().hour(), m_op.agora.time().minute(), m_op.agora.time().second());
        pesagemNova(hoje, agora, false);   // the copy is a weighing of that day and time too
        m_cmd.executar(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, PESO, "
                                      "FG_ID_LOTE, FG_ID_CATEGORIA) VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, ?, ?, ?)"),
                       {m_a.id, Id(m_sessao), hoje, agora, peso, Id(lote), Id(categoria)});
    }

    // A weighing written dated before the current animal's first one stored
    // before the download: the gains the others store are measured from it now.
    void notarPesagemNova(const QDate &data)
    {
        auto it = m_primeiraGravada.find(m_a.id);
        if (it == m_primeiraGravada.end()) {
            // An animal not read with the others (a new one, or one read again).
            ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT MIN(DATA) FROM PESAGENS WHERE FG_ID_ANIMAL = ? "
                                                    "HAVING COUNT(GANHO_DE_PESO) > 0"), {m_a.id});
            it = m_primeiraGravada.insert(m_a.id, q.next() ? q.value(0).toDate() : QDate());
        }
        if (it->isValid() && data.isValid() && data < *it)
            m_ganhosARefazer.insert(m_a.id);
    }

public:
    // The stored gains of the animals given a new first weighing, set again
    // once each at the end of the apply, in its transaction.
    void refazerGanhos()
    {
        for (const int animal : std::as_const(m_ganhosARefazer)) {
            QSqlError erro;
            if (!RecalcularGanhosPesagem(m_cmd.banco(), animal, erro))
                throw FalhaComando{TextoErroBD(erro)};
        }
    }

private:
    // ---- event tasks ----
    void evento(const CartaoBaixa &c, const Registro &r, QString &valor, const QString &idade)
    {
        const QDate &d = r.data;
        const EstadoAnimal::Momento momento{r.data, r.hora, r.valor};
        switch (c.tarefa) {
        case tarefa::Inseminacao:
        case tarefa::Cobertura:
        case tarefa::Touro:
        case tarefa::Inseminador: m_a.momentoCobertura = momento; break;
        case tarefa::Diagnostico: m_a.momentoDiagnostico = momento; break;
        case tarefa::Parto:
        case tarefa::Aborto: m_a.momentoParto = momento; break;
        default: break;
        }
        switch (c.tarefa) {
        case tarefa::PesagemManual:
        case tarefa::PesagemEletronica: pesagem(c, r, valor, idade); break;
        case tarefa::Inseminacao:
            m_a.inseminacao = true;
            m_a.touroCartao = touroDoCartao(c);
            m_a.inseminadorCartao = ComandosPreparados::idOuNulo(c.idOpcao2);
            m_a.leiturasCobertura.append({r.data, r.hora, TipoInseminacao});
            anunciar(tarefa::Inseminacao, m_op.pais == QLatin1String("br") ? " - INSEMINAÇÃO" : " - INSEMINACION");
            break;
        case tarefa::Cobertura:
            m_a.cobertura = true;
            m_a.touroCartao = touroDoCartao(c);
            m_a.montaControlada = !m_a.touroCartao.isNull() && !c.opcao.trimmed().isEmpty();
            m_a.leiturasCobertura.append({r.data, r.hora, m_a.montaControlada ? TipoMontaControlada : TipoMonta});
            anunciar(tarefa::Cobertura, " - COBERTURA");
            break;
        case tarefa::Diagnostico:
            m_a.opcaoDiagnostico = c.idOpcao.toInt();
            m_a.diagnostico = true;
            break;
        case tarefa::Parto:
            m_a.tarefaReproducao = tarefa::Parto;
            m_a.parto = true;
            m_a.tipoParto = TipoPartoDoCartao(c, false);
            anunciar(tarefa::Parto, " - PARTO");
            break;
        case tarefa::Aborto:
            m_a.tarefaReproducao = tarefa::Aborto;
            m_a.aborto = true;
            anunciar(tarefa::Aborto, " - ABORTO");
            break;
        case tarefa::Vacina:
        case tarefa::Medicamento:
            sanitario(c.tarefa, d, r.hora, c.idOpcao.toInt(), Id(c.idOpcao2), idade, c.opcao3, c.custo, false);
            break;
        case tarefa::Morte: morte(c, r); break;
        case tarefa::Medida: medida(c, r, valor); break;
        case tarefa::Touro: {
            m_a.touro = true;
            const QString v = valor.trimmed();
            int id = 0;
            if (m_op.modoTouro == QLatin1String("e")) {
                ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT MIN(ID_ANIMAL) FROM ANIMAIS WHERE COD_ANIMAL = ? OR TAG = ?"),
                                              {v, v});
                id = q.next() ? q.value(0).toInt() : 0;
            } else {
                ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT MIN(ID_ANIMAL) FROM ANIMAIS WHERE NOME = ?"), {v});
                id = q.next() ? q.value(0).toInt() : 0;
            }
            m_a.idTouro = id;
            break;
        }
        case tarefa::Inseminador: {
            m_a.inseminador = true;
            ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT MIN(ID_FUNCIONARIO) FROM FUNCIONARIOS WHERE NOME = ?"), {valor});
            m_a.idInseminador = q.next() ? q.value(0).toInt() : 0;
            break;
        }
        case tarefa::ProducaoLeite: leite(r, valor); break;
        default: break;
        }
    }

    // The bull a covering or insemination card names: an animal's key; null when none.
    QVariant touroDoCartao(const CartaoBaixa &c)
    {
        const QVariant id = ComandosPreparados::idOuNulo(c.idOpcao);
        if (id.isNull() || !m_cmd.existe(QStringLiteral("SELECT 1 FROM ANIMAIS WHERE ID_ANIMAL = ?"), {id}))
            return QVariant();
        return id;
    }

    void anunciar(int tarefaId, const char *rotulo)
    {
        ++m_a.contador;
        m_a.reproducao << QString::number(m_a.contador) + QLatin1Char(',') + QString::number(tarefaId) +
                              QString::fromUtf8(rotulo);
    }

    void pesagem(const CartaoBaixa &c, const Registro &r, QString &valor, const QString &idade)
    {
        valor = valor.left(10).trimmed();
        valor.replace(QLatin1Char('.'), QLatin1Char(','));
        double peso = 0;
        bool ok = !valor.isEmpty() && !valor.startsWith(QLatin1Char('*'));
        if (ok) {
            try {
                peso = TextoParaReal(valor);
            } catch (...) {
                ok = false;
            }
        }
        if (!ok) {
            valor = QStringLiteral("0");
            return;
        }
        if (pesadaMaisTardeNoDia(r.data, r.hora) || !pesagemNova(r.data, r.hora))
            return;
        notarPesagemNova(r.data);
        if (const auto lido = m_pesoInicial.find(m_a.id); lido != m_pesoInicial.end() && r.data <= m_op.agora.date() &&
                                                            (!lido->data.isValid() || r.data < lido->data)) {
            lido->data = r.data;
            lido->peso = peso;
        }
        m_cmd.executar(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, "
                                      "FG_ID_SITUACAO_PESAGEM, IDADE, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_REGIME_ALIMENTAR, "
                                      "FG_ID_SESSAO, TIPO_LANCAMENTO) VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, ?, ?, ?, "
                                      "?, ?, ?, ?)"),
                       {m_a.id, r.data, r.hora, peso, Id(c.idOpcao), TextoOuNulo(idade), Id(m_a.lote), Id(m_a.local),
                        Id(m_a.regime), Id(m_sessao),
                        c.tarefa == tarefa::PesagemManual ? QStringLiteral("M") : QStringLiteral("E")});
    }

    // A vaccine (111) or medicine (112). The apply-to-all rows, dated now,
    // are one per animal, day and treatment.
    void sanitario(int tarefaId, const QDate &d, const QTime &hora, int evento, const QVariant &laboratorio,
                   const QString &idade, const QString &serie, const QVariant &custo, bool porDia)
    {
        const QString tipo = tarefaId == tarefa::Vacina ? QStringLiteral("2") : QStringLiteral("1");
        const bool existe = porDia
            ? m_cmd.existe(QStringLiteral("SELECT 1 FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = ? AND DATA = ? "
                                          "AND FG_ID_EVENTO = ? AND TIPO = ?"),
                           {m_a.id, d, evento, tipo})
            : m_cmd.existe(QStringLiteral("SELECT 1 FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = ? AND DATA = ? "
                                          "AND HORA = ? AND FG_ID_EVENTO = ?"),
                           {m_a.id, d, hora, evento});
        if (existe)
            return;
        QVariant valorCusto = 0.0;
        if (!custo.isNull() && !custo.toString().trimmed().isEmpty()) {
            bool ok = false;
            const double v = custo.toDouble(&ok);
            if (ok)
                valorCusto = v;
            else {
                try {
                    valorCusto = TextoParaReal(custo.toString());
                } catch (...) {
                }
            }
        }
        m_cmd.executar(QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, HORA, "
                                      "FG_ID_EVENTO, TIPO, RESPOSTA, FG_ID_SESSAO, FG_ID_LABORATORIO, SERIE, CUSTO) "
                                      "VALUES (GEN_ID(GEN_DADO_SANITARIO, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {m_a.id, d, hora, Id(evento), tipo, TextoOuNulo(idade), Id(m_sessao), laboratorio,
                        TextoOuNulo(serie), valorCusto});
    }

    // A death through the herd's one door out: the write-off (the death
    // event, the card's cause, the session), the category move and the
    // category. An animal already out of the herd (the same file applied
    // again, on either path, or another desk) is left as it is.
    void morte(const CartaoBaixa &c, const Registro &r)
    {
        SaidaRebanho s;
        s.categoria = CategoriaMorto;
        s.registroBaixa = true;
        s.evento = EventoMorte;
        s.causa = Id(c.idOpcao);
        s.categoriaSemValor = CategoriaNovoAnimal;
        if (sairDoRebanho(r, s))
            m_animal.categoria = CategoriaMorto;
    }

    // True when the leaving was written.
    bool sairDoRebanho(const Registro &r, SaidaRebanho s)
    {
        s.animal = m_a.id;
        s.data = r.data;
        s.hora = r.hora;
        s.fazenda = Id(m_op.idFazenda);
        s.sessao = Id(m_sessao);
        const ResultadoSaida saida = ServicoSaidaRebanho(m_cmd.banco()).registrarSaida(s);
        if (saida.recusa)
            return false;
        ComandosPreparados::exigir(saida.ok(), saida.erro);
        m_a.saida = QDateTime(r.data, r.hora.isValid() ? r.hora : QTime(23, 59, 59));
        m_leituras.registrarSaida(m_a.chave, m_a.id, r.data, r.hora);
        m_animalEmDia = false;   // its category, farm and maybe its number changed there
        m_doDownload.remove(m_a.id);
        if (saida.liberacao.situacao == ResultadoLiberacao::Liberado)
            m_lidos.remove(SemBrancosFinais(saida.liberacao.codigoNovo));
        if (!m_a.novo)
            m_cmd.executar(QStringLiteral("UPDATE ANIMAIS SET DATA_ATUALIZACAO = ? WHERE ID_ANIMAL = ?"), {r.data, m_a.id});
        return true;
    }

    void medida(const CartaoBaixa &c, const Registro &r, QString &valor)
    {
        const QString medida = valor.left(10);
        const int evento = c.idOpcao.toInt();
        if (!m_cmd.existe(QStringLiteral("SELECT ID_EVENTO_MEDIDA FROM EVENTOS_MEDIDAS WHERE ID_EVENTO_MEDIDA = ?"), {evento}))
            return;
        if (m_cmd.existe(QStringLiteral("SELECT 1 FROM DADOS_MEDIDAS WHERE FG_ID_ANIMAL = ? AND FG_ID_EVENTO = ? "
                                        "AND DATA = ? AND HORA = ?"),
                         {m_a.id, evento, r.data, r.hora}))
            return;
        m_cmd.executar(QStringLiteral("INSERT INTO DADOS_MEDIDAS (ID_DADOS_MEDIDAS, FG_ID_ANIMAL, DATA, HORA, FG_ID_EVENTO, "
                                      "RESPOSTA) VALUES (GEN_ID(GEN_DADO_MEDIDA, 1), ?, ?, ?, ?, ?)"),
                       {m_a.id, r.data, r.hora, evento, medida});
    }

    void leite(const Registro &r, const QString &valor)
    {
        bool ok = false;
        const int producao = valor.trimmed().toInt(&ok);
        if (!ok)
            return;
        if (m_cmd.existe(QStringLiteral("SELECT PK_PRODUCAO_LEITE FROM PRODUCAO_LEITE WHERE FG_ANIMAL = ? AND DATA = ? "
                                        "AND HORA = ? AND PRODUCAO = ?"),
                         {m_a.id, r.data, r.hora, producao}))
            return;
        m_cmd.executar(QStringLiteral("INSERT INTO PRODUCAO_LEITE (PK_PRODUCAO_LEITE, FG_ANIMAL, DATA, HORA, PRODUCAO) "
                                      "VALUES (GEN_ID(GEN_PRODUCAO_LEITE, 1), ?, ?, ?, ?)"),
                       {m_a.id, r.data, r.hora, producao});
    }

    // ---- appointments and farm moves ----
    void apontamento(const CartaoBaixa &c, const Registro &r, QString &valor)
    {
        const int t = c.tarefa;
        QVariant opcao = NuloInteiro, texto = NuloTexto, quantia = NuloTexto;
        QString tipo = QStringLiteral("E");
        switch (t) {
        case tarefa::PesagemManual:
        case tarefa::PesagemEletronica: {
            double peso = 0;
            try {
                peso = TextoParaReal(valor.left(10).trimmed());
            } catch (...) {
            }
            quantia = QString::number(peso, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
            if (t == tarefa::PesagemManual)
                tipo = QStringLiteral("M");
            break;
        }
        case tarefa::Inseminacao:
        case tarefa::Cobertura:
        case tarefa::Parto:
        case tarefa::Aborto: break;
        case tarefa::Diagnostico:
        case tarefa::Vacina:
        case tarefa::Medicamento:
        case tarefa::Morte:
        case tarefa::Touro:
        case tarefa::Inseminador:
            opcao = Id(c.idOpcao);
            texto = valor;
            break;
        case tarefa::Medida: {
            opcao = Id(c.idOpcao);
            const int doisPontos = r.legenda.indexOf(QLatin1Char(':'));
            texto = doisPontos < 0 ? QString() : r.legenda.mid(doisPontos + 1);
            quantia = valor.left(10);
            break;
        }
        case tarefa::SaidaFazenda:
        case tarefa::EntradaFazenda: movimentoFazenda(c, r, valor); return;
        default: return;
        }
        insereApontamento(r.data, r.hora, t, opcao, texto, quantia, tipo);
    }

    // An appointment, unless the animal has one of the task and option on that date.
    void insereApontamento(const QDate &d, const QTime &hora, int tarefaId, const QVariant &opcao, const QVariant &texto,
                           const QVariant &quantia, const QString &tipo)
    {
        if (!apontamentoNovo(d, tarefaId, Id(opcao)))
            return;
        m_cmd.executar(QStringLiteral("INSERT INTO APONTAMENTOS (ID_APONTAMENTO, FG_ID_ANIMAL, DATA, HORA, FG_ID_TAREFA, "
                                      "FG_ID_OPCAO, OPCAO, VALOR, TIPO) VALUES (GEN_ID(GEN_APONTAMENTO, 1), ?, ?, ?, ?, ?, "
                                      "?, ?, ?)"),
                       {m_a.id, d, hora, tarefaId, Id(opcao), texto.isNull() ? NuloTexto : QVariant(texto.toString().left(60)),
                        quantia.isNull() ? NuloTexto : QVariant(quantia.toString().left(30)), tipo});
    }

    void movimentoFazenda(const CartaoBaixa &c, const Registro &r, const QString &valor)
    {
        const bool entrada = c.tarefa == tarefa::EntradaFazenda;
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT MIN(ID_ORIGEM_DESTINO) FROM ORIGEM_DESTINOS WHERE CODIGO = ?"),
                                      {valor});
        const int outra = q.next() ? q.value(0).toInt() : 0;
        if (outra <= 0)
            return;
        ComandoBD &a = m_cmd.executar(QStringLiteral("SELECT FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = ?"), {m_a.id});
        const int propria = a.next() ? a.value(0).toInt() : 0;
        // An animal already at the other farm (an exit applied before) does not move.
        if (propria <= 0 || propria == outra)
            return;
        const int anterior = entrada ? outra : propria;
        const int atual = entrada ? propria : outra;
        if (m_cmd.existe(QStringLiteral("SELECT ID_MOVIMENTO FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = ? AND "
                                        "FG_ID_ORIGEM_DESTINO_ANTERIOR = ? AND FG_ID_ORIGEM_DESTINO_ATUAL = ? AND DATA = ?"),
                         {m_a.id, anterior, atual, r.data}))
            return;
        if (entrada) {
            inserirMovimento(r, MovimentoFazenda, anterior, atual);
            m_cmd.executar(QStringLiteral("UPDATE ANIMAIS SET ORIGEM = 'C', FG_ID_ORIGEM_DESTINO = ? WHERE ID_ANIMAL = ?"),
                           {outra, m_a.id});
            return;
        }
        // An exit: sold or gone to the other farm, through the herd's one
        // door out (the farm move, the category move, category 14 and the
        // other farm).
        SaidaRebanho s;
        s.categoria = CategoriaVendida;
        s.movimentoFazenda = true;
        s.destino = outra;
        s.fazendaParaDestino = true;
        if (sairDoRebanho(r, s))
            m_animal.categoria = CategoriaVendida;
    }

    // ---- end of the animal ----
    void racaEComposicao()
    {
        if (m_a.novo && !m_a.raca && (m_a.pai || m_a.mae)) {
            QString erro;
            ComandosPreparados::exigir(GerarComposicaoRacialCria(m_cmd.banco(), m_a.id, m_a.idPai, m_a.idMae, &erro).has_value(),
                                       erro);
        }
        if (m_a.raca) {
            const QVariant raca = referencia(QStringLiteral("RACAS"), QStringLiteral("ID_RACA"), m_a.racaTexto);
            if (!raca.isNull())
                m_cmd.executar(QStringLiteral("UPDATE ANIMAIS SET FG_ID_RACA = ? WHERE ID_ANIMAL = ?"), {raca.toInt(), m_a.id});
        }
    }

    struct CoberturaAchada
    {
        bool existe = false;
        QDate data;
        QString controle;
    };
    // The latest covering in an open or pregnant state (Ultima_Cobertura "2").
    CoberturaAchada ultimaAbertaOuPrenhe()
    {
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT MAX(DATA) FROM COBERTURAS WHERE FG_ID_ANIMAL = ? "
                                                     "AND (CONTROLE = '0' OR CONTROLE = '2')"),
                                      {m_a.id});
        CoberturaAchada c;
        if (q.next() && !q.value(0).isNull()) {
            c.existe = true;
            c.data = q.value(0).toDate();
        }
        return c;
    }
    // The latest covering, unless it is pregnant (Ultima_Cobertura of no kind).
    CoberturaAchada ultimaNaoPrenhe()
    {
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT DATA, CONTROLE FROM COBERTURAS WHERE FG_ID_ANIMAL = ? "
                                                     "AND CONTROLE <> '2' AND DATA = (SELECT MAX(DATA) FROM COBERTURAS "
                                                     "WHERE FG_ID_ANIMAL = ?)"),
                                      {m_a.id, m_a.id});
        CoberturaAchada c;
        if (q.next() && !q.value(0).isNull()) {
            c.existe = true;
            c.data = q.value(0).toDate();
            c.controle = q.value(1).toString();
        }
        return c;
    }

    int numeroParto()
    {
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT COUNT(FG_ID_ANIMAL) FROM PARTOS WHERE FG_ID_ANIMAL = ?"), {m_a.id});
        return (q.next() ? q.value(0).toInt() : 0) + 1;
    }

    int gestacaoMedia()
    {
        if (m_a.novo) {
            ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT GESTACAO_MEDIA FROM RACAS WHERE ID_RACA = ?"), {m_racaFazenda});
            const int g = q.next() ? q.value(0).toInt() : 0;
            return g > 0 ? g : GestacaoPadrao;
        }
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT COALESCE(R.GESTACAO_MEDIA, %1) FROM ANIMAIS A LEFT JOIN RACAS R "
                                                     "ON R.ID_RACA = COALESCE(A.FG_ID_RACA, %2) WHERE A.ID_ANIMAL = ?")
                                          .arg(GestacaoPadrao)
                                          .arg(RacaIndefinida),
                                      {m_a.id});
        const int g = q.next() ? q.value(0).toInt() : 0;
        return g > 0 ? g : GestacaoPadrao;
    }

    void insereParto(int numero, const QDate &dataCobertura, bool aborto)
    {
        const QVariant tipo = aborto ? QVariant(TipoPartoAborto)
                                     : (m_a.tipoParto.isNull() ? QVariant(TipoPartoPadrao) : m_a.tipoParto);
        GravarPartoLido(m_cmd, {m_a.id, numero, m_a.data, m_a.hora, dataCobertura, tipo,
                                aborto ? NuloInteiro : QVariant(SituacaoCriaParto)});
    }

    void insereDiagnostico(bool prenhe, const QDate &dataCobertura)
    {
        GravarDiagnosticoLido(m_cmd, {m_a.id, m_a.data, m_a.hora, prenhe, dataCobertura, TextoOuNulo(m_a.valor)});
    }

    CoberturaLida coberturaDoAnimal(const QDate &data, char tipo, int numero, const QVariant &touro, char controle)
    {
        CoberturaLida d;
        d.animal = m_a.id;
        d.data = data;
        d.tipo = tipo;
        d.numero = numero;
        d.touro = touro;
        d.controle = controle;
        d.sessao = Id(m_sessao);
        d.lote = m_a.lote;
        d.fazenda = m_animal.id == m_a.id ? m_animal.fazenda : QVariant();
        return d;
    }

    void atualizaCobertura(const QDate &data, char controle)
    {
        ComandosPreparados::exigir(m_cob.AtualizarControle(m_a.id, data, controle).has_value(), m_cob.ultimoErro());
    }

    void insereCoberturaTarefa(const QDate &data, int numero, char tipo, int touro, char controle)
    {
        GravarCoberturaLida(m_cmd, coberturaDoAnimal(data, tipo, numero, Id(touro), controle));
    }

    // A covering or insemination of the record's date and time, numbered
    // after the open one, which is closed.
    void insereCobertura(char tipo, const QVariant &touro, const QVariant &funcionario)
    {
        if (m_cmd.existe(QStringLiteral("SELECT 1 FROM COBERTURAS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND HORA = ?"),
                         {m_a.id, m_a.data, m_a.hora}))
            return;
        if (cobertaNoDiaPorOutraLeitura(tipo))
            return;
        const auto n = m_cob.NumerarNovaCobertura(m_a.id);
        ComandosPreparados::exigir(n.has_value(), m_cob.ultimoErro());
        if (n->repeticao)
            atualizaCobertura(n->dataAberta, ControleVazia);
        CoberturaLida d = coberturaDoAnimal(m_a.data, tipo, n->numero, Id(touro), ControleAberta);
        d.hora = m_a.hora;
        d.funcionario = Id(funcionario);
        GravarCoberturaLida(m_cmd, d);
    }

    // The block download keeps one covering of a kind per animal and day,
    // the first read (and one read on both sides of midnight, less than a
    // day apart): a covering of this kind recorded at the time of another of
    // the animal's readings of this download on that day, or across that
    // midnight, is this one, applied by that path.
    bool cobertaNoDiaPorOutraLeitura(char tipo)
    {
        const auto mesmoServico = [this](const EstadoAnimal::LeituraCobertura &l) {
            return l.data == m_a.data || (l.data == m_a.data.addDays(-1) && l.hora > m_a.hora) ||
                   (l.data == m_a.data.addDays(1) && l.hora < m_a.hora);
        };
        for (const EstadoAnimal::LeituraCobertura &l : std::as_const(m_a.leiturasCobertura))
            if (l.tipo == tipo && mesmoServico(l) && !(l.data == m_a.data && l.hora == m_a.hora) &&
                m_cmd.existe(QStringLiteral("SELECT 1 FROM COBERTURAS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND HORA = ? "
                                            "AND TIPO = ?"),
                             {m_a.id, l.data, l.hora, QString(QLatin1Char(tipo))}))
                return true;
        return false;
    }

    bool partoRegistrado()
    {
        return m_cmd.existe(QStringLiteral("SELECT 1 FROM PARTOS WHERE FG_ID_ANIMAL = ? AND DATA = ?"), {m_a.id, m_a.data});
    }

    void reproducaoDoAnimal()
    {
        EstadoAnimal &a = m_a;
        if (!(a.cobertura || a.inseminacao || a.diagnostico || a.inseminador || a.parto || a.aborto || a.touro))
            return;
        if (!a.data.isValid())
            return;
        // The last announcement wins.
        if (a.reproducao.size() >= 2) {
            const QString ultimo = a.reproducao.last();
            const QString tarefaId = ultimo.mid(ultimo.indexOf(QLatin1Char(',')) + 1, 3);
            const int t = tarefaId.toInt();
            if (t == tarefa::Aborto || t == tarefa::Parto || t == tarefa::Cobertura || t == tarefa::Inseminacao) {
                a.aborto = t == tarefa::Aborto;
                a.parto = t == tarefa::Parto;
                a.cobertura = t == tarefa::Cobertura;
                a.inseminacao = t == tarefa::Inseminacao;
                if (t == tarefa::Aborto || t == tarefa::Parto)
                    a.tarefaReproducao = t;
                a.diagnostico = false;
                a.inseminador = false;
            }
        }
        if (a.parto || a.aborto) {
            a.datarPor(a.momentoParto);
            const bool aborto = a.aborto;
            const CoberturaAchada cob = ultimaAbertaOuPrenhe();
            if (cob.existe) {
                const int numero = numeroParto();
                if (!partoRegistrado()) {
                    insereParto(numero, cob.data, aborto);
                    atualizaCobertura(cob.data, aborto ? ControleAbortou : ControlePariu);
                }
            } else {
                const QDate estimada = a.data.addDays(-gestacaoMedia());
                const int numero = a.novo ? 1 : numeroParto();
                if (!partoRegistrado()) {
                    insereParto(numero, estimada, aborto);
                    insereCoberturaTarefa(estimada, 1, TipoMonta, a.idTouro, aborto ? ControleAbortou : ControlePariu);
                }
            }
        }
        // The card's own bull and inseminator first, else the animal's bull
        // and inseminator cards'.
        const QVariant touro = a.touroCartao.isNull() ? QVariant(a.idTouro) : a.touroCartao;
        const QVariant inseminador = a.inseminadorCartao.isNull() ? QVariant(a.idInseminador) : a.inseminadorCartao;
        a.datarPor(a.momentoCobertura);
        if (a.cobertura)
            insereCobertura(a.montaControlada ? TipoMontaControlada : TipoMonta, touro, 0);
        if (a.inseminacao)
            insereCobertura(TipoInseminacao, touro, inseminador);
        if (!a.inseminacao && a.inseminador && !a.diagnostico)
            insereCobertura(TipoInseminacao, a.idTouro, a.idInseminador);
        if (a.touro && !a.inseminador && !a.diagnostico)
            insereCobertura(TipoMonta, a.idTouro, a.idInseminador);
        if (a.diagnostico) {
            a.datarPor(a.momentoDiagnostico);
            diagnosticar();
        }
        // The cow's coverings as her rows now say.
        ComandosPreparados::exigir(m_cob.AcertarEstadoCoberturas(a.id).has_value(), m_cob.ultimoErro());
    }

    void diagnosticar()
    {
        EstadoAnimal &a = m_a;
        a.tarefaReproducao = tarefa::Diagnostico;
        const int opcao = a.opcaoDiagnostico;
        // Options 3 (empty) and 6 (empty, with a note): not pregnant, the covering empty.
        const bool vazia = opcao == 3 || opcao == 6;
        const char estado = vazia ? ControleVazia : ControlePrenhe;
        const CoberturaAchada cob = ultimaNaoPrenhe();
        QString erro;
        const auto diag = AbrirUltimoDiagnostico(m_cmd.banco(), a.id, 1, &erro);
        ComandosPreparados::exigir(diag.has_value(), erro);
        // A covering a birth or an abortion closed is never reopened: a
        // diagnosis after that birth judges a covering of the new cycle
        // (estimated below); one before it is recorded on the closed one,
        // which stays as it is.
        const bool fechada = cob.existe && (cob.controle == QLatin1String("3") || cob.controle == QLatin1String("4"));
        if (fechada) {
            const QVariant parto = m_cmd.valor(QStringLiteral("SELECT MAX(DATA) FROM PARTOS WHERE FG_ID_ANIMAL = ?"), {a.id});
            if (parto.isNull() || a.data <= parto.toDate()) {
                if (!diag->existe || a.data > diag->data)
                    insereDiagnostico(!vazia, cob.data);
                return;
            }
        }
        if (cob.existe && !fechada) {
            if (diag->existe) {
                if (a.data <= diag->data || cob.controle != QLatin1String("1"))
                    return;
                const bool sim = m_op.confirmarDiagnostico ? m_op.confirmarDiagnostico(a.chave)
                                                           : MostrarMensagem(true, 112, a.chave) == RespostaSim;
                if (!sim)
                    return;
            }
            insereDiagnostico(!vazia, cob.data);
            atualizaCobertura(cob.data, estado);
            return;
        }
        if (diag->existe && a.data <= diag->data)
            return;
        QDate estimada;
        if (opcao == 3 || opcao == 4 || opcao == 6) {
            estimada = a.data.addDays(-m_diagnosticoGestacao);
        } else if (opcao == 5) {
            bool ok = false;
            const int dias = a.valor.trimmed().toInt(&ok);
            estimada = a.data.addDays(-(ok ? dias : m_diagnosticoGestacao));
        } else {
            avisos << QStringLiteral("%1 %2").arg(a.chave, a.data.toString(QStringLiteral("dd/MM/yyyy")));
            return;
        }
        if (a.touro && a.inseminador)
            insereCoberturaTarefa(estimada, 1, TipoInseminacao, a.idTouro, estado);
        else if (a.touro)
            insereCoberturaTarefa(estimada, 1, TipoMontaControlada, a.idTouro, estado);
        else if (!a.inseminador)
            insereCoberturaTarefa(estimada, 1, TipoMonta, 0, estado);
        insereDiagnostico(!vazia, estimada);
    }

    const CartaoBaixa *cartaoDaOpcao(int tarefaId, int opcao)
    {
        const auto it = m_cartaoOpcao.constFind(qMakePair(tarefaId, opcao));
        if (it != m_cartaoOpcao.constEnd())
            return it.value().isEmpty() ? nullptr : m_cartoes.buscar(it.value());
        ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT MIN(TAG) FROM TABELA_PEAO WHERE FG_ID_TAREFA = ? AND FG_ID_OPCAO = ?"),
                                      {tarefaId, opcao});
        const QString tag = q.next() ? q.value(0).toString() : QString();
        m_cartaoOpcao.insert(qMakePair(tarefaId, opcao), tag);
        return tag.isEmpty() ? nullptr : m_cartoes.buscar(tag);
    }

    ComandosPreparados m_cmd;
    const TabelaCartoes &m_cartoes;
    int m_sessao;
    OpcoesProcessamento m_op;
    ServicoMovimentacoes m_mov;
    ServicoCoberturas m_cob;
    ServicoLeituras m_leituras;
    EstadoAnimal m_a;
    int m_diagnosticoGestacao = 0;
    int m_racaFazenda = RacaIndefinida;
    QHash<QPair<int, int>, QString> m_cartaoOpcao;
    QHash<QString, QVariant> m_referencias;
    // The download's animals by number, read together before the first
    // record (of two with one number, the lower key). A row is taken from
    // here while its animal has not been current in this apply (the records
    // that change an animal change the current one) and no record gave its
    // number to another animal; else it is read again.
    QHash<QString, LinhaAnimal> m_lidos;
    QSet<int> m_tocados;         // the animals that were current in this apply
    // Their weighings (day and time) and appointments (day, task, option)
    // on the download's days, as stored and as the apply writes them.
    struct RegistrosLidos
    {
        QSet<QString> pesagens, apontamentos;
    };
    QHash<int, RegistrosLidos> m_doDownload;
    QHash<int, QDate> m_primeiraGravada;   // animal: its first weighing before the download (none: nothing to set again)
    // The download's animals' first weighing up to today (none: no weighing)
    // and the weights of today's copies, read with them and kept up as the
    // apply writes: the weight copy of a group or category card asks no
    // statement of its own.
    struct PesoInicial
    {
        QDate data;
        QVariant peso;
        QList<double> copias;
    };
    QHash<int, PesoInicial> m_pesoInicial;
    QSet<int> m_ganhosARefazer;            // animals given a weighing dated before it
    QDate m_primeiroDia, m_ultimoDia;
    bool m_animalEmDia = false;  // m_animal is the current animal's row as stored now
};

} // namespace processador
} // namespace

ResultadoProcessamento ProcessarDadosLeitor(QSqlDatabase banco, const GradesBaixa &grades, int sessao,
                                            const OpcoesProcessamento &opcoes)
{
    QString erro;
    const auto cartoes = TabelaCartoes::Carregar(banco, &erro);
    if (!cartoes) {
        ResultadoProcessamento r;
        r.erro = erro;
        return r;
    }
    return ProcessarDadosLeitor(banco, grades, sessao, *cartoes, opcoes);
}

ResultadoProcessamento ProcessarDadosLeitor(QSqlDatabase banco, const GradesBaixa &grades, int sessao,
                                            const TabelaCartoes &cartoesLidos, const OpcoesProcessamento &opcoes)
{
    ResultadoProcessamento res;
    const GradeTexto &ani = grades.gdANI;
    const GradeTexto &tar = grades.gdTAR;
    const QDate hoje = opcoes.agora.date();
    // The grid's animals are animals: none of their numbers is a card here.
    TabelaCartoes cartoes = cartoesLidos;

    // Each animal's own records, their dates and times checked before anything is written.
    QHash<QString, int> porTag;
    QList<processador::AnimalBaixa> animais;
    for (int r = 1; r < ani.numLinhas(); ++r) {
        const QString tag = ani.celula(r, colani::Tag);
        processador::AnimalBaixa a;
        a.chave = tag.trimmed();
        if (!a.chave.isEmpty())
            cartoes.numeroDeAnimal(a.chave);   // a card saved under it stays that card
        animais << a;
        if (!a.chave.isEmpty() && !porTag.contains(tag))
            porTag.insert(tag, animais.size() - 1);
    }
    bool precisaColeta = false;
    for (int t = 1; t < tar.numLinhas(); ++t) {
        const auto it = porTag.constFind(tar.celula(t, coltar::MicroChip));
        if (it == porTag.constEnd() || tar.celula(t, coltar::Marca) == QLatin1String("S"))
            continue;
        processador::Registro reg;
        reg.linha = t;
        const QString diaMes = tar.celula(t, coltar::DiaMes);
        const QString hora = tar.celula(t, coltar::Hora);
        bool coleta = false;
        const auto data = DataDoRegistro(diaMes, hoje, &coleta);
        if (!data || !HoraValida(hora)) {
            res.datasInvalidas << diaMes + QLatin1Char(' ') + hora;
            continue;
        }
        precisaColeta = precisaColeta || coleta;
        reg.data = *data;
        reg.hora = TextoParaHora(hora);
        reg.cartao = tar.celula(t, coltar::Tag);
        reg.legenda = tar.celula(t, coltar::Tarefa);
        reg.valor = tar.celula(t, coltar::Valor);
        reg.marca = tar.celula(t, coltar::Remarcar);
        reg.nomeRemarcar = tar.celula(t, coltar::NomeRemarcar);
        reg.tagAnterior = tar.celula(t, coltar::TagAnterior);
        reg.microchip = tar.celula(t, coltar::MicroChip);
        animais[it.value()].registros << reg;
    }
    if (!res.datasInvalidas.isEmpty()) {
        res.situacao = ResultadoProcessamento::DatasInvalidas;
        return res;
    }
    if (precisaColeta) {
        const std::optional<QDate> coleta = opcoes.dataColeta ? opcoes.dataColeta() : std::nullopt;
        if (!coleta || !coleta->isValid()) {
            res.situacao = ResultadoProcessamento::Cancelado;
            return res;
        }
        for (processador::AnimalBaixa &a : animais)
            for (processador::Registro &reg : a.registros)
                if (!reg.data.isValid())
                    reg.data = *coleta;
    }

    // Every value against the column it is written to, before anything is
    // written: a value the column cannot take refuses the download (986,
    // naming the grid row, the field and the value).
    {
        VerificacaoColunas colunas(banco.connectionName());
        const auto recusar = [&](int linha, const QString &campo, const char *tabela, const char *coluna,
                                 const QVariant &valor) {
            const ProblemaValor problema = colunas.verificar(QLatin1String(tabela), QLatin1String(coluna), valor);
            if (problema == ProblemaValor::Nenhum)
                return false;
            if (problema == ProblemaValor::ErroBanco) {   // the server, not the file
                res.situacao = ResultadoProcessamento::Erro;
                res.erro = TextoErroBD(colunas.erro());
                return true;
            }
            if (problema == ProblemaValor::ColunaDesconhecida) {
                res.situacao = ResultadoProcessamento::Erro;
                res.erro = QStringLiteral("Coluna %1.%2 desconhecida.").arg(QLatin1String(tabela), QLatin1String(coluna));
                return true;
            }
            res.situacao = ResultadoProcessamento::Recusado;
            res.mensagem = MensagemValorInvalido;
            res.recusa = TextoValorRecusado(linha, campo + QStringLiteral(" (") + QLatin1String(coluna) + QLatin1Char(')'),
                                            valor.toString());
            return true;
        };
        for (const processador::AnimalBaixa &a : animais) {
            if (a.chave.isEmpty())
                continue;
            const int linha = a.registros.isEmpty() ? 0 : a.registros.first().linha;
            if (recusar(linha, TextoIdioma(173), "ANIMAIS", "COD_ANIMAL", a.chave) ||
                recusar(linha, TextoIdioma(173), "ANIMAIS", "TAG", a.chave))
                return res;
            for (const processador::Registro &reg : a.registros) {
                const QString &v = reg.valor;
                if (reg.cartao == QLatin1String("Animal")) {
                    if (v.isEmpty() || v.left(3) == QLatin1String("***"))
                        continue;
                    const qsizetype virgula = v.indexOf(QLatin1Char(','));
                    if (recusar(reg.linha, TextoIdioma(173), "ANIMAIS", "LATITUDE", virgula < 0 ? v : v.left(virgula)) ||
                        recusar(reg.linha, TextoIdioma(173), "ANIMAIS", "LONGITUDE", virgula < 0 ? QString() : v.mid(virgula + 1)))
                        return res;
                    continue;
                }
                const CartaoBaixa *c = cartoes.buscar(reg.cartao);
                if (!c)
                    continue;
                bool recusado = false;
                switch (c->tarefa) {
                case tarefa::NomeManejo:
                    recusado = !v.trimmed().isEmpty() && recusar(reg.linha, reg.legenda, "ANIMAIS", "NOME", v);
                    break;
                case tarefa::Sisbov:
                    recusado = recusar(reg.linha, reg.legenda, "ANIMAIS", "CODSISBOV", v.left(15));
                    break;
                case tarefa::Pai:
                case tarefa::Mae:
                    recusado = recusar(reg.linha, reg.legenda, "ANIMAIS", "COD_ANIMAL", v.left(10).trimmed()) ||
                               recusar(reg.linha, reg.legenda, "ANIMAIS", "NOME", v.left(10).trimmed());
                    break;
                case tarefa::Diagnostico:
                    recusado = recusar(reg.linha, reg.legenda, "DIAGNOSTICOS", "OBSERVACAO", v);
                    break;
                case tarefa::Medida:
                    recusado = recusar(reg.linha, reg.legenda, "DADOS_MEDIDAS", "RESPOSTA", v.left(10));
                    break;
                default:
                    break;
                }
                if (recusado)
                    return res;
            }
        }
    }

    bool tratamentoParaTodos = false;
    for (const GradeTexto *grade : {&grades.gdVAC, &grades.gdMED})
        for (int i = 0; i < grade->numLinhas(); ++i)
            tratamentoParaTodos = tratamentoParaTodos ||
                                  (!grade->celula(i, colsan::Opcao).isEmpty() &&
                                   (grade->celula(i, colsan::TodosMachos) == QLatin1String("S") ||
                                    grade->celula(i, colsan::TodasFemeas) == QLatin1String("S")));

    TransacaoBD transacao(banco);
    if (!transacao.iniciar()) {
        res.erro = transacao.erro();
        return res;
    }
    processador::Processador p(banco, cartoes, sessao, opcoes);
    try {
        p.lerParametros();
        p.lerAnimais(animais);
        const int n = animais.size();
        int r = 0;
        for (const processador::AnimalBaixa &a : animais) {
            ++r;
            if (opcoes.progresso)
                opcoes.progresso(r, n);
            if (a.chave.isEmpty())
                continue;
            res.animal = a.chave;
            p.aplicarAnimal(a);
            ++res.animais;
        }
        for (const processador::AnimalBaixa &a : animais) {
            if (a.chave.isEmpty() || !tratamentoParaTodos)
                continue;
            res.animal = a.chave;
            p.aplicarATodos(a.chave, grades);
        }
        p.refazerGanhos();
    } catch (const FalhaComando &f) {
        transacao.desfazer();
        res.situacao = ResultadoProcessamento::Erro;
        res.erro = f.texto;
        res.animais = 0;
        return res;
    }
    if (!transacao.confirmar()) {
        res.situacao = ResultadoProcessamento::Erro;
        res.erro = transacao.erro();
        res.animais = 0;
        return res;
    }
    res.situacao = ResultadoProcessamento::Aplicado;
    res.animal.clear();
    res.avisos = p.avisos;
    res.notas = p.notas;
    if (!res.avisos.isEmpty() && opcoes.mostrarAvisos)
        MostrarMensagem(false, MensagemDiagnosticoIndefinido, res.avisos.join(QLatin1Char('\n')));
    if (!res.notas.isEmpty() && opcoes.mostrarAvisos)
        MostrarTexto(AcaoErro::TextoSimples, res.notas.join(QLatin1Char('\n')));
    return res;
}

} // namespace bovanta
