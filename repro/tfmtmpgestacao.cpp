/*
 * Asks for the gestation days of an unrecorded covering and for the covering bull, exchanging
 * everything with its caller through shared globals. perguntar fills TipoChamada and DataAuxiliar,
 * clears TouroEscolhido and runs the dialog. showEvent hides the days box when TipoChamada is 1.
 * confirmar checks the typed days through ConfirmarDiasGestacao, stores the covering date in
 * DataAuxiliar, and sets RetornoDialogo to 1; cancelling or closing unconfirmed leaves it 0.
 * CamposCobertura is a separate helper that lays out the read-only covering date and days boxes
 * for other entries.
 */
#include "repro/tfmtmpgestacao.h"
#include "core/janelas/widgetsjanela.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "register/condicaopesquisaanimal.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "repro/regrasdiagnostico.h"
#include "register/tfmpesqanimal.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace bovanta {

TfmTMPGESTACAO::TfmTMPGESTACAO(const QString &conexao, QWidget *pai)
    : EditorRegistro(QStringLiteral("fmTMPGESTACAO"), pai)
{
    // Only males, ordered by code, feed the bull combo.
    qrANI_GES = criarConsulta(conexao, "qrANI_GES",
                              {QStringLiteral("SELECT ID_ANIMAL, COD_ANIMAL, NOME, DATA_NASCIMENTO FROM ANIMAIS"),
                               QStringLiteral("WHERE SEXO = 'M'"), QStringLiteral("ORDER BY COD_ANIMAL")});

    auto *pnCAD = new QWidget(this);
    auto *grade = new QGridLayout(pnCAD);
    edTEMPO = CriarEdit(pnCAD, "edTEMPO", 3);
    // At most three digits, so at most 999 days. An empty box passes the validator, and judging it
    // is left to ConfirmarDiasGestacao.
    edTEMPO->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), edTEMPO));
    ColorirEdit(edTEMPO, CorObrigatorio);
    lbTMPGES = CriarRotulo(pnCAD, "lbTMPGES", TextoIdioma(220) + QLatin1Char(':'), edTEMPO);
    lbDIAS = CriarRotulo(pnCAD, "lbDIAS", TextoIdioma(225).toLower());
    grade->addWidget(lbTMPGES, 0, 0);
    grade->addWidget(edTEMPO, 0, 1);
    grade->addWidget(lbDIAS, 0, 2);

    // Bull row: code combo, search button, and a name box that is read-only and never takes focus.
    pnTOURO = CriarWidget<QWidget>(pnCAD, "pnTOURO");
    cbANI = CriarWidget<QComboBox>(pnTOURO, "cbANI");
    cbANI->setToolTip(TextoIdioma(1443));
    edNOME = CriarEdit(pnTOURO, "edNOME");
    edNOME->setReadOnly(true);
    edNOME->setFocusPolicy(Qt::NoFocus);
    btPESQ_ANI = CriarBotao(pnTOURO, "btPESQ_ANI", QStringLiteral("..."));
    auto *linhaTouro = new QHBoxLayout(pnTOURO);
    linhaTouro->setContentsMargins(0, 0, 0, 0);
    linhaTouro->addWidget(cbANI);
    linhaTouro->addWidget(btPESQ_ANI);
    linhaTouro->addWidget(edNOME, 1);
    lbTOURO = CriarRotulo(pnCAD, "lbTOURO", TextoIdioma(206) + QStringLiteral(" (") + TextoIdioma(267) + QLatin1Char(')'),
                          cbANI);
    grade->addWidget(lbTOURO, 1, 0, 1, 3);
    grade->addWidget(pnTOURO, 2, 0, 1, 3);
    Colorir(pnCAD, CorCadastro);

    auto *pnFUN = new QWidget(this);
    btGRA = CriarBotao(pnFUN, "btGRA", TextoIdioma(152));
    btCAN = CriarBotao(pnFUN, "btCAN", TextoIdioma(3));
    auto *linha = new QHBoxLayout(pnFUN);
    linha->addStretch(1);
    linha->addWidget(btGRA);
    linha->addWidget(btCAN);
    Colorir(pnFUN, CorFuncoes);
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addWidget(pnCAD);
    coluna->addWidget(pnFUN);

    if (!qrANI_GES->abrir())
        TratarErroBD(qrANI_GES->ultimoErro(), qrANI_GES);
    // The first item is blank with null data, meaning no bull. buscarTudo loads every row first,
    // so the loop sees the whole set. The combo is rebuilt each time the data set signals
    // resetDone.
    auto preencher = [this] {
        cbANI->clear();
        cbANI->addItem(QString(), QVariant());
        qrANI_GES->buscarTudo();
        const int id = qrANI_GES->indiceColuna(QStringLiteral("ID_ANIMAL"));
        const int cod = qrANI_GES->indiceColuna(QStringLiteral("COD_ANIMAL"));
        for (int i = 0; i < qrANI_GES->quantidadeCarregada(); ++i)
            cbANI->addItem(qrANI_GES->valorEm(i, cod).toString(), qrANI_GES->valorEm(i, id));
        cbANI->setCurrentIndex(0);
    };
    preencher();
    connect(qrANI_GES, &Consulta::resetDone, this, preencher);
    connect(cbANI, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QVariant id = cbANI->itemData(i);
        QString nome;
        // localizar moves the data set to that bull, so NOME is his. The blank item or an id not
        // found leaves the name empty.
        if (!id.isNull() && qrANI_GES->localizar(QStringLiteral("ID_ANIMAL"), id))
            nome = qrANI_GES->valor(QStringLiteral("NOME")).toString();
        edNOME->setText(nome);
    });
    ligarBotoesEdicao(btGRA, btCAN);
    connect(btPESQ_ANI, &QPushButton::clicked, this, &TfmTMPGESTACAO::pesquisarTouro);
    // Delete in the bull's combo leaves no bull.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        // Only a bare Delete while the combo has focus is consumed; every other key passes on.
        if (e->key() != Qt::Key_Delete || !SemModificador(e->modifiers()) || !cbANI->hasFocus())
            return false;
        cbANI->setCurrentIndex(0);
        return true;
    });
}

