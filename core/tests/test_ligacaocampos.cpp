// Editor widgets bound to a data set's columns by object name.
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/rotinasjanela.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QClipboard>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Types the text into the widget key by key, as a user would.
void digitar(QWidget *w, const QString &texto)
{
    // Each character goes as its own KeyPress with key code 0 and the character as the event's
    // text, and no KeyRelease follows, so the widget and any event filter on it see the text one
    // character at a time, as typed.
    for (const QChar c : texto) {
        QKeyEvent aperta(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &aperta);
    }
}

// Sends a key with no text, for keys such as Qt::Key_Delete that edit the widget without inserting
// a character.
void tecla(QWidget *w, int k)
{
    QKeyEvent aperta(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &aperta);
}

// Ctrl+V, as a user pastes.
void colar(QWidget *w)
{
    // The paste goes through the widget's key handling, so it reads the application clipboard and
    // passes any event filter installed on the widget.
    QKeyEvent aperta(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(w, &aperta);
}

// The window is the parent, so it deletes the widget; the object name is what LigacaoCampos
// matches against the first entry of each binding.
template <typename W>
W *criar(QWidget *janela, const char *nome)
{
    auto *w = new W(janela);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// Each test builds its own BancoTeste: two groups and two animals, animal 1 with every bound
// column filled and animal 2 with only its id and code, so the second row shows what the table
// supplies by itself.
class LigacaoCamposTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops before any insert when the database did not open, with the reason in the failure
        // message.
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        for (const char *sql : {
                 "insert into LOTES (ID_LOTE, CODIGO, DESCRICAO) values (1, 'A', 'LOTE A')",
                 "insert into LOTES (ID_LOTE, CODIGO, DESCRICAO) values (2, 'B', 'LOTE B')",
                 "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_LOTE, VALOR_COMPRA, DATA_NASCIMENTO, CASTRADO, SEXO, OBSERVACAO)"
                 " values (1, 'I1', 1, 1234.5, '2020-05-17', 'S', 'F', 'primeira')",
                 "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL) values (2, 'I2')",
             })
            executarSql(banco.banco(), QString::fromLatin1(sql));
        // These colours are globals that the binding paints fields with, so they are set before
        // any LigacaoCampos is built and put back to an invalid QColor in TearDown for the tests
        // that follow.
        CorObrigatorio = QColor(255, 255, 0);
        CorCadastro = QColor(200, 255, 255);
    }
    void TearDown() override
    {
        CorObrigatorio = QColor();
        CorCadastro = QColor();
    }
    // Reads one value straight from the database, not from a Consulta, to check what a save really
    // stored.
    QVariant valor(const QString &sql) { return valorUnico(banco.banco(), sql); }

    BancoTeste banco;
};

} // namespace

