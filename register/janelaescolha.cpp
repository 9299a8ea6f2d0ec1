/*
 * The base dialog of the pickers. A subclass calls criarBusca to put the search box on its strip,
 * then montar to build the grid and buttons. Choosing sets RetornoDialogo to 1 and accepts. Every
 * cancel path, including Esc and the close box through the reject override, sets it to 0 and
 * rejects.
 */
#include "register/janelaescolha.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/janelas/auxiliarjanelas.h"
#include "core/janelas/teclas.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

JanelaEscolha::JanelaEscolha(const char *nome, QWidget *pai)
    : QDialog(pai)
{
    setObjectName(QLatin1String(nome));
    setWindowTitle(TextoIdioma(99));
}

QLineEdit *JanelaEscolha::criarBusca(QWidget *topo, int tamanho)
{
    edBUSCA = CriarEdit(topo, "edBUSCA", tamanho);
    // Every edit of the box, typed or set in code, runs the subclass's localizar.
    connect(edBUSCA, &QLineEdit::textChanged, this, [this](const QString &texto) { localizar(texto); });
    return edBUSCA;
}

void JanelaEscolha::montar(QWidget *topo, Consulta *dados, int largura, int altura)
{
    gdPESQ = CriarGrade(this, "gdPESQ", dados);
    btSEL = CriarBotao(this, "btSEL", QStringLiteral("F1 - ") + TextoIdioma(244));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    auto *fun = PainelFuncoes(this, {btSEL, btCAN});

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(topo);
    coluna->addWidget(gdPESQ, 1);
    coluna->addWidget(fun);
    resize(largura, altura);

    connect(btSEL, &QPushButton::clicked, this, [this] { selecionar(); });
    connect(btCAN, &QPushButton::clicked, this, &JanelaEscolha::cancelar);
    connect(gdPESQ, &QTableView::doubleClicked, this, [this] { selecionar(); });
    // Intercepts keys before the widgets do. TeclasF1F2 gets one callback to select and two to
    // cancel.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        return TeclasF1F2(e, [this] { selecionar(); }, [this] { cancelar(); }, [this] { cancelar(); });
    });
}

void JanelaEscolha::limparBusca()
{
    {
        // Blocks signals while clearing, so emptying the box does not run localizar. criarBusca
        // must have run before this.
        const QSignalBlocker bloqueio(edBUSCA);
        edBUSCA->clear();
    }
    edBUSCA->setFocus();
}

void JanelaEscolha::selecionar()
{
    RetornoDialogo = 1;
    accept();
}

void JanelaEscolha::cancelar()
{
    RetornoDialogo = 0;
    // Calls the base reject directly. The override would call cancelar again, endlessly.
    QDialog::reject();
}

// Esc and the close box arrive here, so they too leave RetornoDialogo at 0.
void JanelaEscolha::reject()
{
    cancelar();
}

} // namespace bovanta
