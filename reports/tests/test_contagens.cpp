// What the counting reports count, on a small farm written through the
// program's own saves (the animal card, the death entry, the covering,
// diagnosis and birth saves, the weighing save), read from the pages the
// reports print: the female evaluation with twins, the reproductive indices
// with an abortion, a stillborn calf and a sale on the card, the causes of
// death and the herd count by age of the farm chosen, the farm transfers, a
// weighing after a same-day group change, the births of the period the
// window offers, the drying and covering lists' order, the diagnosis date of
// the reproduction history, a semen bull in the bull report, and the
// appointments report from its menu item.
#include "reports/tests/bancorelatorios.h"
#include "reports/tests/cartaorelatorios.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/relatorios/causasmortis.h"
#include "reports/relatorios/plantel.h"
#include "reports/relatorios/registrorelatorios.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/menuprincipal.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/regras/coberturas.h"
#include "herd/morte.h"
#include "herd/servicopesagem.h"
#include "register/gravacaoanimal.h"
#include "repro/regrasparto.h"
#include "tests/support/janelamodal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::valorUnico;

namespace {

QDate D(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Farms and establishments.
constexpr int Fazenda = 1, Retiro = 2, Vendedor = 103;
// Categories of the template.
constexpr int BZO = 1, BZA = 2, MOR = 5, BOI = 8, VEN = 14, MAT = 17, TOU = 7, VAC = 6;
// Causes of death of the template.
constexpr int Doenca = 1, Acidente = 2, Desconhecida = 4;
// Birth types of the template.
constexpr int Gemelar = 4, Natimorto = 5, Normal = 6, Aborto = 8;
constexpr int Sessao = 7;

class Contagens : public teste::TesteRelatoriosModulo
{
protected:
    void preparar() override
    {
        IdFazenda = Fazenda;
        CodigoFazenda = QStringLiteral("TAG");
        PastaPrograma = bd.pasta();
        executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) "
                 "VALUES (2, 'RET', 'RETIRO', 'S')");
        executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) "
                 "VALUES (103, 'VEND', 'FAZENDA VENDEDORA', 'N')");
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (1, 'L01', 'LOTE 1')");
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (2, 'L02', 'LOTE 2')");
        executar("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (7, '2022-01-01', 'MANEJO')");
        ASSERT_TRUE(dm.qrANI->abrir());
        ASSERT_TRUE(dm.qrSPE->abrir());
        ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), Sessao));
        botao->setProperty(PropriedadeTag, 1);
    }

    struct Registro
    {
        const char *codigo;
        const char *sexo;
        QDate nascimento;
        int categoria;
        QDate cadastro = QDate::currentDate();   // DATA_ENTRADA: the card's day
        const char *origem = "N";
        int fazenda = Fazenda;
        QVariant estabelecimento = {};            // FG_ID_ORIGEM_DESTINO
        QDate compra = {};
    };
    // A new animal saved on the card, at the login farm it is registered in.
    int cadastrar(const Registro &r)
    {
        return teste::CadastrarNoCartao(bd.banco(), *dm.qrANI,
                                        {QString::fromLatin1(r.codigo), QString::fromLatin1(r.sexo), r.nascimento,
                                         r.categoria, r.fazenda, r.cadastro, QString::fromLatin1(r.origem), 1,
                                         r.estabelecimento, r.compra},
                                        r.cadastro);
    }
    // The card opened on the animal, one column changed and saved on `dia`
    // at the login farm.
    void editar(int animal, const char *coluna, const QVariant &valor, const QDate &dia)
    {
        teste::EditarNoCartao(bd.banco(), *dm.qrANI, animal, coluna, valor, Fazenda, dia);
    }
    // A covering (MC) or an insemination (IA) as its entry saves it.
    void cobrir(int vaca, const QDate &data, int touro, char tipo = TipoInseminacao)
    {
        ServicoCoberturas s(bd.banco());
        const auto numeracao = s.NumerarNovaCobertura(vaca);
        ASSERT_TRUE(numeracao) << s.ultimoErro().toStdString();
        DadosCobertura d;
        d.animal = vaca;
        d.data = data;
        d.hora = QTime(8, 0);
        d.tipo = tipo;
        d.touro = touro;
        ASSERT_TRUE(s.GravarNovaCobertura(d, *numeracao)) << s.ultimoErro().toStdString();
    }
    // A pregnancy diagnosis of a covering as the diagnosis entry saves it.
    void diagnosticar(int vaca, const QDate &data, const QDate &cobertura, bool prenhe)
    {
        Consulta &q = *dm.qrDIA;
        ASSERT_TRUE(q.ativa() || q.abrir());
        ASSERT_TRUE(q.inserir());
        q.definirValor(QStringLiteral("FG_ID_ANIMAL"), vaca);
        q.definirValor(QStringLiteral("DATA"), data);
        q.definirValor(QStringLiteral("DATA_COBERTURA"), cobertura);
        q.definirValor(QStringLiteral("PRENHA"), prenhe ? QStringLiteral("S") : QStringLiteral("N"));
        DiagnosticoAGravar g;
        g.animal = vaca;
        g.data = data;
        g.prenhe = prenhe;
        g.dataCobertura = cobertura;
        ServicoCoberturas s(bd.banco());
        ASSERT_TRUE(s.GravarDiagnostico(g, [&q](QString &erro) {
            if (q.gravar())
                return true;
            erro = q.ultimoErro().text();
            return false;
        })) << s.ultimoErro().toStdString();
    }
    // A birth (or abortion) of a covering as the birth (abortion) entry saves
    // it, numbered as the entry numbers it: the dam's rows plus 1.
    void parir(int vaca, const QDate &data, const QDate &cobertura, int tipo)
    {
        Consulta &q = tipo == Aborto ? *dm.qrABO : *dm.qrPAR;
        ASSERT_TRUE(q.ativa() || q.abrir());
        const auto fatos = LerFatosParto(bd.banco(), vaca);
        ASSERT_TRUE(fatos);
        ASSERT_TRUE(q.inserir());
        q.definirValor(QStringLiteral("FG_ID_ANIMAL"), vaca);
        q.definirValor(QStringLiteral("DATA"), data);
        q.definirValor(QStringLiteral("FG_ID_TIPO_PARTO"), tipo);
        q.definirValor(QStringLiteral("NROPARTO"), NumeroParto(*fatos));
        QSqlError erro;
        PartoAGravar p;
        p.mae = vaca;
        p.aborto = tipo == Aborto;
        p.dataCobertura = cobertura;
        ASSERT_TRUE(GravarParto(q, p, &erro)) << erro.text().toStdString();
    }
    // A death as the death entry saves it, at the login farm.
    void morrer(int animal, const QDate &dia, int causa, int fazenda = Fazenda)
    {
        Consulta &q = *dm.qrDAD_SAN;
        ASSERT_TRUE(q.ativa() || q.abrir());
        ASSERT_TRUE(q.inserir());
        q.definirValor(QStringLiteral("FG_ID_ANIMAL"), animal);
        q.definirValor(QStringLiteral("FG_ID_CAUSA_MORTIS"), causa);
        q.definirValor(QStringLiteral("DATA"), dia);
        q.definirValor(QStringLiteral("HORA"), QTime(6, 30));
        const ResultadoMorte r = GravarMorte(q, Sessao, fazenda, false);
        ASSERT_TRUE(r.gravado) << r.erro.text().toStdString();
    }
    // A weighing saved in the work session.
    void pesar(int animal, const QDate &dia, double peso)
    {
        Consulta &p = *dm.qrPES;
        ASSERT_TRUE(p.ativa() || p.abrir());
        ASSERT_TRUE(p.inserir());
        p.definirValor(QStringLiteral("FG_ID_ANIMAL"), animal);
        p.definirValor(QStringLiteral("DATA"), dia);
        p.definirValor(QStringLiteral("HORA"), QTime(7, 0));
        p.definirValor(QStringLiteral("PESO"), peso);
        p.definirValor(QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("M"));
        GravacaoPesagem g;
        g.animal = animal;
        QSqlError erro;
        ASSERT_TRUE(GravarPesagem(p, g, erro)) << erro.text().toStdString();
    }

    ExecucaoRelatorio execucao(const QDate &inicio, const QDate &fim)
    {
        ExecucaoRelatorio e;
        e.filtro.porManejo = false;
        e.filtro.pesagemInicio = inicio;
        e.filtro.pesagemFim = fim;
        e.conexao = bd.nomeConexao();
        e.nomeFazenda = QStringLiteral("FAZENDA");
        e.pais = Pais;
        e.perguntas.tipoRelatorio = [](int) { return std::optional<int>(1); };
        return e;
    }
    // The report run as F1 of the filter runs it; its pages.
    const ModeloPaginas &imprimir(const char *tipo, ExecucaoRelatorio &e)
    {
        Consulta qrLISTA(bd.nomeConexao());
        const size_t antes = previas.modelos.size();
        EXPECT_EQ(ExecutarRelatorio(QLatin1String(tipo), e, qrLISTA), FimRelatorio::Entregue) << tipo;
        if (previas.modelos.size() == antes)
            previas.modelos.emplace_back();
        return previas.modelos.back();
    }
    static QStringList linhas(const ModeloPaginas &m)
    {
        QStringList r;
        for (const FaixaImpressa *f : m.faixasDoTipo(TipoFaixa::Detalhe))
            r << f->textos().join(QLatin1Char('|'));
        return r;
    }
    static QStringList coluna(const ModeloPaginas &m, const char *nome)
    {
        return TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lb") + QLatin1String(nome));
    }

    GravadorMensagens mensagens;
    GravadorVisualizacoes previas;
    QWidget principal;
    QPushButton *botao = new QPushButton(&principal);
};

