/*
 * Turns the lines of a reader download into one grid row per animal, fills each row from the task
 * cards read after its tag, and merges those rows into the SINIGAN XML file. lerDownload passes
 * each line to RegistrarAnimal, and lines that are not animals go to AplicarEvento, which writes
 * into the row of the current animal. completar then numbers the rows and adds check digits.
 * MontarXmlSinigan reads any existing file with LerXmlSinigan, updates or appends one DIN element
 * per row, and writes the result with EscreverXmlSinigan; both use the same field tables.
 * GravarConfiguracao rewrites name=value lines of the settings file.
 */
#include "companions/xmlforge/sinigan.h"

#include "core/base/conversoes.h"
#include "companions/serial/configdispositivo.h"
#include "core/base/gravacaoarquivo.h"
#include "exports/xml/escritorxml.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>

namespace bovanta::xmlforge {

// Worked example: "010123456789" gives the weighted digit sums 0,2,0,2,2,6,4,1,6,5,8,9, which
// total 45, so the digit is (10 - 5) mod 10 = 5 and the result is "0101234567895".
QString DigitoVerificadorDin(const QString &numero)
{
    if (numero.isEmpty())
        return numero;
    int total = 0;
    for (qsizetype i = 0; i < numero.size(); ++i) {
        const QChar c = numero.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return numero;
        // A two-digit product such as 9 x 2 = 18 counts as 1 + 8 = 9, hence the /10 and %10 below.
        const int produto = (c.unicode() - u'0') * (i % 2 == 0 ? 1 : 2);
        total += produto / 10 + produto % 10;
    }
    // The outer mod 10 makes a total that already ends in 0 give the digit 0 rather than 10.
    return numero + QString::number((10 - total % 10) % 10);
}

QString DataPorIdade(bool anos, int n, const QDate &hoje)
{
    // Years and months are fixed day counts, not calendar steps. On 20/06/2012, three years is
    // 1095 days back, which is 21/06/2009, written "15/06/2009"; only the month and year survive.
    const QDate data = hoje.addDays(-static_cast<qint64>(n) * (anos ? 365 : 30));
    return QStringLiteral("15/%1/%2").arg(data.month(), 2, 10, QLatin1Char('0')).arg(data.year(), 4, 10, QLatin1Char('0'));
}

std::optional<QString> DataSinigan(const QString &texto)
{
    if (!DataValida(texto))
        return std::nullopt;
    return TextoParaData(texto).toString(QStringLiteral("dd/MM/yyyy"));
}

// The name is trimmed before the checks, so a blank name is refused; the colon check refuses names
// such as "c:\arquivo".
bool NomeArquivoValido(const QString &nome)
{
    const QString t = nome.trimmed();
    return !t.isEmpty() && !t.contains(QLatin1Char('/')) && !t.contains(QLatin1Char('\\'))
           && !t.contains(QLatin1String("..")) && !t.contains(QLatin1Char(':'));
}

// ---- the download -------------------------------------------------------

LeituraSinigan::LeituraSinigan(QStringList eventos, QDate hoje)
    : m_eventos(std::move(eventos))
    , m_hoje(hoje)
    , m_linhas(1)
{
}

std::optional<QString> LeituraSinigan::linhaEvento(const QString &id) const
{
    // Compares the first 15 characters of each task-file line with the id; the first matching line
    // wins.
    for (const QString &l : m_eventos) {
        if (l.left(15) == id)
            return l;
    }
    return std::nullopt;
}

bool LeituraSinigan::RegistrarAnimal(const QString &chave)
{
    // Keys starting with 999 and keys that have a task line are cards, not animals, and leave the
    // current animal unchanged.
    if (chave.startsWith(QLatin1String("999")) || linhaEvento(chave))
        return false;
    m_atual = chave;
    // A tag read twice still returns true but adds no second row, so later cards go to the
    // existing row.
    for (const LinhaGrade &l : m_linhas) {
        if (l[ColDin] == chave)
            return true;
    }
    // The grid starts with one blank row, and the first animal takes it instead of appending a new
    // one.
    if (m_linhas.size() == 1 && m_linhas[0][ColDin].isEmpty())
        m_linhas[0][ColDin] = chave;
    else {
        LinhaGrade nova;
        nova[ColDin] = chave;
        m_linhas.push_back(nova);
    }
    return true;
}

void LeituraSinigan::AplicarEvento(const QString &id, const QString &linha)
{
    // An id with no line in the task file is ignored.
    const std::optional<QString> evento = linhaEvento(id);
    if (!evento)
        return;
    // The reader pads its data field with blanks.
    const QString dado = linha.mid(linha.lastIndexOf(QLatin1Char(';')) + 1).trimmed();
    const qlonglong numero = id.toLongLong();
    const auto idade = [&](bool anos) {
        bool ok = false;
        const int n = dado.toInt(&ok);
        return ok ? DataPorIdade(anos, n, m_hoje) : QString();
    };
    int coluna = -1;
    QString valor;
    // Each known card id selects the column it fills; any other id leaves coluna at -1, and the
    // card is dropped below.
    if (numero == 999090000000026LL) {
        coluna = ColSexo, valor = QStringLiteral("M");
    } else if (numero == 999090000000027LL) {
        coluna = ColSexo, valor = QStringLiteral("H");
    } else if ((numero >= 999090000000001LL && numero <= 999090000000018LL)
               || (numero >= 999090000000043LL && numero <= 999090000000054LL)) {
        // The breed comes from the task-file line, everything after its first '#'. With no '#' the
        // value is empty and nothing is written.
        const qsizetype cerquilha = evento->indexOf(QLatin1Char('#'));
        coluna = ColRaza, valor = cerquilha < 0 ? QString() : evento->mid(cerquilha + 1);
    } else if (numero == 999090000000025LL) {
        coluna = ColNascimento, valor = dado;
    } else if (numero == 999090000000030LL) {
        coluna = ColNascimento, valor = idade(true);
    } else if (numero == 999090000000032LL) {
        coluna = ColNascimento, valor = idade(false);
    } else if (numero == 999090000000023LL) {
        coluna = ColDinMadre, valor = dado;
    } else if (numero == 999090000000024LL) {
        coluna = ColDinPadre, valor = dado;
    } else if (numero == 999090000000028LL) {
        coluna = ColCertPureza, valor = dado;
    } else if (numero == 999090000000029LL) {
        coluna = ColReemplazo, valor = dado;
    }
    // An empty value never overwrites a cell, so a card with a blank or non-numeric data field
    // changes nothing.
    if (coluna < ColSexo || valor.isEmpty())
        return;
    // A date that converts is reformatted; anything else is kept as read, and NovoRegistroDin
    // later leaves it out of the file.
    if (coluna == ColNascimento)
        valor = DataSinigan(valor).value_or(valor);
    // Before any animal, m_atual is empty and matches the blank first row. A card read first
    // therefore fills that row, which the first animal then takes.
    for (LinhaGrade &l : m_linhas) {
        if (l[ColDin] == m_atual) {
            l[coluna] = valor;
            return;
        }
    }
}

void LeituraSinigan::lerDownload(const QByteArray &conteudo)
{
    QStringDecoder decodificador("windows-1252");
    const QString texto = decodificador.isValid() ? decodificador.decode(conteudo) : QString::fromLatin1(conteudo);
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        // Characters 13 to 27: the tag.
        const QString chave = linha.mid(12, 15);
        // Short or blank lines give an all-blank key and are skipped, so they can never take the
        // first row.
        if (chave.trimmed().isEmpty())
            continue;
        if (!RegistrarAnimal(chave))
            AplicarEvento(chave, linha);
    }
    completar();
}

