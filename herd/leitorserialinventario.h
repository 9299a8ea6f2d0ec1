#pragma once
// The stick reader on a serial port while an inventory is being read: the
// port is opened at 19200 baud and each tag the reader sends (one 15-digit
// line, CR LF) is handed on as it arrives, on the GUI thread, split from the
// accumulated input (SeparadorLinhasLeitor) so that a tag cut between two
// chunks is read once, whole.
//
// The port is the number PORTASERIAL of the device settings file of the
// program folder (3 when missing); its device is the file's "COMn=" line,
// otherwise /dev/ttyS(n-1).
#include "herd/separadorlinhasleitor.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

namespace bovanta {

class LeitorSerialInventario : public QObject
{
    Q_OBJECT
public:
    enum class Estado { Desconectado, Conectado, Falha };
    static constexpr int Baud = 19200;

    explicit LeitorSerialInventario(QObject *pai = nullptr);
    ~LeitorSerialInventario() override;

    // Opens the reader's port as the device settings file of pasta names it.
    // False (state Falha) when the file gives no usable port number or the
    // device does not open.
    bool conectar(const QString &pasta);
    // Closes the port and drops the unfinished input.
    void desconectar();

    Estado estado() const { return m_estado; }
    bool conectado() const { return m_estado == Estado::Conectado; }
    // The input of a tag not finished yet.
    const QByteArray &pendente() const { return m_separador.pendente(); }
    // The device of the last connection attempt.
    QString dispositivo() const { return m_dispositivo; }
    // "Desconectado", "Conectado" or "Falha".
    static QString TextoEstado(Estado estado);

signals:
    void tagLida(const QString &tag);
    void estadoMudou(bovanta::LeitorSerialInventario::Estado estado);

private:
    void lerPorta();
    void falhaPorta(QSerialPort::SerialPortError erro);
    void definirEstado(Estado estado);

    QSerialPort m_porta;
    QString m_dispositivo;
    SeparadorLinhasLeitor m_separador;
    Estado m_estado = Estado::Desconectado;
};

} // namespace bovanta
