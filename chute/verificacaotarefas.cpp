/*
 * Checks the task entries read back from the reader against the farm's task cards and registers
 * what differs. VerificarEventosLeitor sends each non-blank line through one Verificacao inside a
 * single transaction. Each line is parsed into an Entrada, its tag is matched to a known card (or
 * rewritten to its non-ISO form), its task is found by label, and its option is resolved to a row
 * id in the option's table. The result is then written to TABELA_PEAO through GravarTagTabelaPeao.
 * Options that cannot be resolved go to the result's pending rows, and unknown inseminators are
 * inserted with a warning. Any database failure is thrown as ErroBanco by the local helpers and
 * undoes the whole transaction, leaving the result with only its error text.
 */
#include "chute/verificacaotarefas.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "chute/blocosleitor.h"
#include "chute/tarefas.h"

#include "core/dados/transacao.h"
#include "core/base/textos.h"

#include "companions/envio/textoenvio.h"

#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

// The error text thrown by every local helper; it is caught only at the three public entry points,
// each of which turns it into a return value.
struct ErroBanco
{
    QString texto;
};

// A statement with its values bound in order; throws ErroBanco.
ComandoBD consultar(const QSqlDatabase &banco, const QString &sql, const QVariantList &valores = {})
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw ErroBanco{TextoErroBD(q.lastError())};
    return q;
}

// The first column of the first row, or an invalid QVariant when the query gives no row; callers
// test isValid() to tell "not found" from a found NULL. Database errors still throw ErroBanco.
QVariant primeiro(const QSqlDatabase &banco, const QString &sql, const QVariantList &valores = {})
{
    ComandoBD q = consultar(banco, sql, valores);
    return q.next() ? q.value(0) : QVariant();
}

// A null that keeps the int type, so binding it stores SQL NULL in an integer column; it is valid
// but isNull(), unlike the empty QVariant that primeiro gives for no row.
QVariant nulo()
{
    return QVariant(QMetaType(QMetaType::Int));
}

// One entry of the reader's list as the check reads it.
struct Entrada
{
    // rotulo is the text before the first ':' of field 2 and opcao the text after it; operacao and
    // tarefa come from fields 4 and 5, and are 0 when the field is absent or not a number.
    QString tag, rotulo, opcao, tipo;
    int operacao = 0;
    int tarefa = 0;
    // Set once the tag matched a card of the loaded table; listar copies it into the pending row
    // as "S" or "N".
    bool naTabela = false;
};

