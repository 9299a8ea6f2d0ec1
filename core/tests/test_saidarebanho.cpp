// The herd's one door out and back on a farm database: each way out writes
// its rows together, a second desk's second leaving of the same animal is
// refused with nothing written, the way back removes exactly the leaving's
// rows whatever path wrote them, and the one definition of a death follows.
#include "tests/support/testebanco.h"
#include "core/dados/transacao.h"
#include "core/regras/saidarebanho.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

constexpr int Fazenda = 1, Vizinho = 2, Sessao = 7;
constexpr int Vaca = 10, Outra = 11;
constexpr int VAC = 6, DOENCA = 1, ACIDENTE = 2;

QDate d(const char *texto)
{
    return QDate::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd"));
}

class SaidasDoRebanho : public TesteBanco
{
protected:
    void preparar() override
    {
        executar(u"INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (2, 'VIZ', 'VIZINHO', 'N')"_qs);
        executar(u"INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (7, '2024-05-01', 'CAMPO')"_qs);
        for (const int id : {Vaca, Outra})
            executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_FAZENDA) "
                     "VALUES (?, ?, ?, ?, 'F', ?, 1)"_qs,
                     {id, QStringLiteral("0760000000000%1").arg(id), QStringLiteral("0760000000000%1").arg(id),
                      QString::number(id), VAC});
    }

    QVariant valor(const QString &sql) { return valorUnico(bd.banco(), sql); }

    // The rows an animal has: write-offs, exit rows, category moves out of
    // the herd, farm moves; then its category, farm, exit date and cause.
    QString linhas(int animal)
    {
        return valor(QStringLiteral(
                         "SELECT (SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1 AND TIPO = '0') || ' ' || "
                         "(SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = %1 AND TIPO = 'S') || ' ' || "
                         "(SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %1 AND TIPO = '1' "
                         "AND FG_ID_CATEGORIA_ATUAL IN (5, 14)) || ' ' || "
                         "(SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %1 AND TIPO = '7') || ' | ' || "
                         "COALESCE(CAST(FG_ID_CATEGORIA AS VARCHAR(9)), '-') || ' ' || "
                         "COALESCE(CAST(FG_ID_FAZENDA AS VARCHAR(9)), '-') || ' ' || "
                         "TRIM(IIF(DATA_SAIDA IS NULL, '-', 'saida')) || ' ' || "
                         "COALESCE(CAST(FG_ID_CAUSA_MORTE AS VARCHAR(9)), '-') "
                         "FROM ANIMAIS WHERE ID_ANIMAL = %1")
                         .arg(animal))
            .toString();
    }
    int mortes()
    {
        return valor(u"SELECT COUNT(*) FROM ("_qs + SqlMortes().join(u'\n') + u")"_qs).toInt();
    }

    ResultadoSaida sair(QSqlDatabase banco, SaidaRebanho s, bool confirmar = true)
    {
        Transacao t(banco.connectionName());
        EXPECT_TRUE(t.ativa());
        ResultadoSaida r = ServicoSaidaRebanho(banco).registrarSaida(s);
        if (confirmar && r.ok()) {
            EXPECT_TRUE(t.confirmar());
        }
        return r;
    }
    ResultadoVolta voltar(VoltaRebanho v)
    {
        Transacao t(bd.nomeConexao());
        ResultadoVolta r = ServicoSaidaRebanho(bd.banco()).registrarVolta(v);
        if (r.ok()) {
            EXPECT_TRUE(t.confirmar());
        }
        return r;
    }
};

SaidaRebanho base(int categoria)
{
    SaidaRebanho s;
    s.animal = Vaca;
    s.categoria = categoria;
    s.data = d("2024-05-10");
    s.hora = QTime(8, 15);
    s.fazenda = Fazenda;
    s.sessao = Sessao;
    return s;
}

} // namespace

