#pragma once
// The chute-side handling module and its dialogs, wired thin on the rules
// of modulomanejo.h and the device link of ligacaodispositivos.h:
//  - TformModuloManejo: the current animal's card, its history, the reader
//    and indicator states with their ports, the global events and the
//    corral panel; a tag comes from the reader, is typed in edTAG (Enter),
//    or is picked (F1 new animal, F2 an animal, F5 a task card). Tags are
//    processed one at a time, in the order read: a tag read while a
//    question box or a picker is open waits in a queue until it is answered.
//    Esc does nothing; the module closes by Ctrl+F (or the window's close
//    button) and asks first when entries are still open.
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

// The keys of the module's dialogs: F1 and F2, and Ctrl+F (it closes the
// dialog, or is the module's close key where aoCtrlF says so), whether the
// key reaches the dialog or the module passes it on. Where Esc is not a
// closing key (the weighing and the event dialog, whose entry it would drop
// without a word), it does nothing.
class DialogoManejo : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    // True when the key is one of the dialog's.
    bool tecla(const QKeySequence &tecla);

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    // The keys and buttons of a dialog that enters a task for the current
    // animal (the event and the weighing): F1 and butnOk run confirmar in
    // the module's sequence, F2 and the second button (named nomeFechar)
    // cancel, Ctrl+F closes the module, Esc does nothing. Gives the row
    // holding the two buttons.
    QHBoxLayout *botoesEntrada(TformModuloManejo *modulo, std::function<void()> confirmar, QPushButton *&ok,
                               QPushButton *&fechar, const char *nomeFechar);
    std::function<void()> aoF1, aoF2, aoCtrlF;
    bool m_escFecha = true;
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
    const CartaoManejo &cartao() const { return m_cartao; }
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
    // The two latest weighings before today: weight, date, daily gain.
    QLineEdit *edPesoAnt, *edDataAnt, *edGanhoAnt, *edPesoAnt2, *edDataAnt2, *edGanhoAnt2;
    QLineEdit *edArroba, *edGanho, *edCarcaca, *edDias, *edEstimativa;
    QPushButton *butnOk, *butnFechar;

    // The card was read at lidoUs: an electronic weighing takes its weight
    // from the deck from then on (see BalancaManejo).
    void preparar(const CartaoManejo &cartao, qint64 lidoUs = InstanteUs());
    const CartaoManejo &cartao() const { return m_cartao; }
    // The weight to save: the one typed (manual weighing) or the animal's
    // weight on the deck by ateUs (electronic weighing; 0 while it has none,
    // or two the deck cannot tell apart).
    double peso(qint64 ateUs = InstanteUs()) const;
    // The indicator's weight while the card is the electronic weighing.
    void mostrarPeso(double peso, bool estavel);
    // F1 at ateUs: saves the weight taken by then; without one, message 24
    // (1000 when the weight standing was passed over as the previous
    // animal's) and the weighing stays open. Two weights the deck cannot
    // tell apart: the operator chooses (TformModuloManejoDoisPesos).
    void confirmar(qint64 ateUs = InstanteUs());
    // The next tag, read at ateUs, ends the weighing: saved as by F1, or
    // closed without a weight with message 24 (1001 when the weight standing
    // was passed over as the previous animal's, or the animal left after
    // note 1000). False when the operator chose to weigh again: the weighing
    // stays open and the tag is let go.
    bool terminarPelaTag(qint64 ateUs);
    // Its card read again at lidoUs after note 1000, the weighing still
    // without a weight: the farm hand says the animal is on the deck. A card
    // read again before that note is a reader reading it twice. False when
    // it is not taken so.
    bool cartaoLidoDeNovo(qint64 lidoUs);
    bool eletronica() const { return m_cartao.tarefa == tarefa::PesagemEletronica; }

private:
    bool terminar(qint64 ateUs, bool pelaTag);
    void calcular();
    TformModuloManejo *m_modulo;
    CartaoManejo m_cartao;
    ReferenciasPesagemManejo m_ref;
    // Whether note 1000 was shown.
    bool m_avisadoAnterior = false;
    // The confirming moment of the weighing ending now.
    qint64 m_encerradaUs = 0;
};

