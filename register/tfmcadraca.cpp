/*
 * Breed editor on EditorTabela: code, description and three gestation edits are shown, while the
 * other reproduction parameters sit in hidden edits bound to the same row. executar runs preparar
 * inside the modal run; preparar binds the edits to qrRAC's columns, may copy the farm's default
 * breed into a new row, loads the edits, then sets enabled edits and focus from EstadoEdicaoRaca.
 * gravar checks the bound fields and then the row's code before posting and closing. importar
 * opens the import dialog on the same row and reloads the edits after it.
 */
#include "register/tfmcadraca.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/regras/conversaopesos.h"
#include "register/tfmimportar_raca.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// Whole-number edit: the QIntValidator accepts only values from 0 to 99999, so a minus sign or a
// sixth digit is not taken.
QLineEdit *numerico(QWidget *pai, const char *nome)
{
    QLineEdit *e = CriarEdit(pai, nome, 6);
    e->setValidator(new QIntValidator(0, 99999, e));
    return e;
}

} // namespace

TfmCADRACA::TfmCADRACA(QWidget *pai)
    : EditorTabela(QStringLiteral("fmCADRACA"), pai)
{
    pnCAD = new QWidget(this);
    std::tie(edCOD, edDES, lbCOD, lbDES) = criarCodigoDescricao(pnCAD, 30);
    edTP1 = numerico(pnCAD, "edTP1");
    edTP2 = numerico(pnCAD, "edTP2");
    edTP3 = numerico(pnCAD, "edTP3");
    // Marked as required to match the obligatorio flag on GESTACAO_MEDIA in the binding.
    ColorirEdit(edTP2, CorObrigatorio);
    lbGES = CriarRotulo(pnCAD, "lbGES", TextoIdioma(42));
    lbMIN = CriarRotulo(pnCAD, "lbMIN", TextoIdioma(76), edTP1);
    lbMED = CriarRotulo(pnCAD, "lbMED", TextoIdioma(114), edTP2);
    lbMAX = CriarRotulo(pnCAD, "lbMAX", TextoIdioma(115), edTP3);

    // Kept in the row, not shown.
    edSIS = CriarEdit(pnCAD, "edSIS");
    lbSIS = CriarRotulo(pnCAD, "lbSIS", TextoIdioma(1), edSIS);
    edIDA = numerico(pnCAD, "edIDA");
    edPES = CriarEdit(pnCAD, "edPES");
    lbUnidadePeso = CriarRotulo(pnCAD, "lbUnidadePeso", TextoIdioma(138));
    for (int i = 1; i <= 5; ++i) {
        // The object names edPM1..5 and edPF1..5 must match the names the binding looks up in
        // preparar, or those columns are not bound.
        edPM << CriarEdit(pnCAD, QStringLiteral("edPM%1").arg(i).toLatin1().constData());
        edPF << CriarEdit(pnCAD, QStringLiteral("edPF%1").arg(i).toLatin1().constData());
    }
    // Hidden but still created and named, so the binding can load and write these columns.
    for (QWidget *w : {static_cast<QWidget *>(edSIS), static_cast<QWidget *>(lbSIS), static_cast<QWidget *>(edIDA),
                       static_cast<QWidget *>(edPES), static_cast<QWidget *>(lbUnidadePeso)})
        w->setVisible(false);
    for (QLineEdit *e : edPM + edPF)
        e->setVisible(false);

    auto *g = new QGridLayout(pnCAD);
    g->addWidget(lbCOD, 0, 0);
    g->addWidget(edCOD, 0, 1);
    g->addWidget(lbDES, 1, 0);
    g->addWidget(edDES, 1, 1, 1, 3);
    g->addWidget(lbGES, 2, 0, 1, 4);
    g->addWidget(lbMIN, 3, 0);
    g->addWidget(lbMED, 3, 1);
    g->addWidget(lbMAX, 3, 2);
    g->addWidget(edTP1, 4, 0);
    g->addWidget(edTP2, 4, 1);
    g->addWidget(edTP3, 4, 2);
    Colorir(pnCAD, CorCadastro);

    btGRA = CriarBotao(this, "btGRA", TextoIdioma(2));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    btIMP = CriarBotao(this, "btIMP", TextoIdioma(560));
    pnFUN = PainelFuncoes(this, {btGRA, btCAN, btIMP});

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(pnCAD);
    coluna->addWidget(pnFUN);

    connect(btGRA, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btCAN, &QPushButton::clicked, this, [this] { cancelar(); });
    connect(btIMP, &QPushButton::clicked, this, [this] { importar(); });
    m_teclas = new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return teclaEdicao(e, btGRA); });
}

