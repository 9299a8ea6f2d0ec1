/*
 * Drives each reference-list window in ConfiguracoesListas against a test database. Every
 * configuration gets a free row, a used row and its protected rows. The tests then check deletion,
 * the in-use refusals, selection with F5, searching, deletes the database refuses, inclusion
 * through the shared editor and the main-menu entries. Windows are opened with a bare new and
 * ended by descartar, which closes them and flushes deferred deletes so each one is gone before
 * the next check. Messages are read from gravador, emptied with limpar before each action, and
 * answers to questions are queued beforehand in gravador.respostas.
 */
#include "register/tests/apoiocadastro.h"
#include "register/configuracaolista.h"
#include "core/dados/errobd.h"
#include "core/dados/rotinasbd.h"
#include "core/janelas/menuprincipal.h"
#include "register/tfmgeral.h"
#include "register/tfmlistasreferencia.h"
#include "tests/support/janelamodal.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Both keys are inserted into each configured table before its protected rows are written with
// UPDATE OR INSERT matching the key, so a protected key equal to one of them would overwrite that
// row instead of adding one.
constexpr int Livre = 5000;   // a row nothing refers to
constexpr int Usada = 5001;   // a row the test makes other rows refer to
// Primary key of every referencing row the test inserts; each use is deleted again before the next
// one is inserted, so the same key can be reused.
constexpr int Referencia = 900001;

// Fixture adding window handling and small database lookups to CadastroTeste; gravador, dm, cad,
// executar, contar and valor all come from the base.
class ListasTeste : public CadastroTeste
{
protected:
    // A list window as the registry makes it: it frees itself when it closes.
    QPointer<TfmListaReferencia> abrir(const QString &classe)
    {
        // Nothing here deletes the object: descartar's fechar plus the deferred-delete flush ends
        // it, and the QPointer then reads null.
        return QPointer<TfmListaReferencia>(new TfmListaReferencia(classe));
    }
    void descartar(QPointer<TfmListaReferencia> &janela)
    {
        // The window may already have freed itself, in which case the guarded pointer is null and
        // only the flush runs.
        if (janela)
            janela->fechar();
        // Flushing DeferredDelete at once runs the window's destructor before the next assertion,
        // which is what the filter checks after descartar rely on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool existe(const ConfiguracaoLista &cfg, int id)
    {
        // Exactly one row with the configured key equal to id means the row survived. Table and
        // column are spliced into the text because placeholders cannot stand for identifiers.
        return contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(cfg.tabela, cfg.chave).arg(id)) == 1;
    }
    QString chavePrimaria(const QString &tabela)
    {
        QString pk;
        // CamposChavePrimaria fills pk through its out parameter; trimming removes any surrounding
        // whitespace before the name is spliced into SQL.
        CamposChavePrimaria(banco.banco(), tabela, pk);
        return pk.trimmed();
    }
};

// Key of the row a protection rule guards. ChaveAbaixo gives valor - 1, so valor 10 yields 9.
// CodigoIgual takes the fixed key 5002, clear of Livre and Usada, and its row is told apart by its
// code. Any other type uses valor itself.
int chaveProtegida(const ProtecaoLinha &p)
{
    switch (p.tipo) {
    case ProtecaoLinha::ChaveAbaixo:
        return p.valor - 1;
    case ProtecaoLinha::CodigoIgual:
        return 5002;
    default:
        return p.valor;
    }
}

} // namespace

