/*
 * Lists coverings, or inseminations in the TfmINSEMINACOES variant, through the shared
 * TfmListaReproducao, and opens the covering entry to insert, edit or view. m_inseminacao, fixed
 * by the protected constructor, chooses the window name, the titles, the entry class, how the type
 * column is shown and the filter name used for batch coverings. Delete asks ServicoCoberturas for
 * a refusal before deleting. Print runs the animal report filter only when TfmLSTANI is
 * registered. The buttons are switched off while an entry or the filter is open and switched back
 * on afterwards.
 */
#include "repro/tfmcoberturas.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/rotinasbd.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/mensagens/mensagens.h"
#include "core/regras/coberturas.h"
#include "repro/tfmcadcoberturas.h"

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
    // Any code other than MC or IA, null included, gets the third text.
    return TextoIdioma(s == QLatin1String("MC") ? 212 : s == QLatin1String("IA") ? 213 : 214);
}

QString textoControle(const QVariant &v)
{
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

// The list filters by the female through CB.FG_ID_ANIMAL and by date through CB.DATA.
TfmCOBERTURAS::TfmCOBERTURAS(Consulta *qrCOB, bool inseminacao, QWidget *pai)
    : TfmListaReproducao(qrCOB, QStringLiteral("CB.FG_ID_ANIMAL"), QStringLiteral("CB.DATA"), pai),
      m_inseminacao(inseminacao)
{
    setObjectName(inseminacao ? QStringLiteral("fmINSEMINACOES") : QStringLiteral("fmCOBERTURAS"));
    setWindowTitle(TextoIdioma(inseminacao ? 767 : 768));
    // Default display: the entry runs modally and its exec result is returned.
    mostrarEntrada = [](TfmCADCOBERTURAS *e) { return e->exec(); };

    definirColunasDoAnimal({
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
    definirOrdenacoesDoAnimal(QStringLiteral("ANIMAL,CB.DATA DESC,CB.NROCOBERTURA DESC"), QStringLiteral("ANIMAL DESC"));
    btIMP->setText(TextoIdioma(815));
    btIMP->setToolTip(QString());
}

void TfmCOBERTURAS::showEvent(QShowEvent *evento)
{
    habilitarBotoes(true);
    TfmListaReproducao::showEvent(evento);
}

TfmCADCOBERTURAS *TfmCOBERTURAS::criarEntrada()
{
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
    // A closed data set is reopened before the insert starts.
    if (!dados()->ativa())
        reabrir();
    habilitarBotoes(false);
    // The entry belongs to this call and is destroyed when incluir returns, after abrirEntrada has
    // finished.
    std::unique_ptr<TfmCADCOBERTURAS> entrada(criarEntrada());
    entrada->setWindowTitle(TextoIdioma(m_inseminacao ? 767 : 768) + QStringLiteral(" - ") + TextoIdioma(190));
    abrirEntrada(ModoEntrada::Inserir, [&] { mostrar(entrada.get()); });
    habilitarBotoes(true);
}

void TfmCOBERTURAS::editar()
{
    // Reset on every edit, because an inactive female turns it off below.
    EdicaoPermitida = true;
    if (!linhaEscolhida(haLinhaAtual()))
        return;
    habilitarBotoes(false);
    std::unique_ptr<TfmCADCOBERTURAS> entrada(criarEntrada());
    QString erro;
    const int femea = dados()->valor(QStringLiteral("FG_ID_ANIMAL")).toInt();
    // A female that AnimalInativo reports as inactive gets message 222, and her covering opens
    // view-only under her name and birth date.
    if (AnimalInativo(dados()->banco(), femea, &erro)) {
        MostrarMensagem(false, 222);
        EdicaoPermitida = false;
        TextoAuxiliar = TextoIdioma(632);
        entrada->definirSomenteConsulta(dados()->valor(QStringLiteral("ANIMAL")).toString(),
                                        dados()->valor(QStringLiteral("NASCIMENTO")).toDate());
    } else {
        TextoAuxiliar = TextoIdioma(289);
    }
    entrada->setWindowTitle(TextoIdioma(m_inseminacao ? 767 : 768) + QStringLiteral(" - ") + TextoAuxiliar);
    // The mode follows EdicaoPermitida: Editar when allowed, Consultar otherwise.
    abrirEntrada(EdicaoPermitida ? ModoEntrada::Editar : ModoEntrada::Consultar, [&] { mostrar(entrada.get()); });
    habilitarBotoes(true);
}

void TfmCOBERTURAS::excluir()
{
    if (!linhaEscolhida(haLinhaAtual()))
        return;
    const int id = dados()->valor(QStringLiteral("ID_COBERTURA")).toInt();
    ServicoCoberturas servico(dados()->banco());
    const auto recusa = servico.RecusaExcluirCobertura(id);
    // confirmarExclusao gets the refusal and the service error; nothing is deleted unless it
    // returns true.
    if (!confirmarExclusao(recusa, servico.ultimoErro()))
        return;
    ResultadoExclusao r;
    // aguardandoExclusao wraps the delete; its result is shown afterwards by mostrarFalhaExclusao.
    aguardandoExclusao([&] { r = servico.ExcluirCobertura(id); });
    mostrarFalhaExclusao(r.recusa, r.erro);
    // The list is reopened after every delete attempt, failed or not.
    reabrir();
    btEXC->setEnabled(true);
}

void TfmCOBERTURAS::imprimir()
{
    if (!RegistroJanelas::global().disponivel(QStringLiteral("TfmLSTANI")))
        return;
    habilitarBotoes(false);
    // The list is reopened only when the filter reports true.
    if (executarFiltroAnimais(m_inseminacao ? QStringLiteral("Inseminacao") : QStringLiteral("Cobertura"),
                              (TextoIdioma(36) + QStringLiteral(" - ") + TextoIdioma(m_inseminacao ? 820 : 824)).toUpper(),
                              {{"ckINATIVO", true}, {"ckMACHO", false}, {"ckFEMEA", true}}))
        reabrir();
    habilitarBotoes(true);
}

} // namespace bovanta
