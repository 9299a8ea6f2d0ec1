/*
 * Reads what the pregnancy-diagnosis entry needs about a female and checks the date of a new
 * diagnosis, with no widgets involved. LerFatosDiagnostico gathers the farm parameters, her birth
 * date, her breed's reproduction age, her latest covering and diagnosis, and whether she has an
 * open covering. VerificarDataDiagnostico runs its ordered checks over those facts. It asks its
 * questions through the PerguntasDiagnostico callbacks by way of the local Verificacao helper,
 * which also holds the result being built. The other functions are single reads used around the
 * entry: the same-day covering warning, the covering a stored diagnosis judged, and the refusal to
 * edit one.
 */
#include "repro/regrasdiagnostico.h"
#include "core/dados/comandobd.h"

#include "core/dados/rotinasbd.h"

#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

std::optional<FatosDiagnostico> LerFatosDiagnostico(QSqlDatabase banco, int animal, QString *erro)
{
    FatosDiagnostico f;
    // Each failed read returns nothing at once, leaving erro to the routine that failed.
    if (!LerParametrosFazenda(banco, f.parametros, erro))
        return std::nullopt;

    ComandoBD q(banco);
    if (!ExecutarComValores(q,
                            QStringLiteral("SELECT A.DATA_NASCIMENTO, R.IDADE_REPRODUCAO FROM ANIMAIS A "
                                           "LEFT JOIN RACAS R ON R.ID_RACA = A.FG_ID_RACA WHERE A.ID_ANIMAL = :P00"),
                            {animal}, erro))
        return std::nullopt;
    // With no row the birth date stays invalid and the age 0, which the check treats as unknown
    // and not set. The LEFT JOIN keeps a female without a breed; her null age reads as 0.
    if (q.next()) {
        f.nascimento = q.value(0).toDate();
        f.idadeReproducao = q.value(1).toInt();
    }
    // Closes this result before the next reads on the same connection.
    q.finish();

    if (!GuardarLeitura(f.ultimaCobertura, AbrirUltimaCobertura(banco, animal, erro)))
        return std::nullopt;
    if (!GuardarLeitura(f.ultimoDiagnostico, AbrirUltimoDiagnostico(banco, animal, 2, erro)))
        return std::nullopt;
    const auto aberta = LerCoberturaAberta(banco, animal, erro);
    if (!aberta)
        return std::nullopt;
    f.temCoberturaAberta = aberta->existe;
    return f;
}

namespace {

// Covering states '3' and '4' are the ones that calved and aborted.
bool concluida(const QString &controle)
{
    return controle == QLatin1String("3") || controle == QLatin1String("4");
}

// Holds references to the facts and callbacks, so it lives only within one
// VerificarDataDiagnostico call. r is public so the caller fills and returns it directly.
class Verificacao
{
public:
    Verificacao(const FatosDiagnostico &f, const QDate &data, const PerguntasDiagnostico &p)
        : f_(f), data_(data), p_(p)
    {
    }

    // Stops the check with a message (0: none) and the field to focus.
    void parar(unsigned mensagem, FocoDiagnostico foco = FocoDiagnostico::Data)
    {
        // Message 0 stops without a box, after a No the user already gave.
        if (mensagem && p_.avisar)
            p_.avisar(mensagem);
        r.recusa = mensagem;
        r.foco = foco;
    }

    // An empty perguntar callback answers No.
    bool perguntar(unsigned mensagem) const { return p_.perguntar && p_.perguntar(mensagem); }

    // The estimated covering: false stops the check.
    bool estimar()
    {
        if (!perguntar(43)) {
            parar(0, FocoDiagnostico::Femea);
            return false;
        }
        // A missing or cancelled dialog gives no estimate but lets the check go on, keeping
        // whatever covering the latest one set.
        const auto resposta = p_.pedirGestacao ? p_.pedirGestacao(data_) : std::nullopt;
        if (!resposta) {
            r.foco = FocoDiagnostico::Data;   // no estimate; the check goes on
            return true;
        }
        // Dated 2024-06-10 with 90 days, the estimated covering is 2024-03-12.
        const QDate estimada = data_.addDays(-resposta->dias);
        const UltimoDiagnostico &u = f_.ultimoDiagnostico;
        // An estimate equal to that diagnosis's covering date stops as well.
        if (u.existe && u.dataCobertura.isValid() && estimada <= u.dataCobertura) {
            parar(MensagemEstimativaAnterior);
            return false;
        }
        r.coberturaJulgada = estimada;
        r.dias = resposta->dias;
        r.estimada = true;
        r.touro = resposta->touro;
        r.foco = FocoDiagnostico::Escolha;
        return true;
    }

    ResultadoDiagnostico r;

private:
    const FatosDiagnostico &f_;
    QDate data_;
    const PerguntasDiagnostico &p_;
};

} // namespace

