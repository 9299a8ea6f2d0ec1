/*
 * Helpers shared by the report selection windows: date pickers, the report connection's name, a
 * farm name lookup, and database work run under the report's wait. EmEspera turns the buttons off,
 * opens an AndamentoRelatorio, runs the work through ExecutarEmEspera and maps the way it ended to
 * a FimEspera. PrepararEVisualizar builds on it, showing a database error or opening the preview.
 * JanelaSelecaoRelatorio puts a form over the button panel, makes the last button reject, and can
 * bind F1 and F2.
 */
#include "reports/relatorios/apoiojanelas.h"

#include "core/base/conversoes.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"

#include "reports/filtro/esperamotor.h"
#include "reports/impressao/andamento.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace bovanta {

QDateEdit *NovoSeletorData(const QString &nome, QWidget *pai)
{
    auto *d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(FormatoDataQt());
    return d;
}

void NovoPeriodo(QWidget *pai, QDateEdit *&inicio, QDateEdit *&fim, const QDate &de, const QDate &ate,
                 const QString &nomeInicio, const QString &nomeFim)
{
    inicio = NovoSeletorData(nomeInicio, pai);
    fim = NovoSeletorData(nomeFim, pai);
    inicio->setDate(de);
    fim->setDate(ate);
}

QString ConexaoRelatorios()
{
    // Without the central data module, the name "cnBD" is used.
    return dmBovanta ? dmBovanta->nomeConexao() : QStringLiteral("cnBD");
}

QString NomeFazenda(const QString &conexao, int idFazenda)
{
    Consulta c(conexao);
    c.definirSQL({QStringLiteral("select nome from origem_destinos where id_origem_destino = :P00")});
    c.definirParametro(QStringLiteral("P00"), idFazenda);
    // Returns empty both when the query fails to open and when no row matches.
    if (!c.abrir() || c.vazia())
        return {};
    return c.valor(QStringLiteral("NOME")).toString().trimmed();
}

FimEspera EmEspera(QWidget *janela, const QString &conexao, std::initializer_list<QPushButton *> botoes,
                   const std::function<bool()> &trabalho)
{
    // The buttons come back however the work ends (a button may go with
    // its window meanwhile).
    std::vector<QPointer<QPushButton>> desligados;
    for (QPushButton *b : botoes) {
        b->setEnabled(false);
        desligados.emplace_back(b);
    }
    // The guard runs on every way out, including a rethrow. The wait below is destroyed before the
    // guard runs, so the wait ends before the buttons come back on.
    const auto religar = qScopeGuard([&desligados] {
        for (const QPointer<QPushButton> &b : desligados)
            if (b)
                b->setEnabled(true);
    });
    const AndamentoRelatorio espera(janela);
    bool ok = false;
    try {
        // ok is written inside the work, which runs on another thread, and read only after
        // ExecutarEmEspera has returned.
        ExecutarEmEspera(conexao, [&] { ok = trabalho(); });
        // A Cancel pressed as the work ended counts: the user saw the wait
        // still up, and is shown nothing.
        RelatarEspera(0);
    } catch (const RelatorioCancelado &) {
        // The Cancel belongs to an outer wait, so it goes on to that wait's report.
        if (!espera.principal())
            throw; // the outer wait's: its report ends there
        return FimEspera::Cancelada;
    }
    // A false result from trabalho gives Falhou.
    return ok ? FimEspera::Pronta : FimEspera::Falhou;
}

FimEspera PrepararEVisualizar(QWidget *janela, const QString &conexao, QPushButton *botao,
                              const std::function<bool()> &preparar, const std::function<QSqlError()> &erro,
                              const std::function<void()> &visualizar)
{
    const FimEspera fim = EmEspera(janela, conexao, {botao}, preparar);
    // erro() is called only on failure; a Cancel shows nothing.
    if (fim == FimEspera::Falhou)
        TratarErroBD(erro());
    else if (fim == FimEspera::Pronta)
        visualizar();
    return fim;
}

JanelaSelecaoRelatorio::JanelaSelecaoRelatorio(const QString &nome, const QString &titulo, QWidget *pai)
    : QDialog(pai)
{
    setObjectName(nome);
    setWindowTitle(titulo);
}

void JanelaSelecaoRelatorio::montar(QWidget *form, std::initializer_list<QPushButton *> botoes, bool teclas)
{
    Colorir(form, CorCadastro);
    QWidget *painel = PainelFuncoes(this, botoes, true);
    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(form);
    coluna->addWidget(painel);
    // botoes must hold at least one button, since the first and last are read without a check;
    // with a single button, both keys click it.
    QPushButton *primeiro = *botoes.begin(), *ultimo = *(botoes.end() - 1);
    // The last button rejects even when teclas is false.
    connect(ultimo, &QPushButton::clicked, this, &QDialog::reject);
    if (!teclas)
        return;
    // click() emits clicked, so each key runs the same handlers as its button.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, primeiro, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, ultimo, &QPushButton::click);
}

} // namespace bovanta
