/*
 * Turns a chosen download file into the two exchange files, dados.txt for records and
 * dados_eventos.txt for the task list, and keeps a backup copy of them. A scale text or CSV file
 * is first rewritten line by line into record lines, each animal line followed by its weighing
 * line. The result then goes through SepararBackup, which splits it at the "<eventos>" marker
 * line; any other file goes through SepararBackup as read. GravarArquivosBaixa writes the pair,
 * and ConteudoBackupBaixa joins them back with the same marker in the layout SepararBackup reads.
 * ExecutarProgramaBaixa runs a download program and sets a file-level flag when the user was
 * already warned; BaixaJaAvisada reads that flag and clears it.
 */
#include "chute/fontesbaixa.h"

#include "chute/arquivotroca.h"
#include "chute/blocosleitor.h"
#include "chute/tarefas.h"

#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/janelas/executar.h"
#include "core/mensagens/mensagens.h"
#include "core/base/textos.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace bovanta {

namespace {

// Characters a to b (1-based, inclusive) of the line.
QString caracteres(const QString &linha, int a, int b)
{
    // Example: a=2, b=9 gives mid(1, 8), the eight characters starting at the second one; a line
    // shorter than b just yields fewer characters.
    return linha.mid(a - 1, b - a + 1);
}

// "#.00": two decimals, decimal comma, no integer digit when it is 0.
QString pesoDuasCasas(double v)
{
    QString t = QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    // Example: 0.5 becomes "0,50" and then ",50", while 352 becomes "352,00". Only a leading "0,"
    // loses its zero, so 10.5 ("10,50") is left as it is.
    if (t.startsWith(QLatin1String("0,")))
        t.remove(0, 1);
    return t;
}

QString doisDigitos(const QString &t)
{
    // Pads a one-character day or month, so "5" becomes "05"; longer text is returned unchanged.
    return t.size() == 1 ? QLatin1Char('0') + t : t;
}

} // namespace

std::optional<QStringList> ConverterTextoBalanca(const QStringList &linhas, QString *erro)
{
    QStringList r;
    for (const QString &linha : linhas) {
        // A line must be long enough to hold the weight columns and must carry a date in
        // characters 2 to 9. The full "dd/mm/yy" is checked, but only "dd/mm" (characters 2 to 6)
        // is kept.
        if (linha.size() < 36 || !DataValida(caracteres(linha, 2, 9)))
            continue;
        const QString data = caracteres(linha, 2, 6);
        const QString textoHora = caracteres(linha, 11, 15);
        // A bad time on a dated line refuses the whole file instead of skipping that line, so no
        // partial conversion reaches the folder.
        if (!HoraValida(textoHora)) {
            if (erro)
                *erro = TextoIdioma(1382).arg(linha);
            return std::nullopt;
        }
        // Rewrites the time as "hh:mm", whatever form TextoParaHora accepted.
        const QString hora = TextoParaHora(textoHora).toString(QStringLiteral("hh:mm"));
        const QString tag = caracteres(linha, 17, 31);
        double peso = 0;
        try {
            peso = TextoParaReal(caracteres(linha, 33, 36));
        } catch (...) {
            // A weight that TextoParaReal rejects by throwing drops only this line, unlike a bad
            // time.
            continue;
        }
        // Each accepted line yields two records in this order: the animal line with the tag from
        // characters 17 to 31, then its weighing line. The weighing line belongs to the animal
        // line just above it.
        r << data + QLatin1Char(';') + hora + QLatin1Char(';') + tag + QStringLiteral(";**********");
        r << data + QLatin1Char(';') + hora + QLatin1Char(';') + QLatin1String(TagPesagemEletronica) + QLatin1Char(';') +
                 pesoDuasCasas(peso);
    }
    return r;
}

