#include "core/base/gravacaoarquivo.h"

#include <QByteArray>
#include <QSaveFile>

namespace bovanta {

namespace {

// A write that stops short without an error text still failed.
QString motivo(const QFileDevice &f, const QString &padrao)
{
    return f.error() != QFileDevice::NoError ? f.errorString() : padrao;
}

QString semEspaco()
{
    return QStringLiteral("a gravação foi interrompida (disco cheio ou limite de tamanho)");
}

// Hands the writer's bytes on to the file and remembers a write that stopped
// short: the device reports a partly done write without an error, and a
// writer may not look at the counts.
class SaidaVerificada : public QIODevice
{
public:
    explicit SaidaVerificada(QIODevice &destino) : m_destino(destino)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool interrompida() const { return m_interrompida; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 tamanho) override
    {
        if (m_interrompida)
            return -1;
        if (m_destino.write(dados, tamanho) != tamanho) {
            m_interrompida = true;
            return -1;
        }
        return tamanho;
    }

private:
    QIODevice &m_destino;
    bool m_interrompida = false;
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
            falha = semEspaco();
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
    if (!f.open(QIODevice::WriteOnly)) {
        falha = f.errorString();
    } else {
        SaidaVerificada saida(f);
        if (!escrever(saida, falha) || saida.interrompida()) {
            if (falha.isEmpty() || saida.interrompida())
                falha = motivo(f, semEspaco());
        } else if (!f.flush() || f.error() != QFileDevice::NoError) {
            // The buffered tail meets a full disk only here, and the commit
            // below would not say so: it must be caught before the rename.
            falha = motivo(f, semEspaco());
        } else if (permissoes.toInt() != 0 && !f.setPermissions(permissoes)) {
            falha = motivo(f, QStringLiteral("não foi possível ajustar as permissões"));
        }
        if (!falha.isEmpty())
            f.cancelWriting();
        if (!f.commit() && falha.isEmpty())
            falha = motivo(f, semEspaco());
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
