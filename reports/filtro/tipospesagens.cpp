#include "reports/filtro/tipospesagens.h"

#include "reports/filtro/leiturarelatorio.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/filtro/tipoanimais.h"
#include "reports/impressao/moldura.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/textosentrethreads.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/base/rotinas.h"
#include "core/base/textos.h"
#include "core/dados/consulta.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>
#include <cstdlib>

namespace bovanta {

double PesoTotalRelatorio = 0;

// Names unique in the library: it is built in unity batches.
namespace {

// Each weighing of the period that has an entry kind, with the animal's
// latest earlier weighing of any date: days between them ('-' for none) and
// the daily gain (0 for none). Of several weighings on that earlier date
// (a weighing and the copy a group or category change adds the same day)
// the gain takes one weight: the largest with an entry kind, else the
// largest of the day. An animal's weighings are found through its index,
// animal by animal as the herd is read in order: nothing is grouped or
// sorted over the whole herd before the first row (rows alike in every
// column print once: SqlRelatorio::semRepetidas).
QString TabelaPesagens(bool analitico)
{
    const QString extras = analitico ? QStringLiteral("pesagem.idade, pesagem.fg_id_situacao_pesagem, ") : QString();
    return QStringLiteral(
               "left join (select %1pesagem.data, pesagem.fg_id_animal as fg_id_animal, pesagem.peso as peso,"
               " coalesce(pesagem.data - pesagem_ant.data,'-') as dias, pesagem.tipo_lancamento,"
               " case when pesagem.data - pesagem_ant.data > 0 then (pesagem.peso - pesagem_ant.peso)/(pesagem.data - "
               "pesagem_ant.data) else 0 end as GPD"
               " from pesagens pesagem left join pesagens pesagem_ant on pesagem_ant.id_pesagens ="
               " (select first 1 p2.id_pesagens from pesagens p2 where p2.fg_id_animal = pesagem.fg_id_animal and"
               " p2.data < pesagem.data order by p2.data desc, case when p2.tipo_lancamento is not null then 0 else 1"
               " end, p2.peso desc)"
               " where pesagem.data is not null and"
               " pesagem.tipo_lancamento is not null and pesagem.data between :P30 and :P31) b on b.fg_id_animal ="
               " a.id_animal")
        .arg(extras);
}

// The same rows as TabelaPesagens gives, with the engine's work on the
// previous weighings left out: days between them ('-' for none) and the
// daily gain (0 for none), truncated to four decimals as the engine
// divides, the previous weighing chosen as there. The statement reads each animal's weighings up to the period's end through
// the animal's index as the herd is read in order (GPD, DIAS, CCAT,
// SITUACAO left for the reading to add and fill); the reading thread, which puts
// an animal's weighings in date order, carries the previous weighing from
// one row to the next, leaves out the rows outside the period and the
// bounds, and fills the category and weighing-state codes from their tables
// read once. Rows alike in every column print once (semRepetidas).
class PesagemAnterior : public ComplementoLinhas
{
public:
    PesagemAnterior(const FiltroRelatorio &f, bool analitico)
        : m_inicio(f.pesagemInicio)
        , m_fim(f.pesagemFim)
        , m_pesoDe(TextoParaReal(f.pesoDe))
        , m_pesoAte(TextoParaReal(f.pesoAte))
        , m_gpdDe(TextoParaReal(f.gpdDe))
        , m_gpdAte(TextoParaReal(f.gpdAte))
        , m_analitico(analitico)
        , m_codigos(analitico ? QList<ColunasDeTabelas::Tabela>{
                                    {QStringLiteral("SELECT ID_CATEGORIA, CODIGO FROM CATEGORIAS"),
                                     QStringLiteral("CATEGORIA_ANIMAL"), {QStringLiteral("CCAT")}},
                                    {QStringLiteral("SELECT ID_SITUACAO_PESAGEM, CODIGO FROM SITUACOES_PESAGENS"),
                                     QStringLiteral("SITUACAO_PESAGEM"), {QStringLiteral("SITUACAO")}}}
                              : QList<ColunasDeTabelas::Tabela>{})
    {
    }

    bool ler(const QSqlDatabase &banco, QSqlError &erro) override { return m_codigos.ler(banco, erro); }

    // The gain and the days (of the detailed rows), then the codes.
    QList<Coluna> acrescidas() const override
    {
        if (!m_analitico)
            return {};
        return QList<Coluna>{{QStringLiteral("GPD"), QVariant(QMetaType::fromType<double>())},
                             {QStringLiteral("DIAS"), QVariant(QMetaType::fromType<QString>())}}
               + m_codigos.acrescidas();
    }

    void colunas(const QStringList &colunas) override
    {
        const auto c = [&colunas](const char *nome) { return TabelaDados::indiceEm(colunas, QLatin1String(nome)); };
        m_id = c("ID_ANIMAL"), m_data = c("DATA"), m_peso = c("PESO"), m_tipo = c("TIPO_LANCAMENTO_PESAGEM");
        m_gpd = c("GPD"), m_dias = c("DIAS");
        m_ocultas.clear();
        for (const char *nome : {"TIPO_LANCAMENTO_PESAGEM", "CATEGORIA_ANIMAL", "SITUACAO_PESAGEM"})
            if (const int i = c(nome); i >= 0)
                m_ocultas.push_back(i);
        m_codigos.colunas(colunas);
    }

