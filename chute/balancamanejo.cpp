#include "chute/balancamanejo.h"

#include <algorithm>
#include <cmath>

namespace bovanta {

namespace {
// Half a tenth of slack for the binary fraction of the weights.
constexpr double Folga = 0.05;

auto primeiraDesde(const std::deque<LeituraIndicador> &leituras, qint64 us)
{
    return std::lower_bound(leituras.begin(), leituras.end(), us,
                            [](const LeituraIndicador &l, qint64 t) { return l.us < t; });
}

auto ultimaAte(const std::deque<LeituraIndicador> &leituras, qint64 us)
{
    return std::upper_bound(leituras.begin(), leituras.end(), us,
                            [](qint64 t, const LeituraIndicador &l) { return t < l.us; });
}
} // namespace

struct BalancaManejo::Patamar
{
    enum class Papel { DoAnimal, Anterior, Descendo, Dois, TalvezAnterior };
    double peso = 0;
    qint64 inicio = 0;
    qint64 ultimo = 0;
    qint64 pedaco = 0;
    qint64 tido = 0;
    // Empty readings of the weighing before it.
    int visita = 0;
    // It began while the previous animal was on the deck.
    bool comAnterior = false;
    // Still standing (or shifting) at the end.
    bool aberto = false;
    // Shown to be another animal than the previous one: the deck held the
    // two together (a plateau of the two weights).
    bool outro = false;
    Papel papel = Papel::DoAnimal;
    bool firme() const { return tido + FolgaRelogioUs >= TempoEstabilizacaoUs; }
};

struct BalancaManejo::Analise
{
    std::vector<Patamar> patamares;
    int visitas = 0;
    // The animal left after note 1000: the readings end at that emptying.
    bool saiu = false;
    double anterior = 0;
    bool comAnterior = false;
};

void BalancaManejo::receber(qint64 us, double peso, bool estavel)
{
    if (peso <= LimiteVazia)
        m_vaziaAte = us;
    m_leituras.push_back({us, peso, estavel, m_vaziaAte});
    while (m_leituras.size() > static_cast<std::size_t>(MaximoLeituras)) {
        if (m_leituras.front().peso <= LimiteVazia)
            m_vaziaDescartada = std::max(m_vaziaDescartada, m_leituras.front().us);
        m_leituras.pop_front();
    }
}

void BalancaManejo::iniciar(int animal, qint64 us)
{
    m_animal = animal;
    m_desde = us;
    m_avisoUs = Nunca;
    m_semAnterior = false;
}

void BalancaManejo::naBalanca(qint64 us)
{
    m_desde = inicioDoPatamar(us);
    m_semAnterior = true;
}

void BalancaManejo::pesarDeNovo(qint64 us)
{
    m_desde = us;
    m_avisoUs = Nunca;
}

qint64 BalancaManejo::primeiraVaziaDesde(qint64 us) const
{
    // An emptying among the readings dropped for room came before every
    // reading kept.
    if (m_vaziaDescartada != Nunca && m_vaziaDescartada >= us)
        return m_vaziaDescartada;
    for (auto it = primeiraDesde(m_leituras, us); it != m_leituras.end(); ++it) {
        if (it->peso <= LimiteVazia)
            return it->us;
    }
    return std::numeric_limits<qint64>::max();
}

BalancaManejo::Analise BalancaManejo::analisar(qint64 ate, bool ateSair) const
{
    using Papel = Patamar::Papel;
    Analise a;
    qint64 fim = ate;
    if (ateSair && m_avisoUs != Nunca) {
        const qint64 saida = primeiraVaziaDesde(m_avisoUs);
        if (saida <= ate) {
            fim = saida;
            a.saiu = true;
        }
    }
    a.comAnterior = !m_semAnterior && m_anterior && m_anterior->animal != m_animal;
    a.anterior = a.comAnterior ? m_anterior->peso : 0;
    // The previous animal is on the deck until it first reads empty.
    const qint64 saidaAnterior = a.comAnterior ? primeiraVaziaDesde(m_anterior->us) : Nunca;

    std::vector<Patamar> &ps = a.patamares;
    bool emPe = false;   // the last plateau goes on (a piece open, or shifting)
    bool pedaco = false; // its piece is open
    qint64 mexendoDesde = 0;
    // A piece ends at the reading after its last; its last reading stands
    // for one poll at most.
    const auto fecharPedaco = [&](qint64 us) {
        Patamar &p = ps.back();
        p.tido += std::min(us, p.ultimo + IntervaloLeituraUs) - p.pedaco;
        pedaco = false;
    };
    for (auto it = primeiraDesde(m_leituras, m_desde); it != m_leituras.end() && it->us <= fim; ++it) {
        const LeituraIndicador &l = *it;
        if (l.peso <= LimiteVazia) {
            if (pedaco)
                fecharPedaco(l.us);
            emPe = false;
            ++a.visitas;
            continue;
        }
        if (!l.estavel) {
            // Unsteady near the plateau's weight: the animal shifting.
            if (emPe && std::fabs(l.peso - ps.back().peso) > ToleranciaMexida + Folga) {
                if (pedaco)
                    fecharPedaco(l.us);
                emPe = false;
            } else if (pedaco) {
                fecharPedaco(l.us);
                mexendoDesde = l.us;
            } else if (emPe && l.us - mexendoDesde > TempoMexidaUs) {
                emPe = false;
            }
            continue;
        }
        if (emPe && std::fabs(l.peso - ps.back().peso) <= ToleranciaPatamar + Folga
            && (pedaco || l.us - mexendoDesde <= TempoMexidaUs)) {
            Patamar &p = ps.back();
            if (!pedaco) {
                p.pedaco = l.us;
                pedaco = true;
            }
            p.ultimo = l.us;
            continue;
        }
        if (pedaco)
            fecharPedaco(l.us);
        Patamar p;
        p.peso = l.peso;
        p.inicio = p.ultimo = p.pedaco = l.us;
        p.visita = a.visitas;
        p.comAnterior = a.comAnterior && l.us < saidaAnterior;
        ps.push_back(p);
        emPe = pedaco = true;
    }
    if (emPe)
        ps.back().aberto = pedaco || fim - mexendoDesde <= TempoMexidaUs;
    if (pedaco)
        fecharPedaco(std::numeric_limits<qint64>::max());

    // Who stood on the deck: the previous animal standing, stepping off, or
    // under another one.
    const double tolerancia = ToleranciaAnterior + Folga;
    for (Patamar &p : ps) {
        if (!p.comAnterior)
            continue;
        if (std::fabs(p.peso - a.anterior) <= tolerancia)
            p.papel = Papel::Anterior;
        else if (p.peso < a.anterior && saidaAnterior <= fim)
            p.papel = Papel::Descendo;
    }
    for (Patamar &p : ps) {
        if (!p.comAnterior || p.peso <= a.anterior + tolerancia)
            continue;
        // Its weight is the previous animal's (or a lighter plateau of it)
        // plus another plateau of the weighing.
        std::vector<double> bases{a.anterior};
        for (const Patamar &q : ps) {
            if (q.comAnterior && q.peso < a.anterior - tolerancia)
                bases.push_back(q.peso);
        }
        for (Patamar &q : ps) {
            if (&q == &p)
                continue;
            for (double base : bases) {
                if (std::fabs(p.peso - base - q.peso) <= tolerancia) {
                    p.papel = Papel::Dois;
                    q.outro = true;
                }
            }
        }
    }
    // Lighter than the previous animal, which never left the deck, and not
    // shown to be another animal: it may be the previous one half off.
    for (Patamar &p : ps) {
        if (p.papel == Papel::DoAnimal && p.comAnterior && p.peso < a.anterior - tolerancia && !p.outro)
            p.papel = Papel::TalvezAnterior;
    }
    return a;
}

PesoDoAnimal BalancaManejo::peso(qint64 ate) const
{
    using Papel = Patamar::Papel;
    PesoDoAnimal r;
    const Analise a = analisar(ate, true);
    const Patamar *maior = nullptr;
    for (const Patamar &p : a.patamares) {
        if (p.papel == Papel::DoAnimal && p.firme() && (!maior || p.peso >= maior->peso))
            maior = &p;
    }
    if (!maior) {
        const auto doAnterior = [](const Patamar &p) {
            return p.papel == Papel::Anterior || p.papel == Papel::Dois || p.papel == Papel::TalvezAnterior;
        };
        const bool anteriorParado = !a.patamares.empty() && a.patamares.back().aberto && doAnterior(a.patamares.back());
        r.tipo = a.saiu || anteriorParado ? PesoDoAnimal::Tipo::Anterior : PesoDoAnimal::Tipo::Nenhum;
        return r;
    }
    r.tipo = PesoDoAnimal::Tipo::Peso;
    r.peso = maior->peso;
    r.us = maior->inicio;
    // A weight the heaviest cannot be told from: one on another visit of the
    // deck, or any other when the heaviest may have been the two of them.
    const bool talvezDois = maior->comAnterior && maior->peso > a.anterior + ToleranciaAnterior + Folga;
    const Patamar *rival = nullptr;
    for (const Patamar &p : a.patamares) {
        if (&p == maior || !p.firme() || std::fabs(p.peso - maior->peso) <= ToleranciaPatamar + Folga)
            continue;
        // Under two on the deck, a lighter weight may be the one that
        // stayed when the previous animal left.
        const bool candidato = p.papel == Papel::DoAnimal || (talvezDois && p.papel == Papel::TalvezAnterior);
        if (candidato && (talvezDois || p.visita != maior->visita) && (!rival || p.peso >= rival->peso))
            rival = &p;
    }
    if (rival) {
        r.tipo = PesoDoAnimal::Tipo::DoisPesos;
        r.outro = rival->peso;
        r.outroUs = rival->inicio;
    } else if (talvezDois && maior->peso - a.anterior > LimiteVazia + Folga) {
        // No other weight stood, and the previous animal was never seen
        // leaving before it: the animal alone in its place, or beside the
        // previous one (whole, the difference; partly on, neither: weigh
        // again).
        r.tipo = PesoDoAnimal::Tipo::DoisPesos;
        r.outro = std::round((maior->peso - a.anterior) * 10) / 10;
        r.outroUs = maior->inicio;
    }
    // A heavier weight of the same visit standing at the end but not yet
    // for the stability time: the animal may just have stood whole.
    const Patamar &ultimo = a.patamares.back();
    if (ultimo.aberto && !ultimo.firme() && ultimo.papel == Papel::DoAnimal && ultimo.visita == maior->visita
        && ultimo.peso > maior->peso + ToleranciaPatamar + Folga) {
        r.tipo = PesoDoAnimal::Tipo::DoisPesos;
        r.outro = maior->peso;
        r.outroUs = maior->inicio;
        r.peso = ultimo.peso;
        r.us = ultimo.inicio;
    }
    return r;
}

EstadoBalanca BalancaManejo::estado(qint64 us) const
{
    using Papel = Patamar::Papel;
    const auto fim = ultimaAte(m_leituras, us);
    if (fim == m_leituras.begin() || std::prev(fim)->peso <= LimiteVazia)
        return EstadoBalanca::Vazia;
    const LeituraIndicador &l = *std::prev(fim);
    // The deck as it stood, whether or not the animal has left.
    const Analise a = analisar(us, false);
    if (a.patamares.empty() || a.patamares.back().visita != a.visitas)
        return EstadoBalanca::Subindo;
    const Patamar &p = a.patamares.back();
    if (p.aberto && l.estavel) {
        // While the previous animal is on the deck, a heavier weight is
        // another beside it (or in its place), a lighter one it stepping off.
        if (p.papel == Papel::Dois || (p.comAnterior && p.peso > a.anterior + ToleranciaAnterior + Folga))
            return EstadoBalanca::Dois;
        if (p.papel == Papel::Descendo || (p.comAnterior && p.peso < a.anterior - ToleranciaAnterior - Folga))
            return EstadoBalanca::Descendo;
        // Lighter than the animal's own plateau before it: half off.
        const Patamar *antes = a.patamares.size() > 1 ? &a.patamares[a.patamares.size() - 2] : nullptr;
        if (p.papel == Papel::DoAnimal && antes && antes->visita == p.visita && antes->papel == Papel::DoAnimal
            && antes->peso > p.peso + ToleranciaPatamar + Folga)
            return EstadoBalanca::Descendo;
        return p.papel == Papel::Anterior || p.firme() ? EstadoBalanca::Parado : EstadoBalanca::Subindo;
    }
    if (std::fabs(l.peso - p.peso) <= ToleranciaAnterior + Folga)
        return EstadoBalanca::Parado;
    return l.peso < p.peso ? EstadoBalanca::Descendo : EstadoBalanca::Subindo;
}

qint64 BalancaManejo::inicioDoPatamar(qint64 us) const
{
    auto fim = ultimaAte(m_leituras, us);
    if (fim == m_leituras.begin())
        return us;
    auto it = std::prev(fim);
    if (!it->estavel || it->peso <= LimiteVazia)
        return us;
    const double peso = it->peso;
    while (it != m_leituras.begin()) {
        const auto antes = std::prev(it);
        if (!antes->estavel || std::fabs(antes->peso - peso) > ToleranciaPatamar + Folga)
            break;
        it = antes;
    }
    return it->us;
}

std::optional<LeituraIndicador> BalancaManejo::ultima() const
{
    if (m_leituras.empty())
        return std::nullopt;
    return m_leituras.back();
}

} // namespace bovanta
