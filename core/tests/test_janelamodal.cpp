// The test helper that answers a modal window: it waits for the window it
// names even when another event loop (a wait window's) runs first, and when
// the window does not come, or stays open, it fails the test naming it and
// closes what is up instead of leaving the test hanging.
#include "tests/support/janelamodal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QProgressDialog>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// A wait window running its own event loop for a while, as a report does
// before the window that shows its rows.
void JanelaDeEspera(int ms)
{
    QProgressDialog espera;
    espera.setWindowModality(Qt::ApplicationModal);
    espera.setMinimumDuration(0);
    espera.show();
    QElapsedTimer desde;
    desde.start();
    while (desde.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(RespostaJanela, TheWindowThatOpensAfterAWaitWindowsLoopIsAnswered)
{
    QString digitado;
    int vezes = 0;
    {
        const auto resposta = teste::AoAbrirJanela<QInputDialog>([&](QInputDialog &d) {
            ++vezes;
            d.setTextValue(QStringLiteral("LOTE 3"));
            d.accept();
        });
        JanelaDeEspera(150);
        QInputDialog nome;
        ASSERT_EQ(nome.exec(), QDialog::Accepted);
        digitado = nome.textValue();
        EXPECT_TRUE(resposta.respondida());
    }
    EXPECT_EQ(digitado, QStringLiteral("LOTE 3"));
    EXPECT_EQ(vezes, 1);
}

void NuncaAbre()
{
    const auto resposta = teste::AoAbrirJanela<QInputDialog>([](QInputDialog &d) { d.accept(); }, 200);
}

void OutraJanelaNoLugar()
{
    const auto resposta = teste::AoAbrirJanela<QInputDialog>([](QInputDialog &d) { d.accept(); }, 200);
    QProgressDialog outra;
    outra.setLabelText(QStringLiteral("outra"));
    outra.exec();   // closed by the answer when its deadline passes
}

void DeixadaAberta()
{
    const auto resposta = teste::AoAbrirJanela<QInputDialog>([](QInputDialog &) {}, 200);
    QInputDialog nome;
    nome.exec();   // closed by the answer when its deadline passes
}

TEST(RespostaJanela, AWindowThatDoesNotComeOrStaysOpenFailsTheTestNamingItInsteadOfHanging)
{
    EXPECT_NONFATAL_FAILURE(NuncaAbre(), "The window QInputDialog never opened.");
    EXPECT_NONFATAL_FAILURE(OutraJanelaNoLugar(),
                            "The window QInputDialog did not open within 0.2 s; the modal window up is QProgressDialog");
    EXPECT_NONFATAL_FAILURE(DeixadaAberta(), "The window QInputDialog was still open 0.2 s after the test's steps on it.");
}

} // namespace
