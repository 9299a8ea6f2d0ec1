// A death and an exit read by the real Readerpull from the reader simulator,
// applied to one farm on both download paths (the block window's and the
// review's), in both orders: whichever path comes first writes them, the
// other finds the animals out of the herd and writes nothing, not even a
// session; the one definition of a death counts one.
#include "chute/arquivotroca.h"
#include "chute/baixaleitor.h"
#include "chute/blocosleitor.h"
#include "chute/processadorleitor.h"
#include "chute/revisaobaixa.h"
#include "chute/tarefas.h"
#include "chute/verificacaotarefas.h"
#include "chute/tests/revisaosemperguntas.h"

#include "tests/simuladores/simuladorleitor.h"
#include "tests/support/apoiochute.h"
#include "tests/support/bancoteste.h"

#include "core/base/codificacao.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/rotinasbd.h"
#include "core/regras/saidarebanho.h"
#include "herd/desfazermovimento.h"
#include "herd/morte.h"
#include "herd/servicomanejo.h"
#include "register/gravacaoanimal.h"
#include "reports/relatorios/causasmortis.h"
#include "reports/relatorios/tfmpexistenciaselecionar.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "repro/registrossanitarios.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::simulador;
using namespace bovanta::teste;

namespace {

const QDate Dia = QDate::currentDate().addDays(-2);
constexpr int Vizinho = 9;

QString tagCartao(int id)
{
    return QStringLiteral("076%1").arg(id, 12, 10, QLatin1Char('0'));
}
QString tagAnimal(int id)
{
    return QStringLiteral("999%1").arg(id, 12, 10, QLatin1Char('0'));
}

struct Cartao
{
    int id;
    int tarefa;
    int opcao;
    const char *texto;
};
const QList<Cartao> Cartoes{
    {112, tarefa::Morte, 2, "ACIDENTE"},
    {113, tarefa::SaidaFazenda, Vizinho, "VIZ"},
};

void Semear(const QSqlDatabase &bd)
{
    executarSql(bd, QStringLiteral("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME) VALUES (9, 'VIZ', 'Vizinho')"));
    for (int i = 1; i <= 12; ++i)
        executarSql(bd, QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, "
                                       "FG_ID_CATEGORIA_INICIAL, FG_ID_FAZENDA) VALUES (?, ?, ?, ?, 'F', 6, 6, 1)"),
                    {100 + i, tagAnimal(i), tagAnimal(i), QStringLiteral("V%1").arg(i)});
    for (const Cartao &c : Cartoes)
        executarSql(bd, QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_OPERACAO, FG_ID_TAREFA, "
                                       "FG_ID_OPCAO, OPCAO, TIPO) VALUES (GEN_ID(GEN_TABELA_PEAO, 1), ?, ?, ?, ?, ?, 'NORMAL')"),
                    {tagCartao(c.id), OperacaoTarefa(c.tarefa), c.tarefa, c.opcao, QString::fromUtf8(c.texto)});
}

