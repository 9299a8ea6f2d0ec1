#include "core/janelas/tfmirbackup.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/janelas/widgetsjanela.h"
#include "core/janelas/desktop.h"
#include "core/janelas/teclas.h"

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
    std::tie(btOK, btCAN) = MontarDialogoF1F2(this, lbMSG,
                                              {"btOK", TextoIdioma(152), [this] { confirmar(); }, "btCAN",
                                               TextoIdioma(3), [this] { reject(); }, [this] { reject(); }});
    Colorir(this, CorCadastro);
}

bool TfmIrBackup::confirmar()
{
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
