#pragma once
// Coverings and inseminations of a female (rows of COBERTURAS): the TIPO and
// CONTROLE codes with their texts, the numbering of a new covering, and every
// change of CONTROLE made by the covering, insemination, diagnosis, birth and
// abortion windows and by the reader downloads. A covering is found by the
// female and its date (diagnoses, births and abortions keep DATA_COBERTURA);
// of two services on one date, the date names the one higher in the series.
//
// Every operation that writes several rows runs in one transaction (joining
// a TransacaoBD the caller already holds on the connection) and writes
// nothing when any of its statements fails.
#include <QDate>
#include "core/dados/comandobd.h"
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>
#include <optional>
#include "core/base/classesqt.h"

namespace bovanta {

// TIPO: how the female was served.
inline constexpr char TipoMontaControlada = '0';
inline constexpr char TipoInseminacao = '1';
inline constexpr char TipoMonta = '2';   // also every estimated covering

// CONTROLE: the state of the covering.
inline constexpr char ControleAberta = '0';
inline constexpr char ControleVazia = '1';
inline constexpr char ControlePrenhe = '2';
inline constexpr char ControlePariu = '3';
inline constexpr char ControleAbortou = '4';

// PARTOS.FG_ID_TIPO_PARTO of an abortion; the birth entry never writes it.
inline constexpr int TipoPartoAborto = 8;

// "Another user recorded or closed a covering of this female after her
// date was typed": the numbering shown no longer holds, nothing was saved.
inline constexpr unsigned MensagemCoberturasAlteradas = 1022;

// The female's open covering, as the open-covering lookup gives it.
struct CoberturaAberta
{
    bool existe = false;   // NCOB of the first row at least 1
    QDate data;
    int numero = 0;        // its NROCOBERTURA
    int quantidade = 0;    // NCOB
};

// The number of a new covering and whether it repeats a service on an open
// covering (which is then closed when the new one is saved).
struct NumeracaoCobertura
{
    int numero = 1;
    bool repeticao = false;
    QDate dataAberta;      // the open covering's date when repeticao
};

// The columns of a new covering or insemination that its entry window writes.
// Ids that are null or not above 0 are stored as null.
struct DadosCobertura
{
    int animal = 0;
    QDate data;
    QTime hora;
    char tipo = TipoMontaControlada;
    QVariant touro;
    QVariant funcionario;      // inseminator
    QVariant sessao;           // work session
    QDate dataCio;
    QTime horaCio;
    QString idade;             // age text of the female at the covering
    QVariant lote;
    QVariant fazenda;          // ID_FAZENDA
    QVariant dosesSemen;
    QString partida;
    QString cdc;
    QString login;
};

// The farm parameters that the reproduction checks read (the FAZENDAS row).
struct ParametrosReproducao
{
    int descansoReprodutivo = 0;   // DESCANSO_REPRODUTIVO, days
    int diagnosticoGestacao = 0;   // DIAGNOSTICO_GESTACAO, days
    bool controlePorPeso = false;  // CONTROLE_REPRODUCAO = 'P'
};

// An animal offered by the female and bull lists.
struct AnimalOferecido
{
    int id = 0;
    QString codigo;    // COD_ANIMAL
    QString nome;      // NOME
    QVariant categoria;
};

// Outcome of a delete: done, refused with a numbered message for the window
// to show, or a database error (nothing changed).
struct ResultadoExclusao
{
    bool excluido = false;
    unsigned recusa = 0;   // message number when refused, else 0
    QString erro;          // database error text, else empty
};

// What the save of a pregnancy diagnosis changes in the coverings.
struct DiagnosticoAGravar
{
    int animal = 0;
    QDate data;               // the diagnosis's date
    bool prenhe = false;
    QDate dataCobertura;      // the judged covering (or the estimated one)
    bool estimada = false;    // dataCobertura is an estimate to insert
    QVariant touro;           // bull of the estimated covering
    QVariant sessao;          // work session of the estimated covering
    // A new diagnosis of a covering the window read as still open to one:
    // read again in the save's transaction (MensagemCoberturaEncerrada).
    bool conferirCobertura = false;
};

// "Another user recorded a birth, an abortion or a later covering of this
// female after her date was typed: the covering shown is closed", nothing
// was saved.
inline constexpr unsigned MensagemCoberturaEncerrada = 1024;
// "Another user deleted the covering this diagnosis, birth or abortion
// refers to after it was shown": nothing was saved.
inline constexpr unsigned MensagemCoberturaExcluida = 1070;
// "Another user recorded a diagnosis of this female on this date after it
// was typed": nothing was saved.
inline constexpr unsigned MensagemDiagnosticoDeOutraMesa = 1071;

class ServicoCoberturas
{
public:
    explicit ServicoCoberturas(QSqlDatabase banco);

