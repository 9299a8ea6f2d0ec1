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
#include "chute/balancamanejo.h"
#include "herd/separadorlinhasleitor.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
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
    // looked for from then on (see BalancaManejo) until the weighing ends.
    void iniciarPesagem(int animal, qint64 desdeUs);
    // The weighing ended at `us` (its confirming moment), with or without a
    // weight.
    void encerrarPesagem(qint64 us = InstanteUs())
    {
        if (m_pesagemAberta)
            m_balanca.encerrar(us);
        m_pesagemAberta = false;
    }
    // Note 1000 was shown at `us`: once the deck reads empty the animal has
    // left.
    void avisadoAnterior(qint64 us) { m_balanca.avisado(us); }
    // The open weighing's card read again at `lidoUs` after note 1000: the
    // farm hand says its animal is on the deck. Its weight is the plateau
    // standing then (or the next one to settle), none passed over as the
    // previous animal's.
    void animalNaBalanca(qint64 lidoUs);
    // The operator chose to weigh the animal again, at `us`.
    void pesarDeNovo(qint64 us);
    // A weight was saved: the previous animal of the next weighing.
    void pesoGravado(const PesoGravadoAnimal &peso) { m_balanca.gravado(peso); }
    // The open weighing's weight among the readings up to `ateUs`.
    PesoDoAnimal pesoAte(qint64 ateUs) const { return m_balanca.peso(ateUs); }
    // The open weighing has a weight by now, and which (0 while none).
    bool pesoEstavel() const { return pesoAte(InstanteUs()).temPeso(); }
    double pesoTravado() const;
    const BalancaManejo &balanca() const { return m_balanca; }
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
    // again whenever a heavier plateau takes its place.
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
    BalancaManejo m_balanca;
    // Whether the open weighing's weight was announced, and which.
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
