/*
 * Keeps the female coverings in COBERTURAS and their CONTROLE state in step with diagnoses, births
 * and abortions, through a ServicoCoberturas bound to one database. Most methods clear erro_ and
 * run parameterised statements through consultar or ExecutarComValores. They report failure as
 * false or an empty optional, with the text left in erro_. Writes that touch several rows open a
 * TransacaoBD and check that another desk has not changed the female's coverings since the screen
 * read them. They then run the caller's row writer and recompute every covering's state with
 * AcertarEstadoCoberturas before confirming. Deletes go through excluir, which asks an optional
 * refusal callback before deleting in one transaction.
 */
#include "core/regras/coberturas.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"
#include "core/base/textos.h"
#include "core/dados/transacaobd.h"
#include "core/dados/rotinasbd.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

// Two services of one day (morning and evening) share the date: the date
// names the later of the two, the one highest in the series.
const QString ServicoCoberturas::SqlUpdCob = QStringLiteral(
    "UPDATE COBERTURAS SET CONTROLE = :P00 "
    "WHERE ID_COBERTURA = (SELECT FIRST 1 C.ID_COBERTURA FROM COBERTURAS C "
    "WHERE C.FG_ID_ANIMAL = :P01 AND C.DATA = :P02 "
    "ORDER BY C.NROCOBERTURA DESC NULLS LAST, C.ID_COBERTURA DESC)");

// Unlike SqlUpdCob, this names the covering by female, series number and date together, so it can
// reach either service of a two-service day.
const QString ServicoCoberturas::SqlAtuCob2 = QStringLiteral(
    "UPDATE COBERTURAS SET CONTROLE = :P00 "
    "WHERE FG_ID_ANIMAL = :P01 AND NROCOBERTURA = :P02 AND DATA = :P03");

// The id is drawn from GEN_COBERTURA inside the statement itself, so the caller never learns it;
// GravarNovaCobertura instead draws the id first so it can return it.
const QString ServicoCoberturas::SqlInsCob = QStringLiteral(
    "INSERT INTO COBERTURAS (ID_COBERTURA,"
    "/*PK*/"
    "FG_ID_ANIMAL,DATA,TIPO,NROCOBERTURA,FG_ID_TOURO,CONTROLE,FG_ID_FUNCIONARIO,HORA,FG_ID_SESSAO)"
    "VALUES ((SELECT GEN_ID(GEN_COBERTURA,1) FROM RDB$DATABASE),"
    ":P00,:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08)");

// Groups the female's coverings of one CONTROLE by date and number; NCOB counts the rows in each
// group.
const QString ServicoCoberturas::SqlNroCob = QStringLiteral(
    "SELECT FG_ID_ANIMAL,DATA,NROCOBERTURA,COUNT(FG_ID_ANIMAL) AS NCOB "
    "FROM COBERTURAS "
    "WHERE FG_ID_ANIMAL = :P00 AND CONTROLE = :P01 "
    "GROUP BY FG_ID_ANIMAL,DATA,NROCOBERTURA");

// A WHERE fragment joined with the ORDER BY in FemeasServiveis: females that also pass
// CondicaoAnimalAtivo.
const QString ServicoCoberturas::CondicaoFemeasServiveis = QStringLiteral("SEXO = 'F' AND ") + CondicaoAnimalAtivo();