    void completar(std::vector<QVariant> &linhas, size_t inicio, size_t largura) override
    {
        // The weighing the gain is taken from: the best of the latest day
        // before the row's (anterior), and the best so far of the row's day.
        struct Dia
        {
            QDate data;
            QVariant peso;
            bool comTipo = false;
        };
        if (m_id < 0 || m_data < 0 || m_peso < 0 || m_tipo < 0)
            return; // not the weighings' statement
        std::optional<Dia> anterior, dia;
        QVariant animal;
        size_t destino = inicio; // where the next row kept goes
        for (size_t l = inicio; l + largura <= linhas.size(); l += largura) {
            const auto v = [&](int c) -> QVariant & { return linhas[l + size_t(c)]; };
            if (v(m_id) != animal) {
                animal = v(m_id);
                anterior.reset();
                dia.reset();
            }
            const QDate data = v(m_data).toDate();
            const bool comTipo = !v(m_tipo).isNull();
            const QVariant peso = v(m_peso);
            if (!data.isValid())
                continue; // no weighing (an animal without one), or no date: never printed, never a previous one
            if (dia && dia->data != data) {
                anterior = dia;
                dia.reset();
            }
            // Largest first, a weight before none (the engine's "desc").
            const auto melhor = [&](const Dia &d) {
                if (comTipo != d.comTipo)
                    return comTipo;
                if (peso.isNull() || d.peso.isNull())
                    return !peso.isNull() && d.peso.isNull();
                return peso.toDouble() > d.peso.toDouble();
            };
            if (!dia || melhor(*dia))
                dia = Dia{data, peso, comTipo};
            if (!comTipo || data < m_inicio || data > m_fim || peso.isNull())
                continue;
            const double p = peso.toDouble();
            if (p < m_pesoDe || p > m_pesoAte)
                continue;
            QVariant gpd = 0.0;
            QString dias = QStringLiteral("-");
            if (anterior) {
                const qint64 n = anterior->data.daysTo(data);
                dias = textoDias(n);
                if (anterior->peso.isNull()) {
                    gpd = QVariant();
                } else {
                    // Ten-thousandths, the quotient truncated as the engine's exact
                    // division, scaled back as the driver scales its numbers.
                    const qint64 diferenca = qRound64(p * 10000) - qRound64(anterior->peso.toDouble() * 10000);
                    gpd = double(diferenca / n) * std::pow(10.0, -4);
                }
            }
            if (gpd.isNull() || gpd.toDouble() < m_gpdDe || gpd.toDouble() > m_gpdAte)
                continue;
            if (m_gpd >= 0)
                v(m_gpd) = gpd;
            if (m_dias >= 0)
                v(m_dias) = dias;
            if (destino != l)
                std::move(linhas.begin() + std::ptrdiff_t(l), linhas.begin() + std::ptrdiff_t(l + largura),
                          linhas.begin() + std::ptrdiff_t(destino));
            destino += largura;
        }
        linhas.resize(destino);
        m_codigos.completar(linhas, inicio, largura);
        // The columns only this work needed: rows alike in the rest are alike.
        for (size_t l = inicio; l + largura <= linhas.size(); l += largura)
            for (const int c : m_ocultas)
                linhas[l + size_t(c)] = 0;
    }

private:
    // The days between two weighings as text: few numbers, each made once
    // and kept for good (the kind's thread copies them row after row).
    const QString &textoDias(qint64 n)
    {
        auto i = m_textosDias.constFind(n);
        if (i == m_textosDias.cend())
            i = m_textosDias.insert(n, TextoPermanente(QString::number(n)));
        return *i;
    }