ResultadoDiagnostico VerificarDataDiagnostico(const FatosDiagnostico &f, const QDate &data, const QDate &hoje,
                                              const PerguntasDiagnostico &perguntas)
{
    Verificacao v(f, data, perguntas);
    ResultadoDiagnostico &r = v.r;
    const UltimaCobertura &cobertura = f.ultimaCobertura;
    // The latest covering is the one judged at first: covered 2024-01-01 and diagnosed 2024-03-01
    // gives 60 days.
    if (cobertura.existe && cobertura.data.isValid()) {
        r.coberturaJulgada = cobertura.data;
        r.dias = int(cobertura.data.daysTo(data));
    }

    if (f.nascimento.isValid() && f.nascimento > data) {
        v.parar(6);
        return r;
    }
    if (data > hoje) {
        v.parar(9);
        return r;
    }
    // No estimate exists yet here, so only a recorded covering can refuse with 19.
    if (r.coberturaJulgada.isValid() && r.coberturaJulgada > data) {
        v.parar(19);
        return r;
    }
    if (cobertura.existe) {
        if (ServicoCoberturas::DiagnosticoAntesDoPrazo(f.parametros, cobertura.data, data)) {
            v.parar(7);
            return r;
        }
    } else if (!v.estimar()) {
        return r;
    }

    const UltimoDiagnostico &u = f.ultimoDiagnostico;
    // Both 17 and 18 send the date box back to today and the focus to the female.
    if (u.existe && data < u.data) {
        v.parar(17, FocoDiagnostico::Femea);
        r.dataHoje = true;
        return r;
    }
    if (u.existe && data == u.data) {
        v.parar(18, FocoDiagnostico::Femea);
        r.dataHoje = true;
        return r;
    }
    if (u.existe) {
        // Negative ('1'): Yes to 8 marks her pregnant and No goes on unchanged. Pregnant ('2')
        // goes on. A calved or aborted one followed by a later covering keeps that covering. Any
        // other case, such as an open one, needs an estimate unless one was made above.
        if (u.controle == QLatin1String("1")) {
            if (v.perguntar(8))
                r.marcarPrenhe = true;
        } else if (u.controle == QLatin1String("2")) {
            // pregnant already: nothing to ask
        } else if (concluida(u.controle) && cobertura.existe && u.dataCobertura.isValid()
                   && cobertura.data > u.dataCobertura) {
            // A new cycle began with a covering after the calving or abortion:
            // that covering is the one judged.
        } else if (!r.estimada && !v.estimar()) {
            return r;
        }
    } else if (r.coberturaJulgada.isValid()) {
        // With no earlier diagnosis, the days are counted again from the covering judged.
        r.dias = int(r.coberturaJulgada.daysTo(data));
        if (!f.temCoberturaAberta) {
            // An unknown birth date counts as 0 days old, so any breed age above 0 asks 7. For
            // example, a female of 400 days with a breed age of 450 is asked.
            const qint64 idade = f.nascimento.isValid() ? f.nascimento.daysTo(data) : 0;
            if (f.idadeReproducao > 0 && f.idadeReproducao > idade) {
                if (!v.perguntar(7)) {
                    v.parar(0, FocoDiagnostico::Femea);
                    return r;
                }
                r.foco = FocoDiagnostico::Data;
            }
            if (!r.estimada && !v.estimar())
                return r;
        }
    }

    // A covering that calved or aborted is never judged again: the new
    // cycle needs a covering of its own, recorded or estimated.
    if (!r.estimada && cobertura.existe && r.coberturaJulgada == cobertura.data && concluida(cobertura.controle)) {
        // The check reaches this point only when every step passed, so recusa is still 0.
        v.parar(MensagemCoberturaConcluida);
        return r;
    }
    r.confirmado = true;
    return r;
}

ConfirmacaoGestacao ConfirmarDiasGestacao(const QString &diasTexto, const QString &dataReferencia)
{
    ConfirmacaoGestacao c;
    bool ok = false;
    // Text that is not a number fails ok, and "000" parses as 0; both refuse with 46.
    const int dias = diasTexto.trimmed().toInt(&ok);
    if (!ok || dias <= 0) {
        c.recusa = 46;
        return c;
    }
    const QDate referencia = QDate::fromString(dataReferencia.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!referencia.isValid()) {
        c.recusa = 12;
        return c;
    }
    c.dias = dias;
    // Days 90 against "10/06/2024" give "12/03/2024".
    c.dataCobertura = referencia.addDays(-dias).toString(QStringLiteral("dd/MM/yyyy"));
    return c;
}

unsigned AvisoCoberturaNoDia(QSqlDatabase banco, int animal, const QDate &data)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL = :P00 AND DATA = :P01"));
    q.bindValue(QStringLiteral(":P00"), animal);
    // An invalid date binds a typed null, which matches no row. That gives 0, as does a failed
    // exec or fetch.
    q.bindValue(QStringLiteral(":P01"), data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate)));
    return q.exec() && q.next() && q.value(0).toInt() > 0 ? 20 : 0;
}

QDate CoberturaJulgada(QSqlDatabase banco, int animal, const QDate &dataCobertura)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT FIRST 1 DATA FROM COBERTURAS WHERE FG_ID_ANIMAL = :P00 AND DATA = :P01"));
    q.bindValue(QStringLiteral(":P00"), animal);
    q.bindValue(QStringLiteral(":P01"),
                dataCobertura.isValid() ? QVariant(dataCobertura) : QVariant(QMetaType(QMetaType::QDate)));
    // The stored date is returned only to show the covering exists; no row or a failed query gives
    // an invalid date.
    return q.exec() && q.next() ? q.value(0).toDate() : QDate();
}

std::optional<unsigned> RecusaEditarDiagnostico(QSqlDatabase banco, int animal, const QVariant &dataCobertura,
                                                QSqlError *erro)
{
    // An inactive female is refused before any query runs.
    if (AnimalInativo(banco, animal))
        return 51u;
    // A diagnosis whose covering ended in a birth or an abortion stays as it is.
    ComandoBD q(banco);
    if (!ExecutarComValores(
            q, QStringLiteral("SELECT COUNT(*) FROM PARTOS WHERE FG_ID_ANIMAL = :P00 AND DATA_COBERTURA = :P01"),
            {animal, dataCobertura})) {
        if (erro)
            *erro = q.lastError();
        return std::nullopt;
    }
    // Any PARTOS row that names this covering date refuses with 130.
    return q.next() && q.value(0).toInt() > 0 ? 130u : 0u;
}

} // namespace bovanta