namespace {

// Invalid dates, invalid times and empty texts are bound as NULLs of their own type, so the driver
// still knows the column type.
QVariant dataOuNulo(const QDate &data)
{
    return data.isValid() ? QVariant(data) : NuloDoTipo(QMetaType::QDate);
}

QVariant horaOuNulo(const QTime &hora)
{
    return hora.isValid() ? QVariant(hora) : NuloDoTipo(QMetaType::QTime);
}

QVariant textoOuNulo(const QString &texto)
{
    return texto.isEmpty() ? NuloDoTipo(QMetaType::QString) : QVariant(texto);
}

// TIPO and CONTROLE are one-character codes stored as text; this turns a code constant into the
// string that is bound.
QString codigo(char c)
{
    return QString(QLatin1Char(c));
}

// Makes an SQL string literal, doubling inner quotes: O'Neil becomes 'O''Neil'.
QString aspas(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace

ServicoCoberturas::ServicoCoberturas(QSqlDatabase banco) : banco_(std::move(banco)) {}

// Returns false so callers can write return falha(...). A blank text becomes text 1444, so erro_
// is never blank after a failure recorded here.
bool ServicoCoberturas::falha(const QString &texto)
{
    erro_ = texto.trimmed().isEmpty() ? TextoIdioma(1444) : texto;
    return false;
}

// True when the statement ran; otherwise false, with the database text passed through falha into
// erro_.
bool ServicoCoberturas::consultar(ComandoBD &q, const QString &sql, const QVariantList &valores)
{
    QString texto;
    return ExecutarComValores(q, sql, valores, &texto) || falha(texto);
}

// ---- Codes and their texts ----

int ServicoCoberturas::NumeroTextoTipo(const QString &tipo)
{
    // Only '0' and '1' have their own texts; any other code, the empty one included, gets text 214
    // (and MO from SiglaTipo).
    if (tipo == QLatin1String("0"))
        return 212;
    if (tipo == QLatin1String("1"))
        return 213;
    return 214;
}

QString ServicoCoberturas::TextoTipo(const QString &tipo)
{
    return TextoIdioma(NumeroTextoTipo(tipo));
}

QString ServicoCoberturas::SiglaTipo(const QString &tipo)
{
    if (tipo == QLatin1String("0"))
        return QStringLiteral("MC");
    if (tipo == QLatin1String("1"))
        return QStringLiteral("IA");
    return QStringLiteral("MO");
}

int ServicoCoberturas::NumeroTextoControle(const QString &controle)
{
    // Anything but one character, such as a NULL read as an empty string, has no text. This
    // returns 0, and TextoControle then returns an empty string.
    if (controle.size() != 1)
        return 0;
    switch (controle.at(0).toLatin1()) {
    case ControleAberta: return 593;
    case ControleVazia: return 215;
    case ControlePrenhe: return 358;
    case ControlePariu: return 639;
    case ControleAbortou: return 640;
    default: return 0;
    }
}

QString ServicoCoberturas::TextoControle(const QString &controle)
{
    const int n = NumeroTextoControle(controle);
    return n > 0 ? TextoIdioma(n) : QString();
}

// The SQL form of SiglaTipo for select lists; the two must map the codes the same way.
QString ServicoCoberturas::ExpressaoSiglaTipo()
{
    return QStringLiteral("IIF(TIPO = '0','MC',IIF(TIPO = '1','IA','MO')) AS TIPO1");
}

// Starts with a comma so it can follow other select items. The column carries the texts 212 to 214
// of the current language.
QString ServicoCoberturas::ExpressaoTextoTipo()
{
    // The texts come from the program's own text table; quotes are doubled
    // so that any text stays a literal.
    return QStringLiteral(" , IIF(TIPO = '0',") + aspas(TextoIdioma(212))
        + QStringLiteral(" ,IIF(TIPO = '1',") + aspas(TextoIdioma(213))
        + QStringLiteral(" ,") + aspas(TextoIdioma(214)) + QStringLiteral(")) AS TIPO1 ");
}

// ---- Animals that may be served, bulls offered ----

bool ServicoCoberturas::PodeSerServida(const QString &sexo, const QVariant &categoria)
{
    // A female with no category is never served; otherwise her category must not be inactive.
    return sexo == QLatin1String("F") && !categoria.isNull() && !CategoriaInativa(categoria);
}

bool ServicoCoberturas::TouroOferecido(const QString &sexo, const QVariant &categoria, bool apenasVivos)
{
    // Only males are offered; with apenasVivos false, every male is offered whatever his category.
    if (sexo != QLatin1String("M"))
        return false;
    if (!apenasVivos)
        return true;
    return !categoria.isNull() && !CategoriaInativa(categoria);
}

namespace {
// Reads id, code, name and category, in that column order, into AnimalOferecido; on a failed query
// it fills erro and returns nothing.
std::optional<QList<AnimalOferecido>> listarAnimais(QSqlDatabase banco, const QString &sql, QString &erro)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        erro = TextoErroBD(q.lastError());
        return std::nullopt;
    }
    QList<AnimalOferecido> lista;
    while (q.next())
        lista.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3)});
    return lista;
}
} // namespace

std::optional<QList<AnimalOferecido>> ServicoCoberturas::FemeasServiveis()
{
    erro_.clear();
    // erro_ is passed by reference, so the helper's error lands in the service's error.
    return listarAnimais(banco_,
                         QStringLiteral("SELECT ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_CATEGORIA FROM ANIMAIS WHERE ")
                             + CondicaoFemeasServiveis + QStringLiteral(" ORDER BY COD_ANIMAL"),
                         erro_);
}

std::optional<QList<AnimalOferecido>> ServicoCoberturas::TourosOferecidos(bool apenasVivos)
{
    erro_.clear();
    QString sql = QStringLiteral("SELECT ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_CATEGORIA FROM ANIMAIS WHERE SEXO = 'M'");
    if (apenasVivos)
        sql += QStringLiteral(" AND ") + CondicaoAnimalAtivo();
    sql += QStringLiteral(" ORDER BY COD_ANIMAL");
    return listarAnimais(banco_, sql, erro_);
}

// ---- Farm parameters ----

std::optional<ParametrosReproducao> ServicoCoberturas::LerParametrosReproducao()
{
    erro_.clear();
    ComandoBD q(banco_);
    q.setForwardOnly(true);
    // FIRST 1 with ORDER BY ID_FAZENDA takes the farm with the lowest id when there are several.
    if (!q.exec(QStringLiteral("SELECT FIRST 1 DESCANSO_REPRODUTIVO, DIAGNOSTICO_GESTACAO, CONTROLE_REPRODUCAO "
                               "FROM FAZENDAS ORDER BY ID_FAZENDA"))) {
        falha(TextoErroBD(q.lastError()));
        return std::nullopt;
    }
    ParametrosReproducao p;
    // With no farm row this is not a failure: the parameters keep their initial values.
    if (q.next()) {
        p.descansoReprodutivo = q.value(0).toInt();
        p.diagnosticoGestacao = q.value(1).toInt();
        // Control by weight is on only when CONTROLE_REPRODUCAO is 'P' after trimming; any other
        // value, NULL included, means it is off.
        p.controlePorPeso = q.value(2).toString().trimmed() == QLatin1String("P");
    }
    return p;
}

