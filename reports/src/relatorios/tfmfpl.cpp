/*
 * A dialog that asks for a date range and one checkbox option, then generates weighing-by-lot
 * statistics and writes them to a buffer file. The constructor lays out the fields with a default
 * range ending today, wires confirm to executar, and wires cancel to reject. executar deletes any
 * old buffer, runs PesagemPorLote::gerar, writes the resulting lines with GravarBufferPesagem, and
 * accepts only when both steps succeed. A caller that sees Accepted can therefore read a freshly
 * written buffer, which is what the printing code relies on.
 */
#include "relatorios/tfmfpl.h"

#include "relatorios/apoiojanelas.h"
#include "relatorios/pesagemporlote.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/errobd.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

TfmFPL::TfmFPL(const QString &conexao, QWidget *pai)
    : QDialog(pai)
    , m_conexao(conexao)
{
    setObjectName(QStringLiteral("fmFPL"));
    setWindowTitle(TextoIdioma(702));

    auto *form = new QWidget(this);
    auto *grade = new QGridLayout(form);
    dtINI = NovoSeletorData(QStringLiteral("dtINI"), form);
    dtFIM = NovoSeletorData(QStringLiteral("dtFIM"), form);
    const QDate hoje = QDate::currentDate();
    // The range defaults to the thirty days before today; opened on the 31st of a 31-day month, it
    // starts on the 1st.
    dtINI->setDate(hoje.addDays(-30));
    dtFIM->setDate(hoje);
    auto *rotulo = new QLabel(TextoIdioma(703), form);
    rotulo->setBuddy(dtINI);
    grade->addWidget(rotulo, 0, 0, 1, 3);
    grade->addWidget(dtINI, 1, 0);
    grade->addWidget(new QLabel(TextoIdioma(264), form), 1, 1, Qt::AlignCenter);
    grade->addWidget(dtFIM, 1, 2);
    cbSER = new QCheckBox(TextoIdioma(704), form);
    cbSER->setObjectName(QStringLiteral("cbSER"));
    grade->addWidget(cbSER, 2, 0, 1, 3);
    ColorirPainel(form, CorCadastro);

    auto *botoes = new QWidget(this);
    auto *linha = new QHBoxLayout(botoes);
    btCON = new QPushButton(TextoIdioma(152), botoes);
    btCON->setObjectName(QStringLiteral("btCON"));
    btCAN = new QPushButton(TextoIdioma(3), botoes);
    btCAN->setObjectName(QStringLiteral("btCAN"));
    // With autoDefault off, neither button turns into the default button when focused, so Enter
    // does not press it.
    btCON->setAutoDefault(false);
    btCAN->setAutoDefault(false);
    linha->addStretch();
    linha->addWidget(btCON);
    linha->addWidget(btCAN);
    ColorirPainel(botoes, CorFuncoes);

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(form);
    coluna->addWidget(botoes);

    connect(btCON, &QPushButton::clicked, this, &TfmFPL::executar);
    connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmFPL::executar()
{
    // Dates typed but not yet confirmed count.
    dtINI->interpretText();
    dtFIM->interpretText();
    const QString arquivo = ArquivoBufferPesagemPorLote();
    // Creates the buffer's folder if missing, then removes the old file so a failed run cannot
    // leave a stale buffer from an earlier run for the printout to read.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile::remove(arquivo);
    // The buttons stay disabled and the cursor busy while generating; liberar undoes both and runs
    // on every exit path before any message box or accept.
    btCON->setEnabled(false);
    btCAN->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto liberar = [this] {
        QApplication::restoreOverrideCursor();
        btCON->setEnabled(true);
        btCAN->setEnabled(true);
    };

    PesagemPorLote estatisticas(m_conexao);
    QStringList linhas;
    // The checkbox state goes to gerar as its third argument; on failure the generator's last
    // database error is shown and the dialog stays open.
    if (!estatisticas.gerar(dtINI->date(), dtFIM->date(), cbSER->isChecked(), linhas)) {
        liberar();
        TratarErroBD(estatisticas.ultimoErro());
        return;
    }
    QString erro;
    if (!GravarBufferPesagem(arquivo, linhas, &erro)) {
        liberar();
        // The message joins the buffer path, in the platform's separators, and the write error on
        // a second line.
        MostrarErro(QDir::toNativeSeparators(arquivo) + QStringLiteral("\n") + erro);
        return;
    }
    liberar();
    accept();
}

} // namespace bovanta
