/*
 * Builds the inventory report's selection window: a combo filled with the inventories listed from
 * the database, three radio buttons choosing which lines to include, and OK and close buttons. OK
 * runs imprimir, which reads the choices, hands the report's preparar to PrepararEVisualizar and
 * shows the preview once the wait ends. The report object is created on the first print and reused
 * after that, unless a wait is cancelled.
 */
#include "reports/relatorios/tfmpinvselecionar.h"

#include "reports/relatorios/tfmpinvanimais.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>

namespace bovanta {

TfmPInvSelecionar::TfmPInvSelecionar(const QString &conexao, QWidget *pai)
    : JanelaImpressaoRelatorio(QStringLiteral("fmPInvSelecionar"), TextoIdioma(244) + QLatin1Char(' ') + TextoIdioma(538),
                               conexao, pai)
{
    setAttribute(Qt::WA_DeleteOnClose);

    auto *form = new QWidget(this);
    auto *campos = new QFormLayout(form);
    cbInventario = CriarWidget<QComboBox>(form, "cbInventario");
    cbInventario->setMinimumContentsLength(30);
    campos->addRow(TextoIdioma(538) + QLatin1Char(':'), cbInventario);
    rbTodos = CriarWidget<QRadioButton>(form, "rbTodos", TextoIdioma(859));
    rbFaltantes = CriarWidget<QRadioButton>(form, "rbFaltantes", TextoIdioma(860));
    rbPresentes = CriarWidget<QRadioButton>(form, "rbPresentes", TextoIdioma(923));
    rbTodos->setChecked(true);
    for (QRadioButton *r : {rbTodos, rbFaltantes, rbPresentes})
        campos->addRow(r);

    btOK = CriarWidget<QPushButton>(this, "btOK", TextoIdioma(152));
    btFEC = CriarWidget<QPushButton>(this, "btFEC", TextoIdioma(520));
    montar(form, {btOK, btFEC}, true);

    QSqlError erro;
    for (const InventarioDisponivel &i : ListarInventarios(m_conexao, &erro))
        cbInventario->addItem(i.descricao, i.id);
    // A listing error is shown but the window still opens. With no inventory listed, btOK stays
    // disabled.
    if (erro.isValid())
        TratarErroBD(erro);
    btOK->setEnabled(cbInventario->count() > 0);
    connect(btOK, &QPushButton::clicked, this, &TfmPInvSelecionar::imprimir);
}

TfmPInvSelecionar::~TfmPInvSelecionar() = default;

SelecaoInventario TfmPInvSelecionar::selecao() const
{
    if (rbFaltantes->isChecked())
        return SelecaoInventario::Faltantes;
    if (rbPresentes->isChecked())
        return SelecaoInventario::Presentes;
    return SelecaoInventario::Todos;
}

bool TfmPInvSelecionar::imprimir()
{
    // This guards a direct call while the combo is empty, since btOK is already disabled in that
    // case.
    if (cbInventario->currentIndex() < 0)
        return false;
    if (!m_relatorio)
        m_relatorio = std::make_unique<TfmPInvAnimais>(m_conexao);
    // The choices read here: on the thread of the wait only the database
    // is asked.
    const int inventario = cbInventario->currentData().toInt();
    const SelecaoInventario escolha = selecao();
    TfmPInvAnimais &relatorio = *m_relatorio;
    const FimEspera fim = PrepararEVisualizar(
        this, m_conexao, btOK, [&] { return relatorio.preparar(inventario, escolha); },
        [&] { return relatorio.ultimoErro(); }, [&] { relatorio.visualizar(this); });
    // Cancelled: the rows read so far let go.
    if (fim == FimEspera::Cancelada)
        m_relatorio.reset();
    // Only a finished wait counts as printed; a database error or a cancelled wait returns false.
    return fim == FimEspera::Pronta;
}

} // namespace bovanta
