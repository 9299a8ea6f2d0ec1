/*
 * A dialog that picks an inventory and which animals to list (all, missing or present), then
 * prepares and previews the inventory report. The constructor fills the combo with the available
 * inventories, storing each id as item data, reports a load error, and disables OK when the list
 * is empty. imprimir reads the id and the selection, creates the TfmPInvAnimais report on first
 * use and keeps it, runs preparar, and previews the pages only when it succeeds. F1 and F2 click
 * OK and close.
 */
#include "relatorios/tfmpinvselecionar.h"

#include "relatorios/apoiojanelas.h"
#include "relatorios/tfmpinvanimais.h"
#include "impressao/visualizacao.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/errobd.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace bovanta {

TfmPInvSelecionar::TfmPInvSelecionar(const QString &conexao, QWidget *pai)
    : QDialog(pai)
    , m_conexao(conexao)
{
    setObjectName(QStringLiteral("fmPInvSelecionar"));
    // The dialog deletes itself when closed, taking the kept report object with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(TextoIdioma(244) + QLatin1Char(' ') + TextoIdioma(538));

    auto *form = new QWidget(this);
    auto *campos = new QFormLayout(form);
    cbInventario = new QComboBox(form);
    cbInventario->setObjectName(QStringLiteral("cbInventario"));
    cbInventario->setMinimumContentsLength(30);
    campos->addRow(TextoIdioma(538) + QLatin1Char(':'), cbInventario);
    rbTodos = new QRadioButton(TextoIdioma(859), form);
    rbTodos->setObjectName(QStringLiteral("rbTodos"));
    rbFaltantes = new QRadioButton(TextoIdioma(860), form);
    rbFaltantes->setObjectName(QStringLiteral("rbFaltantes"));
    rbPresentes = new QRadioButton(TextoIdioma(923), form);
    rbPresentes->setObjectName(QStringLiteral("rbPresentes"));
    rbTodos->setChecked(true);
    campos->addRow(rbTodos);
    campos->addRow(rbFaltantes);
    campos->addRow(rbPresentes);
    ColorirPainel(form, CorCadastro);

    auto *botoes = new QWidget(this);
    auto *linha = new QHBoxLayout(botoes);
    btOK = new QPushButton(TextoIdioma(152), botoes);
    btOK->setObjectName(QStringLiteral("btOK"));
    btFEC = new QPushButton(TextoIdioma(520), botoes);
    btFEC->setObjectName(QStringLiteral("btFEC"));
    btOK->setAutoDefault(false);
    btFEC->setAutoDefault(false);
    linha->addStretch();
    linha->addWidget(btOK);
    linha->addWidget(btFEC);
    ColorirPainel(botoes, CorFuncoes);

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(form);
    coluna->addWidget(botoes);

    QSqlError erro;
    for (const InventarioDisponivel &i : ListarInventarios(m_conexao, &erro))
        cbInventario->addItem(i.descricao, i.id);
    if (erro.isValid())
        TratarErroBD(erro);
    // With no inventories OK stays disabled, which also makes F1 do nothing.
    btOK->setEnabled(cbInventario->count() > 0);

    connect(btOK, &QPushButton::clicked, this, &TfmPInvSelecionar::imprimir);
    connect(btFEC, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, btOK, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, btFEC, &QPushButton::click);
}

TfmPInvSelecionar::~TfmPInvSelecionar() = default;

// Anything other than missing or present falls back to listing all animals.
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
    // Nothing is printed when no inventory is selected.
    if (cbInventario->currentIndex() < 0)
        return false;
    if (!m_relatorio)
        m_relatorio = std::make_unique<TfmPInvAnimais>(m_conexao);
    btOK->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor stays busy and OK disabled only while preparar runs; both are restored before any
    // error message.
    const bool ok = m_relatorio->preparar(cbInventario->currentData().toInt(), selecao());
    QApplication::restoreOverrideCursor();
    btOK->setEnabled(true);
    if (!ok) {
        TratarErroBD(m_relatorio->ultimoErro());
        return false;
    }
    const ModeloPaginas paginas = m_relatorio->paginas();
    VisualizarRelatorio(paginas, this);
    return true;
}

} // namespace bovanta
