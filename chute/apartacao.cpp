/*
 * Builds the sorting-list exchange files and sends them. The reason codes are read first; then,
 * for each reason in order, the animals set aside under it are read, followed by the listed
 * animals, each as a semicolon-separated line. EnviarListaAparte removes old files, then writes
 * the reasons file and runs the optional reasons program, which must confirm it before the list is
 * built. It then writes the list, runs the list program and sets a message code from the outcome.
 * A failure stops the sequence and leaves the database or file error text in the result.
 */
#include "chute/apartacao.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "chute/arquivotroca.h"
#include "core/base/textos.h"
#include "herd/tfmcadpesagens.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

QString linha(const QString &inicio, const QSqlQuery &q)
{
    // The prefix is followed by code and name, each ending in ';', and the line closes with "#".
    // For example, prefix "1;2;1;", code 15 and name X give "1;2;1;15;X;#".
    return inicio + q.value(0).toString() + QLatin1Char(';') + q.value(1).toString() + QStringLiteral(";#");
}

} // namespace

std::optional<QStringList> MotivosApartacao(const QSqlDatabase &banco, QString *erro)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT CODIGO, DESCRICAO FROM MOTIVOS_APARTACOES ORDER BY DESCRICAO"))) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return std::nullopt;
    }
    QStringList codigos;
    while (q.next())
        codigos << q.value(0).toString();
    return codigos;
}

std::optional<QStringList> LinhasListaAparte(const QSqlDatabase &banco, const QStringList &motivos, QString *erro)
{
    QStringList linhas;
    const auto falhou = [erro](const QSqlQuery &q) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return std::nullopt;
    };
    ComandoBD q(banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT A.COD_ANIMAL, A.NOME FROM ANIMAIS A WHERE A.FG_ID_MOTIVO_APARTE IN "
                             "(SELECT B.ID_MOTIVO_APARTACAO FROM MOTIVOS_APARTACOES B WHERE B.CODIGO = ?) "
                             "ORDER BY A.COD_ANIMAL"));
    // The reason's position plus one goes into the prefix, so the first reason gives "1;1;1;". A
    // reason with no animals adds no lines.
    for (int n = 0; n < motivos.size(); ++n) {
        q.bindValue(0, motivos[n]);
        if (!q.exec())
            return falhou(q);
        const QString inicio = QStringLiteral("1;%1;1;").arg(n + 1);
        while (q.next())
            linhas << linha(inicio, q);
    }
    ComandoBD l(banco);
    l.setForwardOnly(true);
    // Dead, gone and external animals are left out of the listing part only.
    if (!l.exec(QStringLiteral("SELECT COD_ANIMAL, NOME FROM ANIMAIS WHERE LISTAR = 'S' AND ")
                + TfmCADPESAGENS::CondicaoAnimaisPesagem() + QStringLiteral(" ORDER BY COD_ANIMAL")))
        return falhou(l);
    while (l.next())
        linhas << linha(QStringLiteral("0;0;1;"), l);
    return linhas;
}

namespace {

// The user's box names the file the reader's program would have read.
bool gravar(const QString &caminho, const QStringList &linhas, QString &erro)
{
    QString motivo;
    if (GravarArquivoTroca(caminho, linhas, &motivo))
        return true;
    erro = TextoArquivoNaoGravado(caminho, motivo);
    return false;
}

} // namespace

ResultadoApartacao EnviarListaAparte(const QSqlDatabase &banco, const QString &pasta,
                                     const ProgramasApartacao &programas)
{
    ResultadoApartacao r;
    const QDir dir(pasta);
    // Both files are removed before anything else, so a later failure leaves none from an earlier
    // send in the folder.
    RemoverArquivoTroca(pasta, QLatin1String(ArquivoMotivos));
    RemoverArquivoTroca(pasta, QLatin1String(ArquivoListaAparte));
    const auto motivos = MotivosApartacao(banco, &r.erro);
    if (!motivos)
        return r;
    // With no reasons, or with no reasons program, the reasons file is not written at all.
    if (!motivos->isEmpty() && programas.motivos) {
        if (!gravar(dir.absoluteFilePath(QLatin1String(ArquivoMotivos)), *motivos, r.erro))
            return r;
        // If the program runs and the reasons file is not confirmed, message 200 is returned and
        // no list is written.
        if (programas.motivos()
            && !ConfirmadoPeloCompanheiro(CaminhoArquivoTroca(pasta, QLatin1String(ArquivoMotivos)))) {
            r.mensagem = 200;
            return r;
        }
    }
    const auto linhas = LinhasListaAparte(banco, *motivos, &r.erro);
    if (!linhas)
        return r;
    if (!gravar(dir.absoluteFilePath(QLatin1String(ArquivoListaAparte)), *linhas, r.erro))
        return r;
    QString naoGravado;
    // An empty list is still written but not handed to the program. A missing program, or one
    // returning false, ends with no message.
    if (linhas->isEmpty() || !programas.lista || !programas.lista(&naoGravado))
        return r;
    if (!naoGravado.isEmpty()) {
        // A fault of this computer's disk, not of the reader: the user is
        // told which file and why.
        r.mensagem = MensagemListaAparteNaoConfirmada;
        r.arquivoEMotivo = TextoArquivoEMotivoInformado(naoGravado);
        return r;
    }
    // Message 202 is set only when the list file is confirmed; otherwise the result carries no
    // message.
    if (ConfirmadoPeloCompanheiro(CaminhoArquivoTroca(pasta, QLatin1String(ArquivoListaAparte))))
        r.mensagem = 202;
    return r;
}

} // namespace bovanta