void LeituraSinigan::completar()
{
    int numero = 0;
    for (LinhaGrade &l : m_linhas) {
        // The number is three blanks followed by a four-digit count in grid order, for example "
        // 0001".
        l[ColNumero] = QStringLiteral("   ") + QStringLiteral("%1").arg(++numero, 4, 10, QLatin1Char('0'));
        if (!l[ColDin].isEmpty())
            l[ColDin] = DigitoVerificadorDin(l[ColDin].mid(3, 12));
        // Parent and replacement numbers get "01" in front: "0123456789" becomes "010123456789",
        // then "0101234567895".
        for (int c : {ColDinMadre, ColDinPadre, ColReemplazo}) {
            if (!l[c].isEmpty())
                l[c] = DigitoVerificadorDin(QStringLiteral("01") + l[c]);
        }
    }
}

// ---- the file -----------------------------------------------------------

namespace {

const QString Raiz = QStringLiteral("reporteAplicacion");
const QString Programado = QStringLiteral("programado");
const QString Din = QStringLiteral("DIN");

// The children of a DIN element, in file order.
QString RegistroDin::*const Campos[] = {
    &RegistroDin::numeroDin, &RegistroDin::estado,   &RegistroDin::sexo,       &RegistroDin::raza,
    &RegistroDin::fechaNacimiento, &RegistroDin::dinMadre, &RegistroDin::dinPadre, &RegistroDin::certPureza,
    &RegistroDin::reemplazo,
};
// Campos and NomesCampos are parallel tables. Entry i of one names the member at entry i of the
// other, and both the reader and the writer walk them by index, so both must keep the same length
// and order.
const char *const NomesCampos[] = {"numeroDin", "estado",   "sexo",       "raza",     "fechaNacimiento",
                                   "dinMadre",  "dinPadre", "certPureza", "reemplazo"};

} // namespace