    QHash<qint64, QString> m_textosDias;
    QDate m_inicio, m_fim;
    double m_pesoDe, m_pesoAte, m_gpdDe, m_gpdAte;
    bool m_analitico;
    ColunasDeTabelas m_codigos;
    int m_id = -1, m_data = -1, m_peso = -1, m_tipo = -1, m_gpd = -1, m_dias = -1;
    std::vector<int> m_ocultas;
};

void ParametrosPeriodoPeso(const FiltroRelatorio &f, QVariantMap &p)
{
    p.insert(QStringLiteral("P30"), f.pesagemInicio);
    p.insert(QStringLiteral("P31"), f.pesagemFim);
    p.insert(QStringLiteral("P32"), TextoParaReal(f.pesoDe));
    p.insert(QStringLiteral("P33"), TextoParaReal(f.pesoAte));
}

QString TextoDataGrade(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? FormatarData(d) : QString();
}

// A weight as the grid holds it: decimal comma, two decimals, no thousands
// dots, as the summary prints it (one format for the whole column).
QString TextoPeso(const QVariant &v)
{
    return v.isNull() ? QString() : FormatarReal(v.toDouble(), 2);
}

QString IdadeAte(const QDate &posterior, const QDate &nascimento)
{
    QString idade;
    if (nascimento.isValid() && posterior.isValid())   // whole days: UTC spares the time-zone look-ups
        IdadeEntreDatas(idade, QDateTime(posterior, QTime(0, 0), Qt::UTC), QDateTime(nascimento, QTime(0, 0), Qt::UTC));
    return idade;
}

QStringList TitulosPesagens()
{
    return {QStringLiteral("ID"),           QStringLiteral("Nro. Interno"),    QStringLiteral("Manejo"),
            TextoIdioma(1456), TextoIdioma(84),       QStringLiteral("SISBOV"),
            QStringLiteral("Sexo"),         TextoIdioma(273),    QStringLiteral("Peso"),
            TextoIdioma(1457), TextoIdioma(1458), TextoIdioma(275),
            TextoIdioma(1457), QStringLiteral("GPD"),            TextoIdioma(197)};
}

QStringList LinhaGradeVazia(int colunas)
{
    QStringList l;
    l.reserve(colunas);
    for (int i = 0; i < colunas; ++i)
        l << QString();
    return l;
}

QString LinhaPeriodo(const FiltroRelatorio &f)
{
    return TextoIdioma(302) + QStringLiteral(": ") + FormatarData(f.pesagemInicio) + QLatin1Char(' ')
           + TextoIdioma(263) + QLatin1Char(' ') + FormatarData(f.pesagemFim);
}

// "#,##0" of the whole part (the decimals dropped, not rounded).
QString SomaInteira(double valor)
{
    return FormatarReal(std::trunc(valor), 0, true);
}

QString LegendaAnimal(const ExecucaoRelatorio &e)
{
    return TextoIdioma(e.filtro.porManejo ? 304 : 64);
}

QString TituloPesagens(int estilo)
{
    return TextoIdioma(310) + QStringLiteral(" - ") + TextoIdioma(estilo == 1 ? 598 : 599);
}

} // namespace

SqlRelatorio SqlPesagens(const FiltroRelatorio &f, int estilo)
{
    const bool analitico = estilo == 1;
    QStringList select, leitura;
    if (analitico) {
        const QString animal = QStringLiteral(
            "SELECT a.id_animal,a.cod_animal,a.nome,a.data_nascimento, a.sexo,a.codsisbov, b.data AS data,"
            " b.peso as peso, b.IDADE,");
        select << animal + QStringLiteral(
                      " b.GPD, b.dias,"
                      " (SELECT CODIGO FROM CATEGORIAS WHERE a.fg_id_CATEGORIA = CATEGORIAS.id_CATEGORIA) AS CCAT,"
                      "(SELECT CODIGO from SITUACOES_PESAGENS WHERE ID_SITUACAO_PESAGEM = b.fg_id_situacao_pesagem) AS SITUACAO"
                      " FROM animais a");
        leitura << animal + QStringLiteral(
                       " b.tipo_lancamento AS TIPO_LANCAMENTO_PESAGEM, a.fg_id_categoria AS CATEGORIA_ANIMAL,"
                       " b.fg_id_situacao_pesagem AS SITUACAO_PESAGEM FROM animais a");
    } else {
        const QString animal = QStringLiteral(
            "SELECT a.id_animal,a.cod_animal,a.nome, a.Data_Nascimento,a.Sexo, b.Data AS Data, b.peso as peso");
        select << animal + QStringLiteral(" FROM animais a");
        leitura << animal + QStringLiteral(", b.tipo_lancamento AS TIPO_LANCAMENTO_PESAGEM FROM animais a");
    }
    select << TabelaPesagens(analitico);
    // Every weighing up to the period's end: an earlier one is the previous
    // weighing of the first of the period.
    leitura << QStringLiteral("left join pesagens b on b.fg_id_animal = a.id_animal and b.data <= :P31");
    QVariantMap p;
    ParametrosPeriodoPeso(f, p);
    p.insert(QStringLiteral("PGPD1"), TextoParaReal(f.gpdDe));
    p.insert(QStringLiteral("PGPD2"), TextoParaReal(f.gpdAte));
    SqlRelatorio sql = MontarSelecaoAnimais(f, select,
                                            {QStringLiteral("A.ID_ANIMAL = B.FG_ID_ANIMAL"),
                                             QStringLiteral("((B.DATA >= :P30) AND (B.DATA <= :P31))"),
                                             QStringLiteral("((B.PESO >= :P32) AND (B.PESO <= :P33))"),
                                             QStringLiteral("((B.GPD BETWEEN :PGPD1 AND :PGPD2))")},
                                            p, QString());
    SqlRelatorio lida = MontarSelecaoAnimais(f, leitura, {}, p, QString());
    // An animal's weighings in date order, as they are read.
    for (SqlRelatorio *s : {&sql, &lida})
        OrdenarPeloIndice(*s, f, {QStringLiteral("ID_ANIMAL"), QStringLiteral("DATA")});
    sql.semRepetidas = true;
    sql.linhasLeitura = lida.linhas;
    sql.complemento = [f, analitico] { return std::make_unique<PesagemAnterior>(f, analitico); };
    return sql;
}

SqlRelatorio SqlProducaoLeite(const FiltroRelatorio &f)
{
    QVariantMap p;
    ParametrosPeriodoPeso(f, p);
    // The herd read in its order, each cow's records through her index (the
    // conditions on the records keep the cows that have one in the period).
    SqlRelatorio sql = MontarSelecaoAnimais(
        f,
        {QStringLiteral("SELECT a.id_animal,a.cod_animal,a.nome, a.Data_Nascimento,a.Sexo,"
                        " b.Data AS Data, b.producao as peso FROM animais a"
                        " left join producao_leite b on b.fg_animal = a.id_animal")},
        {QStringLiteral("((B.DATA >= :P30) AND (B.DATA <= :P31))"),
         QStringLiteral("((B.PRODUCAO >= :P32) AND (B.PRODUCAO <= :P33))")},
        p, QString());
    OrdenarPeloIndice(sql, f, {QStringLiteral("ID_ANIMAL"), QStringLiteral("DATA")});
    return sql;
}

// Texts that repeat across many rows (dates of a weighing session, ages,
// weights, gains) made once and shared by every row that prints them, kept
// for good (TextoPermanente): the layout's thread reads them while this
// one copies and drops them row after row, and neither waits for a count.
template <typename Chave>
class TextosRepetidos
{
public:
    template <typename Fazer>
    const QString &texto(const Chave &chave, Fazer fazer)
    {
        auto i = m_textos.find(chave);
        if (i == m_textos.end())
            i = m_textos.insert(chave, TextoPermanente(fazer()));
        return i.value();
    }

private:
    QHash<Chave, QString> m_textos;
};

namespace {

// The summary grid's rows made one row of the statement at a time: a blank
// row when the animal changes, then the record's row; counts the animals
// into e.totalAnimais and adds to PesoTotalRelatorio each animal's last
// weight of the period (every milk record).
class CopiaPesagensResumo
{
public:
    // `coluna` gives a column's index by name.
    template <typename Coluna>
    CopiaPesagensResumo(ExecucaoRelatorio &e, bool leite, Coluna coluna)
        : m_e(e)
        , m_leite(leite)
        , id(coluna("ID_ANIMAL"))
        , cod(coluna("COD_ANIMAL"))
        , nome(coluna("NOME"))
        , nasc(coluna("DATA_NASCIMENTO"))
        , sexo(coluna("SEXO"))
        , data(coluna("DATA"))
        , peso(coluna("PESO"))
    {
    }

