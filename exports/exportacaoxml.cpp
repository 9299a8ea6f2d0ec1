/*
 * Builds the SAG and TRAZACRUZ traceability XML documents of one work session from SQL rows, and
 * lists the work sessions to choose from. Every query goes through percorrer, which prepares a
 * forward-only query on the named connection, binds its values in order and hands each row to a
 * callback. escreverPorLinha turns a MensagemPorLinha (query, bound values, record element,
 * fields) into one record element per row, while vaccinations and treatments group runs of rows by
 * animal. A database error stores its QSqlError in m_erro, which ultimoErro() returns, and drops
 * the partly written document.
 */
#include "exports/exportacaoxml.h"
#include "core/dados/comandobd.h"

#include "core/base/conversoes.h"
#include "exports/xml/escritorxml.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

namespace bovanta {

using xml::Atributos;
using xml::Declaracao;
using xml::EscritorXml;

namespace {

// The animals of a session: a weighing, a sanitary record or a covering in it.
const char AnimaisDaSessao[] =
    " WHERE EXISTS (SELECT 1 FROM PESAGENS PES WHERE PES.FG_ID_ANIMAL = A.ID_ANIMAL AND PES.FG_ID_SESSAO = ?)"
    " OR EXISTS (SELECT 1 FROM DADOS_SANITARIOS DAD WHERE DAD.FG_ID_ANIMAL = A.ID_ANIMAL AND DAD.FG_ID_SESSAO = ?)"
    " OR EXISTS (SELECT 1 FROM COBERTURAS COB WHERE COB.FG_ID_ANIMAL = A.ID_ANIMAL AND COB.FG_ID_SESSAO = ?)"
    " ORDER BY A.ID_ANIMAL";

// The session id is bound three times, once for each placeholder of AnimaisDaSessao, so callers
// pass {sessao, sessao, sessao}. Rows come from ANIMAIS itself, and the LEFT JOIN keeps animals
// without a breed, whose RACA then reads empty.
const QString SqlAnimais = QStringLiteral(
    "SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.APTIDAO, R.DESCRICAO AS RACA, A.SEXO, A.DATA_NASCIMENTO"
    " FROM ANIMAIS A LEFT JOIN RACAS R ON R.ID_RACA = A.FG_ID_RACA") + QLatin1String(AnimaisDaSessao);

// Returns every animal of the session with its current and previous tag; callers that set
// soComTagAnterior keep only those whose TAG_ANTERIOR is not empty.
const QString SqlTroca = QStringLiteral("SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.TAG, A.TAG_ANTERIOR FROM ANIMAIS A")
    + QLatin1String(AnimaisDaSessao);

// Write-offs are the sanitary rows with TIPO '0'. The LEFT JOIN to ANIMAIS keeps rows whose animal
// is gone, with a null ID_ANIMAL that semAnimal detects and the writer counts. The only
// placeholder is the session.
const QString SqlBaixa = QStringLiteral(
    "SELECT A.ID_ANIMAL, A.COD_ANIMAL, D.DATA, CM.DESCRICAO AS CAUSA"
    " FROM DADOS_SANITARIOS D LEFT JOIN ANIMAIS A ON D.FG_ID_ANIMAL = A.ID_ANIMAL"
    " LEFT JOIN CAUSAS_MORTIS CM ON CM.ID_CAUSAS_MORTIS = D.FG_ID_CAUSA_MORTIS"
    " WHERE D.TIPO = '0' AND D.FG_ID_SESSAO = ?"
    " ORDER BY A.ID_ANIMAL, D.ID_DADO_SANITARIO");

// Vaccinations (TIPO 2) or treatments (TIPO 1) of a session, an animal's rows together.
const QString SqlSanitarios = QStringLiteral(
    "SELECT A.ID_ANIMAL, A.COD_ANIMAL, EVT.DESCRICAO AS EVENTO, D.SERIE, LAB.DESCRICAO AS LABORATORIO"
    " FROM EVENTOS_SANITARIOS EVT JOIN DADOS_SANITARIOS D ON D.FG_ID_EVENTO = EVT.ID_EVENTO_SANITARIO"
    " LEFT JOIN ANIMAIS A ON D.FG_ID_ANIMAL = A.ID_ANIMAL"
    " LEFT JOIN LABORATORIOS LAB ON LAB.ID_LABORATORIO = D.FG_ID_LABORATORIO"
    " WHERE D.TIPO = ? AND D.FG_ID_SESSAO = ?"
    " ORDER BY A.ID_ANIMAL, D.ID_DADO_SANITARIO");

// There is no ORDER BY, so each caller appends its own ending. sag adds only the ordering; cruz
// adds a TIPO condition and then the ordering, binding the session before the type.
const QString SqlMovimentos = QStringLiteral(
    "SELECT M.ID_MOV, A.ID_ANIMAL, A.COD_ANIMAL, G.NR_GTA"
    " FROM MOVIMENTACOES_EXTERNAS M LEFT JOIN ANIMAIS A ON M.FG_ID_ANIMAL = A.ID_ANIMAL"
    " LEFT JOIN GTAS G ON G.ID_GTA = M.FG_ID_GTA"
    " WHERE M.FG_ID_SESSAO = ?");

// A NULL column reads as an empty string, so its element is written empty.
QString texto(const QSqlQuery &q, const char *coluna)
{
    const QVariant v = q.value(QLatin1String(coluna));
    return v.isNull() ? QString() : v.toString();
}

// A date as the messages write it, or empty.
QString dataXml(const QDate &data)
{
    // The year comes first, with month and day zero-padded to two digits. An invalid date, as
    // DataDigitadaXml returns for rejected text, gives an empty string.
    return data.isValid() ? data.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString dataXml(const QSqlQuery &q, const char *coluna)
{
    const QVariant v = q.value(QLatin1String(coluna));
    // A NULL date column gives the empty string without converting; any other value goes through
    // toDate and the formatter above.
    return v.isNull() ? QString() : dataXml(v.toDate());
}

bool semAnimal(const QSqlQuery &q)
{
    // True when the LEFT JOIN found no animal, which is how a row left behind by a deleted animal
    // shows up.
    return q.value(QStringLiteral("ID_ANIMAL")).isNull();
}

} // namespace

ExportacaoXml::ExportacaoXml(QString conexao)
    : m_conexao(std::move(conexao))
{
}

// Runs the statement with its values and hands each row to `linha`.
static bool percorrer(const QString &conexao, const QString &sql, const QVariantList &valores,
                      const std::function<void(const QSqlQuery &)> &linha, QSqlError &erro)
{
    // The connection is looked up without opening it, so it must already be open under that name.
    ComandoBD q(QSqlDatabase::database(conexao, false));
    // Rows are read once and in order, so a forward-only cursor is enough.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        erro = q.lastError();
        return false;
    }
    // Values bind by position, in the order of the ? marks in sql.
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        erro = q.lastError();
        return false;
    }
    // Each row goes to the callback as it is fetched, so the callback writes straight into the XML
    // writer.
    while (q.next())
        linha(q);
    // next() also returns false on a fetch error. Checking lastError tells that apart from the end
    // of the rows, so a failure part-way fails the whole call instead of yielding a truncated
    // result.
    if (q.lastError().isValid()) {
        erro = q.lastError();
        return false;
    }
    return true;
}

