#pragma once
// The editor every subsystem builds its one-row editors on: the save,
// cancel and close flow (F1 saves, F2, Esc and the close box drop the row's
// changes; RetornoDialogo is 1 after a save and 0 otherwise), the row's
// data set bound to the widgets through one LigacaoCampos table, the
// function panel with its F1 / F2 buttons, the failed-save path with named
// results, and the picker sequence of the fields that take a row of another
// list (the editor's buttons off, RetornoDialogo reset, the list shown, the
// choice read).
//
// An editor is its widgets, its binding table (ligarCampos), its rule calls
// and its gravar() / cancelar().
#include "core/dados/consulta.h"   // campos()->consulta() needs the whole class
#include "core/janelas/ligacaocampos.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include "core/base/classesqt.h"

class QGridLayout;

namespace bovanta {

class Consulta;

class EditorRegistro : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    // The editor named `objeto`, with the settings file read as it is now
    // (CarregarConfiguracoes; an error it throws goes to the caller).
    EditorRegistro(const QString &objeto, QWidget *pai);

    // How an editor ends (its exec() result).
    enum Resultado {
        Cancelada = QDialog::Rejected,
        Gravada = QDialog::Accepted,
        // The row could be neither written nor kept for correction (a
        // database error that leaves nothing to correct here): it was
        // dropped and the editor closed.
        Perdida = 3,
    };

    // F1: true when the row was stored (the window then closes).
    virtual bool gravar() = 0;
    // F2: the row's changes are dropped and the window closes.
    virtual void cancelar() = 0;
    // The close box and Esc cancel the row as F2 does.
    void reject() override;

    // The binding of the widgets (null before ligarCampos).
    LigacaoCampos *campos() const { return m_campos; }

protected:
    // The widgets bound to the data set's columns (replacing an earlier
    // table); the row edited is campos()->consulta().
    LigacaoCampos *ligarCampos(Consulta *dados, const QList<CampoLigado> &tabela);

    // The save and cancel buttons: F1 and F2 click them (while enabled and
    // not hidden), their clicks run gravar() and cancelar(), and the picker
    // sequence switches them off while another list is open. btFEC, when
    // given, is the close button of a row shown for viewing only: Ctrl+F
    // clicks it while it is not hidden, and it closes as the close box does.
    void ligarBotoesEdicao(QPushButton *btGRA, QPushButton *btCAN, QPushButton *btFEC = nullptr);
    // The editor's frame: the fields' panel pnCAD (CorCadastro) above the
    // function panel pnFUN holding btGRA and btCAN (F1 save, F2 cancel),
    // wired as ligarBotoesEdicao does. The fields go in pnCAD; further
    // buttons in pnFUN's row.
    struct Paineis
    {
        QWidget *pnCAD;
        QWidget *pnFUN;
        QPushButton *btGRA;
        QPushButton *btCAN;
        QPushButton *btFEC = nullptr;   // with OpcoesPaineis::comFechar
    };
    struct OpcoesPaineis
    {
        // pnCAD takes the height the window grows by.
        bool esticarCadastro = false;
        // The buttons gathered on the right, the panels edge to edge.
        bool aDireita = false;
        // A close button btFEC after btGRA and btCAN, hidden until the
        // editor shows a row for viewing only.
        bool comFechar = false;
    };
    Paineis montarPaineis(const OpcoesPaineis &opcoes);
    Paineis montarPaineis(bool esticarCadastro = false) { return montarPaineis(OpcoesPaineis{.esticarCadastro = esticarCadastro}); }
    // The date box edDATA (calendar; shown in `formato` when one is given)
    // and the time box edHORA (hh:mm) of a row's moment, on `painel`. The
    // labels come with colocar: lbDATA and lbHORA on `linha`, the boxes
    // below them.
    struct DataHora
    {
        QDateEdit *edDATA;
        QLineEdit *edHORA;
        QLabel *lbDATA = nullptr;
        QLabel *lbHORA = nullptr;
        void colocar(QGridLayout *grade, int linha);
    };
    static DataHora criarDataHora(QWidget *painel, const QString &formato = {});
    // The typed date (99/99/9999, on the required colour) and time (99:99)
    // boxes edDATA and edHORA of an entry that checks the date as it is
    // left, labelled lbDATA (`textoData`) and lbHORA on `linha` in columns
    // 0 and 2, the boxes below.
    struct DataHoraDigitada
    {
        QLineEdit *edDATA;
        QLineEdit *edHORA;
    };
    static DataHoraDigitada criarDataHoraDigitada(QWidget *painel, QGridLayout *grade, int linha,
                                                  const QString &textoData);
    // The animal of a row about one animal: its code combo cbANI, the
    // read-only name edNOME and the picker button `botao` ("..."), with the
    // labels lbANI and `rotuloNome` (the ear-tag text). colocar puts the
    // labels on `linha` and below them the combo, the name and the button.
    struct CamposAnimal
    {
        QComboBox *cbANI;
        QLineEdit *edNOME;
        QPushButton *botao;
        QLabel *lbANI;
        QLabel *lbNOME;
        void colocar(QGridLayout *grade, int linha) const;
        // The button beside the combo (column 1), the name in column 2, and
        // the Tab going combo, button, name.
        void colocarBotaoAoLado(QGridLayout *grade, int linha) const;
    };
    static CamposAnimal criarCamposAnimal(QWidget *painel, const char *botao, const char *rotuloNome = "lbNOME");
    // The same with the labels' texts and the combo's least width given.
    static CamposAnimal criarCamposAnimal(QWidget *painel, const char *botao, const char *rotuloNome,
                                          const QString &textoAnimal, const QString &textoNome, int largura);
    // The window's reading of configuracoes.ini, a failure shown.
    static void lerConfiguracoes();
    // The name of the program's connection (the central data module's;
    // empty without it).
    static QString conexaoPrograma();
    // The function panel pnFUN of an editor that builds its fields' panel
    // first: `botoes` gathered on the right of pnFUN, under pnCAD, the two
    // panels edge to edge.
    QWidget *empilharFuncoes(QWidget *pnCAD, std::initializer_list<QPushButton *> botoes);
    // Further buttons switched off with them while a picker is open.
    void desligarDuranteEscolha(std::initializer_list<QAbstractButton *> botoes);

