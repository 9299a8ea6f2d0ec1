#pragma once
// The staff list over qrFUN: search, include, edit, delete and, as the staff
// picker of the covering entries (Tag 1), select. Made on demand and freed
// when it closes. The grid never holds the password: qrFUN does not select it.
#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace bovanta {

class Consulta;
class ModeloConsulta;
class TdmBovanta;
class TfmCADFUNCIONARIO;

class TfmFUNCIONARIOS : public QDialog
{
    Q_OBJECT
public:
    explicit TfmFUNCIONARIOS(TdmBovanta *dm, QWidget *pai = nullptr);
    ~TfmFUNCIONARIOS() override;

    QTableView *gdGRID;
    QComboBox *cbPES;
    QLineEdit *edPES;
    QRadioButton *rbCOMECA, *rbCONTEM;
    QLabel *lbCRITERIO;
    QPushButton *btPES;
    QPushButton *btINC, *btEDT, *btEXC, *btIMP, *btSEL, *btFEC;

    ModeloConsulta *modelo() const { return m_modelo; }
    // Made on the first include or edit and kept while the list lives.
    TfmCADFUNCIONARIO *janelaEdicao();

    void incluir();   // F1
    void editar();    // F2, double-click
    void excluir();   // F3
    void selecionar(); // F5, picker only
    // Enter in the search box: the typed text on the chosen column, in the
    // chosen mode; an empty box lists every row.
    void buscar();

protected:
    void showEvent(QShowEvent *evento) override;
    void done(int resultado) override;

private:
    bool modoEscolha() const;
    void habilitarBotoes(bool habilitar);
    void atualizarCriterio();
    void mudarColuna(int indice);

    TdmBovanta *m_dm;
    Consulta *m_fun;
    ModeloConsulta *m_modelo = nullptr;
    QPointer<TfmCADFUNCIONARIO> m_cad;
};

} // namespace bovanta