std::optional<std::vector<SessaoTrabalho>> ExportacaoXml::sessoes()
{
    std::vector<SessaoTrabalho> lista;
    // Latest first by date, then time; sessions at the same moment list the highest id first.
    const bool ok = percorrer(
        m_conexao,
        QStringLiteral("SELECT ID_SESSAO, DATA, HORA, DESCRICAO FROM SESSOES_TRABALHO ORDER BY DATA DESC, HORA DESC, "
                       "ID_SESSAO DESC"),
        {},
        [&lista](const QSqlQuery &q) {
            // Columns are read by position: 0 id, 1 date, 2 time, 3 description.
            const QVariant data = q.value(1), hora = q.value(2);
            QStringList partes;
            if (!data.isNull())
                partes << FormatarData(data.toDate());
            if (!hora.isNull())
                partes << FormatarHora(hora.toTime());
            // The label is date and time joined by a space, then " - " and the description. A
            // session with only a description shows it alone, and one with nothing shows an empty
            // label. For example, a date, no time and description "Lote" give "<date> - Lote".
            QString t = partes.join(QLatin1Char(' '));
            const QString descricao = q.value(3).toString();
            if (!descricao.isEmpty())
                t += (t.isEmpty() ? QString() : QStringLiteral(" - ")) + descricao;
            lista.push_back({q.value(0).toInt(), t});
        },
        m_erro);
    // On error the partly filled list is dropped, and the reason is in m_erro.
    if (!ok)
        return std::nullopt;
    return lista;
}

