/*
 * Maps a session kind to the window and caption F2 opens, decides whether a session may be deleted
 * by probing tables for rows tagged with it, and builds the session's CSV export.
 * RecusaExcluirSessao runs one probe per record kind through existe and stops at the first
 * database error. ExportacaoSessao reopens the caller's cursor with the session id and turns each
 * row into CSV fields with CampoCSV. It encodes line by line so it can name the lines windows-1252
 * cannot carry.
 */
#include "herd/sessoestrabalho.h"
#include "core/dados/comandobd.h"

#include "core/base/codificacao.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/dados/consulta.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace bovanta {

std::optional<DestinoSessao> DestinoDaSessao(const QString &modo, int tipoEventoSanitario, const QString &descricao)
{
    // Every caption except the births one and the handling module's ends with text 1404 plus the
    // description.
    const QString sessao = TextoIdioma(1404) + u' ' + descricao;
    const QString traco = QStringLiteral(" - ");
    if (modo == QLatin1String("Pesagem"))
        return DestinoSessao{QStringLiteral("TfmPESAGENS"), TextoIdioma(35) + traco + sessao, std::nullopt};
    if (modo == QLatin1String("Sanitario") || modo == QLatin1String("Baixa")) {
        // Write-offs are the sanitary list of kind 0 whichever item chose them.
        const int texto = modo == QLatin1String("Baixa") || tipoEventoSanitario == 0 ? 796
                          : tipoEventoSanitario == 1                                  ? 48
                                                                                     : 47;
        return DestinoSessao{QStringLiteral("TfmMOV_EVENTOS_SANITARIOS"),
                             TextoIdioma(242) + traco + TextoIdioma(texto) + traco + sessao, 0};
    }
    if (modo == QLatin1String("Inseminacao"))
        return DestinoSessao{QStringLiteral("TfmINSEMINACOES"), TextoIdioma(766) + traco + sessao, 0};
    if (modo == QLatin1String("Cobertura"))
        return DestinoSessao{QStringLiteral("TfmCOBERTURAS"), TextoIdioma(293) + traco + sessao, 0};
    if (modo == QLatin1String("Diagnosticos"))
        return DestinoSessao{QStringLiteral("TfmDIAGNOSTICOS"), TextoIdioma(1405) + traco + sessao, 0};
    if (modo == QLatin1String("Partos"))
        return DestinoSessao{QStringLiteral("TfmPARTOS"), TextoIdioma(219), 0};
    if (modo == QLatin1String("Entrada") || modo == QLatin1String("Saida"))
        return DestinoSessao{QStringLiteral("TfmMOVIMENTACAO_CURRAL"), TextoIdioma(825) + u' ' + traco + sessao, 0};
    if (modo == QLatin1String("Manejo") || modo == QLatin1String("Curral"))
        return DestinoSessao{QStringLiteral("TformModuloManejo"), QString(), std::nullopt, true,
                             modo == QLatin1String("Curral")};
    return std::nullopt;
}

namespace {

// Whether the statement finds a row for the session; false with erro set on failure.
bool existe(const QSqlDatabase &banco, const QString &sql, const QVariant &sessao, QSqlError &erro)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        erro = q.lastError();
        return false;
    }
    // The session is bound to the statement's single positional ?.
    q.bindValue(0, sessao);
    if (!q.exec()) {
        erro = q.lastError();
        return false;
    }
    // Only whether a first row exists matters.
    return q.next();
}

} // namespace