// One pass per configured list, each leaving its window closed and its query unfiltered before the
// next list starts.
TEST_F(ListasTeste, EveryListRefusesProtectedAndUsedRowsDeletesFreeOnesAndSelects)
{
    // The animal the card is editing when a list is opened in select mode.
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_FAZENDA) VALUES (1, '0001', 'UM', 1)"_qs);
    // qrANI must be open so the select step at the end can locate and edit animal 1.
    ASSERT_TRUE(dm.qrANI->abrir());

    // Pins the number of lists, so adding or removing one fails here instead of going silently
    // untested.
    ASSERT_EQ(ConfiguracoesListas().size(), 16u);
    for (const ConfiguracaoLista &cfg : ConfiguracoesListas()) {
        SCOPED_TRACE(cfg.classe.toStdString());
        const QString inserir = QStringLiteral("INSERT INTO %1 (%2, CODIGO, DESCRICAO) VALUES (?, ?, ?)").arg(cfg.tabela, cfg.chave);
        executar(inserir, {Livre, u"LIVRE"_qs, u"LIVRE"_qs});
        executar(inserir, {Usada, u"USADA"_qs, u"USADA"_qs});
        // UPDATE OR INSERT writes the protected row whether or not the schema already holds that
        // key. CodigoIgual rows get the rule's own code; the others get a code built from the key,
        // so key 9 gets P9.
        for (const ProtecaoLinha &p : cfg.protecoes)
            executar(QStringLiteral("UPDATE OR INSERT INTO %1 (%2, CODIGO, DESCRICAO) VALUES (?, ?, 'PROTEGIDA') MATCHING (%2)")
                         .arg(cfg.tabela, cfg.chave),
                     {chaveProtegida(p), p.tipo == ProtecaoLinha::CodigoIgual ? p.codigo : QStringLiteral("P%1").arg(chaveProtegida(p))});
        // Dependent rows point at Livre, so the Yes-delete of Livre further down must remove them
        // too.
        for (const UsoRegistro &d : cfg.dependentes)
            executar(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(d.tabela, chavePrimaria(d.tabela), d.coluna),
                     {Referencia, Livre});

        QPointer<TfmListaReferencia> janela = abrir(cfg.classe);
        // q is read again after descartar to check that closing cleared its filter.
        Consulta *q = janela->consulta();
        // An ASSERT inside a lambda returns only from the lambda, so a failed locate does not stop
        // the loop; the streamed id names the missing key.
        const auto ir = [&](int id) { ASSERT_TRUE(q->localizar(cfg.chave, id)) << id; };

        // Protected rows: their message, no question, nothing deleted.
        for (const ProtecaoLinha &p : cfg.protecoes) {
            ir(chaveProtegida(p));
            gravador.limpar();
            janela->excluir();
            // Exactly one message, the rule's own, and a false pergunta shows it was a notice, not
            // a Yes/No question.
            EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{p.mensagem}) << chaveProtegida(p);
            EXPECT_FALSE(gravador.chamadas.front().pergunta);
            EXPECT_TRUE(existe(cfg, chaveProtegida(p)));
        }

        // A row still referred to by any column of the database, or by a
        // task card or an appointment of the list's task: the in-use message
        // and never the question.
        std::vector<std::pair<QString, QString>> referencias;   // insert, delete
        // Each configured use column gets a row with key Referencia pointing at Usada, paired with
        // the DELETE that takes it away again.
        for (const UsoRegistro &u : cfg.usos) {
            const QString pk = chavePrimaria(u.tabela);
            referencias.push_back({QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)").arg(u.tabela, pk, u.coluna).arg(Referencia).arg(Usada),
                                   QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(u.tabela, pk).arg(Referencia)});
        }
        // Lists tied to a task are also blocked by a TABELA_PEAO or APONTAMENTOS row of that task
        // whose FG_ID_OPCAO is Usada.
        if (cfg.tarefa > 0) {
            referencias.push_back({QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO) VALUES (%1, 'X', %2, %3)").arg(Referencia).arg(cfg.tarefa).arg(Usada),
                                   QStringLiteral("DELETE FROM TABELA_PEAO WHERE ID_TABELA_PEAO = %1").arg(Referencia)});
            referencias.push_back({QStringLiteral("INSERT INTO APONTAMENTOS (ID_APONTAMENTO, FG_ID_TAREFA, FG_ID_OPCAO) VALUES (%1, %2, %3)").arg(Referencia).arg(cfg.tarefa).arg(Usada),
                                   QStringLiteral("DELETE FROM APONTAMENTOS WHERE ID_APONTAMENTO = %1").arg(Referencia)});
        }
        // A list with no way of being in use would leave the Usada checks below testing nothing.
        ASSERT_FALSE(referencias.empty());
        // References go in and out one at a time, so each check shows that this reference alone
        // blocks the delete.
        for (const auto &[poe, tira] : referencias) {
            SCOPED_TRACE(poe.toStdString());
            executar(poe);
            ir(Usada);
            gravador.limpar();
            janela->excluir();
            EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{cfg.mensagemUso});
            EXPECT_FALSE(gravador.chamadas.front().pergunta);
            EXPECT_TRUE(existe(cfg, Usada));
            // Only the task-card reference also blocks editing, with message 239.
            if (poe.contains(u"TABELA_PEAO"_qs)) {
                // The same task card also keeps the row from being edited.
                gravador.limpar();
                janela->editar();
                EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{239});
            }
            // Removing each reference before adding the next keeps Referencia free and leaves
            // Usada unreferenced when the loop ends.
            executar(tira);
        }

        // Nothing refers to it any more: the question, and No keeps it.
        ir(Usada);
        gravador.limpar();
        gravador.respostas = {RespostaNao};
        janela->excluir();
        EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{cfg.mensagemPergunta});
        EXPECT_TRUE(existe(cfg, Usada));

        // A free row goes after Yes, with the rows that belong to it.
        ir(Livre);
        gravador.limpar();
        gravador.respostas = {RespostaSim};
        janela->excluir();
        EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{cfg.mensagemPergunta});
        EXPECT_TRUE(gravador.chamadas.front().pergunta);
        EXPECT_FALSE(existe(cfg, Livre));
        EXPECT_TRUE(janela->btEXC->isEnabled());
        for (const UsoRegistro &d : cfg.dependentes)
            EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(d.tabela, d.coluna).arg(Livre)), 0);

        // F5 with the card's animal being edited.
        ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 1));
        ASSERT_TRUE(dm.qrANI->editar());
        // Tag 1 puts the window in select mode; RetornoDialogo is reset so a stale value cannot
        // pass the check.
        janela->setProperty("Tag", 1);
        RetornoDialogo = 0;
        ir(Usada);
        const bool escolheu = janela->selecionar();
        // Menu-only lists refuse to select. The others succeed, return the key only when
        // retornaChave is set, and write Usada into the animal's colunaAnimal when one is
        // configured.
        if (cfg.somenteMenu) {
            EXPECT_FALSE(escolheu);
            EXPECT_EQ(RetornoDialogo, 0);
        } else {
            EXPECT_TRUE(escolheu);
            EXPECT_EQ(RetornoDialogo, cfg.retornaChave ? Usada : 0);
            if (!cfg.colunaAnimal.isEmpty()) {
                EXPECT_EQ(dm.qrANI->valor(cfg.colunaAnimal).toInt(), Usada);
            }
        }
        // No other list's animal column may be written. Columns equal to this list's own are
        // skipped unless the list is menu-only, in which case even that column must stay null.
        for (const ConfiguracaoLista &outra : ConfiguracoesListas())
            if (!outra.colunaAnimal.isEmpty() && (outra.colunaAnimal != cfg.colunaAnimal || cfg.somenteMenu)) {
                EXPECT_TRUE(dm.qrANI->nulo(outra.colunaAnimal)) << outra.colunaAnimal.toStdString();
            }
        // Cancelling drops the animal edit so the next list starts from an unmodified row.
        dm.qrANI->cancelar();
        descartar(janela);
        EXPECT_TRUE(q->filtro().isEmpty());
    }
}

