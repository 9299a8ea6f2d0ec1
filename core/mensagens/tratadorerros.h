#pragma once
// The application-wide error handler: every error that no window handles
// ends here, is shown to the user, and the program goes on.
#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace bovanta {

struct AcaoErro
{
    enum Tipo {
        MensagemNumerada,  // numbered message 'numero' in the OK box
        TextoSimples,      // a plain message box with 'texto'
        CaixaErro          // the error box with 'texto'
    };
    Tipo tipo = CaixaErro;
    unsigned numero = 0;
    QString texto;
};

// What the user sees for an error:
//  invalid date, and invalid date and time -> message 12; invalid time -> message 132;
//  other conversion errors -> the error box with their text;
//  an edit refusing an invalid typed value -> message 168;
//  other edit errors and every other error -> the error box with their text.
AcaoErro ClassificarErro(std::exception_ptr erro) noexcept;

// Shows an error as ClassificarErro says. Never throws: when the numbered
// message itself cannot be shown (its files are missing), the error's text
// and the reason are shown in the error box instead.
void TratarExcecao(std::exception_ptr erro) noexcept;

// What shows the plain texts (TextoSimples and CaixaErro). The program
// installs the message boxes; tests install a recorder. Returns the previous one.
using MostradorTexto = std::function<void(AcaoErro::Tipo tipo, const QString &texto)>;
MostradorTexto InstalarMostradorTexto(MostradorTexto novo);
// Shows a plain text through the installed shower (never blocks a test).
void MostrarTexto(AcaoErro::Tipo tipo, const QString &texto) noexcept;
// The message boxes of the program: caption "Bovanta", error icon for the error box.
void MostrarTextoEmCaixa(AcaoErro::Tipo tipo, const QString &texto);

// Runs the delivery of one event; an error it throws goes to TratarExcecao
// and the event counts as not handled.
bool EntregarProtegido(const std::function<bool()> &entregar) noexcept;

// The application object of the programs: no error thrown by an event
// handler escapes the event loop; each goes to TratarExcecao.
class AplicacaoBovanta : public QApplication
{
public:
    AplicacaoBovanta(int &argc, char **argv);
    bool notify(QObject *receptor, QEvent *evento) override;
};

} // namespace bovanta
