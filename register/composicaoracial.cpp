/*
 * Keeps an animal's breed rows and, through ModeloComposicaoRacial, shows them in a two-column
 * grid. ComposicaoRacialAnimal works in one of two modes chosen by carregar: for an existing
 * animal each accepted change runs its SQL at once and the list is read back, and for a new animal
 * the rows stay only in the list until GravarComposicaoRacial inserts them. Failures are reported
 * through m_erro, which each operation clears or sets, and ok() reads it. The grid model reads the
 * composition by reference and must be reset through recarregar after each change.
 */
#include "register/composicaoracial.h"
#include "core/dados/comandobd.h"

#include "core/base/textos.h"
#include "core/dados/conexao.h"
#include "core/dados/consulta.h"
#include "core/dados/rotinasbd.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace bovanta {

namespace {

// A driver error with blank text is replaced by message 1444, so callers always have something to
// show.
QString textoErro(const QSqlError &e)
{
    const QString t = e.text().trimmed();
    return t.isEmpty() ? TextoIdioma(1444) : t;
}

// Binds `valores` in order through ExecutarComValores; on failure erro, when given, receives the
// error text.
bool executar(QSqlDatabase banco, const QString &sql, const QVariantList &valores, QString *erro)
{
    ComandoBD q(banco);
    if (ExecutarComValores(q, sql, valores))
        return true;
    if (erro)
        *erro = textoErro(q.lastError());
    return false;
}

// The key comes from the generator inside the statement itself; gravar on an existing animal and
// GravarComposicaoRacial both use this statement.
const QString SqlInserir = QStringLiteral(
    "INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) "
    "VALUES (GEN_ID(GEN_COMPOSICAO_RACIAL, 1), :P00, :P01, :P02)");

} // namespace

// 1 gives "1.0000", and zeros are chopped while at least two characters follow the point, leaving
// "1,0"; 0.5 becomes "0,5"; 0.0625 keeps all four decimals.
QString TextoValorComposicao(double valor)
{
    QString t = QString::number(valor, 'f', 4);
    while (t.endsWith(u'0') && t.indexOf(u'.') < t.size() - 2)
        t.chop(1);
    t.replace(u'.', u',');
    return t;
}

ComposicaoRacialAnimal::ComposicaoRacialAnimal(const QString &conexao) : m_conexao(conexao) {}

// Always returns false, so callers can write `return falha(...)`; a blank text becomes message
// 1444.
bool ComposicaoRacialAnimal::falha(const QString &texto)
{
    m_erro = texto.trimmed().isEmpty() ? TextoIdioma(1444) : texto;
    return false;
}

void ComposicaoRacialAnimal::limpar()
{
    m_animal = QVariant();
    m_novo = false;
    m_linhas.clear();
    m_erro.clear();
}

bool ComposicaoRacialAnimal::carregar(const QVariant &idAnimal, bool novo)
{
    m_erro.clear();
    m_animal = idAnimal;
    m_novo = novo;
    m_linhas.clear();
    // A new animal, or one with no id, starts with an empty list and reads nothing.
    if (novo || idAnimal.isNull())
        return true;
    Consulta q(m_conexao);
    q.definirSQL({QStringLiteral("SELECT CR.ID_COMPOSICAO, CR.FG_ID_RACA, R.CODIGO, R.DESCRICAO, CR.VALOR"),
                  QStringLiteral("FROM COMPOSICOES_RACIAIS CR"),
                  QStringLiteral("LEFT JOIN RACAS R ON R.ID_RACA = CR.FG_ID_RACA"),
                  QStringLiteral("WHERE CR.FG_ID_ANIMAL = :P00"), QStringLiteral("ORDER BY R.DESCRICAO, CR.ID_COMPOSICAO")});
    q.definirParametro(QStringLiteral("P00"), idAnimal);
    if (!q.abrir())
        return falha(textoErro(q.ultimoErro()));
    // Fetches every row, so quantidadeCarregada covers the whole result.
    q.buscarTudo();
    for (int i = 0; i < q.quantidadeCarregada(); ++i) {
        LinhaComposicaoRacial l;
        l.id = q.valorEm(i, 0);
        l.idRaca = q.valorEm(i, 1);
        l.codigoRaca = q.valorEm(i, 2).toString();
        l.raca = q.valorEm(i, 3).toString();
        l.valor = q.valorEm(i, 4).toDouble();
        m_linhas << l;
    }
    return true;
}

std::optional<bool> ComposicaoRacialAnimal::racaRepetida(int indice, const QVariant &idRaca)
{
    if (m_novo) {
        // A new animal has nothing in the database, so only the list is compared, skipping row
        // `indice`.
        for (int i = 0; i < m_linhas.size(); ++i)
            if (i != indice && m_linhas.at(i).idRaca == idRaca)
                return true;
        return false;
    }
    // Another user may have added rows since they were read: ask the database.
    const QVariant proprio = indice >= 0 && indice < m_linhas.size() ? m_linhas.at(indice).id : QVariant();
    Consulta q(m_conexao);
    q.definirSQL({QStringLiteral("SELECT FG_ID_RACA FROM COMPOSICOES_RACIAIS"),
                  QStringLiteral("WHERE FG_ID_RACA = :P00 AND FG_ID_ANIMAL = :P01 AND ID_COMPOSICAO <> :P02")});
    q.definirParametro(QStringLiteral("P00"), idRaca);
    q.definirParametro(QStringLiteral("P01"), m_animal);
    // With no own row to skip, -1 is passed as the key to leave out.
    q.definirParametro(QStringLiteral("P02"), proprio.isNull() ? -1 : proprio.toInt());
    if (!q.abrir()) {
        falha(textoErro(q.ultimoErro()));
        return std::nullopt;
    }
    // Any row found means another row of the animal already has this breed.
    return !q.vazia();
}