// ---- the breeder's farm ---------------------------------------------------------

// The farm of the breeder's hand count, everything written through the saves:
//   V1  twins on the covering of 01/04/2021 (born 10/01/2022 and, recorded
//       20 days later, 30/01/2022), covered again 113 days after them
//       (03/05/2022, pregnant 15/06/2022), calving 366 days after them
//       (11/01/2023);
//   V2  pregnant (covered 01/02/2022, diagnosed 15/03/2022), aborted 01/07/2022;
//   V3  calved 10/07/2022 (covered 01/10/2021, diagnosed 20/01/2022), covered
//       again 83 days later (01/10/2022, pregnant 15/11/2022);
//   V4  covered 10/02/2022, diagnosed pregnant twice (20/03 and 20/05/2022),
//       a stillborn calf 20/11/2022;
//   V5  covered 01/04/2022, diagnosed empty;
//   T1  the bull; P1 bought from another farm on 01/03/2022 and registered
//       that day; E1 external;
//   X   died 10/08/2022 (death entry, accident); Y set dead on the card
//       01/09/2022; Z set sold on the card 01/10/2022; M1 moved to the other
//       own farm on the card 01/04/2022; W of the other farm, died there;
//   B1, B2 calves of 100 and 200 days.
// Everything but the calves B1 and B2 registered on 02/01/2022.
class FazendaDoCriador : public Contagens
{
protected:
    void SetUp() override
    {
        Contagens::SetUp();
        const QDate cadastro = D("2022-01-02"), vaca = D("2018-01-01");
        t1 = cadastrar({"T1", "M", D("2017-01-01"), TOU, cadastro});
        for (int i = 0; i < 5; ++i)
            v[i] = cadastrar({vacas[i], "F", vaca, MAT, cadastro});
        cadastrar({"P1", "M", D("2020-01-01"), BOI, D("2022-03-01"), "C", Fazenda, Vendedor, D("2022-03-01")});
        cadastrar({"E1", "M", D("2019-01-01"), BOI, cadastro, "E"});
        const int x = cadastrar({"X", "F", D("2021-05-01"), BZA, cadastro});
        const int y = cadastrar({"Y", "M", D("2021-06-01"), BZO, cadastro});
        const int z = cadastrar({"Z", "M", D("2021-07-01"), BZO, cadastro});
        const int m1 = cadastrar({"M1", "F", D("2021-08-01"), BZA, cadastro});
        const int w = cadastrar({"W", "F", D("2019-01-01"), VAC, cadastro, "N", Retiro});
        const QDate hoje = QDate::currentDate();
        cadastrar({"B1", "F", hoje.addDays(-100), BZA});
        cadastrar({"B2", "M", hoje.addDays(-200), BZO});

        // V1: twins, then a calving a year later.
        cobrir(v[0], D("2021-04-01"), t1);
        diagnosticar(v[0], D("2021-05-15"), D("2021-04-01"), true);
        parir(v[0], D("2022-01-10"), D("2021-04-01"), Gemelar);
        parir(v[0], D("2022-01-30"), D("2021-04-01"), Gemelar);   // the second calf, recorded later
        cobrir(v[0], D("2022-05-03"), t1);
        diagnosticar(v[0], D("2022-06-15"), D("2022-05-03"), true);
        parir(v[0], D("2023-01-11"), D("2022-05-03"), Normal);
        // V2: an abortion.
        cobrir(v[1], D("2022-02-01"), t1);
        diagnosticar(v[1], D("2022-03-15"), D("2022-02-01"), true);
        parir(v[1], D("2022-07-01"), D("2022-02-01"), Aborto);
        // V3: a calving, covered again.
        cobrir(v[2], D("2021-10-01"), t1);
        diagnosticar(v[2], D("2022-01-20"), D("2021-10-01"), true);
        parir(v[2], D("2022-07-10"), D("2021-10-01"), Normal);
        cobrir(v[2], D("2022-10-01"), t1);
        diagnosticar(v[2], D("2022-11-15"), D("2022-10-01"), true);
        // V4: two positive diagnoses of one pregnancy, a stillborn calf.
        cobrir(v[3], D("2022-02-10"), t1);
        diagnosticar(v[3], D("2022-03-20"), D("2022-02-10"), true);
        diagnosticar(v[3], D("2022-05-20"), D("2022-02-10"), true);
        parir(v[3], D("2022-11-20"), D("2022-02-10"), Natimorto);
        // V5: empty.
        cobrir(v[4], D("2022-04-01"), t1, TipoMontaControlada);
        diagnosticar(v[4], D("2022-05-10"), D("2022-04-01"), false);

        // Deaths, a sale and a farm change.
        morrer(x, D("2022-08-10"), Acidente);
        editar(y, "FG_ID_CATEGORIA", MOR, D("2022-09-01"));
        editar(z, "FG_ID_CATEGORIA", VEN, D("2022-10-01"));
        editar(m1, "FG_ID_FAZENDA", Retiro, D("2022-04-01"));
        morrer(w, D("2022-06-01"), Desconhecida, Retiro);
    }

