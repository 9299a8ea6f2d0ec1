/*
 * Runs the download-to-XML flow of one program folder. baixar confirms the file name, clears the
 * grid, runs the Readerpull companion (or, with the emulator setting, uses what is on disk) and
 * calls gerarXml. gerarXml parses dados.txt with the task lines read at construction, fills the
 * grid through mostrarLinhas, merges the rows into the named XML file and shows it. editar reads
 * the chosen row back with linhaGrade, lets TfmEDT change it and rewrites the file from the XML
 * text in mmXML, so it depends on gerarXml having run. The port and edXML are written to the
 * settings whenever the dialog finishes.
 */
#include "companions/xmlforge/tfmrec_dados2.h"

#include "companions/serial/configdispositivo.h"
#include "core/base/gravacaoarquivo.h"
#include "core/janelas/executar.h"
#include "core/janelas/teclas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/tratadorerros.h"
#include "companions/xmlforge/tfmedt.h"
#include "core/base/textos.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bovanta::xmlforge {

namespace {

const QString ArquivoDownload = QStringLiteral("dados.txt");
const QString PastaCopias = QStringLiteral("xml_bajados");

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The task file's lines (none when it is missing).
QStringList lerEventos(const QString &pasta)
{
    // A missing file gives an empty list, and LeituraSinigan then gets no task lines.
    const QString caminho = serial::acharArquivoSemCaixa(pasta, QStringLiteral("eventos.txt"));
    if (caminho.isEmpty())
        return {};
    // The file is read as Windows-1252. Splitting on '\n' and dropping a trailing '\r' handles
    // both CRLF and LF endings.
    QStringDecoder decodificador("windows-1252");
    QStringList linhas = QString(decodificador.decode(lerArquivo(caminho))).split(QLatin1Char('\n'));
    for (QString &l : linhas) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    return linhas;
}

} // namespace

