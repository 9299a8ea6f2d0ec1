// The reproduction history and evaluation kinds: "REPRODUCAO",
// "AVALIACAO_REPRODUTIVA_FEMEAS", "ACOMPANHAMENTO_MACHOS".
#include "reports/filtro/tiposreproducao.h"
#include "core/dados/comandobd.h"

#include "reports/filtro/esperamotor.h"
#include "reports/filtro/ordenacaograde.h"
#include "reports/filtro/tipopartes.h"
#include "reports/relatorios/previasreproducao.h"
#include "core/base/rotinas.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/transacao.h"
#include "core/base/textos.h"
#include "reports/filtro/leiturarelatorio.h"
#include "reports/impressao/visualizacao.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace bovanta {

namespace {

QString TextoColunaReproducao(const Consulta &q, int linha, int coluna)
{
    return coluna < 0 ? QString() : q.valorEm(linha, coluna).toString().trimmed();
}

// Two texts that the language's order holds equal, told apart letter by
// letter, case folded, and where only the case differs the small letter
// first (the engine's order of such texts): below 0 when the first goes
// first, 0 for the same text.
int MinusculasAntes(const QString &a, const QString &b)
{
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i) {
        const QChar x = a.at(i), y = b.at(i);
        if (x == y)
            continue;
        const char16_t fx = x.toCaseFolded().unicode(), fy = y.toCaseFolded().unicode();
        if (fx != fy)
            return fx < fy ? -1 : 1;
        if (x.isUpper() != y.isUpper())
            return x.isUpper() ? 1 : -1;
        return x.unicode() < y.unicode() ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

QVariantMap ParametrosPeriodoCobertura(const FiltroRelatorio &f)
{
    return {{QStringLiteral("P30"), f.pesagemInicio}, {QStringLiteral("P31"), f.pesagemFim}};
}

// Up to this many animals their rows (positive diagnoses, coverings,
// births) are read animal by animal; above, all the farm's at once.
constexpr int LimiteDiagnosticosPorVaca = 200;

// A prepared forward-only read, its values bound in order; false with the
// error.
bool Ler(ComandoBD &q, const QString &sql, const QVariantList &valores, QSqlError &erro)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        erro = q.lastError();
        return false;
    }
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec()) {
        erro = q.lastError();
        return false;
    }
    return true;
}

// Runs a read (its values bound in order, the period first when it has one)
// once for the whole farm or, for up to LimiteDiagnosticosPorVaca animals,
// once per animal through the animal's index (`porAnimal` appended to the
// statement with one more value, the animal's key); each row goes to
// `linha`.
QSqlError LerPorPeriodoOuAnimal(const QSqlDatabase &banco, const QString &sql, const QString &porAnimal,
                                const QVariantList &valores, const QList<qint64> &animais,
                                const std::function<void(const QSqlQuery &)> &linha)
{
    QSqlError erro;
    ComandoBD q(banco);
    if (animais.size() > LimiteDiagnosticosPorVaca) {
        if (!Ler(q, sql, valores, erro))
            return erro;
        while (q.next())
            linha(q);
        return q.lastError();
    }
    q.setForwardOnly(true);
    if (!q.prepare(sql + porAnimal))
        return q.lastError();
    for (const qint64 animal : animais) {
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(i, valores.at(i));
        q.bindValue(int(valores.size()), animal);
        if (!q.exec())
            return q.lastError();
        while (q.next())
            linha(q);
        if (q.lastError().isValid())
            return q.lastError();
    }
    return {};
}

// The positive diagnoses of these cows, in order for the interval pass.
QSqlError LerDiagnosticosPositivos(const QString &conexao, const QSet<long long> &vacas, DiagnosticosPositivos &d)
{
    QList<qint64> animais(vacas.cbegin(), vacas.cend());
    std::sort(animais.begin(), animais.end());
    const QSqlError erro = LerPorPeriodoOuAnimal(
        Consulta(conexao).banco(),
        QStringLiteral("SELECT FG_ID_ANIMAL, DATA, DATA_COBERTURA FROM DIAGNOSTICOS WHERE PRENHA = 'S'"),
        QStringLiteral(" AND FG_ID_ANIMAL = ?"), {}, animais,
        [&](const QSqlQuery &q) { d.adicionar(q.value(0).toLongLong(), q.value(1).toDate(), q.value(2).toDate()); });
    if (erro.isValid())
        return erro;
    d.ordenar();
    return {};
}

// The calving's number that counts twins once: NROPARTO less the cow's
// second births of a covering (a calving whose covering has one of a lower
// number) numbered up to it; twins numbered 1 and 2 are her first calving,
// the next one her second. Every calving of the cows is read once.
class SegundosPartos
{
public:
    QSqlError ler(const QString &conexao, const QSet<long long> &vacas)
    {
        QList<qint64> animais(vacas.cbegin(), vacas.cend());
        std::sort(animais.begin(), animais.end());
        QHash<QPair<qint64, QDate>, qint64> menor; // cow and covering: the lowest number
        std::vector<std::tuple<qint64, QDate, qint64>> todos;
        const QSqlError erro = LerPorPeriodoOuAnimal(
            Consulta(conexao).banco(),
            QStringLiteral("SELECT FG_ID_ANIMAL, DATA_COBERTURA, NROPARTO FROM PARTOS"
                           " WHERE DATA_COBERTURA IS NOT NULL AND NROPARTO IS NOT NULL"),
            QStringLiteral(" AND FG_ID_ANIMAL = ?"), {}, animais, [&](const QSqlQuery &q) {
                const qint64 vaca = q.value(0).toLongLong(), numero = q.value(2).toLongLong();
                const QDate cobertura = q.value(1).toDate();
                todos.emplace_back(vaca, cobertura, numero);
                const auto i = menor.find({vaca, cobertura});
                if (i == menor.end())
                    menor.insert({vaca, cobertura}, numero);
                else
                    *i = qMin(*i, numero);
            });
        if (erro.isValid())
            return erro;
        for (const auto &[vaca, cobertura, numero] : todos)
            if (menor.value({vaca, cobertura}) < numero)
                m_segundos[vaca].push_back(numero);
        return {};
    }

    qint64 numeroParto(qint64 vaca, qint64 numero) const
    {
        qint64 antes = 0;
        for (const qint64 n : m_segundos.value(vaca))
            antes += n <= numero ? 1 : 0;
        return numero - antes;
    }

private:
    QHash<qint64, QList<qint64>> m_segundos; // per cow
};

} // namespace

// ---- "REPRODUCAO" -----------------------------------------------------------

bool TipoReproducao::perguntarOpcoes(ExecucaoRelatorio &e)
{
    return PerguntarEstiloRelatorio(e, 309);
}