// What the two animals have: category and farm, write-offs, category moves
// out of the herd, exit rows and farm moves; then the deaths counted.
QStringList Saidas(const QSqlDatabase &bd)
{
    QStringList r = LinhasConsulta(
        bd, QStringLiteral(
                "SELECT A.ID_ANIMAL, A.FG_ID_CATEGORIA, A.FG_ID_FAZENDA, "
                "(SELECT COUNT(*) FROM DADOS_SANITARIOS D WHERE D.FG_ID_ANIMAL = A.ID_ANIMAL AND D.TIPO = '0'), "
                "(SELECT COUNT(*) FROM MOVIMENTACOES M WHERE M.FG_ID_ANIMAL = A.ID_ANIMAL AND M.TIPO = '1' "
                "AND M.FG_ID_CATEGORIA_ATUAL IN (5, 14)), "
                "(SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS E WHERE E.FG_ID_ANIMAL = A.ID_ANIMAL AND E.TIPO = 'S') + "
                "(SELECT COUNT(*) FROM MOVIMENTACOES M WHERE M.FG_ID_ANIMAL = A.ID_ANIMAL AND M.TIPO = '7') "
                "FROM ANIMAIS A WHERE A.ID_ANIMAL IN (101, 102) ORDER BY 1"));
    r << QStringLiteral("mortes %1")
             .arg(valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM (") + SqlMortes().join(u'\n') + u')').toInt());
    return r;
}

QStringList TodasAsLinhas(const QSqlDatabase &bd)
{
    QStringList r;
    for (const char *t : {"SESSOES_TRABALHO", "ANIMAIS", "MOVIMENTACOES", "MOVIMENTACOES_EXTERNAS", "DADOS_SANITARIOS",
                          "APONTAMENTOS"})
        r << LinhasConsulta(bd, QStringLiteral("SELECT '%1', T.* FROM %1 T ORDER BY 2").arg(QLatin1String(t)));
    return r;
}

class SaidasNosDoisCaminhos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(novoPrimeiro.ok() && antigoPrimeiro.ok()) << novoPrimeiro.erro().toStdString();
        ASSERT_TRUE(pasta.isValid());
        Pais = QStringLiteral("br");
        PastaPrograma = novoPrimeiro.pasta();
        Semear(novoPrimeiro.banco());
        Semear(antigoPrimeiro.banco());
    }

    // Readerpull run against the simulator: each cow read with its card
    // (the death card 112 or the exit card 113).
    void baixar(const QList<std::pair<int, int>> &leituras = {{1, 112}, {2, 113}})
    {
        ConteudoLeitor conteudo;
        const auto cartoes = TabelaCartoes::Carregar(novoPrimeiro.banco());
        ASSERT_TRUE(cartoes.has_value());
        for (const Cartao &c : Cartoes) {
            const CartaoBaixa *b = cartoes->buscar(tagCartao(c.id));
            ASSERT_NE(b, nullptr);
            CartaoTarefa t;
            t.tag = b->tag;
            t.tarefa = b->tarefa;
            t.tarefaPt = b->descricao;
            t.tarefaEs = b->descricaoEs;
            t.opcao = b->opcao;
            t.tipo = QStringLiteral("NORMAL");
            conteudo.eventos.push_back(
                registroEvento(76, c.id, 0x02, CodificarWindows1252(ObterCampo(LinhaArquivoTarefas(t, Pais), 2))));
        }
        int minuto = 0;
        for (const auto &[vaca, cartao] : leituras) {
            conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 9, minuto++, 999, vaca, {}));
            conteudo.registros.push_back(registroLeitura(Dia.day(), Dia.month(), 9, minuto++, 76, cartao, {}));
        }
        const QString programa = QStringLiteral(READERPULL_PROGRAMA);
        const QString eventos = QDir(pasta.path()).filePath(QStringLiteral("eventos.csv"));
        QFile::remove(eventos);
        ASSERT_TRUE(QFile::copy(QStringLiteral(READERPULL_EVENTOS_CSV), eventos));
        SimuladorLeitor sim(conteudo);
        sim.iniciar();
        QFile ini(QDir(pasta.path()).filePath(QStringLiteral("pradelinko.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("PORTASERIAL=1\r\nISO=1\r\nINTERFACE=0\r\nWAITONCONNECT=0\r\nCOM1=" + sim.caminhoEscravo().toLocal8Bit()
                  + "\r\n");
        ini.close();
        QProcess p;
        p.setWorkingDirectory(pasta.path());
        p.setProcessEnvironment(AmbienteCompanheiro());
        p.start(programa, {});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(LerArquivoTroca(arquivoDados()).size(), 2 * leituras.size());
    }
    QString arquivoDados() const { return CaminhoArquivoTroca(pasta.path(), QStringLiteral("dados.txt")); }

    // The block window's apply of the file's one block.
    ResultadoAplicacao::Situacao aplicarNovo(const QSqlDatabase &bd)
    {
        ControleBaixaLeitor controle(bd, pasta.path());
        EXPECT_TRUE(controle.iniciar());
        EXPECT_TRUE(controle.carregarArquivo(controle.arquivoDados()));
        OpcoesAplicacao op;
        op.idFazenda = 1;
        const ResultadoAplicacao r = controle.aplicar(QStringLiteral("DADOS - 1"), op);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        EXPECT_FALSE(controle.proximoBloco());
        return r.situacao;
    }
    // The review's apply: the session it kept (0 when it wrote nothing).
    int aplicarAntigo(const QSqlDatabase &bd)
    {
        const auto cartoes = TabelaCartoes::Carregar(bd);
        MontagemGrades m = MontarGradesBaixa(LerArquivoTroca(arquivoDados()), *cartoes, Pais,
                                             QDate::currentDate().year(), AnimalRegistrado(bd));
        EXPECT_TRUE(m.invalidas.isEmpty());
        PreencherSanitarios(bd, m.grades);
        const ResultadoRevisao r = teste::AplicarRevisaoSemPerguntas(bd, m.grades, *cartoes);
        EXPECT_EQ(r.situacao, ResultadoProcessamento::Aplicado) << r.erro.toStdString();
        return r.idSessao;
    }

    BancoTeste novoPrimeiro, antigoPrimeiro;
    QTemporaryDir pasta;
};

} // namespace