TfmREC_DADOS2::TfmREC_DADOS2(QString pasta, QWidget *pai)
    : QDialog(pai)
    , m_pasta(std::move(pasta))
{
    setObjectName(QStringLiteral("fmREC_DADOS2"));
    setWindowTitle(QStringLiteral("BOVANTA  - Generar Archivo XML (SINIGAN)"));
    const serial::ConfigDispositivo config = serial::ConfigDispositivo::carregar(m_pasta);
    // With no port in the settings, 3 is used.
    m_porta = config.portaSerial().value_or(3);
    m_eventos = lerEventos(m_pasta);

    auto *topo = new QWidget(this);
    auto *linhaTopo = new QHBoxLayout(topo);
    btBAJAR = CriarWidget<QPushButton>(topo, "btBAJAR", QStringLiteral("F1 - Bajar datos"));
    btEDT = CriarWidget<QPushButton>(topo, "btEDT", QStringLiteral("F2 - Editar datos"));
    auto *rotuloXml = new QLabel(QStringLiteral("Nombre del archivo XML"), topo);
    edXML = CriarWidget<QLineEdit>(topo, "edXML", config.xml());
    rotuloXml->setBuddy(edXML);
    auto *rotuloCom = new QLabel(QStringLiteral("Puerta serial"), topo);
    cbCOM = CriarWidget<QComboBox>(topo, "cbCOM");
    for (int i = 1; i <= 50; ++i)
        cbCOM->addItem(QStringLiteral("COM%1").arg(i));
    // A port outside 1..50 leaves the combo with no choice while m_porta keeps the stored number.
    // The connection that updates m_porta is made later, so this call does not fire it.
    cbCOM->setCurrentIndex(m_porta >= 1 && m_porta <= 50 ? m_porta - 1 : -1);
    rotuloCom->setBuddy(cbCOM);
    for (QWidget *w : std::initializer_list<QWidget *>{btBAJAR, btEDT, rotuloXml, edXML, rotuloCom, cbCOM})
        linhaTopo->addWidget(w);
    // Turned off so that Enter in the name edit does not press these buttons.
    btBAJAR->setAutoDefault(false);
    btEDT->setAutoDefault(false);

    auto *andamento = new QWidget(this);
    auto *linhaAndamento = new QHBoxLayout(andamento);
    lbOBS = CriarWidget<QLabel>(andamento, "lbOBS", QStringLiteral("Buscando datos:"));
    pbENV = CriarWidget<QProgressBar>(andamento, "pbENV");
    lbOBS->hide();
    pbENV->hide();
    lbINFO = CriarWidget<QLabel>(andamento, "lbINFO", QString::fromLatin1(CabecalhoInfo));
    lbINFO->hide();
    linhaAndamento->addWidget(lbOBS);
    linhaAndamento->addWidget(pbENV, 1);
    linhaAndamento->addWidget(lbINFO);

    pgDados = CriarWidget<QTabWidget>(this, "pgDados");
    // Starts with one row, so linhaGrade(0) and editar see a row before any download.
    gdDATOS = CriarWidget<QTableWidget>(pgDados, "gdDATOS", 1, TotalColunas);
    gdDATOS->setHorizontalHeaderLabels({QString(), QStringLiteral("Numero DIN"), QStringLiteral("Sexo"),
                                        QStringLiteral("Raza"), QStringLiteral("Fecha Nac."),
                                        QStringLiteral("DIN Madre"), QStringLiteral("DIN Padre"),
                                        QStringLiteral("Cert Pureza"), QStringLiteral("Reemplazo")});
    gdDATOS->verticalHeader()->hide();
    gdDATOS->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdDATOS->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells change only through editar and TfmEDT.
    gdDATOS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdDATOS->setFont(QFont(QStringLiteral("Arial"), 9));
    pgDados->addTab(gdDATOS, QStringLiteral("Datos"));
    auto *paginaXml = new QWidget(pgDados);
    auto *colunaXml = new QVBoxLayout(paginaXml);
    auto *tituloXml = new QLabel(QStringLiteral("Archivo XML"), paginaXml);
    edARQ = CriarWidget<QLineEdit>(paginaXml, "edARQ");
    edARQ->setReadOnly(true);
    mmXML = CriarWidget<QPlainTextEdit>(paginaXml, "mmXML");
    mmXML->setReadOnly(true);
    colunaXml->addWidget(tituloXml);
    colunaXml->addWidget(edARQ);
    colunaXml->addWidget(mmXML, 1);
    pgDados->addTab(paginaXml, QStringLiteral("Archivo XML"));

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(topo);
    coluna->addWidget(andamento);
    coluna->addWidget(pgDados, 1);
    resize(900, 500);

    dlgNOME = CriarWidget<QInputDialog>(this, "dlgNOME");
    dlgNOME->setWindowTitle(QStringLiteral("BOVANTA"));
    dlgNOME->setLabelText(QStringLiteral("Confirme el nombre del archivo"));
    dlgNOME->setInputMode(QInputDialog::TextInput);
    fmEDT = new TfmEDT(this);

    connect(btBAJAR, &QPushButton::clicked, this, &TfmREC_DADOS2::baixar);
    connect(btEDT, &QPushButton::clicked, this, &TfmREC_DADOS2::editar);
    // The index becomes a port number: index 0 is COM1.
    connect(cbCOM, &QComboBox::currentIndexChanged, this, [this](int i) { m_porta = i + 1; });
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        return TeclaDeBotao(SemModificador(e->modifiers()) ? e->key() : 0, {{Qt::Key_F1, btBAJAR}, {Qt::Key_F2, btEDT}});
    });
}

TfmREC_DADOS2::~TfmREC_DADOS2() = default;

