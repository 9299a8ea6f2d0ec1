#pragma once
// The report option dialogs asked before a report is built: the style
// (TfmTIPOREL), a period with an ordering (TfmPERIODO), the movement kind
// with its period (TfmTIPOMOV) and the sanitary kind with its period
// (TfmSANITARIOS). Each gives its choice back to the caller (nothing when
// cancelled, or closed in any other way) and also leaves it in the shared
// globals the reports read (TipoChamada, RetornoDialogo, InicioPeriodo,
// FimPeriodo, DataInicialRelatorio, DataFinalRelatorio, SubtipoListagem,
// TextoAuxiliar, OrdemRelatorio, TipoSanitarioRelatorio, FazendaMovimento).
#include "reports/filtro/construtorrelatorio.h"

#include "reports/relatorios/apoiojanelas.h"

#include <QDialog>
#include "core/base/classesqt.h"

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
class DialogoOpcoes : public JanelaSelecaoRelatorio
{
    Q_OBJECT
public:
    DialogoOpcoes(const QString &nome, const QString &titulo, QWidget *pai);
    QPushButton *btCON;
    QPushButton *btCAN;

protected:
    // Adds the function buttons under the body.
    void montar(QWidget *corpo);
    virtual void confirmar() = 0;
    void keyPressEvent(QKeyEvent *e) override;
};

// A dialog that answers an Escolha: none until it is confirmed.
template<class Escolha>
class DialogoEscolha : public DialogoOpcoes
{
public:
    using DialogoOpcoes::DialogoOpcoes;
    std::optional<Escolha> escolha() const { return m_escolha; }

protected:
    // Keeps the confirmed choice and closes with OK.
    void escolher(const Escolha &e)
    {
        m_escolha = e;
        accept();
    }
    std::optional<Escolha> m_escolha;
};

// A dialog whose choice holds a period: its two date pickers.
template<class Escolha>
class DialogoPeriodo : public DialogoEscolha<Escolha>
{
public:
    using DialogoEscolha<Escolha>::DialogoEscolha;
    QDateEdit *dtINI = nullptr;
    QDateEdit *dtFIM = nullptr;
};

class TfmTIPOREL : public DialogoEscolha<int>
{
    Q_OBJECT
public:
    explicit TfmTIPOREL(QWidget *pai = nullptr);
    QRadioButton *rdANA;
    QRadioButton *rdRES;

protected:
    void confirmar() override;
    void showEvent(QShowEvent *e) override;
};

class TfmPERIODO : public DialogoPeriodo<EscolhaPeriodo>
{
    Q_OBJECT
public:
    TfmPERIODO(const QString &tipoListagem, QWidget *pai = nullptr);
    QRadioButton *rdANI;
    QRadioButton *rdDTP;

protected:
    void confirmar() override;
};

class TfmTIPOMOV : public DialogoPeriodo<EscolhaTipoMovimento>
{
    Q_OBJECT
public:
    TfmTIPOMOV(const QString &conexao, QWidget *pai = nullptr);
    QRadioButton *rdLOT, *rdLOC, *rdCAT, *rdREG, *rdFAZ;
    QComboBox *lookOrigem;

protected:
    void confirmar() override;
    void showEvent(QShowEvent *e) override;

private:
    QString m_conexao;
};

class TfmSANITARIOS : public DialogoPeriodo<EscolhaSanitario>
{
    Q_OBJECT
public:
    TfmSANITARIOS(const QString &conexao, QWidget *pai = nullptr);
    QRadioButton *rbOP1, *rbOP2, *rbTOD;
    QComboBox *cbEVE;

protected:
    void confirmar() override;

private:
    void carregarEventos(int tipo);
    QString m_conexao;
};

// The dialogs shown modally; nothing when cancelled. The style dialog starts
// with the style last confirmed in this run of the program.
std::optional<int> EscolherTipoRelatorio(int legenda, QWidget *pai);
std::optional<EscolhaPeriodo> EscolherPeriodo(const QString &tipoListagem, QWidget *pai);
std::optional<EscolhaTipoMovimento> EscolherTipoMovimento(const QString &conexao, QWidget *pai);
std::optional<EscolhaSanitario> EscolherSanitario(const QString &conexao, QWidget *pai);

// The four as the report run asks them.
PerguntasRelatorio PerguntasDasJanelas(const QString &conexao, QWidget *pai);

} // namespace bovanta
