#pragma once
// Test support for the numbered message files: the catalogue reader, a plain-text
// reading of the generated RTF files, and the scan of the source tree for the
// message numbers the code shows.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace bovanta::testes {

struct EntradaCatalogo
{
    unsigned numero = 0;
    QString tipo;      // OK, SIMNAO, OK/SIMNAO, SIMNAO/OK, ROTULO
    QString situacao;
    QString textoPt;
    QString textoEs;
};

// Reads the catalogue; on a malformed line returns nothing and sets erro.
std::optional<QList<EntradaCatalogo>> LerCatalogo(const QString &caminho, QString *erro);

// The file name of a catalogue entry: OBS<n>.RTF, or obs<n>.RTF for a label text.
QString NomeArquivoMensagem(const EntradaCatalogo &entrada);

// The catalogue text as a reader sees it: "|" is a new line, "**" marks are dropped.
QString TextoCatalogoSimples(const QString &texto);

// Plain text of an RTF document (paragraphs separated by "\n"). Returns nothing, with
// the reason in erro, when the bytes are not a well-formed 7-bit RTF document.
std::optional<QString> TextoDeRtf(const QByteArray &rtf, QString *erro);

// Code with comments removed and the contents of string and character literals blanked;
// line breaks are kept so that positions map to the same lines.
QString CodigoSemComentariosNemTextos(const QString &codigo);

// Named integer constants of a (cleaned) source text: constexpr/const declarations,
// #define lines and enumerators with an explicit value.
QHash<QString, QList<unsigned>> ConstantesNumericas(const QString &codigoLimpo);

struct ChamadaMensagem
{
    QString arquivo;
    int linha = 0;
    unsigned numero = 0;
    QString argumento; // the number argument as written
};

// Message numbers passed to the message routines in one cleaned source text.
// Literal numbers are taken as they stand, names through the constants given;
// names without a known value go to naoResolvidas.
QList<ChamadaMensagem> ChamadasNoCodigo(const QString &codigoLimpo, const QString &arquivo,
                                        const QHash<QString, QList<unsigned>> &constantes,
                                        QList<ChamadaMensagem> *naoResolvidas = nullptr);

// Every C++ source below raiz (build trees, hidden folders and folderExcluida skipped).
QStringList FontesDaArvore(const QString &raiz, const QString &pastaExcluida = QString());

} // namespace bovanta::testes
