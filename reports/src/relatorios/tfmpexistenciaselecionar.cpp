/*
 * A dialog that chooses the period, the grouping (categories or lots) and the count mode (totals
 * or weight) for the stock-existence report, then computes and previews it. imprimir commits typed
 * dates, reads the fields into ParametrosExistencia, and stops if RecusaPeriodoExistencia refuses
 * the period. Otherwise it creates the report object on first use and keeps it, fills its
 * parameters, farm name and lines through CalculoExistencia, then shows its pages. F1 and F2 click
 * the print and close buttons.
 */
#include "relatorios/tfmpexistenciaselecionar.h"

#include "relatorios/apoiojanelas.h"
#include "relatorios/tfmpexistencia.h"
#include "impressao/visualizacao.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/errobd.h"
#include "mensagens/mensagens.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// Builds a horizontal two-option group and hands both buttons back through the pointer references;
// the first option starts checked, so the group never lacks a selection.
QGroupBox *grupoOpcoes(const QString &nome, const QString &titulo, QRadioButton *&item0, const QString &texto0,
                       QRadioButton *&item1, const QString &texto1, QWidget *pai)
{
    auto *g = new QGroupBox(titulo, pai);
    g->setObjectName(nome);
    auto *linha = new QHBoxLayout(g);
    item0 = new QRadioButton(texto0, g);
    item1 = new QRadioButton(texto1, g);
    linha->addWidget(item0);
    linha->addWidget(item1);
    item0->setChecked(true);
    return g;
}

} // namespace

TfmPExistenciaSelecionar::TfmPExistenciaSelecionar(const QString &conexao, QWidget *pai)
    : QDialog(pai)
    , m_conexao(conexao)
{
    setObjectName(QStringLiteral("fmPExistenciaSelecionar"));
    setWindowTitle(TextoIdioma(867));

    auto *form = new QWidget(this);
    auto *campos = new QFormLayout(form);
    dtIni = NovoSeletorData(QStringLiteral("dtIni"), form);
    dtFim = NovoSeletorData(QStringLiteral("dtFim"), form);
    const QDate hoje = QDate::currentDate();
    // The period defaults to 1 January of the current year through today.
    dtIni->setDate(QDate(hoje.year(), 1, 1));
    dtFim->setDate(hoje);
    campos->addRow(TextoIdioma(547), dtIni);
    campos->addRow(TextoIdioma(549), dtFim);
    rgrAgrupar = grupoOpcoes(QStringLiteral("rgrAgrupar"), TextoIdioma(861), rbCategorias, TextoIdioma(25), rbLotes,
                             TextoIdioma(18), form);
    rgrContar = grupoOpcoes(QStringLiteral("rgrContar"), TextoIdioma(862), rbTotal, TextoIdioma(421), rbPeso,
                            TextoIdioma(196), form);
    campos->addRow(rgrAgrupar);
    campos->addRow(rgrContar);
    ColorirPainel(form, CorCadastro);

    auto *botoes = new QWidget(this);
    auto *linha = new QHBoxLayout(botoes);
    btIMP = new QPushButton(TextoIdioma(298), botoes);
    btIMP->setObjectName(QStringLiteral("btIMP"));
    btIMP->setToolTip(TextoIdioma(290));
    btFEC = new QPushButton(QStringLiteral("F2 - ") + TextoIdioma(103), botoes);
    btFEC->setObjectName(QStringLiteral("btFEC"));
    btIMP->setAutoDefault(false);
    btFEC->setAutoDefault(false);
    linha->addStretch();
    linha->addWidget(btIMP);
    linha->addWidget(btFEC);
    ColorirPainel(botoes, CorFuncoes);

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(form);
    coluna->addWidget(botoes);

    connect(btIMP, &QPushButton::clicked, this, &TfmPExistenciaSelecionar::imprimir);
    connect(btFEC, &QPushButton::clicked, this, &QDialog::reject);
    // The shortcuts go through click(), which Qt ignores on a disabled button, so F1 does nothing
    // while a calculation runs.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, btIMP, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, btFEC, &QPushButton::click);
}

TfmPExistenciaSelecionar::~TfmPExistenciaSelecionar() = default;

// Only the options are reset here; the dates keep whatever was last chosen.
void TfmPExistenciaSelecionar::showEvent(QShowEvent *evento)
{
    // Counts and categories are what every show starts from.
    rbCategorias->setChecked(true);
    rbTotal->setChecked(true);
    QDialog::showEvent(evento);
}

ParametrosExistencia TfmPExistenciaSelecionar::parametros() const
{
    ParametrosExistencia p;
    p.inicio = dtIni->date();
    p.fim = dtFim->date();
    // The farm comes from the global IdFazenda, not from the dialog.
    p.fazenda = IdFazenda;
    // Lote only when the lots option is checked; anything else means categories.
    p.agrupar = rbLotes->isChecked() ? AgrupamentoExistencia::Lote : AgrupamentoExistencia::Categoria;
    p.peso = rbPeso->isChecked();
    return p;
}

bool TfmPExistenciaSelecionar::imprimir()
{
    // Commits half-typed dates so the parameters match what the user sees.
    dtIni->interpretText();
    dtFim->interpretText();
    const ParametrosExistencia p = parametros();
    // A nonzero refusal is a message number; it is shown, focus returns to the start date, and
    // nothing is computed.
    if (const unsigned recusa = RecusaPeriodoExistencia(p)) {
        MostrarMensagem(false, recusa);
        dtIni->setFocus();
        return false;
    }
    // The report object is created on first print and reused by later prints of this dialog.
    if (!m_relatorio)
        m_relatorio = std::make_unique<TfmPExistencia>();
    m_relatorio->parametros = p;
    m_relatorio->fazenda = NomeFazenda(m_conexao, p.fazenda);
    btIMP->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CalculoExistencia calculo(m_conexao);
    // The calculation writes straight into the report's lines; on failure the error is shown and
    // the report is not previewed.
    const bool ok = calculo.calcular(m_relatorio->parametros, m_relatorio->linhas);
    QApplication::restoreOverrideCursor();
    btIMP->setEnabled(true);
    if (!ok) {
        TratarErroBD(calculo.ultimoErro());
        return false;
    }
    const ModeloPaginas paginas = m_relatorio->paginas();
    VisualizarRelatorio(paginas, this);
    return true;
}

} // namespace bovanta