    // The grid rows of a statement row (`valor` gives a column's value by index).
    template <typename Valor>
    void linha(Valor valor, GradeTexto &saida)
    {
        // The texts of the reading thread: copies of this thread's own.
        const auto texto = [&valor](int c) { return c < 0 ? QString() : TextoProprio(valor(c)); };
        const QString idAnimal = texto(id);
        if (!m_animais.contains(idAnimal)) {
            m_animais.insert(idAnimal);
            ++m_e.totalAnimais;
        }
        if (m_temAnterior && idAnimal != m_idAnterior) {
            saida << LinhaGradeVazia(ColunasGradePesagens); // a blank row between animals
            if (!m_leite)
                PesoTotalRelatorio += m_valorAnterior;     // the animal's last weight of the period
        }
        QStringList l = LinhaGradeVazia(ColunasGradePesagens);
        l[0] = idAnimal;
        l[1] = texto(cod);
        l[2] = texto(nome);
        const auto textoData = [this](const QVariant &d) {
            const QDate data = d.toDate();
            return m_datas.texto(data, [&data] { return TextoDataGrade(data); });
        };
        l[3] = textoData(valor(nasc));
        l[5] = texto(sexo);
        l[6] = textoData(valor(data));
        const double v = valor(peso).toDouble();
        // "00" for milk: whole litres, at least two digits.
        l[7] = m_leite ? m_litros.texto(qRound64(v), [v] { return QStringLiteral("%1").arg(qRound64(v), 2, 10, QLatin1Char('0')); })
                       : m_pesos.texto(v, [v] { return FormatarReal(v, 2); });
        saida << l;
        if (m_leite)
            PesoTotalRelatorio += v;
        m_temAnterior = true;
        m_idAnterior = idAnimal;
        m_valorAnterior = v;
    }

    // After the last row: the last animal's last weight.
    void terminar()
    {
        if (m_temAnterior && !m_leite)
            PesoTotalRelatorio += m_valorAnterior;
        m_temAnterior = false;
    }

private:
    ExecucaoRelatorio &m_e;
    bool m_leite;
    int id, cod, nome, nasc, sexo, data, peso;
    TextosRepetidos<QDate> m_datas;
    TextosRepetidos<double> m_pesos;
    TextosRepetidos<qint64> m_litros;
    QSet<QString> m_animais;
    bool m_temAnterior = false;
    QString m_idAnterior;
    double m_valorAnterior = 0;
};

} // namespace

namespace {

// Runs a conversion of the program's; false when the text does not convert.
template <typename Conversao>
bool Converte(Conversao conversao)
{
    try {
        conversao();
        return true;
    } catch (const ErroConversao &) {
        return false;
    }
}

// A weight of the grid (thousands dots, decimal comma) as a number; the
// plain digits the copy writes are read here, anything else by TextoParaReal.
bool LerNumeroGrade(const QString &t, double &v)
{
    char texto[40];
    int n = 0;
    bool simples = !t.isEmpty() && t.size() < 32;
    for (int i = 0; simples && i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit())
            texto[n++] = char(c.unicode());
        else if (c == Formatos.separadorDecimal)
            texto[n++] = '.';
        else if (c == QLatin1Char('-') && i == 0)
            texto[n++] = '-';
        else if (c != Formatos.separadorMilhar)
            simples = false;
    }
    if (simples) {
        texto[n] = 0;
        char *fim = nullptr;
        v = std::strtod(texto, &fim);
        if (fim && *fim == 0 && n > 0)
            return true;
    }
    return Converte([&] { v = TextoParaReal(t); });
}

// A date of the grid; "dd/mm/yyyy" read here, other forms by TextoParaData.
bool LerDataGrade(const QString &t, QDate &d)
{
    static const QString padrao = QStringLiteral("dd/mm/yyyy");
    if (t.size() == 10 && Formatos.formatoDataCurta == padrao && t.at(2) == Formatos.separadorData
        && t.at(5) == Formatos.separadorData) {
        const auto digito = [&t](int i) { return t.at(i).isDigit() ? t.at(i).digitValue() : -1000000; };
        const int dia = digito(0) * 10 + digito(1), mes = digito(3) * 10 + digito(4),
                  ano = digito(6) * 1000 + digito(7) * 100 + digito(8) * 10 + digito(9);
        const QDate data(ano, mes, dia);
        if (dia > 0 && mes > 0 && ano > 0 && data.isValid()) {
            d = data;
            return true;
        }
    }
    return Converte([&] { d = TextoParaData(t); });
}

} // namespace

