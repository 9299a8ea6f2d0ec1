#pragma once
// The small dialogs of the chute side:
//  - TfmSerial, the port picker: "COM1" to "COM99" (the ports this machine
//    or the device settings name show their device) and, when the caller
//    shows it, the indicator model; it writes nothing itself.
//  - TformRemarcar, the re-tag dialog: the new tag, a search by management
//    number and the animals; F1 gives the chosen animal the new tag (the
//    placeholder of the new tag goes), F2 cancels.
//  - TfmManejo_Cad_Evento, the task-row picker: one card of the task-tag
//    table; F1 puts its tag into TagLida.
#include <QDialog>
#include <QVariant>
#include <optional>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;

class TfmSerial : public QDialog
{
    Q_OBJECT
public:
    explicit TfmSerial(QWidget *pai = nullptr);

    QLabel *labelSerial, *labelModelo;
    QComboBox *cobbSerial, *cobbModelo;
    QPushButton *btOK;

    // Title, selected port (1-based) and, when modelo >= 0, the model shown.
    void preparar(const QString &titulo, int porta, int modelo = -1);
    int porta() const;     // 1-based
    int modelo() const;
};

class TformRemarcar : public QDialog
{
    Q_OBJECT
public:
    // conexao: the database connection of the animals.
    explicit TformRemarcar(const QString &conexao, QWidget *pai = nullptr);

    QLineEdit *edTAG, *edPesquisa;
    QTableView *gdAnimais;
    QPushButton *btOK, *btCancelar;
    Consulta *qrAni;

    // The new tag and the management number searched first.
    void preparar(const QString &novaTag, const QString &nome = QString());
    void pesquisar();
    // F1: true when the chosen animal has the new tag (or already had it).
    bool confirmar();

private:
    QString m_novaTag;
};

class TfmManejo_Cad_Evento : public QDialog
{
    Q_OBJECT
public:
    explicit TfmManejo_Cad_Evento(const QString &conexao, QWidget *pai = nullptr);

    QComboBox *cbTAR;
    QLineEdit *edOPC1, *edOPC2, *edOPC3;
    QPushButton *btOK;
    Consulta *qrTAR;

    // Opens the cards for a new showing.
    void preparar();
    // F1: the chosen card's tag into TagLida; false without a card.
    bool confirmar();
    QString tagEscolhida() const;

    // The picker of the window registry shown with the title over fresh
    // cards: the tag of the card chosen, or nothing when it was closed
    // without a choice or is not there.
    static std::optional<QString> escolher(const QString &titulo);

private:
    void mostrarOpcoes();
};

} // namespace bovanta