void TfmREC_DADOS2::baixar()
{
    dlgNOME->setTextValue(edXML->text());
    if (dlgNOME->exec() != QDialog::Accepted)
        return;
    const QString nome = dlgNOME->textValue().trimmed();
    if (!NomeArquivoValido(nome)) {
        MostrarTexto(AcaoErro::CaixaErro, QStringLiteral("¡Nombre de fichero inválido!"));
        return;
    }
    edXML->setText(nome);
    lbINFO->setText(QString::fromLatin1(CabecalhoInfo));
    // A single empty row, which editar treats as no data.
    mostrarLinhas({LinhaGrade{}});
    edXML->setEnabled(false);
    cbCOM->setEnabled(false);
    lbOBS->show();
    pbENV->setValue(0);
    pbENV->show();
    // No return follows this point, so the cursor is always restored and the inputs are always
    // enabled again below.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    bool baixou = true;
    if (serial::ConfigDispositivo::carregar(m_pasta).emulador()) {
        MostrarTexto(AcaoErro::TextoSimples, QStringLiteral("Emulador on"));
    } else {
        // The reader program writes its own spelling of the name: every one goes first.
        for (QString antigo; !(antigo = serial::acharArquivoSemCaixa(m_pasta, ArquivoDownload)).isEmpty();) {
            // The loop stops on a removal that fails, since it would otherwise find the same file
            // forever.
            if (!QFile::remove(antigo))
                break;
        }
        // A run that did not end well has been told, with its reason.
        baixou = ExecutarCompanheiro(QStringLiteral("Readerpull"));
    }
    // Goes on only when the run succeeded and a download file exists; the result of gerarXml is
    // not used here.
    if (baixou && !serial::acharArquivoSemCaixa(m_pasta, ArquivoDownload).isEmpty())
        gerarXml();

    QApplication::restoreOverrideCursor();
    pbENV->hide();
    lbOBS->hide();
    edXML->setEnabled(true);
    cbCOM->setEnabled(true);
}

bool TfmREC_DADOS2::gerarXml()
{
    // Today's date is passed, and the task lines come from construction, so a changed task file
    // needs a new window.
    LeituraSinigan leitura(m_eventos, QDate::currentDate());
    leitura.lerDownload(lerArquivo(serial::acharArquivoSemCaixa(m_pasta, ArquivoDownload)));
    // Rows are shown before anything is written, so a failed merge or write still leaves the grid
    // filled.
    mostrarLinhas(leitura.linhas());
    // A download without animals leaves the file as it was.
    if (leitura.linhas().front()[ColDin].isEmpty())
        return false;

    const QString nome = edXML->text() + QStringLiteral(".xml");
    const QString caminho = QDir(m_pasta).filePath(nome);
    std::optional<QByteArray> existente;
    // The optional stays empty when there is no file at that path; an existing file is passed to
    // MontarXmlSinigan as read.
    if (QFile::exists(caminho))
        existente = lerArquivo(caminho);
    const std::optional<QByteArray> conteudo = MontarXmlSinigan(existente, leitura.linhas());
    if (!conteudo) {
        // Not a file of this program: it is left untouched.
        MostrarTexto(AcaoErro::CaixaErro, QStringLiteral("¡Archivo XML inválido! : ") + caminho);
        return false;
    }
    QString erro;
    if (!GravarArquivo(caminho, *conteudo, &erro)) {
        MostrarTexto(AcaoErro::CaixaErro, TextoArquivoNaoGravado(caminho, erro));
        return false;
    }
    // Shown from disk after writing, so mmXML holds exactly what editar will later parse.
    mostrarArquivo(caminho);
    QDir(m_pasta).mkpath(PastaCopias);
    // A copy is named "yyyy.MM.dd HH-mm - " plus the file name, using the minute of writing, so
    // two writes in the same minute share a copy name.
    const QString copia = QDir(m_pasta).filePath(PastaCopias + QLatin1Char('/')
                                                + QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH-mm"))
                                                + QStringLiteral(" - ") + nome);
    // A failed copy is reported, but the result stays true because the main file was written.
    if (!GravarArquivo(copia, *conteudo, &erro))
        MostrarTexto(AcaoErro::CaixaErro, TextoArquivoNaoGravado(copia, erro));
    return true;
}

void TfmREC_DADOS2::mostrarArquivo(const QString &caminho)
{
    // Decoded as UTF-8, the same encoding editar uses with toUtf8 when it parses mmXML's text.
    mmXML->setPlainText(QString::fromUtf8(lerArquivo(caminho)));
    edARQ->setText(caminho);
}

