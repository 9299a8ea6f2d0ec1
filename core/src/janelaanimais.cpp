/*
 * Builds the main animal window and the screen-free rules behind it: the caption, the six
 * status-panel texts and widths, and the key-to-action map. The window holds a close button and
 * six labels in its status bar. Each show and each change to the database or live-count panel
 * resets caption and texts, then widths; a resize resets widths only. Keys reach tecla through a
 * key preview object, and the first close runs passosFechamento before emitting fechada.
 */
#include "janelaanimais.h"

#include "teclas.h"
#include "textos.h"
#include "tratadorerros.h"
#include "variaveis.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace bovanta {

QString TituloJanelaAnimais()
{
    return QStringLiteral("BOVANTA - ") + TextoIdioma(170);
}

std::array<QString, 6> TextosPaineis(const DadosPaineis &d)
{
    return {
        QStringLiteral(" ") + d.pastaPrograma,
        d.banco,
        QStringLiteral(" ") + TextoIdioma(457) + QStringLiteral(": ") + d.codigoFazenda,
        QStringLiteral(" ") + TextoIdioma(183) + QStringLiteral(": ") + d.loginUsuario,
        d.vivos,
        QStringLiteral(" V ") + d.versaoPrograma,
    };
}

std::array<int, 6> LargurasPaineis(int larguraJanela, const std::array<QString, 6> &textos,
                                   const std::function<int(const QString &)> &largura,
                                   const QString &codigoFazenda, const QString &loginUsuario)
{
    // Example: window 1000, live-count text 80 wide, farm text 120 and login text 100 give l4 =
    // 85, l2 = l3 = 125, and l1 = 1000 - 300 - 125 - 125 - 85 - 75 = 290.
    std::array<int, 6> l{300, 300, 100, 100, 150, 50};
    l[4] = largura(textos[4]) + 5;
    const int fazenda = largura(TextoIdioma(457) + QStringLiteral(": ") + codigoFazenda + QLatin1Char('.')) + 5;
    const int login = largura(TextoIdioma(183) + QStringLiteral(": ") + loginUsuario + QLatin1Char('.')) + 5;
    l[2] = l[3] = qMax(fazenda, login);
    l[1] = qMax(0, larguraJanela - l[0] - l[2] - l[3] - l[4] - 75);
    return l;
}

AcaoTeclaAnimais AcaoTecla(int tecla, Qt::KeyboardModifiers modificadores)
{
    // Ctrl+F is tested before the no-modifier switch, so a plain F (or Ctrl with other modifiers)
    // yields Nenhuma.
    if (tecla == Qt::Key_F && SomenteCtrl(modificadores))
        return AcaoTeclaAnimais::Fechar;
    if (SemModificador(modificadores)) {
        switch (tecla) {
        case Qt::Key_F1: return AcaoTeclaAnimais::Comando1;
        case Qt::Key_F2: return AcaoTeclaAnimais::Comando2;
        case Qt::Key_F3: return AcaoTeclaAnimais::Comando3;
        case Qt::Key_F4: return AcaoTeclaAnimais::Comando4;
        default: break;
        }
    }
    return AcaoTeclaAnimais::Nenhuma;
}

TfmANIMAIS::TfmANIMAIS(QWidget *pai) : QMainWindow(pai)
{
    setObjectName(QStringLiteral("fmANIMAIS"));
    setMinimumSize(800, 600);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *barraBotoes = new QHBoxLayout;
    btFEC = new QPushButton(TextoIdioma(102), central);
    btFEC->setObjectName(QStringLiteral("btFEC"));
    btFEC->setFocusPolicy(Qt::NoFocus);
    barraBotoes->addStretch();
    barraBotoes->addWidget(btFEC);
    layout->addLayout(barraBotoes);
    layout->addStretch();
    setCentralWidget(central);
    // Pending events are processed before close() starts the closing steps.
    connect(btFEC, &QPushButton::clicked, this, [this] {
        QCoreApplication::processEvents();
        close();
    });

    sbarConexao = new QStatusBar(this);
    sbarConexao->setObjectName(QStringLiteral("sbarConexao"));
    sbarConexao->setSizeGripEnabled(false);
    // These match the defaults in LargurasPaineis and hold until the first ajustarPaineis.
    const int larguras[6] = {300, 300, 100, 100, 150, 50};
    for (int i = 0; i < 6; ++i) {
        auto *rotulo = new QLabel(sbarConexao);
        rotulo->setObjectName(QStringLiteral("painel%1").arg(i));
        rotulo->setFixedWidth(larguras[i]);
        sbarConexao->addWidget(rotulo);
        paineis_[static_cast<size_t>(i)] = rotulo;
    }
    setStatusBar(sbarConexao);

    // The preview object is parented to the window; tecla returns true for keys it acts on and
    // false for all others.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e->key(), e->modifiers()); });
}