namespace {

// The coverings of the period the report's filter keeps (every one, the
// pregnant ones or the empty ones); the period named :P30 and :P31, or
// bound in order.
QString CondicaoCoberturas(const FiltroRelatorio &f, const QString &alias, bool posicional = false)
{
    QString c = (posicional ? QStringLiteral("%1.DATA BETWEEN ? AND ?") : QStringLiteral("%1.DATA BETWEEN :P30 AND :P31"))
                    .arg(alias);
    if (f.cobertura == 0)
        c += QStringLiteral(" AND %1.CONTROLE = '2'").arg(alias);
    else if (f.cobertura == 1)
        c += QStringLiteral(" AND %1.CONTROLE = '1'").arg(alias);
    return c;
}

// A cow's covering, birth or diagnosis found by the cow (her row of the
// report's statement while read, then her place in its order) and the
// covering's date: the coverings in their printed order go up by it.
quint64 ChaveCobertura(int vaca, const QDate &data)
{
    return (quint64(quint32(vaca)) << 32) | quint32(data.toJulianDay());
}

// The row of each cow of the report, by her key. The keys of a farm's
// animals come from one generator and lie close together: a table by key
// finds a place at once; keys spread far apart are found in the hash.
class LugaresVacas
{
public:
    explicit LugaresVacas(const QHash<qint64, int> &vacas) : m_vacas(vacas)
    {
        qint64 maior = -1;
        for (auto it = vacas.keyBegin(); it != vacas.keyEnd(); ++it) {
            if (*it < 0)
                return;
            maior = qMax(maior, *it);
        }
        if (maior >= 4 * qint64(vacas.size()) + 65536)
            return;
        m_tabela.assign(size_t(maior + 1), -1);
        for (auto it = vacas.cbegin(); it != vacas.cend(); ++it)
            m_tabela[size_t(it.key())] = it.value();
        m_porTabela = true;
    }
    // -1: not a cow of the report.
    int lugar(qint64 animal) const
    {
        if (m_porTabela)
            return animal >= 0 && animal < qint64(m_tabela.size()) ? m_tabela[size_t(animal)] : -1;
        const auto it = m_vacas.constFind(animal);
        return it == m_vacas.constEnd() ? -1 : *it;
    }

private:
    const QHash<qint64, int> &m_vacas;
    std::vector<int> m_tabela;
    bool m_porTabela = false;
};

// Walks a vector ordered by `chave` along keys that only go up: the entry
// of a key, or none.
template<class T>
class Cursor
{
public:
    explicit Cursor(const std::vector<T> &v) : m_v(v) {}
    const T *achar(quint64 chave)
    {
        while (m_i < m_v.size() && m_v[m_i].chave < chave)
            ++m_i;
        return m_i < m_v.size() && m_v[m_i].chave == chave ? &m_v[m_i] : nullptr;
    }

private:
    const std::vector<T> &m_v;
    size_t m_i = 0;
};

// The one-character texts of the coverings (kind, control); 0 for a null,
// an empty or a longer text.
char Letra(const QSqlQuery &q, int coluna)
{
    if (q.isNull(coluna))
        return 0;
    const QString t = q.value(coluna).toString();
    return t.size() == 1 && t.at(0).unicode() < 0x80 ? char(t.at(0).unicode()) : 0;
}

// The code and the management name of some animals (the bulls of the
// coverings), read by key a block at a time through one prepared statement
// (a short last block repeats its last key).
struct NomesAnimal
{
    QString codigo, nome;
};
QSqlError LerNomesAnimais(const QSqlDatabase &banco, const QList<qint64> &ids, QHash<qint64, NomesAnimal> &nomes)
{
    if (ids.isEmpty())
        return {};
    const int porLeitura = int(qMin<qsizetype>(ids.size(), 100));
    QStringList marcas;
    for (int i = 0; i < porLeitura; ++i)
        marcas << QStringLiteral("?");
    ComandoBD q(banco);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT ID_ANIMAL, COD_ANIMAL, NOME FROM ANIMAIS WHERE ID_ANIMAL IN (%1)")
                       .arg(marcas.join(QLatin1Char(',')))))
        return q.lastError();
    for (qsizetype inicio = 0; inicio < ids.size(); inicio += porLeitura) {
        for (int i = 0; i < porLeitura; ++i)
            q.bindValue(i, ids.at(qMin(inicio + i, ids.size() - 1)));
        if (!q.exec())
            return q.lastError();
        while (q.next())
            nomes.insert(q.value(0).toLongLong(),
                         {q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
        if (q.lastError().isValid())
            return q.lastError();
    }
    return {};
}

// The short date texts, each made and kept in the grid once.
class DatasCurtas
{
public:
    explicit DatasCurtas(GradeHistorico &grade) : m_grade(grade) {}
    qint32 indice(const QDate &data)
    {
        if (!data.isValid())
            return 0;
        auto it = m_indices.find(data.toJulianDay());
        if (it == m_indices.end())
            it = m_indices.insert(data.toJulianDay(), m_grade.indiceTexto(DataCurta(data)));
        return *it;
    }

private:
    GradeHistorico &m_grade;
    QHash<qint64, qint32> m_indices;
};

// What the history prints beside a covering, read once per table for the
// period (or cow by cow for a few cows) and matched by cow and covering date.
class LinhasHistorico
{
public:
    // vacas: the cows of the report (key and row of the report's
    // statement). The rows come as the tables give them, by the cow's row.
    QSqlError ler(const QSqlDatabase &banco, const FiltroRelatorio &f, const QHash<qint64, int> &vacas);
    // Each cow's row given her place in the report's order: the coverings
    // in that order, each cow's by date, with one birth and one set of
    // diagnoses per covering.
    void ordenar(const std::vector<int> &lugarDaLinha);

    // The keys are the tables' INTEGER keys: 32 bits hold them, and a
    // whole herd's coverings and diagnoses take half the memory.
    struct Cobertura
    {
        qint32 vaca = 0;   // the cow's row, then her place in the report's order
        qint32 touro = -1, funcionario = -1;
        QDate data;
        qint32 id = 0;
        char tipo = 0, controle = 0;
    };
    // The first birth row of a covering (by key: twins give one line).
    struct Parto
    {
        quint64 chave = 0;
        QDate data;
        QString sexoCria;   // one text for every birth of the same sex
        qint32 id = 0;
        qint32 tipo = -1;
    };
    // The diagnosis that gives a covering its date: the latest (by date,
    // then by key; one without a date after every dated one) of each answer.
    struct Diagnostico
    {
        QDate data;
        qint32 id = 0;
        bool existe = false, comData = false;
        bool depoisDe(const Diagnostico &o) const
        {
            if (!o.existe)
                return existe;
            return std::tie(comData, data, id) > std::tie(o.comData, o.data, o.id);
        }
    };
    struct Diagnosticos
    {
        quint64 chave = 0;
        Diagnostico vazia, prenhe, outra;   // PRENHA 'N', 'S', anything else
        // Of an empty covering the latest saying empty, of the others the
        // latest saying pregnant; when there is none, the latest of the rest.
        const Diagnostico &da(char controle) const
        {
            const bool vaziaPedida = controle == '1';
            const Diagnostico &pedida = vaziaPedida ? vazia : prenhe;
            if (pedida.existe)
                return pedida;
            const Diagnostico &contraria = vaziaPedida ? prenhe : vazia;
            return contraria.depoisDe(outra) ? contraria : outra;
        }
    };

    std::vector<Cobertura> coberturas;   // in the report's order
    // Each by its key (ChaveCobertura), in the order of the keys.
    std::vector<Parto> partos;
    std::vector<Diagnosticos> diagnosticos;
    struct DiagnosticoLido
    {
        quint64 chave;
        Diagnostico d;
        char classe;   // 'N' empty, 'S' pregnant, 0 anything else
    };
    std::vector<DiagnosticoLido> diagnosticosLidos;   // as read
    QHash<qint64, NomesAnimal> touros;
    QHash<qint64, QString> funcionarios;
    QHash<qint64, QString> tiposParto;
};

QSqlError LinhasHistorico::ler(const QSqlDatabase &banco, const FiltroRelatorio &f, const QHash<qint64, int> &vacas)
{
    const QVariantList periodo{f.pesagemInicio, f.pesagemFim};
    QSqlError erro;
    QSet<qint64> idsTouros;
    bool comFuncionario = false;
    QList<qint64> animais(vacas.keyBegin(), vacas.keyEnd());
    std::sort(animais.begin(), animais.end());
    const LugaresVacas lugares(vacas);
    // A first guess: a covering or two per cow.
    coberturas.reserve(size_t(vacas.size()) * 2);
    erro = LerPorPeriodoOuAnimal(
        banco,
        QStringLiteral("SELECT C.FG_ID_ANIMAL, C.DATA, C.ID_COBERTURA, C.TIPO, C.CONTROLE, C.FG_ID_TOURO, "
                       "C.FG_ID_FUNCIONARIO FROM COBERTURAS C WHERE ")
            + CondicaoCoberturas(f, QStringLiteral("C"), true),
        QStringLiteral(" AND C.FG_ID_ANIMAL = ?"), periodo, animais, [&](const QSqlQuery &q) {
            const qint64 animal = q.value(0).toLongLong();
            const int vaca = lugares.lugar(animal);
            if (vaca < 0)
                return;
            Cobertura c;
            c.vaca = vaca;
            c.data = q.value(1).toDate();
            c.id = qint32(q.value(2).toLongLong());
            c.tipo = Letra(q, 3);
            c.controle = Letra(q, 4);
            if (!q.isNull(5)) {
                c.touro = qint32(q.value(5).toLongLong());
                idsTouros.insert(c.touro);
            }
            if (!q.isNull(6)) {
                c.funcionario = qint32(q.value(6).toLongLong());
                comFuncionario = true;
            }
            coberturas.push_back(c);
        });
    if (erro.isValid())
        return erro;
    // The births and diagnoses are gathered as they come; ordenar puts them
    // in the coverings' order and keeps one per covering.
    partos.reserve(coberturas.size());
    QHash<QString, QString> sexos;
    erro = LerPorPeriodoOuAnimal(
        banco,
        QStringLiteral("SELECT FG_ID_ANIMAL, DATA_COBERTURA, ID_PARTO, DATA, FG_ID_TIPO_PARTO, SEXO_CRIA FROM PARTOS "
                       "WHERE DATA_COBERTURA BETWEEN ? AND ?"),
        QStringLiteral(" AND FG_ID_ANIMAL = ?"), periodo, animais, [&](const QSqlQuery &q) {
            const int vaca = q.isNull(0) ? -1 : lugares.lugar(q.value(0).toLongLong());
            if (vaca < 0)
                return;
            const QString sexo = q.value(5).toString().trimmed();
            auto s = sexos.constFind(sexo);
            if (s == sexos.constEnd())
                s = sexos.insert(sexo, sexo);
            partos.push_back({ChaveCobertura(vaca, q.value(1).toDate()), q.value(3).toDate(), *s,
                              qint32(q.value(2).toLongLong()), q.isNull(4) ? -1 : qint32(q.value(4).toLongLong())});
        });
    if (erro.isValid())
        return erro;
    diagnosticosLidos.reserve(coberturas.size());
    erro = LerPorPeriodoOuAnimal(
        banco,
        QStringLiteral("SELECT FG_ID_ANIMAL, DATA_COBERTURA, ID_DIAGNOSTICO, DATA, PRENHA FROM DIAGNOSTICOS WHERE "
                       "DATA_COBERTURA BETWEEN ? AND ?"),
        QStringLiteral(" AND FG_ID_ANIMAL = ?"), periodo, animais, [&](const QSqlQuery &q) {
            const int vaca = q.isNull(0) ? -1 : lugares.lugar(q.value(0).toLongLong());
            if (vaca < 0)
                return;
            DiagnosticoLido l{};
            l.chave = ChaveCobertura(vaca, q.value(1).toDate());
            l.d.existe = true;
            l.d.comData = !q.isNull(3);
            l.d.data = q.value(3).toDate();
            l.d.id = qint32(q.value(2).toLongLong());
            const QString prenha = q.isNull(4) ? QString() : q.value(4).toString();
            l.classe = prenha == QLatin1String("N") ? 'N' : prenha == QLatin1String("S") ? 'S' : 0;
            diagnosticosLidos.push_back(l);
        });
    if (erro.isValid())
        return erro;
    {
        ComandoBD q(banco);
        if (!Ler(q, QStringLiteral("SELECT ID_PARTO, CODIGO FROM TIPOS_DE_PARTOS"), {}, erro))
            return erro;
        while (q.next())
            tiposParto.insert(q.value(0).toLongLong(), q.value(1).toString().trimmed());
    }
    if (comFuncionario) {
        ComandoBD q(banco);
        if (!Ler(q, QStringLiteral("SELECT ID_FUNCIONARIO, LOGIN FROM FUNCIONARIOS"), {}, erro))
            return erro;
        while (q.next())
            funcionarios.insert(q.value(0).toLongLong(), q.value(1).toString().trimmed());
    }
    QList<qint64> ids(idsTouros.cbegin(), idsTouros.cend());
    std::sort(ids.begin(), ids.end());
    return LerNomesAnimais(banco, ids, touros);
}

void LinhasHistorico::ordenar(const std::vector<int> &lugarDaLinha)
{
    const auto lugar = [&](quint64 chave) {
        return (quint64(quint32(lugarDaLinha[size_t(chave >> 32)])) << 32) | (chave & 0xffffffffu);
    };
    for (Cobertura &c : coberturas)
        c.vaca = lugarDaLinha[size_t(c.vaca)];
    // Each cow's coverings in date order (the key orders two of one day).
    std::sort(coberturas.begin(), coberturas.end(), [](const Cobertura &a, const Cobertura &b) {
        return std::tie(a.vaca, a.data, a.id) < std::tie(b.vaca, b.data, b.id);
    });
    // The first birth row (by key) of each covering.
    for (Parto &p : partos)
        p.chave = lugar(p.chave);
    std::sort(partos.begin(), partos.end(),
              [](const Parto &a, const Parto &b) { return std::tie(a.chave, a.id) < std::tie(b.chave, b.id); });
    partos.erase(std::unique(partos.begin(), partos.end(),
                             [](const Parto &a, const Parto &b) { return a.chave == b.chave; }),
                 partos.end());
    for (DiagnosticoLido &l : diagnosticosLidos)
        l.chave = lugar(l.chave);
    std::sort(diagnosticosLidos.begin(), diagnosticosLidos.end(),
              [](const DiagnosticoLido &a, const DiagnosticoLido &b) { return a.chave < b.chave; });
    diagnosticos.clear();
    for (const DiagnosticoLido &l : diagnosticosLidos) {
        if (diagnosticos.empty() || diagnosticos.back().chave != l.chave) {
            diagnosticos.emplace_back();
            diagnosticos.back().chave = l.chave;
        }
        Diagnosticos &ds = diagnosticos.back();
        Diagnostico &classe = l.classe == 'N' ? ds.vazia : l.classe == 'S' ? ds.prenhe : ds.outra;
        if (l.d.depoisDe(classe))
            classe = l.d;
    }
    diagnosticosLidos = {};
}

} // namespace

