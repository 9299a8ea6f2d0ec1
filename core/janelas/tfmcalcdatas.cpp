/*
 * Builds the date calculator's two group boxes and works out their results only when asked. The
 * difference box reads dtINI and dtFIM and writes the age text and the day count into read-only
 * boxes. The new-date box moves dtDATA by the count typed in edDIA_MES, in the unit and direction
 * picked by two radio groups. No date edit is connected, so a result changes only on a button
 * click, on Enter in the count box or on an option click, which clears it.
 */
#include "core/janelas/tfmcalcdatas.h"

#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/janelas/widgetsjanela.h"
#include "core/janelas/teclas.h"
#include "core/regras/calculadoradatas.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace bovanta {

TfmCalcDatas::TfmCalcDatas(QWidget *pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("fmCalcDatas"));
    // Freed on close, so each opening builds a new window and no option, count or result carries
    // over from the last one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(TextoIdioma(481));
    const QDate hoje = QDate::currentDate();
    // Every date edit gets the popup calendar and the program's date format; the group box passed
    // in becomes its parent.
    const auto data = [this](QWidget *pai, const char *nome, const QDate &valor) {
        auto *d = CriarWidget<QDateEdit>(pai, nome);
        d->setCalendarPopup(true);
        d->setDisplayFormat(FormatoDataQt());
        d->setDate(valor);
        return d;
    };
    // Result boxes are read-only and take no focus, so Tab moves only between the inputs.
    const auto resultado = [](QWidget *pai, const char *nome) {
        auto *e = CriarWidget<QLineEdit>(pai, nome);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };

    auto *diferenca = CriarWidget<QGroupBox>(this, "gbDIFERENCA", TextoIdioma(482));
    auto *formDif = new QFormLayout(diferenca);
    dtINI = data(diferenca, "dtINI", hoje);
    // The end date starts on the last day of the current month: in a 30-day month daysInMonth
    // gives 30, so any day of it yields day 30.
    dtFIM = data(diferenca, "dtFIM", QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    edIDADE = resultado(diferenca, "edIDADE");
    edDIAS = resultado(diferenca, "edDIAS");
    btDIFERENCA = CriarWidget<QPushButton>(diferenca, "btDIFERENCA", TextoIdioma(4) + QStringLiteral(" ="));
    // Not auto-default, so Enter inside a field does not fire this button.
    btDIFERENCA->setAutoDefault(false);
    formDif->addRow(TextoIdioma(491), dtINI);
    formDif->addRow(TextoIdioma(492), dtFIM);
    formDif->addRow(btDIFERENCA);
    formDif->addRow(TextoIdioma(197), edIDADE);
    formDif->addRow(TextoIdioma(225), edDIAS);

    auto *futura = CriarWidget<QGroupBox>(this, "gbNOVA_DATA", TextoIdioma(483));
    auto *formNova = new QFormLayout(futura);
    dtDATA = data(futura, "dtDATA", hoje);
    formNova->addRow(TextoIdioma(4), dtDATA);
    // Widgets side by side on one row of the form.
    const auto linha = [formNova, futura](std::initializer_list<QWidget *> widgets) {
        auto *l = new QWidget(futura);
        auto *h = new QHBoxLayout(l);
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : widgets)
            h->addWidget(w);
        formNova->addRow(l);
    };
    // Options of which one alone is checked, the first to begin with.
    const auto opcoes = [futura](std::initializer_list<QRadioButton *> botoes) {
        // A QButtonGroup per set keeps each set exclusive on its own, whatever widget later holds
        // the buttons; checking the first means one option of each set is always checked when the
        // sums run.
        auto *grupo = new QButtonGroup(futura);
        for (QRadioButton *r : botoes)
            grupo->addButton(r);
        (*botoes.begin())->setChecked(true);
    };
    rbSOMAR = CriarWidget<QRadioButton>(futura, "rbSOMAR", TextoIdioma(489));
    rbSUBTRAIR = CriarWidget<QRadioButton>(futura, "rbSUBTRAIR", TextoIdioma(488));
    opcoes({rbSOMAR, rbSUBTRAIR});
    linha({rbSOMAR, rbSUBTRAIR});
    rbDIA = CriarWidget<QRadioButton>(futura, "rbDIA", TextoIdioma(225));
    rbMES = CriarWidget<QRadioButton>(futura, "rbMES", TextoIdioma(485));
    rbANO = CriarWidget<QRadioButton>(futura, "rbANO", TextoIdioma(486));
    opcoes({rbDIA, rbMES, rbANO});
    linha({rbDIA, rbMES, rbANO});
    lbSINAL = CriarWidget<QLabel>(futura, "lbSINAL", QStringLiteral("+"));
    edDIA_MES = CriarWidget<QLineEdit>(futura, "edDIA_MES");
    // Digits only, at most six, so the count is never negative; the direction comes from rbSOMAR
    // and rbSUBTRAIR.
    edDIA_MES->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edDIA_MES));
    // Starts with the days label because rbDIA is the option checked first.
    lbTMP = CriarWidget<QLabel>(futura, "lbTMP", RotuloUnidadeTempo(UnidadeTempo::Dias));
    lbTMP->setBuddy(edDIA_MES);
    linha({lbSINAL, edDIA_MES, lbTMP});
    btNOVA_DATA = CriarWidget<QPushButton>(futura, "btNOVA_DATA", TextoIdioma(487) + QStringLiteral(" ="));
    btNOVA_DATA->setAutoDefault(false);
    edNOVA_DATA = resultado(futura, "edNOVA_DATA");
    formNova->addRow(btNOVA_DATA);
    formNova->addRow(TextoIdioma(487), edNOVA_DATA);

    btFEC = CriarWidget<QPushButton>(this, "btFEC", QStringLiteral("F1 - ") + TextoIdioma(103));
    btFEC->setAutoDefault(false);
    ColunaCadastro(this, {diferenca, futura, btFEC});

    connect(btDIFERENCA, &QPushButton::clicked, this, &TfmCalcDatas::calcularDiferenca);
    connect(btNOVA_DATA, &QPushButton::clicked, this, &TfmCalcDatas::calcularNovaData);
    // Enter in the count box computes the new date just as the button does.
    connect(edDIA_MES, &QLineEdit::returnPressed, this, &TfmCalcDatas::calcularNovaData);
    // Every option click goes through mudarOpcao, which relabels the sign and unit and clears the
    // old count and result.
    for (QRadioButton *r : {rbSOMAR, rbSUBTRAIR, rbDIA, rbMES, rbANO})
        connect(r, &QRadioButton::clicked, this, &TfmCalcDatas::mudarOpcao);
    connect(btFEC, &QPushButton::clicked, this, &QDialog::accept);
    // F1 closes the window with accept, the same as btFEC.
    AtalhoF1(this, [this] { accept(); });
}

