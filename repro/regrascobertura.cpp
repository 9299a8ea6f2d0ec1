/*
 * Reads what is needed to judge a covering for one female and applies the rules for its date and
 * save. LerFatosCobertura collects the farm parameters, her birth date, her last birth, whether
 * she is pregnant, her open covering and her previous covering, and it gives none when any read
 * fails. VerificarDataCobertura uses those facts to refuse a date or to ask about pregnancy and
 * repetition. RecusaGravarCobertura repeats the checks in the order a save meets them. The weight
 * helpers decide whether to ask for her reproductive weight.
 */
#include "repro/regrascobertura.h"
#include "core/dados/comandobd.h"

#include "repro/consultasreproducao.h"

#include "core/dados/rotinasbd.h"
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

// An animal with no covering still gives a value, with existe false. None means only that the
// query failed. Rows with the same date are decided by the higher ID_COBERTURA.
std::optional<CoberturaAnterior> LerCoberturaAnterior(QSqlDatabase banco, int animal, QString *erro)
{
    ComandoBD q(banco);
    if (!ExecutarComValores(
            q,
            QStringLiteral("SELECT FIRST 1 DATA, HORA, DATACIO, HORACIO, IDADE, CONTROLE FROM COBERTURAS "
                           "WHERE FG_ID_ANIMAL = :P00 ORDER BY DATA DESC, ID_COBERTURA DESC"),
            {animal}, erro))
        return std::nullopt;
    CoberturaAnterior c;
    if (q.next()) {
        c.existe = true;
        c.data = q.value(0).toDate();
        c.hora = q.value(1).toTime();
        c.dataCio = q.value(2).toDate();
        c.horaCio = q.value(3).toTime();
        c.idade = q.value(4).toString();
        c.controle = q.value(5).toString().trimmed();
    }
    return c;
}

// The farm parameters are read first. An animal key of 0 or less returns only the parameters, with
// the other facts left empty.
std::optional<FatosCobertura> LerFatosCobertura(QSqlDatabase banco, int animal, QString *erro)
{
    FatosCobertura f;
    if (!LerParametrosFazenda(banco, f.parametros, erro))
        return std::nullopt;
    if (animal <= 0)
        return f;

    ComandoBD q(banco);
    if (!ExecutarComValores(
            q,
            // An abortion left behind by its covering's delete (rows of
            // older versions) does not hold back a covering at that date.
            QStringLiteral("SELECT DATA_NASCIMENTO, (SELECT MAX(P.DATA) FROM PARTOS P WHERE P.FG_ID_ANIMAL = :P00 "
                           "AND (P.FG_ID_TIPO_PARTO IS DISTINCT FROM %1 OR P.DATA_COBERTURA IS NULL OR EXISTS "
                           "(SELECT 1 FROM COBERTURAS C WHERE C.FG_ID_ANIMAL = P.FG_ID_ANIMAL "
                           "AND C.DATA = P.DATA_COBERTURA))) "
                           "FROM ANIMAIS WHERE ID_ANIMAL = :P00")
                .arg(TipoPartoAborto),
            {animal}, erro))
        return std::nullopt;
    if (q.next()) {
        f.nascimento = q.value(0).toDate();
        f.ultimoParto = q.value(1).toDate();
    }
    // Each statement's result is finished before the command is reused for the next statement.
    q.finish();
    if (!ExecutarComValores(q, QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL = :P00 AND CONTROLE = '%1'")
                                   .arg(QLatin1Char(ControlePrenhe)),
                            {animal}, erro))
        return std::nullopt;
    // The animal counts as pregnant if any of her coverings has the pregnant control mark.
    f.prenhe = q.next() && q.value(0).toInt() > 0;
    q.finish();

    // When GuardarLeitura returns false for either read, the whole result is none.
    if (!GuardarLeitura(f.aberta, LerCoberturaAberta(banco, animal, erro)))
        return std::nullopt;
    if (!GuardarLeitura(f.anterior, LerCoberturaAnterior(banco, animal, erro)))
        return std::nullopt;
    return f;
}

