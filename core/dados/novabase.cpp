/*
 * Makes a new farm database from the template file and prepares its first rows. CriarBancoFazenda
 * checks the password and both paths, then copies the template to destino plus ".novo". It opens
 * that copy through NoArquivoBanco to store the ADMIN password hash (GravarSenhaAdmin) and to
 * rename rows for the country (RotularFazendaNova), and only then renames the copy to destino.
 * RotulosEspanhol drives the renaming, one UPDATE per entry. DefinirSenhaAdmin uses the same
 * direct opening to set the password in an existing file.
 */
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

#include <functional>

namespace bovanta {

namespace {

// A template row named as a Spanish-speaking farm names it.
struct RotuloEspanhol
{
    // tabela, chave and coluna are spliced into the SQL text as identifiers; id and texto are
    // bound as values.
    const char *tabela, *chave, *coluna;
    int id;
    const char *texto;
};
// Rows whose Portuguese name differs; the rest (VACA, NORMAL, ANGUS, ...)
// read the same in both languages.
const RotuloEspanhol RotulosEspanhol[] = {
    {"FAZENDAS", "ID_FAZENDA", "NOME", 1, "FINCA"},
    {"ORIGEM_DESTINOS", "ID_ORIGEM_DESTINO", "NOME", 1, "FINCA"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 1, "TERNERO"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 2, "TERNERA"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 3, "TORITO"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 4, "VAQUILLONA"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 5, "MUERTO"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 7, "TORO"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 8, "NOVILLO"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 9, "NOVILLITO"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 13, "RUFIAN"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 14, "VENDIDO/DADO DE BAJA"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 15, "TERNERO DESTETADO"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 16, "TERNERA DESTETADA"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 17, "VIENTRE"},
    {"CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", 18, "NO CLASIFICADO"},
    {"ERAS", "ID_ERAS", "DESCRICAO", 1, "HASTA 12 MESES"},
    {"ERAS", "ID_ERAS", "DESCRICAO", 4, "MAS DE 36 MESES"},
    {"RACAS", "ID_RACA", "DESCRICAO", 3, "HOLANDO"},
    {"RACAS", "ID_RACA", "DESCRICAO", 98, "CRUZA"},
    {"RACAS", "ID_RACA", "DESCRICAO", 99, "NO INFORMADA"},
    {"TIPOS_DE_PARTOS", "ID_PARTO", "DESCRICAO", 1, "NO INFORMADO"},
    {"TIPOS_DE_PARTOS", "ID_PARTO", "DESCRICAO", 3, "CESAREA"},
    {"TIPOS_DE_PARTOS", "ID_PARTO", "DESCRICAO", 4, "MELLIZOS"},
    {"TIPOS_DE_PARTOS", "ID_PARTO", "DESCRICAO", 5, "NACIDO MUERTO"},
    {"TIPOS_DE_PARTOS", "ID_PARTO", "DESCRICAO", 7, "ASISTIDO"},
    {"SITUACOES_PESAGENS", "ID_SITUACAO_PESAGEM", "DESCRICAO", 2, "EN AYUNO"},
    {"SITUACOES_PARTOS", "ID_SITUACAO", "DESCRICAO", 1, "BUENA"},
    {"SITUACOES_PARTOS", "ID_SITUACAO", "DESCRICAO", 3, "MALA"},
    {"EVENTOS_SANITARIOS", "ID_EVENTO_SANITARIO", "DESCRICAO", 2, "RABIA"},
    {"EVENTOS_SANITARIOS", "ID_EVENTO_SANITARIO", "DESCRICAO", 84, "MUERTE"},
    {"GRAUS_DE_SANGUE", "ID_GRSANGUE", "DESCRICAO", 1, "PURO DE ORIGEN"},
    {"GRAUS_DE_SANGUE", "ID_GRSANGUE", "DESCRICAO", 3, "MEDIA SANGRE"},
    {"GRAUS_DE_SANGUE", "ID_GRSANGUE", "DESCRICAO", 4, "TRES CUARTOS"},
    {"GRAUS_DE_SANGUE", "ID_GRSANGUE", "DESCRICAO", 5, "SIETE OCTAVOS"},
    {"LABORATORIOS", "ID_LABORATORIO", "DESCRICAO", 1, "NO INFORMADO"},
    {"CAUSAS_MORTIS", "ID_CAUSAS_MORTIS", "DESCRICAO", 1, "ENFERMEDAD"},
    {"CAUSAS_MORTIS", "ID_CAUSAS_MORTIS", "DESCRICAO", 2, "ACCIDENTE"},
    {"CAUSAS_MORTIS", "ID_CAUSAS_MORTIS", "DESCRICAO", 3, "FAENA"},
    {"CAUSAS_MORTIS", "ID_CAUSAS_MORTIS", "DESCRICAO", 4, "DESCONOCIDA"},
};

// Opens the farm database file directly, runs `passo` on it and closes it.
bool NoArquivoBanco(const QString &arquivo, const std::function<bool(QSqlDatabase &)> &passo, QString *erro)
{
    // A new name on each call keeps this connection apart from any other the program holds,
    // including one from an earlier call.
    const QString nome = QStringLiteral("novabase-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // Scoped in this block so that no QSqlDatabase handle to the connection is alive when
        // removeDatabase runs below.
        QSqlDatabase banco = ConexaoArquivoBanco(nome, arquivo);
        if (!banco.open()) {
            if (erro)
                *erro = TextoIdioma(1321).arg(arquivo, TextoErroLegivel(TextoErroBD(banco.lastError())));
        } else {
            ok = passo(banco);
            banco.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

bool GravarSenhaAdmin(QSqlDatabase &banco, const QString &arquivo, const QString &senha, QString *erro)
{
    // An empty hash means the password could not be hashed; nothing is written then.
    const QString hash = GerarHashSenha(senha);
    if (hash.isEmpty()) {
        if (erro)
            *erro = TextoIdioma(1320);
        return false;
    }
    QSqlQuery q(banco);
    q.prepare(QStringLiteral("UPDATE FUNCIONARIOS SET SENHA = :P00 WHERE LOGIN = 'ADMIN'"));
    q.bindValue(QStringLiteral(":P00"), hash);
    if (!q.exec()) {
        if (erro)
            *erro = TextoIdioma(1322).arg(TextoErroLegivel(TextoErroBD(q.lastError())));
        return false;
    }
    // Exactly one row must change: zero rows (no ADMIN in the file) and several rows are both
    // reported as failures.
    if (q.numRowsAffected() != 1) {
        if (erro)
            *erro = TextoIdioma(1323).arg(arquivo);
        return false;
    }
    return true;
}

} // namespace

QString RotuloBrincoPadrao(const QString &pais)
{
    // Only the exact code "br" gives Brinco; any other value, empty included, gives Caravana.
    return pais == QLatin1String("br") ? QStringLiteral("Manejo/Brinco") : QStringLiteral("Manejo/Caravana");
}

bool RotularFazendaNova(QSqlDatabase &banco, const QString &pais, QString *erro)
{
    if (pais == QLatin1String("br"))
        return true;
    QString falha;
    const auto executar = [&banco, &falha](const QString &sql, const QVariantList &valores) {
        // After the first failure every later statement is skipped, so falha keeps the first
        // reason and the whole transaction is rolled back below.
        if (!falha.isEmpty())
            return;
        QSqlQuery q(banco);
        q.prepare(sql);
        for (const QVariant &v : valores)
            q.addBindValue(v);
        if (!q.exec())
            falha = TextoErroLegivel(TextoErroBD(q.lastError()));
    };
    if (!banco.transaction()) {
        if (erro)
            *erro = TextoErroLegivel(TextoErroBD(banco.lastError()));
        return false;
    }
    // Table and column names come from the list above, never from input.
    for (const RotuloEspanhol &r : RotulosEspanhol)
        executar(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                     .arg(QLatin1String(r.tabela), QLatin1String(r.coluna), QLatin1String(r.chave)),
                 {QString::fromUtf8(r.texto), r.id});
    // No WHERE clause: every row of FAZENDAS gets the label.
    executar(QStringLiteral("UPDATE FAZENDAS SET LABEL_BRINCO = ?"), {RotuloBrincoPadrao(pais)});
    if (falha.isEmpty() && banco.commit())
        return true;
    // The statements ran but the commit failed, so the reason comes from the connection.
    if (falha.isEmpty())
        falha = TextoErroLegivel(TextoErroBD(banco.lastError()));
    banco.rollback();
    if (erro)
        *erro = falha;
    return false;
}

bool DefinirSenhaAdmin(const QString &arquivo, const QString &senha, QString *erro)
{
    return NoArquivoBanco(
        arquivo, [&](QSqlDatabase &banco) { return GravarSenhaAdmin(banco, arquivo, senha, erro); }, erro);
}

bool CriarBancoFazenda(const QString &modelo, const QString &destino, const QString &senhaAdmin, const QString &pais,
                       QString *erro)
{
    // A first password the login cannot take would lock everybody out of
    // the new database: refused before anything is made.
    if (!senhaAdmin.isEmpty()) {
        // Only a non-empty password is checked; an empty one leaves ADMIN as the template holds
        // it.
        const QString recusa = RecusaSenhaLogin(senhaAdmin);
        if (!recusa.isEmpty()) {
            if (erro)
                *erro = recusa + QLatin1Char(' ') + TextoIdioma(1464);
            return false;
        }
    }
    if (!QFile::exists(modelo)) {
        if (erro)
            *erro = TextoIdioma(1324).arg(modelo);
        return false;
    }
    // An existing destination is refused here; the final rename would not overwrite it either.
    if (QFile::exists(destino)) {
        if (erro)
            *erro = TextoIdioma(1325).arg(destino);
        return false;
    }
    QDir().mkpath(QFileInfo(destino).absolutePath());
    // copy under a temporary name, so a failure never leaves a database
    // without its first password at the final name
    const QString temporario = destino + QStringLiteral(".novo");
    // A copy left over from an earlier failed run is removed before writing.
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
                // Copies in blocks of 1 MiB (1 << 20 = 1048576 bytes). read gives an empty block
                // both at the end of the file and on a read error, and the check after the loop
                // tells the two apart.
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
        // Reported under the temporary file's name, the file that was being written.
        RegistrarFalhaArquivo(temporario, motivo);
        if (erro)
            *erro = TextoIdioma(1326).arg(modelo, destino, MotivoArquivo(motivo));
        return false;
    }
    // The password is stored before the rows are renamed. If either step fails, its reason is left
    // in erro and the copy is removed.
    const bool preparado = NoArquivoBanco(
        temporario,
        [&](QSqlDatabase &banco) {
            return (senhaAdmin.isEmpty() || GravarSenhaAdmin(banco, temporario, senhaAdmin, erro))
                && RotularFazendaNova(banco, pais, erro);
        },
        erro);
    if (!preparado) {
        QFile::remove(temporario);
        return false;
    }
    // QFile::rename does not replace an existing file, so a destination made in the meantime makes
    // this fail, and the copy is removed.
    if (!QFile::rename(temporario, destino)) {
        QFile::remove(temporario);
        if (erro)
            *erro = TextoIdioma(1327).arg(destino);
        return false;
    }
    return true;
}

} // namespace bovanta
