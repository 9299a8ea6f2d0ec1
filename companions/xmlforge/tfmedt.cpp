/*
 * Edits one animal row of the grid in a dialog. mostrar copies a row into the widgets, confirmar
 * checks them with CamposComErro and accepts only when nothing fails, and linha lays the widget
 * values back over a base row. Callers run mostrar, then exec, then linha on an accepted result.
 * The three DIN rows share one layout helper: the fixed "01" is a label, only ten characters are
 * typed, and a label beside each edit shows the check digit from digitoDe as the text changes. F1
 * and F2 without modifiers press OK and Cancel.
 */
#include "companions/xmlforge/tfmedt.h"

#include "core/janelas/teclas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/tratadorerros.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace bovanta::xmlforge {

const QStringList &RacasSinigan()
{
    // Built once on the first call, so the returned reference stays valid. The code before the
    // first '-' is what mostrar matches and linha stores, so "12 - Holstein Freisian" stands for
    // "12".
    static const QStringList racas = {
        QStringLiteral("1 - Brahman"),
        QStringLiteral("2 - Cebú Blanco"),
        QStringLiteral("3 - Cebú Rojo"),
        QStringLiteral("4 - Costeños con Cuernos"),
        QStringLiteral("5 - Romosinuano"),
        QStringLiteral("6 - Nellore"),
        QStringLiteral("7 - Guzerat"),
        QStringLiteral("8 - Simmental"),
        QStringLiteral("9 - Gyr"),
        QStringLiteral("11 - Jersey"),
        QStringLiteral("12 - Holstein Freisian"),
        QStringLiteral("13 - Simmental"),
        QStringLiteral("14 - Blanco Orejinegro"),
        QStringLiteral("15 - Hartón del Valle"),
        QStringLiteral("16 - Velásquez"),
        QStringLiteral("17 - Criollo catqueteno"),
        QStringLiteral("18 - Campuzano"),
        QStringLiteral("19 - Brangus"),
        QStringLiteral("8668 - Lidia"),
        QStringLiteral("8671 - Brahman Pardo"),
        QStringLiteral("8672 - Gyr-Holstein"),
    };
    return racas;
}

QStringList CamposComErro(const QString &nascimento, const QString &dinMadre, const QString &dinPadre,
                          const QString &certPureza, const QString &reemplazo)
{
    // Empty fields pass. A DIN must be exactly the ten typed characters, so "123" for the dam
    // yields "- DIN Madre".
    const auto din = [](const QString &v) { return v.isEmpty() || v.size() == 10; };
    QStringList erros;
    // A birth date is checked only when it is non-empty, and only through DataSinigan.
    if (!nascimento.isEmpty() && !DataSinigan(nascimento))
        erros << QStringLiteral("- Fecha Nac.");
    if (!din(dinMadre))
        erros << QStringLiteral("- DIN Madre");
    if (!din(dinPadre))
        erros << QStringLiteral("- DIN Padre");
    if (!certPureza.isEmpty() && certPureza.size() != 6)
        erros << QStringLiteral("- Cert Pureza");
    if (!din(reemplazo))
        erros << QStringLiteral("- Reemplazo");
    return erros;
}

namespace {

// The check digit shown beside a DIN edit: "-" until ten characters are typed.
QString digitoDe(const QString &texto)
{
    // DigitoVerificadorDin gets "01" plus the ten characters. Its answer is used only when it has
    // thirteen characters, and the last one is taken as the digit; any other answer shows "-".
    if (texto.size() != 10)
        return QStringLiteral("-");
    const QString completo = DigitoVerificadorDin(QStringLiteral("01") + texto);
    return completo.size() == 13 ? completo.right(1) : QStringLiteral("-");
}

// The typed part of a DIN of the grid ("01" + 10 digits + check digit).
void partesDin(const QString &din, QLineEdit *edit, QLabel *digito)
{
    // For "01" + ten + one, mid(2, 10) is the typed part and mid(12, 1) the digit; shorter texts
    // give shorter or empty parts. Setting the edit first fires textChanged and digitoDe, and then
    // the stored digit overwrites the label.
    edit->setText(din.mid(2, 10));
    digito->setText(din.mid(12, 1));
}

QString dinCompleto(const QLineEdit *edit, const QLabel *digito)
{
    // An empty edit gives an empty DIN. Otherwise the label's text is appended as shown, and
    // confirmar only lets that through when the edit holds ten characters.
    return edit->text().isEmpty() ? QString() : QStringLiteral("01") + edit->text() + digito->text();
}

} // namespace