GradeHistorico::GradeHistorico()
    : m_titulos{QStringLiteral("ID_ANIMAL"), QStringLiteral("COD. ANIMAL"), QStringLiteral("DATA NASCIMENTO"),
                QStringLiteral("DATA COBERTURA"), QStringLiteral("TIPO"), QStringLiteral("TOURO"),
                QStringLiteral("INSEMINADOR"), QStringLiteral("DT. DIAG"), QStringLiteral("DIAG."),
                QStringLiteral("DT. PARTO"), QStringLiteral("TIPO"), QString(), QString()}
{
    limpar();
}

void GradeHistorico::limpar()
{
    m_vacas.clear();
    m_linhas.clear();
    m_textos.assign(1, QString());
    m_indices.clear();
    m_indices.insert(QString(), 0);
}

void GradeHistorico::reservar(qsizetype linhas, qsizetype vacas)
{
    m_linhas.reserve(size_t(linhas));
    m_vacas.reserve(size_t(vacas));
}

int GradeHistorico::adicionarVaca(qint64 id, const QString &animal, qint32 nascimento, qint32 idade)
{
    m_vacas.push_back({id, animal, nascimento, idade});
    return int(m_vacas.size()) - 1;
}

qint32 GradeHistorico::indiceTexto(const QString &texto)
{
    if (texto.isEmpty())
        return 0;
    auto it = m_indices.constFind(texto);
    if (it != m_indices.constEnd())
        return *it;
    m_textos.push_back(texto);
    return *m_indices.insert(texto, qint32(m_textos.size()) - 1);
}

