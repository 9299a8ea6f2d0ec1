#pragma once
// The list window shared by the reproduction records (coverings,
// inseminations, diagnoses, and the health and milk records after them): a
// grid over a shared data set with its orderings, the search by the female's
// code or name (starts with / contains, the text bound as a parameter) or by
// a period, and the keys F1 include, F2 edit, F3 delete, F4 print or batch,
// Ctrl+F close. The search is a filter ANDed with the data set's own
// condition, so a detail of the work sessions keeps showing its session.
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace bovanta {

class Consulta;
class ModeloConsulta;
class PainelPesquisa;

// A grid column: the data set's column, its title, and how a value is shown
// (empty: as the grid shows values).
struct ColunaLista
{
    QString coluna;
    QString titulo;
    std::function<QString(const QVariant &)> texto = {};
};

// An ordering of the list: title, ascending and descending clauses, and what
// its search looks at: a column of ANIMAIS compared with the typed text
// ("COD_ANIMAL", "NOME"), or, when empty, a period of `colunaData`.
struct OrdenacaoLista
{
    QString titulo, ascendente, descendente;
    QString colunaAnimal;
};

class TfmListaReproducao : public QDialog
{
    Q_OBJECT
public:
    // colunaAnimal / colunaData: the data set's animal key and date columns
    // as the statement names them ("CB.FG_ID_ANIMAL", "CB.DATA").
    TfmListaReproducao(Consulta *dados, const QString &colunaAnimal, const QString &colunaData, QWidget *pai);
    ~TfmListaReproducao() override;

    Consulta *dados() const { return m_dados; }

    virtual void incluir() = 0;   // F1
    virtual void editar() = 0;    // F2
    virtual void excluir() = 0;   // F3
    virtual void imprimir() {}    // F4

    // The search of the current ordering (Enter, the search button).
    void pesquisar();
    // The ordering combo's change: ordering, search controls, search lifted.
    void mudarOrdenacao(int indice);

    QComboBox *cbPES;
    QLabel *lbREF, *lbCriterio, *lbE;
    QLineEdit *edPES;
    QRadioButton *rbCOM, *rbCON;
    QDateEdit *dtINI, *dtFIM;
    QPushButton *btPesq;
    QTableView *gdGRID;
    QPushButton *btINC, *btEDT, *btEXC, *btIMP, *btFEC;

protected:
    void definirColunas(const QList<ColunaLista> &colunas);
    void definirOrdenacoes(const QList<OrdenacaoLista> &ordenacoes);
    bool haLinhaAtual() const;
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;
    // Reopens or refreshes the data set, showing a database error.
    void reabrir();

private:
    bool tecla(int t, Qt::KeyboardModifiers m);
    void ajustarColunas();

    Consulta *m_dados;
    QString m_colunaAnimal, m_colunaData;
    QList<ColunaLista> m_colunas;
    QList<OrdenacaoLista> m_ordenacoes;
    ModeloConsulta *m_modelo = nullptr;
    PainelPesquisa *m_pesquisa = nullptr;
};

} // namespace bovanta
