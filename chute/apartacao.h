#pragma once
// The drafting list sent to the stick reader: the drafting reasons
// (REASONPUSH.TXT, for the outside reasons program) and the list of animals
// (APARTELISTA.TXT, for Draftpush), without a screen.
//
// APARTELISTA.TXT, one line per animal:
//   "1;" n ";1;" COD_ANIMAL ";" NOME ";#"  an animal with the drafting reason n
//                                          (1 = first reason by description);
//   "0;0;1;" COD_ANIMAL ";" NOME ";#"      an animal marked for listing (LISTAR 'S')
//                                          that is neither dead, gone nor external.
// An animal with a reason that is also marked for listing has both lines.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace bovanta {

inline constexpr const char *ArquivoMotivos = "REASONPUSH.TXT";
inline constexpr const char *ArquivoListaAparte = "APARTELISTA.TXT";
inline constexpr const char *ProgramaMotivos = "REASONPUSH";
inline constexpr const char *ProgramaListaAparte = "Draftpush";

// The reasons' codes in description order; nullopt on a database error.
std::optional<QStringList> MotivosApartacao(const QSqlDatabase &banco, QString *erro = nullptr);
// The list's lines for those reasons; nullopt on a database error.
std::optional<QStringList> LinhasListaAparte(const QSqlDatabase &banco, const QStringList &motivos,
                                             QString *erro = nullptr);

// The programs the send starts. motivos is null (or answers false) where the
// outside reasons program is not installed: the list is then sent without it.
struct ProgramasApartacao
{
    std::function<bool()> motivos;
    // Draftpush: false when it did not start; *naoGravado receives the file
    // and the reason when it ended unable to write one (ExecutarCompanheiro).
    std::function<bool(QString *naoGravado)> lista;
};

// Draftpush ended unable to write a file (its mark of a whole send above
// all): a fault of the disk and not of the reader, with the file and the reason.
inline constexpr unsigned MensagemListaAparteNaoConfirmada = 1060;

struct ResultadoApartacao
{
    unsigned mensagem = 0;   // 200 reasons not confirmed, 202 list confirmed,
                             // MensagemListaAparteNaoConfirmada, 0 nothing to say
    QString erro;            // a database or file error (nothing was sent)
    QString arquivoEMotivo;  // with MensagemListaAparteNaoConfirmada: the file and the reason, in the user's words
};

// The whole send: both answer files are removed first, so only what this run
// writes decides; the reasons are written and sent when there are any and
// the program exists (a run that does not confirm them stops with 200); the
// list is written (an empty list writes an empty file and nothing is sent)
// and sent; 202 when Draftpush confirmed it, MensagemListaAparteNaoConfirmada
// when it could not write a file (the list may have reached the reader, but
// its send is not confirmed).
ResultadoApartacao EnviarListaAparte(const QSqlDatabase &banco, const QString &pasta,
                                     const ProgramasApartacao &programas);

} // namespace bovanta
