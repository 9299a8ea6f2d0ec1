/*
 * Builds the two modal message boxes and the presenter that fills them. MontarMensagem produces
 * the message content, and the presenter copies its document into the read-only text area of the
 * box it uses. A question goes to a single yes/no box that is created on first use and reused
 * afterwards. A plain message goes to an OK box created on the stack for each call. Each box ends
 * through done() with its answer code, and that code becomes the value mostrar returns.
 */
#include "core/janelas/caixasmensagem.h"

#include "core/mensagens/documentomensagem.h"
#include "core/janelas/teclas.h"
#include "core/base/textos.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// The area has no focus, so key presses reach the dialog and its key handlers, never the text.
QTextEdit *criarAreaMensagem(QWidget *pai)
{
    auto *area = new QTextEdit(pai);
    area->setObjectName(QStringLiteral("reMSG"));
    area->setReadOnly(true);
    area->setFocusPolicy(Qt::NoFocus);
    area->setMinimumSize(420, 160);
    return area;
}

// The clone has the area as its parent, so the area owns its copy and the caller's document is
// left untouched.
void copiarDocumento(QTextEdit *area, const QTextDocument &documento)
{
    QTextDocument *copia = documento.clone(area);
    area->setDocument(copia);
}

// Puts the tooltip base colour behind the text and forces black text, so the text stays readable
// on that colour whatever the palette's own text colour is.
void fundoDica(QTextEdit *area)
{
    QPalette p = area->palette();
    p.setColor(QPalette::Base, area->palette().color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, Qt::black);
    area->setPalette(p);
}

} // namespace

TfmOK::TfmOK(QWidget *pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("fmOK"));
    setWindowTitle(TextoIdioma(174));
    reMSG = criarAreaMensagem(this);
    // The OK box is on the tooltip colour from construction onward, whatever definirDocumento is
    // later given.
    fundoDica(reMSG);
    btOK = new QPushButton(TextoIdioma(152), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, [this] { done(RespostaOK); });

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(reMSG);
    layout->addLayout(botoes);

    // F1 answers the same as the button.
    AtalhoF1(this, [this] { done(RespostaOK); });
}

void TfmOK::definirDocumento(const QTextDocument &documento, bool dica)
{
    copiarDocumento(reMSG, documento);
    if (dica)
        fundoDica(reMSG);
}

TfmSIMNAO::TfmSIMNAO(QWidget *pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("fmSIMNAO"));
    reMSG = criarAreaMensagem(this);
    btSIM = new QPushButton(QStringLiteral("F1 - ") + TextoIdioma(245), this);
    btSIM->setObjectName(QStringLiteral("btSIM"));
    btNAO = new QPushButton(QStringLiteral("F2 - ") + TextoIdioma(246), this);
    btNAO->setObjectName(QStringLiteral("btNAO"));
    // Only F1/F2 or a click answer: Enter must not confirm by accident.
    for (QPushButton *b : {btSIM, btNAO}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(btSIM, &QPushButton::clicked, this, [this] { done(RespostaSim); });
    connect(btNAO, &QPushButton::clicked, this, [this] { done(RespostaNao); });

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btSIM);
    botoes->addWidget(btNAO);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(reMSG);
    layout->addLayout(botoes);

    // Only F1 and F2 pressed with no modifier are taken and consumed; every other key goes on to
    // the dialog as usual.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        if (!SemModificador(e->modifiers()))
            return false;
        if (e->key() == Qt::Key_F1) {
            done(RespostaSim);
            return true;
        }
        if (e->key() == Qt::Key_F2) {
            done(RespostaNao);
            return true;
        }
        return false;
    });
}

void TfmSIMNAO::definirDocumento(const QTextDocument &documento)
{
    copiarDocumento(reMSG, documento);
}

void TfmSIMNAO::showEvent(QShowEvent *evento)
{
    // The caption is chosen at show time, so a caption a caller set before exec is kept.
    if (windowTitle().isEmpty())
        setWindowTitle(TextoIdioma(174));
    QDialog::showEvent(evento);
}

ApresentadorCaixas::~ApresentadorCaixas()
{
    // The kept box has no parent, so the presenter deletes it, but only while the application
    // object still exists. The QPointer reads null if the box was already destroyed.
    if (QCoreApplication::instance())
        delete fmSIMNAO_.data();
}

int ApresentadorCaixas::mostrar(bool pergunta, unsigned numero, const QString &extra)
{
    // Built before any box is touched: a missing file leaves no box half-filled.
    const ConteudoMensagem conteudo = MontarMensagem(pergunta, numero, extra);
    if (pergunta) {
        // Created without a parent on the first question and kept in the QPointer for later ones.
        if (!fmSIMNAO_)
            fmSIMNAO_ = new TfmSIMNAO;
        fmSIMNAO_->definirDocumento(*conteudo.documento);
        return fmSIMNAO_->exec();
    }
    // A fresh OK box for each message, released when this call returns.
    TfmOK fmOK;
    fmOK.definirDocumento(*conteudo.documento, conteudo.fundoDica);
    return fmOK.exec();
}

} // namespace bovanta