bool ServicoCoberturas::DescansoImpedeCobertura(const ParametrosReproducao &p, const QDate &ultimoParto,
                                                const QDate &dataCobertura)
{
    // A rest of zero or less, or a missing date, never blocks a covering.
    if (p.descansoReprodutivo <= 0 || !ultimoParto.isValid() || !dataCobertura.isValid())
        return false;
    // Example: rest 45, calving 1 March, covering 10 April (40 days later). Since 40 < 45 the
    // covering is blocked; on 15 April (45 days) it is allowed.
    return ultimoParto.daysTo(dataCobertura) < p.descansoReprodutivo;
}

bool ServicoCoberturas::DiagnosticoAntesDoPrazo(const ParametrosReproducao &p, const QDate &dataCobertura,
                                                const QDate &dataDiagnostico)
{
    if (p.diagnosticoGestacao <= 0 || !dataCobertura.isValid() || !dataDiagnostico.isValid())
        return false;
    // Example: term 30, covering 1 May, diagnosis 25 May (24 days). Since 30 > 24 it is too early;
    // on 31 May (30 days) it is on time.
    return p.diagnosticoGestacao > dataCobertura.daysTo(dataDiagnostico);
}

// ---- Numbering ----

std::optional<CoberturaAberta> ServicoCoberturas::LerCoberturaAberta(int animal)
{
    erro_.clear();
    ComandoBD q(banco_);
    // Only the first group is read. With no open covering there is no row, and the struct keeps
    // its initial values.
    if (!consultar(q, SqlNroCob, {animal, codigo(ControleAberta)}))
        return std::nullopt;
    CoberturaAberta aberta;
    if (q.next()) {
        aberta.quantidade = q.value(3).toInt();
        aberta.existe = aberta.quantidade >= 1;
        aberta.data = q.value(1).toDate();
        aberta.numero = q.value(2).toInt();
    }
    return aberta;
}

// With an open covering, the new one continues its series as a repetition numbered one higher. It
// also keeps the open covering's date so that covering can be closed. Otherwise the numbering
// keeps its initial values.
std::optional<NumeracaoCobertura> ServicoCoberturas::NumerarNovaCobertura(int animal)
{
    const auto aberta = LerCoberturaAberta(animal);
    if (!aberta)
        return std::nullopt;
    NumeracaoCobertura n;
    if (aberta->existe) {
        n.numero = aberta->numero + 1;
        n.repeticao = true;
        n.dataAberta = aberta->data;
    }
    return n;
}

std::optional<int> ServicoCoberturas::GravarNovaCobertura(const DadosCobertura &d, const NumeracaoCobertura &numeracao)
{
    erro_.clear();
    TransacaoBD transacao(banco_);
    if (!transacao.iniciar()) {
        falha(transacao.erro());
        return std::nullopt;
    }
    // A repetition first marks the open covering empty. Only a database error stops here: zero
    // rows changed still goes on, unlike GravarCoberturaNumerada.
    if (numeracao.repeticao && !AtualizarControle(d.animal, numeracao.dataAberta, ControleVazia))
        return std::nullopt;

    QString erroGerador;
    // The id is drawn before inserting so the method can return it.
    const auto gerado = ProximoValorGerador(banco_, "GEN_COBERTURA", &erroGerador);
    if (!gerado) {
        falha(erroGerador);
        return std::nullopt;
    }
    const int id = *gerado;

    ComandoBD q(banco_);
    if (!consultar(
            q,
            QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA,FG_ID_ANIMAL,DATA,HORA,DATACIO,HORACIO,NROCOBERTURA,"
                           "TIPO,FG_ID_TOURO,NRO_DOSES_SEMEN,PARTIDA,CDC,FG_ID_FUNCIONARIO,FG_ID_LOTE,ID_FAZENDA,"
                           "CONTROLE,PRENHA,PARIU,IDADE,LOGIN,FG_ID_SESSAO) "
                           "VALUES (:P00,:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P09,:P10,:P11,:P12,:P13,:P14,"
                           ":P15,:P16,:P17,:P18,:P19,:P20)"),
            {id,
             d.animal,
             dataOuNulo(d.data),
             horaOuNulo(d.hora),
             dataOuNulo(d.dataCio),
             horaOuNulo(d.horaCio),
             numeracao.numero,
             codigo(d.tipo),
             IdOuNulo(d.touro),
             d.dosesSemen.isNull() ? NuloDoTipo(QMetaType::Int) : QVariant(d.dosesSemen.toInt()),
             textoOuNulo(d.partida),
             textoOuNulo(d.cdc),
             IdOuNulo(d.funcionario),
             IdOuNulo(d.lote),
             IdOuNulo(d.fazenda),
             codigo(ControleAberta),
             QStringLiteral("0"),
             QStringLiteral("N"),
             textoOuNulo(d.idade),
             textoOuNulo(d.login),
             IdOuNulo(d.sessao)}))
        return std::nullopt;
    // States are recomputed before confirming, so the stored CONTROLE values reflect the new row
    // too.
    if (!AcertarEstadoCoberturas(d.animal))
        return std::nullopt;
    if (!transacao.confirmar()) {
        falha(transacao.erro());
        return std::nullopt;
    }
    return id;
}

