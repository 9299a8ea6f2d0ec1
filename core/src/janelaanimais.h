#pragma once
// The main window: the animal list (filled by the list, search and legend
// code), its command buttons and menu, and the connection status bar.
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QStatusBar;

namespace bovanta {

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

    QStatusBar *sbarConexao;
    QPushButton *btFEC;
    QLabel *painel(int indice) const { return paineis_[static_cast<size_t>(indice)]; }

    // Panels 1 (database) and 4 (live-animal count), kept across shows.
    void definirPainelBanco(const QString &texto);
    void definirPainelVivos(const QString &texto);
    // Caption and panel texts, as each show sets them.
    void atualizarTextos();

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

    std::array<QLabel *, 6> paineis_{};
    QString banco_, vivos_;
    bool fechada_ = false;
};

} // namespace bovanta
