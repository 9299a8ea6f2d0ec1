/*
 * Asks for confirmation before handing over to the backup program. OK calls EntregarAoBackup with
 * the program folder and the stored steps, and the dialog closes as Accepted only if the hand-over
 * started. Cancel and the handler's other keys reject.
 */
#include "janelas/tfmirbackup.h"

#include "base/textos.h"
#include "base/variaveis.h"
#include "janelas/widgetsjanela.h"
#include "janelas/desktop.h"
#include "janelas/teclas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

TfmIrBackup::TfmIrBackup(const QString &pastaPrograma, PassosEntregaBackup passos, QWidget *pai)
    : QDialog(pai), m_pasta(pastaPrograma), m_passos(std::move(passos))
{
    setObjectName(QStringLiteral("fmIrBackup"));
    setWindowTitle(TextoIdioma(494));
    lbMSG = CriarWidget<QLabel>(this, "lbMSG", TextoIdioma(922));
    lbMSG->setWordWrap(true);
    btOK = CriarWidget<QPushButton>(this, "btOK", TextoIdioma(152));
    btCAN = CriarWidget<QPushButton>(this, "btCAN", TextoIdioma(3));
    auto *rodape = PainelFuncoes(this, {btOK, btCAN});
    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(lbMSG);
    coluna->addWidget(rodape);
    Colorir(this, CorCadastro);

    connect(btOK, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
    // TeclasF1F2 gets the confirm action first and reject for both remaining actions.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        return TeclasF1F2(e, [this] { confirmar(); }, [this] { reject(); }, [this] { reject(); });
    });
}

bool TfmIrBackup::confirmar()
{
    // OK is disabled during the call so a second click cannot start another hand-over. On failure
    // the button is re-enabled and the dialog stays open, showing text 928, the program name and
    // the error.
    btOK->setEnabled(false);
    const ResultadoEntregaBackup r = EntregarAoBackup(m_pasta, m_passos, iniciar);
    btOK->setEnabled(true);
    if (!r.iniciado) {
        Desktop().mostrarTexto(TextoIdioma(928) + QLatin1Char(' ') + r.programa + QLatin1Char('\n') + r.erro);
        return false;
    }
    accept();
    return true;
}

} // namespace bovanta