// The two weights the deck cannot tell apart for the animal, at the tag
// that confirms its weighing (or F1): message 1002 with both, F1 saves the
// first, F2 the second, F3 weighs again. Esc does nothing: neither weight
// is dropped without a word. exec() gives the key's Escolha.
class TformModuloManejoDoisPesos : public QDialog
{
    Q_OBJECT
public:
    // Esc (or the window's close) weighs again; Ctrl+F weighs again and
    // closes the module, as its close key.
    enum Escolha { Primeiro = 1, Segundo = 2, PesarDeNovo = 3, FecharModulo = 4 };
    TformModuloManejoDoisPesos(double primeiro, double segundo, QWidget *pai);

    QTextEdit *reMSG;
    QPushButton *butnPrimeiro, *butnSegundo, *butnPesarDeNovo;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void reject() override { done(PesarDeNovo); }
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

    // A tag read, typed or picked, processed now; lidaUs is the moment it
    // was read: an open weighing takes its weight from the readings before
    // it, a weighing card from the readings after it.
    void ProcessarTag(const QString &tag, qint64 lidaUs = InstanteUs());
    // A tag read or typed: queued with the moment it was read, and
    // processed at once unless a tag's question or a picker is still open,
    // then after it, in order.
    void receberTag(const QString &tag, qint64 lidaUs = InstanteUs());
    int tagsNaFila() const { return static_cast<int>(m_fila.size()); }
    // Runs an action that may open a modal box (a picker, a question, a
    // save's message): tags read meanwhile wait for it, then are processed.
    void emSequencia(const std::function<void()> &acao);
    // Ctrl+F: the tags already read are processed, then, when a weighing,
    // an event or changes of the animal are still open, message 158 asks;
    // on yes (or with nothing open) the tags read while it asked are
    // processed too, what is open is saved, dated today, and the module
    // closes.
    void fechar();
    // F3: connect or disconnect both ports.
    void alternarConexao();
    void atualizarHistorico();
    void atualizarGlobais();
    void mostrarAnimal();

    // Something would be saved by closing: the weighing or the event dialog
    // open, or the current animal's columns changed.
    bool haPendencias() const;

    // The two-weights question open for the current animal, kept in the
    // program folder (PerguntaPesagem.txt) until it is answered: a program
    // stopped meanwhile names the animal as not weighed (message 1061) when
    // the module is shown again.
    QString arquivoPerguntaAberta() const;
    void gravarPerguntaAberta(double primeiro, double segundo);
    void apagarPerguntaAberta();

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void done(int r) override;
    // Esc: the module stays open (it closes only by fechar()).
    void reject() override {}

private:
    void processarFila();
    void novoAnimal();
    void escolherAnimal();
    void escolherTarefa();
    void escolherPorta(bool balanca);
    void escolherParente(const CartaoManejo &cartao);
    void remarcar();
    void mostrarEstados();
    // The previous animal of the next weighing, when this window has saved
    // none yet: the session's last weighing (a restart in mid-session).
    void lerPesoAnterior();
    void avisarPerguntaInterrompida();
    void lerCurral();
    // A function key while one of the dialogs has the focus goes to it.
    bool encaminharTecla(const QKeySequence &tecla);

    QSqlDatabase m_banco;
    QString m_pasta;
    std::unique_ptr<ModuloManejo> m_modulo;
    LigacaoDispositivos m_ligacao;
    QStandardItemModel *m_historico;
    std::unique_ptr<ComandoBD> m_qrManejo;
    int m_filtroPreparado = -1;
    TformModuloManejoEvento *m_evento;
    TformModuloManejoPesagem *m_pesagem;
    TformModuloManejoGlobal *m_global;
    bool m_mostrando = false;
    // Tags read and not processed yet, each with the moment it was read,
    // and whether one is being processed (or a picker is open).
    struct TagNaFila
    {
        QString tag;
        qint64 lidaUs = 0;
    };
    QList<TagNaFila> m_fila;
    void processarLidas();
    bool m_ocupado = false;
};

} // namespace bovanta
