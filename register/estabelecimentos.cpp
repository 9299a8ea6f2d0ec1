/*
 * Holds the establishment and guide list configurations, each built once on first use, and the
 * rules those lists and the animal card apply. The delete and save refusals return a message
 * number, with 0 meaning allowed. They count rows of ORIGEM_DESTINOS through contar, which turns a
 * failed or null read into -1. The remaining functions give the daily cost text, clear the
 * head-count history, choose where a chosen establishment is written, and keep the main window's
 * farm combo and id list aligned by position.
 */
#include "register/estabelecimentos.h"
#include "core/dados/comandobd.h"

#include "core/base/conversoes.h"
#include "core/base/variaveis.h"
#include "core/dados/rotinasbd.h"

#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

// The single integer of a count; -1 (with the reason in erro) when it cannot run.
int contar(const QSqlDatabase &banco, const QString &sql, const QVariantList &valores, QString *erro)
{
    const auto valor = LerValor(banco, sql, valores, erro);
    // A missing result or a null value gives -1, so the callers' `<= 0` tests treat it as a
    // refusal.
    return valor && valor->isValid() ? valor->toInt() : -1;
}

ConfiguracaoLista montarEstabelecimentos()
{
    auto c = ConfiguracaoBase("TfmORIGEM_DESTINOS", "ORIGEM_DESTINOS", "qrORI", "ID_ORIGEM_DESTINO", 884);
    c.ordenacoes = {{79, QStringLiteral("CODIGO")}, {80, QStringLiteral("NOME")}};
    c.ordenacaoInicial = 2;
    c.usos = UsosEstabelecimento();
    c.mensagemUso = 136;
    // Captures nothing: the login farm's IdFazenda and CodigoFazenda are read at each call, not
    // when the configuration is built.
    c.recusaAdicional = [](const QSqlDatabase &banco, const QVariant &chave, const QVariant &codigo, QString *erro) {
        return RecusaExcluirEstabelecimento(banco, chave, codigo, IdFazenda, CodigoFazenda, erro);
    };
    // HIST_QTD is left out of UsosEstabelecimento, so its rows do not refuse the delete. They are
    // listed here as dependents instead.
    c.dependentes = {UsoDeColuna("HIST_QTD", "FG_ID_FAZENDA")};
    c.mensagemPergunta = 59;
    c.ultimaEtiquetaSelecao = 3;
    c.retornaChave = true;
    c.lookup = QStringLiteral("qrORI");
    return c;
}

ConfiguracaoLista montarGuias()
{
    auto c = ConfiguracaoBase("TfmGTAS", "GTAS", "qrGTA", "ID_GTA", 827);
    c.ordenacoes = {{800, QStringLiteral("NR_GTA")}, {782, QStringLiteral("NR_NFS")}};
    c.ordenacaoInicial = 1;
    c.usos = {UsoDeColuna("MOVIMENTACOES_EXTERNAS", "FG_ID_GTA")};
    c.mensagemUso = 204;
    c.mensagemPergunta = 3;
    c.retornaChave = true;
    c.semLinhaPelaChave = true;
    return c;
}

} // namespace

const ConfiguracaoLista &ConfiguracaoEstabelecimentos()
{
    // Built on the first call; every later call returns the same object.
    static const ConfiguracaoLista c = montarEstabelecimentos();
    return c;
}

const ConfiguracaoLista &ConfiguracaoGuias()
{
    static const ConfiguracaoLista c = montarGuias();
    return c;
}

