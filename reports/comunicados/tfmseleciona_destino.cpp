/*
 * Gives the choice of the other establishment of an entry or exit notice and prints it. The list
 * runs over a query of ORIGEM_DESTINOS that the window makes its own child. definirComunicado has
 * to come before F1, because PrepararComunicado and imprimir only read the stored kind, rows and
 * guides. F1 takes a number, builds the parameters from the login farm and the current row,
 * previews the pages and closes the window.
 */
#include "reports/comunicados/tfmseleciona_destino.h"

#include "reports/comunicados/notascomunicado.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/mensagens/tratadorerros.h"

#include <QPushButton>
#include <QTableView>

namespace bovanta {

namespace {

Consulta *novaConsultaDestinos(const QString &conexao)
{
    auto *qrDES = new Consulta(conexao);
    qrDES->setObjectName(QStringLiteral("qrDES"));
    qrDES->definirSQL({QStringLiteral("SELECT ") + ColunasEstabelecimento().join(QLatin1Char(',')),
                       QStringLiteral("FROM ORIGEM_DESTINOS")});
    return qrDES;
}

const OpcoesLista OpcoesDestino{.pesquisa = {.comPeriodo = false},
                                .configuracoes = OpcoesLista::Configuracoes::Nenhuma};

} // namespace

TfmSELECIONA_DESTINO::TfmSELECIONA_DESTINO(const QString &conexao, QWidget *pai)
    : ListaRegistros(novaConsultaDestinos(conexao), pai, OpcoesDestino)
    , m_conexao(conexao)
{
    // The query is built with no parent before the base class exists, so this makes it a child of
    // the window, which is freed on close.
    dados()->setParent(this);
    setObjectName(QStringLiteral("fmSELECIONA_DESTINO"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(TextoIdioma(244));
    // Only the grid: the establishments are few, the current row is the choice.
    pesquisa()->hide();
    btIMP = botaoFuncao("btIMP", TextoIdioma(298), QString(), Qt::Key_F1, [this] { imprimir(); });
    btSAI = botaoFuncao("btSAI", TextoIdioma(3), QString(), Qt::Key_F2, [this] { reject(); });
    definirColunas({{QStringLiteral("CODIGO"), TextoIdioma(79)}, {QStringLiteral("NOME"), TextoIdioma(80)}});
    resize(480, 400);
}

void TfmSELECIONA_DESTINO::definirComunicado(TipoComunicado tipo, const TabelaDados &linhas, const QStringList &guias)
{
    m_tipo = tipo;
    m_linhas = linhas;
    m_guias = guias;
}

void TfmSELECIONA_DESTINO::showEvent(QShowEvent *evento)
{
    ListaRegistros::showEvent(evento);
    // Only when the query was not yet open and reopening it worked: the first row becomes current,
    // so F1 has a choice without a click.
    if (!dados()->ativa() && reabrir())
        gdGRID->selectRow(0);
}

bool TfmSELECIONA_DESTINO::PrepararComunicado()
{
    QSqlError erro;
    const auto fazenda = LerEstabelecimento(m_conexao, CodigoFazenda, &erro);
    if (!fazenda) {
        TratarErroBD(erro);
        return false;
    }
    QString numero;
    try {
        numero = NumerarComunicado(PastaPrograma);
    } catch (...) {
        TratarExcecao(std::current_exception());
        return false;
    }
    // With no rows an empty establishment is passed, so the notice still prints with a blank other
    // end.
    const Estabelecimento escolhido = dados()->vazia() ? Estabelecimento{} : EstabelecimentoAtual(*dados());
    m_parametros = ParametrosComunicadoSaida(numero, m_guias, *fazenda, escolhido, m_linhas.quantidade());
    return true;
}

void TfmSELECIONA_DESTINO::imprimir()
{
    // The button stays disabled while the number is taken and is enabled again whatever the
    // outcome.
    btIMP->setEnabled(false);
    const bool pronto = PrepararComunicado();
    btIMP->setEnabled(true);
    if (!pronto)
        return;
    const ModeloPaginas paginas = PaginasComunicado(LayoutComunicadoSaida(m_tipo, m_parametros), m_linhas);
    VisualizarRelatorio(paginas, this);
    // Runs after the preview returns; rejecting closes the window, which frees it and its query.
    reject();
}

} // namespace bovanta
