/*
 * Turns each line of apartelista.txt into the upload text of an 18-byte drafting record. The flag
 * byte comes from fields 0 to 2, the tag from field 3 and the name from field 4. MontarListaAparte
 * runs both steps for each line and either keeps every sent text or returns only an error.
 */
#include "companions/draftpush/listaaparte.h"

#include "companions/envio/arquivopedido.h"
#include "companions/envio/textoenvio.h"

namespace bovanta {

int ByteMarcacao(const QStringList &campos, QString &erro)
{
    erro.clear();
    int marcacao = 0;
    if (campos.value(0).trimmed() == u"1") {
        bool ok = false;
        const int grupo = campos.value(1).trimmed().toInt(&ok);
        if (!ok || grupo < 1 || grupo > MaximoGruposAparte) {
            erro = QStringLiteral("grupo de aparte \"%1\" fora de 1 a %2")
                       .arg(campos.value(1))
                       .arg(MaximoGruposAparte);
            return 0;
        }
        // Group 3 gives 130; with field 2 set to "1" it becomes 194, which is 0xC2. Group 64 with
        // the mark reaches 255, the top of the byte.
        marcacao = 128 + grupo - 1;
    }
    if (campos.value(2).trimmed() == u"1")
        marcacao += 64;
    return marcacao;
}

static bool NumeroInteiro(const QString &t)
{
    // Only ASCII digits count, from 1 to 15 of them, so a sign or a letter leaves the line unsent.
    if (t.isEmpty() || t.size() > 15)
        return false;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString TextoEnvioAparte(const QStringList &campos, int marcacao)
{
    const QString tagCampo = campos.value(3).trimmed();
    if (marcacao <= 0 || !NumeroInteiro(tagCampo))
        return QString();
    // Short tags are zero-padded on the left, so "12" becomes 000000000000012, with country 0 and
    // id 12. Any twelve-digit id stays under 2^40, so the five id bytes below can hold it.
    const QString tag = tagCampo.rightJustified(15, u'0');
    const unsigned pais = tag.left(3).toUInt();
    const quint64 id = tag.mid(3, 12).toULongLong();

    QString nome = campos.value(4);
    if (nome.size() < 10)
        nome = nome.leftJustified(10, u' ');

    // The country goes as two bytes, high byte first, then the id as five bytes from bit 32 down:
    // 076000000012345 gives 00 4C and then 00 00 00 30 39.
    QString texto = Escape(pais / 256) + Escape(pais % 256);
    for (int deslocamento = 32; deslocamento >= 0; deslocamento -= 8)
        texto += Escape(unsigned((id >> deslocamento) & 0xFF));
    texto += Escape(unsigned(marcacao));
    return texto + nome;
}

QByteArray RegistroAparte(const QString &textoEnvio)
{
    return BytesDoTexto(textoEnvio, 18, ModoCaractere::Inalterado);
}

ListaAparte MontarListaAparte(const QStringList &linhasArquivo)
{
    ListaAparte lista;
    lista.linhas = int(linhasArquivo.size());
    for (qsizetype i = 0; i < linhasArquivo.size(); ++i) {
        const QStringList campos = DividirCampos(linhasArquivo.at(i));
        QString erro;
        const int marcacao = ByteMarcacao(campos, erro);
        if (!erro.isEmpty()) {
            // A bad group on any line discards everything gathered so far, and the message gives
            // that line counted from 1.
            lista = ListaAparte{};
            lista.erro = QStringLiteral("Linha %1 de apartelista.txt: %2").arg(i + 1).arg(erro);
            return lista;
        }
        const QString texto = TextoEnvioAparte(campos, marcacao);
        if (texto.isEmpty())
            continue;
        lista.textos.append(texto);
        if (marcacao & 64)
            ++lista.segundaMarca;
    }
    // The limit counts only sent records, so unsent lines never push a list over 1024.
    if (lista.textos.size() > MaximoRegistrosAparte) {
        const int total = int(lista.textos.size());
        lista = ListaAparte{};
        lista.erro = QStringLiteral("A lista tem %1 animais para enviar; o leitor aceita no máximo %2.")
                         .arg(total)
                         .arg(MaximoRegistrosAparte);
    }
    return lista;
}

} // namespace bovanta
