/*
 * Lists a field-application file in a read-only grid and applies its lines to the database on
 * request. The dialog asks for a file only once per opening: arquivoPedido_ is set when the file
 * is asked for and cleared again by done(). abrirArquivo reads and checks the file, then fills
 * linhas_ and the grid. aplicar passes linhas_ to AplicarImportacaoAndroid with a callback that
 * asks the user for a code through a TfmCadGeral made on first need. btATU is on only while
 * accepted lines are held and no application is running.
 */
#include "chute/tfmimportarandroid.h"

#include "core/janelas/auxiliarjanelas.h"
#include "register/tfmcadgeral.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace bovanta {

TfmImportarAndroid::TfmImportarAndroid(const QString &conexao, int fazenda, QWidget *pai)
    : QDialog(pai), conexao_(conexao), fazenda_(fazenda)
{
    setObjectName(QStringLiteral("fmImportarAndroid"));
    setWindowTitle(TextoIdioma(1349));
    gdTAR = new QTableWidget(0, 6, this);
    gdTAR->setObjectName(QStringLiteral("gdTAR"));
    gdTAR->setHorizontalHeaderLabels({TextoIdioma(4), TextoIdioma(224), TextoIdioma(173), TextoIdioma(376),
                                      TextoIdioma(839), QStringLiteral("Evento")});
    // Widths for the five visible columns; the sixth, the event, is hidden below and needs none.
    const int larguras[] = {75, 75, 120, 115, 115};
    for (int i = 0; i < 5; ++i)
        gdTAR->setColumnWidth(i, larguras[i]);
    gdTAR->setColumnHidden(5, true);
    gdTAR->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdTAR->verticalHeader()->hide();
    btATU = CriarBotao(this, "btATU", TextoIdioma(58), TextoIdioma(442));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(566), TextoIdioma(443));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btATU);
    botoes->addWidget(btCAN);
    botoes->addStretch();
    auto *coluna = new QVBoxLayout(this);
    coluna->addLayout(botoes);
    coluna->addWidget(gdTAR);
    resize(560, 420);
    connect(btATU, &QPushButton::clicked, this, &TfmImportarAndroid::aplicar);
    connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfmImportarAndroid::abrirArquivo(const QString &caminho)
{
    // Set here as well, so a direct call that does not go through showEvent also keeps the next
    // show event from asking for another file.
    arquivoPedido_ = true;
    linhas_.clear();
    gdTAR->setRowCount(0);
    // Nothing to apply until a file is accepted.
    btATU->setEnabled(false);
    btCAN->setEnabled(true);
    // An empty result means the file could not be found; a result that is not ok carries its own
    // message and error.
    const std::optional<LeituraAndroid> leitura = LerArquivoAndroid(caminho, RotuloBrinco);
    if (!leitura) {
        MostrarMensagem(false, MensagemArquivoNaoEncontrado);
        return false;
    }
    if (!leitura->ok()) {
        MostrarMensagem(false, leitura->mensagem, QLatin1Char(' ') + TextoErroLegivel(leitura->erro));
        return false;
    }
    // linhas_ is filled only after all three checks pass, so any refusal leaves the grid empty and
    // btATU off from the reset above.
    if (const auto recusa = VerificarColunasAndroid(conexao_, leitura->linhas)) {
        if (!recusa->erroBanco.isEmpty())
            MostrarErro(recusa->erroBanco);   // the database's trouble, not the file's
        else
            MostrarMensagem(false, MensagemValorNaoCabe, QLatin1Char(' ') + recusa->texto);
        return false;
    }
    linhas_ = leitura->linhas;
    btATU->setEnabled(true);
    gdTAR->setRowCount(linhas_.size());
    for (int i = 0; i < linhas_.size(); ++i) {
        const LinhaAndroid &l = linhas_.at(i);
        // Same order as the header labels, with evento landing in the hidden sixth column.
        const QString colunas[] = {l.data, l.hora, l.animal, l.tarefa, l.valor, l.evento};
        for (int c = 0; c < 6; ++c)
            gdTAR->setItem(i, c, new QTableWidgetItem(colunas[c]));
    }
    return true;
}

void TfmImportarAndroid::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Any further show event before done() does not ask again.
    if (arquivoPedido_)
        return;
    arquivoPedido_ = true;
    // A zero-delay timer opens the file dialog after this dialog is on screen, outside showEvent;
    // cancelling the file choice closes this dialog.
    QTimer::singleShot(0, this, [this] {
        const QString caminho = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                             TextoIdioma(1450));
        if (caminho.isEmpty()) {
            reject();
            return;
        }
        // The result is not checked: on failure the message is already shown and the dialog stays
        // open with an empty grid.
        abrirArquivo(caminho);
    });
}

void TfmImportarAndroid::done(int resultado)
{
    // Cleared before closing so the next exec() asks for a file again.
    arquivoPedido_ = false;
    QDialog::done(resultado);
}

void TfmImportarAndroid::keyPressEvent(QKeyEvent *evento)
{
    // F1 applies only when btATU is on; every other key, Escape included, goes to QDialog.
    if (evento->key() == Qt::Key_F1 && btATU->isEnabled()) {
        aplicar();
        return;
    }
    QDialog::keyPressEvent(evento);
}

std::optional<QString> TfmImportarAndroid::perguntarCodigo(const PedidoCodigo &pedido)
{
    // Made once, parented to this dialog and reused for every code question.
    if (!cadGeral_)
        cadGeral_ = new TfmCadGeral(this);
    QString rotulo = TextoIdioma(878);
    // After a refused answer, its error comes before the label, as "error - label".
    if (!pedido.erroAnterior.isEmpty())
        rotulo = pedido.erroAnterior + QStringLiteral(" - ") + rotulo;
    return cadGeral_->perguntarOuCancelar(pedido.titulo, pedido.descricao, pedido.codigoProposto, pedido.tamanho,
                                          rotulo);
}

void TfmImportarAndroid::aplicar()
{
    // Both buttons go off while applying, so neither a click nor F1, which checks btATU, can start
    // the import a second time.
    btATU->setEnabled(false);
    btCAN->setEnabled(false);
    OpcoesAndroid opcoes;
    opcoes.fazenda = fazenda_;
    // QSqlDatabase::database with false returns the named connection without trying to open it.
    resultado_ = AplicarImportacaoAndroid(QSqlDatabase::database(conexao_, false), linhas_, opcoes,
                                          [this](const PedidoCodigo &p) { return perguntarCodigo(p); });
    if (resultado_.gravado) {
        QString texto = TextoIdioma(1451).arg(resultado_.linhasGravadas);
        if (!resultado_.avisos.isEmpty())
            texto += QLatin1Char('\n') + resultado_.avisos.join(QLatin1Char('\n'));
        MostrarTexto(AcaoErro::TextoSimples, texto);
        accept();
        return;
    }
    // A message key is shown with the readable error; otherwise the raw error is shown, unless the
    // user cancelled a code question, in which case nothing is shown.
    if (resultado_.mensagem)
        MostrarMensagem(false, resultado_.mensagem, QLatin1Char(' ') + TextoErroLegivel(resultado_.erro));
    else if (!resultado_.cancelado)
        MostrarErro(resultado_.erro);
    // Nothing was written: the user may try again or close.
    btATU->setEnabled(true);
    btCAN->setEnabled(true);
}

} // namespace bovanta