    const char *vacas[5] = {"V1", "V2", "V3", "V4", "V5"};
    int v[5] = {};
    int t1 = 0;
};

TEST_F(FazendaDoCriador, EveryPrintedFigureIsTheBreedersHandCount)
{
    // The female evaluation of the coverings of 2021 and 2022. V1's twins
    // are one calving: 2 calvings, 366 days to the next, 113 days to the
    // covering after them. V3: one calving, 83 days to her next covering,
    // no calving interval yet. V2 (an abortion, nothing after it) is not
    // evaluated.
    ExecucaoRelatorio avaliacao = execucao(D("2021-01-01"), D("2022-12-31"));
    const ModeloPaginas &femeas = imprimir("AVALIACAO_REPRODUTIVA_FEMEAS", avaliacao);
    EXPECT_EQ(linhas(femeas), (QStringList{"V1|2|366,00|113,00", "V3|1|0,00|83,00"}));
    EXPECT_EQ(TextosDe(femeas, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")), QStringList{"Total de Animais: 2"});

    // The indices of 2022 for this farm.
    ExecucaoRelatorio indices = execucao(D("2022-01-01"), D("2022-12-31"));
    indices.filtro.fazenda = {QStringLiteral("TAG"), QStringLiteral("TAG")};
    const ModeloPaginas &taxas = imprimir("INDICES", indices);
    ASSERT_EQ(taxas.faixasDoTipo(TipoFaixa::Detalhe).size(), 1u);
    const FaixaImpressa &t = *taxas.faixasDoTipo(TipoFaixa::Detalhe).at(0);
    const auto figuras = [&t](std::initializer_list<int> colunas) {
        QStringList r;
        for (const int c : colunas)
            r << t.texto(QStringLiteral("lbC%1").arg(c));
        return r;
    };
    // Birth rate: 5 pregnancies diagnosed in 2022 (V4's two diagnoses are
    // one), 3 of them calved (V1's in 2023, V3, V4's stillborn calf); V2
    // aborted and V3's second is still pregnant.
    EXPECT_EQ(figuras({1, 2, 3}), (QStringList{"5", "3", "60,00"}));
    // Fertility: 5 cows covered in 2022, 4 of them pregnant (not V5).
    EXPECT_EQ(figuras({5, 4, 6}), (QStringList{"5", "4", "80,00"}));
    // Mortality: 11 animals registered in 2022 on this farm (T1, the five
    // cows, P1, E1, X, Y, Z; the calves B1 and B2 later; M1 and W are the
    // other farm's now), 2 deaths (X, Y): Z was sold on the card, W died on
    // the other farm.
    EXPECT_EQ(figuras({8, 7, 9}), (QStringList{"11", "2", "18,18"}));
    // Neonatal: 3 calves born alive in 2022 (the twins and V3's), one
    // stillborn (V4's); V2's abortion is neither.
    EXPECT_EQ(figuras({11, 10, 12}), (QStringList{"3", "1", "33,33"}));
    // The notes say what the counts are.
    const QStringList notas = TextosDe(taxas, TipoFaixa::Resumo, QStringLiteral("lbNOTA2"));
    ASSERT_EQ(notas.size(), 1);
    EXPECT_TRUE(notas[0].contains(QStringLiteral("venda não é morte"))) << notas[0].toStdString();
    EXPECT_TRUE(notas[0].endsWith(QStringLiteral("cadastrados no período."))) << notas[0].toStdString();
    EXPECT_TRUE(TextosDe(taxas, TipoFaixa::Resumo, QStringLiteral("lbNOTA3")).value(0).contains(
        QStringLiteral("aborto não conta")));

    // The causes of death of 2022 on this farm: X's accident and Y's death
    // on the card (cause 1); not Z's sale, not W's death on the other farm.
    ImprimirCausasMortis(bd.nomeConexao(), &principal,
                         [] { return std::optional(EscolhaPeriodo{D("2022-01-01"), D("2022-12-31"), 1}); });
    ASSERT_FALSE(previas.modelos.empty());
    const ModeloPaginas &causas = previas.modelos.back();
    EXPECT_EQ(linhas(causas), (QStringList{"DOENCA|1", "ACIDENTE|1"}));
    EXPECT_EQ(TextosDe(causas, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")), QStringList{"2"});
    EXPECT_EQ(TextosDe(causas, TipoFaixa::CabecalhoPagina, QStringLiteral("lbFAZENDA")).value(0),
              QStringLiteral("FAZENDA"));

    // The herd count by age: the live animals of this farm, externals out:
    // the five cows, the bull and P1 over 36 months, the two calves.
    ImprimirPlantel(bd.nomeConexao(), &principal);
    const ModeloPaginas &plantel = previas.modelos.back();
    EXPECT_EQ(coluna(plantel, "IDADE").mid(1, 4), (QStringList{"00-04", "05-12", "> 36", "> 36"}));
    EXPECT_EQ(coluna(plantel, "SEXO").mid(1, 4), (QStringList{"F", "M", "F", "M"}));
    EXPECT_EQ(coluna(plantel, "CONTAGEM").mid(1, 5), (QStringList{"0001", "0001", "0005", "0002", ""}));

    // The farm transfers of 2022: P1 from the farm it was bought from, M1 to
    // the other own farm; no calf born, no sale, no death.
    ExecucaoRelatorio transferencias = execucao(D("2022-01-01"), D("2022-12-31"));
    transferencias.perguntas.tipoMovimento = [] {
        EscolhaTipoMovimento m;
        m.tipo = 7;
        m.subtipo = QStringLiteral("FAZENDA");
        m.inicio = D("2022-01-01");
        m.fim = D("2022-12-31");
        return std::optional(m);
    };
    const ModeloPaginas &fazendas = imprimir("MOVIMENTOS", transferencias);
    EXPECT_EQ(coluna(fazendas, "ANIMAL"), (QStringList{"P1", "M1"}));
    EXPECT_EQ(coluna(fazendas, "ANTERIOR"), (QStringList{"VEND", "TAG"}));
    EXPECT_EQ(coluna(fazendas, "ATUAL"), (QStringList{"TAG", "RET"}));
}

// Twins numbered apart (as the birth entry numbers every row) or alike (as
// older records hold them) are one calving, and the calving after them the
// cow's second.
TEST_F(Contagens, TwinsAreOneCalvingWhateverTheirNumbers)
{
    struct Caso
    {
        const char *nome;
        int gemeo, seguinte;   // NROPARTO of the second twin and of the next calving
    };
    for (const Caso &c : {Caso{"numbered apart", 2, 3}, Caso{"numbered alike", 1, 2}}) {
        const int vaca = cadastrar({c.nome, "F", D("2018-01-01"), MAT, D("2020-01-01")});
        const int id = valorUnico(bd.banco(), QStringLiteral("SELECT COALESCE(MAX(ID_PARTO), 0) FROM PARTOS")).toInt();
        executar("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO) "
                 "VALUES (?, ?, 1, '2022-01-10', '2021-04-01', 4)",
                 {id + 1, vaca});
        executar("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO) "
                 "VALUES (?, ?, ?, '2022-01-10', '2021-04-01', 4)",
                 {id + 2, vaca, c.gemeo});
        executar("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO) "
                 "VALUES (?, ?, ?, '2023-01-11', '2022-05-03', 6)",
                 {id + 3, vaca, c.seguinte});
        executar("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA) "
                 "VALUES (?, ?, '2022-06-15', '2022-05-03', 'S')",
                 {id + 4, vaca});
        ExecucaoRelatorio e = execucao(D("2021-01-01"), D("2022-12-31"));
        e.filtro.animalInicio = e.filtro.animalFim = QLatin1String(c.nome);
        EXPECT_EQ(linhas(imprimir("AVALIACAO_REPRODUTIVA_FEMEAS", e)),
                  QStringList{QLatin1String(c.nome) + QStringLiteral("|2|366,00|113,00")})
            << c.nome;
    }
}

// ---- weighings, births, reproduction lists --------------------------------------

TEST_F(Contagens, AWeighingAfterASameDayGroupChangeOnTheCardPrintsOnce)
{
    const int vaca = cadastrar({"A1", "F", D("2020-01-01"), MAT, D("2023-01-01")});
    pesar(vaca, D("2024-03-01"), 300);
    editar(vaca, "FG_ID_LOTE", 2, D("2024-03-01"));   // the card adds its weighing copy that day
    pesar(vaca, D("2024-04-01"), 331);
    ASSERT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE DATA = '2024-03-01'")).toInt(),
              2);
    ExecucaoRelatorio e = execucao(D("2024-01-01"), D("2024-12-31"));
    e.filtro.comPeso = true;
    const ModeloPaginas &m = imprimir("PESAGENS", e);
    // Two weighings, then the animal's gain line.
    EXPECT_EQ(coluna(m, "DATA"), (QStringList{"01/03/2024", "01/04/2024", ""}));
    EXPECT_EQ(coluna(m, "DIAS"), (QStringList{"-", "31", "G.P.M.:"}));
    EXPECT_EQ(coluna(m, "GPD"), (QStringList{"0,00", "1,00", "1,00"}));
}

TEST_F(Contagens, BirthsReportReadsAndPrintsThePeriodTheWindowOffers)
{
    cadastrar({"N1", "F", D("2023-03-10"), BZA, D("2023-03-10")});
    cadastrar({"N2", "M", D("2023-08-20"), BZO, D("2023-08-20")});
    cadastrar({"N3", "M", D("2024-02-01"), BZO, D("2024-02-01")});
    cadastrar({"C1", "M", D("2023-05-01"), BZO, D("2023-06-01"), "C", Fazenda, Vendedor, D("2023-06-01")});

    TipoListagem = QStringLiteral("NASCIMENTOS");
    auto *j = new TfmLSTANI(bd.nomeConexao());
    j->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    EXPECT_FALSE(j->dtINI->isEnabled());   // the birth-date filter is off
    ASSERT_TRUE(j->dtPES1->isEnabled());
    if (j->ckMAN->isChecked())
        QTest::mouseClick(j->ckMAN, Qt::LeftButton, {}, QPoint(5, j->ckMAN->height() / 2));
    for (const auto &[data, texto] : {std::pair{j->dtPES1, "01012023"}, std::pair{j->dtPES2, "31122023"}}) {
        data->setFocus();
        data->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(data, QLatin1String(texto));
    }
    QTest::keyClick(j, Qt::Key_F1);
    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    // Born on the farm in 2023, females first.
    EXPECT_EQ(coluna(m, "ANIMAL"), (QStringList{"N1", "N2"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbLINHA1")),
              QStringList{"Período: 01/01/2023 a 31/12/2023"});
    EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")), QStringList{"Total de Animais: 2"});
    QTest::keyClick(j, Qt::Key_F2);
}

// Two cows that calved before, pregnant again: B, entered first, covered
// again earlier than A, so she dries first.
TEST_F(Contagens, DryingListFollowsTheOrderItsDialogAsks)
{
    const int b = cadastrar({"B", "F", D("2018-01-01"), MAT, D("2020-01-01")});
    const int a = cadastrar({"A", "F", D("2018-01-01"), MAT, D("2020-01-01")});
    const int touro = cadastrar({"T", "M", D("2017-01-01"), TOU, D("2020-01-01")});
    for (const auto &[vaca, antes, depois] : {std::tuple{b, "2022-01-01", "2023-02-01"},
                                              std::tuple{a, "2022-01-05", "2023-03-01"}}) {
        cobrir(vaca, D(antes), touro);
        diagnosticar(vaca, D(antes).addDays(40), D(antes), true);
        parir(vaca, D(antes).addDays(290), D(antes), Normal);
        cobrir(vaca, D(depois), touro);
        diagnosticar(vaca, D(depois).addDays(40), D(depois), true);
    }
    const auto secagem = [&](int ordem) {
        ExecucaoRelatorio e = execucao({}, {});
        e.perguntas.periodo = [ordem](const QString &) {
            return std::optional(EscolhaPeriodo{D("2023-01-01"), D("2024-12-31"), ordem});
        };
        return coluna(imprimir("SECAGEM", e), "C0");
    };
    EXPECT_EQ(secagem(1), (QStringList{"A", "B"}));   // by animal
    EXPECT_EQ(secagem(2), (QStringList{"B", "A"}));   // by drying date
}

// A cow's coverings, entered as they happened, in date order under her when
// the list goes by animal; by date, the cows' coverings mixed.
TEST_F(Contagens, CoveringListByAnimalPutsEachCowsCoveringsInDateOrder)
{
    const int a = cadastrar({"A", "F", D("2018-01-01"), MAT, D("2020-01-01")});
    const int b = cadastrar({"B", "F", D("2018-01-01"), MAT, D("2020-01-01")});
    const int touro = cadastrar({"T", "M", D("2017-01-01"), TOU, D("2020-01-01")});
    cobrir(a, D("2022-02-01"), touro);
    cobrir(b, D("2022-03-01"), touro);
    cobrir(a, D("2022-06-01"), touro);
    cobrir(a, D("2022-09-01"), touro);
    const auto lista = [&](int ordem) {
        ExecucaoRelatorio e = execucao(D("2022-01-01"), D("2022-12-31"));
        e.filtro.cobertura = 2;
        e.perguntas.periodo = [ordem](const QString &) { return std::optional(EscolhaPeriodo{{}, {}, ordem}); };
        const ModeloPaginas &m = imprimir("COBERTURAS", e);
        QStringList r;
        const QStringList animais = coluna(m, "C0"), datas = coluna(m, "C1");
        for (int i = 0; i < animais.size(); ++i)
            r << animais[i] + QLatin1Char(' ') + datas.value(i);
        return r;
    };
    EXPECT_EQ(lista(1), (QStringList{"A 01/02/2022", "A 01/06/2022", "A 01/09/2022", "B 01/03/2022"}));
    EXPECT_EQ(lista(2), (QStringList{"A 01/02/2022", "B 01/03/2022", "A 01/06/2022", "A 01/09/2022"}));
}

// The reproduction history prints beside "P" or "V" the date of the
// diagnosis that said so, not another diagnosis of the same covering.
TEST_F(Contagens, ReproductionHistoryPrintsTheDateOfTheDiagnosisItShows)
{
    const int r = cadastrar({"R", "F", D("2018-01-01"), MAT, D("2020-01-01")});
    const int s = cadastrar({"S", "F", D("2018-01-01"), MAT, D("2020-01-01")});
    const int touro = cadastrar({"T", "M", D("2017-01-01"), TOU, D("2020-01-01")});
    cobrir(r, D("2022-01-10"), touro);
    diagnosticar(r, D("2022-02-20"), D("2022-01-10"), false);   // found empty, then pregnant
    diagnosticar(r, D("2022-03-25"), D("2022-01-10"), true);
    cobrir(s, D("2022-01-15"), touro);
    diagnosticar(s, D("2022-02-25"), D("2022-01-15"), true);    // pregnant, then lost
    diagnosticar(s, D("2022-04-01"), D("2022-01-15"), false);

    ExecucaoRelatorio e = execucao(D("2022-01-01"), D("2022-12-31"));
    const ModeloPaginas &m = imprimir("REPRODUCAO", e);   // analytic
    // R, a blank line, S.
    EXPECT_EQ(coluna(m, "C1"), (QStringList{"R", "", "S"}));
    EXPECT_EQ(coluna(m, "C7"), (QStringList{"25/03/2022", "", "01/04/2022"}));
    EXPECT_EQ(coluna(m, "C8"), (QStringList{"P", "", "V"}));
}

// "Ignorar mortos/abatidos" leaves out a bull that died, but not one sold
// whose semen still served in the period.
TEST_F(Contagens, IgnoringTheDeadKeepsASoldBullWhoseSemenServed)
{
    const int vivo = cadastrar({"T1", "M", D("2017-01-01"), TOU, D("2020-01-01")});
    const int semen = cadastrar({"T2", "M", D("2015-01-01"), TOU, D("2020-01-01")});
    const int morto = cadastrar({"T3", "M", D("2016-01-01"), TOU, D("2020-01-01")});
    editar(semen, "FG_ID_CATEGORIA", VEN, D("2021-12-01"));
    const char *nomes[] = {"V1", "V2", "V3"};
    int vaca[3];
    for (int i = 0; i < 3; ++i)
        vaca[i] = cadastrar({nomes[i], "F", D("2018-01-01"), MAT, D("2020-01-01")});
    cobrir(vaca[0], D("2022-02-01"), vivo, TipoMontaControlada);
    cobrir(vaca[1], D("2022-03-01"), semen, TipoInseminacao);
    cobrir(vaca[2], D("2022-01-15"), morto, TipoMontaControlada);
    morrer(morto, D("2022-06-01"), Doenca);

    for (const bool semInativos : {false, true}) {
        ExecucaoRelatorio e = execucao(D("2022-01-01"), D("2022-12-31"));
        e.filtro.machos = true;
        e.filtro.femeas = false;
        e.filtro.semInativos = semInativos;
        EXPECT_EQ(coluna(imprimir("ACOMPANHAMENTO_MACHOS", e), "C0"),
                  semInativos ? QStringList({"T1", "T2"}) : QStringList({"T1", "T2", "T3"}))
            << semInativos;
    }
}

// The appointments report, run from its item of the Relatórios menu as a
// user does: the filter window captioned for it, the period typed, F1.
TEST_F(Contagens, AppointmentsRunFromTheirMenuItem)
{
    const int a = cadastrar({"A", "F", D("2020-01-01"), MAT, D("2020-01-01")});
    const int b = cadastrar({"B", "M", D("2021-01-01"), BOI, D("2021-01-01")});
    // Appointment rows as the reader downloads write them.
    executar("INSERT INTO APONTAMENTOS (ID_APONTAMENTO, FG_ID_ANIMAL, DATA, FG_ID_TAREFA, OPCAO, VALOR, TIPO) "
             "VALUES (1, ?, '2024-02-01', 3, 'P1', '10', 'M')",
             {a});
    executar("INSERT INTO APONTAMENTOS (ID_APONTAMENTO, FG_ID_ANIMAL, DATA, FG_ID_TAREFA, OPCAO, VALOR, TIPO) "
             "VALUES (2, ?, '2024-03-01', 3, 'P2', '20', 'M')",
             {b});
    executar("INSERT INTO APONTAMENTOS (ID_APONTAMENTO, FG_ID_ANIMAL, DATA, FG_ID_TAREFA, OPCAO, VALOR, TIPO) "
             "VALUES (3, ?, '2023-03-01', 3, 'P3', '30', 'M')",
             {b});   // before the period

    RegistroJanelas registro;
    RegistrarJanelasRelatorios(registro);
    QMenuBar barra;
    MenuPrincipal menu(&barra, registro);
    menu.construir();
    QAction *item = menu.acao(QStringLiteral("im0004r"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), TextoIdioma(460));

    QString titulo;
    bool machos = false;
    auto esperaJ = teste::AoAbrirJanela<TfmLSTANI>([&](TfmLSTANI &aberta) {
        auto *j = &aberta;
        titulo = j->windowTitle();
        machos = j->ckMACHO->isChecked() && j->ckMACHO->isEnabled() && j->ckFEMEA->isEnabled();
        if (j->ckMAN->isChecked())
            QTest::mouseClick(j->ckMAN, Qt::LeftButton, {}, QPoint(5, j->ckMAN->height() / 2));
        for (const auto &[data, texto] : {std::pair{j->dtPES1, "01012024"}, std::pair{j->dtPES2, "31122024"}}) {
            data->setFocus();
            data->setSelectedSection(QDateTimeEdit::DaySection);
            QTest::keyClicks(data, QLatin1String(texto));
        }
        QTest::keyClick(j, Qt::Key_F1);
        QTest::keyClick(j, Qt::Key_F2);
    });
    item->trigger();
    EXPECT_EQ(TipoListagem, QStringLiteral("APONTAMENTOS"));
    EXPECT_EQ(titulo, TextoIdioma(535));
    EXPECT_TRUE(machos);
    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    EXPECT_EQ(coluna(m, "ANIMAL"), (QStringList{"A", "B"}));
    EXPECT_EQ(coluna(m, "DATA"), (QStringList{"01/02/2024", "01/03/2024"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbLINHA1")),
              QStringList{"Período: 01/01/2024 a 31/12/2024"});
}

} // namespace
