#include "core/base/gravacaoarquivo.h"

#include <QByteArray>
#include <QSaveFile>

namespace bovanta {

namespace {

// A write that stops short and leaves no reason behind still failed.
QString semEspaco()
{
    return QStringLiteral("a gravação foi interrompida (disco cheio ou limite de tamanho)");
}

} // namespace

// The file device keeps the system's reason as its error text.
bool EscreverTudo(QFileDevice &arquivo, const char *dados, qint64 tamanho, QString &falha)
{
    while (tamanho > 0) {
        const qint64 escrito = arquivo.write(dados, tamanho);
        if (escrito <= 0) {
            falha = arquivo.error() != QFileDevice::NoError ? arquivo.errorString() : semEspaco();
            return false;
        }
        dados += escrito;
        tamanho -= escrito;
    }
    return true;
}

namespace {

// What the writer writes into: the bytes are gathered in blocks and handed
// to the file whole. The first failure is kept with its reason, and every
// later write fails too, so a writer that does not look at its counts
// cannot hide it.
class SaidaVerificada : public QIODevice
{
public:
    explicit SaidaVerificada(QFileDevice &destino) : m_destino(destino)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool interrompida() const { return !m_falha.isEmpty(); }
    const QString &falha() const { return m_falha; }
    // Hands what is still gathered to the file; false on failure.
    bool descarregar()
    {
        if (interrompida())
            return false;
        const bool ok = EscreverTudo(m_destino, m_bloco.constData(), m_bloco.size(), m_falha);
        m_bloco.clear();
        if (!ok)
            setErrorString(m_falha);
        return ok;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 tamanho) override
    {
        if (interrompida())
            return -1;
        m_bloco.append(dados, tamanho);
        if (m_bloco.size() >= TamanhoBloco && !descarregar())
            return -1;
        return tamanho;
    }

private:
    static constexpr qsizetype TamanhoBloco = 64 * 1024;
    QFileDevice &m_destino;
    QByteArray m_bloco;
    QString m_falha;
};

} // namespace

bool GravarArquivo(const QString &caminho, const QByteArray &dados, QString *erro,
                   QFileDevice::Permissions permissoes)
{
    return GravarArquivo(
        caminho,
        [&dados](QIODevice &saida, QString &falha) {
            if (saida.write(dados) == dados.size())
                return true;
            falha = saida.errorString();
            return false;
        },
        erro, permissoes);
}

bool GravarArquivo(const QString &caminho, const EscritaArquivo &escrever, QString *erro,
                   QFileDevice::Permissions permissoes)
{
    // Never written in place: a file that cannot be made beside the target
    // (a read-only folder) is a failure, not a reason to risk the target.
    QSaveFile f(caminho);
    f.setDirectWriteFallback(false);
    QString falha;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        falha = f.errorString();
    } else {
        SaidaVerificada saida(f);
        QString doEscritor;
        const bool escreveu = escrever(saida, doEscritor);
        if (saida.interrompida() || (escreveu && !saida.descarregar())) {
            // The system's reason, whatever the writer made of it.
            falha = saida.falha();
        } else if (!escreveu) {
            falha = doEscritor.isEmpty() ? semEspaco() : doEscritor;
        } else if (permissoes.toInt() != 0 && !f.setPermissions(permissoes)) {
            falha = f.error() != QFileDevice::NoError ? f.errorString()
                                                       : QStringLiteral("não foi possível ajustar as permissões");
        }
        if (!falha.isEmpty())
            f.cancelWriting();
        if (!f.commit() && falha.isEmpty())
            falha = f.error() != QFileDevice::NoError ? f.errorString() : semEspaco();
    }
    if (falha.isEmpty()) {
        if (erro)
            erro->clear();
        return true;
    }
    if (erro)
        *erro = falha;
    return false;
}

} // namespace bovanta
