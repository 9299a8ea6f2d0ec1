#pragma once
// The batch window: the animals selected in the report filter (its
// dynamic property "LinhasManejo", one map of columns per animal, and
// "PorManejo") and the operation of ModoOperacao (servicomanejo.h) applied
// to all of them with F1 (btMOV) in one transaction; F2 (btFEC) closes.
// A mode without an operation ("Baixa", the write-offs) lists the animals
// and offers no F1.
// Moves ask before they write and end with message 120; vaccines,
// medications, coverings and inseminations with "Finalizado com sucesso!".
// A refusal shows its message and writes nothing; a database error shows
// its own text and writes nothing.
#include "herd/servicomanejo.h"

#include <QDialog>
#include <QVariant>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmMANEJO : public QDialog
{
    Q_OBJECT
public:
    TfmMANEJO(const QString &conexao, QWidget *pai = nullptr);

    QTabWidget *pgManejo;
    QTableWidget *gdMAN, *gdREPR;
    QLabel *lbATU, *lbTOTAL;
    QComboBox *cbATU;
    QDateEdit *edDATA;
    QTimeEdit *edHORA;
    QGroupBox *rgAparte;
    QRadioButton *rbApartar, *rbCancelarAparte;
    QDateEdit *edDtCob;
    // The heat date and time may be left blank; the covering time is typed.
    QLineEdit *edDtCio, *edHrCio, *edHrCob;
    QComboBox *cbTOU, *cbFUN;
    QPushButton *btMOV, *btFEC;

    // The current work session the records go into (the central data
    // module's when the window is shown).
    QVariant sessao;
    OperacaoManejo operacao() const { return m_operacao; }
    // F1: the operation on every animal; true when it was written.
    bool movimentar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void preencherGrade();
    void preencherCombo(QComboBox *c, const QString &sql, bool vazio = true);
    PedidoManejo pedido() const;

    QString m_conexao;
    OperacaoManejo m_operacao = OperacaoManejo::Nenhuma;
    bool m_vacina = true;
    QList<int> m_animais;
};

} // namespace bovanta
