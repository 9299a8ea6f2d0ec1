#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/dados/errobd.h"
#include "core/mensagens/tratadorerros.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>

using namespace bovanta;
using namespace Qt::StringLiterals;

namespace {
// Types the text into the widget key by key, as a user would.
void digitar(QWidget *w, const QString &texto)
{
    for (const QChar c : texto) {
        QKeyEvent aperta(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &aperta);
        QKeyEvent solta(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &solta);
    }
}
} // namespace

// What a number box shows after keys typed (with the keypad's decimal key
// among them) or a text pasted; what the save makes of it is the editor's
// (LigacaoCampos: message 972 for a sign, an exponent or a second comma).
TEST(FiltroNumerico, TypedAndPastedTextsAsTheBoxShowsThem)
{
    struct Caso
    {
        const char *nome;
        QString digitado;   // typed key by key
        QString colado;     // then pasted at the end
        QString mostrado;
    };
    const Caso casos[] = {
        {"a dot is the decimal comma", u"450.5"_qs, {}, u"450,5"_qs},
        {"a comma as it is", u"450,5"_qs, {}, u"450,5"_qs},
        {"minus, exponent, second comma stay for the save to refuse", u"-1e5,2,3"_qs, {}, u"-1e5,2,3"_qs},
        {"a letter leaves the box as it was", u"12a"_qs, {}, u"12"_qs},
        {"a pasted number with thousands dots", {}, u"1.234,56"_qs, u"1.234,56"_qs},
        {"a pasted number with a decimal dot", {}, u"450.5"_qs, u"450,5"_qs},
        {"a pasted text with a letter is refused whole", u"10"_qs, u"2x3"_qs, u"10"_qs},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QLineEdit edit;
        InstalarFiltroNumerico(&edit);
        InstalarFiltroNumerico(&edit);   // a second call changes nothing
        digitar(&edit, c.digitado);
        if (!c.colado.isEmpty())
            edit.insert(c.colado);
        EXPECT_EQ(edit.text(), c.mostrado);
    }

    // The keypad's decimal key in the middle of the number.
    QLineEdit edit;
    InstalarFiltroNumerico(&edit);
    digitar(&edit, u"4505"_qs);
    edit.setCursorPosition(3);
    QKeyEvent ponto(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, u"."_qs);
    QApplication::sendEvent(&edit, &ponto);
    EXPECT_EQ(edit.text(), u"450,5"_qs);
}

TEST(RotinasJanela, HabilitarBotoesActsOnTaggedButtonsOnly)
{
    QDialog janela;
    auto *marcado = new QToolButton(&janela);
    marcado->setProperty(PropriedadeTag, 1);
    auto *outro = new QPushButton(&janela);
    outro->setProperty(PropriedadeTag, 2);
    auto *semTag = new QPushButton(&janela);

    HabilitarBotoes(&janela, false);
    EXPECT_FALSE(marcado->isEnabled());
    EXPECT_TRUE(outro->isEnabled());
    EXPECT_TRUE(semTag->isEnabled());
    HabilitarBotoes(&janela, true);
    EXPECT_TRUE(marcado->isEnabled());
}