namespace {

// A value of an element, from the current row.
using Valor = std::function<QString(const QSqlQuery &)>;

Valor coluna(const char *nome)
{
    // Captures the name pointer, so it must outlive the Valor; the string literals used here do.
    return [nome](const QSqlQuery &q) { return texto(q, nome); };
}

Valor dataColuna(const char *nome)
{
    return [nome](const QSqlQuery &q) { return dataXml(q, nome); };
}

Valor fixo(const QString &valor)
{
    // The text is copied into the lambda and returned for every row, whatever the row holds.
    return [valor](const QSqlQuery &) { return valor; };
}

// 1, 2, 3, ... in the order the rows are written.
Valor numeroCorrido()
{
    // The counter lives in a shared_ptr, so copies of the std::function all advance the same
    // count. Each numeroCorrido() call starts a new count, so three written rows read 1, 2, 3.
    // Skipped rows never call it and take no number.
    return [n = std::make_shared<int>(0)](const QSqlQuery &) { return QString::number(++*n); };
}

struct Campo
{
    // Element name, a pointer kept for the whole write, so it must point to a literal.
    const char *elemento;
    Valor valor;
};

// The element written for each row of a query: its name (at 4 blanks) and
// its children (at 8 blanks), one a line.
struct MensagemPorLinha
{
    QString sql;
    QVariantList valores;
    const char *registro;
    std::vector<Campo> campos;
    // When true, rows with an empty TAG_ANTERIOR are left out without being counted.
    bool soComTagAnterior = false; // rows of animals whose tag was replaced
};

bool tagAnteriorVazia(const QSqlQuery &q)
{
    // NULL and empty text both count as empty, because texto maps NULL to an empty string.
    return texto(q, "TAG_ANTERIOR").isEmpty();
}

bool escreverPorLinha(const QString &conexao, EscritorXml &x, const MensagemPorLinha &m, ResultadoXml &r,
                      QSqlError &erro)
{
    // For each row, a missing animal is counted and skipped first, then the tag filter applies.
    // After that the record element is written with its fields in vector order, each computed from
    // the current row.
    return percorrer(conexao, m.sql, m.valores, [&](const QSqlQuery &q) {
        if (semAnimal(q)) {
            ++r.semAnimal;
            return;
        }
        if (m.soComTagAnterior && tagAnteriorVazia(q))
            return;
        x.abrir(4, QLatin1String(m.registro));
        for (const Campo &c : m.campos)
            x.elemento(8, QLatin1String(c.elemento), c.valor(q));
        x.fechar(4);
    }, erro);
}

} // namespace

