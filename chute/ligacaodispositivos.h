#pragma once
// The chute's two live devices, on the program's one event loop: the stick
// reader in its reading mode (one tag a line, CR LF) and the weighing
// indicator, polled every 500 ms with its model's command and answering a
// short frame of raw bytes. Nothing here blocks: the ports hand their bytes
// over as they arrive and the poll is a timer.
//
// A reader line is a tag only when it is exactly 15 digits ended by CR LF
// (SeparadorLinhasLeitor's exact rule): a prefix, a sixteenth digit, a NUL or
// a line ended by LF alone is dropped, and the next good line is read.
//
// Ports and model come from the device settings file of the program folder
// (PortaSerial for the reader, PORTASERIAL2 for the indicator, both 2 when
// missing; INDICADOR_BALANCA, 0 when missing). Port n is the device of the
// file's "COMn=" line, otherwise /dev/ttyS(n-1). Both ports: 19200 baud,
// 8 data bits, no parity, one stop bit, no flow control, DTR and RTS on.
#include "herd/separadorlinhasleitor.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <deque>
#include <limits>
#include <optional>

namespace bovanta {

// The indicator models (INDICADOR_BALANCA): 0 answers the poll with a weight
// frame; 1 is polled too but its answers are not read here.
inline constexpr int ModeloIndicadorFrames = 0;
inline constexpr int ModeloIndicadorTruTest = 1;
inline constexpr int IntervaloPesoMs = 500;

// What the indicator is sent: the poll of every tick ("0\r" for model 0,
// "{RW}\r" for model 1, nothing for another model) and the command right
// after its port opens ("{ZA1}\r" for model 1 only).
QByteArray ComandoPesoIndicador(int modelo);
QByteArray ComandoInicioIndicador(int modelo);

// One answer of the indicator (model 0): 5 bytes, from 0: byte 1 and 2 the
// weight in tenths (unsigned, little-endian), byte 3 the sign (0 negative,
// 1 positive), byte 4 the stability (1 stable; 0 and 2 not). A frame whose
// sign is above 1 or whose stability is above 2 is impossible: it carries no
// weight and is never stable.
struct QuadroIndicador
{
    bool valido = false;
    double peso = 0;
    bool estavel = false;
};
inline constexpr int TamanhoQuadroIndicador = 5;
// An answer of any other length is no weight frame: nullopt (the one-
// character answers "T" and "V", a frame still on its way, or a frame with
// noise around it, which is not guessed at).
std::optional<QuadroIndicador> LerQuadroIndicador(const QByteArray &resposta);

// Microseconds of the steady clock: the moment a reader line or an
// indicator answer came in, or a tag was typed.
qint64 InstanteUs();

// One valid answer of the indicator and the moment it came in.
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
};

// What the indicator showed, followed all the time (not only while a
// weighing is open), and the weight each animal takes from it: the plateau
// it stood at whole. Between its weighing card (read at `desde`) and the
// tag that confirms it (`ate`: the next tag read, F1 or the close):
//  - a plateau is a run of stable readings above the empty scale
//    (LimiteVazia), one after the other, within ToleranciaPatamar of the
//    run's first one; its weight is that first reading's, and it is held
//    from its first reading to the reading after its last (or to `ate`);
//  - the previous animal's readings are passed over: a stable reading
//    within ToleranciaAnterior of the weight saved for it, while the scale
//    has not read empty (at or below LimiteVazia, stable or not) since that
//    weight was read (it is still standing, or shifting); once the scale
//    has read empty after it, a plateau before that emptying no heavier
//    than its weight plus ToleranciaAnterior (it was stepping off: a
//    half-off weight; stepping off only makes the scale lighter); and once
//    a plateau settled after that emptying, every plateau before it (the
//    previous one on its way off, or the two animals mixed). The same
//    animal weighed again is not its own previous one;
//  - the animal left when the scale reads empty after one of its plateaus:
//    what settles after that is the next animal's;
//  - of the plateaus left, the one held longest; of two held alike (within
//    EmpateUs) the later.
// Zero, negative and impossible readings are never a weight. The readings
// are kept with their moments, so a card or a tag processed late (behind a
// question) is judged by what the scale showed when it was read.
class PesoIndicador
{
public:
    // In the farm's weight unit.
    static constexpr double LimiteVazia = 10.0;
    static constexpr double ToleranciaAnterior = 5.0;
    static constexpr double ToleranciaPatamar = 1.0;
    // Half a poll: two plateaus held this close are held alike.
    static constexpr qint64 EmpateUs = 250000;
    // About 2 h 45 min of answers at one each 500 ms.
    static constexpr int MaximoLeituras = 20000;

    void receber(qint64 us, const QuadroIndicador &quadro);
    void gravado(const PesoGravadoAnimal &peso) { m_anterior = peso; }
    const std::optional<PesoGravadoAnimal> &anterior() const { return m_anterior; }
    // semAnterior: the farm hand said this animal is on the scale (its card
    // read again): no reading is passed over as the previous animal's.
    std::optional<LeituraIndicador> pesoDoAnimal(int animal, qint64 desde, qint64 ate, bool semAnterior = false) const;
    // The latest reading up to ate, read after desde, is stable above the
    // empty scale: with no weight for the animal, the weight standing was
    // passed over as the previous animal's.
    bool estavelNoFim(qint64 desde, qint64 ate) const;
    // The first moment of the plateau standing at `us` (the latest reading
    // up to it stable above the empty scale), or `us` when none stands.
    qint64 inicioDoPatamar(qint64 us) const;
    // The scale read empty after `depoisDe` and before `antesDe`.
    bool esvaziouEntre(qint64 depoisDe, qint64 antesDe) const;
    // The latest valid reading, when any; the readings kept, oldest first.
    std::optional<LeituraIndicador> ultima() const;
    const std::deque<LeituraIndicador> &leituras() const { return m_leituras; }

private:
    // The moment of the first empty reading after `us` (max: none yet).
    qint64 primeiraVaziaDepois(qint64 us) const;

