#pragma once
// A task card of the task-tag table for the download tests.
#include "tests/support/bancoteste.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace bovanta::teste {

inline void InserirCartao(const QSqlDatabase &banco, const char *tag, int tarefa, int opcao, const char *texto,
                          int opcao2 = 0, const char *opcao3 = "", double custo = 0)
{
    executarSql(banco,
                QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO, "
                               "FG_ID_OPCAO2, OPCAO3, CUSTO) VALUES (GEN_ID(GEN_TABELA_PEAO, 1), ?, ?, ?, ?, ?, ?, ?)"),
                {QString::fromUtf8(tag), tarefa, opcao ? QVariant(opcao) : QVariant(), QString::fromUtf8(texto),
                 opcao2 ? QVariant(opcao2) : QVariant(), QString::fromUtf8(opcao3), custo});
}

// Lines written by hand as the download program writes them: a record's
// data field padded with blanks to its ten characters (the scale's weight
// of "EVE_..." as it stands; a line cut short stays cut).
inline QStringList ComoOLeitorGrava(const QStringList &linhas)
{
    QStringList r;
    for (const QString &l : linhas) {
        QStringList campos = l.split(QLatin1Char(';'));
        if (campos.size() == 4 && !campos.at(2).startsWith(QLatin1String("EVE_")))
            campos[3] = campos.at(3).leftJustified(10);
        r << campos.join(QLatin1Char(';'));
    }
    return r;
}

} // namespace bovanta::teste