TEST_F(LigacaoCamposTest, FieldsShowTheRowAndWriteItBack)
{
    // The lookup set for the group combo, ordered by CODIGO.
    Consulta lotes(banco.nomeConexao());
    lotes.definirSQL({u"SELECT ID_LOTE, CODIGO, DESCRICAO FROM LOTES"_qs, u"ORDER BY CODIGO"_qs});
    Consulta c(banco.nomeConexao());
    // The join brings the group's code and description as GRUPO and DESCGRUPO, which are not
    // columns of ANIMAIS; definirTabela names the table, key and generator the writes go to.
    c.definirSQL({u"SELECT I.*, G.CODIGO AS GRUPO, G.DESCRICAO AS DESCGRUPO"_qs, u"FROM ANIMAIS I"_qs,
                  u"LEFT JOIN LOTES G ON G.ID_LOTE = I.FG_ID_LOTE"_qs, u"ORDER BY I.ID_ANIMAL"_qs});
    c.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs);
    // ORDER BY I.ID_ANIMAL puts animal 1 first, which is the row the fields show after abrir().
    ASSERT_TRUE(c.abrir());

    QWidget janela;
    // No binding names this label; the test expects LigacaoCampos to make it the buddy of
    // edCOD_ANIMAL.
    auto *lbCOD = criar<QLabel>(&janela, "lbCOD_ANIMAL");
    auto *edCOD = criar<QLineEdit>(&janela, "edCOD_ANIMAL");
    auto *edVALOR = criar<QLineEdit>(&janela, "edVALOR_COMPRA");
    auto *deNASC = criar<QDateEdit>(&janela, "deDATA_NASCIMENTO");
    auto *edCOMPRA = criar<QLineEdit>(&janela, "edDATA_COMPRA");
    // DATA_COMPRA is a date bound to a plain line edit with a date mask; with no value only the
    // mask's separators and blanks show.
    edCOMPRA->setInputMask(u"99/99/9999"_qs);
    auto *ckCASTRADO = criar<QCheckBox>(&janela, "ckCASTRADO");
    auto *cbSEXO = criar<QComboBox>(&janela, "cbSEXO");
    auto *cbLOTE = criar<QComboBox>(&janela, "cbLOTE");
    auto *rtGRUPO = criar<QLabel>(&janela, "rtDESCGRUPO");
    auto *moOBS = criar<QPlainTextEdit>(&janela, "moOBSERVACAO");
    // maiusculas upper-cases the text, itens pairs a shown label with a stored value, and
    // referencia fills the combo from lotes, storing ID_LOTE and showing CODIGO.
    LigacaoCampos campos(&janela, &c, {
        {"edCOD_ANIMAL", "COD_ANIMAL", {.maiusculas = true}},
        {"edVALOR_COMPRA", "VALOR_COMPRA"},
        {"deDATA_NASCIMENTO", "DATA_NASCIMENTO"},
        {"edDATA_COMPRA", "DATA_COMPRA"},
        {"ckCASTRADO", "CASTRADO"},
        {"cbSEXO", "SEXO", {.itens = {{"Macho", "M"}, {"Fêmea", "F"}}}},
        {"cbLOTE", "FG_ID_LOTE", {.referencia = &lotes, .chaveReferencia = "ID_LOTE", .exibicaoReferencia = "CODIGO"}},
        {"rtDESCGRUPO", "DESCGRUPO"},
        {"moOBSERVACAO", "OBSERVACAO"},
    });
    EXPECT_TRUE(campos.naoEncontrados().isEmpty());
    EXPECT_EQ(lbCOD->buddy(), edCOD);
    // The limit comes from the column, VARCHAR(15), not from an option of the binding.
    EXPECT_EQ(edCOD->maxLength(), 15);

    // The row as it is stored.
    EXPECT_EQ(edCOD->text(), u"I1"_qs);
    // 1234.5 is shown with a thousands dot, a decimal comma and two decimals.
    EXPECT_EQ(edVALOR->text(), u"1.234,50"_qs);
    EXPECT_EQ(deNASC->date(), QDate(2020, 5, 17));
    EXPECT_EQ(deNASC->text(), u"17/05/2020"_qs);
    EXPECT_EQ(edCOMPRA->displayText(), u"  /  /    "_qs);
    EXPECT_TRUE(ckCASTRADO->isChecked());
    // The stored 'F' is shown through its itens pair as its label.
    EXPECT_EQ(cbSEXO->currentText(), u"Fêmea"_qs);
    EXPECT_EQ(cbLOTE->currentText(), u"A"_qs);
    // Entry 0 of the reference combo is empty, so a null FG_ID_LOTE can be chosen; the test uses
    // it below to clear the group.
    EXPECT_EQ(cbLOTE->itemText(0), QString());   // the group may be left empty
    EXPECT_EQ(rtGRUPO->text(), u"LOTE A"_qs);
    EXPECT_EQ(moOBS->toPlainText(), u"primeira"_qs);

    // Browsing: nothing can be changed.
    EXPECT_TRUE(edCOD->isReadOnly());
    EXPECT_TRUE(deNASC->isReadOnly());
    EXPECT_TRUE(moOBS->isReadOnly());
    // Combos and check boxes have no read-only state, so while browsing they are made to ignore
    // the mouse.
    EXPECT_TRUE(cbLOTE->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(ckCASTRADO->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A change made by code while browsing is undone: the row keeps 'S' and the box comes back
    // checked.
    ckCASTRADO->setChecked(false);
    EXPECT_EQ(c.valor(u"CASTRADO"_qs).toString(), u"S"_qs);
    EXPECT_TRUE(ckCASTRADO->isChecked());

    // editar() alone makes the widgets editable; no call on LigacaoCampos is needed.
    ASSERT_TRUE(c.editar());
    EXPECT_FALSE(edCOD->isReadOnly());
    EXPECT_FALSE(cbLOTE->testAttribute(Qt::WA_TransparentForMouseEvents));
    // With the cursor after "I1" the typed 'x' is appended and upper-cased, and the row holds
    // "I1X" before any save.
    edCOD->setCursorPosition(2);
    digitar(edCOD, u"x"_qs);
    EXPECT_EQ(edCOD->text(), u"I1X"_qs);
    EXPECT_EQ(c.valor(u"COD_ANIMAL"_qs).toString(), u"I1X"_qs);
    // These changes go through each widget's setter, not through keys, and the binding still
    // copies each into the row.
    edVALOR->setText(u"2.500,75"_qs);
    deNASC->setDate(QDate(2021, 1, 2));
    edCOMPRA->setText(u"03/04/2022"_qs);
    ckCASTRADO->setChecked(false);
    cbSEXO->setCurrentIndex(0);
    cbLOTE->setCurrentIndex(cbLOTE->findText(u"B"_qs));
    moOBS->setPlainText(u"segunda"_qs);
    // The group's columns follow before the save.
    EXPECT_EQ(c.valor(u"GRUPO"_qs).toString(), u"B"_qs);
    EXPECT_EQ(rtGRUPO->text(), u"LOTE B"_qs);
    // "2.500,75" is read back as 2500.75: the dot taken as thousands and the comma as the decimal.
    EXPECT_EQ(c.valor(u"VALOR_COMPRA"_qs).toDouble(), 2500.75);
    // Thousands dots are shown, not edited.
    QFocusEvent entra(QEvent::FocusIn), sai(QEvent::FocusOut);
    // On focus the box drops the thousands dots so the user edits "2500,75"; on leaving the dots
    // return.
    QApplication::sendEvent(edVALOR, &entra);
    EXPECT_EQ(edVALOR->text(), u"2500,75"_qs);
    QApplication::sendEvent(edVALOR, &sai);
    EXPECT_EQ(edVALOR->text(), u"2.500,75"_qs);

    ASSERT_TRUE(campos.gravar()) << c.ultimoErro().text().toStdString();
    // One concatenated string checks every column: the unchecked box stored as 'N', combo entry 0
    // ('Macho') as 'M', group B as its key 2, and dates in year-month-day order.
    EXPECT_EQ(valor(u"select COD_ANIMAL || '|' || VALOR_COMPRA || '|' || DATA_NASCIMENTO || '|' || DATA_COMPRA || '|' ||"
                    " CASTRADO || SEXO || '|' || FG_ID_LOTE || '|' || OBSERVACAO from ANIMAIS where ID_ANIMAL = 1"_qs).toString(),
              u"I1X|2500.75|2021-01-02|2022-04-03|NM|2|segunda"_qs);
    // After the save the number is shown formatted again and the combo stays on B.
    EXPECT_EQ(edVALOR->text(), u"2.500,75"_qs);
    EXPECT_EQ(cbLOTE->currentText(), u"B"_qs);

    // Emptied fields store nothing.
    ASSERT_TRUE(c.editar());
    // Delete clears the date edit, and the save below stores null for it.
    tecla(deNASC, Qt::Key_Delete);
    edCOMPRA->setText(QString());
    edVALOR->setText(QString());
    // Choosing the empty entry also empties the joined description label.
    cbLOTE->setCurrentIndex(0);
    moOBS->setPlainText(QString());
    EXPECT_TRUE(rtGRUPO->text().isEmpty());
    ASSERT_TRUE(campos.gravar());
    EXPECT_EQ(valor(u"select count(*) from ANIMAIS where ID_ANIMAL = 1 and DATA_NASCIMENTO is null and DATA_COMPRA is null"
                    " and VALOR_COMPRA is null and FG_ID_LOTE is null and OBSERVACAO is null"_qs).toInt(), 1);

    // The fields follow the current row.
    ASSERT_TRUE(c.proximo());
    EXPECT_EQ(edCOD->text(), u"I2"_qs);
    // Animal 2 was inserted without SEXO, and the field shows the label paired with the value the
    // table put there.
    EXPECT_EQ(cbSEXO->currentText(), u"Macho"_qs);   // the table's default
    EXPECT_FALSE(ckCASTRADO->isChecked());
}

TEST_F(LigacaoCamposTest, RequiredFieldsAreColouredAndMisspeltNamesReported)
{
    Consulta f(banco.nomeConexao());
    f.definirSQL({u"SELECT * FROM FUNCIONARIOS"_qs});
    f.definirTabela(u"FUNCIONARIOS"_qs, u"ID_FUNCIONARIO"_qs, u"GEN_FUNCIONARIO"_qs);
    ASSERT_TRUE(f.abrir());
    QWidget janela;
    auto *edNOME = criar<QLineEdit>(&janela, "edNOME");
    auto *edLOGIN = criar<QLineEdit>(&janela, "edLOGIN");
    auto *edCIDADE = criar<QLineEdit>(&janela, "edCIDADE");
    // CIDADE is made required by the option; NOME gets the required colour without it, and LOGIN
    // the plain entry colour.
    LigacaoCampos campos(&janela, &f, {
        {"edNOME", "NOME"},
        {"edLOGIN", "LOGIN"},
        {"edCIDADE", "CIDADE", {.obrigatorio = true}},
        {"edENDERECOO", "ENDERECO"},
    });
    // No widget is named edENDERECOO, so it is the only name reported and the other bindings still
    // work.
    EXPECT_EQ(campos.naoEncontrados(), QStringList{u"edENDERECOO"_qs});
    EXPECT_EQ(edNOME->palette().color(QPalette::Base), CorObrigatorio);
    EXPECT_EQ(edCIDADE->palette().color(QPalette::Base), CorObrigatorio);
    EXPECT_EQ(edLOGIN->palette().color(QPalette::Base), CorCadastro);
    EXPECT_EQ(edNOME->maxLength(), 60);
}

TEST_F(LigacaoCamposTest, HalfTypedValueIsNamedBeforeTheSave)
{
    GravadorMensagens gravador;
    Consulta c(banco.nomeConexao());
    c.definirSQL({u"SELECT * FROM COBERTURAS"_qs});
    c.definirTabela(u"COBERTURAS"_qs, u"ID_COBERTURA"_qs, u"GEN_COBERTURA"_qs);
    ASSERT_TRUE(c.abrir());
    QWidget janela;
    auto *edDATA = criar<QLineEdit>(&janela, "edDATA");
    auto *edHORA = criar<QLineEdit>(&janela, "edHORA");
    edHORA->setInputMask(u"99:99"_qs);
    auto *edDOSES = criar<QLineEdit>(&janela, "edNRO_DOSES_SEMEN");
    LigacaoCampos campos(&janela, &c, {
        {"edDATA", "DATA"}, {"edHORA", "HORA"}, {"edNRO_DOSES_SEMEN", "NRO_DOSES_SEMEN"},
    });
    // inserir() opens one new row that every case writes into; validar() then judges the widgets'
    // text against it.
    ASSERT_TRUE(c.inserir());

    struct Caso
    {
        QLineEdit *edit;
        QString texto;
        QVariant naLinha;              // what the row holds afterwards
        std::vector<unsigned> numeros; // messages of validar(), none when valid
        bool caixa = false;            // the error box instead
    };
    // An impossible date, an impossible time or a non-number leaves null in the row and makes
    // validar() give its message; an all-blank time counts as empty and valid, and "1.200" is
    // stored as 1200.
    const Caso casos[] = {
        {edDATA, u"31/02/2023"_qs, QVariant(), {12}},
        {edDATA, u"28/02/2023"_qs, QDate(2023, 2, 28), {}},
        {edHORA, u"25:61"_qs, QVariant(), {132}},
        {edHORA, u"  :  "_qs, QVariant(), {}},
        {edHORA, u"08:30"_qs, QTime(8, 30), {}},
        {edDOSES, u"1x"_qs, QVariant(), {972}},
        {edDOSES, u"1.200"_qs, 1200, {}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.edit->objectName().toStdString() + " " + k.texto.toStdString());
        gravador.limpar();
        k.edit->setText(k.texto);
        // mid(2) drops the two-letter prefix, so edNRO_DOSES_SEMEN reads the NRO_DOSES_SEMEN
        // column.
        const QVariant v = c.valor(k.edit->objectName().mid(2));
        if (k.naLinha.isNull())
            EXPECT_TRUE(v.isNull());
        else
            EXPECT_EQ(v, k.naLinha);
        const bool valido = k.numeros.empty() && !k.caixa;
        EXPECT_EQ(campos.validar(), valido);
        EXPECT_EQ(gravador.numeros(), k.numeros);
        EXPECT_EQ(gravador.textos.size(), k.caixa ? 1u : 0u);
        // A masked edit's text() leaves out the mask's blanks, so "  :  " reads back as ":".
        EXPECT_EQ(k.edit->text(), k.texto == u"  :  "_qs ? u":"_qs : k.texto);   // left as typed
    }
    // The save stores the last valid value each field took, earlier refused texts having left
    // nothing behind.
    ASSERT_TRUE(campos.gravar());
    EXPECT_EQ(valor(u"select DATA || ' ' || HORA || ' ' || NRO_DOSES_SEMEN from COBERTURAS"_qs).toString(),
              u"2023-02-28 08:30:00.0000 1200"_qs);
}

// Number boxes as the weighing and the animal card make them (the program's
// number filter on a bound edit): what a user types or pastes, what the box
// shows, and what the save stores, or refuses with 972 naming the field and
// storing nothing.
TEST_F(LigacaoCamposTest, NumbersTypedOrPastedAreStoredAsShownOrRefusedNamingTheField)
{
    GravadorMensagens gravador;
    Consulta pesagens(banco.nomeConexao());
    pesagens.definirSQL({u"SELECT * FROM PESAGENS"_qs});
    pesagens.definirTabela(u"PESAGENS"_qs, u"ID_PESAGENS"_qs, u"GEN_PESAGEM"_qs);
    Consulta animais(banco.nomeConexao());
    animais.definirSQL({u"SELECT * FROM ANIMAIS WHERE ID_ANIMAL = 1"_qs});
    animais.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs);
    ASSERT_TRUE(pesagens.abrir());
    ASSERT_TRUE(animais.abrir());
    QWidget janela;
    // The label is the field's name in message 972, which quotes it with a leading space and
    // without the " *" mark.
    const auto rotulo = [&janela](const char *nome, const char *texto, QWidget *campo) {
        auto *l = criar<QLabel>(&janela, nome);
        l->setText(QString::fromUtf8(texto));
        l->setBuddy(campo);
    };
    auto *edPESO = criar<QLineEdit>(&janela, "edPESO");                 // NUMERIC(15,4)
    auto *edValComp = criar<QLineEdit>(&janela, "edValComp");           // NUMERIC(15,2)
    auto *edGANHO = criar<QLineEdit>(&janela, "edGANHO_DE_PESO");
    auto *edLOTE = criar<QLineEdit>(&janela, "edFG_ID_LOTE");           // INTEGER
    rotulo("lbPESO", "Peso *", edPESO);
    rotulo("lbValComp", "Valor de Compra", edValComp);
    // Only these two edits get the number filter; the other two edits rely on the binding alone.
    InstalarFiltroNumerico(edPESO);
    InstalarFiltroNumerico(edValComp);
    LigacaoCampos pesagem(&janela, &pesagens, {
        {"edPESO", "PESO"},
        {"edGANHO_DE_PESO", "GANHO_DE_PESO", {.negativo = true}},
        {"edFG_ID_LOTE", "FG_ID_LOTE"},
    });
    // A second binding in the same window writes animal 1's VALOR_COMPRA through its own data set.
    LigacaoCampos cartao(&janela, &animais, {{"edValComp", "VALOR_COMPRA"}});

    struct Caso
    {
        QLineEdit *edit;
        QString digitado;
        QString colado;       // pasted after the typing
        QString mostrado;
        QVariant gravado;     // null: refused with 972, nothing stored
    };
    const QVariant recusado;
    // Typed "1.500,75" becomes "1,500,75", as each typed dot is a decimal comma, and two commas
    // are refused; pasted, the same text keeps its dot as thousands and stores 1500.75.
    // NUMERIC(15,4) keeps 15 − 4 = 11 whole digits, so the 12 digits of "100000000000" are
    // refused, and "3000000000" is beyond a 32-bit INTEGER.
    const Caso casos[] = {
        // the keypad's decimal key is the decimal comma
        {edPESO, u"450.5"_qs, {}, u"450,5"_qs, 450.5},
        {edPESO, u"450,5"_qs, {}, u"450,5"_qs, 450.5},
        {edPESO, u",5"_qs, {}, u",5"_qs, 0.5},
        // a sign, an exponent or a second comma stay in the box and are refused at the save
        {edPESO, u"-50"_qs, {}, u"-50"_qs, recusado},
        {edPESO, u"+50"_qs, {}, u"+50"_qs, recusado},
        {edPESO, u"1e5"_qs, {}, u"1e5"_qs, recusado},
        {edPESO, u"12,3,4"_qs, {}, u"12,3,4"_qs, recusado},
        {edPESO, u"12.3.4"_qs, {}, u"12,3,4"_qs, recusado},
        // more digits than the column keeps, whole or after the comma
        {edPESO, u"100000000000"_qs, {}, u"100000000000"_qs, recusado},
        {edPESO, u"99999999999999999999"_qs, {}, u"99999999999999999999"_qs, recusado},
        {edPESO, u"1,23456"_qs, {}, u"1,23456"_qs, recusado},
        // a letter leaves the box as it was before it
        {edPESO, u"45x0"_qs, {}, u"450"_qs, 450.0},
        // pasted: thousands dots kept as shown, a lone dot the decimal comma, a letter refuses it all
        {edPESO, {}, u"99.999.999.999,9999"_qs, u"99.999.999.999,9999"_qs, 99999999999.9999},
        {edPESO, {}, u"450.5"_qs, u"450,5"_qs, 450.5},
        {edPESO, u"30"_qs, u"0x"_qs, u"30"_qs, 30.0},
        {edGANHO, u"-1.25"_qs, {}, u"-1,25"_qs, -1.25},         // where a minus is allowed
        {edLOTE, u"2.5"_qs, {}, u"2,5"_qs, recusado},
        {edLOTE, u"3000000000"_qs, {}, u"3000000000"_qs, recusado},
        {edLOTE, {}, u"1.200"_qs, u"1.200"_qs, 1200},
        {edValComp, u"1500.75"_qs, {}, u"1500,75"_qs, 1500.75},
        {edValComp, u"12,345"_qs, {}, u"12,345"_qs, recusado},
        {edValComp, u"1.500,75"_qs, {}, u"1,500,75"_qs, recusado},
        {edValComp, {}, u"1.500,75"_qs, u"1.500,75"_qs, 1500.75},
    };
    // Each accepted weighing inserts one row and each refused one is cancelled, so before this
    // case there are rodada − 1 − recusas weighings.
    int rodada = 0, recusas = 0;
    for (const Caso &k : casos) {
        ++rodada;
        const bool noCartao = k.edit == edValComp;
        Consulta &c = noCartao ? animais : pesagens;
        LigacaoCampos &campos = noCartao ? cartao : pesagem;
        const QString coluna = noCartao ? u"VALOR_COMPRA"_qs : k.edit->objectName().mid(2);
        SCOPED_TRACE(coluna.toStdString() + " typed " + k.digitado.toStdString() + " pasted " + k.colado.toStdString());
        gravador.limpar();
        // A weighing or the animal with a value of its own, in edit.
        if (noCartao) {
            // The value is set to 77 behind the data set, then atualizar() runs before editar(),
            // so a refused save can be checked against 77.
            executarSql(banco.banco(), u"update ANIMAIS set VALOR_COMPRA = 77 where ID_ANIMAL = 1"_qs);
            ASSERT_TRUE(c.atualizar());
            ASSERT_TRUE(c.editar());
        } else {
            // Each weighing case inserts a row for animal 1 with 77 in the column under test;
            // selectAll and Delete below clear it before the typing.
            ASSERT_TRUE(c.inserir());
            c.definirValor(u"FG_ID_ANIMAL"_qs, 1);
            c.definirValor(coluna, 77);
        }
        // Focus comes first, so the box is in its editing form, without thousands dots, before it
        // is cleared and typed into.
        k.edit->setFocus();
        k.edit->selectAll();
        tecla(k.edit, Qt::Key_Delete);
        digitar(k.edit, k.digitado);
        if (!k.colado.isEmpty()) {
            QApplication::clipboard()->setText(k.colado);
            colar(k.edit);
        }
        // The shown text is checked before gravar(), so a refused text is seen still in the box.
        EXPECT_EQ(k.edit->text(), k.mostrado);
        const bool gravou = campos.gravar();
        const QString sql = noCartao ? u"select VALOR_COMPRA from ANIMAIS where ID_ANIMAL = 1"_qs
                                     : u"select %1 from PESAGENS where FG_ID_ANIMAL = 1 and ID_PESAGENS = "
                                       "(select max(ID_PESAGENS) from PESAGENS)"_qs.arg(coluna);
        if (k.gravado.isNull()) {
            EXPECT_FALSE(gravou);
            ASSERT_EQ(gravador.numeros(), std::vector<unsigned>{972});
            // Only edPESO and edValComp have labels, so only their names in the message are
            // checked.
            if (k.edit == edPESO || noCartao) {
                EXPECT_EQ(gravador.chamadas[0].extra, noCartao ? u" Valor de Compra"_qs : u" Peso"_qs);
            }
            // Nothing stored: no new weighing, the animal's value as it was.
            if (noCartao)
                EXPECT_DOUBLE_EQ(valor(sql).toDouble(), 77);
            else
                EXPECT_EQ(valor(u"select count(*) from PESAGENS"_qs).toInt(), rodada - 1 - recusas);
            // The refused row is cancelled, so nothing is left pending for the next case.
            c.cancelar();
            ++recusas;
        } else {
            ASSERT_TRUE(gravou) << c.ultimoErro().text().toStdString();
            EXPECT_TRUE(gravador.numeros().empty());
            EXPECT_DOUBLE_EQ(valor(sql).toDouble(), k.gravado.toDouble());
        }
    }
}