// Every way out the paths take writes its rows at once; another desk's
// leaving of the same animal afterwards writes nothing; the way back takes
// exactly those rows and puts the animal where it was.
TEST_F(SaidasDoRebanho, EachWayOutIsWrittenOnceAndUndoneWhole)
{
    struct Caso
    {
        const char *nome;
        SaidaRebanho saida;
        const char *fora;   // linhas() after the leaving
        int mortes;
    };
    SaidaRebanho entrada = base(CategoriaMorto);          // death entered as such (event 84)
    entrada.registroBaixa = true;
    entrada.evento = EventoMorte;
    entrada.causa = DOENCA;
    SaidaRebanho leitura = base(CategoriaMorto);          // death read by the reader (cause on the animal)
    leitura.registroBaixa = true;
    leitura.causa = ACIDENTE;
    leitura.causaNoAnimal = true;
    SaidaRebanho venda = base(CategoriaVendida);          // exit read by the reader: to the neighbour
    venda.linhaSaida = true;
    venda.destino = Vizinho;
    venda.fazendaParaDestino = true;
    venda.dataSaida = true;
    SaidaRebanho antiga = base(CategoriaVendida);         // exit of the older download path: a farm move
    antiga.movimentoFazenda = true;
    antiga.destino = Vizinho;
    antiga.fazendaParaDestino = true;
    const Caso casos[] = {
        {"death entry", entrada, "1 0 1 0 | 5 1 - -", 1},
        {"reader death", leitura, "1 0 1 0 | 5 1 - 2", 1},
        {"reader exit", venda, "0 1 1 0 | 14 2 saida -", 0},
        {"older path exit", antiga, "0 0 1 1 | 14 2 - -", 0},
    };
    QSqlDatabase outra = segundaConexao(bd, u"outra_mesa"_qs);
    ASSERT_TRUE(outra.isOpen());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(linhas(Vaca), u"0 0 0 0 | 6 1 - -"_qs);
        const ResultadoSaida r = sair(bd.banco(), c.saida);
        ASSERT_TRUE(r.ok()) << r.erro.toStdString();
        EXPECT_EQ(r.categoriaAnterior.toInt(), VAC);
        EXPECT_EQ(linhas(Vaca), QLatin1String(c.fora));
        EXPECT_EQ(mortes(), c.mortes);

        // The second desk opened its window before and saves now: refused,
        // named, nothing written.
        SaidaRebanho segunda = base(CategoriaMorto);
        segunda.registroBaixa = true;
        segunda.causa = ACIDENTE;
        const ResultadoSaida r2 = sair(outra, segunda, false);
        EXPECT_EQ(r2.recusa, MensagemForaDoRebanho);
        EXPECT_EQ(r2.animal, u"076000000000010"_qs);
        EXPECT_EQ(linhas(Vaca), QLatin1String(c.fora));

        // Back: every row of the leaving goes, the category and farm return.
        VoltaRebanho v;
        v.animal = Vaca;
        const ResultadoVolta volta = voltar(v);
        ASSERT_TRUE(volta.ok()) << volta.erro.toStdString();
        EXPECT_TRUE(volta.voltou);
        EXPECT_EQ(linhas(Vaca), u"0 0 0 0 | 6 1 - -"_qs);
        EXPECT_EQ(mortes(), 0);
        // A second way back finds the animal in the herd and changes nothing.
        EXPECT_FALSE(voltar(v).voltou);
    }
    outra.close();
}

// Back in another category than the one it left from: that change is a
// move of its own; the rows of another animal of the same moment stay.
TEST_F(SaidasDoRebanho, BackInAnotherCategoryIsAMoveAndOtherAnimalsKeepTheirRows)
{
    for (const int animal : {Vaca, Outra}) {
        SaidaRebanho s = base(CategoriaVendida);
        s.animal = animal;
        s.linhaSaida = true;
        s.registroBaixa = true;   // as the animal card writes a sale
        s.causa = DOENCA;
        ASSERT_TRUE(sair(bd.banco(), s).ok());
    }
    VoltaRebanho v;
    v.animal = Vaca;
    v.categoria = 18;
    v.data = d("2024-06-01");
    v.hora = QTime(9, 0);
    v.fazenda = Fazenda;
    ASSERT_TRUE(voltar(v).voltou);
    EXPECT_EQ(linhas(Vaca), u"0 0 0 0 | 18 1 - -"_qs);
    EXPECT_EQ(valor(u"SELECT FG_ID_CATEGORIA_ANTERIOR || '>' || FG_ID_CATEGORIA_ATUAL || ' ' || DATA FROM MOVIMENTACOES "
                    "WHERE FG_ID_ANIMAL = 10 AND TIPO = '1'"_qs)
                  .toString(),
              u"6>18 2024-06-01"_qs);
    EXPECT_EQ(linhas(Outra), u"1 1 1 0 | 14 1 - -"_qs);
}

