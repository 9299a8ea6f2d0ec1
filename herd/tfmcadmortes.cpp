/*
 * The death entry binds the current row of the shared sanitary data set to date, time, animal and
 * cause-of-death controls, and saves through the death routines. The constructor opens two lookups
 * on qrDAD_SAN's connection: qrANI_MORTE for the animal, which returns no rows until preparar
 * gives it the death condition, and qrCAU for the causes. Showing runs preparar, which filters the
 * animal query, loads the bound fields and refreshes the cause description. Hovering the animal
 * combo fills a floating grid from qrANI_MORTE, and moving over the panel hides it. gravar checks
 * the death refusals and field validation before writing, and accepts only when the row was
 * written.
 */
#include "herd/tfmcadmortes.h"
#include "core/dados/rotinasbd.h"

#include "core/janelas/auxiliarjanelas.h"
#include "herd/morte.h"
#include "register/tfmpesqanimal.h"

#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bovanta {

QString CondicaoAnimaisMorte(const QString &alias)
{
    return CondicaoAnimalAtivo(alias, SemCategoria::Incluido);
}

void PreencherGradeAnimal(const Consulta &consulta, QTableWidget *grade)
{
    if (!grade)
        return;
    // The grid is filled only with a current row that has a non-null ID_ANIMAL; either way it is
    // shown and raised below.
    if (consulta.linhaAtual() >= 0 && !consulta.nulo(QStringLiteral("ID_ANIMAL"))) {
        static const char *const rotulos[] = {"Data Nascto:", "Categoria..:", "Local......:", "Lote.......:",
                                              "Sexo.......:"};
        static const char *const colunas[] = {"DATA_NASCIMENTO", "CATEG", "LOCAL", "LOTE", "SEXO"};
        // Rows 0 to 4 of columns 0 and 1 are written, so the grid must already have at least five
        // rows and two columns.
        for (int i = 0; i < 5; ++i) {
            const QVariant v = consulta.valor(QLatin1String(colunas[i]));
            // A date value prints as dd/MM/yyyy, for example 5 March 2021 as "05/03/2021"; every
            // other column is shown as its text.
            const QString texto = v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                                  : v.toString();
            // setItem takes ownership of the new item and deletes any item already in that cell,
            // so repeated hovering replaces items rather than piling them up.
            grade->setItem(i, 0, new QTableWidgetItem(QLatin1String(rotulos[i])));
            grade->setItem(i, 1, new QTableWidgetItem(texto));
        }
    }
    grade->show();
    grade->raise();
}