TEST_F(SaidasNosDoisCaminhos, UmaMorteEUmaSaidaGravadasUmaVezEmQualquerOrdem)
{
    baixar();

    // The block window first, then the review of the same file.
    const QSqlDatabase a = novoPrimeiro.banco();
    EXPECT_EQ(aplicarNovo(a), ResultadoAplicacao::Aplicado);
    // The death: its write-off and its move; the exit: its move and exit row.
    const QStringList aposNovo{u"101|5|1|1|1|0"_qs, u"102|14|9|0|1|1"_qs, u"mortes 1"_qs};
    EXPECT_EQ(Saidas(a), aposNovo);
    QStringList antes = TodasAsLinhas(a);
    EXPECT_EQ(aplicarAntigo(a), 0) << "no session for a download that wrote nothing";
    EXPECT_EQ(TodasAsLinhas(a), antes);
    EXPECT_EQ(aplicarNovo(a), ResultadoAplicacao::NadaNovo);
    EXPECT_EQ(TodasAsLinhas(a), antes);

    // The review first, then the block window.
    const QSqlDatabase b = antigoPrimeiro.banco();
    EXPECT_GT(aplicarAntigo(b), 0);
    // The exit of the older path is its farm move, with the category move.
    EXPECT_EQ(Saidas(b), (QStringList{u"101|5|1|1|1|0"_qs, u"102|14|9|0|1|1"_qs, u"mortes 1"_qs}));
    antes = TodasAsLinhas(b);
    EXPECT_EQ(aplicarNovo(b), ResultadoAplicacao::NadaNovo);
    EXPECT_EQ(TodasAsLinhas(b), antes);
    EXPECT_EQ(aplicarAntigo(b), 0);
    EXPECT_EQ(TodasAsLinhas(b), antes);
    // The death has the older path's event and the session it was read in.
    EXPECT_EQ(valorUnico(b, u"SELECT FG_ID_EVENTO || ' ' || FG_ID_CAUSA_MORTIS || ' ' || ID_CATEGORIA_ANTERIOR "
                            "FROM DADOS_SANITARIOS WHERE TIPO = '0'"_qs)
                  .toString(),
              u"84 2 6"_qs);
}

