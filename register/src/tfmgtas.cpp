/*
 * TfmGTAS is a reference list built from ConfiguracaoGuias. Its grid captions come from the
 * Titulos table, and its editor is the TfmCAD_GTAS window kept in the window registry. TfmCAD_GTAS
 * edits one guide row: executar calls preparar, which binds the six edits to the query columns and
 * loads them, then runs the dialog modally and forgets the query. gravar makes the focused edit
 * give up its value, validates the bound fields and the guide number, and hands the save and close
 * to gravarEFechar. cancelar hands its work to cancelarEFechar.
 */
#include "tfmgtas.h"

#include "janelas/auxiliarjanelas.h"
#include "estabelecimentos.h"

#include "base/configuracoes.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/consulta.h"
#include "dados/edicaoregistro.h"
#include "janelas/ligacaocampos.h"
#include "janelas/registrojanelas.h"
#include "janelas/teclas.h"
#include "mensagens/mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace bovanta {

namespace {

const QColor CorNumeroGuia(0xFF, 0x8A, 0x8A);   // light red: the number is required

// Grid and editor captions of the columns.
const std::pair<const char *, int> Titulos[] = {
    {"NR_GTA", 800}, {"DT_GTA", 805}, {"HR_GTA", 806}, {"NR_NFS", 782}, {"DT_NFS", 807}, {"HR_NFS", 808},
};

} // namespace

TfmGTAS::TfmGTAS(QWidget *pai)
    : TfmListaReferencia(ConfiguracaoGuias(), pai)
{
    Consulta *q = consulta();
    // Each column name in Titulos is paired with the language text for its caption.
    for (const auto &[coluna, texto] : Titulos)
        q->definirTitulo(QLatin1String(coluna), TextoIdioma(texto));
}

void TfmGTAS::executarEditor(Consulta *dados, const QString &titulo, bool)
{
    // The editor is looked up by class name. If the registry returns nothing, or an object of
    // another type, no editor runs. The inclusion flag is not used.
    if (auto *e = qobject_cast<TfmCAD_GTAS *>(RegistroJanelas::global().obter(QStringLiteral("TfmCAD_GTAS"))))
        e->executar(dados, titulo);
}

TfmCAD_GTAS::TfmCAD_GTAS(QWidget *pai)
    : EditorRegistro(pai)
{
    setObjectName(QStringLiteral("fmCAD_GTAS"));
    CarregarConfiguracoes();

    const Paineis paineis = montarPaineis({.aDireita = true});
    QWidget *pnCAD = paineis.pnCAD;
    edNR_GTA = CriarEdit(pnCAD, "edNR_GTA");
    edDT_GTA = CriarEdit(pnCAD, "edDT_GTA");
    edHR_GTA = CriarEdit(pnCAD, "edHR_GTA");
    edNR_NFS = CriarEdit(pnCAD, "edNR_NFS");
    edDT_NFS = CriarEdit(pnCAD, "edDT_NFS");
    edHR_NFS = CriarEdit(pnCAD, "edHR_NFS");
    // Dates are masked as day/month/year and times as hours:minutes.
    for (QLineEdit *e : {edDT_GTA, edDT_NFS})
        e->setInputMask(QStringLiteral("00/00/0000"));
    for (QLineEdit *e : {edHR_GTA, edHR_NFS})
        e->setInputMask(QStringLiteral("00:00"));
    TornarMaiusculo(edNR_GTA);
    TornarMaiusculo(edNR_NFS);
    ColorirEdit(edNR_GTA, CorNumeroGuia);

    auto *g = new QGridLayout(pnCAD);
    // This array must follow the order of Titulos, because label i takes Titulos[i]. For example i
    // = 4 (DT_NFS) puts its label at row (4 / 3) * 2 = 2, column 1, and its edit at row 3, column
    // 1.
    QLineEdit *const campos[] = {edNR_GTA, edDT_GTA, edHR_GTA, edNR_NFS, edDT_NFS, edHR_NFS};
    for (int i = 0; i < 6; ++i) {
        const QString nome = QStringLiteral("lb") + QLatin1String(Titulos[i].first);
        g->addWidget(CriarRotulo(pnCAD, nome.toLatin1().constData(), TextoIdioma(Titulos[i].second), campos[i]),
                     (i / 3) * 2, i % 3);
        g->addWidget(campos[i], (i / 3) * 2 + 1, i % 3);
    }
    // The captions name F1 and F2: the keys do what they say.
    btGRA = paineis.btGRA;
    btCAN = paineis.btCAN;
}

void TfmCAD_GTAS::preparar(Consulta *qrGTA, const QString &titulo)
{
    m_tabela = qrGTA;
    iniciarEdicao();
    if (!titulo.isEmpty())
        setWindowTitle(titulo);
    // The binding is rebuilt only when the query differs from the bound one. The same query keeps
    // its binding and is just reloaded.
    if (!m_campos || m_campos->consulta() != qrGTA) {
        delete m_campos;   // at once: its edits must not write into another data set
        m_campos = nullptr;
        if (qrGTA) {
            QList<CampoLigado> ligados;
            for (const auto &[coluna, texto] : Titulos) {
                const QString nome = QLatin1String(coluna);
                // Each edit is found by the object name "ed" plus the column name given in
                // CriarEdit. Only the NR_ columns are uppercased. The assertion checks in debug
                // builds that every name was found.
                ligados.append(CampoLigado{QStringLiteral("ed") + nome, nome, {.maiusculas = nome.startsWith(u"NR_")}});
            }
            m_campos = new LigacaoCampos(this, qrGTA, ligados);
            Q_ASSERT(m_campos->naoEncontrados().isEmpty());
        }
    }
    if (m_campos)
        m_campos->carregar();
    ColorirEdit(edNR_GTA, CorNumeroGuia);
    edNR_GTA->setFocus();
}

int TfmCAD_GTAS::executar(Consulta *qrGTA, const QString &titulo)
{
    RetornoDialogo = 0;
    preparar(qrGTA, titulo);
    exec();
    // Clearing the query makes a later gravar without preparar return false.
    m_tabela = nullptr;
    return RetornoDialogo;
}

bool TfmCAD_GTAS::gravar()
{
    if (!m_tabela || !m_tabela->editando() || !m_campos)
        return false;
    if (focusWidget())
        focusWidget()->clearFocus();   // the field being typed gives its value
    // A failed field validation stops the save.
    if (!m_campos->validar())
        return false;
    // The guide number is read from the query after the binding has taken in the typed values. A
    // nonzero result is the message to show.
    if (const unsigned recusa = RecusaGravarGuia(m_tabela->valor(QStringLiteral("NR_GTA")))) {
        MostrarMensagem(false, recusa);
        edNR_GTA->setFocus();
        return false;
    }
    return gravarEFechar(*m_tabela, edNR_GTA);
}

void TfmCAD_GTAS::cancelar()
{
    cancelarEFechar(m_tabela);
}

} // namespace bovanta
