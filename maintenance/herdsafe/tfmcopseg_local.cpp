/*
 * Folder picker: a combo of volumes above a tree of folders, both fed by a QFileSystemModel that
 * the dialog owns. m_pasta starts as the cleaned initial path and changes when a tree item is
 * clicked or definirPasta is called. Choosing a volume in the combo only re-roots the tree and
 * leaves m_pasta as it was.
 */
#include "maintenance/herdsafe/tfmcopseg_local.h"

#include "maintenance/herdsafe/apoiojanela.h"
#include "core/base/variaveis.h"
#include "core/janelas/teclas.h"
#include "maintenance/herdsafe/textoscopia.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace bovanta::herdsafe {

TfmCOPSEG_LOCAL::TfmCOPSEG_LOCAL(const QString &inicial, QWidget *pai)
    : QDialog(pai), m_modelo(new QFileSystemModel(this)), m_pasta(QDir::cleanPath(inicial))
{
    setObjectName(QStringLiteral("fmCOPSEG_LOCAL"));
    setWindowTitle(TextoIdiomaCopia(502));

    cbUNI = CriarComboVolumes(this);

    tvPASTAS = CriarArvorePastas(this, m_modelo);

    auto *funcoes = new QWidget(this);
    funcoes->setObjectName(QStringLiteral("pnFUN"));
    auto *linha = new QHBoxLayout(funcoes);
    btOK = BotaoFuncao(funcoes, "btOK", TextoIdiomaCopia(152));
    btCAN = BotaoFuncao(funcoes, "btCAN", TextoIdiomaCopia(3));
    linha->addWidget(btOK);
    linha->addWidget(btCAN);
    linha->addStretch();
    Colorir(funcoes, CorFuncoes);

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(cbUNI);
    coluna->addWidget(tvPASTAS, 1);
    coluna->addWidget(funcoes);
    resize(420, 460);

    connect(cbUNI, &QComboBox::textActivated, this, &TfmCOPSEG_LOCAL::mostrarVolume);
    connect(tvPASTAS, &QTreeView::clicked, this,
            [this](const QModelIndex &i) { m_pasta = m_modelo->filePath(i); });
    LigarBotoesFuncao(this, {btOK, [this] { accept(); }}, {btCAN, [this] { reject(); }});

    definirPasta(m_pasta);
}

void TfmCOPSEG_LOCAL::mostrarVolume(const QString &raiz)
{
    tvPASTAS->setRootIndex(m_modelo->setRootPath(raiz));
}

void TfmCOPSEG_LOCAL::definirPasta(const QString &pasta)
{
    m_pasta = QDir::cleanPath(pasta);
    // A folder that does not exist falls back to the volume of the file system root.
    const QString volume = QStorageInfo(QFileInfo::exists(m_pasta) ? m_pasta : QDir::rootPath()).rootPath();
    // The combo changes only when its text matches the volume path exactly; otherwise it keeps its
    // entry.
    const int i = cbUNI->findText(volume);
    if (i >= 0)
        cbUNI->setCurrentIndex(i);
    // An empty root path from QStorageInfo falls back to the file system root.
    mostrarVolume(volume.isEmpty() ? QDir::rootPath() : volume);
    const QModelIndex indice = m_modelo->index(m_pasta);
    // The index is invalid when the model has no entry for the folder; then nothing is selected
    // and m_pasta still holds the folder.
    if (indice.isValid()) {
        tvPASTAS->setCurrentIndex(indice);
        tvPASTAS->scrollTo(indice);
    }
}

} // namespace bovanta::herdsafe