TEST(RotinasJanela, DestacarEdicaoLocksTheAnimalOfAnExistingRecord)
{
    QLineEdit escolha, nome;
    QPushButton botao;
    const auto corDe = [](const QWidget &w) { return w.palette().color(QPalette::Disabled, QPalette::Text); };

    DestacarEdicao(false, &escolha, &nome, &botao);
    EXPECT_FALSE(escolha.isEnabled());
    EXPECT_FALSE(botao.isEnabled());
    EXPECT_EQ(corDe(escolha), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(corDe(nome), QColor(0xC0, 0xC0, 0xC0));

    DestacarEdicao(true, &escolha, &nome, &botao);
    EXPECT_TRUE(escolha.isEnabled());
    EXPECT_TRUE(botao.isEnabled());
    EXPECT_EQ(escolha.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(nome.palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 0x80));

    DestacarEdicao(false, &escolha, &nome);   // the button is optional
    EXPECT_FALSE(escolha.isEnabled());
}

TEST(RotinasJanela, LocalizarFormularioByClassOrObjectName)
{
    QDialog porNome;
    porNome.setObjectName(QStringLiteral("fmPROCURADO"));
    EXPECT_EQ(LocalizarFormulario(QStringLiteral("fmPROCURADO")), &porNome);
    EXPECT_EQ(LocalizarFormulario(QStringLiteral("fmAUSENTE")), nullptr);
    EXPECT_EQ(LocalizarFormulario(QString()), nullptr);

    QLineEdit edit;   // a top-level QLineEdit: found by its class name
    EXPECT_EQ(LocalizarFormulario(QStringLiteral("QLineEdit")), &edit);
}

TEST(RotinasJanela, MostrarErroGoesThroughTheInstalledShower)
{
    QStringList vistos;
    auto anterior = InstalarMostradorTexto([&vistos](AcaoErro::Tipo, const QString &t) { vistos << t; });
    MostrarErro(QStringLiteral("Falhou"));
    InstalarMostradorTexto(anterior);
    EXPECT_EQ(vistos, QStringList{QStringLiteral("Falhou")});
}

TEST(GradeInfoAnimal, HiddenGridOfTheEntryWindow)
{
    QDialog janela;
    QTableWidget *grade = CriarGradeInfoAnimal(&janela);
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->parentWidget(), &janela);
    EXPECT_EQ(janela.findChild<QTableWidget *>("gdInfoAnimal"), grade);
    janela.show();
    EXPECT_FALSE(grade->isVisible());   // shown by the entry only when an animal is pointed at
    EXPECT_EQ(grade->rowCount(), 9);
    EXPECT_EQ(grade->columnCount(), 2);
    EXPECT_TRUE(grade->horizontalHeader()->isHidden());
    EXPECT_TRUE(grade->verticalHeader()->isHidden());
    EXPECT_EQ(grade->geometry(), QRect(138, 69, 202, 98));
    EXPECT_EQ(grade->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grade->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grade->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(grade->palette().color(QPalette::Base), grade->palette().color(QPalette::ToolTipBase));
    EXPECT_TRUE(grade->font().bold());
    EXPECT_EQ(grade->font().pointSize(), 10);
    EXPECT_EQ(grade->font().family(), "Courier New");
    EXPECT_EQ(grade->font().styleHint(), QFont::TypeWriter);   // a fixed-pitch font where it is missing
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(grade->columnWidth(c), 98);
    for (int l = 0; l < 9; ++l)
        EXPECT_EQ(grade->rowHeight(l), 18);
    EXPECT_EQ(grade->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grade->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// An editor's F1/F2/Ctrl+F act only as their buttons would: a hidden button
// never, a switched-off one only where the key asks for the button shown.
TEST(TeclasEditor, KeysFollowTheirButtons)
{
    QDialog janela;
    auto *botao = new QPushButton(&janela);
    janela.show();
    struct Caso
    {
        bool visivel, habilitado, exigeHabilitado, age;
    } casos[] = {
        {true, true, true, true},   {true, false, true, false}, {false, true, true, false},
        {true, false, false, true}, {false, true, false, false},
    };
    for (const Caso &c : casos) {
        botao->setVisible(c.visivel);
        botao->setEnabled(c.habilitado);
        int vezes = 0;
        const auto acao = AcaoDoBotao(botao, [&vezes] { ++vezes; }, c.exigeHabilitado);
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        EXPECT_TRUE(TeclasF1F2(&f1, acao, [] {}));
        EXPECT_EQ(vezes, c.age ? 1 : 0) << c.visivel << c.habilitado << c.exigeHabilitado;
    }
}
