/*
 * The shared code and description row editor, with two plain helpers for its decisions.
 * EstadoEdicaoGeral maps the mode and the data set's state to enabled edits and focus;
 * RecusaGravarGeral refuses an empty code. executar resets RetornoDialogo, runs preparar (caption,
 * layout and a fresh LigacaoCampos on the data set, then enabled edits and focus), runs the dialog
 * and clears TabelaEdicao. gravar and cancelar, wired to the buttons and keys, post or cancel the
 * row through EditorRegistro.
 */
#include "register/tfmgeral.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

EstadoCamposGeral EstadoEdicaoGeral(Consulta::Estado estado, ModoGeral modo)
{
    EstadoCamposGeral e;
    // Padrao inserting gives code and description with focus on the code; Padrao editing gives
    // description only with focus there; TabelaPeao gives code only whatever the state.
    switch (modo) {
    case ModoGeral::TabelaPeao:
        e = {true, false, true};
        break;
    case ModoGeral::SemCodigo:
        e = {false, true, false};
        break;
    case ModoGeral::Padrao:
        if (estado == Consulta::Inserindo)
            e = {true, true, true};
        else
            e = {false, true, false};
        break;
    }
    return e;
}

unsigned RecusaGravarGeral(const QString &textoCodigo)
{
    // Whitespace counts as empty: "  " gives 21, "A1" gives 0.
    return textoCodigo.trimmed().isEmpty() ? 21 : 0;
}

TfmGERAL::TfmGERAL(QWidget *pai)
    : EditorRegistro(QStringLiteral("fmGERAL"), pai)
{
    pnCAD = new QWidget(this);
    pnCAD->setObjectName(QStringLiteral("pnCAD"));
    edCOD = CriarEdit(pnCAD, "edCOD", 20);
    edDES = CriarEdit(pnCAD, "edDES", 60);
    lbCOD = CriarRotulo(pnCAD, "lbCOD", TextoIdioma(79), edCOD);
    lbDES = CriarRotulo(pnCAD, "lbDES", TextoIdioma(247), edDES);
    TornarMaiusculo(edCOD);
    TornarMaiusculo(edDES);
    ColorirEdit(edCOD, CorObrigatorio);
    auto *grade = new QGridLayout(pnCAD);
    grade->addWidget(lbCOD, 0, 0);
    grade->addWidget(edCOD, 1, 0);
    grade->addWidget(lbDES, 2, 0);
    grade->addWidget(edDES, 3, 0);
    edDES->setMinimumWidth(320);
    Colorir(pnCAD, CorCadastro);

    btGRA = CriarBotao(this, "btGRA", TextoIdioma(2));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    pnFUN = PainelFuncoes(this, {btGRA, btCAN});
    pnFUN->setObjectName(QStringLiteral("pnFUN"));

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(pnCAD);
    coluna->addWidget(pnFUN);

    connect(btGRA, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btCAN, &QPushButton::clicked, this, [this] { cancelar(); });
    m_teclas = new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return teclaEdicao(e, btGRA); });
}

TfmGERAL::~TfmGERAL() = default;

void TfmGERAL::aplicarLayout(ModoGeral modo)
{
    const bool semCodigo = modo == ModoGeral::SemCodigo;
    lbCOD->setVisible(!semCodigo);
    edCOD->setVisible(!semCodigo);
    // The old binding goes at once: its edits must not write into the row
    // of the previous caller (nor the hidden code's "0" into this one).
    delete m_campos;
    m_campos = nullptr;
    // Without a data set no binding is made, so gravar refuses at once.
    if (TabelaEdicao) {
        QList<CampoLigado> campos;
        if (!semCodigo)
            campos.append({QStringLiteral("edCOD"), QStringLiteral("CODIGO"), {.maiusculas = true, .obrigatorio = true}});
        campos.append({QStringLiteral("edDES"), QStringLiteral("DESCRICAO"), {.maiusculas = true}});
        m_campos = new LigacaoCampos(this, TabelaEdicao, campos);
        // Debug check that every bound object name was found among the edits.
        Q_ASSERT(m_campos->naoEncontrados().isEmpty());
    }
    // Resized because the code row may have been hidden or shown again.
    adjustSize();
}

void TfmGERAL::preparar(const ChamadaGeral &chamada)
{
    TabelaEdicao = chamada.tabela;
    m_modo = chamada.modo;
    iniciarEdicao();
    // An empty title keeps the caption already on the window.
    if (!chamada.titulo.isEmpty())
        setWindowTitle(chamada.titulo);
    aplicarLayout(m_modo);
    // A row without a code shows none, not even in the hidden box (a screen
    // reader would read out "Código 0"); its save does not ask for one.
    if (m_modo == ModoGeral::SemCodigo)
        edCOD->clear();

    // Every showing decides both edits afresh: nothing left by an earlier
    // caller (or by another window's globals) carries over.
    const EstadoCamposGeral estado =
        EstadoEdicaoGeral(TabelaEdicao ? TabelaEdicao->estado() : Consulta::Navegando, m_modo);
    edCOD->setEnabled(estado.codigoHabilitado);
    edDES->setEnabled(estado.descricaoHabilitada);
    btGRA->setEnabled(true);
    if (estado.focoNoCodigo)
        edCOD->setFocus();
    else
        FocarInicio(edDES);
}

int TfmGERAL::executar(const ChamadaGeral &chamada)
{
    // Reset first, so a run that ends without a save gives 0.
    RetornoDialogo = 0;
    preparar(chamada);
    exec();
    // Cleared so no data set stays bound between runs; the QPointer also becomes null on its own
    // if the data set is destroyed.
    TabelaEdicao = nullptr;
    return RetornoDialogo;
}

bool TfmGERAL::gravar()
{
    if (!TabelaEdicao || !TabelaEdicao->editando() || !m_campos)
        return false;
    // SemCodigo skips the code check entirely, since no code is shown.
    if (const unsigned recusa = m_modo == ModoGeral::SemCodigo ? 0u : RecusaGravarGeral(edCOD->text())) {
        MostrarMensagem(false, recusa);
        // Focus goes to the code when it is visible, or when the window is not yet shown.
        if (edCOD->isVisible() || !isVisible())
            edCOD->setFocus();
        return false;
    }
    // The binding's own checks run only after the code passes.
    if (!m_campos->validar())
        return false;
    return gravarEFechar(*TabelaEdicao);
}

void TfmGERAL::cancelar()
{
    cancelarEFechar(TabelaEdicao);
}

} // namespace bovanta
