#pragma once
// Small widget helpers of the backup program's windows.
#include "janelas/widgetsjanela.h"   // Colorir

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QWidget>

namespace bovanta::herdsafe {

// A function-key button: its object name and caption, no default-button role.
inline QPushButton *BotaoFuncao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// The drive choice of the folder windows: the root of every mounted volume
// that is ready, once each, in order.
inline QComboBox *CriarComboVolumes(QWidget *pai)
{
    auto *cbUNI = new QComboBox(pai);
    cbUNI->setObjectName(QStringLiteral("cbUNI"));
    QStringList volumes;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (v.isValid() && v.isReady() && !volumes.contains(v.rootPath()))
            volumes << v.rootPath();
    }
    volumes.sort();
    cbUNI->addItems(volumes);
    return cbUNI;
}

// The folder tree of the folder windows: folders only, names only.
inline QTreeView *CriarArvorePastas(QWidget *pai, QFileSystemModel *modelo)
{
    modelo->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    auto *tvPASTAS = new QTreeView(pai);
    tvPASTAS->setObjectName(QStringLiteral("tvPASTAS"));
    tvPASTAS->setModel(modelo);
    for (int c = 1; c < modelo->columnCount(); ++c)
        tvPASTAS->hideColumn(c);
    tvPASTAS->header()->hide();
    return tvPASTAS;
}

} // namespace bovanta::herdsafe
