/*
 * Implements the task-card table's rules with no screen, talking to the database only through the
 * queries it is given or opens on the given connection. The list side builds caption-and-ORDER BY
 * texts and search conditions that depend on the country, then turns the rows the list holds into
 * task-file lines. Sending goes through a caller-supplied sender and reads the confirmation back
 * from the same exchange folder. Saving a card is split in two: RecusaGravarCartao checks the card
 * against other rows, then PrepararCartaoParaGravar fills the derived columns on the row being
 * written. LerTagDoLeitor reads one tag through a caller-supplied program.
 */
#include "chute/regrastabelapeao.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "chute/arquivotroca.h"
#include "chute/blocosleitor.h"
#include "core/base/textos.h"
#include "core/dados/consulta.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

// The comparison is exact and case-sensitive, so "BR", an empty text or any other value takes the
// Spanish-column branch.
bool brasil(const QString &pais)
{
    return pais == QLatin1String("br");
}

// A null value gives padrao whatever toInt reports, and so does text that does not convert ("abc"
// gives padrao, "12" gives 12). Callers use padrao to tell an absent value apart from 0.
int inteiro(const QVariant &v, int padrao = 0)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return v.isNull() || !ok ? padrao : n;
}

} // namespace

QStringList OrdenacoesTabelaPeao(const QString &pais)
{
    // Each entry is "caption=ascending;descending". The position in this list (1 tag, 2 operation,
    // 3 task) is the ordering number that CondicaoBuscaTabelaPeao switches on.
    const QString operacao = brasil(pais) ? QStringLiteral("OPERACAO") : QStringLiteral("OPERACION");
    const QString tarefa = brasil(pais) ? QStringLiteral("TAREFA") : QStringLiteral("TAREA");
    return {
        TextoIdioma(72) + QStringLiteral("=TAG;TAG DESC"),
        TextoIdioma(8) + QStringLiteral("=%1, TAG;%1 DESC, TAG DESC").arg(operacao),
        TextoIdioma(376) + QStringLiteral("=%1;%1 DESC").arg(tarefa),
    };
}

QString CondicaoBuscaTabelaPeao(int ordenacao, bool contem, const QString &pais)
{
    const QString modo = contem ? QStringLiteral("CONTAINING") : QStringLiteral("STARTING WITH");
    const QString legenda = ColunaLegenda(pais);
    // qAbs makes a descending ordering search like its ascending one. Any value other than 2 or 3,
    // including 0, searches the tag. For example, -3 with contem false gives "T.FG_ID_TAREFA IN
    // (SELECT ID_TAREFA FROM TAREFAS WHERE <caption> STARTING WITH :P00)".
    switch (qAbs(ordenacao)) {
    case 2:
        return QStringLiteral("T.FG_ID_OPERACAO IN (SELECT ID_OPERACAO FROM OPERACOES WHERE %1 %2 :P00)").arg(legenda, modo);
    case 3:
        return QStringLiteral("T.FG_ID_TAREFA IN (SELECT ID_TAREFA FROM TAREFAS WHERE %1 %2 :P00)").arg(legenda, modo);
    default:
        return QStringLiteral("T.TAG %1 :P00").arg(modo);
    }
}

QStringList LinhasArquivoTarefas(Consulta &qrTAB, const QString &pais, std::optional<bool> iso)
{
    QStringList linhas;
    // An inactive query gives an empty list, which EnviarTabelaTarefas answers with 196 without
    // running the sender.
    if (!qrTAB.ativa())
        return linhas;
    QList<CartaoTarefa> cartoes;
    // The remaining rows are fetched first, so the loop over the loaded count covers the whole
    // list and not only the rows already on screen.
    qrTAB.buscarTudo();
    const int cTag = qrTAB.indiceColuna(QStringLiteral("TAG"));
    const int cTarefa = qrTAB.indiceColuna(QStringLiteral("FG_ID_TAREFA"));
    const int cPt = qrTAB.indiceColuna(QStringLiteral("TAREFA"));
    const int cEs = qrTAB.indiceColuna(QStringLiteral("TAREA"));
    const int cOpcao = qrTAB.indiceColuna(QStringLiteral("OPCAO"));
    const int cTipo = qrTAB.indiceColuna(QStringLiteral("TIPO"));
    const int cTamanho = qrTAB.indiceColuna(QStringLiteral("TAMANHO"));
    for (int i = 0; i < qrTAB.quantidadeCarregada(); ++i) {
        CartaoTarefa c;
        c.tag = qrTAB.valorEm(i, cTag).toString().trimmed();
        // The tag is trimmed before the empty test, so a tag made only of blanks is left out as
        // well.
        if (c.tag.isEmpty() || LinhaServico(c.tag))
            continue;
        c.tarefa = inteiro(qrTAB.valorEm(i, cTarefa));
        c.tarefaPt = qrTAB.valorEm(i, cPt).toString();
        c.tarefaEs = qrTAB.valorEm(i, cEs).toString();
        c.opcao = qrTAB.valorEm(i, cOpcao).toString();
        c.tipo = qrTAB.valorEm(i, cTipo).toString();
        c.tamanho = qrTAB.valorEm(i, cTamanho).toString();
        cartoes << c;
    }
    // With iso unset, every tag goes out exactly as stored and the farm's card table is never
    // loaded.
    if (iso) {
        // The other form only when it bridges to this very card among all
        // the farm's cards (a form two cards share stands for the lower
        // number).
        const std::optional<TabelaCartoes> todos = TabelaCartoes::Carregar(qrTAB.banco());
        for (CartaoTarefa &c : cartoes) {
            const QString enviado = TagParaLeitor(c.tag, *iso);
            // Nothing changes when the reader's form equals the stored tag, or when the farm's
            // table could not be loaded; in both cases the card keeps its stored tag.
            if (enviado == c.tag || !todos)
                continue;
            const CartaoBaixa *achado = todos->ponte(enviado);
            // Only the local copy changes, so the card row in the database keeps its stored form.
            if (achado && achado->tag == c.tag)
                c.tag = enviado;
        }
    }
    // Lines are built only after all tag replacements, and they keep the list's order.
    for (const CartaoTarefa &c : std::as_const(cartoes))
        linhas << LinhaArquivoTarefas(c, pais);
    return linhas;
}

