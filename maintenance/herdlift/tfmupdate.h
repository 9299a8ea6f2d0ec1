#pragma once
// The upgrade program's window: the instructions, "Iniciar" to run the
// upgrade once, "OK" to close.
#include "maintenance/herdlift/arquivoupdate.h"
#include "maintenance/herdlift/atualizador.h"

#include <QDialog>
#include "core/base/classesqt.h"

namespace bovanta {
class SinaisEncerramento;
}

namespace bovanta::herdlift {

// A lost connection, in this program's words: the upgrade stopped and is
// run again once the server runs (the main program's message speaks of
// typed values kept on screen).
inline constexpr unsigned MensagemAtualizacaoInterrompida = 1085;

class TfmUPDATE : public QDialog
{
    Q_OBJECT
public:
    // Reads update.ini of the program folder. sinais: the program's
    // SIGTERM and SIGINT, which close the window (and so end the program);
    // the database engine takes them over when it is loaded, so they are
    // installed again once the upgrade has run.
    explicit TfmUPDATE(const QString &pastaPrograma, SinaisEncerramento *sinais = nullptr, QWidget *pai = nullptr);

    // "Iniciar": runs the upgrade, writes the server address (when update.ini
    // gives one), enables "OK" and shows how it ended: the finished text only
    // when every step was done, otherwise the failure and its reason (also
    // in the error box).
    void iniciar();

    const ArquivoUpdate &arquivoUpdate() const { return m_update; }
    const ResultadoAtualizacao &resultado() const { return m_resultado; }

    QPushButton *btINI;
    QPushButton *btPRO;
    QLabel *labeVersao;
    QPlainTextEdit *mmMSG;

private:
    QString m_pasta;
    SinaisEncerramento *m_sinais;
    ArquivoUpdate m_update;
    ResultadoAtualizacao m_resultado;
};

// The memo's texts.
QString TextoInstrucoes();
QString TextoFinalizado();

} // namespace bovanta::herdlift
