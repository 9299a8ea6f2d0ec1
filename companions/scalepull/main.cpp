// Scalepull: downloads the weighings stored in the weighing indicator. Ends
// 0, or SaidaArquivoNaoGravado when a file could not be written (the file
// and the reason on the standard error, for the program that started it).
#include "companions/scalepull/baixaindicador.h"
#include "companions/serial/configdispositivo.h"
#include "companions/scalepull/pesagens.h"
#include "companions/envio/programa.h"
#include "companions/serial/relogio.h"
#include "companions/serial/saidaprograma.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

using namespace bovanta;

namespace {

// Acts as the PainelIndicador for the download. It has one label and progress bar for the
// indicator's files and another pair for the weighings, starting on the texts of entries 2 and 3.
class TfmBAIXARWT81 : public QDialog, public PainelIndicador
{
public:
    explicit TfmBAIXARWT81(int idioma)
    {
        setObjectName(QStringLiteral("TfmBAIXARWT81"));
        setWindowTitle(TextoIndicador(1, idioma));
        setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
        auto *l = new QVBoxLayout(this);
        lbARQ = new QLabel(TextoIndicador(2, idioma), this);
        lbARQ->setObjectName(QStringLiteral("lbARQ"));
        ggARQ = new QProgressBar(this);
        ggARQ->setObjectName(QStringLiteral("ggARQ"));
        lbPES = new QLabel(TextoIndicador(3, idioma), this);
        lbPES->setObjectName(QStringLiteral("lbPES"));
        ggPES = new QProgressBar(this);
        ggPES->setObjectName(QStringLiteral("ggPES"));
        for (QProgressBar *g : {ggARQ, ggPES}) {
            // A range of 0 to 1 at value 0 shows an empty bar until the first count arrives.
            g->setRange(0, 1);
            g->setValue(0);
        }
        l->addWidget(lbARQ);
        l->addWidget(ggARQ);
        l->addWidget(lbPES);
        l->addWidget(ggPES);
        setMinimumWidth(360);
    }

    void arquivos(int posicao, int maximo, const QString &texto) override
    {
        // The file label turns bold on the first call and stays bold.
        QFont f = lbARQ->font();
        f.setBold(true);
        lbARQ->setFont(f);
        lbARQ->setText(texto);
        // With a count of 0, a range of 0 to 0 would turn a QProgressBar into a busy indicator;
        // the floor of 1 keeps it an ordinary bar.
        ggARQ->setMaximum(qMax(maximo, 1));
        ggARQ->setValue(posicao);
    }
    void pesagens(int posicao, int maximo, const QString &texto) override
    {
        lbPES->setText(texto);
        ggPES->setMaximum(qMax(maximo, 1));
        ggPES->setValue(posicao);
    }
    // The download blocks the event loop, so BaixaIndicador calls this to let the labels and bars
    // repaint.
    void processarEventos() override { QCoreApplication::processEvents(); }

    QLabel *lbARQ, *lbPES;
    QProgressBar *ggARQ, *ggPES;
};

} // namespace

int main(int argc, char **argv)
{
    const QString pasta = PastaAntesDaAplicacao(argc, argv);
    // true limits the search to pradelinko.ini.
    const serial::ConfigDispositivo config = serial::ConfigDispositivo::carregar(pasta, true);
    if (!HaTela()) {
        // Without a display the download still runs; a failure goes to the standard error.
        QCoreApplication app(argc, argv);
        BaixaIndicador semJanela(pasta, config, serial::Relogio::padrao(), nullptr);
        const ResultadoIndicador r = semJanela.executar();
        // Only a file that could not be written changes the exit status. A port that did not open,
        // or a refusal, prints its text and still ends with 0.
        if (r.desfecho == DesfechoIndicador::NaoGravou)
            return serial::TerminarSemGravar(QStringLiteral("Scalepull"), r.texto);
        if (r.desfecho != DesfechoIndicador::Concluido)
            std::fprintf(stderr, "%s\n", r.texto.toLocal8Bit().constData());
        return 0;
    }
    QApplication app(argc, argv);

    // 2 selects the Spanish texts when IDIOMA is "es".
    TfmBAIXARWT81 janela(config.espanhol() ? 2 : 1);
    BaixaIndicador com(pasta, config, serial::Relogio::padrao(), &janela);

    janela.adjustSize();
    // The window is centred on the primary screen; when no screen is reported, it stays where the
    // system placed it.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        janela.move(tela->availableGeometry().center() - janela.rect().center());
    janela.show();

    // The download starts once the window has been painted.
    int saida = 0;
    // A zero-time timer fires only once app.exec() runs the event loop, so the window has been
    // shown. The processEvents call lets it paint before the blocking download starts.
    QTimer::singleShot(0, &janela, [&] {
        QCoreApplication::processEvents();
        const ResultadoIndicador r = com.executar();
        if (r.desfecho == DesfechoIndicador::NaoGravou)
            // The window closes with the program: the caller tells the user.
            saida = serial::TerminarSemGravar(QStringLiteral("Scalepull"), r.texto);
        else if (r.desfecho != DesfechoIndicador::Concluido)
            QMessageBox::critical(&janela, TextoIndicador(8, com.idioma()), r.texto);
        // Runs on every outcome. In the error case QMessageBox::critical is modal, so it returns
        // only after the user closes it.
        QCoreApplication::quit();
    });
    app.exec();
    // saida is set inside the timer callback, which has finished by the time exec returns, so it
    // carries the status of a failed write.
    return saida;
}
