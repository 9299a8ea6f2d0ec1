#pragma once
// What the tests of the two download paths (a reader block applied as it
// comes, and the reviewed download) share: a small farm database with its
// task cards, counts of the tables a download writes, and the run of one
// case of a table of mended faults, applied twice.
#include "chute/tarefas.h"

#include "tests/support/apoiochute.h"
#include "tests/support/bancoteste.h"
#include "chute/tests/cartoesteste.h"

#include "core/base/variaveis.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace bovanta::teste {

// Queries and the rows each must give ("v1|v2|...", null as "-").
using LinhasEsperadas = QList<std::pair<QString, QStringList>>;

// One case of a table of mended faults: the rows before, the lines of
// dados.txt, what the apply says and the rows after.
template <typename Situacao>
struct CasoDefeito
{
    const char *nome;
    QStringList antes;
    QStringList linhas;
    Situacao situacao;
    QString aviso;                  // a notice holding this text; empty: none
    LinhasEsperadas depois;
    bool liberar = false;           // free the numbers of the dead and gone
    bool vacinaParaFemeas = false;  // the review: every vaccine ticked for all females
};

// What one apply said, in the terms both download paths share.
struct Desfecho
{
    int situacao = 0;
    QString erro;          // for the failure message only
    QStringList avisos;    // the notices shown to the user
};

class BaixaNoBanco : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        Pais = QStringLiteral("br");
    }

    void cartao(const char *tag, int tarefa, int opcao, const char *texto, int opcao2 = 0, const char *opcao3 = "",
                double custo = 0)
    {
        InserirCartao(bd.banco(), tag, tarefa, opcao, texto, opcao2, opcao3, custo);
    }
    // Reads the task cards again (after cartao()).
    void carregarCartoes()
    {
        auto t = TabelaCartoes::Carregar(bd.banco());
        ASSERT_TRUE(t.has_value());
        cartoes = *t;
    }

    int contar(const QString &tabela, const QString &condicao = QStringLiteral("1 = 1"))
    {
        return valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, condicao)).toInt();
    }
    QVariant valor(const QString &sql) { return valorUnico(bd.banco(), sql); }
    // The row count of each table.
    QList<int> contagensDe(std::initializer_list<const char *> tabelas)
    {
        QList<int> r;
        for (const char *t : tabelas)
            r << contar(QLatin1String(t));
        return r;
    }

    // One case of a table of mended faults: clears the tables (`limpar`),
    // writes the case's rows (`c.antes`), applies it and checks what the
    // apply says (`c.situacao`, a notice holding `c.aviso` or none) and the
    // rows after (`c.depois`); then applies it again and checks that no
    // count of `contagens` and no row of `c.depois` changed. Gives what the
    // second apply said.
    template <typename Caso>
    Desfecho aplicarDuasVezes(const QStringList &limpar, const Caso &c, const std::function<Desfecho()> &aplicar,
                              const std::function<QList<int>()> &contagens)
    {
        for (const QString &sql : limpar + c.antes)
            executarSql(bd.banco(), sql);
        const Desfecho r = aplicar();
        EXPECT_EQ(r.situacao, int(c.situacao)) << r.erro.toStdString();
        const QString avisos = r.avisos.join(QLatin1Char('\n'));
        if (c.aviso.isEmpty())
            EXPECT_TRUE(r.avisos.isEmpty()) << avisos.toStdString();
        else
            EXPECT_TRUE(avisos.contains(c.aviso)) << avisos.toStdString();
        conferir(c.depois, "");
        const QList<int> depois = contagens();
        const Desfecho outra = aplicar();
        EXPECT_EQ(contagens(), depois);
        conferir(c.depois, "again: ");
        return outra;
    }

    void conferir(const LinhasEsperadas &esperadas, const char *quando)
    {
        for (const auto &[sql, linhas] : esperadas)
            EXPECT_EQ(LinhasConsulta(bd.banco(), sql), linhas) << quando << sql.toStdString();
    }

    BancoTeste bd;
    TabelaCartoes cartoes;
};

} // namespace bovanta::teste
