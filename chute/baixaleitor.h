#pragma once
// The reader download, block by block:
//  - ControleBaixaLeitor: the download window's rules without a screen: the
//    blocks of dados.txt one at a time (the rest waits in Temp.txt), the
//    global tasks added by hand, applying or skipping the block on screen.
//  - TformCorrigirDataHora: each impossible date and time of dados.txt once,
//    with a date and a time picker preset to the suggestion; F1 writes the
//    chosen values into the records holding that stamp.
//  - TfmConfirma_Atualizacao: the notice shown before a download while the
//    farm asks for it, with the box that stops asking.
//  - TformBaixarDadosLeitor: the download window (F1 apply, F2 skip, F5
//    global task, F9 one or two grids, Ctrl+F close).
//  - BaixarDadosLeitor: the menu handler (reader or file import).
#include "chute/aplicacaobloco.h"
#include "chute/blocosleitor.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSqlDatabase>
#include <QVector>

#include <functional>
#include <optional>
#include "core/base/classesqt.h"

namespace bovanta {

inline constexpr const char *ArquivoRestoBaixa = "Temp.txt";

class ControleBaixaLeitor
{
public:
    // pasta: the folder of dados.txt and Temp.txt (the program folder).
    ControleBaixaLeitor(QSqlDatabase banco, const QString &pasta);

    // Refreshes the task cards and starts at block 0; false with erro.
    bool iniciar(QString *erro = nullptr);
    // Reads the whole file once and shows its first block; the lines after
    // that block are written to Temp.txt, where they wait while blocks
    // remain. False when the file does not exist (erro empty: message 70 for
    // the caller) or when Temp.txt cannot be written (erro names the file and
    // the reason; nothing may be applied then).
    bool carregarArquivo(const QString &arquivo, QString *erro = nullptr);
    // The next block, from the lines read at the start (a block without an
    // animal is skipped): false when none is left, and Temp.txt is removed.
    // It costs the block's own lines, not the rest of the file.
    bool proximoBloco();
    // The window closes with blocks left: Temp.txt gets the lines not yet
    // shown, so the next start finds what was left. False with the file and
    // the reason in erro.
    bool guardarResto(QString *erro = nullptr);
    bool restamBlocos() const { return m_posicao < m_fimDados; }

    // A global task added by hand: the card's row with today's date and time.
    bool incluirTarefaGlobal(const QString &tag, const QDateTime &agora = QDateTime::currentDateTime());

    ResultadoAplicacao aplicar(const QString &descricao, const OpcoesAplicacao &opcoes);

    const BlocoLeitor &bloco() const { return m_bloco; }
    int numeroBloco() const { return m_numero; }
    const TabelaCartoes &cartoes() const { return m_cartoes; }
    QString arquivoResto() const;
    QString arquivoDados() const;

private:
    QSqlDatabase m_banco;
    QString m_pasta;
    TabelaCartoes m_cartoes;
    BlocoLeitor m_bloco;
    int m_numero = 0;
    QStringList m_linhas;      // the download file as read once
    int m_fimDados = 0;        // its records end before this line ("<eventos>")
    int m_posicao = 0;         // the first line of the next block
    void varrer();
    QStringList linhasRestantes() const;
};

// ---- date and time repair -------------------------------------------------------

class TformCorrigirDataHora : public QDialog
{
    Q_OBJECT
public:
    explicit TformCorrigirDataHora(QWidget *pai = nullptr);

    // Lists the bad stamps of the folder's dados.txt; true when there is one.
    bool verificarDataHora(const QString &pasta, const QDateTime &agora = QDateTime::currentDateTime());
    // F1: writes the corrections into dados.txt and closes with OK.
    bool corrigir();

    QWidget *sboxDataHora;
    QPushButton *butnCorrigir, *butnFechar;

private:
    QScrollArea *m_rolagem;
    QVBoxLayout *m_linhas;
    QString m_pasta;
    QList<CarimboInvalido> m_carimbos;
};

// ---- notice before a download ---------------------------------------------------

class TfmConfirma_Atualizacao : public QDialog
{
    Q_OBJECT
public:
    explicit TfmConfirma_Atualizacao(QSqlDatabase banco, QWidget *pai = nullptr);
    // OK: with the box ticked the farm stops asking (CONFIRMA_ATUALIZACOES 'N').
    void confirmar();