void AgruparPesagensAnimal(GradeTexto &g)
{
    const QString separador = QStringLiteral("?");
    const int n = int(g.size());
    if (n < 2)
        return;
    // 1. A separator row before every change of animal (rows 2 to n - 2) and
    // in the trailing row; rows moved down from the bottom up, each once.
    int separadores = 0;
    for (int r = 2; r <= n - 2; ++r)
        separadores += g[r].value(0) != g[r - 1].value(0) ? 1 : 0;
    g.resize(n + separadores);
    for (int r = n - 1, destino = n - 1 + separadores; r >= 1 && destino > r; --r) {
        g[destino--] = std::move(g[r]);
        if (r >= 2 && r <= n - 2 && g[destino + 1].value(0) != g[r - 1].value(0)) {
            QStringList s = LinhaGradeVazia(ColunasGradePesagens);
            s[0] = separador;
            g[destino--] = std::move(s);
        }
    }
    {
        QStringList &ultima = g.last();
        while (ultima.size() < ColunasGradePesagens)
            ultima << QString();
        ultima[0] = separador;
    }
    // 2. Each animal's gain from its first to its last weighing.
    MediaGanhos media;
    int inicioBloco = 1;
    for (int r = 1; r < int(g.size()); ++r) {
        if (g[r].value(0).trimmed() != separador)
            continue;
        QStringList &l = g[r];
        l[0] = g[r - 1].value(0);
        l[13] = media.fecharBloco(g, inicioBloco, r);
        inicioBloco = r + 1;
    }
    // 3. The average row.
    QStringList linhaMedia = LinhaGradeVazia(ColunasGradePesagens);
    if (media.animais > 0) {
        linhaMedia[10] = TextoIdioma(736);
        linhaMedia[13] = media.texto();
    }
    g << linhaMedia;
}

QString MediaGanhos::fecharBloco(const GradeTexto &g, int de, int ate)
{
    return fechar(de, ate, [&g](int k, int coluna) { return g[k].value(coluna); });
}

template <typename Texto>
QString MediaGanhos::fechar(int de, int ate, Texto texto)
{
    // The first weight and date come from the block's first row whose weight
    // converts (and is not 0), the last ones from its last row with a daily
    // gain whose value converts. Only those rows are read as numbers and dates.
    double pesoInicial = 0, pesoFinal = 0;
    QDate dataInicial, dataFinal;
    for (int k = de; k < ate && pesoInicial == 0; ++k) {
        LerNumeroGrade(texto(k, 8), pesoInicial);
        LerDataGrade(texto(k, 7), dataInicial);
    }
    bool temPeso = false, temData = false;
    for (int k = ate - 1; k >= de && !(temPeso && temData); --k) {
        if (texto(k, 13).isEmpty())
            continue;
        temPeso = temPeso || LerNumeroGrade(texto(k, 8), pesoFinal);
        temData = temData || LerDataGrade(texto(k, 7), dataFinal);
    }
    PesoTotalRelatorio += pesoFinal != 0 ? pesoFinal : pesoInicial;
    if (!dataInicial.isValid() || !dataFinal.isValid() || dataFinal <= dataInicial)
        return {};
    const QString ganho = FormatarReal((pesoFinal - pesoInicial) / dataInicial.daysTo(dataFinal), 2);
    ++animais;
    double valor = 0;
    if (LerNumeroGrade(ganho, valor))
        soma += valor;
    return ganho;
}

QString MediaGanhos::texto() const
{
    return animais > 0 ? FormatarReal(soma / animais, 2) : QString();
}