std::vector<UsoRegistro> UsosEstabelecimento()
{
    // The animals' farm and origin come first: they are what a farm is most
    // often still holding.
    return {UsoDeColuna("ANIMAIS", "FG_ID_FAZENDA"),
            UsoDeColuna("ANIMAIS", "FG_ID_ORIGEM_DESTINO"),
            UsoDeColuna("ANIMAIS", "FG_ID_FAZENDA_PAI"),
            UsoDeColuna("ANIMAIS", "FG_ID_FAZENDA_MAE_GENETICA"),
            UsoDeColuna("ANIMAIS", "FG_ID_FAZENDA_MAE_MATERNA"),
            UsoDeColuna("MOVIMENTACOES_EXTERNAS", "FG_ID_ORIGEM"),
            UsoDeColuna("MOVIMENTACOES_EXTERNAS", "FG_ID_DESTINO"),
            UsoDeColuna("MOVIMENTACOES_EXTERNAS", "FG_ID_ORIGEM_DESTINO"),
            UsoDeColuna("MOVIMENTACOES", "FG_ID_FAZENDA"),
            UsoDeColuna("MOVIMENTACOES", "FG_ID_ORIGEM_DESTINO_ANTERIOR"),
            UsoDeColuna("MOVIMENTACOES", "FG_ID_ORIGEM_DESTINO_ATUAL"),
            UsoDeColuna("MOVIMENTACOES", "FG_ID_COMPRADOR"),
            UsoDeColuna("MOVIMENTACOES_CURRAIS", "FG_ID_ORIGEM"),
            UsoDeColuna("MOVIMENTACOES_CURRAIS", "FG_ID_DESTINO"),
            UsoDeColuna("COBERTURAS", "ID_FAZENDA"),
            UsoDeColuna("ESTOQUE_SEMENS", "FG_ID_FAZENDA"),
            UsoDeColuna("INVENTARIO", "FG_ID_FAZENDA"),
            UsoDeColuna("GRAUS_DE_SANGUE", "FG_ID_FAZENDA"),
            UsoDeColuna("MATRIZ_CRUZAMENTO_RACAS", "FG_ID_FAZENDA")};
}

unsigned RecusaExcluirEstabelecimento(const QSqlDatabase &banco, const QVariant &chave, const QVariant &codigo,
                                      int idFazendaLogin, const QString &codigoFazendaLogin, QString *erro)
{
    if (erro)
        erro->clear();
    const int todos = contar(banco, QStringLiteral("SELECT COUNT(ID_ORIGEM_DESTINO) FROM ORIGEM_DESTINOS"), {}, erro);
    if (todos < 0 || todos <= 1)
        return 114;
    // Own farms are rows with MOSTRAR_DADOS = 'S'. The row being deleted is left out of the count,
    // so deleting the only own farm counts 0 and gets 135.
    const int outrasProprias = contar(banco,
                                      QStringLiteral("SELECT COUNT(ID_ORIGEM_DESTINO) FROM ORIGEM_DESTINOS "
                                                     "WHERE ID_ORIGEM_DESTINO <> :P00 AND MOSTRAR_DADOS = 'S'"),
                                      {chave}, erro);
    if (outrasProprias <= 0)
        return 135;
    // With a positive login id only the key decides. Otherwise the trimmed codes are compared, and
    // an empty login code never matches. Example: id 0, login code " F1", codigo "F1 " gives 119.
    const bool daLogin = idFazendaLogin > 0 ? chave.toInt() == idFazendaLogin
                                            : !codigoFazendaLogin.isEmpty()
                                                  && codigo.toString().trimmed() == codigoFazendaLogin.trimmed();
    return daLogin ? 119 : 0;
}

unsigned RecusaGravarEstabelecimento(const QSqlDatabase &banco, const QVariant &chave, const QVariant &codigo,
                                     const QVariant &mostrarDados, QString *erro)
{
    if (erro)
        erro->clear();
    // A null or all-blank code is refused before any query runs.
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
        return 21;
    // A row that stays an own farm needs no count.
    if (mostrarDados.toString().trimmed() == QLatin1String("S"))
        return 0;
    // The same count as in the delete check. A failed count (-1) also refuses, with 134.
    const int outrasProprias = contar(banco,
                                      QStringLiteral("SELECT COUNT(ID_ORIGEM_DESTINO) FROM ORIGEM_DESTINOS "
                                                     "WHERE ID_ORIGEM_DESTINO <> :P00 AND MOSTRAR_DADOS = 'S'"),
                                      {chave}, erro);
    return outrasProprias <= 0 ? 134 : 0;
}