unsigned ComposicaoRacialAnimal::recusa(int indice, const LinhaComposicaoRacial &linha)
{
    m_erro.clear();
    if (linha.idRaca.isNull() || linha.idRaca.toInt() <= 0)
        return 40;
    // NaN and infinite shares are refused like 0; a negative share passes.
    if (linha.valor == 0 || !std::isfinite(linha.valor))
        return 39;
    const auto repetida = racaRepetida(indice, linha.idRaca);
    // On a database error racaRepetida has already set m_erro through falha; the refusal code is 0
    // and the caller must check ok().
    if (!repetida)
        return 0;
    return *repetida ? 193 : 0;
}

unsigned ComposicaoRacialAnimal::gravar(int indice, const LinhaComposicaoRacial &linha)
{
    // An index past the end is treated as a new row; a negative index also leads to the insert.
    if (indice >= m_linhas.size())
        indice = -1;
    if (const unsigned r = recusa(indice, linha))
        return r;
    // A failed duplicate check writes nothing.
    if (!ok())
        return 0;
    LinhaComposicaoRacial nova = linha;
    if (m_novo) {
        // Kept rows never carry a key; GravarComposicaoRacial inserts them with new ones.
        nova.id = QVariant();
        if (indice < 0)
            m_linhas << nova;
        else
            m_linhas[indice] = nova;
        return 0;
    }
    QString texto;
    // Runs on its own, outside any transaction the card opens, so the change stays stored whatever
    // the card does next.
    const bool gravou =
        indice < 0 ? executar(BancoDaConexao(m_conexao), SqlInserir, {m_animal, linha.idRaca, linha.valor}, &texto)
                   : executar(BancoDaConexao(m_conexao),
                              QStringLiteral("UPDATE COMPOSICOES_RACIAIS SET FG_ID_RACA = :P00, VALOR = :P01 "
                                             "WHERE ID_COMPOSICAO = :P02"),
                              {linha.idRaca, linha.valor, m_linhas.at(indice).id}, &texto);
    if (!gravou) {
        falha(texto);
        return 0;
    }
    // Reading the rows again picks up the generated key and rows added by other users; a failure
    // of that read sets m_erro through carregar. Every path returns 0, so callers tell success
    // from a database error through ok().
    if (!recarregar())
        return 0;
    return 0;
}

bool ComposicaoRacialAnimal::excluir(int indice)
{
    m_erro.clear();
    // An index out of range has nothing to drop and counts as success.
    if (indice < 0 || indice >= m_linhas.size())
        return true;
    if (m_novo) {
        m_linhas.removeAt(indice);
        return true;
    }
    QString texto;
    if (!executar(BancoDaConexao(m_conexao), QStringLiteral("DELETE FROM COMPOSICOES_RACIAIS WHERE ID_COMPOSICAO = :P00"),
                  {m_linhas.at(indice).id}, &texto))
        return falha(texto);
    return recarregar();
}

bool GravarComposicaoRacial(QSqlDatabase banco, int idAnimal, const QList<LinhaComposicaoRacial> &linhas, QString *erro)
{
    // Stops at the first failing row; the ids of `linhas` are not used.
    for (const LinhaComposicaoRacial &l : linhas)
        if (!executar(banco, SqlInserir, {idAnimal, l.idRaca, l.valor}, erro))
            return false;
    return true;
}

// ---- grid -------------------------------------------------------------------

ModeloComposicaoRacial::ModeloComposicaoRacial(const ComposicaoRacialAnimal &composicao, QObject *pai)
    : QAbstractTableModel(pai), m_composicao(composicao)
{
}

void ModeloComposicaoRacial::recarregar()
{
    // A reset makes attached views read every row and count again from the composition.
    beginResetModel();
    endResetModel();
}

int ModeloComposicaoRacial::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(m_composicao.linhas().size());
}

int ModeloComposicaoRacial::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : 2;
}

QVariant ModeloComposicaoRacial::data(const QModelIndex &indice, int papel) const
{
    // The row is checked against the current list, which may have shrunk before the reset.
    if (!indice.isValid() || indice.row() >= m_composicao.linhas().size())
        return {};
    const LinhaComposicaoRacial &l = m_composicao.linhas().at(indice.row());
    if (papel == Qt::DisplayRole)
        return indice.column() == 0 ? QVariant(l.raca) : QVariant(TextoValorComposicao(l.valor));
    if (papel == Qt::TextAlignmentRole && indice.column() == 1)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModeloComposicaoRacial::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return {};
    // Section 0 shows message 400 and every other section shows 401.
    return TextoIdioma(secao == 0 ? 400 : 401);
}

} // namespace bovanta
