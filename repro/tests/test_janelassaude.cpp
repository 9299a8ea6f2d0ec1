/*
 * Exercises the health windows against a test database: vaccine definitions, vaccinations inside a
 * work session, write-offs, body measures and milk production. The fixture registers the health
 * windows, adds a cow (10), a bull (11) and work session 1, and leaves the session query on that
 * session. Each test takes a window from the global registry by class name and drives its modal
 * entry through a hook that runs when the entry opens. It then checks the rows written and the
 * numbered messages that `gravador` captured. `TipoEventoSanitario` is set before a window is
 * obtained, and the tests change it between windows.
 */
#include "register/tests/apoiocadastro.h"
#include "core/dados/consulta.h"
#include "core/janelas/registrojanelas.h"
#include "repro/janelassaude.h"
#include "core/base/arquivoini.h"
#include "core/base/configuracoes.h"
#include "core/dados/transacao.h"
#include "core/regras/liberacaocodigo.h"
#include "repro/tfmeventosmedidas.h"
#include "repro/tfmeventossanitarios.h"
#include "repro/tfmmoveventossanitarios.h"
#include "repro/tfmproducaoleite.h"
#include "tests/support/janelamodal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Stands in for the death entry of the herd windows: records the write-off
// of the animal it is given and, as the real one may, frees its number itself.
class MorteFalsa : public QDialog
{
public:
    // The box starts checked, so a case that lets this entry free the number only needs
    // `liberaPropria` set. The object name lets Qt's findChild reach the box by name.
    explicit MorteFalsa(QWidget *pai) : QDialog(pai)
    {
        ckLIBERA = new QCheckBox(this);
        ckLIBERA->setObjectName(QStringLiteral("ckLIBERA"));
        ckLIBERA->setChecked(true);
    }
    // Replaces the dialog loop with one write-off: a DADOS_SANITARIOS row of TIPO '0', event 84,
    // dated 1 March 2024, for the static `animal`. It returns Accepted only when both the row and
    // the commit succeed.
    int exec() override
    {
        Consulta &q = *dmBovanta->qrDAD_SAN;
        q.definirValor(QStringLiteral("FG_ID_ANIMAL"), animal);
        q.definirValor(QStringLiteral("TIPO"), QStringLiteral("0"));
        q.definirValor(QStringLiteral("FG_ID_EVENTO"), 84);
        q.definirValor(QStringLiteral("DATA"), QDate(2024, 3, 1));
        // The transaction is opened on the query's connection before the write, so the row and the
        // optional number release are committed together by `confirmar`.
        Transacao t(q.conexao());
        // A failed write returns Rejected before anything is confirmed.
        if (!q.gravar())
            return Rejected;
        // Frees the number here only when the case asks for it and the box is still checked.
        // Otherwise the number is left for the list window, which is the behaviour the last test
        // compares.
        if (liberaPropria && ckLIBERA->isChecked())
            LiberarCodigoAnimal(QSqlDatabase::database(q.conexao()), animal);
        return t.confirmar() ? Accepted : Rejected;
    }
    QCheckBox *ckLIBERA;
    // These are static because the registry's factory builds the dialog with only a parent. Each
    // test case sets them before the window can create the entry.
    inline static int animal = 0;
    inline static bool liberaPropria = false;
};