void GradeHistorico::adicionarSeparacao()
{
    m_linhas.emplace_back();
}

void GradeHistorico::adicionarCobertura(int vaca, bool primeira, const std::array<qint32, 9> &colunas)
{
    m_linhas.push_back({vaca, primeira, colunas});
}

int GradeHistorico::indiceColuna(const QString &nome) const
{
    bool ok = false;
    const int c = nome.size() > 1 && nome.at(0).toUpper() == QLatin1Char('C') ? nome.mid(1).toInt(&ok) : -1;
    return ok && c >= 0 && c < Colunas ? c : -1;
}

namespace {

// The grid for one of the threads that lay it out: its lines, and its
// shared texts copied into memory of this thread's own.
class GradeHistoricoCopia final : public FonteDados
{
public:
    GradeHistoricoCopia(const GradeHistorico &grade, std::vector<QString> textos)
        : m_grade(grade), m_textos(std::move(textos))
    {
    }
    int quantidade() const override { return m_grade.quantidade(); }
    int indiceColuna(const QString &nome) const override { return m_grade.indiceColuna(nome); }
    QVariant valor(int linha, int coluna) const override { return texto(linha, coluna); }
    QString texto(int linha, int coluna) const override { return m_grade.textoCom(m_textos, linha, coluna); }
    bool leituraParalela() const override { return true; }

private:
    const GradeHistorico &m_grade;
    const std::vector<QString> m_textos;
};

} // namespace

std::unique_ptr<const FonteDados> GradeHistorico::paraThread() const
{
    std::vector<QString> textos;
    textos.reserve(m_textos.size());
    for (const QString &t : m_textos)
        textos.push_back(QString(t.constData(), t.size()));
    return std::make_unique<GradeHistoricoCopia>(*this, std::move(textos));
}

QString GradeHistorico::texto(int linha, int coluna) const
{
    return textoCom(m_textos, linha, coluna);
}

QString GradeHistorico::textoCom(const std::vector<QString> &textos, int linha, int coluna) const
{
    if (linha < 0 || linha >= quantidade() || coluna < 0 || coluna >= Colunas)
        return {};
    const Linha &l = m_linhas[size_t(linha)];
    if (l.vaca < 0)
        return {};
    if (coluna >= 3 && coluna <= 11)
        return textos[size_t(l.colunas[size_t(coluna - 3)])];
    const Vaca &v = m_vacas[size_t(l.vaca)];
    switch (coluna) {
    case 0: return l.primeira ? QString::number(v.id) : QStringLiteral(" ");
    case 1: return l.primeira ? v.animal : QStringLiteral(" ");
    case 2: return l.primeira ? textos[size_t(v.nascimento)] : QStringLiteral(" ");
    default: return l.primeira ? textos[size_t(v.idade)] : QString();
    }
}

QStringList GradeHistorico::operator[](int linha) const
{
    if (linha == 0)
        return m_titulos;
    QStringList r;
    r.reserve(Colunas);
    for (int c = 0; c < Colunas; ++c)
        r << texto(linha - 1, c);
    return r;
}

GradeHistorico::operator GradeRelatorio() const
{
    GradeRelatorio g;
    g.reserve(size());
    for (int i = 0; i < size(); ++i)
        g.push_back((*this)[i]);
    return g;
}

SqlRelatorio TipoReproducao::montarSql(const ExecucaoRelatorio &e) const
{
    // The cows of the period's coverings, each once; their coverings, with
    // what is printed beside each, are read in bulk and matched here
    // (preencher), and the cows put in the language's order there, as the
    // grids order them. Sorting the cows and not every covering row, and
    // reading each table once instead of subqueries per covering, keeps the
    // whole herd to a few plain reads.
    const QString select =
        QStringLiteral("SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.NOME, A.DATA_NASCIMENTO FROM ANIMAIS A JOIN (SELECT "
                       "DISTINCT C.FG_ID_ANIMAL FROM COBERTURAS C WHERE %1) K ON K.FG_ID_ANIMAL = A.ID_ANIMAL")
            .arg(CondicaoCoberturas(e.filtro, QStringLiteral("C")));
    return MontarSelecaoAnimais(e.filtro, {select}, {}, ParametrosPeriodoCobertura(e.filtro), QString());
}

namespace {

// The cows of the history as the report's statement gives them: key, the
// text printed for the animal, birth date, and the text the cows are put in
// order by; the row of each key.
struct VacasHistorico
{
    std::vector<qint64> ids;
    std::vector<QString> animais, ordem;
    std::vector<QDate> nascimentos;
    QHash<qint64, int> linhas;

    VacasHistorico(const Consulta &q, bool manejo)
    {
        const int id = q.indiceColuna(QStringLiteral("ID_ANIMAL")), cod = q.indiceColuna(QStringLiteral("COD_ANIMAL")),
                  nome = q.indiceColuna(QStringLiteral("NOME")),
                  nascimento = q.indiceColuna(QStringLiteral("DATA_NASCIMENTO"));
        const int n = q.quantidadeCarregada();
        ids.reserve(size_t(n));
        animais.reserve(size_t(n));
        ordem.reserve(size_t(n));
        nascimentos.reserve(size_t(n));
        linhas.reserve(n);
        for (int i = 0; i < n; ++i) {
            RelatarEspera(i);   // on the window's thread: the wait stays live
            ids.push_back(q.valorEm(i, id).toLongLong());
            linhas.insert(ids.back(), i);
            ordem.push_back(q.valorEm(i, manejo ? nome : cod).toString());
            animais.push_back(TextoColunaReproducao(q, i, manejo ? nome : cod));
            nascimentos.push_back(nascimento < 0 ? QDate() : q.valorEm(i, nascimento).toDate());
        }
    }
    int quantidade() const { return int(ids.size()); }

    // The cows by animal in the language's order, then by key: linhaVaca
    // gives the row of each place, lugarDaLinha the place of each row.
    void ordenar(std::vector<int> &linhaVaca, std::vector<int> &lugarDaLinha) const
    {
        struct Chave
        {
            QCollatorSortKey texto;
            qint64 animal;
            int linha;
        };
        const int n = quantidade();
        linhaVaca.assign(size_t(n), 0);
        lugarDaLinha.assign(size_t(n), 0);
        const OrdemIdioma o;
        std::vector<Chave> chaves;
        chaves.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            RelatarEspera(i);
            chaves.push_back({o.chave(ordem[size_t(i)]), ids[size_t(i)], i});
        }
        std::sort(chaves.begin(), chaves.end(), [](const Chave &a, const Chave &b) {
            if (const int c = a.texto.compare(b.texto))
                return c < 0;
            return a.animal < b.animal;
        });
        for (int k = 0; k < n; ++k) {
            linhaVaca[size_t(k)] = chaves[size_t(k)].linha;
            lugarDaLinha[size_t(chaves[size_t(k)].linha)] = k;
        }
    }
};

