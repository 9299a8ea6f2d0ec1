#pragma once
// The scale deck at the chute, as the weighing indicator's readings show
// it: what stands on the deck at each moment and the weight an animal takes
// between its weighing card and the tag (or F1) that confirms it. No screen
// and no port: LigacaoDispositivos hands it every valid reading with the
// moment of the poll it answers, the weighing card, the farm hand's word,
// the notes shown and the weights saved; the tests hand it timelines.
//
// The deck, read from the indicator (weights in the farm's unit):
//  - empty: a reading at or below LimiteVazia, stable or not;
//  - the division: the step of the indicator's readings (0.1, 0.2, 0.5, 1
//    or 2), the largest every reading above the empty deck is a multiple
//    of; readings within largura() (two divisions, at least
//    ToleranciaPatamar) of a plateau's first one are one weight;
//  - a plateau: stable readings above the empty deck within largura() of
//    its first one, whose weight it takes. Unstable readings within
//    ToleranciaMexida of it for at most TempoMexidaUs (an animal shifting
//    its feet) between two pieces of one weight join them into one
//    plateau; an empty reading, a stable reading of another weight, an
//    unstable one farther off or a longer unsteadiness ends it. A piece is
//    held from its first reading to the reading after its last, its last
//    reading standing for one poll at most (what the deck showed is known
//    at its readings: a tag handled late lengthens nothing);
//  - a plateau held for TempoEstabilizacaoUs is a load standing; a shorter
//    one is a load stepping on or off; readings missing for LacunaUs (the
//    port out) end a plateau;
//  - a visit: the readings between two empty ones.
//
// The card is read for the animal on the deck: with a load on the deck at
// the card's moment the weighing looks at that visit from its first
// reading (VoltaMaximaUs back at most); read on an empty deck it looks
// from the card on. The load the card was read for is the plateau standing
// then, or else the first of the animal's own after it.
//
// The previous animal (the weight saved last, for another animal) is on the
// deck from the reading of its weight until the deck first reads empty.
// While it is, a plateau is
//  - the previous animal standing: its weight (within the width), the
//    plateau it was read in;
//  - perhaps the previous animal (TalvezAnterior): within
//    ToleranciaAnterior below or the empty deck above its weight (shifting,
//    leaning: nothing that light is a second animal), its weight again
//    after the deck read far from it, or lighter with the deck never empty
//    after it (half off), unless shown to be another animal;
//  - the previous animal stepping off: lighter, and the deck read empty
//    after it before the confirming moment;
//  - two on the deck: heavier than the previous animal, and its weight is
//    that of the previous animal (or one of its lighter plateaus before)
//    plus a plateau standing after it in the same visit (the one that
//    stayed, shown to be another animal).
// A weight saved before a restart (read from the database, its moment
// unknown) is on the deck only as the same weight standing: nothing is
// subtracted from it. An animal whose weighing ended without a weight is
// the previous one too, of a weight unknown, on the deck from the end of
// its weighing until it reads empty: any weight then may be it. A weight
// chosen among two at a question may have stood more than once: its weight
// standing anywhere before the question, and what stood with it in that
// visit, may be it.
//
// The weight, among the animal's own plateaus of the card's visit in the
// deck's order:
//  - one weight (pieces of it, a shift in the middle): that weight;
//  - the first the heaviest (whole, then half off, or a lighter one pushing
//    on as it leaves): the first;
//  - a load that comes and goes (a calf beside the cow): the weight
//    standing before and after it;
//  - a heavier weight after the first otherwise (front feet then whole, or
//    the next animal pushing on, a calf staying beside the cow): the
//    operator chooses between the first and the heaviest, shown in the
//    order the deck showed them; so too a heavier weight standing at the
//    confirming moment but not yet for the stability time;
//  - the card's load perhaps the previous animal's: asked against a
//    weight of the animal's own after it, else note 1000;
//  - heavier than the previous animal never seen leaving, by more than the
//    empty deck: asked against another weight that stood, or else the
//    heavier less the previous animal's weight;
//  - a different weight standing on a later visit (a balk, or the next
//    animal before its tag): asked; but the load on the deck at the
//    confirming moment is the next animal, whose tag confirms, when the
//    card was read for a load on the deck, unless the card's weight stood
//    under TempoPatasUs and weighs 35 to 70 % of it (front feet).
// After note 1000 (no weight is the animal's: the weight standing was
// passed over as the previous animal's) the first empty reading is the
// animal leaving: nothing after it is its weight. The weighing card read
// again after that note is the farm hand's word that the animal is on the
// deck: its weight is the plateau standing then (or the next), none passed
// over as the previous animal's.
#include <QtGlobal>
#include <algorithm>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