    // A new showing: not closing, and the checks on leaving a field are on
    // again (CancelandoEdicao).
    void iniciarEdicao();
    // The data sets of a row about one animal, as the entries of a movement
    // or a death show it: the animal field offers, for a new row, the
    // animals of `condicao` (without WHERE; its `parametros`) and otherwise the row's own
    // animal alone (its key column `chave`, "ID_ANIMAL" or with an alias);
    // a new row starts on today at the present minute (DATA and HORA, when
    // empty); then the animals and every look-up set are opened or
    // refreshed, a database error shown. The statement of `animais` ends
    // with its WHERE line.
    static void prepararLinhaAnimal(Consulta &linha, Consulta &animais, const QString &condicao,
                                    const QVariantMap &parametros, const QString &chave,
                                    std::initializer_list<Consulta *> referencias);
    // F1 and F2 without modifiers, each only while its button (when given)
    // is enabled.
    bool teclaEdicao(QKeyEvent *evento, const QPushButton *btGRA, const QPushButton *btCAN = nullptr);
    // After a save that wrote nothing (the error was shown): a row that
    // cannot be written at all, or one read again after a failed commit,
    // leaves nothing to correct here, so it is dropped and the window closes
    // (Perdida); otherwise the row stays for the user to correct. True when
    // the window closed.
    bool falhaAoGravar(Consulta &dados, const QSqlError &erro);
    // The post of a table editor's row, then the table read again. On a
    // failure the error path above runs and, while the row stays to correct,
    // `foco` (when given) takes the focus. True when posted.
    bool gravarTabela(Consulta &dados, QWidget *foco = nullptr);
    // Save and cancel of an editor whose save is that post alone: the window
    // closes as accepted after it, or as rejected with the changes dropped.
    bool gravarEFechar(Consulta &dados, QWidget *foco = nullptr);
    void cancelarEFechar(Consulta *dados);
    // Ends the editor with the row dropped by the database (Perdida).
    void encerrarPerdida();
    // A save through a rules service that posts the row inside its own
    // transaction: `servico` runs with the row's post to hand on (false with
    // the post's error text rolls the whole back). When it fails, a failed
    // post of the row is shown and a row that cannot be written at all
    // closes the window (Perdida); a refusal of the service itself shows
    // `erroServico()`. Gravou, Falhou (the row stays to correct or cancel;
    // after a post the service's transaction took back, its commit lost with
    // the server say, the row is again being inserted or edited as typed) or
    // Encerrou.
    enum class ResultadoServico { Gravou, Falhou, Encerrou };
    using PostarLinha = std::function<bool(QString &erro)>;
    ResultadoServico gravarPeloServico(Consulta &dados, const std::function<bool(const PostarLinha &)> &servico,
                                       const std::function<QString()> &erroServico);
    // Drops the changes of the row being inserted or edited, with
    // CancelandoEdicao set.
    static void descartar(Consulta *dados);
    // descartar, and when the database would not drop the row the editor
    // ends as Perdida: true then (nothing more to do).
    bool descartarOuPerder(Consulta &dados);
    // F2 of an editor that leaves the flags alone: the pending row dropped,
    // the window closed as rejected.
    void cancelarLinha(Consulta &dados);
    // After a save that changed an animal: the main animal list (when open
    // and not being edited) read again, and the window closed as accepted.
    void aceitarAtualizandoAnimais();
    // The questions and warnings of a rule asked on the screen as numbered
    // messages (`avisar` and `perguntar`, Yes answering true).
    template <class Perguntas>
    static void perguntarNaTela(Perguntas &perguntas)
    {
        perguntas.avisar = avisoNaTela();
        perguntas.perguntar = perguntaNaTela();
    }
    static std::function<void(unsigned)> avisoNaTela();
    static std::function<bool(unsigned)> perguntaNaTela();
    void fechar(int retorno, int resultado);

