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

TEST(FiltroNumerico, KeyRule)
{
    struct Caso
    {
        const char *texto;
        QChar tecla;
        bool aceita;
    } casos[] = {
        {"12", QLatin1Char('3'), true},
        {"", QLatin1Char('0'), true},
        {"12", QLatin1Char(','), true},
        {"12,5", QLatin1Char(','), false},   // a second comma
        {"12", QLatin1Char('.'), false},     // a dot is never a decimal point here
        {"12", QLatin1Char('a'), false},
        {"12", QLatin1Char('-'), false},
        {"12", QLatin1Char(' '), false},
        {"12,5", QChar(8), true},            // backspace
    };
    for (const auto &c : casos)
        EXPECT_EQ(FiltrarTeclaNumerica(QString::fromLatin1(c.texto), c.tecla), c.aceita)
            << c.texto << " + " << static_cast<int>(c.tecla.unicode());
}

TEST(FiltroNumerico, EditRefusesDotAndSecondCommaTypedOrPasted)
{
    QLineEdit edit;
    InstalarFiltroNumerico(&edit);
    digitar(&edit, QStringLiteral("1.2,3,4a5"));
    EXPECT_EQ(edit.text(), QStringLiteral("12,345"));

    edit.clear();
    edit.insert(QStringLiteral("1,2,3"));   // a pasted text with two commas is refused whole
    EXPECT_EQ(edit.text(), QString());
    edit.insert(QStringLiteral("10,5"));
    EXPECT_EQ(edit.text(), QStringLiteral("10,5"));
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
