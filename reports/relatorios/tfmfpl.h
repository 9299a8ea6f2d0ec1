#pragma once
// The period window of the weighings-by-group report: the period and the
// by-sex choice; OK runs the statistics and writes the buffer file, then
// closes with OK. Kept for the next use, with the user's last choice.
#include "reports/relatorios/apoiojanelas.h"
#include "core/base/classesqt.h"

namespace bovanta {

class TfmFPL : public JanelaSelecaoRelatorio
{
    Q_OBJECT
public:
    explicit TfmFPL(const QString &conexao, QWidget *pai = nullptr);

    QDateEdit *dtINI = nullptr;
    QDateEdit *dtFIM = nullptr;
    QCheckBox *cbSER = nullptr;
    QPushButton *btCON = nullptr;
    QPushButton *btCAN = nullptr;

    // OK: the statistics, read under the report's wait, into the buffer
    // file. On success the window closes with OK; on a database or file
    // error the error is shown, the buttons work again and the window stays
    // open; cancelled in the wait, nothing is shown or written and the
    // window stays open with its buttons working.
    void executar();

private:
    QString m_conexao;
};

} // namespace bovanta