RecusaExclusaoSessao RecusaExcluirSessao(const QSqlDatabase &banco, const QVariant &idSessao)
{
    RecusaExclusaoSessao r;
    const QString cr = QStringLiteral("\r");
    const QString linha = cr + QString(10, u' ') + QStringLiteral("- ");
    QString relatorio = QString(5, u' ') + TextoIdioma(871);
    bool recusar = false;
    QSqlError erro;
    // The records that keep a session, each with the line it adds to the
    // report (0: it refuses without a line of its own).
    static const struct
    {
        const char *tabela;
        const char *chave;
        const char *condicao;
        int texto;
    } registros[] = {
        {"PESAGENS", "ID_PESAGENS", "", 35},
        {"DADOS_SANITARIOS", "ID_DADO_SANITARIO", "AND TIPO = '1'", 869},
        {"DADOS_SANITARIOS", "ID_DADO_SANITARIO", "AND TIPO = '2'", 870},
        // Write-offs hold the animal's death: the session must not vanish under them.
        {"DADOS_SANITARIOS", "ID_DADO_SANITARIO", "AND TIPO = '0'", 796},
        {"COBERTURAS", "ID_COBERTURA", "", 0},   // whatever their kind
        {"COBERTURAS", "ID_COBERTURA", "AND (TIPO = '0' OR TIPO = '2')", 293},
        {"COBERTURAS", "ID_COBERTURA", "AND TIPO = '1'", 766},
        // Entries and exits are the animals' history on the farm: kept with their session.
        {"MOVIMENTACOES_EXTERNAS", "ID_MOV", "", 41},
    };
    // Each kind found sets recusar and adds its line when texto is not 0. Coverings are probed
    // twice: the unfiltered entry refuses for any TIPO, while the filtered ones add the lines, so
    // a covering whose TIPO is none of '0', '1', '2' refuses with no line of its own.
    for (const auto &g : registros) {
        if (erro.isValid())
            break;
        // Table, key and condition come from the fixed table above; only the session is bound.
        // FIRST 1 limits each probe to one row.
        const QString sql = QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE FG_ID_SESSAO = ? %3")
                                .arg(QLatin1String(g.chave), QLatin1String(g.tabela), QLatin1String(g.condicao));
        if (!existe(banco, sql, idSessao, erro))
            continue;
        recusar = true;
        if (g.texto)
            relatorio += linha + TextoIdioma(g.texto);
    }

    // An error gives mensagem 0 with erro set, dropping any lines gathered.
    if (erro.isValid()) {
        r.erro = erro;
        return r;
    }
    if (recusar) {
        r.mensagem = 92;
        // The closing line is added only when refused.
        r.relatorio = relatorio + cr + QString(5, u' ') + TextoIdioma(872) + cr;
    }
    return r;
}

QString NomeArquivoExportacao(const QString &descricao)
{
    QString nome = descricao;
    // Each of the nine characters is replaced, not removed, so the name keeps its length.
    for (const QChar c : QStringLiteral("\"*/:<>?\\|"))
        nome.replace(c, u'_');
    return nome;
}

QString CampoCSV(const QString &campo)
{
    // Example: 312,5 becomes "312,5", and a"b becomes "a""b".
    if (!campo.contains(u',') && !campo.contains(u'"') && !campo.contains(u'\n') && !campo.contains(u'\r'))
        return campo;
    QString dentro = campo;
    dentro.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + dentro + u'"';
}

std::optional<QByteArray> ExportacaoSessao(Consulta &cursor, const QVariant &idSessao, const QString &rotuloBrinco,
                                           QSqlError *erro, QStringList *semCodificacao)
{
    // Closed first so the new P00 takes effect on reopening.
    cursor.fechar();
    cursor.definirParametro(QStringLiteral("P00"), idSessao);
    if (!cursor.abrir()) {
        if (erro)
            *erro = cursor.ultimoErro();
        return std::nullopt;
    }
    // Fetched in full before the rows are walked by index.
    cursor.buscarTudo();
    QStringList linhas;
    // Starts with an empty entry for the header, so animais stays aligned index for index with
    // linhas.
    QStringList animais{QString()};   // the animal of each line, for the rows named on a loss
    linhas << QStringLiteral("Número Interno,") + CampoCSV(rotuloBrinco) + QStringLiteral(",Data,Hora,Operação,")
                  + QStringLiteral("Dado,Resultado,Dado,Resultado,Dado,Resultado");
    static const char *const colunas[] = {"COD_ANIMAL", "NOME", "DATA", "HORA", "TIPO", "DADO1",
                                          "RESP1", "DADO2", "RESP2", "DADO3", "RESP3"};
    for (int linha = 0; linha < cursor.quantidadeCarregada(); ++linha) {
        cursor.irPara(linha);
        QStringList campos;
        for (const char *c : colunas) {
            QVariant v = cursor.valor(QLatin1String(c));
            // When RESP1 is null, the PESO column takes its place.
            if (qstrcmp(c, "RESP1") == 0 && v.isNull())
                v = cursor.valor(QStringLiteral("PESO"));
            campos << CampoCSV(ValorParaTexto(v));
        }
        linhas << campos.join(u',');
        animais << cursor.valor(QStringLiteral("COD_ANIMAL")).toString();
    }
    cursor.fechar();
    QByteArray bytes;
    if (semCodificacao)
        semCodificacao->clear();
    for (int i = 0; i < linhas.size(); ++i) {
        bool cabe = true;
        // Each line is encoded alone so a loss is tied to its line. i + 1 is its line number in
        // the file, the header being 1. Example: a bad character in the third data row reports 4,
        // with its COD_ANIMAL in parentheses when that is not empty.
        bytes += CodificarWindows1252(linhas.at(i), &cabe) + "\r\n";
        if (!cabe && semCodificacao)
            *semCodificacao << (animais.at(i).isEmpty() ? QString::number(i + 1)
                                                         : QStringLiteral("%1 (%2)").arg(i + 1).arg(animais.at(i)));
    }
    return bytes;
}

} // namespace bovanta
