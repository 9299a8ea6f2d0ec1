#pragma once
// The progress window of a weight-unit change: converts the stored weights as
// soon as it is shown (ConverterUnidadePeso), then waits for OK. It cannot be
// closed while the conversion runs.
#include "core/regras/conversaopesos.h"

#include <QDialog>
#include <QSqlDatabase>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmATUALIZA_PESAGENS : public QDialog
{
    Q_OBJECT
public:
    TfmATUALIZA_PESAGENS(QSqlDatabase banco, QChar de, QChar para, QWidget *pai = nullptr);

    QLabel *lbMSG;
    QProgressBar *pbPROG;
    QPushButton *btOK;

    // Runs the conversion (once); the OK button is enabled afterwards.
    void ConverterPesos();
    bool concluida() const { return m_concluida; }
    ResultadoConversao resultado() const { return m_resultado; }
    QString erro() const { return m_erro; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    QSqlDatabase m_banco;
    QChar m_de, m_para;
    bool m_iniciada = false;
    bool m_concluida = false;
    ResultadoConversao m_resultado = ResultadoConversao::Erro;
    QString m_erro;
};

} // namespace bovanta