std::optional<std::vector<RegistroDin>> LerXmlSinigan(const QByteArray &conteudo)
{
    QXmlStreamReader leitor(conteudo);
    std::vector<RegistroDin> registros;
    // The first element must be reporteAplicacion; otherwise the content is refused.
    if (!leitor.readNextStartElement() || leitor.name() != Raiz)
        return std::nullopt;
    bool programado = false;
    // Children other than programado are skipped whole. The DIN elements of several programado
    // elements all go into one list.
    while (leitor.readNextStartElement()) {
        if (leitor.name() != Programado) {
            leitor.skipCurrentElement();
            continue;
        }
        programado = true;
        while (leitor.readNextStartElement()) {
            if (leitor.name() != Din) {
                leitor.skipCurrentElement();
                continue;
            }
            RegistroDin r;
            while (leitor.readNextStartElement()) {
                bool conhecido = false;
                for (size_t i = 0; i < std::size(NomesCampos); ++i) {
                    if (leitor.name() == QLatin1String(NomesCampos[i])) {
                        // IncludeChildElements makes a field with nested markup yield its text
                        // instead of an error. A field repeated within one DIN keeps its last
                        // value.
                        r.*Campos[i] = leitor.readElementText(QXmlStreamReader::IncludeChildElements);
                        conhecido = true;
                        break;
                    }
                }
                if (!conhecido)
                    leitor.skipCurrentElement();
            }
            registros.push_back(r);
        }
    }
    // A malformed document, or one without programado, yields nothing even when some records were
    // already read.
    if (leitor.hasError() || !programado)
        return std::nullopt;
    return registros;
}

QByteArray EscreverXmlSinigan(const std::vector<RegistroDin> &registros)
{
    constexpr int Elemento = 17;
    xml::EscritorXml x(xml::Declaracao::VersaoCodificacao);
    x.abrir(0, Raiz);
    x.abrir(8, Programado);
    for (const RegistroDin &r : registros) {
        x.abrir(Elemento, Din);
        for (size_t i = 0; i < std::size(NomesCampos); ++i)
            x.elemento(Elemento, QLatin1String(NomesCampos[i]), r.*Campos[i]);
        x.fechar(8);
    }
    x.fechar(8);
    x.fechar(0);
    return x.documento();
}

