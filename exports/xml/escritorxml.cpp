#include "exports/xml/escritorxml.h"


namespace bovanta::xml {

QString TextoXml(const QString &valor)
{
    QString texto;
    texto.reserve(valor.size());
    const qsizetype n = valor.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = valor.at(i);
        const char16_t u = c.unicode();
        if (u == u'\r') {
            // CR LF and a lone CR are one line break.
            texto += QLatin1Char('\n');
            if (i + 1 < n && valor.at(i + 1) == QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < n && valor.at(i + 1).isLowSurrogate()) {
            texto += c;
            texto += valor.at(++i);
            continue;
        }
        const bool permitido = u == u'\t' || u == u'\n' || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD);
        if (permitido)
            texto += c;
    }
    return texto;
}

EscritorXml::EscritorXml(Declaracao declaracao)
    : m_buffer(&m_bytes)
{
    m_buffer.open(QIODevice::WriteOnly);
    m_escritor.setDevice(&m_buffer);
    m_escritor.setAutoFormatting(false);
    switch (declaracao) {
    case Declaracao::Versao:
        // The writer names the encoding whenever it writes to a file; this
        // declaration has none (UTF-8 is what XML reads without one).
        m_escritor.writeProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\""));
        break;
    case Declaracao::VersaoCodificacao:
        m_escritor.writeStartDocument(QStringLiteral("1.0"));
        break;
    case Declaracao::VersaoCodificacaoAutonomo:
        m_escritor.writeStartDocument(QStringLiteral("1.0"), true);
        break;
    }
}

void EscritorXml::linha(int recuo)
{
    m_escritor.writeCharacters(QLatin1Char('\n') + QString(recuo, QLatin1Char(' ')));
}

void EscritorXml::abrir(int recuo, const QString &nome, const Atributos &atributos)
{
    linha(recuo);
    m_escritor.writeStartElement(nome);
    for (const auto &[atributo, valor] : atributos)
        m_escritor.writeAttribute(atributo, TextoXml(valor));
}

void EscritorXml::abrirComXsi(int recuo, const QString &nome)
{
    linha(recuo);
    m_escritor.writeStartElement(nome);
    m_escritor.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
}

void EscritorXml::fechar(int recuo)
{
    linha(recuo);
    m_escritor.writeEndElement();
}

void EscritorXml::elemento(int recuo, const QString &nome, const QString &texto)
{
    linha(recuo);
    m_escritor.writeTextElement(nome, TextoXml(texto));
}

void EscritorXml::vazio(int recuo, const QString &nome, const Atributos &atributos)
{
    linha(recuo);
    m_escritor.writeEmptyElement(nome);
    for (const auto &[atributo, valor] : atributos)
        m_escritor.writeAttribute(atributo, TextoXml(valor));
}

QByteArray EscritorXml::documento()
{
    m_escritor.writeEndDocument();
    m_buffer.close();
    QByteArray texto = m_bytes;
    // The writer ends an empty element with "/>"; the receiving systems' files
    // have a blank before it. The writer escapes every ">" of a value, so each
    // "/>" of its output closes an empty element.
    texto.replace("/>", " />");
    // One line break ends the last line, whatever the writer put there.
    while (texto.endsWith('\n'))
        texto.chop(1);
    // Every line break of the output, those inside values included, becomes
    // CR LF; a reader gives the values back with plain line feeds either way.
    texto.replace("\n", "\r\n");
    texto.append("\r\n");
    return texto;
}

} // namespace bovanta::xml
