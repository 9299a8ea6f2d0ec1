/*
 * Turns rows of the task file into upload texts and then into 40-byte reader records.
 * TextoEnvioTarefa takes a row's columns and packs the tag and the two-hex-digit code from
 * CodigoTipo into "$"-escaped header bytes. It then appends the trimmed label, and RegistroTarefa
 * turns that text into the fixed-size record. MontarTabelaTarefas puts the service rows after the
 * file rows, stops at the first invalid row and refuses tables longer than MaximoTarefas.
 */
#include "companions/taskpush/tabelatarefas.h"

#include "companions/envio/arquivopedido.h"
#include "companions/serial/configdispositivo.h"
#include "companions/envio/textoenvio.h"

namespace bovanta {

const QStringList &LinhasServico()
{
    // Built once, on the first call. Each row uses the file's column layout, with a "!" type that
    // gives its code directly and column 00.
    static const QStringList linhas{
        QStringLiteral("999090000000055;Contagem:              ;!80;;00#"),
        QStringLiteral("999090000000056;Estatisticas:          ;!81;;00#"),
        QStringLiteral("999090000000057;Informacoes:           ;!82;;00#"),
        QStringLiteral("999090000000058;Tara:                  ;!A0;;00#"),
        QStringLiteral("999090000000059;Calibracao :           ;!A1;;00#"),
        QStringLiteral("999090000000060;Apartacao:             ;!90;;00#"),
        QStringLiteral("999090000000062;Configuracao:          ;!D0;;00#"),
        QStringLiteral("999090000000063;Apagar ult. :          ;!B0;;00#"),
        QStringLiteral("999090000000064;Apagar todas:          ;!C0;;00#"),
        QStringLiteral("999090000000065;Enviar chip :          ;!E0;;00#"),
        QStringLiteral("999090000001013;Sincronizar :          ;!84;;00#"),
    };
    return linhas;
}

QString CodigoTipo(const QString &tipo, const QString &tamanho)
{
    QString codigo;
    if (tipo == u"NORMAL")
        codigo = QStringLiteral("02");
    else if (tipo == u"DATA")
        codigo = QStringLiteral("1");
    else if (tipo == u"NUMERO")
        codigo = QStringLiteral("2");
    else if (tipo == u"ALFANUM")
        codigo = QStringLiteral("3");
    else if (tipo == u"PESAELE")
        codigo = QStringLiteral("03");
    else if (tipo == u"SISBOV")
        codigo = QStringLiteral("4F");
    else if (tipo == u"EMBARQUE")
        codigo = QStringLiteral("05");
    else if (tipo == u"PESAMAN")
        codigo = QStringLiteral("2F");
    else if (tipo == u"PRENHEZ")
        codigo = QStringLiteral("04");
    else if (tipo.startsWith(u'!'))
        codigo = tipo.mid(1, 2);

    // One-digit codes take their width from TAMANHO: DATA with DD/MM gives "1"+"5" = "15", and
    // NUMERO with 10 gives "2A". Two-digit codes skip this step.
    if (codigo.size() < 2) {
        if (tamanho == u"AA")
            codigo += u'2';
        else if (tamanho == u"DD/MM")
            codigo += u'5';
        else if (tamanho == u"DD/MM/AAAA")
            codigo += u'8';
        else if (tamanho == u"10")
            codigo += u'A';
        else
            codigo += tamanho;
    }
    // Longer results are cut: ALFANUM with width 15 builds "315" and returns "31". An unknown type
    // or a missing width leaves fewer than two characters, which the caller rejects.
    return codigo.left(2);
}

// Returns true for an empty string; every caller here passes text of a known non-zero length.
static bool SaoDigitosHex(const QString &t)
{
    for (QChar c : t) {
        if (!EhDigitoHex(c))
            return false;
    }
    return true;
}

QString TextoEnvioTarefa(const QStringList &colunas, bool iso, QString &erro)
{
    erro.clear();
    const QString tag = colunas.value(0);
    const QString rotulo = colunas.value(1).trimmed();
    if (tag.isEmpty() || rotulo.isEmpty())
        return QString();

    // The code is checked before the tag, so a row where both are wrong reports the code.
    const QString codigo = CodigoTipo(colunas.value(2), colunas.value(3));
    if (codigo.size() != 2 || !SaoDigitosHex(codigo)) {
        erro = QStringLiteral("tipo \"%1\" com tamanho \"%2\" sem código válido")
                   .arg(colunas.value(2), colunas.value(3));
        return QString();
    }

    QString texto;
    if (iso) {
        // Short tags are zero-filled to 15 digits, so "76" becomes country 000 and id 76.
        const QString t = serial::CompletarZeros(tag, 15);
        bool okPais = false;
        const unsigned pais = t.left(3).toUInt(&okPais);
        if (!okPais || t.size() > 15) {
            erro = QStringLiteral("tag \"%1\" não é um número de 15 dígitos").arg(tag);
            return QString();
        }
        bool okId = false;
        // Twelve decimal digits always fit in the five bytes written below, because 999999999999
        // is less than 2^40.
        quint64 id = t.mid(3, 12).toULongLong(&okId);
        if (!okId)
            id = 0;
        bool okColuna = false;
        const int coluna = colunas.value(4).trimmed().toInt(&okColuna);
        if (!okColuna || coluna < 0 || coluna > 255) {
            erro = QStringLiteral("código de coluna \"%1\" não é um número de 0 a 255")
                       .arg(colunas.value(4));
            return QString();
        }
        // The header is ten escaped bytes: country high then low, id most significant byte first,
        // code, column and a zero byte. For 076000000000123 the country is 76 (00 4C) and the id
        // is 123 (00 00 00 00 7B).
        texto = Escape(pais / 256) + Escape(pais % 256);
        for (int deslocamento = 32; deslocamento >= 0; deslocamento -= 8)
            texto += Escape(unsigned((id >> deslocamento) & 0xFF));
        texto += QStringLiteral("$") + codigo + Escape(unsigned(coluna)) + QStringLiteral("$00");
    } else {
        // Hex tags give an eight-byte header: the first ten digits as five bytes, two zero bytes,
        // then the code. Characters after the tenth are ignored.
        if (tag.size() < 10 || !SaoDigitosHex(tag.left(10))) {
            erro = QStringLiteral("tag \"%1\" não tem 10 dígitos hexadecimais").arg(tag);
            return QString();
        }
        for (int i = 0; i < 10; i += 2)
            texto += QStringLiteral("$") + tag.mid(i, 2);
        texto += QStringLiteral("$00$00$") + codigo;
    }
    return texto + rotulo;
}

QByteArray RegistroTarefa(const QString &textoEnvio)
{
    return BytesDoTexto(textoEnvio, 40, ModoCaractere::SemAcentos);
}

TabelaTarefas MontarTabelaTarefas(const QStringList &linhasArquivo, bool iso)
{
    TabelaTarefas tabela;
    QStringList linhas = linhasArquivo;
    linhas += LinhasServico();
    // Walks file rows and service rows alike, so an error's line number would count past the end
    // of the file if a service row failed.
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        QString erro;
        const QString texto = TextoEnvioTarefa(DividirCampos(linhas.at(i)), iso, erro);
        if (!erro.isEmpty()) {
            tabela.erro = QStringLiteral("Linha %1 de eventos.txt: %2").arg(i + 1).arg(erro);
            tabela.textos.clear();
            return tabela;
        }
        if (!texto.isEmpty())
            tabela.textos.append(texto);
    }
    // Counts only rows actually sent; with the 11 service rows included, the file can contribute
    // at most 244.
    if (tabela.textos.size() > MaximoTarefas) {
        tabela.erro = QStringLiteral("A tabela tem %1 tarefas; o leitor aceita no máximo %2.")
                          .arg(tabela.textos.size())
                          .arg(MaximoTarefas);
        tabela.textos.clear();
    }
    return tabela;
}

} // namespace bovanta