void TfmCADRACA::preparar(Consulta *qrRAC, const QString &titulo, ModoRaca modo)
{
    const QSqlDatabase banco = qrRAC->banco();
    // An 'L' weight unit shows "Lb"; any other value shows text 138.
    lbUnidadePeso->setText(LerUnidadePeso(banco) == QLatin1Char('L') ? QStringLiteral("Lb") : TextoIdioma(138));
    // The binding list is rebuilt for each showing, so the edits follow the data set passed this
    // time.
    iniciarTabela(qrRAC, titulo, [] {
        // The hidden parameters are bound too, so the import's values show
        // in them; nobody types there.
        QList<CampoLigado> campos = {
            {QStringLiteral("edCOD"), QStringLiteral("CODIGO"), {.maiusculas = true, .obrigatorio = true}},
            {QStringLiteral("edDES"), QStringLiteral("DESCRICAO"), {.maiusculas = true}},
            {QStringLiteral("edTP1"), QStringLiteral("GESTACAO_MINIMA")},
            {QStringLiteral("edTP2"), QStringLiteral("GESTACAO_MEDIA"), {.obrigatorio = true}},
            {QStringLiteral("edTP3"), QStringLiteral("GESTACAO_MAXIMA")},
            {QStringLiteral("edSIS"), QStringLiteral("SISBOV")},
            {QStringLiteral("edIDA"), QStringLiteral("IDADE_REPRODUCAO")},
            {QStringLiteral("edPES"), QStringLiteral("PESO_REPRODUCAO")},
        };
        for (int i = 1; i <= 5; ++i) {
            campos.append({QStringLiteral("edPM%1").arg(i), QStringLiteral("PESOM%1").arg(i)});
            campos.append({QStringLiteral("edPF%1").arg(i), QStringLiteral("PESOF%1").arg(i)});
        }
        return campos;
    });
    if (!qrRAC)
        return;
    // A new breed of the task cards starts from the farm's default breed.
    if (qrRAC->estado() == Consulta::Inserindo && modo == ModoRaca::TabelaPeao) {
        // Copies only when the default breed's parameters could be read; done before carregar so
        // the edits show the copied values.
        if (const auto p = LerParametrosRaca(banco, RacaPadraoFazenda(banco)))
            CopiarParametrosRaca(*qrRAC, *p);
    }
    // Loads the edits from the row after any copy, so they reflect the row as it now stands.
    campos()->carregar();

    // Enabled edits and focus come from the row state, ID_RACA and the mode of this showing alone,
    // not from an earlier showing.
    const EstadoCamposRaca estado = EstadoEdicaoRaca(qrRAC->estado(), qrRAC->valor(QStringLiteral("ID_RACA")), modo);
    edCOD->setEnabled(estado.codigoHabilitado);
    edDES->setEnabled(estado.descricaoHabilitada);
    // Re-enabled on every showing.
    btGRA->setEnabled(true);
    switch (estado.foco) {
    case EstadoCamposRaca::Codigo:
        edCOD->setFocus();
        break;
    case EstadoCamposRaca::Descricao:
        FocarInicio(edDES);
        break;
    case EstadoCamposRaca::GestacaoMinima:
        edTP1->setFocus();
        break;
    }
}

int TfmCADRACA::executar(Consulta *qrRAC, const QString &titulo, ModoRaca modo)
{
    return executarModal([&] { preparar(qrRAC, titulo, modo); });
}

bool TfmCADRACA::gravar()
{
    if (!camposValidos(false))
        return false;
    // The code is checked as held in the row, not as the edit's text; a non-zero refusal is shown
    // and the focus goes back to the code.
    if (const unsigned recusa = RecusaGravarRaca(m_tabela->valor(QStringLiteral("CODIGO")))) {
        MostrarMensagem(false, recusa);
        edCOD->setFocus();
        return false;
    }
    return gravarEFechar(*m_tabela);
}

void TfmCADRACA::importar()
{
    // Only while the row is being inserted or edited; otherwise the button does nothing.
    if (!m_tabela || !m_tabela->editando())
        return;
    // What was typed so far is already in the row and stays; the import
    // overwrites its five values. A number still half typed is said first.
    if (!campos() || !campos()->validar())
        return;
    RetornoDialogo = 0;
    auto *dialogo = new TfmIMPORTAR_RACA(m_tabela, this);
    // Offset 30 pixels right and down from this window.
    dialogo->move(pos() + QPoint(30, 30));
    dialogo->exec();
    // Reloads the edits so they show what the import left in the row.
    campos()->carregar();
}

} // namespace bovanta
