// docs/exemplo/tfmlactacoes.cpp
#include "docs/exemplo/tfmlactacoes.h"
#include "docs/exemplo/lactacoes.h"

#include "core/base/textos.h"               // TextoIdioma
#include "core/dados/consulta.h"
#include "core/dados/edicaoregistro.h"      // ExcluirRegistro
#include "core/dados/errobd.h"              // TratarErroBD
#include "core/janelas/auxiliarjanelas.h"   // CriarEdit, CriarRotulo
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"     // HabilitarBotoes
#include "core/mensagens/mensagens.h"       // MostrarMensagem

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace bovanta {

TfmLACTACOES::TfmLACTACOES(Consulta *qrLAC, QWidget *pai)
    : ListaRegistros(qrLAC, pai, {.pesquisa = {.comPeriodo = false}})
{
    setObjectName(QStringLiteral("fmLACTACOES"));
    setWindowTitle(TextoIdioma(1281));
    qrLAC->definirOrdenacoes({TextoIdioma(79) + QStringLiteral("=CODIGO;CODIGO DESC"),
                              TextoIdioma(247) + QStringLiteral("=DESCRICAO;DESCRICAO DESC")});
    qrLAC->selecionarOrdenacao(1);
    definirColunas({{QStringLiteral("CODIGO"), TextoIdioma(79)}, {QStringLiteral("DESCRICAO"), TextoIdioma(247)}});
    botoesEdicao();   // btINC F1, btEDT F2, btEXC F3: incluir / editar / excluir
    botaoFechar();    // btFEC, Ctrl+F
    reabrir();
}

void TfmLACTACOES::aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &, const QDate &)
{
    dados()->definirFiltro(CondicaoBuscaLactacao(tipo, ordenacao), {{QStringLiteral("P00"), texto}});
    reabrir();
}

// The list's glue to its editor: the row is inserted or edited here, the
// editor (from the window registry, by class name) shows it, and a row it
// left pending is dropped.
void TfmLACTACOES::editarNaJanela(bool inclusao)
{
    Consulta *q = dados();
    HabilitarBotoes(this, false);
    if (!(inclusao ? q->inserir() : q->editar()))
        TratarErroBD(q->ultimoErro(), q);
    else if (QDialog *editor = RegistroJanelas::global().obter(QStringLiteral("TfmCADLACTACAO")))
        editor->exec();
    if (q->editando())
        q->cancelar();
    HabilitarBotoes(this, true);
}

void TfmLACTACOES::incluir()
{
    editarNaJanela(true);
}

void TfmLACTACOES::editar()
{
    if (linhaEscolhida(!dados()->vazia()))
        editarNaJanela(false);
}

void TfmLACTACOES::excluir()
{
    if (linhaEscolhida(!dados()->vazia()))
        ExcluirRegistro(*dados(), 3);   // question 3; one transaction
}

// The editor passes its object name to the base, which names the window
// and reads the settings file.
TfmCADLACTACAO::TfmCADLACTACAO(Consulta *qrLAC, QWidget *pai)
    : EditorRegistro(QStringLiteral("fmCADLACTACAO"), pai), m_lac(qrLAC)
{
    const Paineis p = montarPaineis();   // pnCAD, pnFUN with btGRA (F1) and btCAN (F2)
    edCODIGO = CriarEdit(p.pnCAD, "edCODIGO", 10);
    edDESCRICAO = CriarEdit(p.pnCAD, "edDESCRICAO", 40);
    lbCODIGO = CriarRotulo(p.pnCAD, "lbCODIGO", TextoIdioma(79) + QStringLiteral(" *"), edCODIGO);
    lbDESCRICAO = CriarRotulo(p.pnCAD, "lbDESCRICAO", TextoIdioma(247), edDESCRICAO);
    edDESCRICAO->setMinimumWidth(320);
    auto *g = new QGridLayout(p.pnCAD);
    g->addWidget(lbCODIGO, 0, 0);
    g->addWidget(edCODIGO, 1, 0);
    g->addWidget(lbDESCRICAO, 2, 0);
    g->addWidget(edDESCRICAO, 3, 0);
    ligarCampos(qrLAC, {
        {QStringLiteral("edCODIGO"), QStringLiteral("CODIGO"), {.maiusculas = true, .obrigatorio = true}},
        {QStringLiteral("edDESCRICAO"), QStringLiteral("DESCRICAO"), {.maiusculas = true}},
    });
}

void TfmCADLACTACAO::aoMostrar()
{
    const bool inclusao = m_lac->estado() == Consulta::Inserindo;
    setWindowTitle(TextoIdioma(1281) + QStringLiteral(" - ") + TextoIdioma(inclusao ? 190 : 289));
    edCODIGO->setFocus();
}

bool TfmCADLACTACAO::gravar()
{
    if (!campos()->validar())
        return false;
    if (const unsigned recusa = RecusaGravarLactacao(*m_lac)) {
        MostrarMensagem(false, recusa);
        edCODIGO->setFocus();
        return false;
    }
    return gravarEFechar(*m_lac, edCODIGO);   // the post, the list read again, the window closed
}

void TfmCADLACTACAO::cancelar()
{
    cancelarEFechar(m_lac);
}

void RegistrarJanelasLactacoes(Consulta *qrLAC)
{
    RegistroJanelas &registro = RegistroJanelas::global();
    const QPointer<Consulta> dados(qrLAC);
    registro.registrar(QStringLiteral("TfmLACTACOES"), [dados](QWidget *pai) -> QDialog * {
        return dados ? new TfmLACTACOES(dados, pai) : nullptr;
    });
    registro.registrar(QStringLiteral("TfmCADLACTACAO"), [dados](QWidget *pai) -> QDialog * {
        return dados ? new TfmCADLACTACAO(dados, pai) : nullptr;
    });
}

} // namespace bovanta