// A busy day on two desks (two connections): deaths, a sale and exits
// recorded and undone by every path (Baixas, the card, the movements list's
// undo, the write-offs list's delete, batches, both download paths, each
// file twice), each desk working on what the other changed since it looked;
// then the printed causes of death and existence against the hand count,
// and every animal's rows read back.
TEST_F(SaidasNosDoisCaminhos, UmDiaDeDuasMesas)
{
    const QSqlDatabase a = novoPrimeiro.banco();
    QSqlDatabase b = segundaConexao(novoPrimeiro, QStringLiteral("mesa_b"));
    ASSERT_TRUE(b.isOpen());
    IdFazenda = 1;
    const QDate hoje = QDate::currentDate();
    const auto id = [](int vaca) { return 100 + vaca; };
    const auto vacaNaMesa = [](const QSqlDatabase &banco, int vaca) {
        return valorUnico(banco, QStringLiteral("SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(100 + vaca))
            .toInt();
    };
    {
        TdmBovanta mesaA(a.connectionName()), mesaB(b.connectionName());
        executarSql(a, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (70, CURRENT_DATE, 'DIA')"));
        for (TdmBovanta *m : {&mesaA, &mesaB}) {
            ASSERT_TRUE(m->qrSPE->abrir());
            ASSERT_TRUE(m->qrSPE->localizar(QStringLiteral("ID_SESSAO"), 70));
            ASSERT_TRUE(m->qrDAD_SAN->abrir());
            ASSERT_TRUE(m->qrANI->abrir());
        }
        const auto baixa = [&](TdmBovanta &m, int vaca, int causa) {
            Consulta &q = *m.qrDAD_SAN;
            EXPECT_TRUE(q.inserir());
            q.definirValor(QStringLiteral("FG_ID_ANIMAL"), id(vaca));
            q.definirValor(QStringLiteral("FG_ID_CAUSA_MORTIS"), causa);
            q.definirValor(QStringLiteral("DATA"), hoje);
            q.definirValor(QStringLiteral("HORA"), QTime(7, vaca));
            const ResultadoMorte r = GravarMorte(q, 70, 1, false);
            if (q.editando())
                q.cancelar();
            return r;
        };
        const auto cartao = [&](TdmBovanta &m, const QSqlDatabase &banco, int vaca, int categoria,
                                const ValoresAbertura *aberto = nullptr) {
            Consulta &q = *m.qrANI;
            if (!aberto) {
                EXPECT_TRUE(q.atualizar());
                EXPECT_TRUE(q.localizar(QStringLiteral("ID_ANIMAL"), id(vaca)));
                EXPECT_TRUE(q.editar());
            }
            const ValoresAbertura abertura = aberto ? *aberto : LerValoresAbertura(q);
            q.definirValor(QStringLiteral("FG_ID_CATEGORIA"), categoria);
            ServicoGravacaoAnimal s(banco);
            const bool ok = s.gravar(q, abertura, {1, hoje, QTime(10, vaca)}, false);
            if (q.editando())
                q.cancelar();
            return ok ? 0u : s.mensagem();
        };
        const auto lote = [&](const QSqlDatabase &banco, QList<int> vacas) {
            PedidoManejo p;
            p.operacao = OperacaoManejo::Categoria;
            for (int v : vacas)
                p.animais << id(v);
            p.valor = CategoriaMorto;
            p.data = hoje;
            p.hora = QTime(11, 0);
            p.idFazenda = 1;
            p.sessao = 70;
            return ServicoManejo(banco).aplicar(p);
        };
        const auto movimentoDeSaida = [&](int vaca) {
            return valorUnico(a, QStringLiteral("SELECT MAX(ID_MOVIMENTO) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %1 "
                                                "AND TIPO = '1' AND FG_ID_CATEGORIA_ATUAL IN (5, 14)").arg(id(vaca)))
                .toInt();
        };

        // Baixas: desk A records cow 1's death; desk B, whose window was
        // open on her, saves another: refused.
        ASSERT_TRUE(baixa(mesaA, 1, 1).gravado);
        EXPECT_EQ(baixa(mesaB, 1, 2).mensagem, MensagemForaDoRebanho);
        // The card: desk A opens cow 2; desk B sells her; desk A's death on
        // the card she opened before is refused.
        ASSERT_TRUE(mesaA.qrANI->localizar(QStringLiteral("ID_ANIMAL"), id(2)));
        ASSERT_TRUE(mesaA.qrANI->editar());
        const ValoresAbertura aberta = LerValoresAbertura(*mesaA.qrANI);
        EXPECT_EQ(cartao(mesaB, b, 2, CategoriaVendida), 0u);
        EXPECT_EQ(cartao(mesaA, a, 2, CategoriaMorto, &aberta), MensagemForaDoRebanho);
        // Batches: desk A's death of cows 3 and 4; desk B's of 4 and 5 refused.
        EXPECT_TRUE(lote(a, {3, 4}).ok());
        const ResultadoManejo recusado = lote(b, {4, 5});
        EXPECT_EQ(recusado.recusa.value_or(0), MensagemForaDoRebanho);
        EXPECT_EQ(vacaNaMesa(a, 5), 6);
        // A download on desk B's block window: cow 5 dies, cow 6 leaves for the
        // neighbour, cow 1 read with a death card again; the same file on
        // desk A's review, then both again.
        baixar({{5, 112}, {6, 113}, {1, 112}});
        EXPECT_EQ(aplicarNovo(b), ResultadoAplicacao::Aplicado);
        const QStringList aposArquivo = TodasAsLinhas(a);
        EXPECT_EQ(aplicarAntigo(a), 0);
        EXPECT_EQ(aplicarNovo(b), ResultadoAplicacao::NadaNovo);
        EXPECT_EQ(aplicarAntigo(a), 0);
        EXPECT_EQ(TodasAsLinhas(a), aposArquivo);
        // Another file, the review first: cow 7 dies; then both again.
        baixar({{7, 112}});
        EXPECT_GT(aplicarAntigo(a), 0);
        const QStringList aposArquivo2 = TodasAsLinhas(a);
        EXPECT_EQ(aplicarNovo(b), ResultadoAplicacao::NadaNovo);
        EXPECT_EQ(aplicarAntigo(a), 0);
        EXPECT_EQ(aplicarNovo(b), ResultadoAplicacao::NadaNovo);
        EXPECT_EQ(TodasAsLinhas(a), aposArquivo2);
        // Undone: cow 1's death in the movements list (desk A; desk B's undo
        // of the same move finds it gone), cow 2's sale corrected on the card,
        // cow 5's write-off deleted in the write-offs list (she comes back as
        // 18), cow 6's exit undone in the movements list.
        const int morte1 = movimentoDeSaida(1);
        EXPECT_TRUE(DesfazerMovimento(a, morte1).desfeito);
        EXPECT_EQ(DesfazerMovimento(b, morte1).recusa, 62u);
        EXPECT_EQ(cartao(mesaA, a, 2, 6), 0u);
        {
            std::unique_ptr<Consulta> registro(NovaConsultaDoModulo(
                b.connectionName(), nullptr, "qrBaixa",
                {QStringLiteral("SELECT * FROM DADOS_SANITARIOS"), QStringLiteral("WHERE FG_ID_ANIMAL = 105 AND TIPO = '0'")},
                QStringLiteral("DADOS_SANITARIOS"), QStringLiteral("ID_DADO_SANITARIO"), QStringLiteral("GEN_DADO_SANITARIO")));
            ASSERT_TRUE(registro->abrir());
            ASSERT_FALSE(registro->vazia());
            QSqlError erro;
            EXPECT_TRUE(ExcluirRegistroSanitario(*registro, RegistroBaixa, &erro)) << erro.text().toStdString();
        }
        EXPECT_TRUE(DesfazerMovimento(b, movimentoDeSaida(6)).desfeito);
    }
    b.close();

    // Read back: write-offs, exit rows, moves out of the herd, category, farm.
    EXPECT_EQ(LinhasConsulta(a, QStringLiteral(
                                    "SELECT A.ID_ANIMAL - 100, "
                                    "(SELECT COUNT(*) FROM DADOS_SANITARIOS D WHERE D.FG_ID_ANIMAL = A.ID_ANIMAL AND D.TIPO = '0'), "
                                    "(SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS E WHERE E.FG_ID_ANIMAL = A.ID_ANIMAL "
                                    "AND E.TIPO = 'S'), "
                                    "(SELECT COUNT(*) FROM MOVIMENTACOES M WHERE M.FG_ID_ANIMAL = A.ID_ANIMAL AND M.TIPO = '1' "
                                    "AND M.FG_ID_CATEGORIA_ATUAL IN (5, 14)), A.FG_ID_CATEGORIA, A.FG_ID_FAZENDA "
                                    "FROM ANIMAIS A WHERE A.ID_ANIMAL BETWEEN 101 AND 112 ORDER BY 1")),
              (QStringList{u"1|0|0|0|6|1"_qs, u"2|0|0|0|6|1"_qs, u"3|0|0|1|5|1"_qs, u"4|0|0|1|5|1"_qs,
                           u"5|0|0|0|18|1"_qs, u"6|0|0|0|6|1"_qs, u"7|1|0|1|5|1"_qs, u"8|0|0|0|6|1"_qs,
                           u"9|0|0|0|6|1"_qs, u"10|0|0|0|6|1"_qs, u"11|0|0|0|6|1"_qs, u"12|0|0|0|6|1"_qs}));

    // The printed reports: the two deaths of the batch without a cause, cow
    // 7's ACIDENTE; cows dead 3, cow 5 moved to 18.
    GravadorVisualizacoes previas;
    QWidget principal;
    ImprimirCausasMortis(a.connectionName(), &principal,
                         [&] { return std::optional(EscolhaPeriodo{QDate(Dia.year(), 1, 1), hoje, 1}); });
    ASSERT_EQ(previas.modelos.size(), 1u);
    QStringList causas;
    const QStringList descricoes = TextosDe(previas.modelos[0], TipoFaixa::Detalhe, QStringLiteral("lbDCAUSA"));
    const QStringList totais = TextosDe(previas.modelos[0], TipoFaixa::Detalhe, QStringLiteral("lbTOTAL"));
    for (int i = 0; i < descricoes.size(); ++i)
        causas << (descricoes[i].isEmpty() ? QStringLiteral("-") : descricoes[i]) + QLatin1Char(' ') + totais.value(i);
    causas.sort();
    EXPECT_EQ(causas, (QStringList{u"- 2"_qs, u"ACIDENTE 1"_qs}));
    EXPECT_EQ(TextosDe(previas.modelos[0], TipoFaixa::Resumo, QStringLiteral("lbTOTAL")), QStringList{u"3"_qs});

    TfmPExistenciaSelecionar janela(a.connectionName());
    janela.dtIni->setDate(QDate(Dia.year(), 1, 1));
    janela.dtFim->setDate(hoje.addDays(1));
    ASSERT_TRUE(janela.imprimir());
    ASSERT_EQ(previas.modelos.size(), 2u);
    QHash<QString, QString> linhas;
    for (const FaixaImpressa *f : previas.modelos[1].faixasDoTipo(TipoFaixa::Detalhe))
        linhas.insert(f->texto(QStringLiteral("lbANI")), f->textos().mid(1).join(QLatin1Char(' ')));
    EXPECT_EQ(linhas.value(u"VAC"_qs), u"12 0 0 0 3 -1 8"_qs);
    EXPECT_EQ(linhas.value(u"NCL"_qs), u"0 0 0 0 0 1 1"_qs);
    EXPECT_EQ(linhas.value(u"VEN"_qs), u"0 0 0 0 0 0 0"_qs);
    IdFazenda = 0;
}
