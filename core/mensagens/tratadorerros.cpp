/*
 * Turns exceptions into what the user sees. ClassificarErro maps an exception either to a numbered
 * message or to a text with a box kind. TratarExcecao shows the result and falls back to a text
 * box when the numbered message itself throws. Texts go through a replaceable function held in a
 * function-local static, with qWarning used when none is installed or it throws. AplicacaoBovanta
 * routes each notify call through EntregarProtegido, so an exception escaping an event handler is
 * shown and the delivery returns false.
 */
#include "core/mensagens/tratadorerros.h"

#include "core/base/erros.h"
#include "core/mensagens/mensagens.h"
#include "core/base/textos.h"

#include <QDebug>
#include <QMessageBox>

namespace bovanta {

namespace {
MostradorTexto &mostradorAtual()
{
    static MostradorTexto atual;
    return atual;
}

void mostrarTexto(AcaoErro::Tipo tipo, const QString &texto) noexcept
{
    try {
        // Calling a copy keeps the running function alive even if it installs a replacement during
        // the call.
        const MostradorTexto m = mostradorAtual();
        if (m)
            m(tipo, texto);
        else
            qWarning().noquote() << texto;
    } catch (...) {
        qWarning().noquote() << texto;
    }
}
} // namespace

AcaoErro ClassificarErro(std::exception_ptr erro) noexcept
{
    AcaoErro acao;
    try {
        if (erro)
            std::rethrow_exception(erro);
        // This is reached only for a null exception_ptr, which gets text 1453.
        acao.texto = TextoIdioma(1453);
    } catch (const ErroConversao &e) {
        switch (e.tipo()) {
        case ErroConversao::DataInvalida:
        case ErroConversao::DataHoraInvalida:
            acao.tipo = AcaoErro::MensagemNumerada;
            acao.numero = 12;
            break;
        case ErroConversao::HoraInvalida:
            acao.tipo = AcaoErro::MensagemNumerada;
            acao.numero = 132;
            break;
        case ErroConversao::EntradaInvalida:
            acao.tipo = AcaoErro::CaixaErro;
            acao.texto = e.texto();
            break;
        }
    } catch (const ErroEdicao &e) {
        if (e.tipo() == ErroEdicao::ValorInvalido) {
            acao.tipo = AcaoErro::MensagemNumerada;
            acao.numero = 168;
        } else {
            acao.tipo = AcaoErro::CaixaErro;
            acao.texto = e.texto();
        }
    } catch (const ErroBovanta &e) {
        acao.texto = e.texto();
    } catch (const std::exception &e) {
        acao.texto = QString::fromUtf8(e.what());
    } catch (...) {
        acao.texto = TextoIdioma(1453);
    }
    return acao;
}

void TratarExcecao(std::exception_ptr erro) noexcept
{
    const AcaoErro acao = ClassificarErro(erro);
    if (acao.tipo != AcaoErro::MensagemNumerada) {
        mostrarTexto(acao.tipo, acao.texto);
        return;
    }
    try {
        // MostrarMensagem may throw, for instance when neither the message file nor OBS0.RTF can
        // be read.
        MostrarMensagem(false, acao.numero);
    } catch (...) {
        // The message could not be shown (its file and OBS0.RTF missing):
        // say what went wrong rather than nothing.
        const AcaoErro falha = ClassificarErro(std::current_exception());
        QString original;
        try {
            // The original error is rethrown only to recover its text. A non-standard exception
            // leaves original empty, and only the failure's text is shown.
            std::rethrow_exception(erro);
        } catch (const ErroBovanta &e) {
            original = e.texto();
        } catch (const std::exception &e) {
            original = QString::fromUtf8(e.what());
        } catch (...) {
        }
        mostrarTexto(AcaoErro::CaixaErro, original.isEmpty() ? falha.texto : original + QLatin1Char('\n') + falha.texto);
    }
}

void MostrarTexto(AcaoErro::Tipo tipo, const QString &texto) noexcept
{
    mostrarTexto(tipo, texto);
}

MostradorTexto InstalarMostradorTexto(MostradorTexto novo)
{
    // The old function is moved out before the new one is stored, so the caller gets it back
    // intact.
    MostradorTexto anterior = std::move(mostradorAtual());
    mostradorAtual() = std::move(novo);
    return anterior;
}

void MostrarTextoEmCaixa(AcaoErro::Tipo tipo, const QString &texto)
{
    const QString titulo = QApplication::applicationName();
    if (tipo == AcaoErro::CaixaErro)
        QMessageBox::critical(QApplication::activeWindow(), titulo, texto);
    else
        QMessageBox::information(QApplication::activeWindow(), titulo, texto);
}

AplicacaoBovanta::AplicacaoBovanta(int &argc, char **argv) : QApplication(argc, argv) {}

bool EntregarProtegido(const std::function<bool()> &entregar) noexcept
{
    try {
        return entregar();
    } catch (...) {
        // Any exception from delivery is shown here, and false is returned instead of letting it
        // escape the noexcept function.
        TratarExcecao(std::current_exception());
        return false;
    }
}

bool AplicacaoBovanta::notify(QObject *receptor, QEvent *evento)
{
    return EntregarProtegido([&] { return QApplication::notify(receptor, evento); });
}

} // namespace bovanta
