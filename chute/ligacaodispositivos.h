#pragma once
// The chute's two live devices, on the program's one event loop: the stick
// reader in its reading mode (one tag a line, CR LF) and the weighing
// indicator, polled every 500 ms with its model's command and answering a
// short frame of raw bytes. Nothing here blocks: the ports hand their bytes
// over as they arrive and the poll is a timer.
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

// One weight frame of model 0 (bytes from 0): byte 1 and 2 the weight in
// tenths (unsigned, little-endian), byte 3 the sign (0 negative, 1
// positive), byte 4 the stability (1 stable; 0 and 2 not). A frame shorter
// than 5 bytes, and the one-character answers "T" and "V", give 0 and leave
// the latch alone; otherwise a stability byte 1 sets the latch (also in a
// frame whose other bytes are impossible), and a frame with a sign above 1
// or a stability above 2 gives 0.
double LerPesoIndicador(const QByteArray &quadro, bool &pesoEstavel);

class LigacaoDispositivos : public QObject
{
    Q_OBJECT
public:
    enum class Estado { Desconectado, Conectado, Falha };
    static constexpr int Baud = 19200;
    // The pause that closes one answer of the indicator (its bytes may come
    // in more than one piece).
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

    // The weighing dialog was shown: the next stable frame is taken again.
    void reiniciarPeso() { m_pesoEstavel = false; }
    bool pesoEstavel() const { return m_pesoEstavel; }
    // The weight of the last frame decoded.
    double ultimoPeso() const { return m_ultimoPeso; }
    // The reader input of a line not finished yet.
    const QByteArray &pendenteLeitor() const { return m_separador.pendente(); }

    // Decodes one answer of the indicator as the port hands it over (public
    // for the benchmark and the window's tests).
    void tratarQuadro(const QByteArray &quadro);

    // "Desconectado", "Conectado", "Falha" (texts 914, 913, 915).
    static int NumeroTextoEstado(Estado estado);

signals:
    // A 15-digit tag read by the reader.
    void tagLida(const QString &tag);
    // A weight for the live weight box: every frame until the latch is set,
    // then the frame that set it (estavel true); nothing after it.
    void pesoLido(double peso, bool estavel);
    void estadoMudou();

private:
    bool abrir(QSerialPort &porta, const QString &dispositivo);
    void lerLeitor();
    void lerIndicador();
    void tick();
    void falhaPorta(QSerialPort &porta, Estado &estado, QSerialPort::SerialPortError erro);

    QSerialPort m_leitor, m_indicador;
    QTimer m_timer, m_pausa;
    QByteArray m_bufferIndicador;
    SeparadorLinhasLeitor m_separador;
    Estado m_estadoLeitor = Estado::Desconectado, m_estadoIndicador = Estado::Desconectado;
    int m_modelo = ModeloIndicadorFrames;
    bool m_pesoEstavel = false;
    double m_ultimoPeso = 0;
};

} // namespace bovanta
