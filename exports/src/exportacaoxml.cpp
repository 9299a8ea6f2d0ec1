/*
 * Writes the SAG and TRAZACRUZ traceability XML of one work session, and lists the work sessions
 * to pick from. Every query goes through percorrer, which binds values in order to a forward-only
 * query on the named connection and calls a per-row lambda. Each switch case of sag and cruz
 * writes its elements directly in its lambda and leaves the root open for a shared closing step.
 * Database errors land in m_erro for ultimoErro() and return nullopt, discarding the partly built
 * document. Rows whose animal is missing are skipped and counted in ResultadoXml::semAnimal.
 */
#include "exportacaoxml.h"

#include "base/conversoes.h"
#include "escritorxml.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <functional>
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

// Three placeholders, all bound to the session. Rows start from ANIMAIS, so the Registro lambdas
// write every row without a missing-animal check, and an animal without a breed gives an empty
// RACA.
const QString SqlAnimais = QStringLiteral(
    "SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.APTIDAO, R.DESCRICAO AS RACA, A.SEXO, A.DATA_NASCIMENTO"
    " FROM ANIMAIS A LEFT JOIN RACAS R ON R.ID_RACA = A.FG_ID_RACA") + QLatin1String(AnimaisDaSessao);

// Lists every animal of the session with its current and previous tag; the callers skip those with
// no previous tag.
const QString SqlTroca = QStringLiteral("SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.TAG, A.TAG_ANTERIOR FROM ANIMAIS A")
    + QLatin1String(AnimaisDaSessao);

// TIPO '0' picks the write-offs. The LEFT JOIN keeps rows of deleted animals with a null
// ID_ANIMAL, which the write-off lambdas count instead of writing.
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

// There is no ORDER BY, so callers append it. cruz first adds a TIPO condition whose value binds
// after the session.
const QString SqlMovimentos = QStringLiteral(
    "SELECT M.ID_MOV, A.ID_ANIMAL, A.COD_ANIMAL, G.NR_GTA"
    " FROM MOVIMENTACOES_EXTERNAS M LEFT JOIN ANIMAIS A ON M.FG_ID_ANIMAL = A.ID_ANIMAL"
    " LEFT JOIN GTAS G ON G.ID_GTA = M.FG_ID_GTA"
    " WHERE M.FG_ID_SESSAO = ?");

// NULL reads as empty text, so a missing value writes an empty element.
QString texto(const QSqlQuery &q, const char *coluna)
{
    const QVariant v = q.value(QLatin1String(coluna));
    return v.isNull() ? QString() : v.toString();
}

