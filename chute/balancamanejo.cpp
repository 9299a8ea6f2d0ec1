#include "chute/balancamanejo.h"

#include <algorithm>
#include <cmath>

namespace bovanta {

namespace {
// Half a tenth of slack for the binary fraction of the weights.
constexpr double Folga = 0.05;
// The divisions an indicator's readings step by, in tenths, above the
// tenth itself.
constexpr qint64 Divisoes[] = {2, 5, 10, 20};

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
    // It began at or before the card's moment; it stood (or shifted) then.
    bool antesDoCartao = false;
    bool noCartao = false;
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
    // The previous animal is a weight read from the database: only the
    // same weight standing is it.
    bool soParado = false;
    // A load stood on the deck when the card was read: the first visit.
    bool cartaoComPeso = false;
    // The previous animal ended its weighing without a weight.
    bool desconhecido = false;
    // A load on the deck at the end (the last visit goes on).
    bool cargaNoFim = false;
};

void BalancaManejo::receber(qint64 us, double peso, bool estavel)
{
    if (peso <= LimiteVazia)
        m_vaziaAte = us;
    else {
        const qint64 decimos = std::llround(peso * 10);
        for (std::size_t i = 0; i < std::size(Divisoes); ++i) {
            if (decimos % Divisoes[i] != 0)
                m_foraDaDivisao |= 1u << i;
        }
    }
    m_leituras.push_back({us, peso, estavel, m_vaziaAte});
    while (m_leituras.size() > static_cast<std::size_t>(MaximoLeituras)) {
        if (m_leituras.front().peso <= LimiteVazia)
            m_vaziaDescartada = std::max(m_vaziaDescartada, m_leituras.front().us);
        m_leituras.pop_front();
    }
}

void BalancaManejo::encerrar(qint64 us)
{
    if (m_animal && (!m_anterior || m_anterior->animal != m_animal))
        m_anterior = PesoGravadoAnimal{m_animal, 0, us};
}

double BalancaManejo::divisao() const
{
    for (std::size_t i = std::size(Divisoes); i-- > 0;) {
        if (!(m_foraDaDivisao & (1u << i)))
            return Divisoes[i] / 10.0;
    }
    return 0.1;
}

void BalancaManejo::iniciar(int animal, qint64 us)
{
    m_animal = animal;
    m_desde = us;
    m_avisoUs = Nunca;
    m_semAnterior = false;
    m_soDepois = false;
}

void BalancaManejo::naBalanca(qint64 us)
{
    m_desde = inicioDoPatamar(us);
    m_semAnterior = true;
    m_soDepois = true;
}

void BalancaManejo::pesarDeNovo(qint64 us)
{
    m_desde = us;
    m_soDepois = true;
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
    a.soParado = a.comAnterior && m_anterior->us == Nunca;
    a.desconhecido = a.comAnterior && m_anterior->peso <= 0;
    // The previous animal is on the deck until it first reads empty; its
    // weight stands until the deck reads far from it.
    const qint64 usAnterior = a.comAnterior ? m_anterior->us : Nunca;
    const qint64 saidaAnterior = a.comAnterior ? primeiraVaziaDesde(usAnterior) : Nunca;
    qint64 fimDoAnterior = Nunca;
    if (a.comAnterior) {
        fimDoAnterior = std::numeric_limits<qint64>::max();
        const double mexidaAnterior = std::max(ToleranciaMexida, largura() + divisao()) + Folga;
        for (auto it = primeiraDesde(m_leituras, usAnterior); it != m_leituras.end(); ++it) {
            if (it->peso <= LimiteVazia || std::fabs(it->peso - a.anterior) > mexidaAnterior) {
                fimDoAnterior = it->us;
                break;
            }
        }
    }
    // A load on the deck when the card was read is looked at from the
    // deck's last empty reading before (at most two minutes back): the card
    // is read for the animal on the deck, and what stood before it in the
    // same visit tells a load that came and went.
    qint64 desde = m_desde;
    if (m_desde != Nunca && !m_soDepois) {
        const auto noCartao = ultimaAte(m_leituras, m_desde);
        if (noCartao != m_leituras.begin() && std::prev(noCartao)->peso > LimiteVazia) {
            a.cartaoComPeso = true;
            const qint64 vazia = std::prev(noCartao)->vaziaAte;
            desde = std::max(vazia == Nunca ? Nunca : vazia + 1, m_desde - VoltaMaximaUs);
        }
    }
    const double largura = this->largura() + Folga;
    const double mexida = std::max(ToleranciaMexida, this->largura() + divisao()) + Folga;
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
    bool cartaoVisto = false;
    qint64 ultimaUs = Nunca;
    const auto verCartao = [&] {
        cartaoVisto = true;
        if (emPe && !ps.empty())
            ps.back().noCartao = true;
    };
    for (auto it = primeiraDesde(m_leituras, desde); it != m_leituras.end() && it->us <= fim; ++it) {
        const LeituraIndicador &l = *it;
        a.cargaNoFim = l.peso > LimiteVazia;
        if (!cartaoVisto && l.us > m_desde)
            verCartao();
        // Readings missing for more than two polls (the port was out): what
        // stood before is not known to stand on.
        if (emPe && ultimaUs != Nunca && l.us - ultimaUs > LacunaUs) {
            if (pedaco)
                fecharPedaco(ultimaUs + IntervaloLeituraUs);
            emPe = false;
        }
        ultimaUs = l.us;
        if (l.peso <= LimiteVazia) {
            if (pedaco)
                fecharPedaco(l.us);
            emPe = false;
            ++a.visitas;
            continue;
        }
        if (!l.estavel) {
            // Unsteady near the plateau's weight: the animal shifting.
            if (emPe && std::fabs(l.peso - ps.back().peso) > mexida) {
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
        if (emPe && std::fabs(l.peso - ps.back().peso) <= largura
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
        p.antesDoCartao = l.us <= m_desde;
        p.comAnterior = a.comAnterior && l.us < saidaAnterior;
        ps.push_back(p);
        emPe = pedaco = true;
    }
    if (!cartaoVisto)
        verCartao();
    if (emPe)
        ps.back().aberto = pedaco || fim - mexendoDesde <= TempoMexidaUs;
    if (pedaco)
        fecharPedaco(std::numeric_limits<qint64>::max());

    // Who stood on the deck: the previous animal standing, leaning,
    // stepping off, or under another one.
    // The previous animal's weight and a reading may each be a division off.
    const double tolerancia = ToleranciaAnterior + largura;
    if (a.desconhecido) {
        for (Patamar &p : ps) {
            if (p.comAnterior)
                p.papel = Papel::TalvezAnterior;
        }
        return a;
    }
    for (Patamar &p : ps) {
        if (!p.comAnterior)
            continue;
        // Its own weight standing on: the previous animal. The same weight
        // after the deck read far from it may be another of its weight.
        if (std::fabs(p.peso - a.anterior) <= largura && p.inicio < fimDoAnterior)
            p.papel = Papel::Anterior;
        else if (p.peso >= a.anterior - tolerancia && p.peso <= a.anterior + LimiteVazia + largura)
            // Shifting or leaning, or another of nearly its weight.
            p.papel = a.soParado ? Papel::DoAnimal : Papel::TalvezAnterior;
        else if (!a.soParado && p.peso < a.anterior && saidaAnterior <= fim)
            p.papel = Papel::Descendo;
    }
    // Chosen by the operator among two weights: the same weight standing
    // anywhere up to the question may have been it, and what stood with it
    // after it until the deck read empty.
    int visitaDoAnterior = -1;
    for (Patamar &p : ps) {
        if (!a.comAnterior || p.papel != Papel::DoAnimal)
            continue;
        if (std::fabs(p.peso - a.anterior) <= largura && p.inicio < m_anterior->perguntadoAte) {
            p.papel = Papel::TalvezAnterior;
            visitaDoAnterior = p.visita;
        } else if (p.visita == visitaDoAnterior) {
            p.papel = Papel::TalvezAnterior;
        }
    }
    if (a.soParado)
        return a;
    for (Patamar &p : ps) {
        if (!p.comAnterior || p.peso <= a.anterior + tolerancia)
            continue;
        // Its weight is the previous animal's (or a lighter plateau of it
        // before) plus another plateau of the same visit.
        std::vector<const Patamar *> bases{nullptr};
        for (const Patamar &q : ps) {
            if (q.comAnterior && q.peso < a.anterior - tolerancia && q.inicio < p.inicio)
                bases.push_back(&q);
        }
        for (Patamar &q : ps) {
            // The one that stayed when the previous animal left.
            if (&q == &p || q.papel == Papel::Anterior || q.visita != p.visita || q.inicio < p.inicio)
                continue;
            for (const Patamar *base : bases) {
                if (base != &q && std::fabs(p.peso - (base ? base->peso : a.anterior) - q.peso) <= tolerancia) {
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
    const std::vector<Patamar> &ps = a.patamares;
    const double largura = this->largura() + Folga;
    const auto proprio = [](const Patamar &p) { return p.papel == Papel::DoAnimal && p.firme(); };
    // Lighter than the previous animal, which may have stood partly on.
    const auto talvezAnterior = [](const Patamar &p) {
        return p.papel == Papel::Descendo || p.papel == Papel::TalvezAnterior;
    };
    // The load the card was read for: the last standing at the card's
    // moment, or else the first of the animal's own after it.
    const Patamar *ancora = nullptr;
    bool anteriorNoCartao = false;
    if (a.cartaoComPeso) {
        for (const Patamar &p : ps) {
            if (p.noCartao && p.firme())
                ancora = &p;
            anteriorNoCartao = anteriorNoCartao || (p.noCartao && p.papel == Papel::Anterior);
        }
        if (ancora && !(proprio(*ancora) || talvezAnterior(*ancora)))
            ancora = nullptr;
    }

    if (!ancora) {
        const auto it = std::find_if(ps.begin(), ps.end(),
                                     [&](const Patamar &p) {
                                         // Read with the previous animal standing, a lighter
                                         // weight after is it stepping off.
                                         return (!a.cartaoComPeso || !p.antesDoCartao)
                                             && (proprio(p) || (!anteriorNoCartao && p.firme() && talvezAnterior(p)));
                                     });
        ancora = it == ps.end() ? nullptr : &*it;
    }
    // The card was read for a load on the deck: standing then, or settling
    // after it with no empty reading between.
    const bool ancoraNoCartao = ancora && a.cartaoComPeso && ancora->visita == 0;
    if (!ancora) {
        const auto doAnterior = [](const Patamar &p) {
            return p.papel == Papel::Anterior || p.papel == Papel::Dois || p.papel == Papel::TalvezAnterior;
        };
        const bool anteriorParado = !ps.empty() && ps.back().aberto && doAnterior(ps.back());
        r.tipo = a.saiu || anteriorParado ? PesoDoAnimal::Tipo::Anterior : PesoDoAnimal::Tipo::Nenhum;
        return r;
    }
    // Two weights, in the order the deck showed them.
    const auto perguntar = [&r](const Patamar &um, double pesoOutro, qint64 outroUs) {
        r.tipo = PesoDoAnimal::Tipo::DoisPesos;
        const bool antes = um.inicio <= outroUs;
        r.peso = antes ? um.peso : pesoOutro;
        r.us = antes ? um.inicio : outroUs;
        r.outro = antes ? pesoOutro : um.peso;
        r.outroUs = antes ? outroUs : um.inicio;
        return r;
    };
    // A lighter weight the previous animal may have made: the animal's
    // only when nothing of its own stood after it.
    if (talvezAnterior(*ancora)) {
        const auto depois = std::find_if(ps.begin(), ps.end(), [&](const Patamar &p) {
            return p.inicio > ancora->inicio && proprio(p) && std::fabs(p.peso - ancora->peso) > largura;
        });
        if (depois == ps.end()) {
            r.tipo = PesoDoAnimal::Tipo::Anterior;
            return r;
        }
        return perguntar(*ancora, depois->peso, depois->inicio);
    }
    // The animal's own weights in the card's visit, in the deck's order:
    // the first, the heaviest, and whether the first stood again after the
    // heaviest (a load that came and went).
    const Patamar *primeiro = nullptr, *maior = nullptr;
    bool voltou = false;
    for (const Patamar &p : ps) {
        if (p.visita != ancora->visita || !proprio(p))
            continue;
        if (!primeiro) {
            primeiro = maior = &p;
        } else if (p.peso > maior->peso + largura) {
            maior = &p;
            voltou = false;
        } else if (maior != primeiro && std::fabs(p.peso - primeiro->peso) <= largura) {
            voltou = true;
        }
    }
    r.tipo = PesoDoAnimal::Tipo::Peso;
    r.peso = primeiro->peso;
    r.us = primeiro->inicio;
    // Two on the deck: the heaviest may be the previous animal with another.
    if (maior->comAnterior && !a.soParado && !a.desconhecido && maior->peso > a.anterior + LimiteVazia + largura) {
        const Patamar *rival = nullptr;
        for (const Patamar &p : ps) {
            if (&p == maior || !p.firme() || std::fabs(p.peso - maior->peso) <= largura)
                continue;
            // A lighter weight may be the one that stayed when the previous
            // animal left.
            if ((p.papel == Papel::DoAnimal || p.papel == Papel::TalvezAnterior) && (!rival || p.peso >= rival->peso))
                rival = &p;
        }
        if (rival)
            return perguntar(*maior, rival->peso, rival->inicio);
        {
            // No other weight stood, and the previous animal was never
            // seen leaving before it: the animal alone in its place, or
            // beside the previous one (whole, the difference; partly on,
            // neither: weigh again).
            r.tipo = PesoDoAnimal::Tipo::DoisPesos;
            r.peso = maior->peso;
            r.us = maior->inicio;
            r.outro = std::round((maior->peso - a.anterior) * 10) / 10;
            r.outroUs = maior->inicio;
            return r;
        }
    }
    // A heavier weight after the first, never seen leaving: the animal
    // whole after its front feet, or another load with it or in its place.
    if (maior != primeiro && !voltou)
        return perguntar(*primeiro, maior->peso, maior->inicio);
    // A heavier weight standing at the confirming moment, not yet for the
    // stability time.
    const Patamar &ultimo = ps.back();
    if (ultimo.aberto && !ultimo.firme() && ultimo.papel == Papel::DoAnimal && ultimo.visita == ancora->visita
        && ultimo.inicio > maior->inicio && ultimo.peso > maior->peso + largura)
        return perguntar(*primeiro, ultimo.peso, ultimo.inicio);
    // Another weight standing on a later visit is this animal after a
    // balk, or the next one before its tag. Read with the animal standing,
    // the card leaves out the load on the deck at the confirming moment:
    // the next animal, whose tag confirms.
    for (const Patamar &p : ps) {
        // Unless the card's weight stood only a moment, of the size of an
        // animal's front feet under that weight: the animal may have backed
        // off and come back whole.
        const bool patas = ancora->tido < TempoPatasUs && ancora->peso >= p.peso * 0.35 && ancora->peso <= p.peso * 0.7;
        const bool seguinteNaTag = ancoraNoCartao && p.visita == a.visitas && a.cargaNoFim && !patas;
        if (p.visita > ancora->visita && proprio(p) && !seguinteNaTag && std::fabs(p.peso - r.peso) > largura)
            return perguntar(*primeiro, p.peso, p.inicio);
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
        if (p.papel == Papel::Dois || (p.comAnterior && p.papel != Papel::Anterior && p.peso > a.anterior))
            return EstadoBalanca::Dois;
        if (p.papel == Papel::Descendo || (p.comAnterior && p.peso < a.anterior - ToleranciaAnterior - Folga))
            return EstadoBalanca::Descendo;
        // Lighter than the animal's own plateau before it: half off.
        const Patamar *antes = a.patamares.size() > 1 ? &a.patamares[a.patamares.size() - 2] : nullptr;
        if (p.papel == Papel::DoAnimal && antes && antes->visita == p.visita && antes->papel == Papel::DoAnimal
            && antes->peso > p.peso + largura() + Folga)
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
        if (!antes->estavel || std::fabs(antes->peso - peso) > largura() + Folga || it->us - antes->us > LacunaUs)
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