namespace {

const QStringList ColunasRegistrosPesagens = {
    QStringLiteral("ANIMAL"),    QStringLiteral("NASCIMENTO"), QStringLiteral("SEXO"), QStringLiteral("IDADE"),
    QStringLiteral("DATA"),      QStringLiteral("PESO"),       QStringLiteral("SITUACAO"), QStringLiteral("DIAS"),
    QStringLiteral("GPD"),       QStringLiteral("SEPARADOR"),  QStringLiteral("ID"),  QStringLiteral("PRIMEIRA")};

// The analytic records made one animal at a time from the rows as they are
// read: the animal's weighing rows, then its closing line (its gain per
// day from its first weight to its last, counted into the average). Each
// row gives the grid's texts of a weighing (date, weight, age at it, the
// weighing's state, the days since the one before and the gain), the
// animal's own texts made once for all its rows; those that repeat across
// the herd (dates, weights, ages, gains) made once and kept for good. An
// animal not seen before is counted into e.totalAnimais and names itself on
// its first line.
class PesagensEmLeitura
{
public:
    PesagensEmLeitura(LeituraRelatorio &q, ExecucaoRelatorio &e)
        : m_q(q)
        , m_e(e)
    {
        const auto c = [&q](const char *nome) { return q.indiceColuna(QLatin1String(nome)); };
        id = c("ID_ANIMAL"), rotulo = c(e.filtro.porManejo ? "NOME" : "COD_ANIMAL"), nasc = c("DATA_NASCIMENTO"),
        sexo = c("SEXO"), data = c("DATA"), peso = c("PESO"), situacao = c("SITUACAO"), dias = c("DIAS"),
        gpd = c("GPD");
    }

    bool produzir(FonteEmLeitura &f)
    {
        if (!m_temLinha)
            m_temLinha = m_q.proxima();
        if (!m_temLinha)
            return false;
        // The texts of the reading thread: copies of this thread's own.
        const auto texto = [this](int c) { return TextoProprio(m_q.valor(c)); };
        const QVariant animal = m_q.valor(id);
        const QString textoAnimal = animal.toString();
        const QString nome = texto(rotulo);
        const QDate nascimento = m_q.valor(nasc).toDate();
        const QString textoNascimento = m_datas.texto(nascimento, [&] { return TextoDataGrade(nascimento); });
        const QString textoSexo = texto(sexo);
        bool novo = false;
        if (!m_animais.contains(textoAnimal)) {
            m_animais.insert(textoAnimal);
            ++m_e.totalAnimais;
            novo = true;
        }
        m_linhas.clear();
        do {
            Linha l;
            const QDate dataPesagem = m_q.valor(data).toDate();
            l.data = m_datas.texto(dataPesagem, [&] { return TextoDataGrade(dataPesagem); });
            if (const QVariant &v = m_q.valor(peso); !v.isNull())
                l.peso = m_pesos.texto(v.toDouble(), [&v] { return TextoPeso(v); });
            l.situacao = texto(situacao);
            l.dias = texto(dias);
            if (const QVariant &v = m_q.valor(gpd); !v.isNull()) {
                const double ganho = v.toDouble();
                l.ganho = m_ganhos.texto(ganho, [ganho] { return FormatarReal(ganho, 2); });
            }
            if (nascimento.isValid() && dataPesagem.isValid())
                l.idade = m_idades.texto(nascimento.daysTo(dataPesagem),
                                         [&] { return IdadeAte(dataPesagem, nascimento); });
            m_linhas.push_back(std::move(l));
            m_temLinha = m_q.proxima();
        } while (m_temLinha && m_q.valor(id) == animal);
        const int n = int(m_linhas.size());
        const QString ganho = media.fechar(0, n, [this](int k, int coluna) -> const QString & {
            const Linha &l = m_linhas[size_t(k)];
            return coluna == 8 ? l.peso : coluna == 7 ? l.data : l.ganho;
        });
        // What the preview prints of a line: the animal's texts on every
        // line, PRIMEIRA 1 on the one that shows them; ID, the animal's.
        const auto registro = [&](const Linha &l, bool primeira) {
            // The closing line: no weight, a gain.
            const bool separador = l.peso.isEmpty() && !l.ganho.isEmpty();
            return QVariantList{nome,
                                textoNascimento,
                                textoSexo,
                                l.idade,
                                l.data,
                                l.peso,
                                separador ? QString() : l.situacao,
                                separador ? QStringLiteral("G.P.M.:") : l.dias,
                                l.ganho,
                                separador ? QStringLiteral("S") : QString(),
                                animal,
                                primeira ? 1 : 0};
        };
        for (int k = 0; k < n; ++k)
            f.adicionar(registro(m_linhas[size_t(k)], k == 0 && novo));
        Linha fechamento;
        fechamento.ganho = ganho;
        f.adicionar(registro(fechamento, false));
        return true;
    }

    MediaGanhos media;

private:
    struct Linha
    {
        QString idade, data, peso, situacao, dias, ganho;
    };

    LeituraRelatorio &m_q;
    ExecucaoRelatorio &m_e;
    int id, rotulo, nasc, sexo, data, peso, situacao, dias, gpd;
    TextosRepetidos<QDate> m_datas;
    TextosRepetidos<qint64> m_idades;
    TextosRepetidos<double> m_pesos, m_ganhos;
    QSet<QString> m_animais;
    std::vector<Linha> m_linhas; // the animal's lines, its room kept
    bool m_temLinha = false;     // the reading is on a row not made yet (the next animal's first)
};

} // namespace

