/*
 * Period dialog for the weighings-by-group statistics. The constructor lays out the two dates and
 * a by-sex check box, and OK runs executar. executar computes the statistics under a wait, writes
 * the resulting lines to the buffer file, and accepts the dialog, so the caller can read the dates
 * and print from that file.
 */
#include "reports/relatorios/tfmfpl.h"

#include "reports/relatorios/pesagemporlote.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace bovanta {

TfmFPL::TfmFPL(const QString &conexao, QWidget *pai)
    : JanelaSelecaoRelatorio(QStringLiteral("fmFPL"), TextoIdioma(702), pai)
    , m_conexao(conexao)
{
    auto *form = new QWidget(this);
    auto *grade = new QGridLayout(form);
    const QDate hoje = QDate::currentDate();
    // The start date defaults to 30 days before today, so a first run covers the last month.
    NovoPeriodo(form, dtINI, dtFIM, hoje.addDays(-30), hoje);
    auto *rotulo = new QLabel(TextoIdioma(703), form);
    rotulo->setBuddy(dtINI);
    grade->addWidget(rotulo, 0, 0, 1, 3);
    grade->addWidget(dtINI, 1, 0);
    grade->addWidget(new QLabel(TextoIdioma(264), form), 1, 1, Qt::AlignCenter);
    grade->addWidget(dtFIM, 1, 2);
    cbSER = CriarWidget<QCheckBox>(form, "cbSER", TextoIdioma(704));
    grade->addWidget(cbSER, 2, 0, 1, 3);

    btCON = CriarWidget<QPushButton>(this, "btCON", TextoIdioma(152));
    btCAN = CriarWidget<QPushButton>(this, "btCAN", TextoIdioma(3));
    montar(form, {btCON, btCAN}, false);
    connect(btCON, &QPushButton::clicked, this, &TfmFPL::executar);
}

void TfmFPL::executar()
{
    // Dates typed but not yet confirmed count.
    dtINI->interpretText();
    dtFIM->interpretText();
    const QString arquivo = ArquivoBufferPesagemPorLote();
    // The folder is created if absent and any earlier buffer is removed before computing, so no
    // old buffer survives a run that is cancelled or fails.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile::remove(arquivo);

    // The choices read here: on the thread of the wait only the database
    // is asked.
    const QDate inicio = dtINI->date(), fim = dtFIM->date();
    const bool porSexo = cbSER->isChecked();
    PesagemPorLote estatisticas(m_conexao);
    QStringList linhas;
    const FimEspera espera = EmEspera(this, m_conexao, {btCON, btCAN},
                                      [&] { return estatisticas.gerar(inicio, fim, porSexo, linhas); });
    if (espera == FimEspera::Cancelada)
        return;
    if (espera == FimEspera::Falhou) {
        TratarErroBD(estatisticas.ultimoErro());
        return;
    }
    QString erro;
    // The dialog accepts only once the file is written; on a write failure the message names the
    // file and the reason.
    if (!GravarBufferPesagem(arquivo, linhas, &erro)) {
        MostrarErro(TextoArquivoNaoGravado(arquivo, erro));
        return;
    }
    accept();
}

} // namespace bovanta