// Compares the open covering read now with the numbering chosen when the date was typed. A
// repetition still matches when that same open covering exists one lower in the series; a first
// covering matches while none is open. Otherwise the refusal is 42 when the open covering is on
// the date being recorded, else MensagemCoberturasAlteradas. Example: numbering 3 after 5 May's
// covering 2; another desk has since opened 3 on 5 May, so 3+1 ≠ 3, and recording 5 May gives 42.
unsigned ServicoCoberturas::RecusaNumeracaoAlterada(const CoberturaAberta &aberta, const NumeracaoCobertura &numeracao,
                                                    const QDate &data)
{
    if (numeracao.repeticao ? aberta.existe && aberta.data == numeracao.dataAberta && aberta.numero + 1 == numeracao.numero
                            : !aberta.existe)
        return 0;
    return aberta.existe && data.isValid() && aberta.data == data ? 42 : MensagemCoberturasAlteradas;
}

// The caller's gravarLinha writes the covering row itself inside this transaction; this method
// checks the numbering, closes the open covering and recomputes states around that write.
bool ServicoCoberturas::GravarCoberturaNumerada(int animal, const NumeracaoCobertura &numeracao,
                                                const std::function<bool(QString &erro)> &gravarLinha, const QDate &data)
{
    erro_.clear();
    TransacaoBD transacao(banco_);
    if (!transacao.iniciar())
        return falha(transacao.erro());
    // The number and the open covering were read when the date was typed;
    // read again here, another desk may have served the female since.
    const auto aberta = LerCoberturaAberta(animal);
    if (!aberta)
        return false;
    if (const unsigned m = RecusaNumeracaoAlterada(*aberta, numeracao, data)) {
        transacao.desfazer();
        return falha(TextoMensagemErro(m));
    }
    if (numeracao.repeticao) {
        const auto fechadas = AtualizarControle(animal, numeracao.dataAberta, ControleVazia);
        if (!fechadas)
            return false;
        // Zero rows closed means the open covering vanished between the read and the update.
        if (*fechadas == 0) {
            transacao.desfazer();
            return falha(TextoMensagemErro(MensagemCoberturasAlteradas));
        }
    }
    QString erroLinha;
    if (!gravarLinha(erroLinha)) {
        transacao.desfazer();
        return falha(erroLinha);
    }
    if (!AcertarEstadoCoberturas(animal))
        return false;
    if (!transacao.confirmar())
        return falha(transacao.erro());
    return true;
}

// Returns the number of coverings closed, which is 0 when none is open.
std::optional<int> ServicoCoberturas::FecharCoberturaAberta(int animal)
{
    const auto aberta = LerCoberturaAberta(animal);
    if (!aberta)
        return std::nullopt;
    if (!aberta->existe)
        return 0;
    return AtualizarControle(animal, aberta->data, ControleVazia);
}

// ---- Changes of CONTROLE ----

std::optional<int> ServicoCoberturas::AtualizarControle(int animal, const QDate &dataCobertura, char controle)
{
    // Through SqlUpdCob's subquery, at most one row changes: the female's covering of that date
    // that is highest in the series. Returns the rows changed, 0 when the date has no covering; an
    // invalid date binds NULL and matches none.
    erro_.clear();
    ComandoBD q(banco_);
    if (!consultar(q, SqlUpdCob, {codigo(controle), animal, dataOuNulo(dataCobertura)}))
        return std::nullopt;
    return q.numRowsAffected();
}

std::optional<int> ServicoCoberturas::RegistrarDiagnostico(int animal, const QDate &dataCobertura, bool prenhe)
{
    return AtualizarControle(animal, dataCobertura, prenhe ? ControlePrenhe : ControleVazia);
}

// Like AtualizarControle, but the added condition applies to the outer UPDATE. When the latest
// covering of the date has CONTROLE '3' or '4', nothing changes and the result is 0.
std::optional<int> ServicoCoberturas::atualizarPorDiagnostico(int animal, const QDate &dataCobertura, char controle)
{
    erro_.clear();
    ComandoBD q(banco_);
    if (!consultar(q, SqlUpdCob + QStringLiteral(" AND (CONTROLE IS NULL OR CONTROLE NOT IN ('3','4'))"),
                   {codigo(controle), animal, dataOuNulo(dataCobertura)}))
        return std::nullopt;
    return q.numRowsAffected();
}

