#pragma once
// The inventory report's data: the lines of one inventory with their
// animals, all of them or only the missing or only the present ones,
// ordered by state (A missing, E excess, P present), and the count of each
// state.
#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace bovanta {

class Consulta;

enum class SelecaoInventario { Todos, Faltantes, Presentes };

// The state a selection keeps; empty for all.
QString EstadoSelecionado(SelecaoInventario selecao);

// qrInvDados: PRESENTE, ID_ANIMAL, COD_ANIMAL, NOME, RACA, SEXO, CATEGORIA,
// FAZENDA of the inventory :P00; with a state chosen, only the lines of
// state :P01.
QStringList SqlDadosInventario(SelecaoInventario selecao);
// curInvSoma: the number of lines of state :P01 in inventory :P00.
QStringList SqlContagemInventario();

struct InventarioDisponivel
{
    int id = 0;
    QString descricao;
};

// Every inventory, for the selection window's list (newest first).
QList<InventarioDisponivel> ListarInventarios(const QString &conexao, QSqlError *erro = nullptr);
// The inventory's description; empty when there is none.
QString DescricaoInventario(const QString &conexao, int idInventario);

// Opens qrInvDados on the data set for the inventory and the selection and
// reads all its rows; false on a database error (its ultimoErro()).
bool AbrirDadosInventario(Consulta &qrInvDados, int idInventario, SelecaoInventario selecao);

// The number of lines of each state ("A", "E", "P") in the inventory.
bool ContarEstadosInventario(const QString &conexao, int idInventario, const QStringList &estados,
                             QList<int> &contagens, QSqlError *erro = nullptr);

} // namespace bovanta
