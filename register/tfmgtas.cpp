/*
 * Lists the transit guides and edits one. TfmGTAS sets its grid captions from Titulos. On include
 * or edit it hands the row qrGTA is preparing to the shared TfmCAD_GTAS from the window registry.
 * The editor builds six edits in Titulos order and binds each to the column of the same name in
 * preparar. gravar checks the fields and the guide number before saving and closing. executar runs
 * preparar before the modal loop, so every showing rebinds the edits to the row given.
 */
#include "register/tfmgtas.h"

#include "core/janelas/auxiliarjanelas.h"
#include "register/estabelecimentos.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/edicaoregistro.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"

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
    // Each pair is a column name and its text number; the editor below walks the same table by
    // index.
    for (const auto &[coluna, texto] : Titulos)
        q->definirTitulo(QLatin1String(coluna), TextoIdioma(texto));
}

void TfmGTAS::executarEditor(Consulta *dados, const QString &titulo, bool)
{
    // The inclusion flag is unused because one editor serves both cases; if the registry gives no
    // TfmCAD_GTAS, nothing runs.
    if (auto *e = qobject_cast<TfmCAD_GTAS *>(RegistroJanelas::global().obter(QStringLiteral("TfmCAD_GTAS"))))
        e->executar(dados, titulo);
}

TfmCAD_GTAS::TfmCAD_GTAS(QWidget *pai)
    : EditorTabela(QStringLiteral("fmCAD_GTAS"), pai)
{
    const Paineis paineis = montarPaineis({.aDireita = true});
    QWidget *pnCAD = paineis.pnCAD;
    // The edits are named after their columns (edNR_GTA ...), in the captions' order.
    QLineEdit **const campos[] = {&edNR_GTA, &edDT_GTA, &edHR_GTA, &edNR_NFS, &edDT_NFS, &edHR_NFS};
    // campos and Titulos share the index, so each edit is named ed plus its column: index 3 gives
    // edNR_NFS.
    for (int i = 0; i < 6; ++i)
        *campos[i] = CriarEdit(pnCAD, (QByteArrayLiteral("ed") + Titulos[i].first).constData());
    for (QLineEdit *e : {edDT_GTA, edDT_NFS})
        e->setInputMask(QStringLiteral("00/00/0000"));
    for (QLineEdit *e : {edHR_GTA, edHR_NFS})
        e->setInputMask(QStringLiteral("00:00"));
    TornarMaiusculo(edNR_GTA);
    TornarMaiusculo(edNR_NFS);
    ColorirEdit(edNR_GTA, CorNumeroGuia);

    auto *g = new QGridLayout(pnCAD);
    // Field i goes to column i % 3, with its label at row (i / 3) * 2 and its edit just under it;
    // DT_NFS (i = 4) gets its label at row 2, column 1 and its edit at row 3, column 1.
    for (int i = 0; i < 6; ++i) {
        const QByteArray nome = QByteArrayLiteral("lb") + Titulos[i].first;
        g->addWidget(CriarRotulo(pnCAD, nome.constData(), TextoIdioma(Titulos[i].second), *campos[i]),
                     (i / 3) * 2, i % 3);
        g->addWidget(*campos[i], (i / 3) * 2 + 1, i % 3);
    }
    // The captions name F1 and F2: the keys do what they say.
    btGRA = paineis.btGRA;
    btCAN = paineis.btCAN;
}

void TfmCAD_GTAS::preparar(Consulta *qrGTA, const QString &titulo)
{
    iniciarTabela(qrGTA, titulo, [] {
        QList<CampoLigado> ligados;
        for (const auto &[coluna, texto] : Titulos) {
            const QString nome = QLatin1String(coluna);
            // Only the number columns, NR_GTA and NR_NFS, are bound as upper case; the ed names
            // match the object names the constructor gave.
            ligados.append(CampoLigado{QStringLiteral("ed") + nome, nome, {.maiusculas = nome.startsWith(u"NR_")}});
        }
        return ligados;
    });
    if (campos())
        campos()->carregar();
    // The required-number colour is applied again after loading, on every showing.
    ColorirEdit(edNR_GTA, CorNumeroGuia);
    edNR_GTA->setFocus();
}

int TfmCAD_GTAS::executar(Consulta *qrGTA, const QString &titulo)
{
    return executarModal([&] { preparar(qrGTA, titulo); });
}

bool TfmCAD_GTAS::gravar()
{
    if (!camposValidos())
        return false;
    // A nonzero refusal code for the guide number stops the save; its message is shown and the
    // focus goes back to the number.
    if (const unsigned recusa = RecusaGravarGuia(m_tabela->valor(QStringLiteral("NR_GTA")))) {
        MostrarMensagem(false, recusa);
        edNR_GTA->setFocus();
        return false;
    }
    // The row is saved and the window closed only after both checks pass.
    return gravarEFechar(*m_tabela, edNR_GTA);
}

} // namespace bovanta