// The label that matches TAREFAS (the reader's short forms).
QString rotuloParaBusca(const QString &rotulo, const QString &pais)
{
    // Only the Reg Alim short form depends on the country ("Reg Alim" for br, "Ali Regi"
    // otherwise); "Diagno" maps to "Diagnostico" for both. Any other label is returned as given.
    const bool br = pais == QLatin1String("br");
    if (rotulo.compare(QLatin1String(br ? "Reg Alim" : "Ali Regi"), Qt::CaseInsensitive) == 0)
        return QLatin1String(br ? "Regime Alimentar" : "Alimentar Regimen");
    if (rotulo.compare(QLatin1String("Diagno"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Diagnostico");
    return rotulo;
}

// One pass over the reader's lines, with the connection, country, ISO flag and the result it
// fills; the card table is cached between lines.
class Verificacao
{
public:
    Verificacao(const QSqlDatabase &banco, const QString &pais, bool iso, ResultadoVerificacaoTarefas &r)
        : m_banco(banco), m_pais(pais), m_iso(iso), m_r(r)
    {
    }

    void verificar(const QString &linha)
    {
        // The tag is taken from field 1; semIso is computed before the lookup so both forms can be
        // tried against the card table.
        Entrada e = ler(linha);
        // The task list gives each card as 15 digits; a farm whose reader is
        // not set to ISO has its cards as the 10 hexadecimal digits the
        // download carries: the card is found as a reading of its tag is.
        // A number of the list is a card only when it is that card (another
        // number of its tag batch is another card, registered as new).
        const QString semIso = TagSemIso(e.tag);
        const CartaoBaixa *c = cartoes().buscarNaLista(e.tag);
        // A matched card's own stored tag replaces the read one, so later writes use the table's
        // spelling.
        if (c)
            e.tag = c->tag.trimmed();
        else if (!m_iso && !semIso.isEmpty() && !cartoes().ponte(e.tag) && !cartoes().ponte(semIso))
            e.tag = semIso;   // a new card as the reader without ISO writes it, when no card has that form
        // An unknown card: its task comes only from the TAREFAS row whose label matches, and the
        // line's own field 5 is overwritten. With no matching label, tarefa is 0 and
        // resolverERegistrar registers nothing.
        if (!c) {
            // br labels match DESCRICAO; every other country matches ES_CAPTION.
            const QString coluna = pais() ? QStringLiteral("DESCRICAO") : QStringLiteral("ES_CAPTION");
            ComandoBD t = consultar(m_banco,
                                    QStringLiteral("SELECT ID_TAREFA, FG_ID_OPERACAO FROM TAREFAS WHERE %1 = ?").arg(coluna),
                                    {rotuloParaBusca(e.rotulo, m_pais)});
            if (t.next()) {
                e.tarefa = t.value(0).toInt();
                e.operacao = t.value(1).toInt();
            } else {
                e.tarefa = 0;
            }
            resolverERegistrar(e);
            return;
        }
        // A known card is registered again only when its option was changed on the reader. An
        // empty option, a NomeManejo card, or an option that still matches returns without
        // writing.
        e.naTabela = true;
        const int tarefaCartao = c->tarefa;
        if (e.opcao.isEmpty() || tarefaCartao == tarefa::NomeManejo)
            return;
        // The reader has the option as the task file wrote it (and the task
        // sender folded its accents).
        if (OpcaoConfere(OpcaoArquivoTarefas(c->opcao.trimmed()), e.opcao))
            return;
        // The option changed on the reader: the entry's own task, or the
        // card's when the line does not carry one.
        if (e.tarefa <= 0) {
            e.tarefa = tarefaCartao;
            e.operacao = c->operacao;
        }
        resolverERegistrar(e);
    }

private:
    // True only for the country code "br", which picks the Portuguese columns and short forms.
    bool pais() const { return m_pais == QLatin1String("br"); }

    // The task cards as the downloads read them, read again after the
    // check registered one.
    const TabelaCartoes &cartoes()
    {
        if (!m_cartoes) {
            QString erro;
            // The table is reloaded on first use and after every gravar; a failed load throws and
            // so aborts the whole check.
            m_cartoes = TabelaCartoes::Carregar(m_banco, &erro);
            if (!m_cartoes)
                throw ErroBanco{erro};
        }
        return *m_cartoes;
    }

    Entrada ler(const QString &linha) const
    {
        Entrada e;
        e.tag = ObterCampo(linha, 1).trimmed();
        const QString rotuloOpcao = ObterCampo(linha, 2);
        const qsizetype p = rotuloOpcao.indexOf(QLatin1Char(':'));
        // With no ':' the whole field is the label and the option stays empty.
        e.rotulo = (p < 0 ? rotuloOpcao : rotuloOpcao.left(p)).trimmed();
        // ã and ç, which the task sender sends as the bytes 1 and 2, read
        // back as they were written.
        e.opcao = p < 0 ? QString() : TextoDesdobradoDoLeitor(rotuloOpcao.mid(p + 1)).trimmed();
        e.tipo = ObterCampo(linha, 3).trimmed();
        e.operacao = ObterCampo(linha, 4).trimmed().toInt();
        e.tarefa = ObterCampo(linha, 5).trimmed().toInt();
        // REPROD lines carry the real task in the option. "Inseminador..." becomes the Inseminador
        // task with, as its option, up to 7 characters after the first '-' of the whole line (not
        // just of field 2). Any other option becomes the label and leaves the option empty.
        if (e.rotulo.toUpper() == QLatin1String("REPROD")) {
            if (e.opcao.startsWith(QLatin1String("Inseminador"))) {
                e.rotulo = QStringLiteral("Inseminador");
                const qsizetype traco = linha.indexOf(QLatin1Char('-'));
                e.opcao = traco < 0 ? QString() : linha.mid(traco + 1, 7).trimmed();
            } else {
                e.rotulo = e.opcao;
                e.opcao.clear();
            }
        }
        return e;
    }

    // A row for the result's pending list, sized to colpend::Total. The option fills both the
    // description and option columns, and the row is marked as not yet registered.
    void listar(const Entrada &e, const QString &tipo, const QString &tamanho)
    {
        QStringList l;
        for (int c = 0; c < colpend::Total; ++c)
            l << QString();
        l[colpend::Tarefa] = e.rotulo;
        l[colpend::Descricao] = e.opcao;
        l[colpend::NaTabela] = e.naTabela ? QStringLiteral("S") : QStringLiteral("N");
        l[colpend::Bovanta] = QStringLiteral("N");
        l[colpend::Microchip] = e.tag;
        l[colpend::Operacao] = QString::number(e.operacao);
        l[colpend::IdTarefa] = QString::number(e.tarefa);
        l[colpend::Opcao] = e.opcao;
        l[colpend::Tipo] = tipo;
        l[colpend::Tamanho] = tamanho;
        l[colpend::Cadastrada] = QStringLiteral("N");
        m_r.pendentes << l;
    }

    void gravar(const QString &tag, int operacao, const QString &tamanho, const QString &tipo, const QString &opcao,
                const QVariant &idOpcao, int t)
    {
        QString erro;
        // The cache is dropped before writing, so the next cartoes() call sees the row this write
        // adds or changes.
        m_cartoes.reset();
        if (!GravarTagTabelaPeao(m_banco, tag, operacao, tamanho, tipo, opcao, idOpcao, t, &erro))
            throw ErroBanco{erro};
    }

    void resolverERegistrar(Entrada e)
    {
        // Farm entry and exit are never registered from the reader: they are treated like an
        // unknown task.
        if (e.tarefa == tarefa::SaidaFazenda || e.tarefa == tarefa::EntradaFazenda)
            e.tarefa = 0;
        if (e.tarefa <= 0)
            return;
        const auto tipoTamanho = TipoCartaoBaixa(e.tarefa);
        // The type from TipoCartaoBaixa wins when it is non-empty, otherwise the line's field 3 is
        // kept; the size is empty when the task has no TipoCartaoBaixa entry.
        const QString tipo = tipoTamanho && !tipoTamanho->tipo.isEmpty() ? tipoTamanho->tipo : e.tipo;
        const QString tamanho = tipoTamanho ? tipoTamanho->tamanho : QString();
        // Starts as a typed NULL: a task whose option is not looked up, or not found, is stored
        // with no option id.
        QVariant idOpcao = nulo();
        if (e.tarefa == tarefa::Sexo || e.tarefa == tarefa::Diagnostico) {
            const QVariant v = primeiro(m_banco, QStringLiteral("SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = ? AND "
                                                                "(DESCRICAO = ? OR ES_CAPTION = ?)"),
                                        {e.tarefa, e.opcao, e.opcao});
            if (v.isValid())
                idOpcao = v;
        } else if (const TabelaOpcao *o = TabelaOpcaoDaTarefa(e.tarefa)) {
            // An empty option skips the lookups and is written with a NULL id.
            if (!e.opcao.isEmpty()) {
                // The row whose description is the option, or reads as it once
                // the task file wrote it; the exact one first.
                const QVariant v = primeiro(m_banco, QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE DESCRICAO = ? OR "
                                                                    "REPLACE(REPLACE(DESCRICAO, ';', '-'), '#', '-') = ? "
                                                                    "ORDER BY IIF(DESCRICAO = ?, 0, 1), %1")
                                                         .arg(QLatin1String(o->chave), QLatin1String(o->tabela)),
                                            {e.opcao, e.opcao, e.opcao});
                QVariant achado = v;
                if (!achado.isValid()) {
                    // The task sender folded the accents of the name the reader
                    // gives back: the row whose name reads as it once folded.
                    ComandoBD q = consultar(m_banco, QStringLiteral("SELECT %1, DESCRICAO FROM %2 ORDER BY %1")
                                                         .arg(QLatin1String(o->chave), QLatin1String(o->tabela)));
                    const QString lido = TextoDobradoComoNoLeitor(e.opcao);
                    while (!achado.isValid() && q.next())
                        if (TextoDobradoComoNoLeitor(OpcaoArquivoTarefas(q.value(1).toString().trimmed())) == lido)
                            achado = q.value(0);
                }
                // An option the table cannot resolve is listed as pending and not written.
                if (!achado.isValid()) {
                    listar(e, tipo, tamanho);
                    return;
                }
                idOpcao = achado;
            }
        } else if (e.tarefa == tarefa::Touro) {
            // The bull's option is its animal code; the lowest ID_ANIMAL wins, and an unknown code
            // leaves the id NULL and is still written.
            const QVariant v = primeiro(m_banco, QStringLiteral("SELECT FIRST 1 ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = ? "
                                                                "ORDER BY ID_ANIMAL"),
                                        {e.opcao});
            if (v.isValid())
                idOpcao = v;
        } else if (e.tarefa == tarefa::Inseminador) {
            const QVariant v = primeiro(m_banco, QStringLiteral("SELECT FIRST 1 ID_FUNCIONARIO FROM FUNCIONARIOS WHERE NOME = ? "
                                                                "ORDER BY ID_FUNCIONARIO"),
                                        {e.opcao});
            if (!v.isValid()) {
                // A new inseminator gets the next GEN_FUNCIONARIO value. It is written straight
                // away with type NORMAL and no size, skipping the TipoCartaoBaixa check below, and
                // warning 1395 names it in the result.
                const QVariant id = primeiro(m_banco, QStringLiteral("SELECT GEN_ID(GEN_FUNCIONARIO, 1) FROM RDB$DATABASE"));
                // No login and no password: the inseminator cannot enter the system.
                consultar(m_banco, QStringLiteral("INSERT INTO FUNCIONARIOS (ID_FUNCIONARIO, NOME, INSEMINADOR) "
                                                  "VALUES (?, ?, 'S')"),
                          {id, e.opcao});
                gravar(e.tag, OperacaoTarefa(tarefa::Inseminador), QString(), QStringLiteral("NORMAL"), e.opcao, id,
                       tarefa::Inseminador);
                m_r.avisos << TextoIdioma(1395)
                                  .arg(e.opcao);
                return;
            }
            idOpcao = v;
        }
        // Without a TipoCartaoBaixa entry nothing is written, even after an option was resolved.
        if (!tipoTamanho)
            return;
        // The line's operation is kept when positive, otherwise the task's default operation is
        // used.
        gravar(e.tag, e.operacao > 0 ? e.operacao : OperacaoTarefa(e.tarefa), tamanho, tipo, e.opcao, idOpcao,
               e.tarefa);
    }

    QSqlDatabase m_banco;
    QString m_pais;
    bool m_iso;
    ResultadoVerificacaoTarefas &m_r;
    std::optional<TabelaCartoes> m_cartoes;
};

} // namespace

bool OpcaoConfere(const QString &armazenado, const QString &lido)
{
    // An empty read option never matches, so verificar goes on to register it.
    if (lido.isEmpty())
        return false;
    const QString a = TextoDobradoComoNoLeitor(armazenado);
    const QString l = TextoDobradoComoNoLeitor(lido);
    // A prefix test on the folded texts: a read option matches when it is the start of the stored
    // one, so a shorter reading still counts as unchanged.
    return a.startsWith(l);
}

bool GravarTagTabelaPeao(const QSqlDatabase &banco, const QString &tag, int operacao, const QString &tamanho,
                         const QString &tipo, const QString &opcao, const QVariant &idOpcao, int tarefa, QString *erro)
{
    try {
        // An invalid or null id is stored as an integer NULL.
        const QVariant id = idOpcao.isValid() && !idOpcao.isNull() ? idOpcao : nulo();
        // The tag is the row's identity: it is inserted once with a GEN_TABELA_PEAO key, and
        // afterwards only its option id, option and task change; operation, type and size keep
        // their first values.
        if (!primeiro(banco, QStringLiteral("SELECT TAG FROM TABELA_PEAO WHERE TAG = ?"), {tag}).isValid()) {
            const QVariant chave = primeiro(banco, QStringLiteral("SELECT GEN_ID(GEN_TABELA_PEAO, 1) FROM RDB$DATABASE"));
            consultar(banco, QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_OPERACAO, FG_ID_TAREFA, "
                                            "FG_ID_OPCAO, OPCAO, TIPO, TAMANHO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {chave, tag, operacao, tarefa, id, opcao, tipo, tamanho});
        } else {
            consultar(banco, QStringLiteral("UPDATE TABELA_PEAO SET FG_ID_OPCAO = ?, OPCAO = ?, FG_ID_TAREFA = ? WHERE TAG = ?"),
                      {id, opcao, tarefa, tag});
        }
    } catch (const ErroBanco &e) {
        // Errors are returned instead of thrown, so callers outside this file never see ErroBanco.
        if (erro)
            *erro = e.texto;
        return false;
    }
    return true;
}

ResultadoVerificacaoTarefas VerificarEventosLeitor(const QSqlDatabase &banco, const QStringList &linhas,
                                                   const QString &pais, bool iso)
{
    ResultadoVerificacaoTarefas r;
    // All writes of the check share one transaction on the connection's name, so a failure on any
    // line also undoes the lines before it.
    Transacao t(banco.connectionName());
    Verificacao v(banco, pais, iso, r);
    try {
        for (const QString &linha : linhas)
            if (!linha.trimmed().isEmpty())
                v.verificar(linha);
    } catch (const ErroBanco &e) {
        t.desfazer();
        // On failure the result is cleared, so the pending rows and warnings of the lines already
        // checked are not reported with the error.
        r = {};
        r.erro = e.texto;
        return r;
    }
    // A failed commit also clears the result and keeps only the database's error text.
    if (!t.confirmar()) {
        const QString erro = TextoErroBD(t.erro());
        r = {};
        r.erro = erro;
    }
    return r;
}

std::optional<CadastroOpcao> CadastroDoRotulo(const QString &rotulo)
{
    // Matching ignores case and surrounding spaces and accepts the Portuguese, Spanish and short
    // reader forms. Vaccine and medicine share EVENTOS_SANITARIOS and differ only in the last
    // value, 0 or 1. Any other label gives nullopt.
    const QString r = rotulo.trimmed().toUpper();
    const auto e = [&r](std::initializer_list<const char *> nomes) {
        for (const char *n : nomes)
            if (r == QString::fromUtf8(n))
                return true;
        return false;
    };
    if (e({"CATEGORIA"}))
        return CadastroOpcao{QStringLiteral("TfmCATEGORIAS"), QStringLiteral("CATEGORIAS"), QStringLiteral("ID_CATEGORIA")};
    if (e({"GRAU DE SANGUE", "GRADOS DE SANGRE"}))
        return CadastroOpcao{QStringLiteral("TfmGRAUS_DE_SANGUE"), QStringLiteral("GRAUS_DE_SANGUE"), QStringLiteral("ID_GRSANGUE")};
    if (e({"LOTE"}))
        return CadastroOpcao{QStringLiteral("TfmLOTES"), QStringLiteral("LOTES"), QStringLiteral("ID_LOTE")};
    if (e({"LOCAL"}))
        return CadastroOpcao{QStringLiteral("TfmLOCAIS"), QStringLiteral("LOCAIS"), QStringLiteral("ID_LOCAL")};
    if (e({"PELAGEM", "PELAJE"}))
        return CadastroOpcao{QStringLiteral("TfmPELAGENS"), QStringLiteral("PELAGENS"), QStringLiteral("ID_PELAGEM")};
    if (e({"REBANHO", "REBANO", "REBAÑO"}))
        return CadastroOpcao{QStringLiteral("TfmREBANHOS"), QStringLiteral("REBANHOS"), QStringLiteral("ID_REBANHO")};
    if (e({"REG ALIM", "ALI REGI", "REGIME ALIMENTAR", "ALIMENTAR REGIMEN"}))
        return CadastroOpcao{QStringLiteral("TfmREGIMES"), QStringLiteral("REGIMES_ALIMENTARES"), QStringLiteral("ID_REGIME")};
    if (e({"MORTES", "MUERTES"}))
        return CadastroOpcao{QStringLiteral("TfmCAUSAS_MORTIS"), QStringLiteral("CAUSAS_MORTIS"), QStringLiteral("ID_CAUSAS_MORTIS")};
    if (e({"PERFIS"}))
        return CadastroOpcao{QStringLiteral("TfmEVENTOS_MEDIDAS"), QStringLiteral("EVENTOS_MEDIDAS"), QStringLiteral("ID_EVENTO_MEDIDA")};
    if (e({"RACA", "RAZA", "RAÇA"}))
        return CadastroOpcao{QStringLiteral("TfmRACAS"), QStringLiteral("RACAS"), QStringLiteral("ID_RACA")};
    if (e({"VACINA", "VACUNA"}))
        return CadastroOpcao{QStringLiteral("TfmEVENTOS_SANITARIOS"), QStringLiteral("EVENTOS_SANITARIOS"),
                             QStringLiteral("ID_EVENTO_SANITARIO"), 0};
    if (e({"MEDICAMENTO"}))
        return CadastroOpcao{QStringLiteral("TfmEVENTOS_SANITARIOS"), QStringLiteral("EVENTOS_SANITARIOS"),
                             QStringLiteral("ID_EVENTO_SANITARIO"), 1};
    return std::nullopt;
}

QVariant IdOpcaoCadastrada(const QSqlDatabase &banco, const CadastroOpcao &cadastro, const QString &opcao)
{
    try {
        // The lowest key whose description is exactly the option; an invalid QVariant means either
        // no row or a database error.
        return primeiro(banco, QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE DESCRICAO = ? ORDER BY %1")
                                   .arg(cadastro.chave, cadastro.tabela),
                        {opcao});
    } catch (const ErroBanco &) {
        return {};
    }
}

} // namespace bovanta
