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
// weighing is open), and the weight each animal takes from it:
//  - the weight of an animal whose weighing card was read at `desde` is the
//    first stable reading above the empty scale (LimiteVazia) read after
//    `desde` and up to `ate` (the next tag read, F1 or the close);
//  - except a stable reading within ToleranciaAnterior of the weight saved
//    for the previous animal, when the scale has not read empty (at or
//    below LimiteVazia, stable or not) since that weight was read: that is
//    the previous animal still standing, or shifting on the scale, and it
//    is passed over. Once the scale has emptied, an equal weight is the new
//    animal's. The same animal weighed again is not its own previous one.
// Zero, negative and impossible readings are never a weight. The readings
// are kept with their moments, so a card or a tag processed late (behind a
// question) is judged by what the scale showed when it was read.
class PesoIndicador
{
public:
    // In the farm's weight unit.
    static constexpr double LimiteVazia = 10.0;
    static constexpr double ToleranciaAnterior = 5.0;
    // About 2 h 45 min of answers at one each 500 ms.
    static constexpr int MaximoLeituras = 20000;

    void receber(qint64 us, const QuadroIndicador &quadro);
    void gravado(const PesoGravadoAnimal &peso) { m_anterior = peso; }
    const std::optional<PesoGravadoAnimal> &anterior() const { return m_anterior; }
    std::optional<LeituraIndicador> pesoDoAnimal(int animal, qint64 desde, qint64 ate) const;
    // The scale read empty after `depoisDe` and before `antesDe`.
    bool esvaziouEntre(qint64 depoisDe, qint64 antesDe) const;
    // The latest valid reading, when any; the readings kept, oldest first.
    std::optional<LeituraIndicador> ultima() const;
    const std::deque<LeituraIndicador> &leituras() const { return m_leituras; }

private:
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
    // weighing has a weight, then that weight once (estavel true); nothing
    // after it until the next weighing.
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
    bool m_pesoAvisado = false;
    bool m_pesagemAberta = true;
    qint64 m_chegadaResposta = 0;
};

} // namespace bovanta
