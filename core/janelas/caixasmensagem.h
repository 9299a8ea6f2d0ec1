#pragma once
// The OK box and the yes/no box of the numbered messages, and the presenter
// that shows messages in them.
#include "core/mensagens/mensagens.h"

#include <QDialog>
#include <QPointer>
#include "core/base/classesqt.h"

namespace bovanta {

class PreVisualizacaoTeclas;

// OK box: the message in a read-only rich edit on the info-tooltip colour
// and "F1 - OK". Result 1 after OK (F1 or the button).
class TfmOK : public QDialog
{
    Q_OBJECT
public:
    explicit TfmOK(QWidget *pai = nullptr);
    void definirDocumento(const QTextDocument &documento, bool fundoDica);

    QTextEdit *reMSG;
    QPushButton *btOK;
};

// Yes/no box: result 6 yes (F1 or "F1 - Sim"), 7 no (F2 or "F2 - Não").
// Shown with an empty caption it takes text 174 as caption.
class TfmSIMNAO : public QDialog
{
    Q_OBJECT
public:
    explicit TfmSIMNAO(QWidget *pai = nullptr);
    void definirDocumento(const QTextDocument &documento);

    QTextEdit *reMSG;
    QPushButton *btSIM;
    QPushButton *btNAO;

protected:
    void showEvent(QShowEvent *evento) override;
};

// Shows each message in the boxes, modally. The yes/no box is made once and
// kept; its content is replaced for every message. The OK box is made for
// each message and released afterwards.
class ApresentadorCaixas : public ApresentadorMensagens
{
public:
    ~ApresentadorCaixas() override;
    int mostrar(bool pergunta, unsigned numero, const QString &extra) override;

private:
    QPointer<TfmSIMNAO> fmSIMNAO_;
};

} // namespace bovanta
