#pragma once
// A stand-in for gbak: a shell script in a folder of its own that records
// its arguments (one per line) and the ISC_USER / ISC_PASSWORD it got, writes
// its -y log, writes "CONTEUDO NOVO" into the file named by its last argument
// (also when it fails, as a crashed gbak leaves a partial file) unless told
// not to, and ends with the chosen status.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace bovanta::teste {

class GbakFalso
{
public:
    GbakFalso();

    QString caminho() const;
    void definirStatus(int status);
    void naoEscreverDestino();
    // Opens its log (-y) and writes nothing into it, as gbak does when it
    // stops before its first line.
    void deixarLogVazio();

    bool executou() const;
    QStringList argumentos() const;
    // "<unset>" for a variable that was not in its environment.
    QMap<QString, QString> ambiente() const;

    // What it writes into its target.
    static QByteArray conteudoEscrito() { return QByteArrayLiteral("CONTEUDO NOVO"); }

private:
    QString arquivo(const QString &nome) const;
    QTemporaryDir m_dir;
};

// Reads a whole file (empty when missing).
QByteArray LerArquivo(const QString &caminho);
// Writes a whole file, making its folder.
void EscreverArquivo(const QString &caminho, const QByteArray &conteudo);

} // namespace bovanta::teste