    QCheckBox *chkExibir;
    QPushButton *btOK;

private:
    QSqlDatabase m_banco;
};

// ---- the download window ----------------------------------------------------------

// The rows of one of the download window's grids, read from the block the
// controller holds (nothing is copied, so a block of any size is shown at
// once): its rows (gridDados, 8 columns), its global tasks (gridEventos, 7)
// or the one-grid view (grid1Dados, 9: each row and, after each animal row,
// a copy of every global row, marked "*", in italics, with its grid row in
// the last column). Animal rows are red on green; nothing is edited here.
class ModeloBlocoLeitor : public QAbstractTableModel
{
public:
    enum Visao { Linhas, Globais, Unica };
    explicit ModeloBlocoLeitor(Visao visao, QObject *pai = nullptr);

    // Shows the block (null: nothing); called again whenever it changes. The
    // block must outlive the model or the next call.
    void mostrar(const BlocoLeitor *bloco);

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

    // The text of a cell as the grid shows it (empty outside the grid).
    QString texto(int linha, int coluna) const;

private:
    // The block's row behind a grid row; copia: a global row's copy.
    const LinhaBloco *origem(int linha, bool *copia) const;

    Visao m_visao;
    const BlocoLeitor *m_bloco = nullptr;
    int m_total = 0;
    QVector<int> m_inicio;   // one grid: the first grid row of each of the block's rows
};

class TformBaixarDadosLeitor : public QDialog
{
    Q_OBJECT
public:
    TformBaixarDadosLeitor(QSqlDatabase banco, const QString &pasta, QWidget *pai = nullptr);

    // Refreshes its lookups and loads the first block of dados.txt.
    bool preparar();
    void aplicarBloco();       // F1
    void pularBloco();         // F2
    void incluirTarefa();      // F5
    void alternarVisao();      // F9

    // The session name asked before an apply (a text box by default).
    std::function<std::optional<QString>(const QString &padrao)> pedirDescricao;

    QTableView *gridDados, *gridEventos, *grid1Dados;
    ModeloBlocoLeitor *modeloDados, *modeloEventos, *modelo1Dados;
    QStackedWidget *paineis;
    QLabel *labeDados, *labeProgress;
    QCheckBox *checkLiberar;
    QProgressBar *pbarTarefas;
    QPushButton *butnAplicar, *butnPularBloco, *butnIncluirTarefa, *butnVisualizar, *butnFechar;

    ControleBaixaLeitor &controle() { return m_controle; }

private:
    void mostrarBloco();
    void limparGrades();
    void proximoOuFim();
    void travar(bool travado);
    void reject() override;

    ControleBaixaLeitor m_controle;
    QString m_pasta;
    bool m_aplicando = false;
};

// ---- the menu handler ---------------------------------------------------------------

// What the handler does outside: run the download program (true when it
// started), choose and import a file (false when cancelled).
struct FontesBaixaLeitor
{
    std::function<bool()> executarPrograma;
    std::function<bool()> importarArquivo;
};

// The start every download of the main window shares: the farm "Todas" is
// refused (message 265, false); the notice while the farm asks for it; the
// exchange files of the folder deleted, so no earlier answer is read.
bool PrepararBaixa(QSqlDatabase banco, const QString &pasta);

// Runs the source of a download into the folder's exchange files: a file
// import (arquivo; nothing said when it is cancelled or fails) or a download
// program (message 69 when it did not start, before any answer file is
// looked at); then message 70 when no dados.txt was left. The path of
// dados.txt, or nothing.
std::optional<QString> ReceberArquivoDados(const QString &pasta, const std::function<bool()> &fonte, bool arquivo);

// PrepararBaixa, then ReceberArquivoDados from fonte, or from padrao when
// the caller gave no source of its own (tests give theirs).
std::optional<QString> IniciarBaixa(QSqlDatabase banco, const QString &pasta, bool arquivo, const std::function<bool()> &fonte,
                                    const std::function<bool()> &padrao);

// The download into the program folder, in order: the farm "Todas" is
// refused (265); the notice while the farm asks for it; the exchange files
// deleted; the reader program run (or the file imported); 69 when the
// program did not start, 70 when it left no dados.txt, 68 when it is empty;
// the backup (reader only); the date repair; the download window.
// importar: file-import mode with that open-dialog filter.
void BaixarDadosLeitor(QSqlDatabase banco, bool importar, const QString &filtro = QString(),
                       const FontesBaixaLeitor &fontes = {});

} // namespace bovanta
