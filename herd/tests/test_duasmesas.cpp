// Two desks on one farm: this desk saves what its window read, after the
// other desk (a second connection, a second user on a server) changed the
// same cow. Each save reads again, in its own transaction, what it names and
// is refused with the message that says what changed; nothing is written.
#include "tests/support/bancoteste.h"
#include "herd/movimentoexterno.h"
#include "repro/regrasparto.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"
#include "core/dados/transacao.h"
#include "core/regras/coberturas.h"
#include "core/regras/movimentacoes.h"
#include "core/regras/saidarebanho.h"

#include <QSqlQuery>

#include <functional>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

// A named namespace: the unity build puts this file beside others with
// constants of the same names.
namespace duasmesas {

// Vizinho is the ORIGEM_DESTINOS row SetUp inserts; the cow moves between it and farm 1.
constexpr int Fazenda = 1, Vizinho = 102;   // farm 1 comes with the template
constexpr int Vaca = 201, Sessao = 1;
const QDate Hoje(2026, 6, 15);
// Coverings are dated 100 days back and diagnoses 60 days back, 40 days after the covering.
const QDate DataCobertura = Hoje.addDays(-100);

class DuasMesas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        // The data module and the farm go into the globals the code under test reads; TearDown
        // clears both because dm dies with the fixture.
        dmBovanta = &dm;
        IdFazenda = Fazenda;
        executar(QStringLiteral("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) "
                                "VALUES (?, 'VIZ', 'VIZINHO', 'N')"),
                 {Vizinho});
        // The cow's tag is the text entrarOuSair expects a refusal to name.
        executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, ORIGEM, FG_ID_CATEGORIA, "
                                "FG_ID_FAZENDA) VALUES (?, '076000000000201', '076000000000201', '201', 'F', 'N', 4, ?)"),
                 {Vaca, Fazenda});
        executar(QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (?, ?, 'S')"),
                 {Sessao, Hoje});
        ASSERT_TRUE(dm.qrSPE->abrir());
        // The other desk is a second connection to the same test database, under a name of its
        // own.
        outra = teste::segundaConexao(bd, QStringLiteral("outra_mesa"));
        ASSERT_TRUE(outra.isOpen());
    }
    void TearDown() override
    {
        outra.close();
        // The handle is dropped before removeDatabase, since Qt expects no QSqlDatabase copy of a
        // connection to be alive when that connection is removed.
        outra = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("outra_mesa"));
        dmBovanta = nullptr;
        IdFazenda = 0;
    }

    void executar(const QString &sql, const QVariantList &valores = {}) { executarSql(bd.banco(), sql, valores); }
    int contar(const QString &tabela)
    {
        return valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toInt();
    }
    int cobertura()
    {
        // Always id 31 with CONTROLE '0'; a saved diagnosis turns it to '2' in the second test.
        executar(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, CONTROLE, TIPO) "
                                "VALUES (31, ?, ?, 1, '0', '0')"),
                 {Vaca, DataCobertura});
        return 31;
    }
    // An entry ('E') or exit ('S') of the cow between this farm and the
    // neighbour, with the farm it leaves her on.
    int movimento(int id, char tipo, const QDate &data)
    {
        const bool entrada = tipo == 'E';
        executar(QStringLiteral("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, TIPO, "
                                "FG_ID_ORIGEM, FG_ID_DESTINO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, Sessao, Vaca, data, QString(QLatin1Char(tipo)), entrada ? Vizinho : Fazenda,
                  entrada ? Fazenda : Vizinho});
        // The cow's farm follows the row as a writer would leave it: an exit puts her on the
        // neighbour, an entry back on farm 1.
        executar(QStringLiteral("UPDATE ANIMAIS SET FG_ID_FAZENDA = ? WHERE ID_ANIMAL = ?"),
                 {entrada ? Fazenda : Vizinho, Vaca});
        return id;
    }

    // What the other desk does, in one transaction of its own connection.
    void naOutraMesa(const std::function<bool()> &fazer)
    {
        // An ASSERT failing here returns from this helper only; the test is already failed when
        // the case goes on to its save.
        Transacao t(outra.connectionName());
        ASSERT_TRUE(t.ativa());
        ASSERT_TRUE(fazer());
        ASSERT_TRUE(t.confirmar());
    }
    // A diagnosis row written on a connection (the save's own line).
    static bool linhaDiagnostico(QSqlDatabase banco, int id)
    {
        QSqlQuery q(banco);
        q.prepare(QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA) "
                                 "VALUES (?, ?, ?, ?, 'S')"));
        // Bound in column order: the id, the cow, 60 days back and the covering date.
        for (const QVariant &v : QVariantList{id, Vaca, Hoje.addDays(-60), DataCobertura})
            q.addBindValue(v);
        return q.exec();
    }
    // A new diagnosis as the entry window saves it, on a connection.
    static unsigned diagnosticar(QSqlDatabase banco, int id)
    {
        DiagnosticoAGravar g;
        g.animal = Vaca;
        g.data = Hoje.addDays(-60);
        g.prenhe = true;
        g.dataCobertura = DataCobertura;
        // The row itself is written by the callback, on the same connection the service uses.
        g.conferirCobertura = true;
        ServicoCoberturas s(banco);
        if (s.GravarDiagnostico(g, [&](QString &) { return linhaDiagnostico(banco, id); }))
            return 0;
        // A refusal is read back as a message number from the service's error text; a text without
        // one would give 0 and pass as saved, hence the EXPECT_NE.
        const unsigned m = MensagemDoTexto(s.ultimoErro());
        EXPECT_NE(m, 0u) << s.ultimoErro().toStdString();
        return m;
    }
    // A new entry or exit typed in this desk's editor, to or from the neighbour.
    unsigned entrarOuSair(char tipo)
    {
        Consulta &q = *dm.qrEXT;
        // The editor query is refreshed if open, else opened, so it holds what this desk last read
        // before the insert.
        EXPECT_TRUE(q.ativa() ? q.atualizar() : q.abrir());
        EXPECT_TRUE(q.inserir());
        q.definirValor(QStringLiteral("FG_ID_ANIMAL"), Vaca);
        q.definirValor(QStringLiteral("TIPO"), QString(QLatin1Char(tipo)));
        q.definirValor(QStringLiteral("DATA"), Hoje);
        // Only the neighbour's end is set: the origin for an entry, the destination for an exit.
        q.definirValor(tipo == 'E' ? QStringLiteral("FG_ID_ORIGEM") : QStringLiteral("FG_ID_DESTINO"), Vizinho);
        const ResultadoMovimentoExterno r = GravarMovimentoExterno(q, Fazenda);
        EXPECT_EQ(r.erro.type(), QSqlError::NoError) << r.erro.text().toStdString();
        // A refusal names the cow by her tag; a save names no animal.
        EXPECT_EQ(r.animal, r.recusa ? QStringLiteral("076000000000201") : QString());
        // Any row still in edit after the save is dropped, so the next call can insert again.
        if (q.editando())
            q.cancelar();
        return r.recusa;
    }

    BancoTeste bd;
    // Members are built in declaration order, so bd exists before dm takes its connection name.
    TdmBovanta dm{bd.nomeConexao()};
    QSqlDatabase outra;
};