void TfmREC_DADOS2::mostrarLinhas(const std::vector<LinhaGrade> &linhas)
{
    // clearContents deletes the old items before setRowCount resizes, and then every cell gets a
    // new item. editar relies on this when it calls setText without a null check.
    gdDATOS->clearContents();
    gdDATOS->setRowCount(static_cast<int>(linhas.size()));
    for (int r = 0; r < static_cast<int>(linhas.size()); ++r) {
        const LinhaGrade &l = linhas[static_cast<size_t>(r)];
        for (int c = 0; c < TotalColunas; ++c) {
            auto *item = new QTableWidgetItem(l[static_cast<size_t>(c)]);
            // Gray marks the number column. Red marks empty cells from ColSexo to ColDinPadre, but
            // only on rows that have a DIN. Yellow marks a birth date that DataSinigan rejects.
            if (c == ColNumero)
                item->setBackground(Qt::lightGray);
            else if (c >= ColSexo && c <= ColDinPadre && !l[ColDin].isEmpty() && item->text().isEmpty())
                item->setBackground(Qt::red);
            else if (c == ColNascimento && !item->text().isEmpty() && !DataSinigan(item->text()))
                item->setBackground(Qt::yellow);
            gdDATOS->setItem(r, c, item);
        }
    }
}

LinhaGrade TfmREC_DADOS2::linhaGrade(int linha) const
{
    LinhaGrade l;
    for (int c = 0; c < TotalColunas; ++c) {
        const QTableWidgetItem *item = gdDATOS->item(linha, c);
        // A cell without an item reads as empty.
        l[static_cast<size_t>(c)] = item ? item->text() : QString();
    }
    return l;
}

void TfmREC_DADOS2::editar()
{
    // An empty first DIN means no download has filled the grid, so there is nothing to edit.
    if (gdDATOS->rowCount() < 1 || linhaGrade(0)[ColDin].isEmpty())
        return;
    // With no row selected, currentRow is -1 and the first row is edited.
    const int linha = qMax(0, gdDATOS->currentRow());
    fmEDT->mostrar(linhaGrade(linha));
    if (fmEDT->exec() != QDialog::Accepted)
        return;
    // The base is the grid row as it stands, so columns that linha does not set, such as the
    // number and the DIN, come through unchanged.
    const LinhaGrade nova = fmEDT->linha(linhaGrade(linha));
    // Columns before ColSexo, the number and the DIN, are not rewritten.
    for (int c = ColSexo; c < TotalColunas; ++c)
        gdDATOS->item(linha, c)->setText(nova[static_cast<size_t>(c)]);

    auto registros = LerXmlSinigan(mmXML->toPlainText().toUtf8());
    // If the shown XML does not parse or AtualizarDinXml returns false, the grid keeps the edit
    // but the file is not written.
    if (!registros || !AtualizarDinXml(*registros, nova))
        return;
    QString erro;
    // Written to the path in edARQ, which is the file gerarXml last wrote and showed.
    if (!GravarArquivo(edARQ->text(), EscreverXmlSinigan(*registros), &erro)) {
        MostrarTexto(AcaoErro::CaixaErro, TextoArquivoNaoGravado(edARQ->text(), erro));
        return;
    }
    mostrarArquivo(edARQ->text());
}

void TfmREC_DADOS2::done(int resultado)
{
    // QDialog routes accept, reject and closing the window through done, so the settings are saved
    // on every exit.
    gravarConfiguracao();
    QDialog::done(resultado);
}

void TfmREC_DADOS2::gravarConfiguracao()
{
    std::vector<std::pair<QString, QString>> valores;
    // PORTASERIAL is written only when a port is chosen, as the combo index plus one. XML is
    // always written, even when it is empty.
    if (cbCOM->currentIndex() >= 0)
        valores.emplace_back(QStringLiteral("PORTASERIAL"), QString::number(cbCOM->currentIndex() + 1));
    valores.emplace_back(QStringLiteral("XML"), edXML->text());
    QString erro;
    if (!GravarConfiguracao(m_pasta, valores, &erro))
        MostrarTexto(AcaoErro::CaixaErro, TextoArquivoNaoGravado(QDir(m_pasta).filePath(QStringLiteral("pradelinko.ini")), erro));
}

} // namespace bovanta::xmlforge
