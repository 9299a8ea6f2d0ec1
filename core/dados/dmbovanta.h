#pragma once
// The central data module: the main program's one database connection and
// the shared data sets every window binds to, with the rules that several
// windows rely on (initial category and group of a new animal, the farm of a
// movement, the daily head count and the farm's average head count, the
// list windows' search-column combos).
#include "core/dados/consulta.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <functional>
#include <optional>
#include "core/base/classesqt.h"

namespace bovanta {

// The head count weighted by the days each count was in force, from the
// first recorded day to hoje. Rows in date order. With one row: its count.
// Nothing when there is no row or the first day is not before hoje (the
// average is then left as it was).
std::optional<double> MediaAnimais(const QList<QPair<QDate, int>> &historico, const QDate &hoje);

// Status-bar text of the live count: " " + text 421 + ": " + count.
QString TextoQuantidadeAnimais(int quantidade);

// Gives a list window's search-column combo the data set's ordering names,
// leaving it untouched when it holds them already.
void MostrarOrdenacoes(QComboBox *combo, const QStringList &nomes);

class TdmBovanta : public QObject
{
    Q_OBJECT
public:
    // conexao: the name of the Qt SQL connection the module owns (cnBD).
    explicit TdmBovanta(const QString &conexao = QStringLiteral("cnBD"), QObject *pai = nullptr);
    ~TdmBovanta() override;

    QString nomeConexao() const { return m_conexao; }
    QSqlDatabase cnBD() const;

    // Connects cnBD to the farm database named by configuracoes.ini of the
    // program folder. On failure erro() tells why (never the password).
    bool ConectarBanco();
    QString erro() const { return m_erroConexao; }

    // Shared data sets.
    Consulta *qrANI;
    Consulta *qrLOT, *qrLOC, *qrPEL, *qrCAT, *qrREG, *qrREB, *qrGRS, *qrTIP, *qrMTV, *qrSIP,
        *qrMOR, *qrLAB, *qrINS, *qrERA, *qrCCP;
    Consulta *qrCPR, *qrRAC, *qrMCR, *qrORI, *qrFUN, *qrCON, *qrEST;
    Consulta *qrSPE;
    Consulta *qrPES, *qrCOB, *qrDAD_SAN, *qrCUR, *qrEXT;   // details of the current work session
    Consulta *qrDIA, *qrMOV, *qrEVE_SAN, *qrAUX_SAN, *qrEVE_MED, *qrAUX_MED, *qrDAD_MED,
        *qrPAR, *qrABO, *qrTAB, *qrAPT, *qrGTA, *qrInv;
    // Cursors and statements.
    Consulta *curQtdAni, *sqlQtdAni, *curHistQtd, *curCustoVar, *curDieta,
        *curDiasNaFazenda, *curFaz, *sqlDADOS;
    // The records of one work session (:P00) for its export, one row each
    // with the animal: ID (the animal), COD_ANIMAL, NOME, ID_REGISTRO,
    // OPERACAO, DATA, HORA, TIPO, DADO1, RESP1 (a weighing's weight with two
    // decimals and the decimal comma), DADO2, RESP2, DADO3, RESP3, PESO,
    // ordered by animal, operation, date, time and record.
    Consulta *curExportarSessao;

    // Every data set of the module, by component name.
    QList<Consulta *> consultas() const;
    Consulta *consulta(const QString &nome) const;

    // The live-animal count is the one every change to ANIMAIS keeps in
    // QTD_VIVOS (see core/sql), not a count of the herd; curQtdAni counts it
    // afresh on a database made before that table.
    // Records today's live-animal count of a farm (an ORIGEM_DESTINOS id)
    // in HIST_QTD, replacing an earlier count of the same day, and, when the
    // farm computes its average automatically, writes the new average into
    // its MEDIA_ANIMAIS. hoje: today, given by tests.
    bool ExecutarQtdAni(int idFazenda, const QDate &hoje = QDate::currentDate());
    // The live count of the farm of the last head-count execution.
    int quantidadeAnimais() const { return m_quantidade; }
    // The login farm's live count read again, without the day's count row
    // (a read-only farm counts its animals all the same).
    bool atualizarQuantidade();
    // Called after each post of qrANI, and once the event loop comes back
    // after stored actions whose routines changed animals
    // (Consulta::alteradaFora), with the fresh count: the main window writes its status panel and lays itself out
    // again.
    std::function<void(int quantidade)> aoAtualizarQuantidade;

    // Finds an existing window by class name (the window registry); null
    // when it is not open. Default: the application's top-level widgets.
    std::function<QWidget *(const QString &classe)> localizarJanela;

    // The hook that runs after weighings, coverings and sanitary records are
    // saved or deleted; the totals are computed when the sessions are read.
    void Atualiza_Sessao(Consulta &) {}

private:
    Consulta *criar(const char *nome, const QStringList &sql, const QString &tabela = QString(),
                    const QString &chave = QString(), const QString &gerador = QString());
    void ligarCombo(Consulta *c, const QStringList &janelas);
    // The live count of a farm; juntar: fold its kept rows into one first.
    std::optional<int> contarVivos(int idFazenda, bool juntar);

    QString m_conexao;
    QString m_erroConexao;
    QList<Consulta *> m_todas;
    int m_fazendaQtd = 0;
    int m_quantidade = 0;
    std::optional<bool> m_contagemMantida;   // QTD_VIVOS exists on this connection's database
    bool m_recontagemPendente = false;       // a count after changes made elsewhere is due
};

// The program's one instance (set by whoever creates it).
extern TdmBovanta *dmBovanta;

} // namespace bovanta