// In one transaction: optional checks that the covering still exists and is not closed, and that
// the day has no diagnosis yet. Then the covering's state is set, the caller's row writer runs,
// and all states are recomputed.
bool ServicoCoberturas::GravarDiagnostico(const DiagnosticoAGravar &d,
                                          const std::function<bool(QString &erro)> &gravarLinha)
{
    erro_.clear();
    TransacaoBD transacao(banco_);
    if (!transacao.iniciar())
        return falha(transacao.erro());
    if (d.conferirCobertura && !d.estimada && d.dataCobertura.isValid()) {
        // The covering as it is now: another desk may have closed it since.
        ComandoBD q(banco_);
        // Refused when this covering calved or aborted, or when any later covering exists, since
        // either closes the covering being diagnosed.
        if (!consultar(q,
                       QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL = :P00 AND "
                                      "((DATA = :P01 AND CONTROLE IN ('3', '4')) OR DATA > :P02)"),
                       {d.animal, dataOuNulo(d.dataCobertura), dataOuNulo(d.dataCobertura)}))
            return false;
        if (q.next() && q.value(0).toInt() > 0) {
            transacao.desfazer();
            return falha(TextoMensagemErro(MensagemCoberturaEncerrada));
        }
        // The first result is released before the same query object runs the second statement.
        q.finish();
        // ... or deleted it: the diagnosis would name no covering.
        if (!consultar(q, QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL = :P00 AND DATA = :P01"),
                       {d.animal, dataOuNulo(d.dataCobertura)}))
            return false;
        if (!q.next() || q.value(0).toInt() == 0) {
            transacao.desfazer();
            return falha(TextoMensagemErro(MensagemCoberturaExcluida));
        }
    }
    if (d.conferirCobertura && d.data.isValid()) {
        // Another desk may have recorded this female's diagnosis of the day.
        ComandoBD q(banco_);
        if (!consultar(q, QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = :P00 AND DATA = :P01"),
                       {d.animal, dataOuNulo(d.data)}))
            return false;
        if (q.next() && q.value(0).toInt() > 0) {
            transacao.desfazer();
            return falha(TextoMensagemErro(MensagemDiagnosticoDeOutraMesa));
        }
    }
    // An estimated covering has no row yet, so RegistrarDiagnosticoEstimado inserts one. Otherwise
    // the covering of the date is updated. With no covering date, only the caller's row is
    // written.
    if (d.estimada) {
        if (!RegistrarDiagnosticoEstimado(d.animal, d.dataCobertura, d.prenhe, d.data, d.touro, d.sessao))
            return false;
    } else if (d.dataCobertura.isValid()) {
        if (!atualizarPorDiagnostico(d.animal, d.dataCobertura, d.prenhe ? ControlePrenhe : ControleVazia))
            return false;
    }
    QString erroLinha;
    if (!gravarLinha(erroLinha)) {
        transacao.desfazer();
        return falha(erroLinha);
    }
    if (!AcertarEstadoCoberturas(d.animal))
        return false;
    if (!transacao.confirmar())
        return falha(transacao.erro());
    return true;
}

std::optional<int> ServicoCoberturas::RegistrarParto(int animal, const QDate &dataCobertura)
{
    return AtualizarControle(animal, dataCobertura, ControlePariu);
}

std::optional<int> ServicoCoberturas::RegistrarAborto(int animal, const QDate &dataCobertura)
{
    return AtualizarControle(animal, dataCobertura, ControleAbortou);
}

bool ServicoCoberturas::InserirCobertura(int animal, const QDate &data, char tipo, int numero,
                                         const QVariant &touro, char controle, const QVariant &funcionario,
                                         const QTime &hora, const QVariant &sessao)
{
    erro_.clear();
    ComandoBD q(banco_);
    // Nine values are bound in SqlInsCob's :P00 to :P08 order; the id comes from the generator
    // inside the statement.
    if (!ExecutarComValores(q, SqlInsCob,
                            {animal, dataOuNulo(data), codigo(tipo), numero, IdOuNulo(touro), codigo(controle),
                             IdOuNulo(funcionario), horaOuNulo(hora), IdOuNulo(sessao)}))
        return falha(TextoErroBD(q.lastError()));
    return true;
}

bool ServicoCoberturas::registrarEstimada(int animal, const QDate &data, char controle, const QVariant &touro,
                                          const QVariant &sessao)
{
    // An estimated covering is of type TipoMonta, number 1 of its series, with no employee and no
    // time.
    return InserirCobertura(animal, data, TipoMonta, 1, touro, controle, QVariant(), QTime(), sessao);
}

// Inserts the estimated covering with the diagnosed state, then marks empty the covering named by
// the female's latest diagnosis before this one.
bool ServicoCoberturas::RegistrarDiagnosticoEstimado(int animal, const QDate &dataEstimada, bool prenhe,
                                                     const QDate &dataDiagnostico, const QVariant &touro,
                                                     const QVariant &sessao)
{
    erro_.clear();
    TransacaoBD transacao(banco_);
    if (!transacao.iniciar())
        return falha(transacao.erro());
    if (!registrarEstimada(animal, dataEstimada, prenhe ? ControlePrenhe : ControleVazia, touro, sessao))
        return false;

    // The covering judged by the female's latest earlier diagnosis is empty now.
    ComandoBD q(banco_);
    if (!ExecutarComValores(q,
                            QStringLiteral("SELECT FIRST 1 DATA_COBERTURA FROM DIAGNOSTICOS "
                                           "WHERE FG_ID_ANIMAL = :P00 AND DATA < :P01 ORDER BY DATA DESC"),
                            {animal, dataOuNulo(dataDiagnostico)}))
        return falha(TextoErroBD(q.lastError()));
    // With no earlier diagnosis, or one naming no covering date, there is nothing to close.
    if (q.next() && !q.value(0).isNull()) {
        const QDate anterior = q.value(0).toDate();
        q.finish();
        // A covering of an earlier cycle that calved or aborted stays so.
        if (!atualizarPorDiagnostico(animal, anterior, ControleVazia))
            return false;
    }
    if (!transacao.confirmar())
        return falha(transacao.erro());
    return true;
}