TfmEDT::TfmEDT(QWidget *pai)
    : QDialog(pai)
{
    setObjectName(QStringLiteral("fmEDT"));
    setWindowTitle(QStringLiteral("Pradelinko"));
    auto *dados = new QWidget(this);
    auto *form = new QFormLayout(dados);
    edDIN = CriarWidget<QLineEdit>(dados, "edDIN");
    // The DIN names the row and linha never writes it, so it is only shown.
    edDIN->setReadOnly(true);
    form->addRow(QStringLiteral("Numero DIN"), edDIN);
    auto *sexo = new QHBoxLayout;
    rbMACH = CriarWidget<QRadioButton>(dados, "rbMACH", QStringLiteral("Macho"));
    rbHEMB = CriarWidget<QRadioButton>(dados, "rbHEMB", QStringLiteral("Hembra"));
    sexo->addWidget(rbMACH);
    sexo->addWidget(rbHEMB);
    form->addRow(QStringLiteral("Sexo"), sexo);
    cbRAZA = CriarWidget<QComboBox>(dados, "cbRAZA");
    cbRAZA->addItems(RacasSinigan());
    form->addRow(QStringLiteral("Raza"), cbRAZA);
    edFNAC = CriarWidget<QLineEdit>(dados, "edFNAC");
    // The max lengths match the sizes CamposComErro accepts: ten for dates and DINs, six for the
    // certificate.
    edFNAC->setMaxLength(10);
    form->addRow(QStringLiteral("Fecha Nac."), edFNAC);
    // Takes the member pointers by reference, so each call assigns that row's edit and digit label
    // fields.
    const auto linhaDin = [&](const char *nomeEdit, QLineEdit *&edit, const char *nomeDigito, QLabel *&digito,
                              const QString &rotulo) {
        auto *linha = new QHBoxLayout;
        edit = CriarWidget<QLineEdit>(dados, nomeEdit);
        edit->setMaxLength(10);
        digito = CriarWidget<QLabel>(dados, nomeDigito, QStringLiteral("-"));
        linha->addWidget(new QLabel(QStringLiteral("01"), dados));
        linha->addWidget(edit);
        linha->addWidget(digito);
        form->addRow(rotulo, linha);
        connect(edit, &QLineEdit::textChanged, digito, [digito](const QString &t) { digito->setText(digitoDe(t)); });
    };
    linhaDin("edDINM", edDINM, "lbVDM", lbVDM, QStringLiteral("DIN Madre"));
    linhaDin("edDINP", edDINP, "lbVDP", lbVDP, QStringLiteral("DIN Padre"));
    edCP = CriarWidget<QLineEdit>(dados, "edCP");
    edCP->setMaxLength(6);
    form->addRow(QStringLiteral("Cert Pureza"), edCP);
    linhaDin("edREE", edREE, "lbVRE", lbVRE, QStringLiteral("Reemplazo"));

    btOK = CriarWidget<QPushButton>(this, "btOK", QStringLiteral("F1 - OK"));
    btCAN = CriarWidget<QPushButton>(this, "btCAN", QStringLiteral("F2 - Cancelación"));
    EmpilharPaineis(this, {dados, PainelFuncoes(this, {btOK, btCAN}, true)});
    connect(btOK, &QPushButton::clicked, this, &TfmEDT::confirmar);
    connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        // Only unmodified F1 and F2 map to the buttons; when any modifier is held, key 0 is
        // passed.
        return TeclaDeBotao(SemModificador(e->modifiers()) ? e->key() : 0, {{Qt::Key_F1, btOK}, {Qt::Key_F2, btCAN}});
    });
}

void TfmEDT::mostrar(const LinhaGrade &linha)
{
    edDIN->setText(linha[ColDin]);
    rbMACH->setChecked(linha[ColSexo] == QLatin1String("M"));
    rbHEMB->setChecked(linha[ColSexo] == QLatin1String("H"));
    // Cleared first, so a code missing from the list leaves no breed chosen, and linha then keeps
    // the row's own breed.
    cbRAZA->setCurrentIndex(-1);
    for (int i = 0; i < cbRAZA->count(); ++i) {
        if (cbRAZA->itemText(i).section(QLatin1Char('-'), 0, 0).trimmed() == linha[ColRaza].trimmed())
            cbRAZA->setCurrentIndex(i);
        // Stops at the first match.
        if (cbRAZA->currentIndex() >= 0)
            break;
    }
    // A birth date that DataSinigan rejects is shown as empty.
    edFNAC->setText(DataSinigan(linha[ColNascimento]) ? linha[ColNascimento] : QString());
    partesDin(linha[ColDinMadre], edDINM, lbVDM);
    partesDin(linha[ColDinPadre], edDINP, lbVDP);
    partesDin(linha[ColReemplazo], edREE, lbVRE);
    edCP->setText(linha[ColCertPureza]);
}

LinhaGrade TfmEDT::linha(LinhaGrade base) const
{
    // Any state other than Macho checked writes "H".
    base[ColSexo] = rbMACH->isChecked() ? QStringLiteral("M") : QStringLiteral("H");
    if (cbRAZA->currentIndex() >= 0)
        base[ColRaza] = cbRAZA->currentText().section(QLatin1Char('-'), 0, 0).trimmed();
    base[ColNascimento] = edFNAC->text();
    base[ColDinMadre] = dinCompleto(edDINM, lbVDM);
    base[ColDinPadre] = dinCompleto(edDINP, lbVDP);
    base[ColReemplazo] = dinCompleto(edREE, lbVRE);
    base[ColCertPureza] = edCP->text();
    return base;
}

void TfmEDT::confirmar()
{
    // The DIN edits are passed without the "01" and the check digit, so their lengths are the
    // typed ten.
    const QStringList erros = CamposComErro(edFNAC->text(), edDINM->text(), edDINP->text(), edCP->text(), edREE->text());
    if (!erros.isEmpty()) {
        MostrarTexto(AcaoErro::CaixaErro, QStringLiteral("¡Campos con error!\n") + erros.join(QLatin1Char('\n')));
        return;
    }
    // The accepted date is replaced by the form DataSinigan returns, so linha stores that form.
    if (const auto data = DataSinigan(edFNAC->text()))
        edFNAC->setText(*data);
    accept();
}

} // namespace bovanta::xmlforge
