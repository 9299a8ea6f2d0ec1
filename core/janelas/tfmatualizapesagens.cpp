/*
 * A progress dialog that starts the weight conversion once, on its first show, then refuses to
 * close until the conversion ends. m_iniciada and m_concluida mark three states: not started,
 * running and finished. reject and closeEvent let the dialog go only outside the running state.
 */
#include "core/janelas/tfmatualizapesagens.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/janelas/widgetsjanela.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace bovanta {

TfmATUALIZA_PESAGENS::TfmATUALIZA_PESAGENS(QSqlDatabase banco, QChar de, QChar para, QWidget *pai)
    : QDialog(pai), m_banco(std::move(banco)), m_de(de), m_para(para)
{
    setObjectName(QStringLiteral("fmATUALIZA_PESAGENS"));
    setWindowTitle(TextoIdioma(643));
    lbMSG = CriarWidget<QLabel>(this, "lbMSG", TextoIdioma(641));
    pbPROG = CriarWidget<QProgressBar>(this, "pbPROG");
    btOK = CriarWidget<QPushButton>(this, "btOK", TextoIdioma(152));
    btOK->setEnabled(false);
    ColunaCadastro(this, {lbMSG, pbPROG, btOK});
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmATUALIZA_PESAGENS::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!m_iniciada)
        QTimer::singleShot(0, this, &TfmATUALIZA_PESAGENS::ConverterPesos);
}

void TfmATUALIZA_PESAGENS::ConverterPesos()
{
    // Guards against the timer and a direct call both running the conversion.
    if (m_iniciada)
        return;
    m_iniciada = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_resultado = ConverterUnidadePeso(
        m_banco, m_de, m_para,
        [this](EtapaConversao, int feito, int total) {
            // qMax(1, total) keeps a zero total from giving the bar a maximum of 0, which shows a
            // busy bar instead of progress.
            pbPROG->setMaximum(qMax(1, total));
            pbPROG->setValue(feito);
            // Repaints the bar but excludes user input, so no click or key reaches the dialog
            // during the conversion.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        &m_erro);
    QApplication::restoreOverrideCursor();
    m_concluida = true;
    lbMSG->setText(m_resultado == ResultadoConversao::Erro ? m_erro : TextoIdioma(642));
    btOK->setEnabled(true);
    btOK->setFocus();
}

void TfmATUALIZA_PESAGENS::reject()
{
    // Escape during the run is ignored; before the start and after the end it closes the dialog as
    // usual.
    if (m_concluida || !m_iniciada)
        QDialog::reject();
}

void TfmATUALIZA_PESAGENS::closeEvent(QCloseEvent *evento)
{
    if (m_iniciada && !m_concluida) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

} // namespace bovanta