    // ---- Shared statements (parameters :P00, :P01, ... in column order) ----
    // Sets CONTROLE (:P00) of the female's (:P01) covering of a date (:P02);
    // of two on one date, the one higher in the series.
    static const QString SqlUpdCob;
    // Sets CONTROLE (:P00) of the female's (:P01) covering numbered :P02 on
    // the date :P03: only the covering of the current series is reached.
    static const QString SqlAtuCob2;
    // Inserts a covering: animal, date, TIPO, NROCOBERTURA, bull, CONTROLE,
    // inseminator, time, work session (:P00 to :P08).
    static const QString SqlInsCob;
    // The female's (:P00) coverings in a CONTROLE (:P01) with date, number and
    // count NCOB; with '0' the first row is her open covering.
    static const QString SqlNroCob;

    // ---- Codes and their texts ----
    // Text of a TIPO: 212 controlled mating, 213 insemination, 214 mating for
    // any other value. NumeroTextoTipo gives the text number.
    static int NumeroTextoTipo(const QString &tipo);
    static QString TextoTipo(const QString &tipo);
    // Short form of a TIPO: "MC", "IA", or "MO" for any other value.
    static QString SiglaTipo(const QString &tipo);
    // Text of a CONTROLE: 593 open, 215 empty, 358 pregnant, 639 calved,
    // 640 aborted; 0 and an empty text for an unknown code.
    static int NumeroTextoControle(const QString &controle);
    static QString TextoControle(const QString &controle);
    // Select-list item of the covering query giving the short form as TIPO1.
    static QString ExpressaoSiglaTipo();
    // The same item giving the type texts of the current language.
    static QString ExpressaoTextoTipo();

    // ---- Animals that may be served, bulls offered ----
    // Condition of the female lists: females neither dead (5) nor gone (14).
    static const QString CondicaoFemeasServiveis;
    // The same rule for one animal; a female without a category is not
    // listed by the condition, so she is not servable either.
    static bool PodeSerServida(const QString &sexo, const QVariant &categoria);
    // Males; apenasVivos leaves out categories 5 and 14 (the bull list of a
    // new covering or insemination), otherwise every male is offered (the
    // insemination picker: semen of a dead or sold bull may still be used).
    static bool TouroOferecido(const QString &sexo, const QVariant &categoria, bool apenasVivos);
    std::optional<QList<AnimalOferecido>> FemeasServiveis();
    std::optional<QList<AnimalOferecido>> TourosOferecidos(bool apenasVivos);

    // ---- Farm parameters ----
    // Read from the farm's FAZENDAS row (the lowest ID_FAZENDA when there are
    // several); all off when the table is empty.
    std::optional<ParametrosReproducao> LerParametrosReproducao();
    // True when the rest period refuses a covering (message 4): the period is
    // above 0, there is a last birth and fewer days than the period have
    // passed since it. Exactly the period passes.
    static bool DescansoImpedeCobertura(const ParametrosReproducao &p, const QDate &ultimoParto,
                                        const QDate &dataCobertura);
    // True when a diagnosis comes too early after its covering (message 7):
    // the minimum is above 0 and more than the days since the covering.
    static bool DiagnosticoAntesDoPrazo(const ParametrosReproducao &p, const QDate &dataCobertura,
                                        const QDate &dataDiagnostico);

