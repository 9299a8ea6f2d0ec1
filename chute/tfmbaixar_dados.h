#pragma once
// The older download path through the review window:
//  - TfmBAIXAR_DADOS: the animals worked and their tasks (gdTAR), the
//    vaccination and medication cards to give to all males or all females
//    (gdVAC, gdMED); F1 apply, F2 cancel, F3 correct the invalid dates and
//    times, F4 undo the corrections; Space or a click on the mark column
//    marks a record (an animal with its records) to be skipped.
//  - TfmDATA_HORA: the day/month and time that replace every invalid one.
//  - TfmDATA_DE_COLETA: the collection date of records whose date cannot be
//    worked out; Cancel stops the apply.
//  - BaixarDadosRevisao: the menu handler (the scale program or a file).
// The rules live in revisaobaixa.h and verificacaotarefas.h.
#include "chute/revisaobaixa.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <optional>
#include "core/base/classesqt.h"

namespace bovanta {

// A text grid in a view: row 0 as the header when the grid has a title row.
class ModeloGradeTexto : public QAbstractTableModel
{
public:
    ModeloGradeTexto(GradeTexto *grade, int colunas, bool titulo, QObject *pai = nullptr);
    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
    void atualizar();
    // The grid row of a view row.
    int linhaGrade(int linhaVista) const { return linhaVista + (m_titulo ? 1 : 0); }

    QStringList titulos;   // the header of a grid without a title row

private:
    GradeTexto *m_grade;
    int m_colunas;
    bool m_titulo;
};

// ---- date and time dialog -------------------------------------------------------

class TfmDATA_HORA : public QDialog
{
    Q_OBJECT
public:
    explicit TfmDATA_HORA(QWidget *pai = nullptr, const QDate &hoje = QDate::currentDate());

    void confirmar();   // F1

    // Runs on every confirm attempt, before the check (the undo copy).
    std::function<void()> aoConfirmar;
    // The confirmed answer (valid after accept()).
    const DataHoraInformada &resposta() const { return m_resposta; }

    QLineEdit *edDATA, *edHORA;
    QPushButton *btCON, *btCAN;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QDate m_hoje;
    DataHoraInformada m_resposta;
};

// ---- collection date dialog -----------------------------------------------------

class TfmDATA_DE_COLETA : public QDialog
{
    Q_OBJECT
public:
    explicit TfmDATA_DE_COLETA(QWidget *pai = nullptr, const QDate &hoje = QDate::currentDate());

    QDateEdit *dtDATA;
    QPushButton *btOK, *btCAN;
};

// Shows the collection-date dialog: the date chosen, nothing when cancelled.
std::optional<QDate> PerguntarDataColeta(QWidget *pai);
// The question for a reading that may be a card saved in the other form or
// a new animal (message box "CartaoOuAnimal", buttons btCARTAO and btANIMAL):
// true when the card is chosen.
bool PerguntarCartaoOuAnimal(QWidget *pai, int linha, const QString &tag, const CartaoBaixa &cartao);

// ---- the review window -------------------------------------------------------------

class TfmBAIXAR_DADOS : public QDialog
{
    Q_OBJECT
public:
    TfmBAIXAR_DADOS(QSqlDatabase banco, const QString &pasta, ProcessadorDadosLeitor processador,
                    QWidget *pai = nullptr);
    ~TfmBAIXAR_DADOS() override;

    // Builds the grids from the lines of dados.txt; false with the error
    // shown on a database error.
    bool preparar(const QStringList &linhas, const QDate &hoje = QDate::currentDate());

    void aplicar();               // F1
    void corrigirDataHora();      // F3
    void desfazerCorrecoes();     // F4
    void Corrige_Data_Hora();
    // Space on gdTAR, or a click on its mark column.
    void alternarMarca(int linhaGrade);

    const GradesBaixa &grades() const { return m_grades; }
    const QStringList &invalidas() const { return m_invalidas; }
    const ResultadoRevisao &resultado() const { return m_resultado; }

    // The collection date asked by the processor (the dialog by default).
    std::function<std::optional<QDate>()> pedirDataColeta;
    // Whether a reading in doubt is the card saved in the other form (true)
    // or a new animal (a question with the two buttons by default).
    PerguntaCartaoOuAnimal perguntarCartaoOuAnimal;

    QTableView *gdTAR, *gdVAC, *gdMED;
    QCheckBox *ckLIBERA;
    QLabel *lbANIMAIS, *lbTOTANIMAIS, *pnMSG;
    QProgressBar *pbPROG;
    QPushButton *btATU, *btCAN, *btCOR, *btDES;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void atualizarVistas();
    void travar(bool travado);
    void habilitarCorrecao();

    QSqlDatabase m_banco;
    QString m_pasta;
    ProcessadorDadosLeitor m_processador;
    GradesBaixa m_grades;
    QStringList m_invalidas;
    QStringList m_desfazer;
    int m_ano = 0;
    QDate m_hoje = QDate::currentDate();
    bool m_ativada = false;
    ResultadoRevisao m_resultado;
    ModeloGradeTexto *m_modeloTAR, *m_modeloVAC, *m_modeloMED;
};

// ---- the menu handler ---------------------------------------------------------------

// What the handler does outside: run the scale program (true when it
// started), choose and import a file (false when cancelled).
struct FontesBaixaRevisao
{
    std::function<bool()> executarBalanca;
    std::function<bool()> importarArquivo;
};

// The download into the program folder through the review window, in
// order: the farm "Todas" refused (265); the notice while the farm asks for
// it; the exchange files deleted; the scale program run (69 when it did not
// start) or a file imported; 70 when no dados.txt was left; for a file, the
// check of the reader's task list (and the missing-task list); 68 when
// dados.txt is empty; the backup (scale only); the review window.
void BaixarDadosRevisao(QSqlDatabase banco, bool arquivo, const ProcessadorDadosLeitor &processador,
                        const FontesBaixaRevisao &fontes = {});

} // namespace bovanta