TEST_F(ListasTeste, SearchBindsTheTextReplacesItsConditionAndLeavesNoneBehind)
{
    executar(u"INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (1, 'L1', 'D''AGUA')"_qs);
    executar(u"INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (2, 'L2', 'PASTO D''AGUA')"_qs);
    executar(u"INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (3, 'X3', 'CURRAL')"_qs);
    QPointer<TfmListaReferencia> janela = abrir(u"TfmLOTES"_qs);
    Consulta *q = dm.qrLOT;
    // Fetches every row first, since only loaded rows are read, and sorts so the comparison
    // ignores the current ordering.
    const auto ids = [q] {
        q->buscarTudo();
        QList<int> r;
        for (int i = 0; i < q->quantidadeCarregada(); ++i)
            r << q->valorEm(i, q->indiceColuna(u"ID_LOTE"_qs)).toInt();
        std::sort(r.begin(), r.end());
        return r;
    };
    EXPECT_EQ(janela->cbPES->count(), 2);
    // A new window searches by description first.
    EXPECT_EQ(janela->cbPES->currentIndex(), 1);   // description first

    struct Caso { const char *texto; bool contem; QList<int> esperado; };
    // Cases run in order on one window, so each must replace the previous condition. The
    // descriptions are D'AGUA, PASTO D'AGUA and CURRAL: a starts-with search for D'A finds only 1,
    // a contains search for ' finds 1 and 2.
    const Caso casos[] = {
        {"D'A", false, {1}},        // a quote is a character like any other
        {"D'AGUA", true, {1, 2}},
        {"'", true, {1, 2}},
        {"", false, {1, 2, 3}},     // empty: every row again
        {"CUR", false, {3}},        // replaces the previous condition
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        gravador.limpar();
        janela->pesquisa()->texto->setText(QString::fromUtf8(c.texto));
        (c.contem ? janela->pesquisa()->contem : janela->pesquisa()->comeca)->setChecked(true);
        janela->buscar();
        EXPECT_EQ(ids(), c.esperado);
        // No free-text message appears for any of these inputs, the quote included.
        EXPECT_TRUE(gravador.textos.empty());
        // Neither the text nor, for the empty case, the STARTING keyword appears in the SQL text,
        // so the value is bound as a parameter and an empty search adds no condition.
        EXPECT_FALSE(q->textoSQL().contains(QString::fromUtf8(c.texto).isEmpty() ? u"STARTING"_qs : QString::fromUtf8(c.texto)));
    }

    // Ordered by code descending, a starts-with search looks at the code.
    q->selecionarOrdenacao(-1);
    janela->pesquisa()->texto->setText(u"L"_qs);
    janela->pesquisa()->comeca->setChecked(true);
    janela->buscar();
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
    EXPECT_EQ(q->valor(u"ID_LOTE"_qs).toInt(), 2);
    EXPECT_EQ(janela->cbPES->currentIndex(), 0);

    // Choosing another ordering empties the search and its condition.
    janela->mudarOrdenacao(1);
    EXPECT_TRUE(janela->pesquisa()->texto->text().isEmpty());
    EXPECT_EQ(q->ordenacao(), 2);
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3}));

    // Enter while a row is being edited does nothing.
    janela->pesquisa()->texto->setText(u"CUR"_qs);
    // While q is being edited, buscar applies no filter; after cancel the same text filters
    // normally.
    ASSERT_TRUE(q->editar());
    janela->buscar();
    EXPECT_TRUE(q->filtro().isEmpty());
    q->cancelar();

    janela->buscar();
    EXPECT_EQ(ids(), (QList<int>{3}));
    descartar(janela);
    // Closing removes the CUR condition, so the shared query shows all three rows again.
    EXPECT_TRUE(q->filtro().isEmpty());
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3}));
}