namespace {

const QStringList ColunasRegistrosResumo = {QStringLiteral("ANIMAL"), QStringLiteral("NASCIMENTO"),
                                            QStringLiteral("SEXO"),   QStringLiteral("DATA"),
                                            QStringLiteral("PESO"),   QStringLiteral("ID"),
                                            QStringLiteral("PRIMEIRA")};

// What the summary preview prints of a row of its grid: the animal's fields
// on every record but the blank one between animals, PRIMEIRA 1 on the
// animal's first line (the one that shows them); ID, the animal the row
// belongs to (a blank row: the one before it).
QVariantList RegistroResumo(const QStringList &l, const QStringList &anterior, bool porManejo)
{
    if (l.value(0).isEmpty())
        return {QString(), QString(), QString(), l.value(6), l.value(7), anterior.value(0), 0};
    return {l.value(porManejo ? 2 : 1), l.value(3), l.value(5), l.value(6), l.value(7), l.value(0),
            l.value(1) != anterior.value(1) ? 1 : 0};
}

// The animal's fields print on its first line, and on the first line of a
// page its lines go on to.
void AnimalNaPrimeiraLinha(Faixa &detalhe)
{
    for (Elemento &el : detalhe.elementos) {
        for (const char *coluna : {"ANIMAL", "NASCIMENTO", "SEXO"}) {
            if (el.nome != QStringLiteral("lb") + QLatin1String(coluna))
                continue;
            el.texto = [c = QString::fromLatin1(coluna)](const ContextoImpressao &ctx) {
                return ctx.valor(QStringLiteral("PRIMEIRA")).toInt() == 1 || ctx.inicioDePagina() ? ctx.texto(c)
                                                                                                   : QString();
            };
        }
    }
}

} // namespace

namespace {

// The animals counted and the sum of the weights (whole part, "#,##0", then
// the unit when there is one), side by side in the summary band.
void TotaisPesagens(Faixa &r, const ExecucaoRelatorio &e, double largura, const QString &unidade)
{
    // Read when the summary prints: the rows may still be read while the
    // pages before it are laid out.
    r.texto(QStringLiteral("lbTOTAL"), 0, 1.5, largura, 5,
            [&e](const ContextoImpressao &) { return TextoIdioma(421) + QStringLiteral(": ") + QString::number(e.totalAnimais); },
            Qt::AlignLeft, 0, true);
    r.texto(QStringLiteral("lbSOMA"), largura, 1.5, largura, 5,
            [unidade](const ContextoImpressao &) {
                return TextoIdioma(741) + QStringLiteral(": ") + SomaInteira(PesoTotalRelatorio) + unidade;
            },
            Qt::AlignLeft, 0, true);
}

// An animal's lines, with its closing line, start on a new page together
// when they do not fit on this one: no page begins with lines of an
// animal it does not name.
void ManterAnimalJunto(LayoutRelatorio &l)
{
    Grupo animal;
    animal.nome = QStringLiteral("ANIMAL");
    animal.chave = [](const ContextoImpressao &ctx) { return ctx.valor(QStringLiteral("ID")); };
    animal.manterJunto = true;
    l.grupos.push_back(std::move(animal));
}

} // namespace

LayoutRelatorio TfmPPESAGENS_ANALITICO(const ExecucaoRelatorio &e, std::function<QString()> gpm)
{
    LayoutRelatorio l;
    l.titulo = TituloPesagens(1);
    AplicarMoldura(l, {l.titulo.toUpper(), {LinhaPeriodo(e.filtro), LinhaFaixaFazendas(e.fazendaInicio, e.fazendaFim)},
                       e.nomeFazenda});
    const auto direita = Qt::AlignRight;
    const GradeColunas grade({{QStringLiteral("ANIMAL"), LegendaAnimal(e), 30},
                              {QStringLiteral("NASCIMENTO"), TextoIdioma(126), 19},
                              {QStringLiteral("SEXO"), TextoIdioma(128), 10},
                              {QStringLiteral("IDADE"), TextoIdioma(197), 24},
                              {QStringLiteral("DATA"), TextoIdioma(273), 19},
                              {QStringLiteral("PESO"), TextoIdioma(196) + QLatin1Char('(') + UnidadeRelatorio + QLatin1Char(')'), 20, direita},
                              {QStringLiteral("DIAS"), TextoIdioma(225), 17, direita},
                              {QStringLiteral("GPD"), QStringLiteral("G.P.D.*"), 16, direita},
                              {QStringLiteral("SITUACAO"), TextoIdioma(251)}},
                             l.larguraUtil());
    grade.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0));
    Faixa &d = l.adicionar(TipoFaixa::Detalhe, 4.5);
    grade.detalhe(d);
    AnimalNaPrimeiraLinha(d);
    // An animal's closing line: its gain per day, in bold.
    d.estiloLinha = [](const ContextoImpressao &ctx) {
        EstiloLinha s;
        s.negrito = ctx.texto(QStringLiteral("SEPARADOR")) == QLatin1String("S");
        return s;
    };
    ManterAnimalJunto(l);
    Faixa &r = l.adicionar(TipoFaixa::Resumo, 22);
    r.linha(0, 0.5, l.larguraUtil(), 0.5);
    const double w = l.larguraUtil() / 3;
    TotaisPesagens(r, e, w, QLatin1Char(' ') + UnidadeRelatorio);
    r.texto(QStringLiteral("lbGPM"), 2 * w, 1.5, w, 5, 
            [gpm = std::move(gpm)](const ContextoImpressao &) { return QStringLiteral("G.P.M.: ") + gpm(); },
            Qt::AlignLeft, 0, true);
    r.texto(QStringLiteral("lbLEGENDA"), 0, 8, l.larguraUtil(), 5,
            CampoFixo(QStringLiteral("*G.P.D. = ") + TextoIdioma(882) + QStringLiteral(" - G.P.M. = ") + TextoIdioma(736)));
    r.texto(QStringLiteral("lbNOTA"), 0, 14, l.larguraUtil(), 5,
            CampoFixo(TextoIdioma(1418)));
    return l;
}

