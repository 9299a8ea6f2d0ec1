#pragma once
// Days at the chute played on a simulated scale deck: animals of known
// weight stepping on and off as a crew sees them do, the indicator polled
// each 500 ms, and the reader's tags and weighing cards at the moments the
// farm hand reads them. No screen and no port: a day is a list of readings
// and a list of reads, played on BalancaManejo by the tests or through the
// simulators by the window's tests.
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace bovanta::teste {

// What an animal does on the deck (one or more at once).
enum ComportamentoDeck : unsigned {
    Simples = 0,
    Patas = 1u << 0,          // front feet standing 1-3 s, then whole
    Recua = 1u << 1,          // on its front feet (a moment or standing), backs off, comes back whole
    Mexe = 1u << 2,           // shifts its feet while it stands
    MeioFora = 1u << 3,       // whole, then half off 1-2 s before it leaves
    Empurrado = 1u << 4,      // the next one pushes on as it steps off (the deck never empty)
    Empurrou = 1u << 5,       // it pushed on as the one before stepped off
    BezerroAoLado = 1u << 6,  // a calf steps on beside it and off again
    BezerroFica = 1u << 7,    // a calf steps on beside it and stays until it leaves
    AnteriorFica = 1u << 8,   // the one before still stands when its card is read
    AnteriorEncosta = 1u << 9, // ... and leans on the deck (5-9 more) before it leaves
    Curto = 1u << 10,         // stands only 1-1.5 s
    // Of the day: every reading off by up to a division, the empty deck's
    // zero drifting, the tag and the card 50 ms apart.
    Ruido = 1u << 11,
    Deriva = 1u << 12,
    Tags50 = 1u << 13,
};

inline const std::vector<std::pair<unsigned, const char *>> &NomesComportamentos()
{
    static const std::vector<std::pair<unsigned, const char *>> nomes{
        {Simples, "plain"},
        {Patas, "front feet first"},
        {Recua, "balks (front feet, off, back whole)"},
        {Mexe, "shifts its feet"},
        {MeioFora, "half off before leaving"},
        {Empurrado, "the next pushes on, never empty"},
        {Empurrou, "pushed on as the one before left"},
        {BezerroAoLado, "a calf beside, on and off"},
        {BezerroFica, "a calf beside until it leaves"},
        {AnteriorFica, "the one before stays at its card"},
        {AnteriorEncosta, "the one before leans, then leaves"},
        {Curto, "short stand (1-1.5 s)"},
        {Ruido, "noise of a division"},
        {Deriva, "zero drift"},
        {Tags50, "tag and card 50 ms apart"},
    };
    return nomes;
}

struct LeituraSimulada
{
    qint64 us = 0;
    double peso = 0;
    bool estavel = false;
};

// A read of the reader: the animal's tag (its weighing confirms the one
// before) or its weighing card.
struct LidaSimulada
{
    qint64 us = 0;
    int animal = 0;
    bool cartao = false;
};

struct AnimalSimulado
{
    int numero = 0;
    double peso = 0;      // its own weight
    double mostrado = 0;  // what the indicator shows of it alone (division, zero)
    unsigned comportamento = Simples;
};

struct DiaSimulado
{
    double divisao = 1;
    // 1: each animal's tag and card read while it stands; 2: the next tag
    // read while it still stands, its card after its own tag.
    int ordem = 1;
    std::vector<AnimalSimulado> animais;
    std::vector<LeituraSimulada> leituras;
    std::vector<LidaSimulada> lidas;
};

struct ParametrosDia
{
    int animais = 60;
    int ordem = 1;
    double divisao = 1;
    double pesoMinimo = 300, pesoMaximo = 450;
    bool simples = false; // every animal plain, the indicator exact
    // When given, animal i does comportamentos[i] (plain past its end).
    std::vector<unsigned> comportamentos;
    bool ruido = false, deriva = false, tags50 = false;
};

class GeradorDia
{
public:
    explicit GeradorDia(std::uint32_t semente) : m_rng(semente) {}

    DiaSimulado gerar(const ParametrosDia &p)
    {
        m_p = p;
        m_dia = DiaSimulado();
        m_dia.divisao = p.divisao;
        m_dia.ordem = p.ordem;
        m_trechos.clear();
        m_t = 0;
        m_zero = 0;
        const unsigned doDia = (p.ruido ? unsigned(Ruido) : 0u) | (p.deriva ? unsigned(Deriva) : 0u) | (p.tags50 ? unsigned(Tags50) : 0u);
        for (int i = 0; i < p.animais; ++i) {
            AnimalSimulado a;
            a.numero = i + 1;
            a.peso = std::round(uniforme(p.pesoMinimo, p.pesoMaximo) * 10) / 10;
            const unsigned dado = static_cast<std::size_t>(i) < p.comportamentos.size()
                ? p.comportamentos[static_cast<std::size_t>(i)]
                : Simples;
            a.comportamento = (p.simples || !p.comportamentos.empty() ? dado : sortearComportamento()) | doDia;
            m_dia.animais.push_back(a);
        }
        // Who pushes on: the flag is set on both animals before the deck is
        // played.
        for (std::size_t i = 0; i + 1 < m_dia.animais.size(); ++i) {
            if (m_dia.animais[i].comportamento & Empurrado) {
                unsigned &seguinte = m_dia.animais[i + 1].comportamento;
                seguinte = (seguinte & ~(AnteriorFica | AnteriorEncosta | Recua)) | Empurrou;
            }
        }
        for (std::size_t i = 0; i < m_dia.animais.size(); ++i)
            tocar(i);
        trecho(2.0, 0, true);
        amostrar();
        std::sort(m_dia.lidas.begin(), m_dia.lidas.end(),
                  [](const LidaSimulada &a, const LidaSimulada &b) { return a.us < b.us; });
        return m_dia;
    }

private:
    // What the deck bears over a stretch of time: a weight (without the
    // zero), stable or not.
    struct Trecho
    {
        qint64 inicio, fim;
        double peso;
        bool estavel;
        double zero;
    };

    double uniforme(double a, double b) { return a + (b - a) * (m_rng() / 4294967296.0); }
    qint64 us(double s) { return static_cast<qint64>(s * 1e6); }
    bool chance(double p) { return uniforme(0, 1) < p; }

    unsigned sortearComportamento()
    {
        if (chance(0.35))
            return Simples;
        static const unsigned sorteaveis[] = {Patas,         Recua,        Mexe,         MeioFora,
                                              Empurrado,     BezerroAoLado, BezerroFica, AnteriorFica,
                                              AnteriorEncosta, Curto};
        return sorteaveis[m_rng() % std::size(sorteaveis)];
    }

    void trecho(double segundos, double peso, bool estavel)
    {
        const qint64 d = us(segundos);
        m_trechos.push_back({m_t, m_t + d, peso, estavel, m_zero});
        m_t += d;
    }

    // The reads of the tag and the card of animal i around its stand
    // [inicio, fim), and the next tag in the second order.
    void ler(std::size_t i, qint64 inicio, qint64 fim, qint64 chegada)
    {
        const AnimalSimulado &a = m_dia.animais[i];
        const bool tags50 = a.comportamento & Tags50;
        if (m_dia.ordem == 1) {
            // The one before staying: this one's tag and card read while
            // it still stands, before it leans or leaves.
            if (m_ficouAnterior.second) {
                const qint64 tag = m_ficouAnterior.first + 200000;
                m_dia.lidas.push_back({tag, a.numero, false});
                m_dia.lidas.push_back({tag + (tags50 ? 50000 : us(uniforme(0.3, 0.7))), a.numero, true});
                return;
            }
            const qint64 folga = std::max<qint64>(fim - inicio - 300000, 100000);
            const qint64 tag = inicio + 200000 + static_cast<qint64>(uniforme(0, 0.5) * folga);
            const qint64 cartao = tags50 ? tag + 50000 : tag + 50000 + static_cast<qint64>(uniforme(0, 0.5) * (fim - tag - 100000));
            m_dia.lidas.push_back({tag, a.numero, false});
            m_dia.lidas.push_back({std::min(cartao, fim - 50000), a.numero, true});
            return;
        }
        // Second order: its tag was read while the one before stood (or at
        // the start); its card after it, before or as it steps on; the next
        // tag while it still stands.
        if (i == 0)
            m_dia.lidas.push_back({chegada - 1500000, a.numero, false});
        const qint64 minhaTag = i == 0 ? chegada - 1500000 : m_proximaTag;
        qint64 cartao = minhaTag + (tags50 ? 50000 : us(uniforme(0.2, 0.8)));
        if (!tags50 && chance(0.5))
            cartao = std::max(cartao, chegada - us(uniforme(0, 0.6)));
        cartao = std::min(cartao, inicio + 300000);
        m_dia.lidas.push_back({cartao, a.numero, true});
        const qint64 depois = std::max(cartao, inicio) + 1300000;
        m_proximaTag = depois < fim - 100000 ? depois + static_cast<qint64>(uniforme(0, 0.6) * (fim - 100000 - depois))
                                             : fim - 100000;
        if (i + 1 < m_dia.animais.size())
            m_dia.lidas.push_back({m_proximaTag, m_dia.animais[i + 1].numero, false});
    }

    void tocar(std::size_t i)
    {
        m_ficouAnterior = m_ficou;
        AnimalSimulado &a = m_dia.animais[i];
        const double w = a.peso;
        const unsigned c = a.comportamento;
        if (c & Deriva)
            m_zero = std::clamp(m_zero + uniforme(-1.5, 1.5), -4.0, 4.0);
        a.mostrado = std::round((w + m_zero) / m_p.divisao) * m_p.divisao;
        const qint64 chegada = m_t;
        if (!(c & Empurrou)) {
            if (i > 0) {
                trecho(uniforme(1.0, 2.0), 0, true);
            } else {
                trecho(2.0, 0, true);
            }
            if (c & Recua) {
                // Read (first order) as it puts its front feet on, or once
                // it stands whole.
                if (m_dia.ordem == 1 && chance(0.5))
                    m_lidoAoRecuar = m_t;
                // A moment, or standing on its front feet up to 2.5 s.
                if (chance(0.5))
                    trecho(0.5, w * uniforme(0.4, 0.6), chance(0.5));
                else
                    trecho(uniforme(1.0, 2.5), w * uniforme(0.4, 0.6), true);
                trecho(uniforme(1.0, 1.5), 0, true);
            }
            trecho(0.5, w * uniforme(0.3, 0.7), false);
        }
        qint64 inicio = m_t, fim = 0;
        if (c & Patas) {
            // Read on its front feet (first order) or once it stands whole.
            const bool lidoNasPatas = m_dia.ordem == 1 && chance(0.5);
            trecho(uniforme(1.0, 3.0), w * uniforme(0.45, 0.6), true);
            trecho(0.5, w * 0.8, false);
            if (!lidoNasPatas)
                inicio = m_t;
        }
        if (c & Mexe) {
            trecho(uniforme(1.5, 3.0), w, true);
            trecho(uniforme(0.5, 1.0), w + uniforme(-3, 3), false);
            trecho(uniforme(1.5, 3.0), w, true);
        } else if (c & Curto) {
            trecho(uniforme(1.0, 1.5), w, true);
        } else if (c & (BezerroAoLado | BezerroFica)) {
            const double bezerro = uniforme(30, 120);
            trecho(uniforme(2.5, 4.0), w, true);
            trecho(0.5, w + bezerro / 2, false);
            trecho(uniforme(2.0, 3.0), w + bezerro, true);
            if (c & BezerroAoLado) {
                trecho(0.5, w + bezerro / 2, false);
                trecho(uniforme(2.0, 3.0), w, true);
            }
        } else {
            trecho(uniforme(3.0, 6.0), w, true);
        }
        fim = m_t;
        // The next one's card read while this one stays on (and leans):
        // its stand goes on.
        m_ficou = {0, 0};
        const unsigned seguinte = i + 1 < m_dia.animais.size() ? m_dia.animais[i + 1].comportamento : 0;
        if (seguinte & (AnteriorFica | AnteriorEncosta)) {
            m_ficou.first = m_t;
            trecho(uniforme(1.5, 2.5), w, true);
            m_ficou.second = m_t;
            if (seguinte & AnteriorEncosta) {
                trecho(0.5, w + 3, false);
                trecho(uniforme(2, 2.5), w + uniforme(5, 9), true);
            }
        }
        if (c & MeioFora)
            trecho(uniforme(1.0, 2.0), w * uniforme(0.4, 0.6), true);
        // Stepping off, or the next one pushing on as it steps off.
        if (c & Empurrado && i + 1 < m_dia.animais.size()) {
            const double seguinte = m_dia.animais[i + 1].peso;
            trecho(0.5, w * 0.5 + seguinte * 0.3, false);
            trecho(uniforme(0.5, 1.0), w * 0.3 + seguinte * 0.6, false);
        } else {
            trecho(0.5, w * 0.4, false);
        }
        if (m_lidoAoRecuar) {
            inicio = m_lidoAoRecuar;
            fim = inicio + 1000000;
            m_lidoAoRecuar = 0;
        }
        ler(i, inicio, fim, chegada);
    }

    // One reading each 500 ms of what the deck bears, as the indicator
    // shows it.
    void amostrar()
    {
        std::sort(m_trechos.begin(), m_trechos.end(), [](const Trecho &a, const Trecho &b) { return a.inicio < b.inicio; });
        const double d = m_p.divisao;
        std::size_t k = 0;
        for (qint64 t = 0; t < m_t; t += 500000) {
            while (k + 1 < m_trechos.size() && m_trechos[k].fim <= t)
                ++k;
            const Trecho &tr = m_trechos[k];
            double peso = tr.peso + tr.zero;
            if (m_p.ruido)
                peso += d * static_cast<int>(m_rng() % 3) - d;
            peso = std::round(peso / d) * d;
            m_dia.leituras.push_back({t, std::round(peso * 10) / 10, tr.estavel});
        }
    }

    std::mt19937 m_rng;
    ParametrosDia m_p;
    DiaSimulado m_dia;
    std::vector<Trecho> m_trechos;
    qint64 m_t = 0;
    qint64 m_proximaTag = 0;
    qint64 m_lidoAoRecuar = 0;
    double m_zero = 0;
    // The stand of the one before going on while this one's card is read.
    std::pair<qint64, qint64> m_ficou{0, 0}, m_ficouAnterior{0, 0};
};

} // namespace bovanta::teste
