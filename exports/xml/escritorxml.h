#pragma once
// The XML files this system hands to official traceability systems, written
// through Qt's XML writer, so that whatever a value holds the file stays
// well-formed: "&", "<", ">" and quotes are escaped, and characters XML
// cannot carry are dropped. The receiving systems expect one element per
// line with a fixed indentation, so each line is given with its own number
// of leading blanks. The document is UTF-8, its lines end with CR LF
// (the files travel to Windows systems) and the last line ends too. The
// bytes are written by the programs' one file routine
// (core/base/gravacaoarquivo.h).
#include <QByteArray>
#include <QBuffer>
#include <QString>
#include <QXmlStreamWriter>
#include <utility>
#include <vector>

namespace bovanta::xml {

// The first line of the document.
enum class Declaracao {
    Versao,                    // <?xml version="1.0"?>
    VersaoCodificacao,         // <?xml version="1.0" encoding="UTF-8"?>
    VersaoCodificacaoAutonomo, // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
};

using Atributos = std::vector<std::pair<QString, QString>>;

class EscritorXml
{
public:
    explicit EscritorXml(Declaracao declaracao);
    EscritorXml(const EscritorXml &) = delete;
    EscritorXml &operator=(const EscritorXml &) = delete;

    // A line holding a start tag; its element stays open until fechar().
    void abrir(int recuo, const QString &nome, const Atributos &atributos = {});
    // The root's start tag declaring the XML Schema-instance namespace as "xsi".
    void abrirComXsi(int recuo, const QString &nome);
    // A line holding the end tag of the innermost open element.
    void fechar(int recuo);
    // A line "<nome>texto</nome>" (an empty text gives "<nome></nome>").
    void elemento(int recuo, const QString &nome, const QString &texto);
    // A line "<nome a="v" />".
    void vazio(int recuo, const QString &nome, const Atributos &atributos);

    // Closes what is still open and gives the file's bytes.
    QByteArray documento();

private:
    void linha(int recuo);

    QByteArray m_bytes;
    QBuffer m_buffer;
    QXmlStreamWriter m_escritor;
};

// A value as XML can carry it: characters outside XML 1.0 dropped, and line
// breaks inside it as plain line feeds (a reader gives back the same text).
QString TextoXml(const QString &valor);

} // namespace bovanta::xml