QStringList ConverterCsvBalanca(const QStringList &linhas)
{
    QStringList r;
    // Starts at 1 to skip the header line.
    for (int i = 1; i < linhas.size(); ++i) {
        const QStringList campos = linhas.at(i).split(QLatin1Char(','));
        if (campos.size() < 3)
            continue;
        const QString bruto = campos.at(0);
        // Strips two leading characters and one trailing one, so an 18-character first field
        // yields 15 characters, the only tag length kept below.
        const QString tag = bruto.size() > 3 ? bruto.mid(2, bruto.size() - 3) : QString();
        const QString peso = campos.at(2).trimmed();
        // The last field's text from its first digit up to its second "/".
        const QString ultimo = campos.last();
        qsizetype inicio = 0;
        while (inicio < ultimo.size() && !ultimo.at(inicio).isDigit())
            ++inicio;
        // Example: a last field "x5/3/2024" gives "5", "3" and "2024". The year part only has to
        // exist; it is never used.
        const QStringList partes = ultimo.mid(inicio).split(QLatin1Char('/'));
        if (partes.size() < 3 || partes.at(0).isEmpty() || partes.at(1).isEmpty())
            continue;
        const QString data = doisDigitos(partes.at(0)) + QLatin1Char('/') + doisDigitos(partes.at(1));
        if (tag.size() != 15)
            continue;
        r << data + QStringLiteral(";00:00;") + tag + QStringLiteral(";;");
        // The CSV weight gets ",0" appended, so "352" becomes "352,0". The time is always 00:00
        // because the file carries none.
        r << data + QStringLiteral(";00:00;") + QLatin1String(TagPesagemEletronica) + QLatin1Char(';') + peso +
                 QStringLiteral(",0;");
    }
    return r;
}

ArquivosBaixa SepararBackup(const QStringList &linhas)
{
    ArquivosBaixa a;
    const qsizetype marca = linhas.indexOf(QLatin1String(MarcaEventos));
    // The marker line itself goes into neither part. Without a marker, every line is a record and
    // the task list stays empty.
    a.registros = marca < 0 ? linhas : linhas.mid(0, marca);
    if (marca >= 0)
        a.eventos = linhas.mid(marca + 1);
    return a;
}

std::optional<ArquivosBaixa> ConverterArquivoLeitor(const QString &nomeArquivo, const QStringList &linhas, QString *erro)
{
    // The ending is compared in upper case, so "a.txt" and "a.TXT" both convert; any other ending,
    // ".tag" included, is read as a backup.
    const QString tipo = nomeArquivo.right(4).toUpper();
    if (tipo == QLatin1String(".TXT")) {
        const auto r = ConverterTextoBalanca(linhas, erro);
        if (!r)
            return std::nullopt;
        return SepararBackup(*r);
    }
    if (tipo == QLatin1String(".CSV"))
        return SepararBackup(ConverterCsvBalanca(linhas));
    return SepararBackup(linhas);
}

bool GravarArquivosBaixa(const QString &pasta, const ArquivosBaixa &arquivos, QString *erro)
{
    const QDir dir(pasta);
    // Both files are removed first, so a download with no records leaves no dados.txt from an
    // earlier download behind.
    RemoverArquivoTroca(pasta, QLatin1String(ArquivoEventosBaixa));
    RemoverArquivoTroca(pasta, QLatin1String(ArquivoDadosBaixa));
    const auto gravar = [erro](const QString &caminho, const QStringList &linhas) {
        QString motivo;
        if (GravarArquivoTroca(caminho, linhas, &motivo))
            return true;
        if (erro)
            *erro = TextoArquivoNaoGravado(caminho, motivo);
        return false;
    };
    if (!gravar(dir.absoluteFilePath(QLatin1String(ArquivoEventosBaixa)), arquivos.eventos))
        return false;
    // The task list is written first and always; dados.txt is written only when there are records,
    // so an empty record list still counts as success.
    return arquivos.registros.isEmpty() || gravar(dir.absoluteFilePath(QLatin1String(ArquivoDadosBaixa)), arquivos.registros);
}

bool ImportarArquivoLeitor(const QString &arquivo, const QString &pasta, QString *erro)
{
    // Checked before reading, so the message names a missing file rather than reporting a failed
    // conversion.
    if (!QFile::exists(arquivo)) {
        if (erro)
            *erro = TextoIdioma(1383).arg(arquivo);
        return false;
    }
    // Conversion and writing share erro. A refused conversion returns before GravarArquivosBaixa,
    // so nothing in the folder is touched.
    const auto convertidos = ConverterArquivoLeitor(arquivo, LerArquivoTroca(arquivo), erro);
    return convertidos && GravarArquivosBaixa(pasta, *convertidos, erro);
}

