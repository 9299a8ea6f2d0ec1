// The inventories list and the inventory window on a farm database: the
// commands as the keys run them, a closed inventory, and the animal picker
// and report filter reached through the window registry.
#include "tests/support/bancoteste.h"
#include "tests/support/programarebanho.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/janelasteste.h"
#include "herd/tfminventarioeditar.h"
#include "herd/tfminventarios.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/registrojanelas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

// Animal ids that SetUp inserts. Each code ends in the id's three digits, and those digits are
// also the animal's NOME, so 301 has code 076000000000301. The filter's IN (301, 303) and the id
// each picker is given refer to these rows.
constexpr int Vaca = 301, Novilha = 302, Boi = 303;

using teste::tecla;

// A picker that "chooses" the animal it was given, as a user would, among
// the animals of the condition it is asked with (as the register's picker).
class PickerFalso : public QDialog
{
    Q_OBJECT
public:
    // The query is parented to the dialog, so it is freed with it. It runs on the connection
    // dmBovanta names, so it sees the animals the fixture inserted.
    explicit PickerFalso(int animal, QWidget *pai) : QDialog(pai), m_animal(animal)
    {
        qrPESQ_ANI = new Consulta(dmBovanta->nomeConexao(), this);
        qrPESQ_ANI->setObjectName(QStringLiteral("qrPESQ_ANI"));
        qrPESQ_ANI->definirSQL({QStringLiteral("SELECT ID_ANIMAL, COD_ANIMAL, NOME FROM ANIMAIS")});
    }
    // Being Q_INVOKABLE, this can be called by name through Qt's meta-object system. It stores the
    // condition, with "WHERE " in front, in the shared condicao, reruns the query under that
    // filter and looks for m_animal. RetornoDialogo becomes 1 and the id comes back only when the
    // query opens and the animal is among its rows; otherwise RetornoDialogo is 0 and an invalid
    // QVariant is returned. The second argument is ignored.
    Q_INVOKABLE QVariant escolherOnde(const QString &onde, const QVariantMap &)
    {
        condicao = QStringLiteral("WHERE ") + onde;
        // The query is closed, filtered and reopened on every call, so each call's rows come only
        // from that call's condition and not from an earlier one.
        qrPESQ_ANI->fechar();
        qrPESQ_ANI->definirFiltro(onde, {});
        RetornoDialogo = qrPESQ_ANI->abrir() && qrPESQ_ANI->localizar(QStringLiteral("ID_ANIMAL"), m_animal) ? 1 : 0;
        return RetornoDialogo ? qrPESQ_ANI->valor(QStringLiteral("ID_ANIMAL")) : QVariant();
    }
    Consulta *qrPESQ_ANI;
    // Static, so the value stays readable after the picker that set it is gone; it holds only the
    // last call's condition.
    inline static QString condicao;

private:
    // The id this picker hands back when it is among the rows.
    int m_animal;
};

// A report filter whose result holds the given animals.
class FiltroFalso : public QDialog
{
public:
    // Opens at once a query named qrLISTA holding animals 301 and 303, and counts each
    // construction. Paired with liberados, it shows whether every filter made was also freed.
    explicit FiltroFalso(QWidget *pai) : QDialog(pai)
    {
        auto *lista = new Consulta(dmBovanta->nomeConexao(), this);
        lista->setObjectName(QStringLiteral("qrLISTA"));
        lista->definirSQL({QStringLiteral("SELECT id_animal, cod_animal, nome FROM ANIMAIS"),
                           QStringLiteral("WHERE ID_ANIMAL IN (301, 303)")});
        lista->abrir();
        ++criados;
    }
    // Counted on destruction; equal counts at the end of a test mean no filter was left alive.
    ~FiltroFalso() override { ++liberados; }
    // Nothing is shown: it records TipoListagem as it stands at the moment of the call and reports
    // Accepted, so the caller goes on to use qrLISTA.
    int exec() override
    {
        tipo = TipoListagem;
        return Accepted;
    }
    // Static counters shared by all instances for the whole run. The test compares them with each
    // other, not with fixed numbers.
    inline static int criados = 0, liberados = 0;
    inline static QString tipo;
};

