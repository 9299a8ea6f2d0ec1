/*
 * Lists coverings, or inseminations in insemination mode, over the shared qrCOB data set, building
 * on the generic reproduction list. The constructor sets the title, columns and orderings. Include
 * and edit build an entry dialog of the matching kind and run it through abrirEntrada in insert,
 * edit or read-only mode. Before asking for confirmation, delete asks ServicoCoberturas whether
 * the covering may be removed. Print opens the registered TfmLSTANI filter preset for females.
 * Buttons stay disabled while a child dialog runs, and the data set is reopened after deletes and
 * prints.
 */
#include "tfmcoberturas.h"

#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/consulta.h"
#include "dados/errobd.h"
#include "dados/rotinasbd.h"
#include "janelas/registrojanelas.h"
#include "janelas/rotinasjanela.h"
#include "mensagens/mensagens.h"
#include "regras/coberturas.h"
#include "tfmcadcoberturas.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSqlDatabase>

#include <memory>

namespace bovanta {

namespace {

QString textoTipoLongo(const QVariant &sigla)
{
    const QString s = sigla.toString();
    // "MC" shows text 212 and "IA" shows text 213; any other value, including empty or null, shows
    // text 214.
    return TextoIdioma(s == QLatin1String("MC") ? 212 : s == QLatin1String("IA") ? 213 : 214);
}

QString textoControle(const QVariant &v)
{
    // The stored code is trimmed before ServicoCoberturas maps it to its text, so padded codes
    // still match.
    return ServicoCoberturas::TextoControle(v.toString().trimmed());
}

} // namespace

void TfmCOBERTURAS::habilitarBotoes(bool habilitar)
{
    HabilitarBotoes(this, habilitar);
    // Batch coverings need the report filter of the reports.
    btIMP->setEnabled(habilitar && RegistroJanelas::global().disponivel(QStringLiteral("TfmLSTANI")));
}

TfmCOBERTURAS::TfmCOBERTURAS(Consulta *qrCOB, QWidget *pai) : TfmCOBERTURAS(qrCOB, false, pai) {}

TfmINSEMINACOES::TfmINSEMINACOES(Consulta *qrCOB, QWidget *pai) : TfmCOBERTURAS(qrCOB, true, pai) {}

TfmCOBERTURAS::TfmCOBERTURAS(Consulta *qrCOB, bool inseminacao, QWidget *pai)
    : TfmListaReproducao(qrCOB, QStringLiteral("CB.FG_ID_ANIMAL"), QStringLiteral("CB.DATA"), pai),
      m_inseminacao(inseminacao)
{
    setObjectName(inseminacao ? QStringLiteral("fmINSEMINACOES") : QStringLiteral("fmCOBERTURAS"));
    setWindowTitle(TextoIdioma(inseminacao ? 767 : 768));
    // mostrar hands this function to exibirEntrada; by default it shows the entry modally and
    // returns the dialog's result.
    mostrarEntrada = [](TfmCADCOBERTURAS *e) { return e->exec(); };

    // When RotuloBrinco is empty, text 304 is used instead; the same label titles the DNOME column
    // and its ordering.
    const QString manejo = RotuloBrinco.isEmpty() ? TextoIdioma(304) : RotuloBrinco;
    // In insemination mode TIPO1 is shown as stored, while coverings show it through
    // textoTipoLongo.
    definirColunas({
        {QStringLiteral("ANIMAL"), TextoIdioma(64)},
        {QStringLiteral("DNOME"), manejo},
        {QStringLiteral("DATA"), TextoIdioma(4)},
        {QStringLiteral("HORA"), TextoIdioma(224)},
        {QStringLiteral("NROCOBERTURA"), TextoIdioma(205)},
        {QStringLiteral("TIPO1"), TextoIdioma(130),
         inseminacao ? std::function<QString(const QVariant &)>() : textoTipoLongo},
        {QStringLiteral("DATACIO"), TextoIdioma(202)},
        {QStringLiteral("HORACIO"), TextoIdioma(203)},
        {QStringLiteral("TOURO"), TextoIdioma(64) + QLatin1Char('/') + TextoIdioma(206)},
        {QStringLiteral("INSEMINADOR"), TextoIdioma(208)},
        {QStringLiteral("CONTROLE"), TextoIdioma(38), textoControle},
        {QStringLiteral("IDADE"), TextoIdioma(197)},
    });
    // The date ordering has no ANIMAIS column, so its search is by period; the two others search
    // ANIMAIS.COD_ANIMAL and ANIMAIS.NOME with the typed text. The first entry is ordering 1,
    // which showEvent picks when none is selected.
    definirOrdenacoes({
        {TextoIdioma(64), QStringLiteral("ANIMAL,CB.DATA DESC,CB.NROCOBERTURA DESC"), QStringLiteral("ANIMAL DESC"),
         QStringLiteral("COD_ANIMAL")},
        {TextoIdioma(4), QStringLiteral("CB.DATA DESC"), QStringLiteral("CB.DATA DESC"), QString()},
        {manejo, QStringLiteral("DNOME,CB.DATA DESC"), QStringLiteral("DNOME DESC"), QStringLiteral("NOME")},
    });
    // F4 is relabelled as the batch action, and the base class tooltip is cleared.
    btIMP->setText(TextoIdioma(815));
    btIMP->setToolTip(QString());
}

void TfmCOBERTURAS::showEvent(QShowEvent *evento)
{
    // Buttons are re-enabled before the base showEvent reopens the data set and applies the
    // ordering.
    habilitarBotoes(true);
    TfmListaReproducao::showEvent(evento);
}

TfmCADCOBERTURAS *TfmCOBERTURAS::criarEntrada()
{
    // Both entry kinds are returned through the TfmCADCOBERTURAS type, work on this list's data
    // set and have this window as parent.
    if (m_inseminacao)
        return new TfmCADINSEMINACOES(dados(), this);
    return new TfmCADCOBERTURAS(dados(), this);
}

int TfmCOBERTURAS::mostrar(TfmCADCOBERTURAS *entrada)
{
    return exibirEntrada(entrada, mostrarEntrada);
}

void TfmCOBERTURAS::incluir()
{
    // Opens the data set first if it is inactive, so the insert has an open data set to work on.
    if (!dados()->ativa())
        reabrir();
    habilitarBotoes(false);
    // The unique_ptr deletes the entry when incluir returns; deleting a Qt child also detaches it
    // from its parent, so the window does not delete it a second time.
    std::unique_ptr<TfmCADCOBERTURAS> entrada(criarEntrada());
    entrada->setWindowTitle(TextoIdioma(m_inseminacao ? 767 : 768) + QStringLiteral(" - ") + TextoIdioma(190));
    // The lambda refers to the local entry, so it is valid only while incluir is running.
    abrirEntrada(ModoEntrada::Inserir, [&] { mostrar(entrada.get()); });
    habilitarBotoes(true);
}

void TfmCOBERTURAS::editar()
{
    // Reset on every edit, because an inactive animal in a previous edit left it false; it is set
    // before the row check, so returning early also leaves it true.
    EdicaoPermitida = true;
    if (!haLinhaAtual()) {
        MostrarMensagem(false, 62);
        return;
    }
    habilitarBotoes(false);
    std::unique_ptr<TfmCADCOBERTURAS> entrada(criarEntrada());
    QString erro;
    const int femea = dados()->valor(QStringLiteral("FG_ID_ANIMAL")).toInt();
    // If the female is inactive, the entry becomes read-only for her animal code and birth date,
    // and abrirEntrada runs in Consultar mode instead of Editar.
    if (AnimalInativo(dados()->banco(), femea, &erro)) {
        MostrarMensagem(false, 222);
        EdicaoPermitida = false;
        TextoAuxiliar = TextoIdioma(632);
        entrada->definirSomenteConsulta(dados()->valor(QStringLiteral("ANIMAL")).toString(),
                                        dados()->valor(QStringLiteral("NASCIMENTO")).toDate());
    } else {
        TextoAuxiliar = TextoIdioma(289);
    }
    // The title ends with text 632 for the read-only case or text 289 for a normal edit.
    entrada->setWindowTitle(TextoIdioma(m_inseminacao ? 767 : 768) + QStringLiteral(" - ") + TextoAuxiliar);
    abrirEntrada(EdicaoPermitida ? ModoEntrada::Editar : ModoEntrada::Consultar, [&] { mostrar(entrada.get()); });
    habilitarBotoes(true);
}

void TfmCOBERTURAS::excluir()
{
    if (!haLinhaAtual()) {
        MostrarMensagem(false, 62);
        return;
    }
    const int id = dados()->valor(QStringLiteral("ID_COBERTURA")).toInt();
    ServicoCoberturas servico(dados()->banco());
    // An empty result means the check itself failed and ultimoErro explains why; a nonzero value
    // is the number of the refusal message; zero allows the delete.
    const auto recusa = servico.RecusaExcluirCobertura(id);
    if (!recusa) {
        MostrarErro(servico.ultimoErro());
        return;
    }
    if (*recusa) {
        MostrarMensagem(false, *recusa);
        return;
    }
    // Only a yes to confirmation message 3 goes on to delete.
    if (MostrarMensagem(true, 3) != RespostaSim)
        return;
    // The delete button is off and the wait cursor shown during the delete; the cursor is restored
    // before any message box appears.
    btEXC->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ResultadoExclusao r = servico.ExcluirCobertura(id);
    QApplication::restoreOverrideCursor();
    // A refusal message takes precedence over an error text; in either case the data set is
    // reopened afterwards, so the grid shows what the database now holds.
    if (r.recusa)
        MostrarMensagem(false, r.recusa);
    else if (!r.erro.isEmpty())
        MostrarErro(r.erro);
    reabrir();
    btEXC->setEnabled(true);
}

void TfmCOBERTURAS::imprimir()
{
    // A null result, when the filter is not registered or the data module is missing, leaves the
    // list untouched.
    QDialog *filtro = RegistroJanelas::global().obter(QStringLiteral("TfmLSTANI"));
    if (!filtro)
        return;
    habilitarBotoes(false);
    // These shared variables are set before the filter runs, so it runs as a management listing of
    // coverings or inseminations.
    TipoListagem = QStringLiteral("MANEJO");
    ModoOperacao = m_inseminacao ? QStringLiteral("Inseminacao") : QStringLiteral("Cobertura");
    filtro->setWindowTitle((TextoIdioma(36) + QStringLiteral(" - ") + TextoIdioma(m_inseminacao ? 820 : 824)).toUpper());
    if (auto *b = filtro->findChild<QPushButton *>(QStringLiteral("btIMP")))
        b->setText(QStringLiteral("F1 - ") + TextoIdioma(360));
    // ckINATIVO and ckFEMEA are checked and ckMACHO is unchecked, and all three are locked; a box
    // not found by name is skipped.
    const std::pair<const char *, bool> caixas[] = {{"ckINATIVO", true}, {"ckMACHO", false}, {"ckFEMEA", true}};
    for (const auto &[nome, marcada] : caixas) {
        if (auto *c = filtro->findChild<QCheckBox *>(QLatin1String(nome))) {
            c->setChecked(marcada);
            c->setEnabled(false);
        }
    }
    filtro->exec();
    reabrir();
    habilitarBotoes(true);
}

} // namespace bovanta
