/*
 * Builds the search strip for a list window, naming each widget as the list asks, laying them out
 * in one row or in a grid, and relaying the combo, box, button and radio signals. mostrarPeriodo
 * and exibirPeriodo switch between the date period and the text box with its radios. periodo,
 * focar and inicioComFoco read which of the two is showing. Without comPeriodo the pickers and
 * their label stay null, so every method checks inicio before using them.
 */
#include "core/janelas/painelpesquisa.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace bovanta {

namespace {

QDateEdit *criarData(QWidget *pai, const char *nome)
{
    // Each picker opens on today's date in the application's date format.
    auto *d = new QDateEdit(QDate::currentDate(), pai);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(FormatoDataQt());
    d->setCalendarPopup(true);
    return d;
}

QRadioButton *criarRadio(QWidget *pai, const char *nome, const QString &texto)
{
    auto *r = new QRadioButton(texto, pai);
    r->setObjectName(QLatin1String(nome));
    return r;
}

} // namespace

PainelPesquisa::PainelPesquisa(QWidget *pai, const NomesPainelPesquisa &nomes, const OpcoesPainelPesquisa &opcoes)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("pnPES"));
    ordem = new QComboBox(this);
    ordem->setObjectName(QStringLiteral("cbPES"));
    rotuloOrdem = CriarRotulo(this, nomes.rotuloOrdem, TextoIdioma(78), ordem);
    texto = CriarEdit(this, nomes.texto, opcoes.tamanhoTexto);
    if (opcoes.maiusculas)
        TornarMaiusculo(texto);
    // The criterion label starts empty; the list sets its text.
    criterio = CriarRotulo(this, nomes.criterio, QString(), texto);
    if (opcoes.comPeriodo) {
        inicio = criarData(this, nomes.inicio);
        fim = criarData(this, nomes.fim);
        ate = CriarRotulo(this, nomes.ate, TextoIdioma(264), fim);
        // The box shows until an ordering by date asks for the period.
        for (QWidget *w : std::initializer_list<QWidget *>{inicio, ate, fim})
            w->setVisible(false);
    }
    comeca = criarRadio(this, nomes.comeca, TextoIdioma(87));
    contem = criarRadio(this, nomes.contem, TextoIdioma(88));
    // Both radios share this parent and so exclude each other; "starts with" is the default.
    comeca->setChecked(true);
    buscar = CriarBotao(this, nomes.buscar, opcoes.botaoReticencias ? QStringLiteral("...") : TextoIdioma(opcoes.textoBuscar));

    if (opcoes.emLinha) {
        auto *linha = new QHBoxLayout(this);
        linha->setContentsMargins(4, 2, 4, 2);
        // The null period widgets of a strip without a period are skipped here.
        for (QWidget *w : std::initializer_list<QWidget *>{rotuloOrdem, ordem, criterio, texto, inicio, ate, fim,
                                                           comeca, contem, buscar})
            if (w)
                linha->addWidget(w);
        linha->addStretch(1);
    } else {
        auto *grade = new QGridLayout(this);
        grade->addWidget(rotuloOrdem, 0, 0);
        grade->addWidget(ordem, 0, 1);
        grade->addWidget(comeca, 0, 2);
        grade->addWidget(contem, 0, 3);
        grade->addWidget(criterio, 1, 0);
        grade->addWidget(texto, 1, 1, 1, 2);
        grade->addWidget(buscar, 1, 3);
        // The period sits in row 2 under the box's two columns; the hidden pickers still hold
        // their cells.
        if (opcoes.comPeriodo) {
            auto *datas = new QHBoxLayout;
            datas->addWidget(inicio);
            datas->addWidget(ate);
            datas->addWidget(fim);
            grade->addLayout(datas, 2, 1, 1, 2);
        }
    }

    connect(ordem, &QComboBox::activated, this, &PainelPesquisa::ordenacaoEscolhida);
    connect(texto, &QLineEdit::returnPressed, this, &PainelPesquisa::pesquisaPedida);
    connect(buscar, &QPushButton::clicked, this, &PainelPesquisa::pesquisaPedida);
    // clicked fires only on a user's click, so a list can set a radio with setChecked without
    // emitting opcaoMudou.
    for (QRadioButton *r : {comeca, contem}) {
        connect(r, &QRadioButton::clicked, this, [this] {
            emit opcaoMudou();
            texto->setFocus();
        });
    }
}

void PainelPesquisa::exibirPeriodo(bool periodo)
{
    // Forced to false without pickers, so asking for the period there shows the box instead.
    periodo = periodo && inicio;
    for (QWidget *w : std::initializer_list<QWidget *>{inicio, ate, fim})
        if (w)
            w->setVisible(periodo);
    // The box and radios always exist, so no null check is needed.
    for (QWidget *w : std::initializer_list<QWidget *>{texto, comeca, contem})
        w->setVisible(!periodo);
}

void PainelPesquisa::mostrarPeriodo(bool periodo)
{
    periodo = periodo && inicio;
    exibirPeriodo(periodo);
    if (periodo) {
        // Only the end returns to today; the start keeps its last date.
        fim->setDate(QDate::currentDate());
        inicio->setFocus();
    } else {
        texto->clear();
        texto->setFocus();
    }
}

bool PainelPesquisa::periodo() const
{
    // isHidden reads the flag exibirPeriodo set, so the answer is right even before the strip or
    // its window is shown.
    return inicio && !inicio->isHidden();
}

void PainelPesquisa::focar()
{
    if (periodo())
        inicio->setFocus();
    else
        texto->setFocus();
}

bool PainelPesquisa::inicioComFoco() const
{
    return inicio && inicio->hasFocus();
}

} // namespace bovanta
