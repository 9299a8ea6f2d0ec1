/*
 * Computes the reproduction figures as plain functions over plain rows. DiagnosticosPositivos
 * expects every adicionar first, then one ordenar, and only then proximo, whose binary search
 * depends on that order. TfmCALCULOS is built in passes over one vector of rows. It first sorts
 * the calvings and drops repeated births. It then builds calving rows with separators between
 * cows, fills in the intervals, and writes each cow's averages into her first separator. A last
 * pass lays out the twelve-column sheet only when it is asked for.
 */
#include "reports/filtro/calculosreproducao.h"
#include "core/base/textos.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace bovanta {

QString SiglaTipoCobertura(const QString &tipo)
{
    if (tipo == QLatin1String("0"))
        return QStringLiteral("MC");
    if (tipo == QLatin1String("1"))
        return QStringLiteral("IA");
    return QStringLiteral("MO");
}

QDate PrevisaoParto(const QDate &cobertura, int gestacao)
{
    return cobertura.addDays(gestacao);
}

QDate PrevisaoSecagem(const QDate &cobertura, int gestacao, int diasSecagem)
{
    // With a gestation of 283 and 60 drying days, drying off falls 223 days after the covering.
    return PrevisaoParto(cobertura, gestacao).addDays(-diasSecagem);
}

QDate PrevisaoDiagnostico(const QDate &cobertura, int diasDiagnostico)
{
    return cobertura.addDays(diasDiagnostico);
}

bool NoPeriodo(const QDate &data, const QDate &inicio, const QDate &fim)
{
    return data.isValid() && data >= inicio && data <= fim;
}

QString DataCurta(const QDate &data)
{
    if (!data.isValid())
        return QString();
    int ano = 0, mes = 0, dia = 0;
    data.getDate(&ano, &mes, &dia);
    // The hand-built digits assume a year of four non-negative digits, so any other year goes
    // through QDate::toString.
    if (ano < 1 || ano > 9999)
        return data.toString(QStringLiteral("dd/MM/yyyy"));
    // Written by hand: the reports write hundreds of thousands of dates.
    const QChar texto[10] = {QChar(u'0' + dia / 10),   QChar(u'0' + dia % 10),         QChar(u'/'),
                             QChar(u'0' + mes / 10),   QChar(u'0' + mes % 10),         QChar(u'/'),
                             QChar(u'0' + ano / 1000), QChar(u'0' + ano / 100 % 10), QChar(u'0' + ano / 10 % 10),
                             QChar(u'0' + ano % 10)};
    return QString(texto, 10);
}