unsigned EnviarTabelaTarefas(const QString &pasta, const QStringList &linhas,
                             const ExecucaoTaskpush &executarTaskpush, QString *erro)
{
    if (erro)
        erro->clear();
    const QString nome = QLatin1String(ArquivoTarefas);
    // The old file is removed before anything else, even when there is nothing to send. This way a
    // file left by an earlier run cannot be read as this run's confirmation.
    RemoverArquivoTroca(pasta, nome);
    if (linhas.isEmpty())
        return 196;
    const QString caminho = QDir(pasta).absoluteFilePath(nome);
    QString motivo;
    if (!GravarArquivoTroca(caminho, linhas, &motivo)) {
        // The reader was never asked: not a connection fault.
        if (erro)
            *erro = TextoArquivoEMotivo(caminho, motivo);
        return MensagemTarefasNaoGravadas;
    }
    QString naoGravado;
    // A missing sender function counts as a sender that did not start, which gives 197.
    if (!executarTaskpush || !executarTaskpush(&naoGravado))
        return 197;
    if (!naoGravado.isEmpty()) {
        if (erro)
            *erro = TextoArquivoEMotivoInformado(naoGravado);
        return MensagemTarefasNaoConfirmadas;
    }
    // The confirmation is looked for in the same file this run wrote and the sender used.
    return ConfirmadoPeloCompanheiro(CaminhoArquivoTroca(pasta, nome)) ? 198 : 197;
}

RecusaCartao RecusaGravarCartao(const QSqlDatabase &banco, const DadosCartao &cartao, const QString &tagOriginal,
                                const QString &modoTouro)
{
    RecusaCartao r;
    const QString tag = cartao.tag.trimmed();
    // An unkeyed card binds -1 rather than null, because "ID_TABELA_PEAO <> NULL" is never true in
    // SQL and would hide every duplicate.
    const int id = inteiro(cartao.id, -1);
    const auto recusa = [&r](unsigned mensagem, RecusaCartao::Foco foco) {
        r.mensagem = mensagem;
        r.foco = foco;
        return r;
    };
    // A failed check leaves mensagem at 0, which alone would read as "may be saved", so callers
    // must test erroBanco as well.
    const auto falha = [&r](const QSqlQuery &q) {
        r.mensagem = 0;
        r.erroBanco = TextoErroBD(q.lastError());
        return r;
    };
    if (tag.isEmpty())
        return recusa(78, RecusaCartao::Tag);
    // Both sides are trimmed, so an original "ABC " and a typed "ABC" count as unchanged and skip
    // the duplicate lookup.
    if (tag != tagOriginal.trimmed()) {
        ComandoBD q(banco);
        q.prepare(QStringLiteral("SELECT FIRST 1 ID_TABELA_PEAO FROM TABELA_PEAO WHERE TAG = ? AND ID_TABELA_PEAO <> ?"));
        q.addBindValue(tag);
        q.addBindValue(id);
        if (!q.exec())
            return falha(q);
        if (q.next())
            return recusa(79, RecusaCartao::Tag);
    }
    // 10 characters pass, 11 to 14 are refused, and 15 or more pass. For example, 12 gives 83, and
    // so does anything shorter than 10.
    if (tag.size() != 10 && tag.size() < 15)
        return recusa(83, RecusaCartao::Tag);
    // The task is checked before the option rules because both of them need its id.
    if (cartao.tarefa.isNull())
        return recusa(245, RecusaCartao::Tarefa);
    const int tarefaId = inteiro(cartao.tarefa);
    if (ExigeOpcao(tarefaId, modoTouro) && cartao.opcao.isNull())
        return recusa(187, RecusaCartao::Opcao);
    if (OpcaoUnica(tarefaId) && !cartao.opcao.isNull()) {
        ComandoBD q(banco);
        q.prepare(QStringLiteral("SELECT FIRST 1 TAG FROM TABELA_PEAO WHERE FG_ID_TAREFA = ? AND FG_ID_OPCAO = ? "
                                 "AND ID_TABELA_PEAO <> ?"));
        q.addBindValue(tarefaId);
        q.addBindValue(inteiro(cartao.opcao));
        q.addBindValue(id);
        if (!q.exec())
            return falha(q);
        if (q.next()) {
            // extra is set before recusa copies r, so the returned refusal carries the other
            // card's tag.
            r.extra = q.value(0).toString();
            return recusa(213, RecusaCartao::Opcao);
        }
    }
    return r;
}