TEST_F(ListasTeste, SelectModeGivesTheKeyOnlyThroughF5AndOnlyToAnAnimalBeingEdited)
{
    executar(u"INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (7, 'L7', 'SETE')"_qs);
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, FG_ID_LOTE) VALUES (1, '0001', 1, NULL)"_qs);
    ASSERT_TRUE(dm.qrANI->abrir());

    // Closed without F5: nothing chosen, even after an earlier choice.
    RetornoDialogo = 99;
    QPointer<TfmListaReferencia> janela = abrir(u"TfmLOTES"_qs);
    janela->setProperty("Tag", 1);
    janela->show();
    EXPECT_TRUE(janela->btSEL->isVisible());
    EXPECT_EQ(RetornoDialogo, 0);
    descartar(janela);
    EXPECT_EQ(RetornoDialogo, 0);

    // From the weighing entry, with no animal being edited: the key comes
    // back, the animal stays as it was.
    janela = abrir(u"TfmLOTES"_qs);
    janela->setProperty("Tag", 1);
    janela->show();
    // No animal is being edited, so the key comes back through RetornoDialogo while both the query
    // and the stored row keep FG_ID_LOTE null.
    ASSERT_TRUE(janela->consulta()->localizar(u"ID_LOTE"_qs, 7));
    EXPECT_TRUE(janela->selecionar());
    EXPECT_EQ(RetornoDialogo, 7);
    EXPECT_TRUE(dm.qrANI->nulo(u"FG_ID_LOTE"_qs));
    EXPECT_EQ(valor(u"SELECT FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = 1"_qs).isNull(), true);
    descartar(janela);

    // Closing refreshes the card's lookup of the table, so its combo offers
    // rows added meanwhile.
    ASSERT_TRUE(cad.qrLOT->abrir());
    executar(u"INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (8, 'L8', 'OITO')"_qs);
    EXPECT_FALSE(cad.qrLOT->localizar(u"ID_LOTE"_qs, 8));

    // Opened from the menu (Tag 0) there is no select key.
    janela = abrir(u"TfmLOTES"_qs);
    janela->setProperty("Tag", 0);
    janela->show();
    EXPECT_FALSE(janela->btSEL->isVisible());
    EXPECT_FALSE(janela->selecionar());
    descartar(janela);
    // Closing this window is what made row 8 visible in cad.qrLOT.
    EXPECT_TRUE(cad.qrLOT->localizar(u"ID_LOTE"_qs, 8));
}