TfmANIMAIS::~TfmANIMAIS() = default;

bool TfmANIMAIS::tecla(int t, Qt::KeyboardModifiers m)
{
    switch (AcaoTecla(t, m)) {
    case AcaoTeclaAnimais::Nenhuma: return false;
    case AcaoTeclaAnimais::Fechar: close(); return true;
    case AcaoTeclaAnimais::Comando1: emit comandoAnimal(1); return true;
    case AcaoTeclaAnimais::Comando2: emit comandoAnimal(2); return true;
    case AcaoTeclaAnimais::Comando3: emit comandoAnimal(3); return true;
    case AcaoTeclaAnimais::Comando4: emit comandoAnimal(4); return true;
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

void TfmANIMAIS::definirPainelBanco(const QString &texto)
{
    banco_ = texto;
    atualizarTextos();
}

void TfmANIMAIS::definirPainelVivos(const QString &texto)
{
    vivos_ = texto;
    atualizarTextos();
}

void TfmANIMAIS::atualizarTextos()
{
    setWindowTitle(TituloJanelaAnimais());
    // Fields follow DadosPaineis order; LoginUsuario here is the window's own member, while the
    // other names come from the included globals.
    const auto textos = TextosPaineis({PastaPrograma, CodigoFazenda, LoginUsuario, VersaoPrograma, banco_, vivos_});
    for (int i = 0; i < 6; ++i)
        paineis_[static_cast<size_t>(i)]->setText(textos[static_cast<size_t>(i)]);
    ajustarPaineis();
}

void TfmANIMAIS::ajustarPaineis()
{
    // Widths are measured in a bold copy of panel 0's font, whatever the labels themselves use.
    QFont negrito = paineis_[0]->font();
    negrito.setBold(true);
    const QFontMetrics medidas(negrito);
    std::array<QString, 6> textos;
    for (int i = 0; i < 6; ++i)
        textos[static_cast<size_t>(i)] = paineis_[static_cast<size_t>(i)]->text();
    const auto larguras = LargurasPaineis(width(), textos,
                                          [&](const QString &t) { return medidas.horizontalAdvance(t); },
                                          CodigoFazenda, LoginUsuario);
    for (int i = 0; i < 6; ++i)
        paineis_[static_cast<size_t>(i)]->setFixedWidth(larguras[static_cast<size_t>(i)]);
}

void TfmANIMAIS::showEvent(QShowEvent *evento)
{
    QMainWindow::showEvent(evento);
    atualizarTextos();
}

void TfmANIMAIS::resizeEvent(QResizeEvent *evento)
{
    QMainWindow::resizeEvent(evento);
    ajustarPaineis();
}

void TfmANIMAIS::closeEvent(QCloseEvent *evento)
{
    // fechada_ is set before the steps run, so a second close, including one triggered by a step,
    // is accepted without rerunning them or emitting fechada again.
    if (fechada_) {
        evento->accept();
        return;
    }
    fechada_ = true;
    for (const PassoFechamento &passo : passosFechamento) {
        if (!passo.executar)
            continue;
        try {
            passo.executar();
        } catch (...) {
            // current_exception captures any thrown type, not only standard exceptions, for
            // TratarExcecao.
            TratarExcecao(std::current_exception());
        }
    }
    evento->accept();
    QMainWindow::closeEvent(evento);
    emit fechada();
}

} // namespace bovanta
