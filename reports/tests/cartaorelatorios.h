#pragma once
// Animals the report tests write as the animal card writes them: a new
// animal saved on the card, and one column of an animal changed and saved,
// each at the login farm on the day given (the card's save writes the
// entry, movement and write-off rows the reports count).
#include "core/dados/consulta.h"
#include "register/gravacaoanimal.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>

#include <gtest/gtest.h>

namespace bovanta::teste {

struct AnimalNoCartao
{
    QString codigo;                 // COD_ANIMAL and NOME
    QString sexo;
    QDate nascimento;
    int categoria = 0;
    int fazenda = 0;                // FG_ID_FAZENDA, and the login farm of the save
    QDate entrada = {};             // DATA_ENTRADA, left to the card when invalid
    QString origem = QStringLiteral("N");
    int lote = 1;
    QVariant estabelecimento = {};  // FG_ID_ORIGEM_DESTINO
    QDate compra = {};              // DATA_COMPRA
};

// The new animal's id.
inline int CadastrarNoCartao(QSqlDatabase banco, Consulta &qrANI, const AnimalNoCartao &r, const QDate &dia)
{
    Consulta &a = qrANI;
    EXPECT_TRUE(a.inserir());
    const int id = a.valor(QStringLiteral("ID_ANIMAL")).toInt();
    a.definirValor(QStringLiteral("COD_ANIMAL"), r.codigo);
    a.definirValor(QStringLiteral("NOME"), r.codigo);
    a.definirValor(QStringLiteral("SEXO"), r.sexo);
    a.definirValor(QStringLiteral("DATA_NASCIMENTO"), r.nascimento);
    if (r.entrada.isValid())
        a.definirValor(QStringLiteral("DATA_ENTRADA"), r.entrada);
    a.definirValor(QStringLiteral("ORIGEM"), r.origem);
    a.definirValor(QStringLiteral("FG_ID_CATEGORIA"), r.categoria);
    a.definirValor(QStringLiteral("FG_ID_LOTE"), r.lote);
    a.definirValor(QStringLiteral("FG_ID_FAZENDA"), r.fazenda);
    if (r.estabelecimento.isValid())
        a.definirValor(QStringLiteral("FG_ID_ORIGEM_DESTINO"), r.estabelecimento);
    if (r.compra.isValid())
        a.definirValor(QStringLiteral("DATA_COMPRA"), r.compra);
    ServicoGravacaoAnimal s(banco);
    EXPECT_TRUE(s.gravar(a, LerValoresAbertura(a), {r.fazenda, dia, QTime(9, 0)}, false)) << s.erro().toStdString();
    return id;
}

// The card opened on the animal, one column changed and saved.
inline void EditarNoCartao(QSqlDatabase banco, Consulta &qrANI, int animal, const char *coluna, const QVariant &valor,
                           int fazenda, const QDate &dia)
{
    Consulta &a = qrANI;
    ASSERT_TRUE(a.localizar(QStringLiteral("ID_ANIMAL"), animal));
    ASSERT_TRUE(a.editar());
    const ValoresAbertura abertura = LerValoresAbertura(a);
    a.definirValor(QString::fromLatin1(coluna), valor);
    ServicoGravacaoAnimal s(banco);
    ASSERT_TRUE(s.gravar(a, abertura, {fazenda, dia, QTime(10, 0)}, false)) << s.erro().toStdString();
}

} // namespace bovanta::teste
