/*
 * Adds the calf fields to the shared birth entry EntradaParto and, after a save, offers to
 * register the calf as a new animal. The constructor builds sex, weight and dam-condition widgets
 * in pnCRIA and binds them to SEXO_CRIA, PESO_CRIA and FG_ID_SITUACAO, the last looked up in
 * SITUACOES_PARTOS. showEvent seeds defaults for an inserted row and sets which fields can be
 * edited. depoisDeGravar copies the saved row into m_cria before asking, and registrarCria fills a
 * new animal row in m_animais from m_cria, then shows the animal card modally.
 */
#include "repro/tfmcadpartos.h"
#include "core/janelas/widgetsjanela.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/janelas/comandosanimais.h"
#include "core/janelas/registrojanelas.h"
#include "core/mensagens/mensagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSqlDatabase>

namespace bovanta {

TfmCADPARTOS::TfmCADPARTOS(Consulta *qrPAR_, Consulta *qrSPE_, Consulta *qrANI, QWidget *pai)
    : EntradaParto(false, qrPAR_, qrSPE_, pai), m_animais(qrANI)
{
    setObjectName(QStringLiteral("fmCADPARTOS"));
    setWindowTitle(TextoIdioma(219));
    qrSIT_PAR = abrirCodigos("qrSIT_PAR", QStringLiteral("SELECT ID_SITUACAO, CODIGO, DESCRICAO FROM SITUACOES_PARTOS"));

    auto *grade = new QGridLayout(pnCRIA);
    grade->setContentsMargins(0, 0, 0, 0);
    cbSEXO_CRIA = CriarWidget<QComboBox>(pnCRIA, "cbSEXO_CRIA");
    edPESO_CRIA = CriarEdit(pnCRIA, "edPESO_CRIA");
    cbSITUACAO = CriarWidget<QComboBox>(pnCRIA, "cbSITUACAO");
    grade->addWidget(CriarRotulo(pnCRIA, "lbSEXO_CRIA", TextoIdioma(83), cbSEXO_CRIA), 0, 0);
    grade->addWidget(cbSEXO_CRIA, 1, 0);
    grade->addWidget(CriarRotulo(pnCRIA, "lbPESO_CRIA", TextoIdioma(196), edPESO_CRIA), 0, 1);
    grade->addWidget(edPESO_CRIA, 1, 1);
    grade->addWidget(CriarRotulo(pnCRIA, "lbSITUACAO", TextoIdioma(446), cbSITUACAO), 0, 2);
    grade->addWidget(cbSITUACAO, 1, 2);
    edPESO_CRIA->installEventFilter(this);

    // Sex is stored as 'M' or 'F'. The situation is stored as ID_SITUACAO and shown by its CODIGO.
    ligarCampos({
        {QStringLiteral("cbSEXO_CRIA"), QStringLiteral("SEXO_CRIA"),
         {.itens = {{TextoIdioma(139), QStringLiteral("M")}, {TextoIdioma(140), QStringLiteral("F")}}}},
        {QStringLiteral("edPESO_CRIA"), QStringLiteral("PESO_CRIA")},
        {QStringLiteral("cbSITUACAO"), QStringLiteral("FG_ID_SITUACAO"),
         {.referencia = qrSIT_PAR, .chaveReferencia = QStringLiteral("ID_SITUACAO"),
          .exibicaoReferencia = QStringLiteral("CODIGO")}},
    });
}

void TfmCADPARTOS::showEvent(QShowEvent *evento)
{
    // Defaults are written only for an inserted row, and before the base showEvent runs.
    if (qrPAR->estado() == Consulta::Inserindo) {
        qrPAR->definirValor(QStringLiteral("FG_ID_SITUACAO"), SituacaoPartoPadrao);
        qrPAR->definirValor(QStringLiteral("PESO_CRIA"), 0);
    }
    EntradaParto::showEvent(evento);
    // An existing birth keeps its calf; its type and the dam's condition may change.
    cbSEXO_CRIA->setEnabled(nova());
    edPESO_CRIA->setEnabled(nova());
    // The calf's sex and weight follow nova(), while the situation stays editable whenever the row
    // is being edited.
    cbSITUACAO->setEnabled(qrPAR->editando());
}

void TfmCADPARTOS::depoisDeGravar()
{
    // The saved row's values, before anything moves it.
    m_cria.mae = mae();
    m_cria.nascimento = qrPAR->valor(QStringLiteral("DATA")).toDate();
    m_cria.sexo = qrPAR->valor(QStringLiteral("SEXO_CRIA")).toString().trimmed();
    m_cria.peso = qrPAR->valor(QStringLiteral("PESO_CRIA")).toDouble();
    m_cria.pai = resultado().touro;
    // The session is recorded only when qrSPE exists, is open and has a current row; otherwise it
    // is null.
    m_cria.sessao = qrSPE && qrSPE->ativa() && qrSPE->linhaAtual() >= 0 ? qrSPE->valor(QStringLiteral("ID_SESSAO"))
                                                                        : QVariant();
    // The calf is registered only on a yes; registrarCria's result is not used here.
    if (MostrarMensagem(true, 35) == RespostaSim)
        registrarCria();
}

bool TfmCADPARTOS::registrarCria()
{
    // Cleared first, so every early return below reports the calf as not saved.
    AnimalGravado = false;
    // Without an animal data set, or with no registered animal card, there is nothing to open.
    if (!m_animais || !RegistroJanelas::global().disponivel(QLatin1String(ClasseCartaoAnimal)))
        return false;
    QDialog *cartao = RegistroJanelas::global().obter(QLatin1String(ClasseCartaoAnimal));
    if (!cartao)
        return false;
    const QDate hoje = QDate::currentDate();
    // If the new animal row cannot be prepared, the error is reported and the card is not shown.
    if (!PrepararNovoAnimal(*m_animais, m_animais->banco(), IdFazenda, hoje)) {
        TratarErroBD(m_animais->ultimoErro(), m_animais);
        return false;
    }
    Consulta &a = *m_animais;
    a.definirValor(QStringLiteral("DATA_ATUALIZACAO"), hoje);
    // Any sex other than 'F' becomes 'M'; an empty sex, for example, is stored as male.
    a.definirValor(QStringLiteral("SEXO"), m_cria.sexo == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("M"));
    // The farm, like the father below, is written only when its id is positive.
    if (IdFazenda > 0)
        a.definirValor(QStringLiteral("FG_ID_FAZENDA"), IdFazenda);
    a.definirValor(QStringLiteral("DATA_NASCIMENTO"), m_cria.nascimento);
    a.definirValor(QStringLiteral("ORIGEM"), QStringLiteral("N"));
    a.definirValor(QStringLiteral("FG_ID_MAE_GENETICA"), m_cria.mae);
    if (m_cria.pai.isValid() && m_cria.pai.toInt() > 0)
        a.definirValor(QStringLiteral("FG_ID_PAI"), m_cria.pai);
    a.definirValor(QStringLiteral("FG_ID_CATEGORIA"), CategoriaCria);
    a.definirValor(QStringLiteral("APARTE"), QStringLiteral("N"));

    // The card's methods are called by name with a direct connection, so they run before the title
    // is set and exec starts.
    QMetaObject::invokeMethod(cartao, "HabilitarCamposAnimal", Qt::DirectConnection, Q_ARG(bool, true));
    // The birth weight and its session are passed to the card only when the weight is positive.
    if (m_cria.peso > 0)
        QMetaObject::invokeMethod(cartao, "DefinirPesoNascimento", Qt::DirectConnection, Q_ARG(double, m_cria.peso),
                                  Q_ARG(QVariant, m_cria.sessao));
    cartao->setWindowTitle(TextoIdioma(170) + QStringLiteral(" - ") + TextoIdioma(190) + QStringLiteral(" (CRIAS)"));
    cartao->exec();
    // If the card closed with the new row still in edit, the insert is cancelled so m_animais does
    // not stay pending.
    if (a.editando())
        a.cancelar();
    return AnimalGravado;
}

} // namespace bovanta