class JanelasInventario : public ::testing::Test
{
protected:
    // The three animals are inserted with only id, code, name and SEXO 'F'; every test starts from
    // these rows.
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        teste::PrepararProgramaTeste(bd, dm);
        for (const auto &[id, cod] : {std::pair{Vaca, "076000000000301"}, std::pair{Novilha, "076000000000302"},
                                      std::pair{Boi, "076000000000303"}})
            executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO) "
                                                   "VALUES (?, ?, ?, 'F')"),
                        {id, QString::fromLatin1(cod), QString::fromLatin1(cod).right(3)});
    }
    void TearDown() override
    {
        teste::FecharProgramaTeste();
    }

    // An inventory written directly, with its lines "animal:state".
    int inventario(const char *descricao, const char *estado, const QStringList &linhas)
    {
        // Each test gets a fresh fixture, so ids start at 1 and the first inventory of a test is
        // always id 1.
        const int id = ++ultimo;
        executarSql(bd.banco(), QStringLiteral("INSERT INTO INVENTARIOS (ID_INVENTARIO, DESCRICAO, DATA, HORA, ESTADO) "
                                               "VALUES (?, ?, CURRENT_DATE, CURRENT_TIME, ?)"),
                    {id, QString::fromUtf8(descricao), QString::fromLatin1(estado)});
        // Each entry splits at the colon: "301:P" gives animal 301 and PRESENTE "P". Taking the
        // section from field 1 onward keeps anything after a second colon as part of the state.
        for (const QString &l : linhas)
            executarSql(bd.banco(), QStringLiteral("INSERT INTO INVENTARIOANIMAIS (FG_ID_INVENTARIO, FG_ID_ANIMAL, PRESENTE) "
                                                   "VALUES (?, ?, ?)"),
                        {id, l.section(u':', 0, 0).toInt(), l.section(u':', 1)});
        // Run only after every line is inserted, so it works on the full set of lines the test
        // wrote.
        ServicoInventario(bd.banco()).recontar(id);
        return id;
    }

    // Returns the inventory's lines in the same "animal:state" form the helper above takes, so
    // expectations read like the inputs.
    QStringList linhas(int id) { return teste::LinhasInventario(bd.banco(), id); }

    // The list shown, on the inventory of that id.
    void mostrarLista(TfmInventarios &lista, int id)
    {
        // The list is shown before moving to the row. An ASSERT failing in this helper leaves only
        // the helper, and the calling test carries on.
        lista.show();
        ASSERT_TRUE(dm.qrInv->localizar(QStringLiteral("ID_INVENTARIO"), id));
    }

    // Members are constructed in declaration order, so bd must stay above dm, which is built from
    // bd's connection name.
    BancoTeste bd;
    TdmBovanta dm{bd.nomeConexao()};
    // Records the messages shown (numeros, chamadas) and answers questions from the queued
    // respostas.
    GravadorMensagens mensagens;
    // Last inventory id handed out by inventario().
    int ultimo = 0;
};

