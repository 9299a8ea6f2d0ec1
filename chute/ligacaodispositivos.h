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

// The weight the weighing dialog takes from the indicator, reset each time
// the dialog shows (a weighing card was read). The weight taken is the first
// stable reading above zero after the reset, except while the indicator
// still shows, unmoved, the weight saved for the previous animal (the same
// within the indicator's resolution of a tenth): that one is taken only once
// the scale has moved (an unstable reading, an impossible frame aside, or a
// stable reading of another weight or of an empty scale). A zero, a negative
// weight or an impossible frame is never taken. Once taken, the weight stays
// until the next reset.
class TravaPesoIndicador
{
public:
    static constexpr double Resolucao = 0.1;

    void reiniciar(std::optional<double> pesoAnterior = std::nullopt);
    // Takes one frame; true when it is the frame that sets the weight.
    bool receber(const QuadroIndicador &quadro);
    bool travada() const { return m_travada; }
    // The weight taken (0 while none).
    double peso() const { return m_travada ? m_peso : 0; }

private:
    std::optional<double> m_anterior;
    bool m_moveu = false;
    bool m_travada = false;
    double m_peso = 0;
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

    // The weighing dialog was shown: a weight is taken again (see
    // TravaPesoIndicador), not the previous animal's saved weight while the
    // scale has not moved.
    void reiniciarPeso(std::optional<double> pesoAnterior = std::nullopt) { m_trava.reiniciar(pesoAnterior); }
    // A weight was taken since the reset, and which.
    bool pesoEstavel() const { return m_trava.travada(); }
    double pesoTravado() const { return m_trava.peso(); }
    // The reader input of a line not finished yet.
    const QByteArray &pendenteLeitor() const { return m_separador.pendente(); }

    // Decodes one whole answer of the indicator (public for the tests).
    void tratarQuadro(const QByteArray &resposta);

    // "Desconectado", "Conectado", "Falha" (texts 914, 913, 915).
    static int NumeroTextoEstado(Estado estado);

signals:
    // A 15-digit tag read by the reader, one a line, in the order read. It
    // is raised from the event loop after the port's handler has returned,
    // never inside it, so a receiver may open a modal box and the port keeps
    // reading meanwhile.
    void tagLida(const QString &tag);
    // A weight for the live weight box: every valid frame until a weight is
    // taken, then the frame that set it (estavel true); nothing after it.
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
    TravaPesoIndicador m_trava;
};

} // namespace bovanta