// Months are counted as 30 days each. For example, 75 days give "2m 15d". An invalid date on
// either side gives an empty text.
QString TextoIdade(const QDate &nascimento, const QDate &data)
{
    if (!nascimento.isValid() || !data.isValid())
        return QString();
    const qint64 dias = nascimento.daysTo(data);
    return QStringLiteral("%1m %2d").arg(dias / 30).arg(dias % 30);
}

// With no weight, or a weight of 0 or less, the question is always asked. Otherwise it is asked
// only when the breed weight is known and larger. For example, breed 350 and last weight 320 give
// true, last weight 380 gives false, and a null breed weight gives false.
bool PerguntarPesoReprodutivo(const QVariant &pesoRaca, const QVariant &ultimoPeso)
{
    const double peso = ultimoPeso.isNull() ? 0.0 : ultimoPeso.toDouble();
    if (peso <= 0.0)
        return true;
    return !pesoRaca.isNull() && pesoRaca.toDouble() > peso;
}

// The LEFT JOIN keeps the animal when she has no breed row, and pesoRaca is then null. With no
// weighings, MAX gives null.
std::optional<PesoFemea> LerPesoFemea(QSqlDatabase banco, int animal, QString *erro)
{
    PesoFemea p;
    ComandoBD q(banco);
    if (!ExecutarComValores(
            q,
            QStringLiteral("SELECT R.PESO_REPRODUCAO FROM ANIMAIS A LEFT JOIN RACAS R ON R.ID_RACA = A.FG_ID_RACA "
                           "WHERE A.ID_ANIMAL = :P00"),
            {animal}, erro))
        return std::nullopt;
    if (q.next())
        p.pesoRaca = q.value(0);
    q.finish();
    // Of several weighings on her latest date, the largest.
    if (!ExecutarComValores(q,
                            QStringLiteral("SELECT MAX(PESO) FROM PESAGENS WHERE FG_ID_ANIMAL = :P00 AND "
                                           "DATA = (SELECT MAX(DATA) FROM PESAGENS WHERE FG_ID_ANIMAL = :P00)"),
                            {animal}, erro))
        return std::nullopt;
    if (q.next())
        p.ultimoPeso = q.value(0);
    return p;
}

// Neither refusal sets the question flags. An open covering means the new one repeats it, so the
// new one takes the next number and remembers the open covering's date.
VerificacaoDataCobertura VerificarDataCobertura(const FatosCobertura &f, const QDate &data)
{
    VerificacaoDataCobertura v;
    if (!data.isValid()) {
        v.recusa = 12;
        return v;
    }
    if (f.ultimoParto.isValid() && f.ultimoParto >= data) {
        v.recusa = 115;
        return v;
    }
    v.perguntarPrenhe = f.prenhe;
    if (f.aberta.existe) {
        v.perguntarRepeticao = true;
        v.numeracao.numero = f.aberta.numero + 1;
        v.numeracao.repeticao = true;
        v.numeracao.dataAberta = f.aberta.data;
    }
    return v;
}

// The 115, 42, 4 and 13 checks apply only to a new covering. Code 42 stops a second natural
// covering on the same date as the open one, while insemination is allowed. Code 13 refuses a date
// earlier than the previous covering.
unsigned RecusaGravarCobertura(const FatosCobertura &f, const CoberturaAGravar &c, const QDate &hoje)
{
    bool ok = false;
    const int animal = c.animal.toInt(&ok);
    if (c.animal.isNull() || !ok || animal <= 0)
        return 11;
    if (!c.dataValida || !c.data.isValid())
        return 12;
    if (c.nova && f.ultimoParto.isValid() && f.ultimoParto >= c.data)
        return 115;
    if (c.data > hoje)
        return 9;
    if (f.nascimento.isValid() && f.nascimento > c.data)
        return 6;
    if (c.nova && !c.inseminacao && f.aberta.existe && f.aberta.data == c.data)
        return 42;
    if (c.nova) {
        if (ServicoCoberturas::DescansoImpedeCobertura(f.parametros, f.ultimoParto, c.data))
            return 4;
        if (f.anterior.existe && f.anterior.data.isValid() && c.data < f.anterior.data)
            return 13;
    }
    return 0;
}

} // namespace bovanta