    // ---- Numbering of a new covering ----
    std::optional<CoberturaAberta> LerCoberturaAberta(int animal);
    // Number 1 without an open covering, else the open one's number + 1.
    std::optional<NumeracaoCobertura> NumerarNovaCobertura(int animal);
    // Saves a new covering or insemination starting open ('0') with the given
    // number; on a repeat the open covering of numeracao.dataAberta becomes
    // '1' in the same transaction. Gives the new ID_COBERTURA.
    std::optional<int> GravarNovaCobertura(const DadosCobertura &dados, const NumeracaoCobertura &numeracao);
    // Why a numbering read earlier no longer holds for the female's open
    // covering as it is now: 42 when her open covering is one of the new
    // covering's date `data` (another desk served her that day), else
    // MensagemCoberturasAlteradas; 0 when it still holds.
    static unsigned RecusaNumeracaoAlterada(const CoberturaAberta &aberta, const NumeracaoCobertura &numeracao,
                                            const QDate &data);
    // Saves a new covering or insemination that an entry window posts from
    // its own data set, dated `data`: the female's open covering is read
    // again in the transaction and a numbering it no longer matches is
    // refused (RecusaNumeracaoAlterada, its message as TextoMensagemErro in
    // ultimoErro(), nothing written); on a repeat the open covering of
    // numeracao.dataAberta becomes '1' and then gravarLinha posts the new row,
    // both in one transaction. gravarLinha returns false with its error text
    // to roll the whole back, so a failed post leaves the open covering open.
    bool GravarCoberturaNumerada(int animal, const NumeracaoCobertura &numeracao,
                                 const std::function<bool(QString &erro)> &gravarLinha, const QDate &data = QDate());
    // Closes ('1') the female's open covering, if any (batch coverings).
    // Gives the number of rows changed.
    std::optional<int> FecharCoberturaAberta(int animal);

    // ---- Changes of CONTROLE ----
    // Sets CONTROLE of the female's covering of a date; gives the rows changed
    // (0 when no covering has that date).
    std::optional<int> AtualizarControle(int animal, const QDate &dataCobertura, char controle);
    // Diagnosis: the diagnosed covering becomes '2' (positive) or '1'.
    std::optional<int> RegistrarDiagnostico(int animal, const QDate &dataCobertura, bool prenhe);
    // Diagnosis with an estimated covering: the covering is inserted (TIPO
    // '2', number 1, '2' or '1'), and the covering referred to by the female's
    // latest diagnosis dated before dataDiagnostico (the new diagnosis's
    // date) becomes '1'.
    bool RegistrarDiagnosticoEstimado(int animal, const QDate &dataEstimada, bool prenhe,
                                      const QDate &dataDiagnostico, const QVariant &touro,
                                      const QVariant &sessao);
    // The whole save of a diagnosis, in one transaction: with conferirCobertura
    // the judged covering is read first, and one that calved, aborted or has a
    // later covering of the female (another desk) refuses the save with
    // MensagemCoberturaEncerrada, one that is gone with MensagemCoberturaExcluida,
    // and a diagnosis of the female already on that date with
    // MensagemDiagnosticoDeOutraMesa (as TextoMensagemErro in ultimoErro()); with an estimated
    // covering, that covering is inserted and the covering of the female's
    // latest earlier diagnosis becomes '1'; otherwise the judged covering
    // becomes '2' or '1'. Then gravarLinha posts the diagnosis row (false with
    // its error text rolls everything back). A calved or aborted covering is
    // never changed by a diagnosis.
    bool GravarDiagnostico(const DiagnosticoAGravar &diagnostico,
                           const std::function<bool(QString &erro)> &gravarLinha);
    // Birth and abortion: the covering becomes '3' or '4'.
    std::optional<int> RegistrarParto(int animal, const QDate &dataCobertura);
    std::optional<int> RegistrarAborto(int animal, const QDate &dataCobertura);
    // Birth or abortion of a dam without any covering: an estimated covering
    // is inserted (TIPO '2', number 1, '3' or '4').
    bool RegistrarPartoEstimado(int animal, const QDate &dataEstimada, const QVariant &touro,
                                const QVariant &sessao);
    bool RegistrarAbortoEstimado(int animal, const QDate &dataEstimada, const QVariant &touro,
                                 const QVariant &sessao);
    // Inserts a covering with the shared insert statement (TIPO, number and
    // CONTROLE given; inseminator and time may be null).
    bool InserirCobertura(int animal, const QDate &data, char tipo, int numero, const QVariant &touro,
                          char controle, const QVariant &funcionario, const QTime &hora,
                          const QVariant &sessao);

