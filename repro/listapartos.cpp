/*
 * Lists the births or abortions and drives their entry windows. incluir and editar make a fresh
 * entry with criarEntrada, open it in the right mode, and show it through mostrar, which reopens
 * the list afterwards. excluir removes the row through ServicoCoberturas. The list's buttons are
 * disabled for the length of each action. For abortions the calf columns are left out and an
 * existing record opens for viewing only.
 */
#include "repro/listapartos.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/rotinasbd.h"
#include "repro/entradaparto.h"
#include "core/janelas/rotinasjanela.h"
#include "core/mensagens/mensagens.h"
#include "core/regras/coberturas.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>

#include <memory>

namespace bovanta {

ListaPartos::ListaPartos(bool aborto, int titulo, Consulta *partos, Consulta *sessoes, QWidget *pai)
    : TfmListaReproducao(partos, QStringLiteral("PT.FG_ID_ANIMAL"), QStringLiteral("PT.DATA"), pai), m_aborto(aborto),
      m_titulo(titulo), m_sessoes(sessoes)
{
    setWindowTitle(TextoIdioma(titulo));
    // By default the entry is shown modally with exec; mostrarEntrada is a member, so another way
    // of showing can take its place.
    mostrarEntrada = [](EntradaParto *e) { return e->exec(); };
    QList<ColunaLista> colunas{
        {QStringLiteral("NROPARTO"), TextoIdioma(221)},
        {QStringLiteral("TIPO_PARTO"), TextoIdioma(222)},
        {QStringLiteral("DATA_COBERTURA"), TextoIdioma(200)},
    };
    // The calf's sex, weight and situation only exist for births.
    if (!aborto)
        colunas << ColunaLista{QStringLiteral("SEXO_CRIA"), TextoIdioma(83)}
                << ColunaLista{QStringLiteral("PESO_CRIA"), TextoIdioma(44)}
                << ColunaLista{QStringLiteral("SITUACAO"), TextoIdioma(446)};
    colunas << ColunaLista{QStringLiteral("APTIDAO"), TextoIdioma(253)};
    definirColunasDoAnimal(colunas);
    definirOrdenacoesDoAnimal(QStringLiteral("ANIMAL,PT.DATA DESC"), QStringLiteral("ANIMAL,PT.DATA DESC"));
    // Nothing to print or pick from here.
    semImpressao();
}

int ListaPartos::mostrar(EntradaParto *entrada)
{
    const int r = exibirEntrada(entrada, mostrarEntrada);
    // The list is reopened whatever the entry returned, so a save made inside it shows up.
    reabrir();
    return r;
}

void ListaPartos::incluir()
{
    // A closed data set is reopened before inserting.
    if (!dados()->ativa())
        reabrir();
    HabilitarBotoes(this, false);
    TextoAuxiliar = QStringLiteral("INSERINDO");
    // The entry lives until incluir returns, after abrirEntrada has run the lambda that shows it.
    std::unique_ptr<EntradaParto> entrada(criarEntrada());
    entrada->setWindowTitle(TextoIdioma(m_titulo) + QStringLiteral(" - ") + TextoIdioma(190));
    abrirEntrada(ModoEntrada::Inserir, [&] { mostrar(entrada.get()); });
    HabilitarBotoes(this, true);
}

void ListaPartos::editar()
{
    if (!linhaEscolhida(haLinhaAtual()))
        return;
    HabilitarBotoes(this, false);
    bool editavel = !m_aborto;
    bool inativa = false;
    // For a birth, a dam found inactive turns the edit into a view-only opening with a message. A
    // failed query shows its error, re-enables the buttons and opens nothing.
    if (!m_aborto) {
        QString erro;
        inativa = AnimalInativo(dados()->banco(),
                                dados()->valor(QStringLiteral("FG_ID_ANIMAL")).toInt(), &erro);
        if (!erro.isEmpty()) {
            MostrarErro(erro);
            HabilitarBotoes(this, true);
            return;
        }
        if (inativa) {
            MostrarMensagem(false, 222);
            editavel = false;
        }
    }
    EdicaoPermitida = editavel;
    // Three cases: an inactive dam, an abortion, and an editable birth each get their own
    // auxiliary text.
    TextoAuxiliar = inativa ? TextoIdioma(632) : m_aborto ? QStringLiteral("EDITANDO") : TextoIdioma(289);
    std::unique_ptr<EntradaParto> entrada(criarEntrada());
    entrada->definirSomenteConsulta(inativa);
    entrada->setWindowTitle(TextoIdioma(m_titulo) + QStringLiteral(" - ") + (inativa ? TextoIdioma(632) : TextoIdioma(289)));
    abrirEntrada(editavel ? ModoEntrada::Editar : ModoEntrada::Consultar, [&] { mostrar(entrada.get()); });
    HabilitarBotoes(this, true);
}

void ListaPartos::excluir()
{
    if (!linhaEscolhida(haLinhaAtual()))
        return;
    // Nothing is deleted unless the question is answered yes.
    if (MostrarMensagem(true, 3) != RespostaSim)
        return;
    HabilitarBotoes(this, false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ServicoCoberturas servico(dados()->banco());
    const ResultadoExclusao r = servico.ExcluirParto(dados()->valor(QStringLiteral("ID_PARTO")).toInt());
    QApplication::restoreOverrideCursor();
    // A nonzero refusal is a message number and is shown instead of deleting. Otherwise a
    // non-empty error text is passed on as a statement error.
    if (r.recusa)
        MostrarMensagem(false, r.recusa);
    else if (!r.erro.isEmpty())
        TratarErroBD(QSqlError(QString(), r.erro, QSqlError::StatementError), dados());
    // The list is reopened in every outcome, refusal and error included.
    reabrir();
    HabilitarBotoes(this, true);
}

} // namespace bovanta
