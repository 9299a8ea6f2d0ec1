#pragma once
// The main window: the animal list (filled by the list, search and legend
// code), its command buttons and menu, and the connection status bar.
#include "core/regras/ultimocadastro.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>
#include "core/base/classesqt.h"

namespace bovanta {

class ListaAnimaisControle;
class TdmBovanta;

// Rules of the main window, callable without a screen.

// "BOVANTA - " + text 170.
QString TituloJanelaAnimais();

struct DadosPaineis
{
    QString pastaPrograma;
    QString codigoFazenda;
    QString loginUsuario;
    QString versaoPrograma;
    QString banco;   // panel 1, set by the start-up sequence
    QString vivos;   // panel 4, set by the start-up sequence
};
// The six status panel texts: 0 " " + program folder; 1 the database;
// 2 " " + text 457 + ": " + farm code; 3 " " + text 183 + ": " + login;
// 4 the live-animal count; 5 " V " + version.
std::array<QString, 6> TextosPaineis(const DadosPaineis &dados);

// Widths of the six panels for a window width. 'largura' measures a text in
// the window's bold label font. Panel 0 and 5 keep 300 and 50; panel 4 fits
// its text + 5; panels 2 and 3 both take the larger of the farm and login
// texts (each with a final ".") + 5; panel 1 takes what is left less 75,
// never below zero.
std::array<int, 6> LargurasPaineis(int larguraJanela, const std::array<QString, 6> &textos,
                                   const std::function<int(const QString &)> &largura,
                                   const QString &codigoFazenda, const QString &loginUsuario);

enum class AcaoTeclaAnimais { Nenhuma, Fechar, Comando1, Comando2, Comando3, Comando4 };
// Ctrl+F (Ctrl alone held) closes; F1 to F4 without modifiers run the animal commands.
AcaoTeclaAnimais AcaoTecla(int tecla, Qt::KeyboardModifiers modificadores);

class TfmANIMAIS : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfmANIMAIS(QWidget *pai = nullptr);
    ~TfmANIMAIS() override;

    // Login name chosen at the login (at most 10 characters).
    QString LoginUsuario;
    // The device settings file as name=value lines; each reader loads it again before use.
    QStringList ConfigDispositivo;
    // Columns marked as search columns of the animal grid ("<table>.<column>").
    QStringList CamposPesquisa;
    // The last animal saved through F1, copied into the next one (comandosanimais.h).
    DadosUltimoCadastro UltimoCadastro;

    QStatusBar *sbarConexao;
    QPushButton *btFEC;

    // The top panel: farm, search box and the two check boxes.
    QWidget *pnTOP;
    QLabel *lbFAZ, *lbBusca, *lbREF;
    QComboBox *cbFAZ;
    QLineEdit *editBusca;
    QPushButton *butnPesq;
    QCheckBox *ckINA, *ckAPA;
    // The animal grid over qrANI (the vertical header is the indicator column).
    QTableView *gdGRID;
    // The legend panel.
    QWidget *pnLEG;
    QLabel *lbStatus;
    std::array<QLabel *, 4> shLeg{};   // shLeg01..04: red, blue, yellow, lime
    std::array<QLabel *, 4> lbLeg{};
    QMenu *popStatus;
    // The button bar.
    QWidget *pnFUN;
    QPushButton *btINC, *btEDT, *btEXC, *btIMP, *btPES, *btCFG;

    // ---- the list (called by the start-up sequence) ----------------------
    // Creates the list controller over dm's qrANI; status panel 4 follows
    // the data module's live count.
    void ligarDados(TdmBovanta *dm);
    ListaAnimaisControle *controle() const { return controle_; }
    // The own farm codes in order; "Todas" is added last.
    void preencherFazendas(const QStringList &codigos);
    void selecionarFazenda(const QString &codigo);
    void definirModoLegenda(int modo);
    int modoLegenda() const;
    // Orderings, open qrANI, filter, titles, search columns; false when the
    // list could not be opened.
    bool abrirLista();
    // Sets the filter from the widgets and refreshes the list.
    void aplicarFiltro();
    // After the farm parameters: the management number's label in the
    // orderings and the column title, and the list read again.
    void atualizarRotuloBrinco(const QString &rotulo);
    QLabel *painel(int indice) const { return paineis_[static_cast<size_t>(indice)]; }

    // Shows the window maximised; on a desktop that does not maximise by
    // itself (no window manager) it takes the screen's working area.
    void mostrarMaximizada();

    // Panels 1 (database) and 4 (live-animal count), kept across shows.
    void definirPainelBanco(const QString &texto);
    void definirPainelVivos(const QString &texto);
    // Caption and panel texts, as each show sets them.
    void atualizarTextos();
    // The command buttons whose window is not registered (the animal card
    // for F1 and F2, the report filter for F4) stay off; run at each show.
    void atualizarDisponibilidade();

    // The steps run, in order, when the window closes (list settings save,
    // layout save, disconnection, ...). A step that fails is reported and the
    // next ones still run.
    struct PassoFechamento
    {
        QString nome;
        std::function<void()> executar;
    };
    std::vector<PassoFechamento> passosFechamento;

signals:
    // F1 to F4: the animal commands (1 to 4).
    void comandoAnimal(int numero);
    // The window has closed: the program ends.
    void fechada();

protected:
    void showEvent(QShowEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    bool tecla(int tecla, Qt::KeyboardModifiers modificadores);
    void ajustarPaineis();

    void montarLista();
    void ajustarColunas();
    void ajustarLarguraMinima();
    void cliqueTitulo(int secao);
    void cliqueDireito(const QPoint &posicao);
    void mostrarLegenda();
    void seguirLinhaAtual(int linha);
    void salvarLista();
    void salvarLayout();
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    std::array<QLabel *, 6> paineis_{};
    ListaAnimaisControle *controle_ = nullptr;
    class ModeloListaAnimais *modelo_ = nullptr;
    bool seguindo_ = false;
    QString banco_, vivos_;
    bool fechada_ = false;
    bool colunasAjustadas_ = false;
};

} // namespace bovanta