bool ServicoCoberturas::RegistrarPartoEstimado(int animal, const QDate &dataEstimada, const QVariant &touro,
                                               const QVariant &sessao)
{
    return registrarEstimada(animal, dataEstimada, ControlePariu, touro, sessao);
}

bool ServicoCoberturas::RegistrarAbortoEstimado(int animal, const QDate &dataEstimada, const QVariant &touro,
                                                const QVariant &sessao)
{
    return registrarEstimada(animal, dataEstimada, ControleAbortou, touro, sessao);
}

// ---- Deletes ----

namespace {
// Reads the row to delete with `sql` (its id bound as :P00). False with
// r.erro on a database error, or with refusal 62 when someone else deleted
// the row meanwhile.
bool LerLinhaAExcluir(ComandoBD &q, const QString &sql, int id, ResultadoExclusao &r)
{
    if (!ExecutarComValores(q, sql, {id}, &r.erro))
        return false;
    if (!q.next()) {
        r.recusa = 62;
        return false;
    }
    return true;
}

} // namespace

// Turns LerLinhaAExcluir's result into a refusal code: 0 when the row was read and q stands on it;
// 62 when the row is gone; nothing, with erro_ set, on a database error.
std::optional<unsigned> ServicoCoberturas::lerARecusar(ComandoBD &q, const QString &sql, int id)
{
    ResultadoExclusao r;
    if (LerLinhaAExcluir(q, sql, id, r))
        return 0u;
    if (!r.erro.isEmpty()) {
        falha(r.erro);
        return std::nullopt;
    }
    return r.recusa;
}

// Refusals: 62 when the row is gone, 32 when an open covering follows this dated one, 224 when it
// is pregnant, 44 when it calved; 0 allows the delete.
std::optional<unsigned> ServicoCoberturas::RecusaExcluirCobertura(int idCobertura)
{
    erro_.clear();
    ComandoBD q(banco_);
    const auto lida = lerARecusar(
        q, QStringLiteral("SELECT FG_ID_ANIMAL, DATA, CONTROLE, NROCOBERTURA FROM COBERTURAS WHERE ID_COBERTURA = :P00"),
        idCobertura);
    // This stops on a database error or a refusal; past here q stands on the row read.
    if (!lida || *lida)
        return lida;
    const int animal = q.value(0).toInt();
    const QDate data = q.value(1).toDate();
    const QString controle = q.value(2).toString().trimmed();
    const int numero = q.value(3).toInt();
    q.finish();

    // An open covering after this one: a later date, or the same date higher in the series.
    ComandoBD aberta(banco_);
    if (!consultar(
            aberta,
            QStringLiteral(
                "SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL = :P00 AND CONTROLE = '0' AND ID_COBERTURA <> :P01 "
                "AND (DATA > :P02 OR (DATA = :P03 AND NROCOBERTURA > :P04))"),
            {animal, idCobertura, dataOuNulo(data), dataOuNulo(data), numero}))
        return std::nullopt;
    // Example: deleting covering 1 of 5 May while covering 2 of 5 May is still open gives 32.
    if (aberta.next() && aberta.value(0).toInt() > 0 && data.isValid())
        return 32u;
    if (controle == codigo(ControlePrenhe))
        return 224u;
    if (controle == codigo(ControlePariu))
        return 44u;
    return 0u;
}

namespace {

// Runs the DELETE `sql` with its values (:P00, ...); false with r.erro.
bool ApagarLinha(QSqlDatabase &banco, const QString &sql, const QVariantList &valores, ResultadoExclusao &r)
{
    ComandoBD d(banco);
    return ExecutarComValores(d, sql, valores, &r.erro);
}

} // namespace

// Runs one delete in a transaction. The optional recusar returns nothing on a database error,
// nonzero for a refusal that deletes nothing, or 0 to go on. apagar then deletes, filling r on
// failure. excluido is set only after the commit succeeds.
ResultadoExclusao ServicoCoberturas::excluir(const std::function<std::optional<unsigned>()> &recusar,
                                             const std::function<bool(ResultadoExclusao &r)> &apagar)
{
    ResultadoExclusao r;
    erro_.clear();
    TransacaoBD transacao(banco_);
    if (!transacao.iniciar()) {
        r.erro = transacao.erro();
        return r;
    }
    if (recusar) {
        const auto recusa = recusar();
        if (!recusa) {
            // recusar reports its database error through erro_, so the text is copied into the
            // result.
            r.erro = erro_;
            return r;
        }
        if (*recusa != 0) {
            r.recusa = *recusa;
            return r;
        }
    }
    if (!apagar(r))
        return r;
    if (!transacao.confirmar()) {
        r.erro = transacao.erro();
        return r;
    }
    r.excluido = true;
    return r;
}

