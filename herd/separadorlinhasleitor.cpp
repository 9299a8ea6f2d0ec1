/*
 * Splits the reader's bytes into lines at each LF and turns every finished line into a tag by one
 * of two rules. The unfinished tail is kept in m_pendente between chunks, and m_descartando skips
 * an over-long line up to its LF.
 */
#include "herd/separadorlinhasleitor.h"

namespace bovanta {

QString SeparadorLinhasLeitor::tagDaLinha(const QByteArray &linha)
{
    // Spaces, CR or letters between digits are skipped. Fourteen or sixteen digits in total give
    // an empty result.
    QString digitos;
    for (char c : linha) {
        if (c >= '0' && c <= '9')
            digitos += QLatin1Char(c);
    }
    return digitos.size() == DigitosTag ? digitos : QString();
}

QString SeparadorLinhasLeitor::tagDaLinhaExata(const QByteArray &linha)
{
    // Exactly 16 bytes: 15 digits followed by CR.
    if (linha.size() != DigitosTag + 1 || !linha.endsWith('\r'))
        return QString();
    for (int i = 0; i < DigitosTag; ++i) {
        if (linha.at(i) < '0' || linha.at(i) > '9')
            return QString();
    }
    return QString::fromLatin1(linha.left(DigitosTag));
}

QStringList SeparadorLinhasLeitor::acrescentar(const QByteArray &bloco)
{
    QStringList tags;
    qsizetype inicio = 0;
    for (;;) {
        // LF ends the line; the CR before it is dropped with the other non-digits.
        const qsizetype fim = bloco.indexOf('\n', inicio);
        if (fim < 0)
            break;
        if (!m_descartando) {
            m_pendente += bloco.mid(inicio, fim - inicio);
            // A line over 40 bytes gives no tag, even when it ends in this chunk.
            const QString tag = m_pendente.size() > ComprimentoMaximoLinha ? QString()
                                : m_regra == Regra::Exata                 ? tagDaLinhaExata(m_pendente)
                                                                          : tagDaLinha(m_pendente);
            if (!tag.isEmpty())
                tags << tag;
        }
        // Every LF clears the discard state, so the next line starts fresh.
        m_pendente.clear();
        m_descartando = false;
        inicio = fim + 1;
    }
    if (!m_descartando) {
        m_pendente += bloco.mid(inicio);
        // An over-long tail is dropped now, and the following chunks are ignored up to the next
        // LF.
        if (m_pendente.size() > ComprimentoMaximoLinha) {
            m_pendente.clear();
            m_descartando = true;
        }
    }
    return tags;
}

void SeparadorLinhasLeitor::limpar()
{
    m_pendente.clear();
    m_descartando = false;
}

} // namespace bovanta