    // ---- The state from the records ----
    // Works out CONTROLE of every covering of the female from her own rows
    // and writes the ones that differ: a covering a birth names is calved
    // ('3'), one an abortion (birth type 8) names is aborted ('4'); else one
    // whose latest diagnosis is pregnant stays pregnant ('2') while no later
    // covering of hers is judged (diagnosed, calved or aborted): a new
    // service closes only an open covering; else one followed by another
    // covering of hers (a later date, or the same date higher in the series)
    // is empty ('1'); else its latest diagnosis decides, pregnant ('2') or
    // empty ('1'); else it is open ('0'). A
    // birth, abortion or diagnosis names a covering by its date: of two on
    // one date, the one higher in the series. Called after every write or
    // delete of a covering, diagnosis, birth or abortion, by the windows and
    // the downloads alike. Gives the number of coverings changed.
    std::optional<int> AcertarEstadoCoberturas(int animal);

    // ---- Deletes ----
    // Why a covering may not be deleted: 32 when the female's open covering is
    // later, 224 when it is pregnant ('2'), 44 when calved ('3'); 62 when the
    // row no longer exists; 0 when it may be deleted.
    std::optional<unsigned> RecusaExcluirCobertura(int idCobertura);
    // Deletes a covering (refusals as above) with its diagnoses and its
    // abortion (unless another covering of the female shares its date and so
    // keeps them);
    // then the female's coverings follow their records again
    // (AcertarEstadoCoberturas): the covering it had closed reopens, one that
    // calved or aborted stays so.
    ResultadoExclusao ExcluirCobertura(int idCobertura);
    // Why a diagnosis may not be deleted: 44 when its covering calved or
    // aborted, 33 when a later diagnosis of the female exists, 62 when the row
    // no longer exists; 0 when it may be deleted.
    std::optional<unsigned> RecusaExcluirDiagnostico(int idDiagnostico);
    // Deletes a diagnosis; its covering follows its records again
    // (AcertarEstadoCoberturas): the latest remaining diagnosis of that same
    // covering, open when none remains. Diagnoses of the female's other
    // coverings play no part.
    ResultadoExclusao ExcluirDiagnostico(int idDiagnostico);
    // Deletes a birth or an abortion (PARTOS row); its covering follows its
    // remaining records (AcertarEstadoCoberturas).
    ResultadoExclusao ExcluirParto(int idParto);
    ResultadoExclusao ExcluirAborto(int idParto) { return ExcluirParto(idParto); }

    // Text of the last database error (empty after a success).
    const QString &ultimoErro() const { return erro_; }
    QSqlDatabase banco() const { return banco_; }

private:
    // AtualizarControle for a diagnosis: a covering that calved or aborted
    // keeps its state.
    std::optional<int> atualizarPorDiagnostico(int animal, const QDate &dataCobertura, char controle);
    bool registrarEstimada(int animal, const QDate &data, char controle, const QVariant &touro,
                           const QVariant &sessao);
    bool falha(const QString &texto);
    // Runs `sql` with its values on q (ExecutarComValores): false with the
    // reason kept (falha) when it cannot run.
    bool consultar(ComandoBD &q, const QString &sql, const QVariantList &valores);
    // The row a deletion refusal looks at, read by `sql` (its id bound as
    // :P00) into q: 0 when read, 62 when someone else deleted it, nothing
    // on a database error.
    std::optional<unsigned> lerARecusar(ComandoBD &q, const QString &sql, int id);
    // One delete in its own transaction (or the caller's): `recusar`, when
    // given, may refuse it; `apagar` does the writes, filling r.erro or
    // r.recusa and returning false to stop.
    ResultadoExclusao excluir(const std::function<std::optional<unsigned>()> &recusar,
                              const std::function<bool(ResultadoExclusao &r)> &apagar);

    // AcertarEstadoCoberturas at the end of a delete: false with r.erro.
    bool acertarApos(int animal, ResultadoExclusao &r);

    QSqlDatabase banco_;
    QString erro_;
};

} // namespace bovanta
