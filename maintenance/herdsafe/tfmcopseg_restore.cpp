/*
 * Restore dialog. On the left are a volume combo and a folder tree, and on the right the .fbk
 * files of the open folder. Each side is fed by its own QFileSystemModel owned by the dialog.
 * Opening a folder clears the chosen file. Clicking a file records its path in m_copia and its
 * date in m_data and enables the start button. iniciar asks for confirmation, runs the restore
 * through the service and closes the dialog: OK when the restore is done, cancel otherwise.
 */
#include "maintenance/herdsafe/tfmcopseg_restore.h"

#include "maintenance/herdsafe/apoiojanela.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "maintenance/herdsafe/registrocopias.h"
#include "maintenance/herdsafe/textoscopia.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace bovanta::herdsafe {

namespace {
// The file's creation time where the file system keeps one, else its last change.
QDateTime dataDoArquivo(const QFileInfo &info)
{
    // birthTime is invalid where the file system records no creation time.
    const QDateTime criacao = info.birthTime();
    return criacao.isValid() ? criacao : info.lastModified();
}
} // namespace

TfmCOPSEG_RESTORE::TfmCOPSEG_RESTORE(const ServicoCopiaSeguranca &servico, QWidget *pai)
    : QDialog(pai)
    , m_servico(servico)
    , m_pastas(new QFileSystemModel(this))
    , m_arquivos(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("fmCOPSEG_RESTORE"));
    setWindowTitle(QStringLiteral("BOVANTA - ") + TextoIdiomaCopia(507));

    lbTIT = Rotulo(this, "lbTIT", TextoIdiomaCopia(508));
    cbUNI = CriarComboVolumes(this);

    tvPASTAS = CriarArvorePastas(this, m_pastas);

    // Only files are listed. setNameFilterDisables(false) hides the files that do not match *.fbk
    // instead of greying them.
    m_arquivos->setFilter(QDir::Files);
    m_arquivos->setNameFilters({QStringLiteral("*.fbk")});
    m_arquivos->setNameFilterDisables(false);
    lvARQ = new QListView(this);
    lvARQ->setObjectName(QStringLiteral("lvARQ"));
    lvARQ->setModel(m_arquivos);

    lbFBK = Rotulo(this, "lbFBK", TextoIdiomaCopia(509));
    edFBK = CaixaLeitura(this, lbFBK, "edFBK");
    lbDATA = Rotulo(this, "lbDATA", TextoIdiomaCopia(510));
    edDATA = CaixaLeitura(this, lbDATA, "edDATA");

    auto *funcoes = new QWidget(this);
    funcoes->setObjectName(QStringLiteral("pnFUN"));
    auto *linha = new QHBoxLayout(funcoes);
    btINI = BotaoFuncao(funcoes, "btINI", TextoIdiomaCopia(511));
    // Off until a file is selected; selecionarArquivo switches it.
    btINI->setEnabled(false);
    btCAN = BotaoFuncao(funcoes, "btCAN", TextoIdiomaCopia(3));
    linha->addWidget(btINI);
    linha->addWidget(btCAN);
    linha->addStretch();
    Colorir(funcoes, CorFuncoes);

    auto *navegacao = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(cbUNI);
    esquerda->addWidget(tvPASTAS, 1);
    navegacao->addLayout(esquerda, 1);
    navegacao->addWidget(lvARQ, 1);

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(lbTIT);
    coluna->addLayout(navegacao, 1);
    coluna->addWidget(lbFBK);
    coluna->addWidget(edFBK);
    coluna->addWidget(lbDATA);
    coluna->addWidget(edDATA);
    coluna->addWidget(funcoes);
    resize(640, 480);

    connect(cbUNI, &QComboBox::textActivated, this, [this](const QString &raiz) { abrirPasta(raiz); });
    connect(tvPASTAS, &QTreeView::clicked, this,
            [this](const QModelIndex &i) { abrirPasta(m_pastas->filePath(i)); });
    connect(lvARQ, &QListView::clicked, this,
            [this](const QModelIndex &i) { selecionarArquivo(m_arquivos->filePath(i)); });
    LigarBotoesFuncao(this, {btINI, [this] { iniciar(); }}, {btCAN, [this] { reject(); }});

    // The dialog starts at the service's default backup folder.
    abrirPasta(servico.pastaPadraoBackups());
}

void TfmCOPSEG_RESTORE::abrirPasta(const QString &pasta)
{
    // cleanPath drops a trailing '/' and "." parts, e.g. "C:/copias/" becomes "C:/copias", so the
    // model index lookup matches.
    const QString limpa = QDir::cleanPath(pasta);
    // A folder that does not exist falls back to the volume of the file system root.
    const QString volume = QStorageInfo(QFileInfo::exists(limpa) ? limpa : QDir::rootPath()).rootPath();
    const int i = cbUNI->findText(volume);
    if (i >= 0)
        cbUNI->setCurrentIndex(i);
    tvPASTAS->setRootIndex(m_pastas->setRootPath(volume.isEmpty() ? QDir::rootPath() : volume));
    const QModelIndex indice = m_pastas->index(limpa);
    if (indice.isValid()) {
        tvPASTAS->setCurrentIndex(indice);
        tvPASTAS->scrollTo(indice);
    }
    // The file list is rooted at the folder even when the tree could not select it.
    lvARQ->setRootIndex(m_arquivos->setRootPath(limpa));
    // Opening a new folder drops the earlier choice, so a file from a folder no longer shown
    // cannot be restored.
    selecionarArquivo(QString());
}

void TfmCOPSEG_RESTORE::selecionarArquivo(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    // An empty path, a folder or a file that has disappeared clears the choice and turns the start
    // button off.
    if (arquivo.isEmpty() || !info.isFile()) {
        m_copia.clear();
        m_data = QDateTime();
        edFBK->clear();
        edDATA->clear();
        btINI->setEnabled(false);
        return;
    }
    // The absolute path goes to the service and, through copia(), to the log entry.
    m_copia = info.absoluteFilePath();
    m_data = dataDoArquivo(info);
    edFBK->setText(QDir::toNativeSeparators(m_copia));
    edDATA->setText(DataHoraCopia(m_data));
    btINI->setEnabled(true);
}

void TfmCOPSEG_RESTORE::iniciar()
{
    // Nothing is done while no file is chosen.
    if (m_copia.isEmpty())
        return;
    // Any answer but yes leaves the dialog open with the choice kept.
    if (MostrarMensagem(true, msg::ConfirmarRestauracao) != RespostaSim)
        return;
    m_resultado = ExecutarPassoCopia(btINI, [this] { return m_servico.restaurar(m_copia); });
    // textoCaixa, when present, is shown as an error before the summary message.
    if (!m_resultado.textoCaixa.isEmpty())
        MostrarErro(m_resultado.textoCaixa);
    MostrarMensagemCopia(m_resultado);
    // Unlike the backup dialog, any failure closes this dialog. The main window then reconnects
    // and reads resultado.
    if (m_resultado.feito())
        accept();
    else
        reject();
}

} // namespace bovanta::herdsafe