bool TfmTMPGESTACAO::perguntar(const QString &conexao, QWidget *pai, const QDate &data, int tipoChamada)
{
    // Set before the dialog is built, because showEvent reads TipoChamada. DataAuxiliar must be in
    // dd/MM/yyyy.
    DataAuxiliar = data.toString(QStringLiteral("dd/MM/yyyy"));
    TipoChamada = tipoChamada;
    TouroEscolhido = 0;
    TfmTMPGESTACAO dialogo(conexao, pai);
    dialogo.exec();
    // True only when confirmar set RetornoDialogo to 1 during exec.
    return RetornoDialogo == 1;
}

CamposCobertura::CamposCobertura(QWidget *painel, QGridLayout *grade, int linha)
    : edULTCOB(CriarEditLeitura(painel, "edULTCOB")), edTEMPO(CriarEditLeitura(painel, "edTEMPO"))
{
    // Labels sit on linha, boxes on linha + 1, in columns 0 and 2: for linha 4, labels go on row 4
    // and boxes on row 5.
    grade->addWidget(CriarRotulo(painel, "lbULTCOB", TextoIdioma(204), edULTCOB), linha, 0);
    grade->addWidget(edULTCOB, linha + 1, 0);
    grade->addWidget(CriarRotulo(painel, "lbTEMPO",
                                 TextoIdioma(220) + QStringLiteral(" (") + TextoIdioma(225).toLower() + QLatin1Char(')'),
                                 edTEMPO),
                     linha, 2);
    grade->addWidget(edTEMPO, linha + 1, 2);
}

void CamposCobertura::mostrar(const QDate &data, std::optional<int> dias) const
{
    edULTCOB->setText(TextoDataCaixa(data));
    // No days gives an empty box, not 0.
    edTEMPO->setText(dias ? QString::number(*dias) : QString());
}

void TfmTMPGESTACAO::showEvent(QShowEvent *evento)
{
    // Reset on each show, so an earlier confirmation does not count for this run.
    m_confirmado = false;
    const bool soTouro = TipoChamada == 1;
    for (QWidget *w : std::initializer_list<QWidget *>{lbTMPGES, lbDIAS, edTEMPO})
        w->setVisible(!soTouro);
    setWindowTitle(TextoIdioma(soTouro ? 206 : 220));
    edTEMPO->clear();
    edTEMPO->setFocus();
    EditorRegistro::showEvent(evento);
}

void TfmTMPGESTACAO::closeEvent(QCloseEvent *evento)
{
    // The flag keeps a confirmed result from being zeroed by a close that follows it.
    if (!m_confirmado)
        RetornoDialogo = 0;
    EditorRegistro::closeEvent(evento);
}

void TfmTMPGESTACAO::confirmar()
{
    // Days are checked only when the call is not bull-only. A refusal shows its message, clears
    // the box and keeps the dialog open with no global changed.
    if (TipoChamada != 1) {
        const ConfirmacaoGestacao c = ConfirmarDiasGestacao(edTEMPO->text(), DataAuxiliar);
        if (c.recusa) {
            MostrarMensagem(false, c.recusa);
            edTEMPO->clear();
            edTEMPO->setFocus();
            return;
        }
        // DataAuxiliar now carries the covering date, and the typed text is kept as entered.
        DataAuxiliar = c.dataCobertura;
        DiasGestacaoTexto = edTEMPO->text();
    }
    RetornoDialogo = 1;
    const QVariant touro = cbANI->currentData();
    // With the blank item, TouroEscolhido keeps the 0 perguntar set.
    if (!touro.isNull())
        TouroEscolhido = touro.toInt();
    m_confirmado = true;
    accept();
}

bool TfmTMPGESTACAO::gravar()
{
    // Reports whether the confirmation went through; a refused day count returns false.
    confirmar();
    return m_confirmado;
}

void TfmTMPGESTACAO::cancelar()
{
    // Result 0 and the flag cleared before rejecting, whichever way cancel was reached.
    RetornoDialogo = 0;
    m_confirmado = false;
    QDialog::reject();
}

void TfmTMPGESTACAO::pesquisarTouro()
{
    const CondicaoPesquisaAnimal condicao = CondicaoDoChamador(ChamadorPesquisaAnimal::GestacaoTouro);
    // A null id means nothing was picked, and the combo is left as it was.
    const QVariant id = escolherAnimal(condicao.condicao, condicao.parametros);
    if (id.isNull())
        return;
    // Refreshed before the lookup; the combo is rebuilt whenever the data set signals resetDone.
    if (!qrANI_GES->atualizar())
        TratarErroBD(qrANI_GES->ultimoErro(), qrANI_GES);
    const int i = cbANI->findData(id);
    // An id not found in the combo leaves the choice unchanged.
    if (i >= 0)
        cbANI->setCurrentIndex(i);
}

} // namespace bovanta