// A write-off an undone leaving left behind (what the program wrote before
// every path came back through here) is no death: a new death of the live
// animal replaces it, and the one definition of a death counts one.
TEST_F(SaidasDoRebanho, ALeftoverWriteOffIsNoDeathAndANewDeathReplacesIt)
{
    executar(u"INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, FG_ID_EVENTO, FG_ID_CAUSA_MORTIS, "
             "DATA) VALUES (900, 10, '0', 84, 1, '2024-02-01')"_qs);
    EXPECT_EQ(mortes(), 0);
    SaidaRebanho s = base(CategoriaMorto);
    s.registroBaixa = true;
    s.causa = ACIDENTE;
    const ResultadoSaida r = sair(bd.banco(), s);
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_EQ(linhas(Vaca), u"1 0 1 0 | 5 1 - -"_qs);
    EXPECT_EQ(valor(u"SELECT CAUSA || ' ' || DATA FROM ("_qs + SqlMortes().join(u'\n') + u")"_qs).toString(),
              u"2 2024-05-10"_qs);
    // A dead animal without a write-off (a move into dead alone) is a death
    // of the day of its move, with no cause.
    executar(u"UPDATE ANIMAIS SET FG_ID_CATEGORIA = 5 WHERE ID_ANIMAL = 11"_qs);
    executar(u"INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_CATEGORIA_ANTERIOR, "
             "FG_ID_CATEGORIA_ATUAL) VALUES (901, 11, '2024-03-03', '07:00', '1', 6, 5)"_qs);
    EXPECT_EQ(valor(u"SELECT COALESCE(CAST(CAUSA AS VARCHAR(9)), '-') || ' ' || DATA FROM ("_qs + SqlMortes().join(u'\n')
                    + u") WHERE ANIMAL = 11"_qs)
                  .toString(),
              u"- 2024-03-03"_qs);
}

// An exit from a farm the animal's latest external movement already took it
// off is refused; an animal of no farm, or never moved, may leave.
TEST_F(SaidasDoRebanho, AnExitFromAFarmTheAnimalAlreadyLeftIsRefused)
{
    auto recusa = [this](int animal, int fazenda) {
        Transacao t(bd.nomeConexao());
        QString erro;
        const auto r = ServicoSaidaRebanho(bd.banco()).recusaSaidaFazenda(animal, fazenda, erro);
        EXPECT_TRUE(r.has_value()) << erro.toStdString();
        return r.value_or(99);
    };
    EXPECT_EQ(recusa(Vaca, Fazenda), 0u);
    executar(u"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_ORIGEM, FG_ID_DESTINO) "
             "VALUES (1, 10, '2024-04-01', '10:00', 'S', 1, 2)"_qs);
    executar(u"UPDATE ANIMAIS SET FG_ID_FAZENDA = 2 WHERE ID_ANIMAL = 10"_qs);
    EXPECT_EQ(recusa(Vaca, Fazenda), MensagemForaDaFazenda);
    executar(u"UPDATE ANIMAIS SET FG_ID_FAZENDA = NULL WHERE ID_ANIMAL = 11"_qs);
    EXPECT_EQ(recusa(Outra, Fazenda), 0u);
    executar(u"UPDATE ANIMAIS SET FG_ID_CATEGORIA = 14 WHERE ID_ANIMAL = 11"_qs);
    EXPECT_EQ(recusa(Outra, 0), MensagemForaDoRebanho);
}