namespace bovanta {

// One valid answer of the indicator and the moment of its poll.
struct LeituraIndicador
{
    qint64 us = 0;
    double peso = 0;
    bool estavel = false;
    // The moment of the latest empty reading up to this one (min: none).
    qint64 vaziaAte = std::numeric_limits<qint64>::min();
};

// The weight last saved at the chute: for which animal, and the moment it
// was read on the indicator (for a typed weight, the moment it was saved).
struct PesoGravadoAnimal
{
    int animal = 0;
    double peso = 0;
    qint64 us = 0;
    // Chosen by the operator among two weights asked at this moment: the
    // same weight may have stood more than once before it (min: not asked).
    qint64 perguntadoAte = std::numeric_limits<qint64>::min();
};

// What stands on the deck at a moment.
enum class EstadoBalanca { Vazia, Subindo, Parado, Descendo, Dois };

// The weight of the open weighing at a moment.
struct PesoDoAnimal
{
    enum class Tipo {
        Nenhum,   // no plateau of the animal's (24)
        Anterior, // the weight standing, or the only one, was the previous animal's (1000, 1001)
        Peso,     // peso, read at us
        DoisPesos // peso or outro: the operator chooses
    };
    Tipo tipo = Tipo::Nenhum;
    double peso = 0;
    qint64 us = 0;
    double outro = 0;
    qint64 outroUs = 0;
    bool temPeso() const { return tipo == Tipo::Peso; }
    // DoisPesos: peso and outro, in the order the deck showed them.
};

class BalancaManejo
{
public:
    static constexpr double LimiteVazia = 10.0;
    static constexpr double ToleranciaAnterior = 5.0;
    // The narrowest plateau: readings within it are one weight.
    static constexpr double ToleranciaPatamar = 1.0;
    // How far an animal shifting its feet moves the unstable readings.
    static constexpr double ToleranciaMexida = 5.0;
    // The stability time a weighing indicator waits before it calls a
    // weight settled, here asked of a plateau before it is an animal
    // standing (two readings in a row): a stable reading on the way on or
    // off is not.
    static constexpr qint64 TempoEstabilizacaoUs = 1000000;
    // The longest unsteadiness that joins two pieces of one weight.
    static constexpr qint64 TempoMexidaUs = 1500000;
    // One poll of the indicator: how long a reading stands for.
    static constexpr qint64 IntervaloLeituraUs = 500000;
    // Readings missing longer than this (the port out) end a plateau.
    static constexpr qint64 LacunaUs = 3 * IntervaloLeituraUs / 2 + 250000;
    // The poll timer's own lateness, forgiven in a plateau's time.
    static constexpr qint64 FolgaRelogioUs = 50000;
    // A stand shorter than this, of 35 to 70 % of a later weight, may be
    // the animal's front feet before it backed off.
    static constexpr qint64 TempoPatasUs = 3000000;
    // How far back before the card the load standing then is looked at.
    static constexpr qint64 VoltaMaximaUs = 120000000;
    // About 2 h 45 min of answers at one each 500 ms.
    static constexpr int MaximoLeituras = 20000;

    void receber(qint64 us, double peso, bool estavel);
    // The indicator's division, as its readings show it, and the width of
    // a plateau (two divisions, at least ToleranciaPatamar).
    double divisao() const;
    double largura() const { return std::max(ToleranciaPatamar, 2 * divisao()); }
    void gravado(const PesoGravadoAnimal &peso) { m_anterior = peso; }
    // The open weighing ended at `us` (its confirming moment). Ended
    // without a weight, its animal is the previous one, of a weight
    // unknown: what stands with it is not taken without a word.
    void encerrar(qint64 us);
    const std::optional<PesoGravadoAnimal> &anterior() const { return m_anterior; }

    // The weighing card of `animal` read at `us`: its weight is looked for
    // from then on.
    void iniciar(int animal, qint64 us);
    // Note 1000 shown at `us`.
    void avisado(qint64 us) { m_avisoUs = us; }
    bool foiAvisado() const { return m_avisoUs != Nunca; }
    // The card read again at `us` after note 1000: the animal is on the deck.
    void naBalanca(qint64 us);
    // The operator chose to weigh again at `us`: what the deck showed
    // before is forgotten for this weighing.
    void pesarDeNovo(qint64 us);

    // The open weighing's weight among the readings up to `ate`.
    PesoDoAnimal peso(qint64 ate) const;
    // What stood on the deck at `us`, as the open weighing sees it.
    EstadoBalanca estado(qint64 us) const;

    // The first moment of the plateau standing at `us` (the latest reading
    // up to it stable above the empty deck), or `us` when none stands.
    qint64 inicioDoPatamar(qint64 us) const;
    std::optional<LeituraIndicador> ultima() const;
    const std::deque<LeituraIndicador> &leituras() const { return m_leituras; }

private:
    static constexpr qint64 Nunca = std::numeric_limits<qint64>::min();
    struct Patamar;
    struct Analise;
    // The plateaus of the open weighing up to `ate`; ateSair: only up to
    // the animal leaving after note 1000.
    Analise analisar(qint64 ate, bool ateSair) const;
    // The moment of the first empty reading at or after `us` (max: none).
    qint64 primeiraVaziaDesde(qint64 us) const;

    std::deque<LeituraIndicador> m_leituras;
    qint64 m_vaziaAte = Nunca;
    // The latest empty reading among those dropped for room.
    qint64 m_vaziaDescartada = Nunca;
    std::optional<PesoGravadoAnimal> m_anterior;
    int m_animal = 0;
    qint64 m_desde = Nunca;
    qint64 m_avisoUs = Nunca;
    bool m_semAnterior = false;
    // Weighed again: only what the deck shows from then on.
    bool m_soDepois = false;
    // Which of the divisions 0.2, 0.5, 1 and 2 a reading was not a
    // multiple of (one bit each).
    unsigned m_foraDaDivisao = 0;
};

} // namespace bovanta
