#pragma once
// The copy of the last registered animal into the next one: what the main
// window remembers of an animal saved through its F1, and how a new animal
// takes it over when the farm parameters ask for it (USAR_ULTIMO_CAD).
#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace bovanta {

class Consulta;

// The remembered values; 0 (or an empty text, an invalid date) is none.
struct DadosUltimoCadastro
{
    QDate dataNascimento;
    int lote = 0, local = 0, rebanho = 0, categoria = 0, eras = 0;
    bool aparte = false;
    int motivoAparte = 0;
    QString origem, sexo, aptidao;
    QDate dataCompra;
    double valorCompra = 0;
    int regimeAlimentar = 0, grauSangue = 0, pelagem = 0, fazenda = 0, origemDestino = 0;
};

// Mode 0 stores the current row of the animal data set into `ultimo`.
// Mode 1 writes `ultimo` into the row being inserted: the birth date and
// purchase date when set, each key when at least 1, APARTE "S" or "N" by the
// flag, origin, sex and aptitude when not empty, the purchase value when
// above 0. Gives true when mode 1 should then run the card's default racial
// composition (a stored birth date and a category of at least 1); false
// otherwise and for mode 0.
bool LembrarUltimoCadastro(int modo, DadosUltimoCadastro &ultimo, Consulta &animais);

// Whether the farm parameters ask new animals to copy the last one
// (FAZENDAS.USAR_ULTIMO_CAD = "S"); false on a database error.
bool UsarUltimoCadastro(const QSqlDatabase &banco);

} // namespace bovanta