QString DuasCasas(double valor)
{
    // QString::number always writes a dot, which is then swapped for the comma.
    return QString::number(valor, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

FigurasTouro CalcularFigurasTouro(int coberturas, int paridas)
{
    FigurasTouro f;
    // With 8 coverings and 6 calved, the rate is 6/8×100 = 75 ("75,00") and the index is 8/6
    // ("1,33").
    f.taxaParicao = DuasCasas(paridas < 1 || coberturas < 1 ? 0.0 : double(paridas) / coberturas * 100.0);
    f.indiceServico = DuasCasas(paridas < 1 ? 0.0 : double(coberturas) / paridas);
    return f;
}

QString TaxaIndice(long long dividendo, long long divisor)
{
    if (divisor < 1)
        return QStringLiteral("0");
    // With 45 over 60 this gives 4500/60 = 75, written as "75,00".
    return DuasCasas(double(dividendo) * 100.0 / double(divisor));
}

void DiagnosticosPositivos::adicionar(long long idAnimal, const QDate &data, const QDate &dataCobertura)
{
    // Undated diagnoses are dropped here, so proximo never returns one.
    if (data.isValid())
        m_itens.push_back({idAnimal, data, dataCobertura});
}

void DiagnosticosPositivos::ordenar()
{
    // The order is cow id, then date, which is the order the upper_bound in proximo needs.
    std::stable_sort(m_itens.begin(), m_itens.end(), [](const Item &a, const Item &b) {
        return a.id != b.id ? a.id < b.id : a.data < b.data;
    });
}

std::optional<DiagnosticoPositivo> DiagnosticosPositivos::proximo(long long idAnimal, const QDate &apos) const
{
    // The first of the cow's diagnoses dated after `apos`.
    const auto i = std::upper_bound(m_itens.begin(), m_itens.end(), std::pair{idAnimal, apos},
                                    [](const std::pair<long long, QDate> &k, const Item &it) {
                                        // The key is (cow, apos), so the search lands on the first
                                        // item of a later cow, or of this cow strictly after apos.
                                        // If cow 7 has diagnoses on days 10 and 40 and apos is day
                                        // 10, the one on day 40 comes back.
                                        return k.first != it.id ? k.first < it.id : k.second < it.data;
                                    });
    // Reaching the end or another cow's item means this cow has no diagnosis after apos.
    if (i == m_itens.end() || i->id != idAnimal)
        return std::nullopt;
    return DiagnosticoPositivo{i->data, i->cobertura};
}

namespace {

const QString TipoAborto = QStringLiteral("8");

// One row of the work sheet while it is computed.
struct LinhaCalculo
{
    bool parto = false;          // false: a separator (or the averages written into one)
    long long id = 0;
    QString animal, nro, tipo, descricao;
    QDate data, diagnostico, cobertura, proximo;
    int intervaloDiagnostico = -1, intervaloCobertura = -1, iep = -1;
    bool comIntervaloDiagnostico = false, comIntervaloCobertura = false, comIep = false;
    QStringList medias;          // the averages row, when written here
};

struct SomaIntervalos
{
    long long soma = 0;
    int quantidade = 0;
    void somar(long long v)
    {
        soma += v;
        ++quantidade;
    }
    // A cow with no values averages "0,00".
    QString media() const { return quantidade == 0 ? QStringLiteral("0,00") : DuasCasas(double(soma) / quantidade); }
};

} // namespace

AvaliacaoFemeas TfmCALCULOS(std::vector<PartoAvaliado> partos, const ProximoDiagnostico &proximo,
                            const std::function<void(qint64)> &andamento, bool comPlanilha)
{
    const auto relatar = [&andamento](size_t i) {
        if (andamento)
            andamento(qint64(i));
    };
    // Cow by cow in the order they first come, each cow's calvings by date
    // (a calving without date last), the births of one covering once.
    {
        struct Chave
        {
            size_t vaca;
            qint64 dia;
            size_t indice;
        };
        std::unordered_map<long long, size_t> ordemVaca;
        std::vector<Chave> chaves;
        chaves.reserve(partos.size());
        for (size_t i = 0; i < partos.size(); ++i) {
            relatar(i);
            // emplace keeps the index of a cow already seen, and a new cow gets the map size from
            // before insertion. Ids 42, 17, 42 get orders 0, 1, 0.
            const size_t vaca = ordemVaca.emplace(partos[i].idAnimal, ordemVaca.size()).first->second;
            const QDate &d = partos[i].data;
            // An undated calving gets the largest day number, so it sorts after the cow's dated
            // ones.
            chaves.push_back({vaca, d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::max(), i});
        }
        std::stable_sort(chaves.begin(), chaves.end(), [](const Chave &a, const Chave &b) {
            return a.vaca != b.vaca ? a.vaca < b.vaca : a.dia < b.dia;
        });
        std::vector<PartoAvaliado> ordenados;
        ordenados.reserve(partos.size());
        for (const Chave &c : chaves) {
            PartoAvaliado &p = partos[c.indice];
            // A second birth on the covering of the cow's calving before it:
            // twins, one calving.
            if (!ordenados.empty() && ordenados.back().idAnimal == p.idAnimal && p.cobertura.isValid()
                && ordenados.back().cobertura == p.cobertura)
                continue;
            ordenados.push_back(std::move(p));
        }
        partos = std::move(ordenados);
    }

    // Phase 1: the calving rows with their next diagnosis and next calving,
    // two separator rows between cows and one after the last.
    std::vector<LinhaCalculo> linhas;
    linhas.reserve(partos.size() * 2 + 1);
    for (size_t i = 0; i < partos.size(); ++i) {
        relatar(i);
        const PartoAvaliado &p = partos[i];
        LinhaCalculo l;
        l.parto = true;
        l.id = p.idAnimal;
        l.animal = p.animal;
        l.nro = p.nroParto;
        l.data = p.data;
        l.tipo = p.tipoParto;
        l.descricao = p.descricao;
        // A diagnosis is only looked for on a dated calving, and only when a lookup was given.
        if (p.data.isValid() && proximo) {
            if (const auto d = proximo(p.idAnimal, p.data)) {
                l.diagnostico = d->data;
                l.cobertura = d->dataCobertura;
            }
        }
        linhas.push_back(l);
        const bool haProximo = i + 1 < partos.size();
        const bool mesmaVaca = haProximo && partos[i + 1].idAnimal == p.idAnimal;
        // Take a cow with calving 1 normal, calving 2 an abortion and calving 3 normal. At calving
        // 1 the next row is an abortion, so nothing is set. At the abortion (number "2") the row
        // two back is calving 1 of the same cow, so calving 1 gets calving 3's date.
        if (mesmaVaca && partos[i + 1].tipoParto != TipoAborto) {
            const QDate seguinte = partos[i + 1].data;
            LinhaCalculo &anterior = linhas.back();
            if (anterior.tipo != TipoAborto) {
                anterior.proximo = seguinte;
            } else if (anterior.nro != QLatin1String("1") && linhas.size() >= 2) {
                // The calving before the abortion, when it is this cow's.
                LinhaCalculo &antesAborto = linhas[linhas.size() - 2];
                if (antesAborto.parto && antesAborto.id == p.idAnimal)
                    antesAborto.proximo = seguinte;
            }
        }
        // Two blank rows between cows: the first takes the averages and the second stays blank.
        if (haProximo && !mesmaVaca) {
            linhas.emplace_back();
            linhas.emplace_back();
        }
    }
    // The trailing separator makes the last cow's averages get written too.
    if (!partos.empty())
        linhas.emplace_back();

    // Phase 2: intervals per calving, averages per cow in her first separator row.
    AvaliacaoFemeas r;
    SomaIntervalos diagnosticos, coberturas, ieps;
    for (size_t k = 0; k < linhas.size(); ++k) {
        relatar(k);
        LinhaCalculo &l = linhas[k];
        if (l.parto && l.data.isValid()) {
            if (l.proximo.isValid()) {
                l.iep = int(l.data.daysTo(l.proximo));
                l.comIep = true;
                ieps.somar(l.iep);
            }
            QDate base = l.data;
            // The intervals of an abortion count from the calving before it. With a calving on day
            // 100, an abortion on day 300 and a diagnosis on day 350, the interval is 250.
            if (l.tipo == TipoAborto && l.nro != QLatin1String("1") && k > 0) {
                const LinhaCalculo &anterior = linhas[k - 1];
                if (anterior.parto && anterior.id == l.id && anterior.data.isValid())
                    base = anterior.data;
            }
            if (l.diagnostico.isValid()) {
                l.intervaloDiagnostico = int(base.daysTo(l.diagnostico));
                l.comIntervaloDiagnostico = true;
                diagnosticos.somar(l.intervaloDiagnostico);
            }
            if (l.cobertura.isValid()) {
                l.intervaloCobertura = int(base.daysTo(l.cobertura));
                l.comIntervaloCobertura = true;
                coberturas.somar(l.intervaloCobertura);
            }
        }
        if (!l.parto) {
            // A cow whose diagnosis intervals are missing, or sum to zero or less, gets no
            // averages, no summary row and no count.
            if (diagnosticos.soma > 0 && diagnosticos.quantidade > 0 && k > 0) {
                // At the cow's first separator the row before it is her last calving, whose number
                // gives her count of calvings. The sums are cleared there, so her second separator
                // adds nothing.
                const LinhaCalculo &ultima = linhas[k - 1];
                if (comPlanilha)
                    l.medias = QStringList{ultima.animal,        QString(), QString(),          TextoIdioma(1410),
                                           QString(),            diagnosticos.media(), QString(), coberturas.media(),
                                           QString(),            ieps.media(),         ultima.nro, QString()};
                r.resumo.push_back({ultima.animal, coberturas.media(), ieps.media(), ultima.nro});
                ++r.vacasAvaliadas;
            }
            // The sums are reset at every separator, so each cow starts from zero.
            diagnosticos = {};
            coberturas = {};
            ieps = {};
        }
    }

    if (!comPlanilha)
        return r;
    r.calculos.reserve(int(linhas.size()) + 1);
    r.calculos.push_back({QStringLiteral("Cod. Animal"), QStringLiteral("Nro. Parto"), TextoIdioma(1411),
                          TextoIdioma(1412), TextoIdioma(1413),
                          QStringLiteral("Intervalo Diag."), TextoIdioma(1414),
                          TextoIdioma(1415), TextoIdioma(1416), QStringLiteral("IEP"),
                          QStringLiteral("Partos"), QStringLiteral("Desc. Parto")});
    for (size_t k = 0; k < linhas.size(); ++k) {
        relatar(k);
        const LinhaCalculo &l = linhas[k];
        if (!l.parto) {
            // A separator with no averages becomes twelve empty cells.
            r.calculos.push_back(l.medias.isEmpty() ? QStringList(12, QString()) : l.medias);
            continue;
        }
        // A missing interval is printed as empty, never as -1.
        auto numero = [](bool tem, int v) { return tem ? QString::number(v) : QString(); };
        r.calculos.push_back({l.animal, l.nro, DataCurta(l.data), l.tipo, DataCurta(l.diagnostico),
                              numero(l.comIntervaloDiagnostico, l.intervaloDiagnostico), DataCurta(l.cobertura),
                              numero(l.comIntervaloCobertura, l.intervaloCobertura), DataCurta(l.proximo),
                              numero(l.comIep, l.iep), QString(), l.descricao});
    }
    return r;
}

} // namespace bovanta
