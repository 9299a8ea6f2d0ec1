#pragma once
// The editor of one row of a composition (an animal's breeds, a diet's
// supplies): the reference picked by its code in a combo, its description
// beside it, the row's share below, F1 to keep the row and F2, Esc or the
// close box to leave it as it was. Made for each use.
#include <QDialog>
#include <QVariant>
#include "core/base/classesqt.h"

class QAbstractItemModel;

namespace bovanta {

class Consulta;
class PreVisualizacaoTeclas;

// The grid of a composition's rows in its owner's window (gdCPR over
// modelo): read only, whole rows, one at a time.
QTableView *CriarGradeComposicao(QWidget *pai, QAbstractItemModel *modelo);

class DialogoComposicao : public QDialog
{
    Q_OBJECT
public:
    // What tells one composition's editor from another's.
    struct Definicao
    {
        const char *objeto;      // the window's object name
        QString titulo;
        // The reference, say RACA: its table RACAS (read as ID_RACA, CODIGO
        // and DESCRICAO) in the data set qrRACAS, its widgets cbRACA (the
        // codes), edRACA (the description) and the label lbRACA.
        const char *referencia;
        QString textoRotulo;
        int larguraDescricao;    // columns the description spans
        int tamanhoValor;        // the share's length
        QString textoGravar;     // F1's caption
    };

    QLineEdit *edVALOR;
    QLabel *lbVALOR;
    QPushButton *btGRA, *btCAN;

    // F2, Esc, the close box: nothing changes.
    void cancelar();

protected:
    DialogoComposicao(const Definicao &definicao, const QString &conexao, QWidget *pai);

    // F1 (the row kept, the editor closed) or a refusal.
    virtual bool aceitarLinha() = 0;
    // The references read again into the combo; then the row shown: for an
    // existing row (`nova` false) its reference `chave` and the focus on the
    // share, for a new one the focus on the reference. `valor` is the share.
    void mostrarLinha(bool nova, const QVariant &chave, const QString &valor);
    // The key of the reference chosen; without one, message `semEscolha`
    // and null.
    QVariant chaveEscolhida(unsigned semEscolha) const;
    QString codigoEscolhido() const;
    QString descricaoEscolhida() const;

    Consulta *m_referencias;
    QComboBox *m_combo;
    QLineEdit *m_descricao;
    QLabel *m_rotulo;
    QGridLayout *m_grade;

private:
    void mostrarDescricao();

    QString m_chave;
    PreVisualizacaoTeclas *m_teclas = nullptr;
};

} // namespace bovanta