// The grid's lines of the coverings of `h` (in order, each by its cow's
// place) whose cow has place `desde` or later; with `separar`, a blank line
// before the first cow too (the grid follows lines of other cows). The
// cows put in the grid counted in *vacas. `andamento`, when given, is told
// how far it got (on the window's thread: the wait stays live).
void MontarHistorico(const LinhasHistorico &h, const VacasHistorico &v, const std::vector<int> &linhaVaca, int desde,
                     bool separar, const QDate &hoje, bool manejo, GradeHistorico &grade, int *vacas,
                     const std::function<void(qint64)> &andamento)
{
    const QDateTime agora(hoje, QTime(0, 0), Qt::UTC);
    DatasCurtas datas(grade);
    const qint32 tipos[] = {grade.indiceTexto(QStringLiteral("MC")), grade.indiceTexto(QStringLiteral("IA")),
                            grade.indiceTexto(QStringLiteral("MO"))};
    const qint32 diagnosticos[] = {grade.indiceTexto(QStringLiteral("V")), grade.indiceTexto(QStringLiteral("P"))};
    // The bulls', inseminators' and calving kinds' texts by their key; the
    // ages' by the birth's day.
    QHash<qint64, qint32> touros, funcionarios, tiposParto, idades;
    const auto indicePor = [&grade](QHash<qint64, qint32> &indices, qint64 chave, const auto &texto) {
        auto it = indices.constFind(chave);
        if (it == indices.constEnd())
            it = indices.insert(chave, grade.indiceTexto(texto()));
        return *it;
    };
    const auto inicio = std::lower_bound(h.coberturas.begin(), h.coberturas.end(), desde,
                                         [](const LinhasHistorico::Cobertura &c, int lugar) { return c.vaca < lugar; });
    grade.reservar(qsizetype(h.coberturas.end() - inicio) * 2, v.quantidade());
    Cursor partosDa(h.partos);
    Cursor diagnosticosDa(h.diagnosticos);
    int vaca = -1;
    for (auto it = inicio; it != h.coberturas.end(); ++it) {
        if (andamento)
            andamento(qint64(it - inicio));
        const LinhasHistorico::Cobertura &c = *it;
        const bool primeira = it == inicio || (it - 1)->vaca != c.vaca;
        if (primeira) {
            if (it != inicio || separar)
                grade.adicionarSeparacao();   // a blank line between cows
            const int r = linhaVaca[size_t(c.vaca)];
            const QDate nasc = v.nascimentos[size_t(r)];
            qint32 idade = 0;
            if (nasc.isValid()) {
                auto i = idades.constFind(nasc.toJulianDay());
                if (i == idades.constEnd()) {
                    QString texto;
                    IdadeEntreDatas(texto, agora, QDateTime(nasc, QTime(0, 0), Qt::UTC));
                    i = idades.insert(nasc.toJulianDay(), grade.indiceTexto(texto));
                }
                idade = *i;
            }
            vaca = grade.adicionarVaca(v.ids[size_t(r)], v.animais[size_t(r)], datas.indice(nasc), idade);
            if (vacas)
                ++*vacas;
        }
        std::array<qint32, 9> linha{};   // columns 3 to 11
        linha[0] = datas.indice(c.data);
        if (c.tipo >= '0' && c.tipo <= '2')
            linha[1] = tipos[c.tipo - '0'];
        if (c.touro >= 0) {
            linha[2] = indicePor(touros, c.touro, [&] {
                const auto t = h.touros.constFind(c.touro);
                return t == h.touros.constEnd() ? QString() : manejo ? t->nome : t->codigo;
            });
        }
        if (c.funcionario >= 0)
            linha[3] = indicePor(funcionarios, c.funcionario, [&] { return h.funcionarios.value(c.funcionario); });
        const quint64 chave = ChaveCobertura(c.vaca, c.data);
        if (const LinhasHistorico::Diagnosticos *d = diagnosticosDa.achar(chave)) {
            const LinhasHistorico::Diagnostico &dia = d->da(c.controle);
            if (dia.existe && dia.comData)
                linha[4] = datas.indice(dia.data);
        }
        if (c.controle == '1')
            linha[5] = diagnosticos[0];
        else if (c.controle >= '2' && c.controle <= '4')
            linha[5] = diagnosticos[1];
        if (const LinhasHistorico::Parto *p = partosDa.achar(chave)) {
            linha[6] = datas.indice(p->data);
            if (p->tipo >= 0)
                linha[7] = indicePor(tiposParto, p->tipo, [&] { return h.tiposParto.value(p->tipo); });
            linha[8] = grade.indiceTexto(p->sexoCria);
        }
        grade.adicionarCobertura(vaca, primeira, linha);
    }
}

// A report's rows in two parts: those of its first cows, made before the
// pages are, then the rest, made (`segunda`, which gives none when the rows
// stopped coming) on the thread laying the pages out once they reach it.
class FonteEmDuasPartes final : public FonteDados
{
public:
    FonteEmDuasPartes(const FonteDados &primeira, std::function<const FonteDados *()> segunda,
                      std::function<void()> parar)
        : m_primeira(primeira)
        , m_fazerSegunda(std::move(segunda))
        , m_parar(std::move(parar))
    {
    }
    int quantidade() const override { return m_primeira.quantidade() + (m_segunda ? m_segunda->quantidade() : 0); }
    int indiceColuna(const QString &nome) const override { return m_primeira.indiceColuna(nome); }
    QVariant valor(int linha, int coluna) const override { return texto(linha, coluna); }
    QString texto(int linha, int coluna) const override
    {
        const int n = m_primeira.quantidade();
        if (linha < n)
            return m_primeira.texto(linha, coluna);
        return m_segunda ? m_segunda->texto(linha - n, coluna) : QString();
    }
    bool temLinha(int linha) const override
    {
        if (linha >= m_primeira.quantidade() && !m_feita) {
            m_feita = true;
            m_segunda = m_fazerSegunda();
        }
        return linha >= 0 && linha < quantidade();
    }
    void interromper() const override { m_parar(); }

    // Whether there is any row, found where the report's wait stays live
    // (with none among the first cows', the rest are waited for).
    bool temAlguma(const QString &conexao) const
    {
        if (m_primeira.quantidade() > 0)
            return true;
        bool tem = false;
        ExecutarEmEspera(conexao, [&] { tem = temLinha(0); });
        return tem;
    }

private:
    const FonteDados &m_primeira;
    std::function<const FonteDados *()> m_fazerSegunda;
    std::function<void()> m_parar;
    mutable const FonteDados *m_segunda = nullptr;
    mutable bool m_feita = false;
};

// Cows whose rows are made before the pages are: more than the first page
// holds (the history prints a line or more for each, the evaluation one
// for each cow it can evaluate), and few enough to be read cow by cow
// through their index.
constexpr int VacasPrimeirasPaginas = 100;
constexpr int VacasPrimeirasAvaliadas = LimiteDiagnosticosPorVaca;

// Whether a report of this many rows may show its first cows' pages before
// the rest are read: past twice those cows, outside a user action's
// transaction (whose rows are those it sees, read on its connection).
bool AosPoucos(int vacas, const QString &conexao, int primeiras)
{
    return vacas > 2 * primeiras && !Transacao::emTransacao(conexao);
}

// The report's pages from `linhas`; a row that could not be read is shown.
FimRelatorio VisualizarEmDuasPartes(const ExecucaoRelatorio &e, const FonteEmDuasPartes &linhas,
                                    const std::function<LayoutRelatorio()> &layout)
{
    try {
        if (!linhas.temAlguma(e.conexao))
            return FimRelatorio::Vazio;
        VisualizarRelatorio(layout(), linhas, e.janela);
    } catch (const FalhaLeituraRelatorio &f) {
        TratarErroBD(f.erro);
        return FimRelatorio::Erro;
    }
    return FimRelatorio::Entregue;
}