    std::deque<LeituraIndicador> m_leituras;
    // The latest empty reading so far, and among those dropped for room.
    qint64 m_vaziaAte = std::numeric_limits<qint64>::min();
    qint64 m_vaziaDescartada = std::numeric_limits<qint64>::min();
    std::optional<PesoGravadoAnimal> m_anterior;
};

class LigacaoDispositivos : public QObject
{
    Q_OBJECT
public:
    enum class Estado { Desconectado, Conectado, Falha };
    static constexpr int Baud = 19200;
    // The pause that closes an answer of the indicator that came in more
    // than one piece (a USB adapter hands bytes over every few ms); a frame
    // handed over whole in one piece is decoded at once.
    static constexpr int PausaQuadroMs = 40;
    // Ticks a poll of model 0 is held back while the answer to the last one
    // has not come in; past them that answer is taken as lost.
    static constexpr int MaximoPollsRetidos = 3;

    explicit LigacaoDispositivos(QObject *pai = nullptr);
    ~LigacaoDispositivos() override;

    // F3: with either port open both are closed; otherwise both are opened
    // from the settings of pasta, each on its own (one may fail while the
    // other opens). Gives whether any port is open afterwards.
    bool alternar(const QString &pasta);
    void conectar(const QString &pasta);
    void desconectar();

    Estado estadoLeitor() const { return m_estadoLeitor; }
    Estado estadoIndicador() const { return m_estadoIndicador; }
    bool algumaAberta() const { return m_leitor.isOpen() || m_indicador.isOpen(); }
    bool pesoSendoLido() const { return m_timer.isActive(); }
    int modelo() const { return m_modelo; }
    QString dispositivoLeitor() const { return m_leitor.portName(); }
    QString dispositivoIndicador() const { return m_indicador.portName(); }

    // The weighing card of `animal` was read at `desdeUs`: its weight is
    // looked for from then on (see PesoIndicador) until the weighing ends.
    // Until a first weighing starts, the first weight since the port opened.
    void iniciarPesagem(int animal, qint64 desdeUs);
    void encerrarPesagem() { m_pesagemAberta = false; }
    // The open weighing's card read again at `lidoUs`: the farm hand says
    // its animal is on the scale. Its weight is the plateau standing then
    // (or the next one to settle), none passed over as the previous
    // animal's.
    void animalNaBalanca(qint64 lidoUs);
    // The open weighing has no weight by `ateUs` though a stable weight
    // stood: it was passed over as the previous animal's.
    bool pesoDoAnteriorAte(qint64 ateUs) const;
    // A weight was saved: the previous animal of the next weighing.
    void pesoGravado(const PesoGravadoAnimal &peso) { m_pesos.gravado(peso); }
    // The open weighing's weight among the readings up to `ateUs`.
    std::optional<LeituraIndicador> pesoAte(qint64 ateUs) const;
    // The open weighing has a weight by now, and which (0 while none).
    bool pesoEstavel() const { return pesoAte(InstanteUs()).has_value(); }
    double pesoTravado() const;
    const PesoIndicador &pesos() const { return m_pesos; }
    // The reader input of a line not finished yet.
    const QByteArray &pendenteLeitor() const { return m_separador.pendente(); }

    // Decodes one whole answer of the indicator, come in at `us` (public
    // for the tests).
    void tratarQuadro(const QByteArray &resposta, qint64 us = InstanteUs());

    // "Desconectado", "Conectado", "Falha" (texts 914, 913, 915).
    static int NumeroTextoEstado(Estado estado);

signals:
    // A 15-digit tag read by the reader, one a line, in the order read,
    // with the moment its line came in. It is raised from the event loop after the port's handler has returned,
    // never inside it, so a receiver may open a modal box and the port keeps
    // reading meanwhile.
    void tagLida(const QString &tag, qint64 lidaUs);
    // A weight for the live weight box: every valid frame until the open
    // weighing has a weight, then that weight (estavel true) once, and
    // again whenever a plateau held longer takes its place.
    void pesoLido(double peso, bool estavel);
    void estadoMudou();

private:
    bool abrir(QSerialPort &porta, const QString &dispositivo);
    void lerLeitor();
    void lerIndicador();
    // The indicator's answer is whole (the line paused).
    void fecharResposta();
    void tick();
    void falhaPorta(QSerialPort &porta, Estado &estado, QSerialPort::SerialPortError erro);

    QSerialPort m_leitor, m_indicador;
    QTimer m_timer, m_pausa;
    QByteArray m_bufferIndicador;
    SeparadorLinhasLeitor m_separador{SeparadorLinhasLeitor::Regra::Exata};
    Estado m_estadoLeitor = Estado::Desconectado, m_estadoIndicador = Estado::Desconectado;
    int m_modelo = ModeloIndicadorFrames;
    PesoIndicador m_pesos;
    // The open weighing: its animal and the moment its card was read; and
    // whether its weight was announced.
    int m_animalPesagem = 0;
    qint64 m_desdePesagem = std::numeric_limits<qint64>::min();
    bool m_semAnterior = false;
    bool m_pesoAvisado = false;
    double m_pesoAvisadoValor = 0;
    bool m_pesagemAberta = true;
    qint64 m_chegadaResposta = 0;
    // The moment of the poll whose answer has not come in yet (0: none).
    qint64 m_pollUs = 0;
    // Ticks in a row with no poll sent, its answer awaited.
    int m_pollsRetidos = 0;
};

} // namespace bovanta