class JanelasSaude : public CadastroTeste
{
protected:
    // The base SetUp runs first, so `banco` and `dm` exist before the environment variable and the
    // rows below use them.
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // Windows load the settings of the program folder when they are made.
        qputenv("BOVANTA_PASTA", banco.pasta().toLocal8Bit());
        // Registration happens before any `janela` lookup. Otherwise the registry has no factory
        // for the health class names.
        RegistrarJanelasSaude();
        // Cow 10 (female, category 6) and bull 11 (male, category 7) share farm 1. Their codes are
        // what the entries type into the animal field.
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, ORIGEM, FG_ID_FAZENDA, DATA_NASCIMENTO) "
                 "VALUES (10, '076000000000010', 'MIMOSA', 'F', 6, 'N', 1, '2020-01-01')"_qs);
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, ORIGEM, FG_ID_FAZENDA, DATA_NASCIMENTO) "
                 "VALUES (11, '076000000000011', 'TOURO', 'M', 7, 'N', 1, '2019-01-01')"_qs);
        executar(u"INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (1, '2024-03-01', 'VACINACAO')"_qs);
        // The work-sessions window leaves its query on the session it opens.
        ASSERT_TRUE(dm.qrSPE->abrir());
        // Entries that record inside a session take the current row of `qrSPE`. A failed lookup
        // would leave later rows without session 1.
        ASSERT_TRUE(dm.qrSPE->localizar(u"ID_SESSAO"_qs, 1));
    }
    void TearDown() override
    {
        // The base TearDown runs before the variable is removed, in the reverse order of SetUp.
        CadastroTeste::TearDown();
        qunsetenv("BOVANTA_PASTA");
    }
    template <typename T>
    QPointer<T> janela(const char *classe)
    {
        // `qobject_cast` gives null when the registry returns nothing or another class. Every
        // caller asserts on the result before use. QPointer lets `fechar` see whether the window
        // is already gone.
        return qobject_cast<T *>(RegistroJanelas::global().obter(QLatin1String(classe)));
    }
    template <typename T>
    void fechar(QPointer<T> &j)
    {
        if (j)
            j->fechar();
        // Processes pending deferred deletes, so a window closed with deleteLater is destroyed
        // before the test goes on and its QPointer reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // What the user does in the modal window that `abrir` opens.
    template <typename T>
    void naJanela(std::function<void(T &)> acao, const std::function<void()> &abrir)
    {
        // `espera` is kept alive across `abrir()`, so the hook that runs `acao` on the modal
        // window of type T covers only this one opening.
        const auto espera = teste::AoAbrirJanela<T>(std::move(acao));
        abrir();
    }
};

} // namespace