    // The picker sequence: the editor's buttons off, RetornoDialogo 0, the
    // list of the window class shown modally with the Tag, the buttons back
    // on. The key chosen (RetornoDialogo), or null when the list was closed
    // without a choice or is not there.
    QVariant escolherNaLista(const QString &classe, int tag = 1);
    // The same with the animal picker (TfmPESQANIMAL) offering the animals
    // of the condition (without WHERE; empty: all); the ID_ANIMAL chosen.
    QVariant escolherAnimal(const QString &condicao, const QVariantMap &parametros = {});
    // The same for the animal of a row being inserted (nothing otherwise):
    // the ID_ANIMAL chosen goes into the row's FG_ID_ANIMAL. True when one
    // was chosen.
    bool escolherAnimalDaLinha(Consulta &linha, const QString &condicao);

    // A look-up data set of the editor (owned by it) on `conexao`, named
    // `nome`, with its statement and, when given, its orderings, the first
    // one chosen.
    Consulta *criarConsulta(const QString &conexao, const char *nome, const QStringList &sql,
                            const QStringList &ordenacoes = {});
    // The text in column `coluna` of the loaded row of the look-up
    // `referencia` whose key (its first column) is `chave`; empty when the
    // key is null, the look-up closed or the row not there.
    static QString textoDaReferencia(const Consulta &referencia, const QVariant &chave, int coluna);
    // The first checks of the save of a row about one animal: the row being
    // edited, the field being left checked first (the window takes the
    // focus), then an animal chosen (`animal()` above 0; otherwise message
    // 11 and the focus to `campoAnimal`) and the bound fields valid.
    bool prontoParaGravar(const Consulta &dados, const std::function<int()> &animal, QWidget *campoAnimal);
    // Each showing, once the dialog is on the screen: what the editor
    // prepares for the row it opens on. Nothing by default.
    virtual void aoMostrar() {}
    void showEvent(QShowEvent *evento) override;
    // The data set whose pending row a close of the window drops through
    // cancelar() (null: none).
    void cancelarAoFechar(Consulta *dados) { m_cancelarAoFechar = dados; }
    void closeEvent(QCloseEvent *evento) override;

private:
    void ligarBotoes(bool ligados);

    bool m_encerrando = false;
    QPointer<Consulta> m_cancelarAoFechar;
    QPointer<LigacaoCampos> m_campos;
    QList<QPointer<QAbstractButton>> m_botoesEscolha;
};

} // namespace bovanta
