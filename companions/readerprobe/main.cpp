// Readerprobe: asks the stick reader for its identifier and shows the outcome
// until the user presses OK.
#include "companions/serial/configdispositivo.h"
#include "companions/leitorsimples/leitorsimples.h"
#include "companions/envio/programa.h"
#include "companions/serial/relogio.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

using namespace bovanta;

namespace {

// The probe's window: a bold, larger status label put above the base window's contents, and an OK
// button added last that accepts the dialog, disabled until the probe ends.
class TfmTESTAR : public JanelaCompanheira
{
public:
    TfmTESTAR()
        : JanelaCompanheira(QStringLiteral("TfmTESTAR"), QStringLiteral("Pradelinko (15.07.2011)"),
                            QStringLiteral("Pradelinko"), false)
    {
        lbMSG = new QLabel(QStringLiteral("Aguarde/Espere"), this);
        lbMSG->setObjectName(QStringLiteral("lbMSG"));
        QFont f = lbMSG->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 4);
        lbMSG->setFont(f);
        // Needed for the Window colour set in mensagem to be painted behind the text.
        lbMSG->setAutoFillBackground(true);
        btOK = new QPushButton(QStringLiteral("OK"), this);
        btOK->setObjectName(QStringLiteral("btOK"));
        btOK->setEnabled(false);
        connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
        // The base window's layout is used as a vertical one: insertWidget(0) puts the label first
        // and addWidget puts the button last.
        auto *l = static_cast<QVBoxLayout *>(layout());
        l->insertWidget(0, lbMSG);
        l->addWidget(btOK);
    }

    // Shows texto on the label with cor as its background.
    void mensagem(const QString &texto, const QColor &cor)
    {
        lbMSG->setText(texto);
        QPalette p = lbMSG->palette();
        p.setColor(QPalette::Window, cor);
        lbMSG->setPalette(p);
    }

    QLabel *lbMSG;
    QPushButton *btOK;
};

} // namespace

// The reader's identity asked once, with the folder's settings.
static int sondar(int &argc, char **argv, const QString &pasta)
{
    const serial::ConfigDispositivo config = serial::ConfigDispositivo::carregar(pasta);
    // Without a display the outcome goes to standard error only. The port-maximum error is the
    // default text, replaced only when the reader was queried, that is when no port number is set
    // or the number is accepted; the identifier is empty unless the reader answered, and the exit
    // code is 0 either way.
    if (!HaTela()) {
        // Nowhere to show the outcome but the standard error.
        QCoreApplication app(argc, argv);
        const auto numero = config.portaSerial();
        const char *texto = "ERRO : Porta serial/Puerta serial : máximo COM99";
        ResultadoSonda r;
        if (!numero || serial::portaAceita(*numero)) {
            r = ConsultarIdLeitor(config, serial::Relogio::padrao());
            texto = r.desfecho == DesfechoComando::Respondeu     ? "sucesso/éxito"
                    : r.desfecho == DesfechoComando::SemResposta ? "leitor não respondeu/el lector fallo"
                                                                 : "erro na porta serial/error en la puerta serial";
        }
        std::fprintf(stderr, "%s %s\n", texto, r.identificador.toLocal8Bit().constData());
        return 0;
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pradelinko"));

    TfmTESTAR janela;
    // With the interface hidden the window appears only at the end; processEvents paints it before
    // the blocking serial exchange.
    if (config.interfaceVisivel())
        janela.mostrarCentrada();
    QCoreApplication::processEvents();

    const auto numeroPorta = config.portaSerial();
    // A port over the maximum ends the program after the message, before anything is sent and
    // without the result window.
    if (numeroPorta && !serial::portaAceita(*numeroPorta)) {
        QMessageBox::critical(nullptr, QStringLiteral("Pradelinko"), TextoPortaMaximaSonda());
        return 0;
    }

    // Runs only when the reader answers, while the port is still open, so identifier and success
    // show before disconnecting.
    const ResultadoSonda r = ConsultarIdLeitor(config, serial::Relogio::padrao(), [&](const QString &id) {
        janela.observacao(QStringLiteral("ID leitor/ID lector : ") + id, false);
        janela.mensagem(QStringLiteral("sucesso/éxito"), QColor(Qt::green));
        QCoreApplication::processEvents();
    });

    // Success was already shown by the callback; only failures set the message here.
    janela.btOK->setEnabled(true);
    if (r.desfecho == DesfechoComando::SemResposta)
        janela.mensagem(QStringLiteral("leitor não respondeu/el lector fallo"), QColor(Qt::red));
    else if (r.desfecho != DesfechoComando::Respondeu)
        janela.mensagem(QStringLiteral("erro na porta serial/error en la puerta serial"), QColor(Qt::red));
    // Shown even when the interface setting hid it, so the outcome is always seen and OK must be
    // pressed.
    if (!janela.isVisible())
        janela.mostrarCentrada();
    janela.exec();
    return 0;
}

int main(int argc, char **argv)
{
    // argc is captured by reference because sondar takes int& for the application object.
    return RodarCopiaUnica(argc, argv, QStringLiteral("Readerprobe"),
                           [&](const QString &pasta) { return sondar(argc, argv, pasta); });
}
