#pragma once
// Test helper: the user who presses Cancel in a report's wait window as soon
// as it shows, and what was on screen then (the wait cursor, the window's
// text). While it lives the wait window shows at once and the windows are
// let paint at every report of the loops.
//
//   CancelarEspera cancelar;
//   ... code that runs a report ...
//   EXPECT_TRUE(cancelar.clicado);
#include "reports/impressao/andamento.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace bovanta {

class CancelarEspera
{
public:
    CancelarEspera()
    {
        AndamentoRelatorio::definirTempos(0, 0, &m_mostrar, &m_intervalo);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { olhar(); });
        m_timer.start();
    }
    ~CancelarEspera() { AndamentoRelatorio::definirTempos(m_mostrar, m_intervalo); }
    CancelarEspera(const CancelarEspera &) = delete;
    CancelarEspera &operator=(const CancelarEspera &) = delete;

    bool clicado = false;
    Qt::CursorShape cursor = Qt::ArrowCursor; // while the wait window showed
    QString texto;                            // its text then

private:
    void olhar()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *janela = qobject_cast<QProgressDialog *>(w);
            if (!janela || janela->objectName() != QLatin1String("fmAndamento") || !janela->isVisible())
                continue;
            if (const QCursor *c = QApplication::overrideCursor())
                cursor = c->shape();
            texto = janela->labelText();
            if (QPushButton *cancelar = janela->findChild<QPushButton *>()) {
                m_timer.stop();
                clicado = true;
                QTest::mouseClick(cancelar, Qt::LeftButton);
            }
            return;
        }
    }

    QTimer m_timer;
    int m_mostrar = 0, m_intervalo = 0;
};

} // namespace bovanta
