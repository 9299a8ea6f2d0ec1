#include "core/dados/novabase.h"
#include "core/dados/errobd.h"
#include "core/base/gravacaoarquivo.h"

#include "core/dados/conexao.h"
#include "core/dados/senha.h"
#include "core/base/textos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace bovanta {

bool DefinirSenhaAdmin(const QString &arquivo, const QString &senha, QString *erro)
{
    const QString hash = GerarHashSenha(senha);
    if (hash.isEmpty()) {
        if (erro)
            *erro = TextoIdioma(1320);
        return false;
    }
    const QString nome = QStringLiteral("novabase-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase banco = ConexaoArquivoBanco(nome, arquivo);
        if (!banco.open()) {
            if (erro)
                *erro = TextoIdioma(1321).arg(arquivo, TextoErroLegivel(TextoErroBD(banco.lastError())));
        } else {
            QSqlQuery q(banco);
            q.prepare(QStringLiteral("UPDATE FUNCIONARIOS SET SENHA = :P00 WHERE LOGIN = 'ADMIN'"));
            q.bindValue(QStringLiteral(":P00"), hash);
            if (!q.exec()) {
                if (erro)
                    *erro = TextoIdioma(1322).arg(TextoErroLegivel(TextoErroBD(q.lastError())));
            } else if (q.numRowsAffected() != 1) {
                if (erro)
                    *erro = TextoIdioma(1323).arg(arquivo);
            } else {
                ok = true;
            }
            q.finish();
            banco.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

bool CriarBancoFazenda(const QString &modelo, const QString &destino, const QString &senhaAdmin, QString *erro)
{
    // A first password the login cannot take would lock everybody out of
    // the new database: refused before anything is made.
    if (!senhaAdmin.isEmpty()) {
        const QString recusa = RecusaSenhaLogin(senhaAdmin);
        if (!recusa.isEmpty()) {
            if (erro)
                *erro = recusa + QStringLiteral(" Nada foi criado.");
            return false;
        }
    }
    if (!QFile::exists(modelo)) {
        if (erro)
            *erro = TextoIdioma(1324).arg(modelo);
        return false;
    }
    if (QFile::exists(destino)) {
        if (erro)
            *erro = TextoIdioma(1325).arg(destino);
        return false;
    }
    QDir().mkpath(QFileInfo(destino).absolutePath());
    // copy under a temporary name, so a failure never leaves a database
    // without its first password at the final name
    const QString temporario = destino + QStringLiteral(".novo");
    QFile::remove(temporario);
    // Through the programs' file routine: on a full disk nothing is left
    // behind and the system's reason is told.
    QFile origem(modelo);
    QString motivo;
    bool copiou = origem.open(QIODevice::ReadOnly);
    if (!copiou)
        motivo = origem.errorString();
    else
        copiou = GravarArquivo(
            temporario,
            [&origem](QIODevice &saida, QString &falha) {
                for (QByteArray bloco; !(bloco = origem.read(1 << 20)).isEmpty();)
                    if (saida.write(bloco) != bloco.size())
                        return false;   // the routine keeps the system's reason
                if (origem.error() != QFileDevice::NoError) {
                    falha = origem.errorString();
                    return false;
                }
                return true;
            },
            &motivo, PermissoesDadosFazenda);
    if (!copiou) {
        RegistrarFalhaArquivo(temporario, motivo);
        if (erro)
            *erro = TextoIdioma(1326).arg(modelo, destino, MotivoArquivo(motivo));
        return false;
    }
    if (!senhaAdmin.isEmpty() && !DefinirSenhaAdmin(temporario, senhaAdmin, erro)) {
        QFile::remove(temporario);
        return false;
    }
    if (!QFile::rename(temporario, destino)) {
        QFile::remove(temporario);
        if (erro)
            *erro = TextoIdioma(1327).arg(destino);
        return false;
    }
    return true;
}

} // namespace bovanta