TfmCADMORTES::TfmCADMORTES(Consulta *qrDAD_SAN_, QWidget *pai)
    : EditorRegistro(pai), qrDAD_SAN(qrDAD_SAN_)
{
    setObjectName(QStringLiteral("fmCADMORTES"));
    setWindowTitle(TextoIdioma(242) + QStringLiteral(" - ") + TextoIdioma(796));
    lerConfiguracoes();
    const QString conexao = qrDAD_SAN->conexao();
    // WHERE 1 = 0 keeps the query empty until preparar filters it. The LEFT JOINs keep animals
    // with no category, group or location, whose codes then come back null.
    qrANI_MORTE = criarConsulta(
        conexao, "qrANI_MORTE",
        {
            QStringLiteral("SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.NOME, A.SEXO, A.DATA_NASCIMENTO, A.FG_ID_CATEGORIA,"),
            QStringLiteral("  CT.CODIGO AS CATEG, LT.CODIGO AS LOTE, LC.CODIGO AS LOCAL"),
            QStringLiteral("FROM ANIMAIS A"),
            QStringLiteral("LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = A.FG_ID_CATEGORIA"),
            QStringLiteral("LEFT JOIN LOTES LT ON LT.ID_LOTE = A.FG_ID_LOTE"),
            QStringLiteral("LEFT JOIN LOCAIS LC ON LC.ID_LOCAL = A.FG_ID_LOCAL"),
            QStringLiteral("WHERE 1 = 0"),
        },
        {TextoIdioma(79) + QStringLiteral("=A.COD_ANIMAL;A.COD_ANIMAL DESC")});
    qrCAU = criarConsulta(conexao, "qrCAU", {QStringLiteral("SELECT ID_CAUSAS_MORTIS, CODIGO, DESCRICAO FROM CAUSAS_MORTIS")},
                          {TextoIdioma(79) + QStringLiteral("=CODIGO;CODIGO DESC")});

    const Paineis paineis = montarPaineis({.aDireita = true, .comFechar = true});
    QWidget *pnCAD = paineis.pnCAD;
    DataHora momento = criarDataHora(pnCAD, QStringLiteral("dd/MM/yyyy"));
    edDATA = momento.edDATA;
    edHORA = momento.edHORA;
    const CamposAnimal animal = criarCamposAnimal(pnCAD, "btPESQ");
    cbANI = animal.cbANI;
    edNOME = animal.edNOME;
    btPESQ = animal.botao;
    cbCAU = CriarWidget<QComboBox>(pnCAD, "cbCAU");
    edDESC_CAU = CriarEditLeitura(pnCAD, "edDESC_CAU");
    ckLIBERA = CriarWidget<QCheckBox>(pnCAD, "ckLIBERA", TextoIdioma(716));
    // The release box starts checked on each new window; its state is passed to GravarMorte.
    ckLIBERA->setChecked(true);
    auto *g = new QGridLayout(pnCAD);
    momento.colocar(g, 0);
    animal.colocar(g, 2);
    g->addWidget(CriarRotulo(pnCAD, "lbCAU", TextoIdioma(175), cbCAU), 4, 0);
    g->addWidget(cbCAU, 5, 0);
    g->addWidget(edDESC_CAU, 5, 1);
    g->addWidget(ckLIBERA, 6, 0, 1, 3);
    // Only a valid CorObrigatorio repaints the date's background; the date is the bound field
    // marked mandatory.
    if (CorObrigatorio.isValid()) {
        QPalette p = edDATA->palette();
        p.setColor(QPalette::Base, CorObrigatorio);
        edDATA->setPalette(p);
    }

    btGRA = paineis.btGRA;
    btCAN = paineis.btCAN;
    btFEC = paineis.btFEC;
    gdInfoAnimal = CriarGradeInfoAnimal(this);

    // cbCAU shows qrCAU's CODIGO but writes ID_CAUSAS_MORTIS into the row's FG_ID_CAUSA_MORTIS.
    ligarCampos(qrDAD_SAN, {
        {QStringLiteral("edDATA"), QStringLiteral("DATA"), {.obrigatorio = true}},
        {QStringLiteral("edHORA"), QStringLiteral("HORA")},
        CampoAnimalLigado(qrANI_MORTE),
        {QStringLiteral("edNOME"), QStringLiteral("DNOME")},
        {QStringLiteral("cbCAU"), QStringLiteral("FG_ID_CAUSA_MORTIS"),
         {.referencia = qrCAU, .chaveReferencia = QStringLiteral("ID_CAUSAS_MORTIS"), .exibicaoReferencia = QStringLiteral("CODIGO")}},
    });

    connect(btPESQ, &QPushButton::clicked, this, &TfmCADMORTES::escolherAnimal);
    // Both signals refresh the description, so it follows edits of the cause column as well as
    // moves to another row.
    connect(qrDAD_SAN, &Consulta::rowChanged, this, &TfmCADMORTES::atualizarCausa);
    connect(qrDAD_SAN, &Consulta::linhaAtualMudou, this, &TfmCADMORTES::atualizarCausa);
    connect(qrANI_MORTE, &Consulta::linhaAtualMudou, gdInfoAnimal, &QWidget::hide);
    // Choosing from a drop-down moves on, as a Tab would.
    for (QComboBox *cb : {cbANI, cbCAU})
        connect(cb, &QComboBox::activated, this, [this] { focusNextChild(); });
    // Mouse tracking is needed for MouseMove without a pressed button; the panel's own moves are
    // what hide the grid again.
    cbANI->setMouseTracking(true);
    cbANI->installEventFilter(this);
    pnCAD->setMouseTracking(true);
    pnCAD->installEventFilter(this);
}