std::optional<ResultadoXml> ExportacaoXml::sag(int sessao, MensagemSag mensagem)
{
    // Three copies, one for each placeholder of AnimaisDaSessao.
    const QVariantList daSessao{sessao, sessao, sessao};
    const QString movimentos = SqlMovimentos + QStringLiteral(" ORDER BY M.ID_MOV");
    MensagemPorLinha m;
    // Every SAG message uses this root except the write-off, which switches to NewDataSet.
    QString raiz = QStringLiteral("xmlMessage");
    switch (mensagem) {
    case MensagemSag::Registro:
        // The order of the fields is the order of the elements in the file.
        m = {SqlAnimais, daSessao, "Animal",
             {{"ID", numeroCorrido()}, {"DIIO", coluna("COD_ANIMAL")}, {"SEXO", coluna("SEXO")},
              {"RAZA", coluna("RACA")}, {"FECHANAC", dataColuna("DATA_NASCIMENTO")}}};
        break;
    case MensagemSag::Baixa:
        raiz = QStringLiteral("NewDataSet");
        // The write-off's date is the day of its row.
        m = {SqlBaixa, {sessao}, "preview",
             {{"DIIO", coluna("COD_ANIMAL")}, {"TIPO_BAJA", coluna("CAUSA")}, {"DETALLE_BAJA", coluna("CAUSA")},
              {"FECHA_BAJA", dataColuna("DATA")}}};
        break;
    case MensagemSag::TrocaIdent:
        // The trailing true sets soComTagAnterior, so only animals with a previous tag appear.
        m = {SqlTroca, daSessao, "DIIO",
             {{"DIIOANTERIOR", coluna("TAG_ANTERIOR")}, {"DIIONUEVO", coluna("TAG")}}, true};
        break;
    case MensagemSag::Movimento:
        // One record per movement, in ID_MOV order, holding only the animal code.
        m = {movimentos, {sessao}, "DIIO", {{"numero", coluna("COD_ANIMAL")}}};
        break;
    }
    // The movement message nests a body element at level 0 inside the root, so body must close
    // before the root.
    EscritorXml x(Declaracao::VersaoCodificacaoAutonomo);
    x.abrirComXsi(0, raiz);
    ResultadoXml r;
    const bool corpo = mensagem == MensagemSag::Movimento;
    if (corpo)
        x.abrir(0, QStringLiteral("body"));
    // On error the half-built writer is discarded and nullopt returned; the count in r is lost
    // with it.
    if (!escreverPorLinha(m_conexao, x, m, r, m_erro))
        return std::nullopt;
    if (corpo)
        x.fechar(0);
    // Closes the root opened by abrirComXsi, and the document is taken only after this.
    x.fechar(0);
    r.conteudo = x.documento();
    return r;
}

