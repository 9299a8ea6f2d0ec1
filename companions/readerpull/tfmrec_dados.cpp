/*
 * The download window: a fixed-size dialog with a progress bar and a bold status label,
 * implementing Acompanhamento so that the download reports each item and each message to it. Both
 * reporting methods call processEvents, so the new value is painted between the blocking steps of
 * the download.
 */
#include "companions/readerpull/tfmrec_dados.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace bovanta::readerpull {

// A fixed-size, always-on-top window with a title bar; CustomizeWindowHint with only
// WindowTitleHint leaves out the usual title bar buttons.
TfmREC_DADOS::TfmREC_DADOS(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint
                          | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("TfmREC_DADOS"));
    setWindowTitle(QString::fromUtf8(TextoTitulo));
    auto *layout = new QVBoxLayout(this);
    pbENV = new QProgressBar(this);
    pbENV->setObjectName(QStringLiteral("pbENV"));
    pbENV->setTextVisible(false);
    pbENV->setRange(0, 100);
    pbENV->setValue(0);
    lbOBS = new QLabel(QString::fromUtf8(TextoAplicacao), this);
    lbOBS->setObjectName(QStringLiteral("lbOBS"));
    QFont f = lbOBS->font();
    f.setBold(true);
    lbOBS->setFont(f);
    layout->addStretch(1);
    layout->addWidget(pbENV);
    layout->addWidget(lbOBS);
    // The size is fixed before the move, so rect() is final when the window is centred. Without a
    // primary screen the window is not moved.
    setFixedSize(360, 110);
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void TfmREC_DADOS::item(int numero, int total)
{
    // The maximum is reset on every call, so item(3, 10) shows 3 of 10 and the text "Pradelinko
    // (3/10)".
    pbENV->setMaximum(total);
    pbENV->setValue(numero);
    lbOBS->setText(QStringLiteral("%1 (%2/%3)").arg(QString::fromUtf8(TextoAplicacao)).arg(numero).arg(total));
    QCoreApplication::processEvents();
}

void TfmREC_DADOS::mensagem(const QString &texto, bool erro)
{
    if (erro)
        lbOBS->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lbOBS->setText(texto);
    QCoreApplication::processEvents();
}

} // namespace bovanta::readerpull