TEST_F(JanelasSaude, AVaccineIsDefinedUsedInAWorkSessionAndThenCannotBeDeleted)
{
    // A vaccine with 21 days of withdrawal.
    TipoEventoSanitario = 0;
    // Mode 0 is set first, so this list window is the vaccine definition list.
    QPointer<TfmEVENTOS_SANITARIOS> vacinas = janela<TfmEVENTOS_SANITARIOS>("TfmEVENTOS_SANITARIOS");
    ASSERT_TRUE(vacinas);
    naJanela<TfmCADEVENTOS_SANITARIOS>([](TfmCADEVENTOS_SANITARIOS &e) {
        EXPECT_TRUE(e.edCODIGO->isEnabled());
        // The first save has no code. It must be refused without closing the entry, and the
        // message list below checks that only 21 was shown.
        e.gravar();   // no code: refused, window stays
        e.edCODIGO->setText(u"BRU"_qs);
        e.edDESCRICAO->setText(u"BRUCELOSE"_qs);
        e.edCARENCIA->setText(u"21"_qs);
        e.gravar();
    }, [&] { vacinas->incluir(); });
    // Only the refusal of the empty code is shown. The second save produces no message.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{21});
    const int vacina = valor(u"SELECT ID_EVENTO_SANITARIO FROM EVENTOS_SANITARIOS WHERE CODIGO = 'BRU'"_qs).toInt();
    ASSERT_GT(vacina, 0);
    EXPECT_EQ(valor(u"SELECT VACINA FROM EVENTOS_SANITARIOS WHERE CODIGO = 'BRU'"_qs).toString(), u"S"_qs);
    EXPECT_EQ(valor(u"SELECT CARENCIA FROM EVENTOS_SANITARIOS WHERE CODIGO = 'BRU'"_qs).toInt(), 21);
    // Its code is not changed afterwards.
    ASSERT_TRUE(vacinas->consulta()->localizar(u"ID_EVENTO_SANITARIO"_qs, vacina));
    // Starts true, so the check below fails if the hook never ran.
    bool codigoHabilitado = true;
    naJanela<TfmCADEVENTOS_SANITARIOS>([&](TfmCADEVENTOS_SANITARIOS &e) {
        codigoHabilitado = e.edCODIGO->isEnabled();
        e.cancelar();
    }, [&] { vacinas->editar(); });
    EXPECT_FALSE(codigoHabilitado);
    fechar(vacinas);

    // Vaccinating the cow in the work session.
    TipoEventoSanitario = 2;
    QPointer<TfmMOV_EVENTOS_SANITARIOS> registros = janela<TfmMOV_EVENTOS_SANITARIOS>("TfmMOV_EVENTOS_SANITARIOS");
    ASSERT_TRUE(registros);
    gravador.limpar();
    naJanela<TfmCAD_MOV_EVENTOS_SANITARIOS>([](TfmCAD_MOV_EVENTOS_SANITARIOS &e) {
        // A new registration starts on the current date. The test then moves it to 1 March to get
        // a fixed withdrawal date.
        EXPECT_EQ(e.edDATA->date(), QDate::currentDate());
        e.animal->edANIMAL->setText(u"076000000000010"_qs);
        EXPECT_TRUE(e.animal->confirmarCodigo());
        e.cbEVENTO->setCurrentIndex(e.cbEVENTO->findText(u"BRUCELOSE"_qs));
        e.edDATA->setDate(QDate(2024, 3, 1));
        EXPECT_TRUE(e.gravar());
    }, [&] { registros->incluir(); });
    EXPECT_TRUE(gravador.numeros().empty());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = 10 AND FG_ID_SESSAO = 1 "
                                    "AND TIPO = '2' AND FG_ID_EVENTO = %1").arg(vacina)), 1);
    // The list reloads after the save, so the new registration is the single row loaded.
    EXPECT_EQ(registros->consulta()->quantidadeCarregada(), 1);
    // The animal's withdrawal end: 1 March + 21 days.
    EXPECT_EQ(valor(u"SELECT DATA_CARENCIA FROM ANIMAIS WHERE ID_ANIMAL = 10"_qs).toDate(), QDate(2024, 3, 22));
    // The same vaccine again on that day is refused.
    naJanela<TfmCAD_MOV_EVENTOS_SANITARIOS>([](TfmCAD_MOV_EVENTOS_SANITARIOS &e) {
        e.animal->edANIMAL->setText(u"076000000000010"_qs);
        e.animal->confirmarCodigo();
        e.cbEVENTO->setCurrentIndex(e.cbEVENTO->findText(u"BRUCELOSE"_qs));
        e.edDATA->setDate(QDate(2024, 3, 1));
        // Same animal, vaccine and date as the row already saved. The save returns false and only
        // message 66 is recorded.
        EXPECT_FALSE(e.gravar());
        e.cancelar();
    }, [&] { registros->incluir(); });
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{66});
    fechar(registros);

    // The vaccine in use is not deleted.
    TipoEventoSanitario = 0;
    // The earlier window was closed and deleted by `fechar`, so a fresh one is obtained in mode 0
    // and positioned on the vaccine.
    vacinas = janela<TfmEVENTOS_SANITARIOS>("TfmEVENTOS_SANITARIOS");
    ASSERT_TRUE(vacinas->consulta()->localizar(u"ID_EVENTO_SANITARIO"_qs, vacina));
    gravador.limpar();
    vacinas->excluir();
    // Deleting a vaccine already used in a registration shows only message 215. The count below
    // confirms the row is still there.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{215});
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EVENTOS_SANITARIOS WHERE ID_EVENTO_SANITARIO = %1").arg(vacina)), 1);
    fechar(vacinas);
}

