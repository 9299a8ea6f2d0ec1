#include "janelas/tfmirbackup.h"

#include "base/textos.h"
#include "base/variaveis.h"
#include "janelas/widgetsjanela.h"
#include "janelas/desktop.h"
#include "janelas/teclas.h"

#include <QHBoxLayout>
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
    auto *rodape = new QWidget(this);
    auto *linha = new QHBoxLayout(rodape);
    btOK = CriarWidget<QPushButton>(rodape, "btOK", TextoIdioma(152));
    btCAN = CriarWidget<QPushButton>(rodape, "btCAN", TextoIdioma(3));
    for (QPushButton *b : {btOK, btCAN}) {
        b->setAutoDefault(false);
        linha->addWidget(b);
    }
    Colorir(rodape, CorFuncoes);
    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(lbMSG);
    coluna->addWidget(rodape);
    Colorir(this, CorCadastro);

    connect(btOK, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        if (e->key() == Qt::Key_F && SomenteCtrl(e->modifiers())) {
            reject();
            return true;
        }
        if (!SemModificador(e->modifiers()))
            return false;
        if (e->key() == Qt::Key_F1) {
            confirmar();
            return true;
        }
        if (e->key() == Qt::Key_F2) {
            reject();
            return true;
        }
        return false;
    });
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