ResultadoExclusao ServicoCoberturas::ExcluirCobertura(int idCobertura)
{
    return excluir([&] { return RecusaExcluirCobertura(idCobertura); }, [&](ResultadoExclusao &r) {
        int animal = 0;
        {
            ComandoBD q(banco_);
            if (!LerLinhaAExcluir(q, QStringLiteral("SELECT FG_ID_ANIMAL FROM COBERTURAS WHERE ID_COBERTURA = :P00"),
                                  idCobertura, r))
                return false;
            animal = q.value(0).toInt();
        }
        // Its diagnoses and its abortion go with it, unless another covering
        // of the female has the same date: the date then names that one.
        const QString seus = QStringLiteral(
            " WHERE D.FG_ID_ANIMAL = (SELECT C.FG_ID_ANIMAL FROM COBERTURAS C WHERE C.ID_COBERTURA = :P00) "
            "AND D.DATA_COBERTURA = (SELECT C.DATA FROM COBERTURAS C WHERE C.ID_COBERTURA = :P01) "
            "AND NOT EXISTS (SELECT 1 FROM COBERTURAS O WHERE O.FG_ID_ANIMAL = D.FG_ID_ANIMAL "
            "AND O.DATA = D.DATA_COBERTURA AND O.ID_COBERTURA <> :P02)");
        // The covering row is deleted last, because the subqueries in seus read its female and
        // date from that very row.
        if (!ApagarLinha(banco_, QStringLiteral("DELETE FROM DIAGNOSTICOS D") + seus,
                         {idCobertura, idCobertura, idCobertura}, r)
            || !ApagarLinha(banco_,
                            QStringLiteral("DELETE FROM PARTOS D") + seus
                                + QStringLiteral(" AND D.FG_ID_TIPO_PARTO = %1").arg(TipoPartoAborto),
                            {idCobertura, idCobertura, idCobertura}, r))
            return false;
        if (!ApagarLinha(banco_, QStringLiteral("DELETE FROM COBERTURAS WHERE ID_COBERTURA = :P00"), {idCobertura}, r))
            return false;
        return acertarApos(animal, r);
    });
}

// Refusals: 62 when the row is gone, 44 when the diagnosed covering has CONTROLE '3' or '4', 33
// when a later diagnosis of the female exists; 0 allows the delete.
std::optional<unsigned> ServicoCoberturas::RecusaExcluirDiagnostico(int idDiagnostico)
{
    erro_.clear();
    ComandoBD q(banco_);
    const auto lida = lerARecusar(
        q, QStringLiteral("SELECT FG_ID_ANIMAL, DATA, DATA_COBERTURA FROM DIAGNOSTICOS WHERE ID_DIAGNOSTICO = :P00"),
        idDiagnostico);
    if (!lida || *lida)
        return lida;
    const int animal = q.value(0).toInt();
    const QDate data = q.value(1).toDate();
    const QVariant dataCobertura = q.value(2);
    q.finish();

    ComandoBD fechada(banco_);
    if (!consultar(
            fechada,
            QStringLiteral("SELECT C.DATA FROM COBERTURAS C "
                           "WHERE C.DATA = :P00 AND C.FG_ID_ANIMAL = :P01 AND (C.CONTROLE = '3' OR C.CONTROLE = '4')"),
            {dataCobertura.isNull() ? NuloDoTipo(QMetaType::QDate) : dataCobertura, animal}))
        return std::nullopt;
    if (fechada.next())
        return 44u;

    ComandoBD ultimo(banco_);
    if (!consultar(ultimo, QStringLiteral("SELECT MAX(DATA) FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = :P00"), {animal}))
        return std::nullopt;
    if (ultimo.next() && !ultimo.value(0).isNull() && data.isValid() && ultimo.value(0).toDate() > data)
        return 33u;
    return 0u;
}

ResultadoExclusao ServicoCoberturas::ExcluirDiagnostico(int idDiagnostico)
{
    return excluir([&] { return RecusaExcluirDiagnostico(idDiagnostico); }, [&](ResultadoExclusao &r) {
        int animal = 0;
        {
            ComandoBD q(banco_);
            if (!LerLinhaAExcluir(q, QStringLiteral("SELECT FG_ID_ANIMAL FROM DIAGNOSTICOS WHERE ID_DIAGNOSTICO = :P00"),
                                  idDiagnostico, r))
                return false;
            animal = q.value(0).toInt();
        }
        if (!ApagarLinha(banco_, QStringLiteral("DELETE FROM DIAGNOSTICOS WHERE ID_DIAGNOSTICO = :P00"),
                         {idDiagnostico}, r))
            return false;
        return acertarApos(animal, r);
    });
}

ResultadoExclusao ServicoCoberturas::ExcluirParto(int idParto)
{
    // Births have no refusal check: an empty function makes excluir skip it.
    return excluir({}, [&](ResultadoExclusao &r) {
        ComandoBD q(banco_);
        if (!LerLinhaAExcluir(q, QStringLiteral("SELECT FG_ID_ANIMAL FROM PARTOS WHERE ID_PARTO = :P00"), idParto, r))
            return false;
        const int animal = q.value(0).toInt();
        q.finish();
        if (!ApagarLinha(banco_, QStringLiteral("DELETE FROM PARTOS WHERE ID_PARTO = :P00"), {idParto}, r))
            return false;
        return acertarApos(animal, r);
    });
}

