#pragma once
// The composition of a diet while the diet editor has it open: the supplies
// and their shares, kept here until the diet is saved, and the rules that tie
// them (a composition is empty or totals exactly 100 percent). Shares are
// whole hundredths of a percent, as the column stores them, so totals are
// compared exactly.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace bovanta {

class Consulta;

// A share typed with the decimal comma (thousands dots removed first), in
// hundredths: "99,5" -> 9950, "1.000" -> 100000, "33,335" -> 3334 (a third
// decimal is rounded half up). Nothing for a text that is not a number.
std::optional<qint64> TextoParaCentesimos(const QString &texto);
// "99,50" for 9950.
QString CentesimosParaTexto(qint64 centesimos);

// The stored composition total of a diet in hundredths (0 without rows);
// nothing on a database error (erro says why).
std::optional<qint64> SomaComposicaoRegime(const QSqlDatabase &banco, const QVariant &idRegime,
                                           QString *erro = nullptr);

struct LinhaComposicao
{
    QVariant id;          // ID_COMPOSICAO_REGIMES; null until the row is written
    QVariant idInsumo;    // FG_ID_INSUMO
    QString codigoInsumo, descricaoInsumo;
    qint64 centesimos = 0;
    bool alterada = false;
};

class ComposicaoDieta
{
public:
    // Reads the stored rows of a diet (none for a new one); false with erro
    // on a database error.
    bool carregar(const QSqlDatabase &banco, const QVariant &idRegime, QString *erro = nullptr);

    const std::vector<LinhaComposicao> &linhas() const { return m_linhas; }
    qint64 total() const;
    // Share a new row starts with: what is still missing to 100.
    qint64 parteFaltante() const;
    // 244 when the composition is complete already.
    unsigned recusaIncluir() const;
    // Refusal of a row confirmed at `indice` (-1 for a new row), in order:
    // 241 no supply, 39 share not above 0, 242 the supply is in another row,
    // 243 the total would pass 100; 0 when it is accepted.
    unsigned recusaLinha(int indice, const QVariant &idInsumo, qint64 centesimos) const;
    // Applies an accepted row (after recusaLinha gave 0).
    void confirmarLinha(int indice, const LinhaComposicao &linha);
    void excluirLinha(int indice);
    // Refusal of the diet's save: 21 without a code, 243 when the composition
    // is neither empty nor exactly 100.
    unsigned recusaGravar(const QString &codigo) const;

    // Writes the composition and posts the diet row of qrREG (inserting or
    // editing) in one transaction: either all of it is stored or none of it.
    // On failure erro holds the database's error and qrREG keeps its row in
    // the state it had.
    bool gravar(Consulta &qrREG, QSqlError *erro);

private:
    std::vector<LinhaComposicao> m_linhas;
    std::vector<QVariant> m_excluidas;
};

} // namespace bovanta