RegistroDin NovoRegistroDin(const LinhaGrade &linha)
{
    RegistroDin r;
    r.numeroDin = linha[ColDin];
    r.sexo = linha[ColSexo];
    r.raza = linha[ColRaza];
    // A birth date that does not convert is written as empty.
    r.fechaNacimiento = DataSinigan(linha[ColNascimento]) ? linha[ColNascimento] : QString();
    r.dinMadre = linha[ColDinMadre];
    r.dinPadre = linha[ColDinPadre];
    r.certPureza = linha[ColCertPureza];
    r.reemplazo = linha[ColReemplazo];
    return r;
}

bool AtualizarDinXml(std::vector<RegistroDin> &registros, const LinhaGrade &linha)
{
    for (RegistroDin &r : registros) {
        // Only the stored number is trimmed, and only the first matching element is changed.
        if (r.numeroDin.trimmed() != linha[ColDin])
            continue;
        r.estado.clear();
        r.sexo = linha[ColSexo];
        r.raza = linha[ColRaza].trimmed();
        // An invalid birth date in the row keeps the date already in the file.
        if (DataSinigan(linha[ColNascimento]))
            r.fechaNacimiento = linha[ColNascimento];
        r.dinMadre = linha[ColDinMadre];
        r.dinPadre = linha[ColDinPadre];
        r.certPureza = linha[ColCertPureza];
        r.reemplazo = linha[ColReemplazo];
        return true;
    }
    return false;
}

std::optional<QByteArray> MontarXmlSinigan(const std::optional<QByteArray> &existente,
                                           const std::vector<LinhaGrade> &linhas)
{
    std::vector<RegistroDin> registros;
    // With no existing content, the file is built from the rows alone. Content that is not a
    // SINIGAN file, including empty content, gives nothing.
    if (existente) {
        auto lidos = LerXmlSinigan(*existente);
        if (!lidos)
            return std::nullopt;
        registros = std::move(*lidos);
    }
    // Two rows with the same DIN update the same element, and the later row wins.
    for (const LinhaGrade &l : linhas) {
        if (!AtualizarDinXml(registros, l))
            registros.push_back(NovoRegistroDin(l));
    }
    return EscreverXmlSinigan(registros);
}

// ---- settings -------------------------------------------------------------

bool GravarConfiguracao(const QString &pasta, const std::vector<std::pair<QString, QString>> &valores, QString *erro)
{
    // An empty result is treated as no file, and pradelinko.ini is then placed in the folder.
    QString caminho = serial::acharArquivoSemCaixa(pasta, QStringLiteral("pradelinko.ini"));
    if (caminho.isEmpty())
        caminho = QDir(pasta).filePath(QStringLiteral("pradelinko.ini"));
    QByteArray conteudo;
    QFile f(caminho);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            if (erro)
                *erro = f.errorString();
            return false;
        }
        conteudo = f.readAll();
        f.close();
    }
    QStringDecoder decodificador("windows-1252");
    QStringList linhas = QString(decodificador.decode(conteudo)).split(QLatin1Char('\n'));
    for (QString &l : linhas) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    // The final newline leaves one empty piece after the split. Dropping it keeps each rewrite
    // from adding a blank line.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    for (const auto &[nome, valor] : valores) {
        const QString nova = nome + QLatin1Char('=') + valor;
        bool achou = false;
        for (QString &l : linhas) {
            const qsizetype igual = l.indexOf(QLatin1Char('='));
            // Names match regardless of case and surrounding blanks. The matched line is rewritten
            // as exactly name=value.
            if (igual >= 0 && l.left(igual).trimmed().compare(nome, Qt::CaseInsensitive) == 0) {
                l = nova;
                achou = true;
                break;
            }
        }
        if (!achou)
            linhas.append(nova);
    }
    QStringEncoder codificador("windows-1252");
    // Lines are joined with CRLF and end with one, so an unchanged file such as "A=1\r\nB=2\r\n"
    // is written back byte for byte.
    const QByteArray saida = codificador(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return GravarArquivo(caminho, saida, erro);
}

} // namespace bovanta::xmlforge