// Recomputes the female's states after a delete. On failure, erro_ is copied into r and false is
// returned, so excluir leaves the transaction unconfirmed.
bool ServicoCoberturas::acertarApos(int animal, ResultadoExclusao &r)
{
    if (AcertarEstadoCoberturas(animal))
        return true;
    r.erro = erro_;
    return false;
}

// ---- The state from the records ----

std::optional<int> ServicoCoberturas::AcertarEstadoCoberturas(int animal)
{
    // Recomputes CONTROLE for each of the female's coverings from her births, abortions and
    // diagnoses. Only rows whose state differs are written, and the method returns how many
    // changed.
    erro_.clear();
    // The birth or abortion and the latest diagnosis naming each date; of
    // several, the latest recorded.
    QHash<QDate, char> desfecho;
    QHash<QDate, char> diagnostico;
    {
        ComandoBD q(banco_);
        if (!consultar(q,
                       QStringLiteral("SELECT DATA_COBERTURA, FG_ID_TIPO_PARTO FROM PARTOS WHERE FG_ID_ANIMAL = :P00 "
                                      "AND DATA_COBERTURA IS NOT NULL ORDER BY DATA, ID_PARTO"),
                       {animal}))
            return std::nullopt;
        // Rows arrive in date order and QHash::insert replaces, so for each covering date the last
        // recorded birth or abortion wins.
        while (q.next())
            desfecho.insert(q.value(0).toDate(),
                            !q.value(1).isNull() && q.value(1).toInt() == TipoPartoAborto ? ControleAbortou
                                                                                             : ControlePariu);
    }
    {
        ComandoBD q(banco_);
        if (!consultar(q,
                       QStringLiteral("SELECT DATA_COBERTURA, PRENHA FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = :P00 "
                                      "AND DATA_COBERTURA IS NOT NULL ORDER BY DATA NULLS FIRST, ID_DIAGNOSTICO"),
                       {animal}))
            return std::nullopt;
        while (q.next())
            diagnostico.insert(q.value(0).toDate(), q.value(1).toString().trimmed() == QLatin1String("S")
                                                        ? ControlePrenhe
                                                        : ControleVazia);
    }
    struct Linha
    {
        int id;
        QDate data;
        QString controle;
    };
    QList<Linha> linhas;
    {
        // In the order of the series: a date names the last of its day.
        ComandoBD q(banco_);
        // With NULLS FIRST, undated coverings come first; they never name a date.
        if (!consultar(q,
                       QStringLiteral("SELECT ID_COBERTURA, DATA, CONTROLE FROM COBERTURAS WHERE FG_ID_ANIMAL = :P00 "
                                      "ORDER BY DATA NULLS FIRST, NROCOBERTURA NULLS FIRST, ID_COBERTURA"),
                       {animal}))
            return std::nullopt;
        while (q.next())
            linhas.append({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toString().trimmed()});
    }
    // Whether a covering after position i is judged (a diagnosis, a birth
    // or an abortion names it): a pregnancy of an earlier covering is then
    // over.
    QList<bool> julgadaDepois(linhas.size() + 1, false);
    // Filled backwards: julgadaDepois[i] is true when row i or any later row has a date with a
    // birth, abortion or diagnosis. The extra last slot stays false, so julgadaDepois[i + 1]
    // covers only later rows.
    for (qsizetype i = linhas.size() - 1; i >= 0; --i) {
        const QDate data = linhas.at(i).data;
        julgadaDepois[i] = julgadaDepois[i + 1]
                           || (data.isValid() && (desfecho.contains(data) || diagnostico.contains(data)));
    }
    int mudadas = 0;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const Linha &c = linhas.at(i);
        const bool seguida = i + 1 < linhas.size();
        // A covering names its date only when the next row's date differs; of two services on 5
        // May, only the second is judged by 5 May's records.
        const bool nomeada = c.data.isValid() && (!seguida || linhas.at(i + 1).data != c.data);
        const char julgamento = nomeada ? diagnostico.value(c.data, ControleAberta) : ControleAberta;
        // Rules in order: a birth or abortion of its date wins; then a pregnancy, unless a later
        // covering is judged; then any covering followed by another is empty; the last one takes
        // its diagnosis or stays open. Example: 1 May diagnosed pregnant, 20 June with no records.
        // 1 May stays pregnant and 20 June stays open.
        char controle = ControleAberta;
        if (nomeada && desfecho.contains(c.data))
            controle = desfecho.value(c.data);
        else if (julgamento == ControlePrenhe && !julgadaDepois.at(i + 1))
            controle = ControlePrenhe;   // a new service closes only an open covering
        else if (seguida)
            controle = ControleVazia;
        else
            controle = julgamento;
        // Unchanged rows are skipped, so the count holds only real updates.
        if (c.controle == codigo(controle))
            continue;
        ComandoBD u(banco_);
        if (!consultar(u, QStringLiteral("UPDATE COBERTURAS SET CONTROLE = :P00 WHERE ID_COBERTURA = :P01"),
                       {codigo(controle), c.id}))
            return std::nullopt;
        ++mudadas;
    }
    return mudadas;
}

} // namespace bovanta
