#include "chute/aplicacaobloco.h"
#include "herd/gravacaorebanho.h"

#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/dados/comandospreparados.h"
#include "core/dados/consulta.h"
#include "core/dados/transacaobd.h"
#include "core/regras/coberturas.h"
#include "core/regras/liberacaocodigo.h"
#include "core/regras/movimentacoes.h"
#include "herd/morte.h"
#include "repro/regrasparto.h"
#include "chute/tarefas.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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

namespace {

// The columns of the current animal the writers read or change.
const QString ColunasAnimal = QStringLiteral(
    "ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, DATA_NASCIMENTO, CASTRADO, CODSISBOV, FG_ID_CATEGORIA, FG_ID_LOTE, "
    "FG_ID_LOCAL, FG_ID_REGIME_ALIMENTAR, FG_ID_REBANHO, FG_ID_PELAGEM, FG_ID_RACA, FG_ID_GRAU_SANGUE, FG_ID_PAI, "
    "FG_ID_MAE_GENETICA, FG_ID_CAUSA_MORTE, FG_ID_ORIGEM_DESTINO, FG_ID_FAZENDA, DATA_ENTRADA, DATA_SAIDA");

using FalhaBanco = FalhaComando;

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
};

QString EntreAspas(const QString &texto)
{
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

class Aplicador
{
public:
    Aplicador(QSqlDatabase banco, const TabelaCartoes &cartoes, const OpcoesAplicacao &o)
        : m_banco(banco), m_cartoes(cartoes), m_op(o), m_mov(banco), m_cob(banco), m_cmd(banco)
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

    // ---- writes (throw FalhaBanco) ----
    void aplicar(const QString &descricao, const QList<Passo> &linhas, const QList<Passo> &globais)
    {
        m_sessao = inserirSessao(descricao);
        const int n = linhas.size();
        for (const Passo &p : linhas) {
            m_linha = p.linha;
            if (m_op.progresso)
                m_op.progresso(p.linha, n);
            if (p.origem->tipo == LinhaBloco::Animal) {
                tornarAtual(p);
                for (const Passo &g : globais)
                    aplicarTarefa(g);
            } else {
                aplicarTarefa(p);
            }
        }
    }

    int sessao() const { return m_sessao; }
    int linha() const { return m_linha; }
    int mudancas() const { return m_mudancas; }
    const QStringList &avisos() const { return m_avisos; }
    void avisar(const QString &texto) { m_avisos << TextoAviso(m_animal.value(QStringLiteral("COD_ANIMAL")).toString(), texto); }

private:
    std::optional<Recusa> preparar(const LinhaBloco &l, int r, Passo &p)
    {
        p.linha = r;
        p.origem = &l;
        const auto data = DataDaLeitura(l.data, m_op.agora);
        if (!data)
            return Recusa{r, MensagemDataInvalida, EntreAspas(l.data)};
        p.data = *data;
        if (!HoraValida(l.hora))
            return Recusa{r, MensagemHoraInvalida, EntreAspas(l.hora)};
        p.hora = TextoParaHora(l.hora);
        if (l.tipo == LinhaBloco::Animal) {
            if (l.animal.trimmed().isEmpty())
                return Recusa{r, MensagemAnimalSemIdentificacao};
            return std::nullopt;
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
            try {
                p.numero = TextoParaReal(v);
            } catch (...) {
                return Recusa{r, MensagemValorInvalido, l.tarefa + QStringLiteral(": ") + EntreAspas(l.valor)};
            }
            if (p.numero < 0 || (t != tarefa::ProducaoLeite && p.numero <= 0 && !diasDiagnostico))
                return Recusa{r, MensagemValorInvalido, l.tarefa + QStringLiteral(": ") + EntreAspas(l.valor)};
        }
        return std::nullopt;
    }

    // ---- small database helpers ----
    // Each statement is prepared once per block and run again with new values.
    QSqlQuery &executar(const QString &sql, const QVariantList &valores = {}) { return m_cmd.executar(sql, valores); }
    bool existe(const QString &sql, const QVariantList &valores) { return m_cmd.existe(sql, valores); }
    int gerador(const char *nome) { return m_cmd.gerador(nome); }
    static void exigir(bool ok, const QString &erro) { ComandosPreparados::exigir(ok, erro); }
    static QVariant idOuNulo(const QVariant &v) { return ComandosPreparados::idOuNulo(v); }
    int idAnimal() const { return m_animal.value(QStringLiteral("ID_ANIMAL")).toInt(); }
    QVariant campo(const char *coluna) const { return m_animal.value(QLatin1String(coluna)); }

    int inserirSessao(const QString &descricao)
    {
        const QTime t = m_op.agora.time();
        return GravarSessaoTrabalho(m_cmd, descricao, m_op.agora.date(), QTime(t.hour(), t.minute(), t.second()));
    }

    bool carregarAnimal(const QString &condicao, const QVariant &valor)
    {
        // Of two animals with one tag, the older; no ordering, so the
        // engine looks the tag up by its index.
        QSqlQuery &q = executar(QStringLiteral("SELECT %1 FROM ANIMAIS WHERE %2 = ?").arg(ColunasAnimal, condicao), {valor});
        m_animal.clear();
        while (q.next()) {
            if (!m_animal.isEmpty() && q.value(QStringLiteral("ID_ANIMAL")).toInt() >= idAnimal())
                continue;
            const QSqlRecord reg = q.record();
            for (int i = 0; i < reg.count(); ++i)
                m_animal.insert(reg.fieldName(i).toUpper(), q.value(i));
        }
        return !m_animal.isEmpty();
    }

    void tornarAtual(const Passo &p)
    {
        const QString tag = p.origem->animal;
        if (carregarAnimal(QStringLiteral("COD_ANIMAL"), tag))
            return;
        const int inicio = std::max(1, m_op.copiarInicio);
        const QString nome = tag.mid(inicio - 1, std::max(0, m_op.copiarLimite - inicio + 1));
        const QVariant fazenda = idOuNulo(m_op.idFazenda);
        const QString nao = QStringLiteral("N");
        const int id = GravarAnimalNovo(m_cmd, tag,
                                        {{"NOME", nome}, {"FG_ID_CATEGORIA", CategoriaNovoAnimal},
                                         {"FG_ID_ORIGEM_DESTINO", fazenda}, {"FG_ID_FAZENDA", fazenda},
                                         {"DATA_ENTRADA", m_op.agora.date()}, {"ORIGEM", nao}, {"APARTE", nao},
                                         {"LISTAR", nao}});
        ++m_mudancas;
        exigir(carregarAnimal(QStringLiteral("ID_ANIMAL"), id), QStringLiteral("Animal %1 não gravado.").arg(tag));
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

    void liberarNumero()
    {
        const ResultadoLiberacao r = LiberarCodigoAnimal(m_banco, idAnimal());
        exigir(r.situacao != ResultadoLiberacao::ErroBanco, r.erro);
        if (r.situacao == ResultadoLiberacao::Liberado) {
            m_animal.insert(QStringLiteral("COD_ANIMAL"), r.codigoNovo);
            m_animal.insert(QStringLiteral("TAG"), r.codigoNovo);
            ++m_mudancas;
        }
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
        case tarefa::Categoria: atualizarCampo("FG_ID_CATEGORIA", idOuNulo(c.idOpcao)); break;
        case tarefa::Castracao: atualizarCampo("CASTRADO", QStringLiteral("S")); break;
        case tarefa::NomeManejo: atualizarCampo("NOME", valor); break;
        case tarefa::Sisbov:
            atualizarCampo("CODSISBOV", valor.left(15));
            atualizarCampo("NOME", valor.mid(8, 6));
            break;
        case tarefa::Pai:
        case tarefa::Mae: {
            QSqlQuery &q = executar(QStringLiteral("SELECT MIN(ID_ANIMAL) FROM ANIMAIS WHERE NOME = ?"), {valor});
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
        case tarefa::Cobertura: cobertura(p, p.data, false); break;
        case tarefa::Diagnostico: diagnostico(p); break;
        case tarefa::Parto:
        case tarefa::Aborto: parto(p); break;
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

    // One weighing per animal and day: a later reading replaces an earlier one.
    void pesagem(const Passo &p)
    {
        const CartaoBaixa &c = *p.cartao;
        const QString tipo = c.tarefa == tarefa::PesagemManual ? QStringLiteral("M") : QStringLiteral("E");
        const int situacao = c.idOpcao.toInt() >= 1 ? c.idOpcao.toInt() : 1;
        QSqlQuery &q = executar(QStringLiteral("SELECT ID_PESAGENS, HORA, PESO, TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM "
                                              "FROM PESAGENS WHERE FG_ID_ANIMAL = ? AND DATA = ? "
                                              "ORDER BY HORA DESC NULLS LAST, ID_PESAGENS DESC"),
                               {idAnimal(), p.data});
        if (!q.next()) {
            GravarPesagemLida(m_cmd, {idAnimal(), m_sessao, p.data, p.hora, p.numero, tipo, situacao,
                                      idOuNulo(campo("FG_ID_REGIME_ALIMENTAR")), idOuNulo(campo("FG_ID_LOTE")),
                                      idOuNulo(campo("FG_ID_LOCAL")), idOuNulo(campo("FG_ID_CATEGORIA"))});
            ++m_mudancas;
            return;
        }
        const QTime horaGravada = q.value(1).toTime();
        if (horaGravada.isValid() && horaGravada > p.hora)
            return;   // the day's weighing is a later reading
        if (horaGravada == p.hora && qAbs(q.value(2).toDouble() - p.numero) < 0.00005 &&
            q.value(3).toString() == tipo && q.value(4).toInt() == situacao)
            return;   // this very reading
        executar(QStringLiteral("UPDATE PESAGENS SET FG_ID_SESSAO = ?, HORA = ?, PESO = ?, TIPO_LANCAMENTO = ?, "
                                "FG_ID_SITUACAO_PESAGEM = ? WHERE ID_PESAGENS = ?"),
                 {m_sessao, p.hora, p.numero, tipo, situacao, q.value(0)});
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
        QSqlQuery &q = executar(QStringLiteral("SELECT %1, DATA, %2, HORA FROM %3 WHERE FG_ID_ANIMAL = ?")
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

    void prenhaCobertura(int id, const char *prenha)
    {
        executar(QStringLiteral("UPDATE COBERTURAS SET PRENHA = ? WHERE ID_COBERTURA = ?"), {QLatin1String(prenha), id});
    }

    // A covering or insemination (estimada: an estimated covering of a
    // diagnosis or birth, mating with no bull). Nothing when the animal has
    // a covering of that kind on that date already.
    void cobertura(const Passo &p, const QDate &data, bool estimada)
    {
        const CartaoBaixa &c = *p.cartao;
        char tipo = TipoMonta;
        QVariant touro;
        if (!estimada && c.tarefa == tarefa::Inseminacao)
            tipo = TipoInseminacao;
        if (!estimada && IdValidoAnimal(c.idOpcao)) {
            touro = c.idOpcao.toInt();
            if (c.tarefa == tarefa::Cobertura && !c.opcao.trimmed().isEmpty())
                tipo = TipoMontaControlada;
        }
        if (existe(QStringLiteral("SELECT 1 FROM COBERTURAS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND TIPO = ?"),
                   {idAnimal(), data, QString(QLatin1Char(tipo))}))
            return;
        const UltimoRegistro anterior = ultimaCobertura();
        if (anterior.existe && (anterior.controle == QLatin1String("0") || anterior.controle == QLatin1String("2"))) {
            exigir(m_cob.AtualizarControle(idAnimal(), anterior.data, ControleVazia).has_value(), m_cob.ultimoErro());
            prenhaCobertura(anterior.id, "0");
        }
        const UltimoRegistro partoAnterior = ultimoParto();
        if (partoAnterior.existe && data < partoAnterior.data) {
            avisar(TextoIdioma(903));
            return;
        }
        DadosCobertura d;
        d.animal = idAnimal();
        d.data = data;
        d.hora = p.hora;
        d.tipo = tipo;
        d.touro = touro;
        if (!estimada && IdValidoSimples(c.idOpcao2))
            d.funcionario = c.idOpcao2.toInt();
        d.sessao = m_sessao;
        d.lote = idOuNulo(campo("FG_ID_LOTE"));
        d.fazenda = idOuNulo(campo("FG_ID_FAZENDA"));
        NumeracaoCobertura n;
        n.numero = anterior.existe ? anterior.numero + 1 : 1;
        exigir(m_cob.GravarNovaCobertura(d, n).has_value(), m_cob.ultimoErro());
        ++m_mudancas;
    }

    static bool IdValidoSimples(const QVariant &v) { return !v.isNull() && v.toInt() > 0; }
    bool IdValidoAnimal(const QVariant &v)
    {
        return IdValidoSimples(v) && existe(QStringLiteral("SELECT 1 FROM ANIMAIS WHERE ID_ANIMAL = ?"), {v.toInt()});
    }

    void diagnostico(const Passo &p)
    {
        const CartaoBaixa &c = *p.cartao;
        if (existe(QStringLiteral("SELECT 1 FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = ? AND DATA = ?"), {idAnimal(), p.data}))
            return;
        UltimoRegistro cob = ultimaCobertura();
        if (cob.existe && p.data < cob.data) {
            avisar(TextoIdioma(904));
            return;
        }
        const int opcao = c.idOpcao.toInt();
        if (opcao == 5) {
            cobertura(p, p.data.addDays(-qRound(p.numero)), true);
        } else {
            const UltimoRegistro parto = ultimoParto();
            if (!cob.existe || (cob.controle == QLatin1String("3") && parto.existe && p.data > parto.data))
                cobertura(p, p.data.addDays(-30), true);
        }
        cob = ultimaCobertura();
        if (!cob.existe)
            return;   // the estimate was refused with a notice
        const bool prenhe = opcao != 3 && opcao != 6;
        executar(QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, HORA, DATA_COBERTURA, PRENHA) "
                                "VALUES (GEN_ID(GEN_DIAGNOSTICO, 1), ?, ?, ?, ?, ?)"),
                 {idAnimal(), p.data, p.hora, cob.data,
                  prenhe ? QStringLiteral("S") : QStringLiteral("N")});
        exigir(m_cob.RegistrarDiagnostico(idAnimal(), cob.data, prenhe).has_value(), m_cob.ultimoErro());
        prenhaCobertura(cob.id, prenhe ? "1" : "0");
        ++m_mudancas;
    }

    void parto(const Passo &p)
    {
        const CartaoBaixa &c = *p.cartao;
        const bool aborto = c.tarefa == tarefa::Aborto;
        if (existe(QStringLiteral("SELECT 1 FROM PARTOS WHERE FG_ID_ANIMAL = ? AND DATA = ?"), {idAnimal(), p.data}))
            return;
        UltimoRegistro cob = ultimaCobertura();
        if (!cob.existe || cob.controle == QLatin1String("1") || cob.controle == QLatin1String("3") ||
            cob.controle == QLatin1String("4")) {
            cobertura(p, p.data.addDays(-210), true);
            cob = ultimaCobertura();
        }
        if (!cob.existe)
            return;
        if (p.data < cob.data) {
            avisar(TextoIdioma(906));
            return;
        }
        const UltimoRegistro diag = ultimoDiagnostico();
        if (diag.existe && p.data < diag.data) {
            avisar(TextoIdioma(907));
            return;
        }
        const UltimoRegistro anterior = ultimoParto();
        executar(QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, HORA, NROPARTO, DATA_COBERTURA, "
                                "FG_ID_TIPO_PARTO) VALUES (GEN_ID(GEN_PARTO, 1), ?, ?, ?, ?, ?, ?)"),
                 {idAnimal(), p.data, p.hora, anterior.existe ? anterior.numero + 1 : 1, cob.data,
                  aborto ? QVariant(TipoPartoAborto) : idOuNulo(c.idOpcao)});
        const auto r = aborto ? m_cob.RegistrarAborto(idAnimal(), cob.data) : m_cob.RegistrarParto(idAnimal(), cob.data);
        exigir(r.has_value(), m_cob.ultimoErro());
        ++m_mudancas;
    }

    void sanitario(const Passo &p)
    {
        const CartaoBaixa &c = *p.cartao;
        if (c.tarefa == tarefa::Morte) {
            if (existe(QStringLiteral("SELECT 1 FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = ? AND TIPO = '0'"), {idAnimal()}))
                return;   // its death is recorded already
            const QVariant categoria = campo("FG_ID_CATEGORIA");
            executar(QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, HORA, TIPO, "
                                    "FG_ID_CAUSA_MORTIS, ID_CATEGORIA_ANTERIOR) VALUES (GEN_ID(GEN_DADO_SANITARIO, 1), ?, ?, ?, '0', ?, ?)"),
                     {idAnimal(), p.data, p.hora, idOuNulo(c.idOpcao),
                      IdValidoSimples(categoria) ? categoria.toInt() : CategoriaNovoAnimal});
            ++m_mudancas;
            atualizarCampo("FG_ID_CAUSA_MORTE", idOuNulo(c.idOpcao));
            if (m_op.liberarNumero)
                liberarNumero();
            movimentar(p, MovimentoCategoria, CategoriaMorto);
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
        if (existe(QStringLiteral("SELECT 1 FROM PRODUCAO_LEITE WHERE FG_ANIMAL = ? AND DATA = ? AND PRODUCAO = ?"),
                   {idAnimal(), p.data, p.numero}))
            return;
        executar(QStringLiteral("INSERT INTO PRODUCAO_LEITE (PK_PRODUCAO_LEITE, FG_ANIMAL, DATA, PRODUCAO) "
                                "VALUES (GEN_ID(GEN_PRODUCAO_LEITE, 1), ?, ?, ?)"),
                 {idAnimal(), p.data, p.numero});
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
        } else {
            atualizarCampo("DATA_SAIDA", p.data);
            if (m_op.liberarNumero)
                liberarNumero();
            movimentar(p, MovimentoCategoria, CategoriaVendido);
            atualizarCampo("FG_ID_FAZENDA", idOuNulo(c.idOpcao));
        }
    }

    QSqlDatabase m_banco;
    const TabelaCartoes &m_cartoes;
    OpcoesAplicacao m_op;
    ServicoMovimentacoes m_mov;
    ServicoCoberturas m_cob;
    QHash<QString, QVariant> m_animal;
    ComandosPreparados m_cmd;
    int m_sessao = 0;
    int m_linha = -1;
    int m_mudancas = 0;
    QStringList m_avisos;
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
    if (const auto recusa = aplicador.verificar(bloco, linhas, globais)) {
        r.situacao = ResultadoAplicacao::Recusado;
        r.mensagem = recusa->mensagem;
        r.recusa = recusa->texto;
        r.linha = recusa->linha;
        return r;
    }
    // A re-tag onto a tag in use is a notice; otherwise the user may give
    // the new tag to an existing animal before the block is written.
    for (const Passo &p : linhas) {
        const LinhaBloco &l = *p.origem;
        if (l.tipo != LinhaBloco::Animal || l.remarcacao.trimmed().isEmpty())
            continue;
        QSqlQuery q(banco);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE COD_ANIMAL = ?"));
        q.addBindValue(l.animal);
        if (!q.exec() || !q.next()) {
            r.erro = q.lastError().text();
            r.linha = p.linha;
            return r;
        }
        if (q.value(0).toInt() > 0)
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
        aplicador.aplicar(descricaoSessao, linhas, globais);
    } catch (const FalhaBanco &f) {
        transacao.desfazer();
        r.situacao = ResultadoAplicacao::Erro;
        r.erro = f.texto;
        r.linha = aplicador.linha();
        r.avisos.clear();
        return r;
    }
    if (aplicador.mudancas() == 0) {
        transacao.desfazer();
        r.situacao = ResultadoAplicacao::NadaNovo;
        return r;
    }
    if (!transacao.confirmar()) {
        r.situacao = ResultadoAplicacao::Erro;
        r.erro = transacao.erro();
        return r;
    }
    r.situacao = ResultadoAplicacao::Aplicado;
    r.sessao = aplicador.sessao();
    r.avisos << aplicador.avisos();
    return r;
}

} // namespace bovanta
