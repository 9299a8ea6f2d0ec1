#pragma once
// The report filter window: the ranges (farm, animal, location, group,
// category, diet regime, breed, herd), the birth and registration dates,
// the weight filter, sex, aptitude, entry type, inactive and drafting
// boxes, set up for the report kind (TipoListagem) each time it is shown.
// F1 (btIMP) runs the kind's report (filtro/construtorrelatorio.h); F2
// (btCAN) closes; F3 opens the picker of the animal or location range
// that has the focus. ckMAN is kept in configuracoes.ini ([fmLSTANI]).
//
// The window frees itself when it closes, except after the kind
// "Inventario": its caller reads qrLISTA after the window closed with OK.
#include "reports/filtro/construtorrelatorio.h"

#include <QDialog>
#include <QList>

#include <utility>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;

// One range of the window: two combos of codes, their descriptions and
// their picker buttons.
struct FaixaJanela
{
    QGroupBox *grupo = nullptr;
    QComboBox *cb1 = nullptr, *cb2 = nullptr;
    QLineEdit *ed1 = nullptr, *ed2 = nullptr;
    QPushButton *bt1 = nullptr, *bt2 = nullptr;
};

// The weight unit caption of the reports: "Lb" when FAZENDAS.TIPO_PESO is
// "L", otherwise "Kg".
QString UnidadeRelatorioDoBanco(const QString &conexao);
extern QString UnidadeRelatorio;

class TfmLSTANI : public QDialog
{
    Q_OBJECT
public:
    TfmLSTANI(const QString &conexao, QWidget *pai = nullptr);
    ~TfmLSTANI() override;

    Consulta *qrLISTA;
    FaixaJanela faz, ani, loc, lot, cat, reg, rac, reb;
    QCheckBox *checkNascimento, *checkCadastro;
    QDateEdit *dtINI, *dtFIM, *dtCAD1, *dtCAD2, *dtPES1, *dtPES2;
    QGroupBox *gbPES;
    QLineEdit *edPES1, *edPES2, *edGPD1, *edGPD2;
    QLabel *lbPES, *lbKG;
    QComboBox *cbCOB;
    QCheckBox *ckMACHO, *ckFEMEA, *ckCORTE, *ckLEITE, *ckNASC, *ckCOMP, *ckEXTE, *ckTRAN, *ckINATIVO, *ckAPAR,
        *ckPESO, *ckMAN;
    QLineEdit *Edit1, *Edit2;
    QPushButton *btIMP, *btCAN;

    // The choices of the controls.
    FiltroRelatorio filtro() const;
    // The option dialogs of the runs; the real ones unless replaced (tests).
    PerguntasRelatorio perguntas;
    // F1: the report of the current kind. Gives how the run ended.
    FimRelatorio imprimir();
    // The farm name printed in the previews' header (set when shown).
    QString nomeFazendaRelatorio() const { return m_nomeFazenda; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;

private:
    void preencher(FaixaJanela &f, const QString &sql);
    void lerLista(FaixaJanela &f, const QString &sql);
    bool m_listasSemLeitura = false;   // a list could not be read (and it was said)
    QList<std::pair<FaixaJanela *, QString>> m_listas;   // each list's box and statement
    void pesquisar(FaixaJanela &f, bool primeiro);
    void configurarTipo();
    void pesoMarcado(bool marcado);
    // The box that refuses the run and the message that says why (11: by
    // management number, an internal number that is no animal's; 168: a
    // number box that holds no number); none when the run may go.
    QWidget *recusado(const FiltroRelatorio &f, unsigned &mensagem) const;

    QString m_conexao;
    QString m_tipo;
    QString m_nomeFazenda;
};

} // namespace bovanta
