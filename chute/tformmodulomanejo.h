#pragma once
// The chute-side handling module and its dialogs, wired thin on the rules
// of modulomanejo.h and the device link of ligacaodispositivos.h:
//  - TformModuloManejo: the current animal's card, its history, the reader
//    and indicator states with their ports, the global events and the
//    corral panel; a tag comes from the reader, is typed in edTAG (Enter),
//    or is picked (F1 new animal, F2 an animal, F5 a task card).
//  - TformModuloManejoEvento: a task card for the current animal; F1
//    applies it, F2 cancels.
//  - TformModuloManejoPesagem: the live or typed weight, the gains and the
//    sale estimate; F1 saves, F2 closes.
//  - TformModuloManejoGlobal: the task cards, ticked to apply to every
//    following animal.
#include "chute/ligacaodispositivos.h"
#include "chute/modulomanejo.h"

#include <QDialog>
#include <QKeySequence>
#include <functional>
#include <memory>
#include "core/base/classesqt.h"

namespace bovanta {

class TformModuloManejo;

// The keys of the module's dialogs: F1 and F2 (Ctrl+F closes), whether the
// key reaches the dialog or the module passes it on.
class DialogoManejo : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    // True when the key is one of the dialog's.
    bool tecla(const QKeySequence &tecla);

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    std::function<void()> aoF1, aoF2;
};

class TformModuloManejoEvento : public DialogoManejo
{
    Q_OBJECT
public:
    explicit TformModuloManejoEvento(TformModuloManejo *modulo);

    QLineEdit *edTAREFA;
    QLabel *labe[3];
    QLineEdit *edit[3];
    QLabel *labeObsA, *labeObs1, *labeObs2;
    QPushButton *butnOk, *butnCancelar;

    void preparar(const CartaoManejo &cartao);
    // F1: the task applied to the current animal, then closed.
    void confirmar();

private:
    void atualizarNota();
    TformModuloManejo *m_modulo;
    CartaoManejo m_cartao;
};

class TformModuloManejoPesagem : public DialogoManejo
{
    Q_OBJECT
public:
    explicit TformModuloManejoPesagem(TformModuloManejo *modulo);

    QLineEdit *edTAREFA, *editPesoAtu;
    QComboBox *cobbSituacao;
    QLineEdit *edPesoAnt, *edDataAnt, *edGanhoAnt, *edArroba, *edGanho, *edCarcaca, *edDias, *edEstimativa;
    QPushButton *butnOk, *butnFechar;

    void preparar(const CartaoManejo &cartao);
    double peso() const;
    // The indicator's weight while the card is the electronic weighing.
    void mostrarPeso(double peso, bool estavel);
    // F1: saves (24 without a weight), then closed.
    void confirmar();
    bool eletronica() const { return m_cartao.tarefa == tarefa::PesagemEletronica; }

private:
    void calcular();
    TformModuloManejo *m_modulo;
    CartaoManejo m_cartao;
    ReferenciasPesagemManejo m_ref;
};

class TformModuloManejoGlobal : public DialogoManejo
{
    Q_OBJECT
public:
    explicit TformModuloManejoGlobal(TformModuloManejo *modulo);
    QListWidget *gdGlobal;
    QPushButton *butnFechar;
    void preparar();

private:
    TformModuloManejo *m_modulo;
    bool m_preenchendo = false;
};

class TformModuloManejo : public QDialog
{
    Q_OBJECT
public:
    // banco: the program's connection; pasta: the program folder (device
    // settings and configuracoes.ini).
    TformModuloManejo(QSqlDatabase banco, const QString &pasta, QWidget *pai = nullptr);
    ~TformModuloManejo() override;

    // Card and top panel.
    QLineEdit *edTAG, *edCOD_ANIMAL, *edNOME, *edNASCIMENTO, *edULTPESO;
    QComboBox *cbSEXO, *cbCATEGORIA, *cbLOTE, *cbLOCAL, *cbREBANHO;
    QLabel *labePeso, *labeLeitor, *labeBalanca, *labeGlobais;
    QPushButton *butnPortaLeitor, *butnPortaBalanca;
    QCheckBox *ckGlobal, *ckSessao;
    QComboBox *cobbFiltro;
    QTableView *gridManejo;
    QWidget *paneCurral;
    QComboBox *cobbTipoMov, *cobbGta, *cobbOrigem, *cobbDestino;
    QPushButton *butnNovo, *butnAnimal, *butnConectar, *butnTarefa, *butnGlobal, *butnFechar;

    TformModuloManejoEvento *evento() const { return m_evento; }
    TformModuloManejoPesagem *pesagem() const { return m_pesagem; }
    TformModuloManejoGlobal *global() const { return m_global; }
    ModuloManejo &modulo() { return *m_modulo; }
    LigacaoDispositivos &ligacao() { return m_ligacao; }

    // A tag read, typed or picked.
    void ProcessarTag(const QString &tag);
    // F3: connect or disconnect both ports.
    void alternarConexao();
    void atualizarHistorico();
    void atualizarGlobais();
    void mostrarAnimal();

protected:
    void showEvent(QShowEvent *evento) override;
    void done(int r) override;

private:
    void novoAnimal();
    void escolherAnimal();
    void escolherTarefa();
    void escolherPorta(bool balanca);
    void escolherParente(const CartaoManejo &cartao);
    void remarcar();
    void mostrarEstados();
    void lerCurral();
    // A function key while one of the dialogs has the focus goes to it.
    bool encaminharTecla(const QKeySequence &tecla);

    QSqlDatabase m_banco;
    QString m_pasta;
    std::unique_ptr<ModuloManejo> m_modulo;
    LigacaoDispositivos m_ligacao;
    QStandardItemModel *m_historico;
    std::unique_ptr<QSqlQuery> m_qrManejo;
    int m_filtroPreparado = -1;
    TformModuloManejoEvento *m_evento;
    TformModuloManejoPesagem *m_pesagem;
    TformModuloManejoGlobal *m_global;
    bool m_mostrando = false;
};

} // namespace bovanta