TEST_F(JanelasSaude, WriteOffsWaitForTheDeathEntryAndAFailedDeleteShowsTheErrorAndKeepsTheAnimal)
{
    // A write-off row (TIPO '0', event 84) that records category 6 as the animal's previous one.
    // The animal is then set to category 5, so the two delete attempts show whether the category
    // changes.
    executar(u"INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_SESSAO, TIPO, FG_ID_EVENTO, DATA, ID_CATEGORIA_ANTERIOR) "
             "VALUES (1, 10, 1, '0', 84, '2024-03-01', 6)"_qs);
    executar(u"UPDATE ANIMAIS SET FG_ID_CATEGORIA = 5 WHERE ID_ANIMAL = 10"_qs);
    TipoEventoSanitario = 0;
    QPointer<TfmMOV_EVENTOS_SANITARIOS> baixas = janela<TfmMOV_EVENTOS_SANITARIOS>("TfmMOV_EVENTOS_SANITARIOS");
    ASSERT_TRUE(baixas);
    // Write-off entry and editing depend on whether a death entry class is registered. When it is
    // not, both buttons must be disabled.
    EXPECT_EQ(TfmMOV_EVENTOS_SANITARIOS::entradaBaixaDisponivel(), RegistroJanelas::global().disponivel(u"TfmCADMORTES"_qs));
    if (!TfmMOV_EVENTOS_SANITARIOS::entradaBaixaDisponivel()) {
        EXPECT_FALSE(baixas->btINC->isEnabled());
        EXPECT_FALSE(baixas->btEDT->isEnabled());
    }
    ASSERT_EQ(baixas->consulta()->quantidadeCarregada(), 1);

    // The database refuses the delete: the error is shown, nothing changes.
    executar(u"CREATE EXCEPTION E_TESTE_RECUSA 'recusado pelo teste'"_qs);
    // The trigger makes every DADOS_SANITARIOS delete fail with the exception text, so the
    // window's handling of a database error can be checked.
    executar(u"CREATE TRIGGER T_TESTE_RECUSA FOR DADOS_SANITARIOS BEFORE DELETE AS BEGIN EXCEPTION E_TESTE_RECUSA; END"_qs);
    // The Yes answer goes to the delete question (3). The error box is the one text expected after
    // it.
    gravador.respostas = {RespostaSim};
    baixas->excluir();
    // The question, then the database's text in the error box.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{3});
    ASSERT_EQ(gravador.textos.size(), 1u);
    EXPECT_TRUE(gravador.textos.front().texto.contains(u"recusado pelo teste"_qs)) << gravador.textos.front().texto.toStdString();
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DADOS_SANITARIOS"_qs), 1);
    // The refused delete leaves the category as it was.
    EXPECT_EQ(valor(u"SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = 10"_qs).toInt(), 5);

    executar(u"DROP TRIGGER T_TESTE_RECUSA"_qs);
    gravador.limpar();
    gravador.respostas = {RespostaSim};
    baixas->excluir();
    EXPECT_TRUE(gravador.textos.empty());
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DADOS_SANITARIOS"_qs), 0);
    // With the trigger dropped, the same delete removes the row and the animal's category becomes
    // 18 instead of staying 5.
    EXPECT_EQ(valor(u"SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = 10"_qs).toInt(), 18);
    fechar(baixas);
}

TEST_F(JanelasSaude, ABodyMeasureAndAMilkProductionAreRecorded)
{
    // No definition yet: the entry does not open.
    QPointer<TfmMOV_EVENTOS_MEDIDAS> medidas = janela<TfmMOV_EVENTOS_MEDIDAS>("TfmMOV_EVENTOS_MEDIDAS");
    ASSERT_TRUE(medidas);
    medidas->incluir();
    // With no measure definitions, asking for a new entry shows 170 and no entry opens, so no hook
    // is installed here.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{170});
    executar(u"INSERT INTO EVENTOS_MEDIDAS (ID_EVENTO_MEDIDA, DESCRICAO, VALOR_MAXIMO) VALUES (1, 'ESCORE CORPORAL', 5)"_qs);
    // Two definitions, one with a maximum of 5 and one with 0.
    executar(u"INSERT INTO EVENTOS_MEDIDAS (ID_EVENTO_MEDIDA, DESCRICAO, VALOR_MAXIMO) VALUES (2, 'ALTURA', 0)"_qs);
    gravador.limpar();
    naJanela<TfmCAD_MOV_EVENTOS_MEDIDAS>([](TfmCAD_MOV_EVENTOS_MEDIDAS &e) {
        e.gravar();   // no animal: 11
        e.animal->edANIMAL->setText(u"076000000000010"_qs);
        e.animal->confirmarCodigo();
        ASSERT_EQ(e.gdMEDIDAS->rowCount(), 2);
        // The grid orders rows by name: ALTURA is row 0 and ESCORE CORPORAL row 1, so row 1
        // receives the score 4.
        e.definirValor(1, u"4"_qs);   // the body condition score (rows by name)
        e.edHORA->setText(u"25:00"_qs);
        // 25:00 is not a valid time, so the save fails with 132. Clearing the field then saves
        // with HORA NULL, as checked below.
        EXPECT_FALSE(e.gravar());     // bad time: 132
        e.edHORA->clear();
        EXPECT_TRUE(e.gravar());
    }, [&] { medidas->incluir(); });
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{11, 132}));
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DADOS_MEDIDAS WHERE FG_ID_ANIMAL = 10 AND FG_ID_EVENTO = 1 AND RESPOSTA = '4' AND HORA IS NULL"_qs), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DADOS_MEDIDAS"_qs), 1);
    EXPECT_EQ(medidas->consulta()->quantidadeCarregada(), 1);
    fechar(medidas);

    // Milk: the bull is not offered; the cow's production is stored.
    QPointer<TformProducaoLeite> leite = janela<TformProducaoLeite>("TformProducaoLeite");
    ASSERT_TRUE(leite);
    gravador.limpar();
    naJanela<TformProducaoLeiteCadastro>([](TformProducaoLeiteCadastro &e) {
        e.vaca->edANIMAL->setText(u"076000000000011"_qs);
        // The bull (code ...011) is rejected as a dam. The save that follows has no cow and fails
        // with 240.
        EXPECT_FALSE(e.vaca->confirmarCodigo());
        // The value is typed with a decimal comma. The query below finds it stored as 12.5.
        e.edPRODUCAO->setText(u"12,5"_qs);
        EXPECT_FALSE(e.gravar());   // no cow: 240
        e.vaca->edANIMAL->setText(u"076000000000010"_qs);
        EXPECT_TRUE(e.vaca->confirmarCodigo());
        // The cow has no earlier production, so the previous-date field stays empty.
        EXPECT_TRUE(e.edDATA_ANTERIOR->text().isEmpty());
        EXPECT_TRUE(e.gravar());
    }, [&] { leite->incluir(); });
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{240});
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PRODUCAO_LEITE WHERE FG_ANIMAL = 10 AND PRODUCAO = 12.5"_qs), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PRODUCAO_LEITE WHERE FG_ANIMAL = 11"_qs), 0);

    // F5 writes the list to the file chosen.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"leite.csv"_qs);
    // Replaces the file dialog with a fixed path in the temporary folder, so the export runs
    // without user input.
    leite->escolherArquivo = [&](QWidget *) { return arquivo; };
    gravador.limpar();
    leite->exportar();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{945});
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The export writes quoted fields separated by semicolons. The cow's code and name appear as
    // the first two.
    EXPECT_TRUE(f.readAll().contains("\"076000000000010\";\"MIMOSA\";"));
    leite->fechar();
}

