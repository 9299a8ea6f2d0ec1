#pragma once
// The download program's window: a progress bar and a status line while the
// reader is read.
#include "companions/readerpull/recebimento.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace bovanta::readerpull {

class TfmREC_DADOS : public QDialog, public Acompanhamento
{
    Q_OBJECT
public:
    explicit TfmREC_DADOS(QWidget *parent = nullptr);

    bool visivel() const override { return isVisible(); }
    void item(int numero, int total) override;
    void mensagem(const QString &texto, bool erro) override;

    QProgressBar *pbENV = nullptr;
    QLabel *lbOBS = nullptr;
};

} // namespace bovanta::readerpull