// The history of the cows of `vacas` from the rows of its first cows, read
// through their index on the report's connection; the rest are made from
// `lidas` (read by `resto`) once the pages reach them.
FimRelatorio HistoricoAosPoucos(ExecucaoRelatorio &e, const VacasHistorico &vacas, LeituraAParte &resto,
                                LinhasHistorico &lidas, const QDate &hoje, GradeHistorico &grade,
                                const std::function<LayoutRelatorio()> &layout)
{
    const bool manejo = e.filtro.porManejo;
    grade.limpar();
    e.totalAnimais = 0;
    std::vector<int> linhaVaca, lugarDaLinha;
    vacas.ordenar(linhaVaca, lugarDaLinha);
    QHash<qint64, int> primeiras;
    for (int k = 0; k < VacasPrimeirasPaginas && k < vacas.quantidade(); ++k) {
        const int r = linhaVaca[size_t(k)];
        primeiras.insert(vacas.ids[size_t(r)], r);
    }
    LinhasHistorico h;
    QSqlError erro;
    // Read where the report's wait stays live (its Cancel answers).
    ExecutarEmEspera(e.conexao, [&] { erro = h.ler(Consulta(e.conexao).banco(), e.filtro, primeiras); });
    if (erro.isValid()) {
        TratarErroBD(erro);
        return FimRelatorio::Erro;
    }
    resto.comecar();
    h.ordenar(lugarDaLinha);
    MontarHistorico(h, vacas, linhaVaca, 0, false, hoje, manejo, grade, &e.totalAnimais, RelatarEspera);
    // The rest's lines; the total of cows printed counted on, before the summary.
    GradeHistorico restantes;
    const FonteEmDuasPartes linhas(
        grade,
        [&]() -> const FonteDados * {
            if (!resto.lida())
                return nullptr;   // the pages stopped meanwhile
            lidas.ordenar(lugarDaLinha);
            MontarHistorico(lidas, vacas, linhaVaca, VacasPrimeirasPaginas, grade.quantidade() > 0, hoje, manejo,
                            restantes, &e.totalAnimais, {});
            return &restantes;
        },
        [&] { resto.parar(); });
    return VisualizarEmDuasPartes(e, linhas, layout);
}

} // namespace

QSqlError TipoReproducao::preencher(ExecucaoRelatorio &e, Consulta &q)
{
    const bool manejo = e.filtro.porManejo;
    grade.limpar();
    e.totalAnimais = 0;
    // The cows by animal (management name or internal number) in the
    // language's order, then by key. They are put in order while the
    // period's rows are read (keyed by the cow's row, vacas).
    const VacasHistorico vacas(q, manejo);
    std::vector<int> linhaVaca, lugarDaLinha;
    LinhasHistorico h;
    QSqlError erro;
    // Read where the report's wait stays live (its Cancel answers).
    ExecutarEmEspera(
        e.conexao, [&] { erro = h.ler(Consulta(e.conexao).banco(), e.filtro, vacas.linhas); }, nullptr,
        [&] { vacas.ordenar(linhaVaca, lugarDaLinha); });
    if (erro.isValid())
        return erro;
    h.ordenar(lugarDaLinha);
    MontarHistorico(h, vacas, linhaVaca, 0, false, hoje, manejo, grade, &e.totalAnimais, RelatarEspera);
    return {};
}

FimRelatorio TipoReproducao::entregar(ExecucaoRelatorio &e, Consulta &qrLISTA)
{
    const auto layout = [&] { return e.estilo == 1 ? TfmPREPRODUTIVO(e) : TfmPReprodutivoResumido(e); };
    // A whole herd's history: the first pages from its first cows' rows,
    // read cow by cow, while the rest are read on a connection of their own
    // (none opening: read whole first, as a short history is).
    if (AosPoucos(qrLISTA.quantidadeCarregada(), e.conexao, VacasPrimeirasPaginas)) {
        const VacasHistorico vacas(qrLISTA, e.filtro.porManejo);
        LinhasHistorico lidas;
        LeituraAParte resto(e.conexao, [&lidas, f = e.filtro, linhas = vacas.linhas](const QString &nome) {
            return lidas.ler(QSqlDatabase::database(nome, false), f, linhas);
        });
        if (resto.aberta())
            return HistoricoAosPoucos(e, vacas, resto, lidas, hoje, grade, layout);
    }
    if (const QSqlError erro = preencher(e, qrLISTA); erro.isValid()) {
        TratarErroBD(erro);
        return FimRelatorio::Erro;
    }
    return VisualizarLinhas(e, grade, layout);
}

// ---- "AVALIACAO_REPRODUTIVA_FEMEAS" ------------------------------------------

SqlRelatorio TipoAvaliacaoFemeas::montarSql(const ExecucaoRelatorio &e) const
{
    // NROPARTO as stored: the evaluation counts twins once (SegundosPartos).
    // The rows come unordered: the cows are put in their order here (avaliar)
    // and each cow's calvings in date order by the computation, which is
    // cheaper than the engine sorting every calving by a language's key; the
    // calving kinds' descriptions, a small table, are read once.
    const QString select = QStringLiteral(
        "SELECT A.COD_ANIMAL, A.NOME, B.FG_ID_ANIMAL, B.DATA, B.DATA_COBERTURA, B.NROPARTO, B.FG_ID_TIPO_PARTO FROM "
        "PARTOS B JOIN ANIMAIS A ON B.FG_ID_ANIMAL = A.ID_ANIMAL");
    return MontarSelecaoAnimais(e.filtro, {select},
                                {QStringLiteral("(B.FG_ID_TIPO_PARTO <> 5)"),
                                 QStringLiteral("(B.DATA_COBERTURA BETWEEN :P30 AND :P31)")},
                                ParametrosPeriodoCobertura(e.filtro), QString());
}

namespace {

// The calvings of the evaluation's statement, as it gives them: each with
// its number and calving kind's key as stored; the cows as they first come
// (key and internal number).
struct PartosLidos
{
    std::vector<PartoAvaliado> partos;
    std::vector<std::optional<qint64>> numeros, tipos;
    QSet<long long> vacas;
    std::vector<std::pair<long long, QString>> primeiras;

    PartosLidos(const Consulta &q, bool manejo)
    {
        auto coluna = [&q](const char *nome) { return q.indiceColuna(QLatin1String(nome)); };
        const int cod = coluna("COD_ANIMAL"), nome = coluna("NOME"), id = coluna("FG_ID_ANIMAL"),
                  data = coluna("DATA"), cobertura = coluna("DATA_COBERTURA"), nro = coluna("NROPARTO"),
                  tipo = coluna("FG_ID_TIPO_PARTO");
        const int n = q.quantidadeCarregada();
        partos.reserve(size_t(n));
        numeros.reserve(size_t(n));
        tipos.reserve(size_t(n));
        const auto chave = [&q](int linha, int c) {
            const QVariant v = c < 0 ? QVariant() : q.valorEm(linha, c);
            return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
        };
        for (int i = 0; i < n; ++i) {
            // The rows are taken on the window's thread: the wait stays live.
            RelatarEspera(i);
            PartoAvaliado p;
            p.idAnimal = q.valorEm(i, id).toLongLong();
            p.animal = TextoColunaReproducao(q, i, manejo ? nome : cod);
            numeros.push_back(chave(i, nro));
            tipos.push_back(chave(i, tipo));
            p.data = q.valorEm(i, data).toDate();
            p.cobertura = q.valorEm(i, cobertura).toDate();
            p.tipoParto = TextoColunaReproducao(q, i, tipo);
            if (!vacas.contains(p.idAnimal)) {
                vacas.insert(p.idAnimal);
                primeiras.emplace_back(p.idAnimal, cod < 0 ? QString() : q.valorEm(i, cod).toString());
            }
            partos.push_back(std::move(p));
        }
    }