TEST_F(DuasMesas, CadaGravacaoReleOQueNomeiaERecusaOQueOutraMesaMudou)
{
    struct Caso
    {
        const char *nome;
        std::function<void()> antes;          // the farm as both windows read it
        std::function<bool()> outraMesa;      // what the other desk saved first
        std::function<unsigned()> gravar;     // this desk's save: its refusal, 0 saved
        unsigned esperado;
        QString conferir;                     // a count that shows nothing was written...
        int contagem;                         // ...and its value afterwards
    };
    int idCobertura = 0, idSaida = 0;
    NumeracaoCobertura numeracao;
    QString posterior;
    // The expected counts are 1 diagnosis for the one the other desk saved, 1 covering for the
    // other desk's, and 2 external movements for the exit and the other desk's entry. They are 0
    // elsewhere, where only this desk's row could have been added.
    const Caso casos[] = {
        {"a diagnosis of a covering the other desk deleted", [&] { idCobertura = cobertura(); },
         [&] { return ServicoCoberturas(outra).ExcluirCobertura(idCobertura).excluido; },
         [&] { return diagnosticar(bd.banco(), 41); }, MensagemCoberturaExcluida,
         QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS"), 0},
        {"a diagnosis of the cow the other desk recorded that day", [&] { cobertura(); },
         [&] { return diagnosticar(outra, 42) == 0; }, [&] { return diagnosticar(bd.banco(), 41); },
         MensagemDiagnosticoDeOutraMesa, QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS"), 1},
        {"a diagnosis of a covering the other desk closed by a birth", [&] { cobertura(); },
         [&] {
             // The birth is dated 50 days back on the same covering, and the covering states are
             // then set again; the case name has this close the covering before this desk's
             // diagnosis.
             QSqlQuery q(outra);
             q.prepare(QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, "
                                      "FG_ID_TIPO_PARTO) VALUES (51, ?, ?, ?, 6)"));
             for (const QVariant &v : QVariantList{Vaca, Hoje.addDays(-50), DataCobertura})
                 q.addBindValue(v);
             return q.exec() && ServicoCoberturas(outra).AcertarEstadoCoberturas(Vaca).has_value();
         },
         [&] { return diagnosticar(bd.banco(), 41); }, MensagemCoberturaEncerrada,
         QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS"), 0},
        {"a birth on a covering the other desk deleted", [&] { idCobertura = cobertura(); },
         [&] { return ServicoCoberturas(outra).ExcluirCobertura(idCobertura).excluido; },
         [&] {
             Consulta &par = *dm.qrPAR;
             EXPECT_TRUE(par.ativa() ? par.atualizar() : par.abrir());
             EXPECT_TRUE(par.inserir());
             par.definirValor(QStringLiteral("FG_ID_ANIMAL"), Vaca);
             par.definirValor(QStringLiteral("DATA"), Hoje);
             par.definirValor(QStringLiteral("FG_ID_TIPO_PARTO"), 6);
             unsigned recusa = 0;
             // The save must fail and hand its refusal back through the last argument.
             EXPECT_FALSE(GravarParto(par, {Vaca, false, DataCobertura, false, {}, Sessao}, nullptr, nullptr, &recusa));
             par.cancelar();
             return recusa;
         },
         MensagemCoberturaExcluida, QStringLiteral("SELECT COUNT(*) FROM PARTOS"), 0},
        {"a covering numbered before the other desk served the cow",
         [&] { numeracao = *ServicoCoberturas(bd.banco()).NumerarNovaCobertura(Vaca); },
         [&] {
             // The other desk numbers and saves a covering five days back after this desk took its
             // numbering, so this desk's numbering is stale when it saves three days back.
             DadosCobertura c;
             c.animal = Vaca;
             c.data = Hoje.addDays(-5);
             ServicoCoberturas s(outra);
             return s.GravarNovaCobertura(c, *s.NumerarNovaCobertura(Vaca)).has_value();
         },
         [&] {
             ServicoCoberturas s(bd.banco());
             const bool gravou = s.GravarCoberturaNumerada(
                 Vaca, numeracao,
                 [&](QString &) {
                     return s.InserirCobertura(Vaca, Hoje.addDays(-3), TipoMontaControlada, numeracao.numero,
                                               QVariant(), ControleAberta, QVariant(), QTime(), QVariant());
                 },
                 Hoje.addDays(-3));
             return gravou ? 0u : MensagemDoTexto(s.ultimoErro());
         },
         MensagemCoberturasAlteradas, QStringLiteral("SELECT COUNT(*) FROM COBERTURAS"), 1},
        {"an entry of a cow whose exit the other desk undid", [&] { idSaida = movimento(61, 'S', Hoje.addDays(-10)); },
         [&] {
             // Undoing the exit 10 days back puts the cow on farm 1 again, so this desk's entry
             // finds her already there.
             return ServicoSaidaRebanho(outra).desfazerMovimentoExterno(idSaida, Fazenda).ok();
         },
         [&] { return entrarOuSair('E'); }, MensagemJaNaFazenda,
         QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS"), 0},
        {"an exit of a cow whose purchase the other desk undid", [&] { idSaida = movimento(62, 'E', Hoje.addDays(-10)); },
         [&] {
             // Undoing the purchase leaves her on the neighbour, so this desk's exit finds her
             // away.
             return ServicoSaidaRebanho(outra).desfazerMovimentoExterno(idSaida, Fazenda).ok();
         },
         [&] { return entrarOuSair('S'); }, MensagemForaDaFazenda,
         QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS"), 0},
        {"the delete of an exit the other desk followed by an entry",
         [&] { idSaida = movimento(63, 'S', Hoje.addDays(-10)); },
         [&] {
             // An entry from the neighbour two days back, later than exit 63 ten days back, which
             // this desk then tries to delete.
             const MovimentoExterno e = {Vaca, 'E', Hoje.addDays(-2), QTime(), Vizinho, Fazenda, Sessao, QVariant()};
             return ServicoSaidaRebanho(outra).registrarMovimentoExterno(e, 0, Fazenda).ok();
         },
         [&] {
             Consulta &q = *dm.qrEXT;
             EXPECT_TRUE(q.ativa() ? q.atualizar() : q.abrir());
             EXPECT_TRUE(q.localizar(QStringLiteral("ID_MOV"), idSaida));
             const ResultadoMovimentoFazenda r = ExcluirMovimentoExterno(q, Fazenda);
             EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
             posterior = r.texto;
             return r.recusa;
         },
         MensagemMovimentoPosterior, QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS"), 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts with these tables empty and the cow on farm 1 at category 4, so no case
        // sees another's rows.
        for (const char *tabela : {"DIAGNOSTICOS", "PARTOS", "COBERTURAS", "MOVIMENTACOES_EXTERNAS", "MOVIMENTACOES"})
            executar(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        executar(QStringLiteral("UPDATE ANIMAIS SET FG_ID_FAZENDA = ?, FG_ID_CATEGORIA = 4 WHERE ID_ANIMAL = ?"),
                 {Fazenda, Vaca});
        c.antes();
        // The other desk always commits before this desk saves.
        naOutraMesa(c.outraMesa);
        EXPECT_EQ(c.gravar(), c.esperado);
        // The count shows that a refused save wrote nothing beside the other desk's rows.
        EXPECT_EQ(valorUnico(bd.banco(), c.conferir).toInt(), c.contagem);
    }
    // The refused delete names the later movement.
    EXPECT_EQ(posterior, TextoIdioma(305) + QStringLiteral(" ") + Hoje.addDays(-2).toString(QStringLiteral("dd/MM/yyyy")));
}

// Without the other desk's change each of those saves goes through: the
// re-reads refuse only what changed.
TEST_F(DuasMesas, SemMudancaDaOutraMesaAsGravacoesPassam)
{
    cobertura();
    EXPECT_EQ(diagnosticar(bd.banco(), 41), 0u);
    // The saved diagnosis moves the covering's CONTROLE from '0' to '2'.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT CONTROLE FROM COBERTURAS")).toString(), QStringLiteral("2"));

    // The exit comes first, taking the cow to the neighbour; the entry then brings her back to
    // farm 1.
    EXPECT_EQ(entrarOuSair('S'), 0u);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = 201")).toInt(),
              Vizinho);
    EXPECT_EQ(entrarOuSair('E'), 0u);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = 201")).toInt(),
              Fazenda);
    // entrarOuSair sets no session, so both stored rows got session 1 from the save.
    EXPECT_EQ(contar(QStringLiteral("MOVIMENTACOES_EXTERNAS WHERE FG_ID_SESSAO = 1")), 2);
    // The window's list shows the stored rows, none pending.
    EXPECT_FALSE(dm.qrEXT->editando());
    EXPECT_EQ(dm.qrEXT->contarLinhas(), 2);

    // The latest movement may go, then the one before it.
    Consulta &q = *dm.qrEXT;
    // The highest key goes first, the entry and then the exit, so each is the latest when deleted;
    // the cow ends back on farm 1.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(q.atualizar());
        const int ultimo = valorUnico(bd.banco(), QStringLiteral("SELECT MAX(ID_MOV) FROM MOVIMENTACOES_EXTERNAS")).toInt();
        ASSERT_TRUE(q.localizar(QStringLiteral("ID_MOV"), ultimo));
        const ResultadoMovimentoFazenda r = ExcluirMovimentoExterno(q, Fazenda);
        EXPECT_TRUE(r.ok()) << r.recusa << r.erro.toStdString();
    }
    EXPECT_EQ(contar(QStringLiteral("MOVIMENTACOES_EXTERNAS")), 0);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = 201")).toInt(),
              Fazenda);
}

} // namespace duasmesas