LayoutRelatorio TfmPPESAGENS_RESUMIDO(const ExecucaoRelatorio &e, bool leite)
{
    LayoutRelatorio l;
    l.titulo = leite ? TextoIdioma(755) : TituloPesagens(2);
    AplicarMoldura(l, {l.titulo.toUpper(), {LinhaPeriodo(e.filtro), LinhaFaixaFazendas(e.fazendaInicio, e.fazendaFim)},
                       e.nomeFazenda});
    const GradeColunas grade(
        {{QStringLiteral("ANIMAL"), LegendaAnimal(e), 40},
         {QStringLiteral("NASCIMENTO"), TextoIdioma(274), 25},
         {QStringLiteral("SEXO"), TextoIdioma(128), 14},
         {QStringLiteral("DATA"), TextoIdioma(leite ? 4 : 273), 25},
         {QStringLiteral("PESO"),
          leite ? TextoIdioma(754) : TextoIdioma(196) + QLatin1Char('(') + UnidadeRelatorio + QLatin1Char(')'), 30,
          Qt::AlignRight}},
        l.larguraUtil());
    Faixa &titulos = l.adicionar(TipoFaixa::CabecalhoColunas, 0);
    grade.titulos(titulos);
    Faixa &d = l.adicionar(TipoFaixa::Detalhe, 4.5);
    grade.detalhe(d);
    AnimalNaPrimeiraLinha(d);
    if (leite) {
        // Milk has no sex column: printed white on the white page.
        for (Faixa *f : {&titulos, &d})
            for (Elemento &el : f->elementos)
                if (el.nome.startsWith(QLatin1String("lbSEXO")))
                    el.cor = Qt::white;
    }
    ManterAnimalJunto(l);
    Faixa &r = l.adicionar(TipoFaixa::Resumo, 7);
    r.linha(0, 0.5, l.larguraUtil(), 0.5);
    const double w = l.larguraUtil() / 2;
    TotaisPesagens(r, e, w, leite ? QString() : QLatin1Char(' ') + UnidadeRelatorio);
    return l;
}

bool TipoPesagens::perguntarOpcoes(ExecucaoRelatorio &e)
{
    return PerguntarEstiloRelatorio(e, 310);
}

SqlRelatorio TipoPesagens::montarSql(const ExecucaoRelatorio &e) const
{
    return SqlPesagens(e.filtro, e.estilo);
}

bool TipoPesagens::leEmParalelo(const ExecucaoRelatorio &) const
{
    return true;
}

namespace {

// The summary (weighings, or milk with `leite`): its records made as the
// rows are read, each with the row before it, laid out as they come.
FimRelatorio EntregarResumoLendo(ExecucaoRelatorio &e, LeituraRelatorio &linhas, bool leite)
{
    PesoTotalRelatorio = 0;
    CopiaPesagensResumo copia(e, leite, [&linhas](const char *nome) { return linhas.indiceColuna(QLatin1String(nome)); });
    QStringList anterior = TitulosPesagens();
    GradeTexto grade;
    const FonteEmLeitura registros(
        ColunasRegistrosResumo,
        [&](FonteEmLeitura &f) {
            if (!linhas.proxima()) {
                copia.terminar();
                return false;
            }
            grade.clear();
            copia.linha([&linhas](int c) -> const QVariant & { return linhas.valor(c); }, grade);
            for (QStringList &l : grade) {
                f.adicionar(RegistroResumo(l, anterior, e.filtro.porManejo));
                anterior = std::move(l);
            }
            return true;
        },
        true);
    VisualizarRelatorio(TfmPPESAGENS_RESUMIDO(e, leite), registros, e.janela);
    return FimRelatorio::Entregue;
}

} // namespace

FimRelatorio TipoPesagens::entregarLendo(ExecucaoRelatorio &e, LeituraRelatorio &linhas)
{
    if (e.estilo != 1)
        return EntregarResumoLendo(e, linhas, false);
    PesoTotalRelatorio = 0;
    PesagensEmLeitura pesagens(linhas, e);
    // The records are made on a thread of their own while the pages are laid out.
    const FonteEmLeitura registros(
        ColunasRegistrosPesagens, [&pesagens](FonteEmLeitura &f) { return pesagens.produzir(f); }, true);
    VisualizarRelatorio(TfmPPESAGENS_ANALITICO(e, [&pesagens] { return pesagens.media.texto(); }), registros, e.janela);
    return FimRelatorio::Entregue;
}

SqlRelatorio TipoProducaoLeite::montarSql(const ExecucaoRelatorio &e) const
{
    return SqlProducaoLeite(e.filtro);
}

bool TipoProducaoLeite::leEmParalelo(const ExecucaoRelatorio &) const
{
    return true;
}

FimRelatorio TipoProducaoLeite::entregarLendo(ExecucaoRelatorio &e, LeituraRelatorio &linhas)
{
    e.estilo = 2;
    return EntregarResumoLendo(e, linhas, true);
}

} // namespace bovanta