TEST_F(ListasTeste, ADeleteTheDatabaseRefusesShowsItsErrorAndKeepsTheRow)
{
    // A reference the program does not know about, declared in the database.
    executar(u"INSERT INTO INSUMOS (ID_INSUMO, CODIGO, DESCRICAO) VALUES (1, 'MIL', 'MILHO')"_qs);
    // Only the database knows this foreign key, so the engine, not the program's own checks,
    // rejects the delete.
    executar(u"CREATE TABLE T_ESTOQUE (ID INTEGER NOT NULL PRIMARY KEY, FG_ID_INSUMO INTEGER REFERENCES INSUMOS (ID_INSUMO))"_qs);
    executar(u"INSERT INTO T_ESTOQUE (ID, FG_ID_INSUMO) VALUES (1, 1)"_qs);
    QPointer<TfmListaReferencia> janela = abrir(u"TfmINSUMOS"_qs);
    ASSERT_TRUE(janela->consulta()->localizar(u"ID_INSUMO"_qs, 1));
    gravador.respostas = {RespostaSim};
    janela->excluir();
    // The program's own message after the question, not the engine's English.
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{3, MensagemErroBanco}));
    EXPECT_TRUE(gravador.textos.empty());
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM INSUMOS WHERE ID_INSUMO = 1"_qs), 1);
    // After the failed delete the window stays on the row and keeps Include enabled.
    EXPECT_EQ(janela->consulta()->valor(u"ID_INSUMO"_qs).toInt(), 1);
    EXPECT_TRUE(janela->btINC->isEnabled());
    descartar(janela);
}

TEST_F(ListasTeste, IncludeRunsTheSharedEditorAndTheNewRowIsStored)
{
    QPointer<TfmListaReferencia> janela = abrir(u"TfmPELAGENS"_qs);
    QString titulo;
    bool codigoHabilitado = false;
    // AoAbrirJanela runs the callback when incluir opens a TfmGERAL; it fills and saves the editor
    // as a user would, and keeps what it sees in locals to be checked once incluir returns.
    auto esperaEditor = teste::AoAbrirJanela<TfmGERAL>([&](TfmGERAL &aberta) {
        auto *editor = &aberta;
        titulo = editor->windowTitle();
        codigoHabilitado = editor->edCOD->isEnabled();
        editor->edCOD->setText(u"MOU"_qs);
        editor->edDES->setText(u"MOURA"_qs);
        editor->gravar();
    });
    janela->incluir();
    EXPECT_EQ(titulo, u"Cadastro de Pelagens - INCLUSÃO"_qs);
    EXPECT_TRUE(codigoHabilitado);
    EXPECT_EQ(RetornoDialogo, 1);
    EXPECT_EQ(valor(u"SELECT DESCRICAO FROM PELAGENS WHERE CODIGO = 'MOU'"_qs).toString(), u"MOURA"_qs);
    // New keys are expected to be at least 1000.
    EXPECT_GE(valor(u"SELECT ID_PELAGEM FROM PELAGENS WHERE CODIGO = 'MOU'"_qs).toInt(), 1000);
    EXPECT_TRUE(janela->btINC->isEnabled());
    descartar(janela);
}

TEST_F(ListasTeste, EveryReferenceListOfTheMenuIsAvailable)
{
    QMenuBar barra;
    MenuPrincipal menu(&barra);
    menu.construir();
    for (const ConfiguracaoLista &cfg : ConfiguracoesListas()) {
        bool achou = false;
        // Each list must appear in the main-menu table at least once, and every matching action
        // must exist and be enabled.
        for (const ItemMenu &item : TabelaMenuPrincipal()) {
            if (item.janela != cfg.classe)
                continue;
            achou = true;
            ASSERT_NE(menu.acao(item.nome), nullptr);
            EXPECT_TRUE(menu.acao(item.nome)->isEnabled()) << item.nome.toStdString();
        }
        EXPECT_TRUE(achou) << cfg.classe.toStdString();
        // The registry makes each list with its own class name.
        QDialog *janela = RegistroJanelas::global().obter(cfg.classe);
        ASSERT_NE(janela, nullptr);
        // className includes the namespace, hence the bovanta:: prefix.
        EXPECT_EQ(QString::fromLatin1(janela->metaObject()->className()), u"bovanta::"_qs + cfg.classe);
        // Closed and flushed as in descartar, so each registry window is disposed of before the
        // next is fetched.
        janela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