std::optional<ResultadoXml> ExportacaoXml::cruz(int sessao, MensagemCruz mensagem, const QDate &data)
{
    // Every TRAZACRUZ message shares the animales root and a declaration different from the SAG
    // one.
    EscritorXml x(Declaracao::Versao);
    x.abrir(0, QStringLiteral("animales"));
    // The typed date is formatted once, and the same text goes into every date element; an invalid
    // date writes them empty.
    const Valor dia = fixo(dataXml(data));
    const QVariantList daSessao{sessao, sessao, sessao};
    ResultadoXml r;
    bool ok = true;

    // Vaccinations and treatments: one animal element per run of rows of the same animal.
    const auto porAnimal = [&](const char *tipo, const std::function<void(const QSqlQuery &)> &abrirAnimal,
                               const std::function<void(const QSqlQuery &)> &linha,
                               const std::function<void()> &fecharAnimal) {
        // atual starts as an invalid QVariant, so the first kept row always opens an animal. Rows
        // are ordered by ID_ANIMAL, so an animal's rows are adjacent. For example, animals 7, 7, 9
        // give: open 7, two lines, close 7, open 9, one line, close 9.
        QVariant atual;
        // The type is bound as text ("2" for vaccinations, "1" for treatments) before the session,
        // matching the order of the placeholders.
        ok = percorrer(m_conexao, SqlSanitarios, {QString::fromLatin1(tipo), sessao}, [&](const QSqlQuery &q) {
            if (semAnimal(q)) {
                ++r.semAnimal;
                return;
            }
            const QVariant animal = q.value(QStringLiteral("ID_ANIMAL"));
            if (animal != atual) {
                if (atual.isValid())
                    fecharAnimal();
                atual = animal;
                abrirAnimal(q);
            }
            linha(q);
        }, m_erro);
        // Closes the last animal. If no row was kept, nothing was opened and nothing is closed.
        if (atual.isValid())
            fecharAnimal();
    };

    switch (mensagem) {
    case MensagemCruz::Registro:
        // fecha_ingreso is the typed date for every animal, while the birth date comes from the
        // row.
        ok = escreverPorLinha(m_conexao, x, {SqlAnimais, daSessao, "animal",
                                  {{"id", numeroCorrido()}, {"raza", coluna("RACA")}, {"proposito", coluna("APTIDAO")},
                                   {"sexo", coluna("SEXO")}, {"dio", coluna("COD_ANIMAL")},
                                   {"fecha_nacimiento", dataColuna("DATA_NASCIMENTO")}, {"fecha_ingreso", dia}}},
                              r, m_erro);
        break;
    case MensagemCruz::Baixa:
        // Unlike the SAG write-off, the detail is always empty and the date is the typed one, not
        // the row's DATA.
        ok = escreverPorLinha(m_conexao, x, {SqlBaixa, {sessao}, "animal",
                                  {{"dio", coluna("COD_ANIMAL")}, {"tipo_baja", coluna("CAUSA")},
                                   {"detalle_baja", fixo(QString())}, {"fecha_baja", dia}}},
                              r, m_erro);
        break;
    case MensagemCruz::Vacinas:
        porAnimal(
            "2",
            [&](const QSqlQuery &q) {
                // The animal code goes in an attribute. The vaccinations are wrapped in vacunas at
                // level 8, and each is an empty element with attributes at 12.
                x.abrir(4, QStringLiteral("animal"), {{QStringLiteral("dio"), texto(q, "COD_ANIMAL")}});
                x.abrir(8, QStringLiteral("vacunas"));
            },
            [&](const QSqlQuery &q) {
                // dia ignores the row and returns the typed date.
                x.vazio(12, QStringLiteral("vacuna"),
                        {{QStringLiteral("Id"), texto(q, "EVENTO")},
                         {QStringLiteral("fecha_vacuna"), dia(q)},
                         {QStringLiteral("laboratorio"), texto(q, "LABORATORIO")},
                         {QStringLiteral("serie"), texto(q, "SERIE")}});
            },
            [&] {
                // Closes vacunas before the animal, innermost first.
                x.fechar(8);
                x.fechar(4);
            });
        break;
    case MensagemCruz::Tratamento:
        porAnimal(
            "1",
            [&](const QSqlQuery &q) {
                x.abrir(4, QStringLiteral("animal"));
                x.elemento(8, QStringLiteral("dio"), texto(q, "COD_ANIMAL"));
            },
            [&](const QSqlQuery &q) { x.elemento(8, QStringLiteral("tratamiento"), texto(q, "EVENTO")); },
            [&] {
                // Written when the animal closes, so the date follows all of that animal's
                // tratamiento elements.
                x.elemento(8, QStringLiteral("fecha_tratamiento"), dataXml(data));
                x.fechar(4);
            });
        break;
    case MensagemCruz::TrocaIdent:
        ok = escreverPorLinha(m_conexao, x, {SqlTroca, daSessao, "animal",
                                  {{"dioanterior", coluna("TAG_ANTERIOR")}, {"dionuevo", coluna("TAG")},
                                   {"fecha_cambio", dia}},
                                  true},
                              r, m_erro);
        break;
    case MensagemCruz::Entrada:
    case MensagemCruz::Saida: {
        const QString tipo = mensagem == MensagemCruz::Entrada ? QStringLiteral("E") : QStringLiteral("S");
        // Entrada selects TIPO E and Saida TIPO S. The session binds first, matching the WHERE
        // before the appended AND.
        ok = escreverPorLinha(m_conexao, x, {SqlMovimentos + QStringLiteral(" AND M.TIPO = ? ORDER BY M.ID_MOV"), {sessao, tipo},
                                  "animal",
                                  {{"guia", coluna("NR_GTA")}, {"fecha_movimiento", dia}, {"dio", coluna("COD_ANIMAL")}}},
                              r, m_erro);
        break;
    }
    }
    // A failed query returns before the root closes, and the partial document is dropped with x.
    if (!ok)
        return std::nullopt;
    x.fechar(0);
    r.conteudo = x.documento();
    return r;
}

QDate DataDigitadaXml(const QString &texto)
{
    // Text that DataValida rejects gives an invalid QDate, which cruz writes as empty date
    // elements; other text goes through TextoParaData.
    if (!DataValida(texto))
        return {};
    return TextoParaData(texto);
}

} // namespace bovanta
