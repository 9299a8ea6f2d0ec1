/*
 * Checks a new farm's name, maps it to a file in the program's bd folder and creates that database
 * from the BOVANTA.DAT template. CriarNovaFazenda makes the cheap checks first, in order: empty
 * name, invalid path, existing file, then a password the login rules refuse. Only then does it
 * copy, so every refusal leaves the disk untouched. The same name rule backs the dialog's
 * validator: ASCII letters, digits and underscores only.
 */
#include "core/regras/novafazenda.h"

#include "core/dados/novabase.h"
#include "core/dados/senha.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace bovanta {

namespace {

const QRegularExpression &padraoNome()
{
    // The pattern is anchored at both ends and uses '+', so an empty name or one holding a dot,
    // slash or space fails. The static is built only once.
    static const QRegularExpression padrao(QStringLiteral("^[0-9A-Za-z_]+$"));
    return padrao;
}

QString pastaBanco(const QString &pastaPrograma)
{
    QString pasta = pastaPrograma;
    // The folder works with or without a trailing slash: "C:/app" and "C:/app/" both give
    // "C:/app/bd".
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta + QStringLiteral("bd");
}

} // namespace

bool NomeFazendaValido(const QString &nome)
{
    return padraoNome().match(nome).hasMatch();
}

QValidator::State ValidadorNomeFazenda::validate(QString &texto, int &) const
{
    // Empty is Intermediate so the box can be cleared while typing. Any other text with a foreign
    // character is rejected whole.
    if (texto.isEmpty())
        return Intermediate;
    return NomeFazendaValido(texto) ? Acceptable : Invalid;
}

QString CaminhoNovaFazenda(const QString &pastaPrograma, const QString &nome)
{
    if (!NomeFazendaValido(nome))
        return QString();
    const QString pasta = pastaBanco(pastaPrograma);
    const QString caminho = QDir::cleanPath(pasta + QLatin1Char('/') + nome + QStringLiteral(".FDB"));
    // the name holds no separator or dot, but check where the path ends anyway
    if (QFileInfo(caminho).absolutePath() != QFileInfo(QDir::cleanPath(pasta)).absoluteFilePath())
        return QString();
    return caminho;
}

bool NovaFazendaExiste(const QString &pastaPrograma, const QString &nome)
{
    const QDir pasta(pastaBanco(pastaPrograma));
    const QString procurado = nome + QStringLiteral(".FDB");
    // Listing the folder and comparing without case finds "FARM.fdb" for the name "farm" even on a
    // file system that tells cases apart. Hidden and system files count too.
    const QStringList existentes = pasta.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &arquivo : existentes)
        if (arquivo.compare(procurado, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

unsigned RecusaSenhaNovaFazenda(const QString &senha, const QString &confirmacao)
{
    // An empty first entry is refused even when the two entries match.
    return senha.isEmpty() || senha != confirmacao ? MensagemSenhaNovaFazenda : 0;
}

ResultadoNovaFazenda CriarNovaFazenda(const QString &pastaPrograma, const QString &nome, const QString &senhaAdmin,
                                      const QString &pais, QString *erro)
{
    if (nome.isEmpty())
        return ResultadoNovaFazenda::NomeVazio;
    const QString destino = CaminhoNovaFazenda(pastaPrograma, nome);
    if (destino.isEmpty())
        return ResultadoNovaFazenda::NomeInvalido;
    if (NovaFazendaExiste(pastaPrograma, nome))
        return ResultadoNovaFazenda::JaExiste;
    if (const QString recusa = RecusaSenhaLogin(senhaAdmin); !recusa.isEmpty()) {
        if (erro)
            *erro = recusa;
        return ResultadoNovaFazenda::SenhaRecusada;
    }
    QString pasta = pastaPrograma;
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    // CriarBancoFazenda copies under a temporary name and never replaces a file.
    if (!CriarBancoFazenda(pasta + QStringLiteral("BOVANTA.DAT"), destino, senhaAdmin, pais, erro))
        return QFileInfo::exists(destino) ? ResultadoNovaFazenda::JaExiste : ResultadoNovaFazenda::ErroCopia;
    return ResultadoNovaFazenda::Criada;
}

} // namespace bovanta
