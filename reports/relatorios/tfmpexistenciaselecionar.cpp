/*
 * Selection dialog for the stock-existence report. The constructor builds the period and two
 * two-option radio groups. imprimir rejects an invalid period, then stores the choices in a report
 * object that is created on first use and kept. Under a wait it fills the farm name and the lines,
 * then previews. Each showing resets both radio groups to their first option, while the dates keep
 * their last values.
 */
#include "reports/relatorios/tfmpexistenciaselecionar.h"

#include "reports/impressao/visualizacao.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/mensagens/mensagens.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace bovanta {

namespace {

// Builds a box with two side-by-side radio buttons, hands both back through the pointer
// references, and checks the first one.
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
    : JanelaImpressaoRelatorio(QStringLiteral("fmPExistenciaSelecionar"), TextoIdioma(867), conexao, pai)
{
    auto *form = new QWidget(this);
    auto *campos = new QFormLayout(form);
    const QDate hoje = QDate::currentDate();
    // The period defaults to the first of January of the current year through today.
    NovoPeriodo(form, dtIni, dtFim, QDate(hoje.year(), 1, 1), hoje, QStringLiteral("dtIni"), QStringLiteral("dtFim"));
    campos->addRow(TextoIdioma(547), dtIni);
    campos->addRow(TextoIdioma(549), dtFim);
    rgrAgrupar = grupoOpcoes(QStringLiteral("rgrAgrupar"), TextoIdioma(861), rbCategorias, TextoIdioma(25), rbLotes,
                             TextoIdioma(18), form);
    rgrContar = grupoOpcoes(QStringLiteral("rgrContar"), TextoIdioma(862), rbTotal, TextoIdioma(421), rbPeso,
                            TextoIdioma(196), form);
    campos->addRow(rgrAgrupar);
    campos->addRow(rgrContar);

    btIMP = CriarWidget<QPushButton>(this, "btIMP", TextoIdioma(298));
    btIMP->setToolTip(TextoIdioma(290));
    btFEC = CriarWidget<QPushButton>(this, "btFEC", QStringLiteral("F2 - ") + TextoIdioma(103));
    montar(form, {btIMP, btFEC}, true);
    connect(btIMP, &QPushButton::clicked, this, &TfmPExistenciaSelecionar::imprimir);
}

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
    p.fazenda = IdFazenda;
    p.agrupar = rbLotes->isChecked() ? AgrupamentoExistencia::Lote : AgrupamentoExistencia::Categoria;
    p.peso = rbPeso->isChecked();
    return p;
}

bool TfmPExistenciaSelecionar::imprimir()
{
    dtIni->interpretText();
    dtFim->interpretText();
    const ParametrosExistencia p = parametros();
    // A nonzero code is shown as a message and focus returns to the start date; zero lets the run
    // go on.
    if (const unsigned recusa = RecusaPeriodoExistencia(p)) {
        MostrarMensagem(false, recusa);
        dtIni->setFocus();
        return false;
    }
    // The report object persists across runs, and its parametros are replaced each time before the
    // lines are recomputed.
    if (!m_relatorio)
        m_relatorio = std::make_unique<TfmPExistencia>();
    m_relatorio->parametros = p;
    CalculoExistencia calculo(m_conexao);
    // The choices were read above: on the thread of the wait only the
    // database is asked.
    TfmPExistencia &relatorio = *m_relatorio;
    return PrepararEVisualizar(
               this, m_conexao, btIMP,
               [&] {
                   relatorio.fazenda = NomeFazenda(m_conexao, p.fazenda);
                   return calculo.calcular(p, relatorio.linhas);
               },
               [&] { return calculo.ultimoErro(); }, [&] { VisualizarRelatorio(relatorio.paginas(), this); })
           == FimEspera::Pronta;
}

} // namespace bovanta
