#pragma once
// The start-up sequence of the main program, step by step, from the first
// settings to the open animal list. Each step that touches the outside world
// is a function the program wires up (and tests replace); the order and the
// stops are fixed here.
#include <QString>
#include <functional>

namespace bovanta {

class ArquivoIni;

// The copia_tag settings into CopiarTagInicio, CopiarTagLimite (at most 15)
// and MinimoManejo, CopiarTagAtivo := true. Returns the legend mode saved by
// the last close (janelas/legenda).
int LerConfiguracoesIniciais(const ArquivoIni &ini);

// The device settings file of the program folder (the name matched without
// regard to case); empty when there is none.
QString LocalizarArquivoDispositivo(const QString &pastaPrograma);
inline constexpr const char *NomeArquivoDispositivo = "Pradelinko.Ini";

struct PassosInicio
{
    // Shared settings (CarregarConfiguracoes). An error it throws (a colour
    // that is not a colour) is shown through mostrarErro and the sequence goes
    // on: the loader keeps the defaults for what it could not read.
    std::function<void()> carregarConfiguracoes;
    // The saved legend mode (0-4).
    std::function<void(int modo)> restaurarLegenda;
    // Connects to the farm database; false with the reason in 'erro'.
    std::function<bool(QString &erro)> conectarBanco;
    // The farm parameters row: RotuloBrinco, ConfirmaAtualizacoes.
    std::function<void()> lerParametros;
    // Captions, the country's menu items, the list's orderings.
    std::function<void()> prepararJanela;
    // The login dialog: true with the login, the farm code and the farm's
    // ID_ORIGEM_DESTINO (codes need not be unique) when it closed with OK.
    std::function<bool(QString &login, QString &fazenda, int &idFazenda)> executarLogin;
    // Login name and farm into the main window; IdFazenda.
    std::function<void(const QString &login, const QString &fazenda, int idFazenda)> aplicarLogin;
    // Tells the user, right after the login, that the farm database is
    // read-only and why no change can be saved.
    std::function<void()> avisarSomenteLeitura;
    // Today's live-animal count of the farm into the head-count history.
    std::function<void()> registrarQuantidade;
    // Opens the animal list (filter, titles, search columns).
    std::function<void()> abrirLista;
    // Shows why start-up stopped, or what it could not read.
    std::function<void(const QString &texto)> mostrarErro;
    // True once the program was asked to end from outside (a signal): the
    // sequence stops before its next step.
    std::function<bool()> interrompido;
};

enum class FimInicio { Completo, SemArquivoDispositivo, SemConexao, LoginCancelado, Interrompido };

// Runs the sequence for the program folder. Any step missing from 'passos'
// is skipped. Stops, in order: no device settings file (with a message that
// names it, text 1103), a failed connection (with its reason), a cancelled
// login; and before any step once interrompido() says so.
FimInicio ExecutarInicio(const QString &pastaPrograma, const PassosInicio &passos);

} // namespace bovanta

namespace bovanta {

class TdmBovanta;

// The steps that only touch the database, on the central data module:
// the connection (refused, with the file named, when the database is not a
// farm database or its transactions are not read committed with a bounded
// wait, ConferirTransacoes), the farm parameters (RotuloBrinco, ConfirmaAtualizacoes),
// IdFazenda of the own farm chosen at the login, and today's head count.
void LigarPassosBanco(PassosInicio &passos, TdmBovanta &dm);

// ID_ORIGEM_DESTINO of the own farm (MOSTRAR_DADOS = 'S') with that code, the
// one with the lowest key when several share it; 0 when there is none. An
// establishment outside the farm that shares the code is never taken.
int IdDaFazenda(TdmBovanta &dm, const QString &codigo);

} // namespace bovanta