namespace {
// The last download program told the user why it wrote nothing.
bool baixaJaAvisada = false;
} // namespace

bool ExecutarProgramaBaixa(const QString &programa)
{
    // Cleared on every run, so a warning from an earlier run is not reported for this one.
    baixaJaAvisada = false;
    const QString caminho = CaminhoPrograma(programa);
    const QFileInfo info(caminho);
    QString naoGravado;
    // Short-circuits: the program is started only when the path is an executable file. A false
    // from ExecutarEEsperar also returns false, with no message shown here.
    if (!info.isFile() || !info.isExecutable() || !ExecutarEEsperar(caminho, {}, &naoGravado))
        return false;
    // An empty naoGravado after the run means the program reported no file it failed to write.
    if (naoGravado.isEmpty())
        return true;
    // Nothing was received into a file, so nothing can have been taken off
    // the reader: the user is told so, with the file and the reason.
    const bool balanca = QFileInfo(caminho).fileName() == QLatin1String(ProgramaBalanca);
    // The message is picked by the program's file name: the scale program gets its own text, and
    // every other program gets the reader's text.
    MostrarMensagem(false, balanca ? MensagemBalancaNaoGravada : MensagemBaixaNaoGravada,
                    QLatin1Char(' ') + TextoArquivoEMotivoInformado(naoGravado));
    baixaJaAvisada = true;
    return false;
}

bool BaixaJaAvisada()
{
    // Returns the flag and clears it, so only the first call after a warned run gives true.
    return std::exchange(baixaJaAvisada, false);
}

QString FiltroImportacao(const QString &item)
{
    if (item == QLatin1String("imImpLeitor"))
        return TextoIdioma(1384);
    if (item == QLatin1String("imImpWB62"))
        return TextoIdioma(1385);
    if (item == QLatin1String("imImpCoimma"))
        return TextoIdioma(1386);
    // Any other item, an empty one included, gets the filter for every kind;
    // EscolherEImportarArquivoLeitor uses it when no filter is given.
    return TextoIdioma(1387);
}

bool EscolherEImportarArquivoLeitor(QWidget *pai, const QString &filtro)
{
    const QString arquivo = QFileDialog::getOpenFileName(pai, QStringLiteral("BOVANTA"), PastaPrograma + QStringLiteral("tmp"),
                                                         filtro.isEmpty() ? FiltroImportacao(QString()) : filtro);
    if (arquivo.isEmpty())
        return false;
    // The wait cursor is restored before MostrarErro, so the error box does not show it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString erro;
    const bool ok = ImportarArquivoLeitor(arquivo, PastaPrograma, &erro);
    QApplication::restoreOverrideCursor();
    if (!ok)
        MostrarErro(erro);
    return ok;
}

QString ArquivoBackupBaixa(const QDateTime &momento)
{
    // Gives a path relative to the folder, which GravarBackupBaixa resolves there. The name
    // carries the moment down to the second.
    return QStringLiteral("tmp/BOVANTA_") + momento.toString(QStringLiteral("dd_MM_yy_hh_mm_ss")) + QStringLiteral(".tag");
}

QStringList ConteudoBackupBaixa(const ArquivosBaixa &arquivos)
{
    QStringList r = arquivos.registros;
    // The marker is written only when there are task lines; SepararBackup gives back an empty task
    // list in either case.
    if (!arquivos.eventos.isEmpty())
        r << QLatin1String(MarcaEventos) << arquivos.eventos;
    return r;
}

bool GravarBackupBaixa(const QString &pasta, const QDateTime &momento, QString *erro)
{
    ArquivosBaixa a;
    a.registros = LerArquivoTroca(CaminhoArquivoTroca(pasta, QLatin1String(ArquivoDadosBaixa)));
    a.eventos = LerArquivoTroca(CaminhoArquivoTroca(pasta, QLatin1String(ArquivoEventosBaixa)));
    QDir dir(pasta);
    // Creates tmp on first use, so the backup has a folder to be written into.
    if (!dir.exists(QStringLiteral("tmp")))
        dir.mkpath(QStringLiteral("tmp"));
    return GravarArquivoTroca(dir.absoluteFilePath(ArquivoBackupBaixa(momento)), ConteudoBackupBaixa(a), erro);
}

} // namespace bovanta
