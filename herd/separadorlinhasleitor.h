#pragma once
// The records a stick reader sends on its serial line while it reads: one tag
// a line, ended by CR LF. The bytes arrive in chunks of any size, so a record
// may be cut anywhere (even between CR and LF) and one chunk may hold several
// records; the separator keeps the unfinished part for the next chunk.
//
// A finished line gives its digits in order (every other character is
// dropped); only 15 digits make a tag. With the exact rule (the chute's live
// reader) a line is a tag only when it is 15 digits ended by CR LF, nothing
// else in it: a letter or a NUL among the digits, or a line ended by LF
// alone, is refused. A line that grows past
// ComprimentoMaximoLinha characters without ending is noise: it is dropped
// up to the next line end, so none of its tail is taken for a tag.
#include <QByteArray>
#include <QStringList>

namespace bovanta {

class SeparadorLinhasLeitor
{
public:
    static constexpr int DigitosTag = 15;
    static constexpr int ComprimentoMaximoLinha = 40;

    enum class Regra { Digitos, Exata };
    explicit SeparadorLinhasLeitor(Regra regra = Regra::Digitos) : m_regra(regra) {}

    // Takes a chunk; gives the tags of the lines it finished, in order.
    QStringList acrescentar(const QByteArray &bloco);
    // Drops what is pending (the port was closed).
    void limpar();
    // The unfinished line held for the next chunk.
    const QByteArray &pendente() const { return m_pendente; }

    // The tag of one line (without its line end): its digits when there are
    // exactly 15 of them, else empty.
    static QString tagDaLinha(const QByteArray &linha);
    // The exact rule: the line (without its LF) is 15 digits and CR.
    static QString tagDaLinhaExata(const QByteArray &linha);

private:
    Regra m_regra;
    QByteArray m_pendente;
    bool m_descartando = false;
};

} // namespace bovanta