    // The cows by internal number in the language's order, two numbers that
    // differ in case only with the small letter first (as the engine sorts
    // them), then by key: each cow's place.
    QHash<long long, int> ordenar() const
    {
        struct Chave
        {
            QCollatorSortKey texto;
            long long animal;
            size_t primeira;
        };
        const OrdemIdioma ordem;
        std::vector<Chave> chaves;
        chaves.reserve(primeiras.size());
        for (size_t k = 0; k < primeiras.size(); ++k) {
            RelatarEspera(qint64(k));
            chaves.push_back({ordem.chave(primeiras[k].second), primeiras[k].first, k});
        }
        std::sort(chaves.begin(), chaves.end(), [&](const Chave &a, const Chave &b) {
            if (const int c = a.texto.compare(b.texto))
                return c < 0;
            if (const int c = MinusculasAntes(primeiras[a.primeira].second, primeiras[b.primeira].second))
                return c < 0;
            return a.animal < b.animal;
        });
        QHash<long long, int> lugar;
        lugar.reserve(qsizetype(chaves.size()));
        for (size_t k = 0; k < chaves.size(); ++k)
            lugar.insert(chaves[k].animal, int(k));
        return lugar;
    }

    // The calvings of the cows whose place `quais` takes (all with none),
    // numbered with twins counted once, each with its kind's description;
    // in the cows' order, each cow's as they came.
    std::vector<PartoAvaliado> daVacas(const QHash<long long, int> &lugar, const std::function<bool(int)> &quais,
                                       const SegundosPartos &segundos, const QHash<qint64, QString> &descricoes)
    {
        std::vector<std::pair<int, size_t>> ordem;
        ordem.reserve(partos.size());
        for (size_t i = 0; i < partos.size(); ++i) {
            const int l = lugar.value(partos[i].idAnimal);
            if (!quais || quais(l))
                ordem.emplace_back(l, i);
        }
        std::stable_sort(ordem.begin(), ordem.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<PartoAvaliado> r;
        r.reserve(ordem.size());
        for (const auto &[l, i] : ordem) {
            PartoAvaliado p = std::move(partos[i]);
            if (numeros[i])
                p.nroParto = QString::number(segundos.numeroParto(p.idAnimal, *numeros[i]));
            if (tipos[i])
                p.descricao = descricoes.value(*tipos[i]);
            r.push_back(std::move(p));
        }
        return r;
    }
};

// The positive diagnoses and the calvings' numbers of `vacas`, read on
// connection `conexao` (the calving kinds' descriptions too, when asked).
QSqlError LerAvaliacao(const QString &conexao, const QSet<long long> &vacas, DiagnosticosPositivos &diagnosticos,
                       SegundosPartos &segundos, QHash<qint64, QString> *descricoes)
{
    QSqlError erro = LerDiagnosticosPositivos(conexao, vacas, diagnosticos);
    if (!erro.isValid())
        erro = segundos.ler(conexao, vacas);
    if (!erro.isValid() && descricoes) {
        ComandoBD d(Consulta(conexao).banco());
        if (Ler(d, QStringLiteral("SELECT ID_PARTO, DESCRICAO FROM TIPOS_DE_PARTOS"), {}, erro))
            while (d.next())
                descricoes->insert(d.value(0).toLongLong(), d.value(1).toString().trimmed());
    }
    return erro;
}

AvaliacaoFemeas AvaliarPartos(std::vector<PartoAvaliado> partos, const DiagnosticosPositivos &diagnosticos,
                              std::atomic<qint64> *feitos, bool comPlanilha)
{
    return TfmCALCULOS(
        std::move(partos), [&diagnosticos](long long vaca, const QDate &apos) { return diagnosticos.proximo(vaca, apos); },
        [feitos](qint64 i) {
            if (feitos)
                *feitos = i;
        },
        comPlanilha);
}

// The evaluation's summary from its first cows' calvings, their diagnoses
// and numbers read cow by cow; the rest's from what `resto` reads into
// `diagnosticos` and `segundos`, made once the pages reach them. The count
// of cows evaluated is kept in `avaliacao` (the summary prints it last).
FimRelatorio AvaliacaoAosPoucos(ExecucaoRelatorio &e, PartosLidos &lidos, LeituraAParte &resto,
                                const DiagnosticosPositivos &diagnosticos, const SegundosPartos &segundos,
                                AvaliacaoFemeas &avaliacao, const std::function<LayoutRelatorio()> &layout)
{
    const QHash<long long, int> lugarVaca = lidos.ordenar();
    QSet<long long> primeiras;
    for (auto it = lugarVaca.cbegin(); it != lugarVaca.cend(); ++it)
        if (it.value() < VacasPrimeirasAvaliadas)
            primeiras.insert(it.key());
    DiagnosticosPositivos diagnosticosPrimeiras;
    SegundosPartos segundosPrimeiras;
    QSqlError erro;
    // Read where the report's wait stays live (its Cancel answers).
    ExecutarEmEspera(e.conexao, [&] {
        erro = LerAvaliacao(e.conexao, primeiras, diagnosticosPrimeiras, segundosPrimeiras, nullptr);
    });
    if (erro.isValid()) {
        TratarErroBD(erro);
        return FimRelatorio::Erro;
    }
    resto.comecar();
    avaliacao = AvaliarPartos(
        lidos.daVacas(lugarVaca, [](int lugar) { return lugar < VacasPrimeirasAvaliadas; }, segundosPrimeiras, {}),
        diagnosticosPrimeiras, nullptr, false);
    GradeRelatorio resumo{QStringList(4, QString())};
    resumo += avaliacao.resumo;
    const DadosGrade dasPrimeiras(resumo, 4);
    GradeRelatorio resumoResto{QStringList(4, QString())};
    const DadosGrade doResto(resumoResto, 4);
    const FonteEmDuasPartes linhas(
        dasPrimeiras,
        [&]() -> const FonteDados * {
            if (!resto.lida())
                return nullptr;   // the pages stopped meanwhile
            const AvaliacaoFemeas r = AvaliarPartos(
                lidos.daVacas(lugarVaca, [](int lugar) { return lugar >= VacasPrimeirasAvaliadas; }, segundos, {}),
                diagnosticos, nullptr, false);
            resumoResto += r.resumo;
            avaliacao.vacasAvaliadas += r.vacasAvaliadas;
            return &doResto;
        },
        [&] { resto.parar(); });
    return VisualizarEmDuasPartes(e, linhas, layout);
}

} // namespace

QSqlError TipoAvaliacaoFemeas::avaliar(const ExecucaoRelatorio &e, Consulta &q, bool comPlanilha)
{
    PartosLidos lidos(q, e.filtro.porManejo);
    // The cows' order worked out while the diagnoses are read.
    QHash<long long, int> lugarVaca;
    DiagnosticosPositivos diagnosticos;
    SegundosPartos segundos;
    QHash<qint64, QString> descricoes;   // printed on the work sheet only
    // Read where the report's wait stays live (its Cancel answers).
    QSqlError erro;
    ExecutarEmEspera(
        e.conexao,
        [&] { erro = LerAvaliacao(e.conexao, lidos.vacas, diagnosticos, segundos, comPlanilha ? &descricoes : nullptr); },
        nullptr, [&] { lugarVaca = lidos.ordenar(); });
    if (erro.isValid())
        return erro;
    // The computation over the herd's calvings (and letting its rows go)
    // on a thread of its own: the window answers meanwhile.
    std::atomic<qint64> feitos{0};
    ExecutarEmEspera(
        e.conexao,
        [&] {
            avaliacao = AvaliarPartos(lidos.daVacas(lugarVaca, {}, segundos, descricoes), diagnosticos, &feitos,
                                      comPlanilha);
        },
        &feitos);
    return {};
}

FimRelatorio TipoAvaliacaoFemeas::entregar(ExecucaoRelatorio &e, Consulta &qrLISTA)
{
    const auto layout = [&] { return TfmPAVALIACAO_REPRODUTIVA_FEMEAS(e, avaliacao.vacasAvaliadas); };
    // The report prints the summary only. A whole herd's: the first pages
    // from its first cows, their diagnoses and calvings read cow by cow,
    // while the rest are read on a connection of their own.
    if (AosPoucos(qrLISTA.quantidadeCarregada(), e.conexao, VacasPrimeirasAvaliadas)) {
        PartosLidos lidos(qrLISTA, e.filtro.porManejo);
        DiagnosticosPositivos diagnosticos;
        SegundosPartos segundos;
        LeituraAParte resto(e.conexao, [&, vacas = lidos.vacas](const QString &nome) {
            return LerAvaliacao(nome, vacas, diagnosticos, segundos, nullptr);
        });
        if (resto.aberta())
            return AvaliacaoAosPoucos(e, lidos, resto, diagnosticos, segundos, avaliacao, layout);
    }
    if (const QSqlError erro = avaliar(e, qrLISTA, false); erro.isValid()) {
        TratarErroBD(erro);
        return FimRelatorio::Erro;
    }
    if (avaliacao.vacasAvaliadas == 0)
        return FimRelatorio::Vazio;
    GradeRelatorio resumo{QStringList(4, QString())};
    resumo += avaliacao.resumo;
    return VisualizarGrade(e, resumo, 4, layout);
}

// ---- "ACOMPANHAMENTO_MACHOS" -------------------------------------------------

namespace {

// The bulls' coverings of the period with the cow's name, in the order they
// are stored.
struct CoberturaTouro
{
    QString tipo, controle, vaca;
    bool comTipo = false;
};

QSqlError LerCoberturasTouros(const QSqlDatabase &banco, const FiltroRelatorio &f, const QHash<qint64, int> &touros,
                              std::vector<std::vector<CoberturaTouro>> &coberturas)
{
    // A few bulls through the bulls' index, a whole herd in one read.
    QList<qint64> ids(touros.keyBegin(), touros.keyEnd());
    std::sort(ids.begin(), ids.end());
    return LerPorPeriodoOuAnimal(
        banco,
        QStringLiteral("SELECT B.FG_ID_TOURO, B.TIPO, B.CONTROLE, V.NOME FROM COBERTURAS B LEFT JOIN ANIMAIS V ON "
                       "V.ID_ANIMAL = B.FG_ID_ANIMAL WHERE B.DATA BETWEEN ? AND ? AND B.FG_ID_TOURO IS NOT NULL"),
        QStringLiteral(" AND B.FG_ID_TOURO = ?"), {f.pesagemInicio, f.pesagemFim}, ids, [&](const QSqlQuery &q) {
            const auto touro = touros.constFind(q.value(0).toLongLong());
            if (touro == touros.constEnd())
                return;
            coberturas[size_t(*touro)].push_back({q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                                                  q.value(3).toString().trimmed(), !q.isNull(1)});
        });
}

} // namespace

SqlRelatorio TipoAcompanhamentoMachos::montarSql(const ExecucaoRelatorio &e) const
{
    // The bulls of the period's coverings, each once, in the report's order;
    // their coverings and counts come from one read of the period's
    // coverings, grouped here (preencher), not from counts per covering row.
    const QString select = QStringLiteral(
        "SELECT A.ID_ANIMAL, A.COD_ANIMAL AS CODIGO, A.NOME AS NOME FROM ANIMAIS A JOIN (SELECT DISTINCT FG_ID_TOURO "
        "FROM COBERTURAS WHERE DATA BETWEEN :P30 AND :P31) K ON K.FG_ID_TOURO = A.ID_ANIMAL");
    QStringList condicoes;
    // "Ignorar mortos/abatidos" leaves out the dead and sold bulls, but not
    // one whose semen served in the period: a bull's semen outlives his stay
    // on the farm (the insemination picker offers every male for that).
    FiltroRelatorio f = e.filtro;
    if (f.semInativos) {
        f.semInativos = false;
        condicoes << QStringLiteral(
            "((a.FG_ID_CATEGORIA <> 5 AND a.FG_ID_CATEGORIA <> 14) OR a.FG_ID_CATEGORIA IS NULL OR EXISTS (SELECT 1 "
            "FROM COBERTURAS I WHERE I.FG_ID_TOURO = a.ID_ANIMAL AND I.TIPO = '1' AND I.DATA BETWEEN :P30 AND :P31))");
    }
    return MontarSelecaoAnimais(f, {select}, condicoes, ParametrosPeriodoCobertura(e.filtro),
                                QStringLiteral("ORDER BY ") + ChaveOrdemIdioma(QStringLiteral("A.COD_ANIMAL"))
                                    + QStringLiteral(",A.ID_ANIMAL"));
}

QSqlError TipoAcompanhamentoMachos::preencher(ExecucaoRelatorio &e, Consulta &q)
{
    const int id = q.indiceColuna(QStringLiteral("ID_ANIMAL")), codigo = q.indiceColuna(QStringLiteral("CODIGO")),
              nome = q.indiceColuna(QStringLiteral("NOME"));
    touros = {{TextoIdioma(1424), TextoIdioma(1425), TextoIdioma(1426),
               TextoIdioma(1427), TextoIdioma(1428), QStringLiteral("PARIDAS"),
               QStringLiteral("ABORTOS"), QStringLiteral("% PARIDAS"), QStringLiteral("I.S."), QString()}};
    coberturas = {QStringList(6, QString())};
    e.totalAnimais = 0;
    const int n = q.quantidadeCarregada();
    QHash<qint64, int> indices;
    indices.reserve(n);
    for (int i = 0; i < n; ++i)
        indices.insert(q.valorEm(i, id).toLongLong(), i);
    std::vector<std::vector<CoberturaTouro>> porTouro(size_t(qMax(n, 0)));
    QSqlError erro;
    // Read where the report's wait stays live (its Cancel answers).
    ExecutarEmEspera(e.conexao,
                     [&] { erro = LerCoberturasTouros(Consulta(e.conexao).banco(), e.filtro, indices, porTouro); });
    if (erro.isValid())
        return erro;

    QSet<QString> vistos;
    for (int i = 0; i < n; ++i) {
        RelatarEspera(i);
        const std::vector<CoberturaTouro> &lista = porTouro[size_t(i)];
        if (lista.empty())
            continue;   // none left since the bulls were read
        const QString cod = TextoColunaReproducao(q, i, codigo), nomeTouro = TextoColunaReproducao(q, i, nome),
                      idTouro = TextoColunaReproducao(q, i, id);
        if (!vistos.contains(cod)) {
            vistos.insert(cod);
            // Of each result the coverings that have a kind.
            int porControle[5] = {0, 0, 0, 0, 0};
            for (const CoberturaTouro &c : lista) {
                if (c.comTipo && c.controle.size() == 1 && c.controle.at(0) >= QLatin1Char('0')
                    && c.controle.at(0) <= QLatin1Char('4'))
                    ++porControle[c.controle.at(0).unicode() - u'0'];
            }
            const int nCoberturas = int(lista.size()), nParidas = porControle[3];
            const FigurasTouro f = CalcularFigurasTouro(nCoberturas, nParidas);
            touros.push_back({cod, QString::number(nCoberturas), QString::number(porControle[2]),
                              QString::number(porControle[1]), QString::number(porControle[0]),
                              QString::number(nParidas), QString::number(porControle[4]), f.taxaParicao,
                              f.indiceServico, nomeTouro});
            ++e.totalAnimais;
        }
        for (const CoberturaTouro &c : lista)
            coberturas.push_back({idTouro, cod, nomeTouro, c.tipo, c.controle, c.vaca});
    }
    return {};
}

FimRelatorio TipoAcompanhamentoMachos::entregar(ExecucaoRelatorio &e, Consulta &qrLISTA)
{
    if (const QSqlError erro = preencher(e, qrLISTA); erro.isValid()) {
        TratarErroBD(erro);
        return FimRelatorio::Erro;
    }
    return VisualizarGrade(e, touros, 10, [&] { return TfmPACOMPANHAMENTO_M(e); });
}

} // namespace bovanta