TEST_F(JanelasSaude, AWriteOffFreesTheMakersNumberOnceWhoeverFreesItFirst)
{
    // Sets the maker prefix 982 in the program's settings. The fixture pointed BOVANTA_PASTA at
    // the database folder, so the windows read it from there.
    ArquivoIni(ArquivoConfiguracoes()).writeString(u"tag"_qs, u"fabricante"_qs, u"982"_qs);
    // The fake death entry replaces any registered one, which also enables the list's include
    // button checked below.
    RegistroJanelas::global().registrar(u"TfmCADMORTES"_qs, [](QWidget *pai) -> QDialog * { return new MorteFalsa(pai); });
    // Case 20: the entry frees the code itself, and the list must not do it again, so the code
    // shows "(A)" once. Case 21: the entry does not free it, so the list does. Case 22: prefix 076
    // differs from 982, so the code stays as it is.
    const struct { int id; const char *codigo; bool liberaPropria; const char *depois; } casos[] = {
        {20, "982000000000020", true, "(A)000000000020"},    // the death entry freed it: not again
        {21, "982000000000021", false, "(A)000000000021"},   // the list frees it
        {22, "076000000000022", false, "076000000000022"},   // not the maker's tag
    };
    TipoEventoSanitario = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, SEXO, FG_ID_CATEGORIA) VALUES (?, ?, ?, 'F', 6)"_qs,
                 {c.id, QString::fromLatin1(c.codigo), QString::fromLatin1(c.codigo)});
        MorteFalsa::animal = c.id;
        MorteFalsa::liberaPropria = c.liberaPropria;
        QPointer<TfmMOV_EVENTOS_SANITARIOS> baixas = janela<TfmMOV_EVENTOS_SANITARIOS>("TfmMOV_EVENTOS_SANITARIOS");
        ASSERT_TRUE(baixas->btINC->isEnabled());
        // `incluir` opens the registered fake entry, whose `exec` writes the write-off for
        // `MorteFalsa::animal`.
        baixas->incluir();
        EXPECT_EQ(valor(QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(c.id)).toString(),
                  QString::fromLatin1(c.depois));
        // Each case writes exactly one write-off row for its own animal, whoever freed the number.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1 AND TIPO = '0'").arg(c.id)), 1);
        fechar(baixas);
    }
    // No error text was shown in any of the three cases.
    EXPECT_TRUE(gravador.textos.empty());
}
