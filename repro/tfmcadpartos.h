#pragma once
// The birth entry: one birth of a dam (entradaparto.h) with the calf's sex,
// birth weight and the dam's calving condition. After a new birth is saved
// it offers (question 35) to register the calf on the animal card, reached
// through the window registry, with the birth weight as the calf's first
// weighing written by the card's own save.
#include "repro/entradaparto.h"
#include "core/base/classesqt.h"

namespace bovanta {

class TfmCADPARTOS : public EntradaParto
{
    Q_OBJECT
public:
    // qrPAR: the births; qrSPE: the work sessions (the session of an
    // estimated covering and of the calf's weighing), may be null; qrANI:
    // the animals the card registers the calf in.
    TfmCADPARTOS(Consulta *qrPAR, Consulta *qrSPE, Consulta *qrANI, QWidget *pai = nullptr);

    // The calf of the birth just saved on the animal card; true when the
    // card saved it.
    bool registrarCria();

    Consulta *qrSIT_PAR;
    QComboBox *cbSEXO_CRIA, *cbSITUACAO;
    QLineEdit *edPESO_CRIA;

protected:
    void showEvent(QShowEvent *evento) override;
    void depoisDeGravar() override;

private:
    Consulta *m_animais;
    // The saved birth, kept for the calf after the row moved on.
    struct Cria
    {
        int mae = 0;
        QDate nascimento;
        QString sexo;
        double peso = 0.0;
        QVariant pai, sessao;
    } m_cria;
};

} // namespace bovanta