TEST_F(LigacaoCamposTest, TextStopsAtTheColumnLength)
{
    Consulta c(banco.nomeConexao());
    c.definirSQL({u"SELECT * FROM ANIMAIS ORDER BY ID_ANIMAL"_qs});
    c.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs);
    ASSERT_TRUE(c.abrir());
    QWidget janela;
    auto *edCOD = criar<QLineEdit>(&janela, "edCOD_ANIMAL");       // VARCHAR(15)
    auto *moOBS = criar<QPlainTextEdit>(&janela, "moOBSERVACAO");  // VARCHAR(2000)
    LigacaoCampos campos(&janela, &c, {{"edCOD_ANIMAL", "COD_ANIMAL"}, {"moOBSERVACAO", "OBSERVACAO"}});
    ASSERT_TRUE(c.editar());

    // A paste into the middle of the memo: what fits goes in at the cursor,
    // the text after the cursor stays.
    moOBS->setPlainText(u"inicio|fim"_qs);
    QTextCursor cursor = moOBS->textCursor();
    cursor.setPosition(7);
    moOBS->setTextCursor(cursor);
    // The memo holds 10 characters, so 2000 − 10 = 1990 of the 2500 x's fit, inserted at position
    // 7; the cursor ends at 7 + 1990 = 1997, which is 2000 − 3.
    QApplication::clipboard()->setText(QString(2500, u'x'));
    moOBS->setFocus();
    colar(moOBS);
    const QString esperado = u"inicio|"_qs + QString(2000 - 10, u'x') + u"fim"_qs;
    EXPECT_EQ(moOBS->toPlainText(), esperado);
    EXPECT_EQ(moOBS->textCursor().position(), 2000 - 3);
    // Typing at the end of a full memo adds nothing.
    digitar(moOBS, u"yz"_qs);
    EXPECT_EQ(moOBS->toPlainText(), esperado);
    // The row holds the memo's text before any save.
    EXPECT_EQ(c.valor(u"OBSERVACAO"_qs).toString(), esperado);

    edCOD->clear();
    edCOD->setFocus();
    QApplication::clipboard()->setText(u"ABCDEFGHIJKLMNOPQRST"_qs);
    colar(edCOD);
    // Of the 20 pasted letters only the first 15 fit VARCHAR(15).
    EXPECT_EQ(edCOD->text(), u"ABCDEFGHIJKLMNO"_qs);

    ASSERT_TRUE(campos.gravar()) << c.ultimoErro().text().toStdString();
    EXPECT_EQ(valor(u"select OBSERVACAO from ANIMAIS where ID_ANIMAL = 1"_qs).toString(), esperado);
    EXPECT_EQ(valor(u"select COD_ANIMAL from ANIMAIS where ID_ANIMAL = 1"_qs).toString(), u"ABCDEFGHIJKLMNO"_qs);
}
