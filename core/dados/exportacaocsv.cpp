#include "core/dados/exportacaocsv.h"

#include "core/base/codificacao.h"
#include "core/base/conversoes.h"
#include "core/base/gravacaoarquivo.h"
#include "core/dados/consulta.h"
#include "core/base/textos.h"

#include <QBuffer>

namespace bovanta {

namespace {

QString campoCSV(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QStringLiteral("\";");
}

// Writes the lines one at a time, so a large herd is never held whole in
// memory. False with the reason on a read or write failure.
bool escreverCSV(Consulta &consulta, QIODevice &saida, QString &erro)
{
    // A window of rows that cannot be read comes back empty: such an export
    // would look complete and miss rows, so it fails instead.
    QString falhaLeitura;
    const QMetaObject::Connection ligacao = QObject::connect(
        &consulta, &Consulta::erroAoBuscar, [&falhaLeitura](const QSqlError &e) {
            if (falhaLeitura.isEmpty())
                falhaLeitura = e.text().trimmed().isEmpty() ? TextoIdioma(1446) : e.text();
        });
    const auto linha = [&saida](const QString &texto) {
        const QByteArray bytes = CodificarWindows1252(texto + QStringLiteral("\r\n"));
        return saida.write(bytes) == bytes.size();
    };
    bool escreveu = true;
    QList<int> colunas;
    QString cabecalho;
    for (int i = 0; i < consulta.colunas().size(); ++i) {
        const QString nome = consulta.colunas().at(i);
        if (!consulta.visivel(nome))
            continue;
        colunas << i;
        cabecalho += campoCSV(consulta.titulo(nome));
    }
    escreveu = linha(cabecalho);
    consulta.buscarTudo();
    for (int l = 0; escreveu && falhaLeitura.isEmpty() && l < consulta.quantidadeCarregada(); ++l) {
        QString texto;
        for (int c : colunas)
            texto += campoCSV(ValorParaTexto(consulta.valorEm(l, c)));
        if (falhaLeitura.isEmpty())
            escreveu = linha(texto);
    }
    QObject::disconnect(ligacao);
    if (!falhaLeitura.isEmpty()) {
        erro = falhaLeitura;
        return false;
    }
    if (!escreveu) {
        erro = saida.errorString();
        return false;
    }
    return true;
}

} // namespace

QByteArray LinhasCSV(Consulta &consulta, QString *erro)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString falha;
    if (!escreverCSV(consulta, buffer, falha)) {
        if (erro)
            *erro = falha;
        return QByteArray();
    }
    if (erro)
        erro->clear();
    return bytes;
}

bool GravarCSV(Consulta &consulta, const QString &arquivo, QString *erro)
{
    // A failure leaves no half file (and an earlier file as it was).
    return GravarArquivo(
        arquivo, [&consulta](QIODevice &saida, QString &falha) { return escreverCSV(consulta, saida, falha); },
        erro);
}

} // namespace bovanta
