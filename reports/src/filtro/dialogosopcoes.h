#pragma once
// The report option dialogs asked before a report is built: the style
// (TfmTIPOREL), a period with an ordering (TfmPERIODO), the movement kind
// with its period (TfmTIPOMOV) and the sanitary kind with its period
// (TfmSANITARIOS). Each gives its choice back to the caller (nothing when
// cancelled, or closed in any other way) and also leaves it in the shared
// globals the reports read (TipoChamada, RetornoDialogo, InicioPeriodo,
// FimPeriodo, DataInicialRelatorio, DataFinalRelatorio, SubtipoListagem,
// TextoAuxiliar, OrdemRelatorio, TipoSanitarioRelatorio, FazendaMovimento).
#include "filtro/construtorrelatorio.h"

#include <QDialog>
#include "base/classesqt.h"

namespace bovanta {

// Globals of the report dialogs.
extern int OrdemRelatorio;          // 1 by animal, 2 by date
extern int TipoSanitarioRelatorio;  // 1 medicines, 2 vaccines, 3 all
extern int FazendaMovimento;        // origin farm of the movement report, 0 none

// What a confirmed dialog leaves in the globals.
void AplicarEscolhaPeriodo(const EscolhaPeriodo &e);
void AplicarEscolhaTipoMovimento(const EscolhaTipoMovimento &e);
void AplicarEscolhaSanitario(const EscolhaSanitario &e);

// The sanitary events offered: 1 medicines (no death event 84), 2 vaccines, 3 all but the death event.
QString SqlEventosSanitarios(int tipo);

// Base of the four dialogs: F1 confirms, F2 (and any other way of closing) cancels.
class DialogoOpcoes : public QDialog
{
    Q_OBJECT
public:
    explicit DialogoOpcoes(QWidget *pai);
    QPushButton *btCON;
    QPushButton *btCAN;

protected:
    // Adds the function buttons under the body.
    void montar(QWidget *corpo);
    virtual void confirmar() = 0;
    void keyPressEvent(QKeyEvent *e) override;
};

class TfmTIPOREL : public DialogoOpcoes
{
    Q_OBJECT
public:
    explicit TfmTIPOREL(QWidget *pai = nullptr);
    QRadioButton *rdANA;
    QRadioButton *rdRES;
    std::optional<int> escolha() const { return m_escolha; }

protected:
    void confirmar() override;
    void showEvent(QShowEvent *e) override;

private:
    std::optional<int> m_escolha;
};

class TfmPERIODO : public DialogoOpcoes
{
    Q_OBJECT
public:
    TfmPERIODO(const QString &tipoListagem, QWidget *pai = nullptr);
    QDateEdit *dtINI;
    QDateEdit *dtFIM;
    QRadioButton *rdANI;
    QRadioButton *rdDTP;
    std::optional<EscolhaPeriodo> escolha() const { return m_escolha; }

protected:
    void confirmar() override;

private:
    std::optional<EscolhaPeriodo> m_escolha;
};

class TfmTIPOMOV : public DialogoOpcoes
{
    Q_OBJECT
public:
    TfmTIPOMOV(const QString &conexao, QWidget *pai = nullptr);
    QRadioButton *rdLOT, *rdLOC, *rdCAT, *rdREG, *rdFAZ;
    QDateEdit *dtINI;
    QDateEdit *dtFIM;
    QComboBox *lookOrigem;
    std::optional<EscolhaTipoMovimento> escolha() const { return m_escolha; }

protected:
    void confirmar() override;
    void showEvent(QShowEvent *e) override;

private:
    QString m_conexao;
    std::optional<EscolhaTipoMovimento> m_escolha;
};

class TfmSANITARIOS : public DialogoOpcoes
{
    Q_OBJECT
public:
    TfmSANITARIOS(const QString &conexao, QWidget *pai = nullptr);
    QDateEdit *dtINI;
    QDateEdit *dtFIM;
    QRadioButton *rbOP1, *rbOP2, *rbTOD;
    QComboBox *cbEVE;
    std::optional<EscolhaSanitario> escolha() const { return m_escolha; }

protected:
    void confirmar() override;

private:
    void carregarEventos(int tipo);
    QString m_conexao;
    std::optional<EscolhaSanitario> m_escolha;
};

// The dialogs shown modally; nothing when cancelled.
std::optional<int> EscolherTipoRelatorio(int legenda, QWidget *pai);
std::optional<EscolhaPeriodo> EscolherPeriodo(const QString &tipoListagem, QWidget *pai);
std::optional<EscolhaTipoMovimento> EscolherTipoMovimento(const QString &conexao, QWidget *pai);
std::optional<EscolhaSanitario> EscolherSanitario(const QString &conexao, QWidget *pai);

// The four as the report run asks them.
PerguntasRelatorio PerguntasDasJanelas(const QString &conexao, QWidget *pai);

} // namespace bovanta