TEST_F(JanelasInventario, NovoInventarioAbertoEComDescricao)
{
    TfmInventarios lista(dm.qrInv);
    lista.pedirDescricao = [](QWidget *, QString &d) {
        d = QStringLiteral("PASTO DO RIO");
        return true;
    };
    lista.show();
    // F1 asks for the description through the pedirDescricao hook instead of a dialog. The new row
    // is open ("A"), dated today and has no animals selected, and the key also leaves ModoOperacao
    // set to "Inventario".
    tecla(lista.gdGRID, Qt::Key_F1);
    EXPECT_EQ(dm.qrInv->valor(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("PASTO DO RIO"));
    EXPECT_EQ(dm.qrInv->valor(QStringLiteral("ESTADO")).toString(), QStringLiteral("A"));
    EXPECT_EQ(dm.qrInv->valor(QStringLiteral("DATA")).toDate(), QDate::currentDate());
    EXPECT_EQ(dm.qrInv->valor(QStringLiteral("ANIMAIS_SELECIONADOS")).toInt(), 0);
    EXPECT_EQ(ModoOperacao, QStringLiteral("Inventario"));

    // Cancelled: nothing new.
    lista.pedirDescricao = [](QWidget *, QString &) { return false; };
    // With the hook returning false, the second F1 adds nothing, so the table still holds the
    // single inventory made above.
    tecla(lista.gdGRID, Qt::Key_F1);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM INVENTARIOS")).toInt(), 1);
}

TEST_F(JanelasInventario, ExcluirPedeConfirmacaoELevaAsLinhas)
{
    const int a = inventario("A", "A", {"301:P", "302:A"});
    const int b = inventario("B", "E", {"301:E", "303:A"});
    TfmInventarios lista(dm.qrInv);
    struct Caso { int inventario; int resposta; bool excluido; };
    // Three cases: the open inventory a is refused and then accepted, and the closed inventory b
    // is accepted, so state "E" does not stop a deletion.
    for (const Caso &c : {Caso{a, RespostaNao, false}, Caso{a, RespostaSim, true}, Caso{b, RespostaSim, true}}) {
        mostrarLista(lista, c.inventario);
        mensagens.limpar();
        // Messages are cleared and given exactly one answer per case, so numeros holds only this
        // case's question, message 140.
        mensagens.respostas = {c.resposta};
        const QStringList antes = linhas(c.inventario);
        tecla(lista.gdGRID, Qt::Key_F3);
        EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{140});
        EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM INVENTARIOS WHERE ID_INVENTARIO = %1")
                                             .arg(c.inventario)).toInt(), c.excluido ? 0 : 1);
        // A refusal keeps the lines exactly as they were; a deletion leaves none for that id.
        EXPECT_EQ(linhas(c.inventario), c.excluido ? QStringList() : antes);
    }
    // Nothing current any more.
    mensagens.limpar();
    // With both inventories gone there is no current row. F3 and F2 each show message 62 and do
    // nothing else, and no question is recorded.
    tecla(lista.gdGRID, Qt::Key_F3);
    tecla(lista.gdGRID, Qt::Key_F2);
    EXPECT_EQ(mensagens.numeros(), (std::vector<unsigned>{62, 62}));
}

TEST_F(JanelasInventario, EncerradoAbreSoParaConsulta)
{
    const int id = inventario("CONTAGEM VELHA", "E", {"301:P", "302:A"});
    TfmInventarios lista(dm.qrInv);
    mostrarLista(lista, id);
    bool mostrou = false;
    // The hook receives the window in place of the list showing it; the test shows it itself and
    // runs every check on it here.
    lista.mostrarInventario = [&](TfmInventarioEditar *j) {
        mostrou = true;
        j->show();
        EXPECT_TRUE(j->somenteLeitura());
        EXPECT_TRUE(j->windowTitle().endsWith(QStringLiteral(" <ENCERRADO>")));
        EXPECT_EQ(j->qrInvAni->quantidadeCarregada(), 2);
        EXPECT_EQ(j->lbFALv->text(), QStringLiteral("1"));
        EXPECT_EQ(j->lbFALv->palette().color(QPalette::WindowText), QColor(Qt::red));
        for (QPushButton *b : {j->btINC, j->btEXC, j->btFIL, j->btEnd, j->btConL, j->btDadosOff, j->btArquivo})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        mensagens.limpar();
        // A current line is set first, so the keys below have a line to act on; none of them
        // changes anything.
        j->qrInvAni->irPara(1);
        for (int k : {Qt::Key_F1, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
            tecla(j->gdGRID, k);
        // Ctrl+F10 opens the test panel of an open inventory; here the panel stays hidden.
        tecla(j->gdGRID, Qt::Key_F10, Qt::ControlModifier);
        EXPECT_FALSE(j->pnTeste->isVisible());
        EXPECT_TRUE(mensagens.chamadas.empty());
        EXPECT_EQ(j->leitor().estado(), LeitorSerialInventario::Estado::Desconectado);
        // Reading what the panel holds changes nothing either.
        j->edCod->setText(QStringLiteral("076000000000302"));
        // lerTeste is called directly, past the hidden panel, and still changes no line.
        j->lerTeste();
        EXPECT_EQ(linhas(id), (QStringList{"301:P", "302:A"}));
        // Ctrl+F still closes the window.
        tecla(j->gdGRID, Qt::Key_F, Qt::ControlModifier);
        EXPECT_FALSE(j->isVisible());
    };
    // F2 opens the current, closed inventory and passes its window to the hook.
    tecla(lista.gdGRID, Qt::Key_F2);
    EXPECT_TRUE(mostrou);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{});  // 264 came before the keys
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT ESTADO FROM INVENTARIOS WHERE ID_INVENTARIO = %1").arg(id))
                  .toString(), QStringLiteral("E"));
}

