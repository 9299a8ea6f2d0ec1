/*
 * Copies the remembered fields of the last saved animal to and from the animal data set's current
 * row. Two tables pair each column with a DadosUltimoCadastro field through a member pointer, so
 * both directions walk the same columns. UsarUltimoCadastro reads the farm parameter that decides
 * whether a new animal takes these values.
 */
#include "core/regras/ultimocadastro.h"
#include "core/dados/comandobd.h"

#include "core/dados/consulta.h"

#include <QSqlQuery>

namespace bovanta {

namespace {

// A column of the animal remembered in a field of DadosUltimoCadastro.
template <typename T>
struct CampoLembrado
{
    const char *coluna;
    // Member pointer: u.*campo reaches this field in any DadosUltimoCadastro.
    T DadosUltimoCadastro::*campo;
};

// The keys remembered, each 0 when null.
constexpr CampoLembrado<int> chaves[] = {
    {"FG_ID_LOTE", &DadosUltimoCadastro::lote},
    {"FG_ID_LOCAL", &DadosUltimoCadastro::local},
    {"FG_ID_REBANHO", &DadosUltimoCadastro::rebanho},
    {"FG_ID_CATEGORIA", &DadosUltimoCadastro::categoria},
    {"FG_ID_ERAS", &DadosUltimoCadastro::eras},
    {"FG_ID_MOTIVO_APARTE", &DadosUltimoCadastro::motivoAparte},
    {"FG_ID_REGIME_ALIMENTAR", &DadosUltimoCadastro::regimeAlimentar},
    {"FG_ID_GRAU_SANGUE", &DadosUltimoCadastro::grauSangue},
    {"FG_ID_PELAGEM", &DadosUltimoCadastro::pelagem},
    {"FG_ID_FAZENDA", &DadosUltimoCadastro::fazenda},
    {"FG_ID_ORIGEM_DESTINO", &DadosUltimoCadastro::origemDestino},
};

constexpr CampoLembrado<QString> textos[] = {
    {"ORIGEM", &DadosUltimoCadastro::origem},
    {"SEXO", &DadosUltimoCadastro::sexo},
    {"APTIDAO", &DadosUltimoCadastro::aptidao},
};

QString col(const char *nome)
{
    return QString::fromLatin1(nome);
}

} // namespace

bool LembrarUltimoCadastro(int modo, DadosUltimoCadastro &u, Consulta &a)
{
    if (modo == 0) {
        u.dataNascimento = a.valor(col("DATA_NASCIMENTO")).toDate();
        // A null key reads as 0 through toInt, the value that means none.
        for (const auto &c : chaves)
            u.*c.campo = a.valor(col(c.coluna)).toInt();
        // Only S counts as set; anything else, null included, reads false.
        u.aparte = a.valor(col("APARTE")).toString() == QLatin1String("S");
        for (const auto &t : textos)
            u.*t.campo = a.valor(col(t.coluna)).toString();
        u.dataCompra = a.valor(col("DATA_COMPRA")).toDate();
        u.valorCompra = a.valor(col("VALOR_COMPRA")).toDouble();
        return false;
    }
    // Any mode other than 0 writes. A key below 1, an empty text or an invalid date leaves the new
    // row's own value in place.
    if (u.dataNascimento.isValid())
        a.definirValor(col("DATA_NASCIMENTO"), u.dataNascimento);
    for (const auto &c : chaves)
        if (u.*c.campo >= 1)
            a.definirValor(col(c.coluna), u.*c.campo);
    // APARTE is written in every case, as S or N.
    a.definirValor(col("APARTE"), u.aparte ? QStringLiteral("S") : QStringLiteral("N"));
    for (const auto &t : textos)
        if (!(u.*t.campo).isEmpty())
            a.definirValor(col(t.coluna), u.*t.campo);
    if (u.dataCompra.isValid())
        a.definirValor(col("DATA_COMPRA"), u.dataCompra);
    if (u.valorCompra > 0)
        a.definirValor(col("VALOR_COMPRA"), u.valorCompra);
    // Example: a kept birth date and category 3 give true; no birth date gives false whatever the
    // category.
    return u.dataNascimento.isValid() && u.categoria >= 1;
}

bool UsarUltimoCadastro(const QSqlDatabase &banco)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    // The farm with the lowest ID_FAZENDA decides. No farm row, or any value other than S, gives
    // false.
    return q.exec(QStringLiteral("SELECT FIRST 1 USAR_ULTIMO_CAD FROM FAZENDAS ORDER BY ID_FAZENDA")) && q.next()
        && q.value(0).toString() == QLatin1String("S");
}

} // namespace bovanta