void TfmCalcDatas::calcularDiferenca()
{
    const DiferencaDatas d = DiferencaEntreDatas(dtINI->date(), dtFIM->date());
    edIDADE->setText(d.idade);
    // The age arrives from DiferencaEntreDatas already as text; only the day count is formatted
    // here.
    edDIAS->setText(QString::number(d.dias));
}

void TfmCalcDatas::calcularNovaData()
{
    const auto quantidade = LerQuantidadeDatas(edDIA_MES->text());
    // An empty or unreadable count gives no value and the result box is left as it was.
    if (!quantidade)
        return;
    // Days is the fallback when neither months nor years is checked; mudarOpcao picks the unit the
    // same way, so the two must change together.
    const UnidadeTempo unidade = rbMES->isChecked()   ? UnidadeTempo::Meses
                                 : rbANO->isChecked() ? UnidadeTempo::Anos
                                                      : UnidadeTempo::Dias;
    // Adds unless subtract is checked: a count of 10 with rbSUBTRAIR and rbDIA moves dtDATA ten
    // days back.
    const QDate nova = NovaData(dtDATA->date(), *quantidade, unidade, !rbSUBTRAIR->isChecked());
    // An invalid date from NovaData leaves the result box empty.
    edNOVA_DATA->setText(nova.isValid() ? FormatarData(nova) : QString());
}

void TfmCalcDatas::mudarOpcao()
{
    lbTMP->setText(RotuloUnidadeTempo(rbMES->isChecked()   ? UnidadeTempo::Meses
                                      : rbANO->isChecked() ? UnidadeTempo::Anos
                                                           : UnidadeTempo::Dias));
    lbSINAL->setText(rbSUBTRAIR->isChecked() ? QStringLiteral("-") : QStringLiteral("+"));
    // Clearing keeps the count and the result from standing under a sign or unit they were not
    // worked out with.
    edDIA_MES->clear();
    edNOVA_DATA->clear();
    edDIA_MES->setFocus();
}

} // namespace bovanta