void PrepararCartaoParaGravar(Consulta &qrTAB, const QString &pais, const QString &modoTouro, int tbrinco,
                              const QString &sisbovRaca, const TextosOpcoes &textos)
{
    const int id = inteiro(qrTAB.valor(QStringLiteral("FG_ID_TAREFA")));
    qrTAB.definirValor(QStringLiteral("TAG"), qrTAB.valor(QStringLiteral("TAG")).toString().trimmed());
    qrTAB.definirValor(QStringLiteral("FG_ID_OPERACAO"), OperacaoTarefa(id));
    // When no type is derived, TIPO and TAMANHO keep whatever the row already holds. An empty
    // derived size is stored as null.
    const auto tipo = TipoCartaoEditor(id, inteiro(qrTAB.valor(QStringLiteral("FG_ID_OPCAO"))), pais, modoTouro, tbrinco,
                                       qrTAB.valor(QStringLiteral("TAMANHO")).toString(), sisbovRaca);
    if (tipo) {
        qrTAB.definirValor(QStringLiteral("TIPO"), tipo->tipo);
        qrTAB.definirValor(QStringLiteral("TAMANHO"), tipo->tamanho.isEmpty() ? QVariant() : QVariant(tipo->tamanho));
    }
    // OPCAO is always written, and an empty text becomes null. OPCAO2 is written only when its
    // text is non-empty, and OPCAO3 only when OPCAO2's text is non-empty as well.
    qrTAB.definirValor(QStringLiteral("OPCAO"), textos.opcao1.isEmpty() ? QVariant() : QVariant(textos.opcao1));
    if (!textos.opcao2.isEmpty()) {
        qrTAB.definirValor(QStringLiteral("OPCAO2"), textos.opcao2);
        if (!textos.opcao3.isEmpty())
            qrTAB.definirValor(QStringLiteral("OPCAO3"), textos.opcao3);
    }
    const Tarefa *t = TarefaPorId(id);
    // The clearing runs after the texts are written, so a task that clears an option ends with
    // nulls even if a text was just set. An unknown task id clears nothing.
    if (t && t->limpaOpcao2) {
        qrTAB.definirValor(QStringLiteral("FG_ID_OPCAO2"), QVariant());
        qrTAB.definirValor(QStringLiteral("OPCAO2"), QVariant());
    }
    if (t && t->limpaOpcao3) {
        qrTAB.definirValor(QStringLiteral("FG_ID_OPCAO3"), QVariant());
        qrTAB.definirValor(QStringLiteral("OPCAO3"), QVariant());
    }
}

LeituraTag LerTagDoLeitor(const QString &pasta, const std::function<bool()> &executarTagsnap)
{
    LeituraTag r;
    const QString nome = QLatin1String(ArquivoTag);
    // The old file is removed first so that a tag from an earlier read cannot be taken as this
    // one.
    RemoverArquivoTroca(pasta, nome);
    // A missing function counts as not started, which leaves mensagem at 0 and the tag empty.
    r.iniciou = executarTagsnap && executarTagsnap();
    if (!r.iniciou)
        return r;
    const QStringList linhas = LerArquivoTroca(CaminhoArquivoTroca(pasta, nome));
    const QString primeira = linhas.isEmpty() ? QString() : linhas.first().trimmed();
    // Only the trimmed first line is read, and any later lines are ignored.
    if (primeira.isEmpty() || primeira == QLatin1String("0") || primeira == QLatin1String("-1"))
        r.mensagem = 223;
    else
        r.tag = primeira;
    return r;
}

} // namespace bovanta
