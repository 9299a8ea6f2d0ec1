/*
 * Lists the diagnoses through TfmListaReproducao and opens TfmCADDIAGNOSTICOS, with the list's
 * data set and the work sessions, to insert or edit; there is no print action. Edit is refused
 * when RecusaEditarDiagnostico returns a message for the female and the covering date. Delete goes
 * through ServicoCoberturas after its own refusal check and a confirmation.
 */
#include "repro/tfmdiagnosticos.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/rotinasbd.h"
#include "core/janelas/rotinasjanela.h"
#include "core/mensagens/mensagens.h"
#include "core/regras/coberturas.h"
#include "repro/tfmcaddiagnosticos.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>

#include <memory>

namespace bovanta {

TfmDIAGNOSTICOS::TfmDIAGNOSTICOS(Consulta *qrDIA, Consulta *qrSPE, QWidget *pai)
    : TfmListaReproducao(qrDIA, QStringLiteral("D.FG_ID_ANIMAL"), QStringLiteral("D.DATA"), pai), m_sessoes(qrSPE)
{
    setObjectName(QStringLiteral("fmDIAGNOSTICOS"));
    setWindowTitle(TextoIdioma(218));
    mostrarEntrada = [](TfmCADDIAGNOSTICOS *e) { return e->exec(); };
    definirColunasDoAnimal({
        {QStringLiteral("DATA_COBERTURA"), TextoIdioma(200)},
        {QStringLiteral("PRENHA"), TextoIdioma(186),
         [](const QVariant &v) { return TextoIdioma(v.toString().trimmed() == QLatin1String("S") ? 245 : 246); }},
        {QStringLiteral("OBSERVACAO"), TextoIdioma(136)},
    });
    definirOrdenacoesDoAnimal(QStringLiteral("ANIMAL,D.DATA DESC"), QStringLiteral("ANIMAL DESC"));
    semImpressao();
}

int TfmDIAGNOSTICOS::mostrar(TfmCADDIAGNOSTICOS *entrada)
{
    return exibirEntrada(entrada, mostrarEntrada);
}

void TfmDIAGNOSTICOS::incluir()
{
    if (!dados()->ativa())
        reabrir();
    // 190 is the text number that abrir appends to the title.
    abrir(ModoEntrada::Inserir, 190);
}

void TfmDIAGNOSTICOS::editar()
{
    if (!linhaEscolhida(haLinhaAtual()))
        return;
    QSqlError erro;
    // Three outcomes: nullopt for a database error, a nonzero message number for a refusal, and
    // zero to allow the edit.
    const auto recusa = RecusaEditarDiagnostico(dados()->banco(),
                                                dados()->valor(QStringLiteral("FG_ID_ANIMAL")).toInt(),
                                                dados()->valor(QStringLiteral("DATA_COBERTURA")), &erro);
    if (!recusa) {
        TratarErroBD(erro);
        return;
    }
    if (*recusa) {
        MostrarMensagem(false, *recusa);
        return;
    }
    abrir(ModoEntrada::Editar, 289);
}

void TfmDIAGNOSTICOS::abrir(ModoEntrada modo, int textoAcao)
{
    HabilitarBotoes(this, false);
    // The entry belongs to this call, and the buttons come back only after abrirEntrada returns.
    std::unique_ptr<TfmCADDIAGNOSTICOS> entrada(new TfmCADDIAGNOSTICOS(dados(), m_sessoes, this));
    entrada->setWindowTitle(TextoIdioma(218) + QStringLiteral(" - ") + TextoIdioma(textoAcao));
    abrirEntrada(modo, [&] { mostrar(entrada.get()); });
    HabilitarBotoes(this, true);
}

void TfmDIAGNOSTICOS::excluir()
{
    if (!linhaEscolhida(haLinhaAtual()))
        return;
    HabilitarBotoes(this, false);
    const int id = dados()->valor(QStringLiteral("ID_DIAGNOSTICO")).toInt();
    ServicoCoberturas servico(dados()->banco());
    // Same three-way result as in editar: nullopt for an error, nonzero to refuse, zero to go on
    // to the confirmation.
    const auto recusa = servico.RecusaExcluirDiagnostico(id);
    if (!recusa) {
        MostrarErro(servico.ultimoErro());
    } else if (*recusa) {
        MostrarMensagem(false, *recusa);
    } else if (MostrarMensagem(true, 3) == RespostaSim) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const ResultadoExclusao r = servico.ExcluirDiagnostico(id);
        // The wait cursor is restored before any message is shown.
        QApplication::restoreOverrideCursor();
        if (r.recusa)
            MostrarMensagem(false, r.recusa);
        else if (!r.erro.isEmpty())
            MostrarErro(r.erro);
        // Reopens the list after every confirmed attempt, whether it was refused, failed or
        // succeeded.
        reabrir();
    }
    HabilitarBotoes(this, true);
}

} // namespace bovanta