// A date as the messages write it, or empty.
QString dataXml(const QDate &data)
{
    // Year first, then month and day zero-padded. An invalid date gives an empty string, which is
    // how a rejected typed date empties the TRAZACRUZ date elements.
    return data.isValid() ? data.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString dataXml(const QSqlQuery &q, const char *coluna)
{
    const QVariant v = q.value(QLatin1String(coluna));
    // Null columns skip the conversion and give the empty string directly.
    return v.isNull() ? QString() : dataXml(v.toDate());
}

bool semAnimal(const QSqlQuery &q)
{
    // A null ID_ANIMAL means the LEFT JOIN found no animal for the row.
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
    // The false argument keeps Qt from opening the connection, so it must already be open under
    // that name.
    QSqlQuery q(QSqlDatabase::database(conexao, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        erro = q.lastError();
        return false;
    }
    // Binding is by position, so the list order must follow the ? marks.
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        erro = q.lastError();
        return false;
    }
    while (q.next())
        linha(q);
    // The loop also stops on a fetch error, and lastError tells that apart from the end of the
    // rows.
    if (q.lastError().isValid()) {
        erro = q.lastError();
        return false;
    }
    return true;
}

std::optional<std::vector<SessaoTrabalho>> ExportacaoXml::sessoes()
{
    std::vector<SessaoTrabalho> lista;
    // Newest first; sessions with equal date and time fall back to the highest id.
    const bool ok = percorrer(
        m_conexao,
        QStringLiteral("SELECT ID_SESSAO, DATA, HORA, DESCRICAO FROM SESSOES_TRABALHO ORDER BY DATA DESC, HORA DESC, "
                       "ID_SESSAO DESC"),
        {},
        [&lista](const QSqlQuery &q) {
            const QVariant data = q.value(1), hora = q.value(2);
            QStringList partes;
            if (!data.isNull())
                partes << FormatarData(data.toDate());
            if (!hora.isNull())
                partes << FormatarHora(hora.toTime());
            // Date and time join with a space, then " - " and the description if there is one. A
            // session with only a description shows just that, and one with nothing shows an empty
            // label.
            QString t = partes.join(QLatin1Char(' '));
            const QString descricao = q.value(3).toString();
            if (!descricao.isEmpty())
                t += (t.isEmpty() ? QString() : QStringLiteral(" - ")) + descricao;
            lista.push_back({q.value(0).toInt(), t});
        },
        m_erro);
    // nullopt drops the partial list; m_erro holds the cause.
    if (!ok)
        return std::nullopt;
    return lista;
}

std::optional<ResultadoXml> ExportacaoXml::sag(int sessao, MensagemSag mensagem)
{
    // The SAG declaration; each case opens its own root below.
    EscritorXml x(Declaracao::VersaoCodificacaoAutonomo);
    ResultadoXml r;
    bool ok = true;
    switch (mensagem) {
    case MensagemSag::Registro: {
        x.abrirComXsi(0, QStringLiteral("xmlMessage"));
        // The counter is local to this case, so numbering restarts at 1 on each call: three
        // animals are numbered 1, 2, 3.
        int numero = 0;
        ok = percorrer(m_conexao, SqlAnimais, {sessao, sessao, sessao}, [&](const QSqlQuery &q) {
            x.abrir(4, QStringLiteral("Animal"));
            x.elemento(8, QStringLiteral("ID"), QString::number(++numero));
            x.elemento(8, QStringLiteral("DIIO"), texto(q, "COD_ANIMAL"));
            x.elemento(8, QStringLiteral("SEXO"), texto(q, "SEXO"));
            x.elemento(8, QStringLiteral("RAZA"), texto(q, "RACA"));
            x.elemento(8, QStringLiteral("FECHANAC"), dataXml(q, "DATA_NASCIMENTO"));
            x.fechar(4);
        }, m_erro);
        break;
    }
    case MensagemSag::Baixa:
        // The write-off uses NewDataSet as its root with preview records; the other SAG messages
        // use xmlMessage.
        x.abrirComXsi(0, QStringLiteral("NewDataSet"));
        ok = percorrer(m_conexao, SqlBaixa, {sessao}, [&](const QSqlQuery &q) {
            if (semAnimal(q)) {
                ++r.semAnimal;
                return;
            }
            x.abrir(4, QStringLiteral("preview"));
            x.elemento(8, QStringLiteral("DIIO"), texto(q, "COD_ANIMAL"));
            x.elemento(8, QStringLiteral("TIPO_BAJA"), texto(q, "CAUSA"));
            // TIPO_BAJA and DETALLE_BAJA both carry the cause description.
            x.elemento(8, QStringLiteral("DETALLE_BAJA"), texto(q, "CAUSA"));
            // The day of the write-off row.
            x.elemento(8, QStringLiteral("FECHA_BAJA"), dataXml(q, "DATA"));
            x.fechar(4);
        }, m_erro);
        break;
    case MensagemSag::TrocaIdent:
        x.abrirComXsi(0, QStringLiteral("xmlMessage"));
        ok = percorrer(m_conexao, SqlTroca, {sessao, sessao, sessao}, [&](const QSqlQuery &q) {
            // Animals whose tag never changed are left out and not counted as missing.
            if (texto(q, "TAG_ANTERIOR").isEmpty())
                return;
            x.abrir(4, QStringLiteral("DIIO"));
            x.elemento(8, QStringLiteral("DIIOANTERIOR"), texto(q, "TAG_ANTERIOR"));
            x.elemento(8, QStringLiteral("DIIONUEVO"), texto(q, "TAG"));
            x.fechar(4);
        }, m_erro);
        break;
    case MensagemSag::Movimento:
        x.abrirComXsi(0, QStringLiteral("xmlMessage"));
        // The movement records sit inside body at level 0, which closes before the shared root
        // close below.
        x.abrir(0, QStringLiteral("body"));
        ok = percorrer(m_conexao, SqlMovimentos + QStringLiteral(" ORDER BY M.ID_MOV"), {sessao},
                       [&](const QSqlQuery &q) {
                           if (semAnimal(q)) {
                               ++r.semAnimal;
                               return;
                           }
                           x.abrir(4, QStringLiteral("DIIO"));
                           x.elemento(8, QStringLiteral("numero"), texto(q, "COD_ANIMAL"));
                           x.fechar(4);
                       }, m_erro);
        // Closed even when the query failed, keeping the nesting balanced before the error check.
        x.fechar(0);
        break;
    }
    // The error check comes after the switch, so every case shares it; the root stays open until
    // here.
    if (!ok)
        return std::nullopt;
    x.fechar(0);
    // documento is read only after the root closes.
    r.conteudo = x.documento();
    return r;
}

std::optional<ResultadoXml> ExportacaoXml::cruz(int sessao, MensagemCruz mensagem, const QDate &data)
{
    // TRAZACRUZ uses its own declaration, and an animales root is opened here for every message.
    EscritorXml x(Declaracao::Versao);
    x.abrir(0, QStringLiteral("animales"));
    // Computed once: the typed date, or empty if it is invalid, repeated in every date element.
    const QString dia = dataXml(data);
    ResultadoXml r;
    bool ok = true;

    // Vaccinations and treatments: one animal element per run of rows of the same animal.
    const auto porAnimal = [&](const char *tipo, const std::function<void(const QSqlQuery &)> &abrirAnimal,
                               const std::function<void(const QSqlQuery &)> &linha,
                               const std::function<void()> &fecharAnimal) {
        // Invalid at first, so the first kept row always opens an animal. Ordering by ID_ANIMAL
        // keeps each animal's rows together: rows of animals 3, 3, 5 give open 3, two lines, close
        // 3, open 5, one line, close 5.
        QVariant atual;
        // The type is bound as text before the session, following the order of the placeholders.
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
        // Closes the final open animal. With no kept rows, atual stays invalid and nothing is
        // closed.
        if (atual.isValid())
            fecharAnimal();
    };

    switch (mensagem) {
    case MensagemCruz::Registro: {
        // Restarts at zero on each call; a number is assigned as each animal is written.
        int numero = 0;
        ok = percorrer(m_conexao, SqlAnimais, {sessao, sessao, sessao}, [&](const QSqlQuery &q) {
            x.abrir(4, QStringLiteral("animal"));
            x.elemento(8, QStringLiteral("id"), QString::number(++numero));
            x.elemento(8, QStringLiteral("raza"), texto(q, "RACA"));
            x.elemento(8, QStringLiteral("proposito"), texto(q, "APTIDAO"));
            x.elemento(8, QStringLiteral("sexo"), texto(q, "SEXO"));
            x.elemento(8, QStringLiteral("dio"), texto(q, "COD_ANIMAL"));
            x.elemento(8, QStringLiteral("fecha_nacimiento"), dataXml(q, "DATA_NASCIMENTO"));
            // fecha_ingreso is the typed date, not a value from the row.
            x.elemento(8, QStringLiteral("fecha_ingreso"), dia);
            x.fechar(4);
        }, m_erro);
        break;
    }
    case MensagemCruz::Baixa:
        ok = percorrer(m_conexao, SqlBaixa, {sessao}, [&](const QSqlQuery &q) {
            if (semAnimal(q)) {
                ++r.semAnimal;
                return;
            }
            x.abrir(4, QStringLiteral("animal"));
            x.elemento(8, QStringLiteral("dio"), texto(q, "COD_ANIMAL"));
            x.elemento(8, QStringLiteral("tipo_baja"), texto(q, "CAUSA"));
            // detalle_baja is always empty here, and fecha_baja is the typed date rather than the
            // row's DATA.
            x.elemento(8, QStringLiteral("detalle_baja"), QString());
            x.elemento(8, QStringLiteral("fecha_baja"), dia);
            x.fechar(4);
        }, m_erro);
        break;
    case MensagemCruz::Vacinas:
        porAnimal(
            "2",
            [&](const QSqlQuery &q) {
                // Vaccinations carry the code as an attribute of animal and nest their entries
                // inside vacunas.
                x.abrir(4, QStringLiteral("animal"), {{QStringLiteral("dio"), texto(q, "COD_ANIMAL")}});
                x.abrir(8, QStringLiteral("vacunas"));
            },
            [&](const QSqlQuery &q) {
                // Each vaccination is an empty element with all of its data in attributes.
                x.vazio(12, QStringLiteral("vacuna"),
                        {{QStringLiteral("Id"), texto(q, "EVENTO")},
                         {QStringLiteral("fecha_vacuna"), dia},
                         {QStringLiteral("laboratorio"), texto(q, "LABORATORIO")},
                         {QStringLiteral("serie"), texto(q, "SERIE")}});
            },
            [&] {
                // The inner vacunas closes before animal.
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
                // Written on closing, so the date follows the animal's list of tratamiento
                // elements.
                x.elemento(8, QStringLiteral("fecha_tratamiento"), dia);
                x.fechar(4);
            });
        break;
    case MensagemCruz::TrocaIdent:
        ok = percorrer(m_conexao, SqlTroca, {sessao, sessao, sessao}, [&](const QSqlQuery &q) {
            // Only animals with a previous tag are written; the others are not counted as missing.
            if (texto(q, "TAG_ANTERIOR").isEmpty())
                return;
            x.abrir(4, QStringLiteral("animal"));
            x.elemento(8, QStringLiteral("dioanterior"), texto(q, "TAG_ANTERIOR"));
            x.elemento(8, QStringLiteral("dionuevo"), texto(q, "TAG"));
            x.elemento(8, QStringLiteral("fecha_cambio"), dia);
            x.fechar(4);
        }, m_erro);
        break;
    case MensagemCruz::Entrada:
    case MensagemCruz::Saida: {
        // Entrada filters TIPO E and Saida TIPO S, bound after the session.
        const QString tipo = mensagem == MensagemCruz::Entrada ? QStringLiteral("E") : QStringLiteral("S");
        ok = percorrer(m_conexao, SqlMovimentos + QStringLiteral(" AND M.TIPO = ? ORDER BY M.ID_MOV"), {sessao, tipo},
                       [&](const QSqlQuery &q) {
                           if (semAnimal(q)) {
                               ++r.semAnimal;
                               return;
                           }
                           x.abrir(4, QStringLiteral("animal"));
                           x.elemento(8, QStringLiteral("guia"), texto(q, "NR_GTA"));
                           x.elemento(8, QStringLiteral("fecha_movimiento"), dia);
                           x.elemento(8, QStringLiteral("dio"), texto(q, "COD_ANIMAL"));
                           x.fechar(4);
                       }, m_erro);
        break;
    }
    }
    // Any failure, including one set by porAnimal, returns before animales closes.
    if (!ok)
        return std::nullopt;
    x.fechar(0);
    r.conteudo = x.documento();
    return r;
}

QDate DataDigitadaXml(const QString &texto)
{
    // DataValida gates the conversion, and rejected text yields an invalid QDate.
    if (!DataValida(texto))
        return {};
    return TextoParaData(texto);
}

} // namespace bovanta