TEST_F(JanelasInventario, MensagemDoEncerradoAntesDeAbrir)
{
    // No lines are needed: only the order of the message and the showing is checked.
    const int id = inventario("X", "E", {});
    TfmInventarios lista(dm.qrInv);
    mostrarLista(lista, id);
    std::vector<unsigned> antesDeMostrar;
    // The hook copies the messages recorded up to the moment the window would be shown, so finding
    // 264 here shows it came first.
    lista.mostrarInventario = [&](TfmInventarioEditar *) { antesDeMostrar = mensagens.numeros(); };
    tecla(lista.gdGRID, Qt::Key_F2);
    EXPECT_EQ(antesDeMostrar, std::vector<unsigned>{264});
}

TEST_F(JanelasInventario, PainelDeTesteLeituraEEncerramento)
{
    const int id = inventario("ABERTO", "A", {"301:A", "302:A"});
    // Written into the database's folder: port 4 is chosen and mapped to a device path that does
    // not exist, so connecting fails below. Lines end in CR LF.
    QFile ini(QDir(bd.pasta()).filePath(QStringLiteral("Pradelinko.Ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("PORTASERIAL=4\r\nCOM4=/dev/bovanta-nenhum\r\n");
    ini.close();
    TfmInventarios lista(dm.qrInv);
    mostrarLista(lista, id);
    lista.mostrarInventario = [&](TfmInventarioEditar *j) {
        j->show();
        EXPECT_FALSE(j->somenteLeitura());
        EXPECT_EQ(j->lbEstado->text(), QStringLiteral("Desconectado"));
        // The test panel reads the typed code as the reader would.
        tecla(j->gdGRID, Qt::Key_F10, Qt::ControlModifier);
        ASSERT_TRUE(j->pnTeste->isVisible());
        // Reading 301 turns its A into P; 303 is not in the inventory and is added as E; 301 a
        // second time changes nothing. The result is 301:P, 302:A, 303:E, giving selected 2 (the E
        // line not counted), present 1, missing 1, extra 1, and three lines loaded.
        for (const char *codigo : {"076000000000301", "076000000000303", "076000000000301"}) {
            j->edCod->setText(QLatin1String(codigo));
            j->btLer->click();
        }
        EXPECT_EQ(linhas(id), (QStringList{"301:P", "302:A", "303:E"}));
        EXPECT_EQ(j->lbSELv->text(), QStringLiteral("2"));
        EXPECT_EQ(j->lbPREv->text(), QStringLiteral("1"));
        EXPECT_EQ(j->lbFALv->text(), QStringLiteral("1"));
        EXPECT_EQ(j->lbEXCv->text(), QStringLiteral("1"));
        EXPECT_EQ(j->qrInvAni->quantidadeCarregada(), 3);

        // A backup file through the file picker.
        QFile tag(QDir(bd.pasta()).filePath(QStringLiteral("LEITOR.TAG")));
        ASSERT_TRUE(tag.open(QIODevice::WriteOnly));
        // Two identical records, fields split by semicolons with the code third. Both name 302,
        // which becomes P once.
        tag.write("15/06;09:30;076000000000302;\r\n15/06;09:30;076000000000302;\r\n");
        tag.close();
        // Hook used in place of the file dialog, returning the file just written.
        j->escolherArquivo = [&](QWidget *) { return tag.fileName(); };
        tecla(j->gdGRID, Qt::Key_F7);
        EXPECT_EQ(linhas(id), (QStringList{"301:P", "302:P", "303:E"}));

        // The reader's port does not open: "Falha".
        tecla(j->gdGRID, Qt::Key_F8);
        // F8 tries the port from the ini file written above, and the state label shows the
        // failure.
        EXPECT_EQ(j->lbEstado->text(), QStringLiteral("Falha"));

        // F3 deletes the current line without asking.
        ASSERT_TRUE(j->qrInvAni->localizar(QStringLiteral("FG_ID_ANIMAL"), Boi));
        tecla(j->gdGRID, Qt::Key_F3);
        EXPECT_EQ(linhas(id), (QStringList{"301:P", "302:P"}));
        EXPECT_EQ(j->lbEXCv->text(), QStringLiteral("0"));
        EXPECT_TRUE(mensagens.chamadas.empty());

        // F5 asks, closes the inventory and the window.
        mensagens.respostas = {RespostaSim};
        // The one queued yes answers message 140. The inventory is closed, the window hidden, the
        // reader left disconnected and the F8 button's caption set back to text 723.
        tecla(j->gdGRID, Qt::Key_F5);
        EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{140});
        EXPECT_FALSE(j->isVisible());
        EXPECT_EQ(j->lbEstado->text(), QStringLiteral("Desconectado"));
        EXPECT_EQ(j->btConL->text(), QStringLiteral("F8 - ") + TextoIdioma(723));
    };
    tecla(lista.gdGRID, Qt::Key_F2);
    // After the hook returns, the row is stored as closed.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT ESTADO FROM INVENTARIOS WHERE ID_INVENTARIO = %1").arg(id))
                  .toString(), QStringLiteral("E"));
    // The list shows the counts the window left.
    EXPECT_EQ(dm.qrInv->valor(QStringLiteral("ANIMAIS_PRESENTES")).toInt(), 2);
    EXPECT_EQ(dm.qrInv->valor(QStringLiteral("ANIMAIS_SELECIONADOS")).toInt(), 2);
}

TEST_F(JanelasInventario, PickerEFiltroPeloRegistro)
{
    const int id = inventario("ESPERADOS", "A", {});
    JanelasDoTeste janelas;
    // Both names are removed first, so the editor starts with no picker and no filter to reach.
    janelas.remover(QStringLiteral("TfmPESQANIMAL"));
    janelas.remover(QStringLiteral("TfmLSTANI"));
    TfmInventarioEditar j(dm.qrInv);
    j.definirInventario(id, false);
    j.show();
    RegistroJanelas &r = RegistroJanelas::global();
    // Nobody registered them: their buttons stay disabled.
    EXPECT_FALSE(j.btINC->isEnabled());
    EXPECT_FALSE(j.btFIL->isEnabled());
    janelas.registrar(QStringLiteral("TfmPESQANIMAL"), [](QWidget *p) { return new PickerFalso(Novilha, p); });
    janelas.registrar(QStringLiteral("TfmLSTANI"), [](QWidget *p) { return new FiltroFalso(p); });
    j.hide();
    // The window is hidden and shown again because the buttons follow the registry only on a new
    // show; before that they stay disabled.
    j.show();
    ASSERT_TRUE(j.btINC->isEnabled());
    ASSERT_TRUE(j.btFIL->isEnabled());

    // F1 asks the picker with the editor's condition, and the picker returns Novilha, added as
    // 302:A. The condition is compared character for character, double space included.
    tecla(j.gdGRID, Qt::Key_F1);
    EXPECT_EQ(PickerFalso::condicao,
              QStringLiteral("WHERE (FG_ID_CATEGORIA <> '14' AND FG_ID_CATEGORIA <> '5')  OR FG_ID_CATEGORIA IS NULL"));
    EXPECT_EQ(linhas(id), (QStringList{"302:A"}));

    // F4 runs the filter, which records TipoListagem as "Inventario". Its rows 301 and 303 join
    // the 302 already there, each as A.
    tecla(j.gdGRID, Qt::Key_F4);
    EXPECT_EQ(FiltroFalso::tipo, QStringLiteral("Inventario"));
    EXPECT_EQ(linhas(id), (QStringList{"301:A", "302:A", "303:A"}));
    // Freed after use, made anew the next time.
    EXPECT_EQ(FiltroFalso::criados, FiltroFalso::liberados);
    // After use the registry holds no TfmLSTANI window, so the next F4 builds a new filter.
    EXPECT_FALSE(r.janela(QStringLiteral("TfmLSTANI")));
    // Three lines, all A, so three selected; no message was shown at any step.
    EXPECT_EQ(j.lbSELv->text(), QStringLiteral("3"));
    EXPECT_TRUE(mensagens.chamadas.empty());
}

} // namespace

#include "test_janelasinventario.moc"