QString TextoCustoDiario(const QVariant &custoAnual, const QVariant &mediaAnimais)
{
    // Without an annual cost the fixed text is returned and FormatarReal is not called.
    if (custoAnual.isNull())
        return QStringLiteral("0,00");
    const double custo = custoAnual.toDouble();
    const double media = mediaAnimais.isNull() ? 0.0 : mediaAnimais.toDouble();
    // Example: cost 36500 with an average of 10 gives 36500 / 3650 = 10. A zero or negative cost
    // or average falls through to the annual cost.
    if (media > 0 && custo > 0)
        return FormatarReal(custo / (media * 365.0), 2, true);
    return FormatarReal(custo, 2, true);
}

bool LimparHistoricoQuantidade(const QSqlDatabase &banco, const QVariant &fazenda, const QDate &hoje, QString *erro)
{
    ComandoBD q(banco);
    // Only rows dated exactly hoje are kept.
    return ExecutarComValores(q, QStringLiteral("DELETE FROM HIST_QTD WHERE FG_ID_FAZENDA = :P00 AND DATA <> :P01"),
                              {fazenda, hoje}, erro);
}

DestinoEscolha DestinoEscolhaEstabelecimento(int tag, const QString &modoOperacao)
{
    switch (tag) {
    case 1:
        return {QStringLiteral("qrANI"), QStringLiteral("FG_ID_ORIGEM_DESTINO")};
    case 2:
        return {QStringLiteral("qrANI"), QStringLiteral("FG_ID_FAZENDA")};
    case 3:
        // The mode is compared trimmed and ignoring case, so " entrada " picks FG_ID_ORIGEM. Any
        // other mode, empty included, gives FG_ID_DESTINO.
        return {QStringLiteral("qrEXT"),
                modoOperacao.trimmed().compare(QLatin1String("Entrada"), Qt::CaseInsensitive) == 0
                    ? QStringLiteral("FG_ID_ORIGEM")
                    : QStringLiteral("FG_ID_DESTINO")};
    default:
        return {};
    }
}

int IncluirFazendaPropria(QStringList &itensCombo, QStringList &ids, const QString &codigo, const QVariant &id)
{
    const QString texto = QString::number(id.toInt());
    // Without a combo only the id is appended, and -1 reports that no combo position changed.
    if (itensCombo.isEmpty()) {
        ids.append(texto);
        return -1;
    }
    // Before "Todas", the last entry; the id at the same position.
    const int posicao = int(itensCombo.size()) - 1;
    itensCombo.insert(posicao, codigo);
    // qMin keeps the insert in range when ids is shorter. Example: combo [A, B, Todas] and ids [1,
    // 2] with C/3 give [A, B, C, Todas] and [1, 2, 3].
    ids.insert(qMin(posicao, int(ids.size())), texto);
    return posicao;
}

int RetirarFazendaPropria(QStringList &itensCombo, QStringList &ids, const QString &codigo, const QVariant &id)
{
    const bool comCombo = !itensCombo.isEmpty();
    // The farm entries are every combo item but the last, or every id when there is no combo.
    const int fazendas = comCombo ? int(itensCombo.size()) - 1 : int(ids.size());   // "Todas" is never removed
    int posicao = id.isNull() ? -1 : int(ids.indexOf(QString::number(id.toInt())));
    // When the id is null, unknown or past the farms, the combo's farm entries are searched by
    // code. Without a combo there is no such fallback.
    if ((posicao < 0 || posicao >= fazendas) && comCombo)
        posicao = int(itensCombo.mid(0, fazendas).indexOf(codigo));
    if (posicao < 0 || posicao >= fazendas)
        return -1;
    // ids may be shorter than the combo, so the removal from ids is guarded.
    if (posicao < ids.size())
        ids.removeAt(posicao);
    // Without a combo the id is removed but -1 is still returned, since no combo position changed.
    if (!comCombo)
        return -1;
    itensCombo.removeAt(posicao);
    return posicao;
}

unsigned RecusaGravarGuia(const QVariant &numero)
{
    // Same blank rule as the establishment code: a null number or one of only spaces is refused.
    return numero.isNull() || numero.toString().trimmed().isEmpty() ? 256 : 0;
}

} // namespace bovanta