bool TfmCADMORTES::eventFilter(QObject *objeto, QEvent *evento)
{
    const QEvent::Type t = evento->type();
    // Entering or moving over the combo looks the row's animal up in qrANI_MORTE; only an animal
    // found there fills and shows the grid.
    if (objeto == cbANI && (t == QEvent::MouseMove || t == QEvent::Enter)) {
        const QVariant animal = qrDAD_SAN->valor(QStringLiteral("FG_ID_ANIMAL"));
        if (!animal.isNull() && qrANI_MORTE->localizar(QStringLiteral("ID_ANIMAL"), animal))
            PreencherGradeAnimal(*qrANI_MORTE, gdInfoAnimal);
    } else if (objeto != cbANI && (t == QEvent::MouseMove || t == QEvent::Leave)) {
        gdInfoAnimal->hide();
    }
    // No event is consumed here; the base filter still sees each one.
    return EditorRegistro::eventFilter(objeto, evento);
}

void TfmCADMORTES::preparar()
{
    // Resetting the flag keeps a save after an earlier cancel from being refused by gravar's first
    // check.
    CancelandoEdicao = false;
    btGRA->setEnabled(true);
    const bool inserindo = qrDAD_SAN->estado() == Consulta::Inserindo;
    prepararLinhaAnimal(*qrDAD_SAN, *qrANI_MORTE, CondicaoAnimaisMorte(u"A"_qs), {}, u"A.ID_ANIMAL"_qs, {qrCAU});
    DestacarEdicao(inserindo, cbANI, edNOME, btPESQ);
    campos()->carregar();
    atualizarCausa();
    gdInfoAnimal->hide();
    if (inserindo)
        cbANI->setFocus();
}

void TfmCADMORTES::atualizarCausa()
{
    // Column 2 of qrCAU is DESCRICAO in its SELECT, so the box shows the chosen cause's
    // description.
    edDESC_CAU->setText(textoDaReferencia(*qrCAU, qrDAD_SAN->valor(QStringLiteral("FG_ID_CAUSA_MORTIS")), 2));
}

bool TfmCADMORTES::gravar()
{
    // A save while cancelling, or with the row neither inserting nor editing, does nothing and
    // returns false.
    if (CancelandoEdicao || !qrDAD_SAN->editando())
        return false;
    const RecusaMorte recusa = RecusaGravarMorte(*qrDAD_SAN);
    // The death refusal is checked first; a validation failure alone returns false with nothing
    // shown here.
    if (recusa != RecusaMorte::Nenhuma || !campos()->validar()) {
        if (recusa != RecusaMorte::Nenhuma) {
            MostrarTexto(AcaoErro::CaixaErro, TextoRecusaMorte(recusa));
            (recusa == RecusaMorte::SemAnimal ? static_cast<QWidget *>(cbANI)
             : recusa == RecusaMorte::SemCausa ? static_cast<QWidget *>(cbCAU)
                                                : static_cast<QWidget *>(edDATA))->setFocus();
        }
        return false;
    }
    // The session id comes from dmBovanta's qrSPE only when that exists and is open; otherwise a
    // null QVariant is passed.
    const QVariant sessao = dmBovanta && dmBovanta->qrSPE->ativa() ? dmBovanta->qrSPE->valor(QStringLiteral("ID_SESSAO"))
                                                                   : QVariant();
    btGRA->setEnabled(false);
    const ResultadoMorte r = GravarMorte(*qrDAD_SAN, sessao, IdFazenda, ckLIBERA->isChecked());
    // After an error the user corrects and saves again.
    btGRA->setEnabled(true);
    if (r.erro.type() != QSqlError::NoError) {
        TratarErroBD(r.erro, qrDAD_SAN);
        return false;
    }
    // A message from the save ends it without closing, with the animal shown in the message.
    if (r.mensagem) {
        // Another desk recorded the animal's death or exit since it was picked.
        MostrarMensagem(false, r.mensagem, r.animal);
        return false;
    }
    // A save that wrote nothing, with no error and no message, returns false silently.
    if (!r.gravado)
        return false;
    // The release outcome is reported only when a release was asked for.
    if (r.liberacaoPedida)
        AvisarResultadoLiberacao(r.liberacao);
    aceitarAtualizandoAnimais();
    return true;
}

void TfmCADMORTES::cancelar()
{
    // F2, Esc and the close box.
    cancelarLinha(*qrDAD_SAN);
}

void TfmCADMORTES::escolherAnimal()
{
    // CondicaoAnimaisMorte() is used here with bare columns; the focus moves to the cause only
    // when an animal was chosen.
    if (escolherAnimalDaLinha(*qrDAD_SAN, CondicaoAnimaisMorte()))
        cbCAU->setFocus();
}

} // namespace bovanta
