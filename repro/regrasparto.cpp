/*
 * Reads what the birth and abortion entries need about the dam, checks the date of a new birth or
 * abortion, and saves it. LerFatosParto combines the farm parameters, her birth date, her latest
 * birth and PARTOS count, her breed attributes, her latest covering and that covering's latest
 * diagnosis. VerificarDataParto walks those facts, asking through the PerguntasParto callbacks,
 * and fills a ResultadoParto. Its covering, bull and diagnosis fields become the PartoAGravar for
 * GravarParto. GravarParto checks the birth number and the covering again inside one transaction.
 * It then posts the row, corrects the diagnosis and updates the coverings through
 * ServicoCoberturas, rolling back on any failure.
 */
#include "repro/regrasparto.h"
#include "core/dados/comandobd.h"

#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"
#include "core/base/textos.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace bovanta {

unsigned RecusaTipoParto(const QVariant &tipo)
{
    // A null type passes; any value that converts to 1 refuses with 49.
    return !tipo.isNull() && tipo.toInt() == 1 ? 49u : 0u;
}

std::optional<AtributosRaca> LerAtributosRaca(QSqlDatabase banco, int animal, QString *erro)
{
    ComandoBD q(banco);
    // The comma join drops the row when the breed is missing. The defaults then stay: age and
    // minimum 0, average 260, no maximum.
    if (!ExecutarComValores(
            q,
            QStringLiteral("SELECT B.IDADE_REPRODUCAO, B.GESTACAO_MINIMA, COALESCE(B.GESTACAO_MEDIA, 260), "
                           "B.GESTACAO_MAXIMA FROM ANIMAIS A, RACAS B "
                           "WHERE COALESCE(A.FG_ID_RACA, 99) = B.ID_RACA AND A.ID_ANIMAL = :P00"),
            {animal}, erro))
        return std::nullopt;
    AtributosRaca r;
    if (q.next()) {
        r.idadeReproducao = q.value(0).toInt();
        r.gestacaoMinima = q.value(1).toInt();
        r.gestacaoMedia = q.value(2).toInt();
        // A null maximum means not set. A null age or minimum reads as 0, which also means not
        // set.
        r.temMaxima = !q.value(3).isNull();
        r.gestacaoMaxima = q.value(3).toInt();
    }
    return r;
}

std::optional<FatosParto> LerFatosParto(QSqlDatabase banco, int mae, QString *erro)
{
    FatosParto f;
    if (!LerParametrosFazenda(banco, f.parametros, erro))
        return std::nullopt;
    // Without a dam only the parameters are read. Her count stays 0, so her birth number would be
    // 1.
    if (mae <= 0)
        return f;

    {
        ComandoBD q(banco);
        if (!ExecutarComValores(q,
                                QStringLiteral("SELECT A.DATA_NASCIMENTO, "
                                               "(SELECT MAX(P.DATA) FROM PARTOS P WHERE P.FG_ID_ANIMAL = A.ID_ANIMAL), "
                                               "(SELECT COUNT(*) FROM PARTOS P WHERE P.FG_ID_ANIMAL = A.ID_ANIMAL) "
                                               "FROM ANIMAIS A WHERE A.ID_ANIMAL = :P00"),
                                {mae}, erro))
            return std::nullopt;
        if (q.next()) {
            f.nascimento = q.value(0).toDate();
            // With no PARTOS row, MAX is null and the latest birth is an invalid date. With two
            // rows, partos is 2 and NumeroParto gives 3.
            f.ultimoParto = q.value(1).toDate();
            f.partos = q.value(2).toInt();
        }
    }
    if (!GuardarLeitura(f.raca, LerAtributosRaca(banco, mae, erro)))
        return std::nullopt;
    if (!GuardarLeitura(f.ultimaCobertura, AbrirUltimaCobertura(banco, mae, erro)))
        return std::nullopt;
    // A diagnosis is looked for only when the covering has a valid date. The latest diagnosis date
    // wins, and on equal dates the highest id wins.
    if (f.ultimaCobertura.existe && f.ultimaCobertura.data.isValid()) {
        ComandoBD q(banco);
        if (!ExecutarComValores(q,
                                QStringLiteral("SELECT FIRST 1 ID_DIAGNOSTICO, DATA, PRENHA FROM DIAGNOSTICOS "
                                               "WHERE FG_ID_ANIMAL = :P00 AND DATA_COBERTURA = :P01 "
                                               "ORDER BY DATA DESC, ID_DIAGNOSTICO DESC"),
                                {mae, f.ultimaCobertura.data}, erro))
            return std::nullopt;
        if (q.next()) {
            f.diagnostico.existe = true;
            f.diagnostico.id = q.value(0).toInt();
            f.diagnostico.data = q.value(1).toDate();
            // Trimmed so that column padding does not break the later comparison with "S".
            f.diagnostico.prenha = q.value(2).toString().trimmed();
        }
    }
    return f;
}

bool CoberturaEmAberto(const UltimaCobertura &c)
{
    // An empty or '0' state counts as open.
    return c.existe && c.data.isValid() && c.controle != QLatin1String("3") && c.controle != QLatin1String("4");
}

ResultadoParto VerificarDataParto(const FatosParto &f, bool temMae, const QDate &data, const QDate &hoje,
                                  bool aborto, const PerguntasParto &p)
{
    ResultadoParto r;
    // Returns a copy of r as filled so far, so every early return carries the fields set before
    // it.
    const auto parar = [&](unsigned mensagem, FocoParto foco) {
        if (mensagem && p.avisar)
            p.avisar(mensagem);
        r.recusa = mensagem;
        r.foco = foco;
        return r;
    };
    // An empty question callback answers No.
    const auto perguntar = [&](unsigned mensagem) { return p.perguntar && p.perguntar(mensagem); };

    if (!data.isValid())
        return parar(12, FocoParto::Data);
    if (!temMae)
        return parar(0, FocoParto::Mae);
    // Unlike a diagnosis, a date equal to her birth date is refused too.
    if (f.nascimento.isValid() && data <= f.nascimento)
        return parar(6, FocoParto::Data);
    // A birth in the future is refused whether or not the dam's birth date is known.
    if (data > hoje)
        return parar(9, FocoParto::Data);
    if (f.ultimoParto.isValid() && ServicoCoberturas::DescansoImpedeCobertura(f.parametros, f.ultimoParto, data))
        return parar(4, FocoParto::Data);

    // An abortion with an unknown birth date skips 48. A birth counts that dam as 0 days old, so
    // any breed age above 0 asks. For example, a dam of 500 days with a breed age of 540 is asked.
    const bool idadeConhecida = f.nascimento.isValid() || !aborto;
    const qint64 idade = f.nascimento.isValid() ? f.nascimento.daysTo(data) : 0;
    if (idadeConhecida && f.raca.idadeReproducao > 0 && f.raca.idadeReproducao > idade && !perguntar(48)) {
        r.retirarMae = true;
        return parar(0, FocoParto::Mae);
    }

    const UltimaCobertura &c = f.ultimaCobertura;
    if (CoberturaEmAberto(c)) {
        r.dataCobertura = c.data;
        r.touro = IdOuNulo(c.touro);
        // Covered 2023-09-01 and calving 2024-06-01 gives 274 days.
        const int g = int(c.data.daysTo(data));
        r.dias = g;
        // The gestation-length questions apply only to births.
        if (!aborto) {
            if (f.raca.gestacaoMinima > 0 && g < f.raca.gestacaoMinima && !perguntar(47))
                return parar(0, FocoParto::Mae);
            // Without a maximum, 274 days against the default average of 260 asks 268. With a
            // maximum, only the notice 267 is shown, and it never stops the check.
            if (!f.raca.temMaxima) {
                if (g > f.raca.gestacaoMedia && !perguntar(268))
                    return parar(0, FocoParto::Data);
            } else if (g > f.raca.gestacaoMaxima && p.avisar) {
                p.avisar(267);
            }
        }
        if (c.controle == QLatin1String("0") && !perguntar(67))
            return parar(0, FocoParto::Data);
        if (c.controle == QLatin1String("1") && f.diagnostico.existe) {
            if (data < f.diagnostico.data) {
                r.dataHoje = true;
                return parar(16, FocoParto::Data);
            }
            // A diagnosis that said anything other than "S" must be confirmed as wrong (131)
            // before the birth closes its covering.
            if (f.diagnostico.prenha != QLatin1String("S")) {
                if (!perguntar(131))
                    return parar(0, FocoParto::Data);
                r.corrigirDiagnostico = true;
                r.idDiagnostico = f.diagnostico.id;
            }
        }
    } else {
        if (!perguntar(43))
            return parar(0, FocoParto::Mae);
        // Dated 2024-06-01 with the 260-day default, the estimate is 2023-09-15.
        const QDate estimada = data.addDays(-f.raca.gestacaoMedia);
        // A missing bull dialog counts as cancelled and takes the dam out.
        const auto touro = p.pedirTouro ? p.pedirTouro(estimada) : std::nullopt;
        if (!touro) {
            r.retirarMae = true;
            return parar(0, FocoParto::Mae);
        }
        if (f.nascimento.isValid() && estimada <= f.nascimento)
            return parar(15, FocoParto::Data);
        r.dataCobertura = estimada;
        r.dias = f.raca.gestacaoMedia;
        r.estimada = true;
        // Bull 0 means none chosen and is stored as null.
        r.touro = *touro > 0 ? QVariant(*touro) : QVariant();
    }
    r.confirmado = true;
    r.foco = FocoParto::Tipo;
    return r;
}

bool GravarParto(Consulta &partos, const PartoAGravar &p, QSqlError *erro, bool *erroDaLinha, unsigned *recusa)
{
    // Outputs are reset first, so the caller sees none set unless this call sets it.
    if (recusa)
        *recusa = 0;
    const auto falha = [&](const QSqlError &e) {
        if (erro)
            *erro = e;
        return false;
    };
    const auto falhaTexto = [&](const QString &texto) {
        // A blank text is replaced by text 1444, so erro never carries an empty message.
        return falha(QSqlError(QString(), texto.trimmed().isEmpty() ? TextoIdioma(1444) : texto,
                               QSqlError::StatementError));
    };
    if (erroDaLinha)
        *erroDaLinha = false;
    // Only a row being inserted is saved; anything else fails before a transaction starts.
    if (partos.estado() != Consulta::Inserindo)
        return falhaTexto(TextoIdioma(1409));
    // Set before the Retomada is taken, so a rollback also restores DATA_COBERTURA.
    partos.definirValor(QStringLiteral("DATA_COBERTURA"),
                        p.dataCobertura.isValid() ? QVariant(p.dataCobertura) : QVariant());

    // The row as it is before the post: a rollback after the post (a later
    // write refused, the commit lost with the server) puts it back as typed.
    Consulta::Retomada retomada(partos);
    QSqlDatabase banco = partos.banco();
    Transacao t(partos.conexao());
    // If the transaction cannot start, its error is returned and nothing is written.
    if (!t.ativa())
        return falha(t.erro());
    const auto desfazer = [&](const QSqlError &e) {
        t.desfazer();
        return falha(e);
    };

    // The number was read when the dam was chosen; read again here.
    const QVariant numero = partos.valor(QStringLiteral("NROPARTO"));
    // For example, a dam chosen with 2 rows shows NROPARTO 3. If another desk adds a row, the
    // count becomes 3, 3 + 1 ≠ 3, and the save is refused with 1023.
    if (!numero.isNull() && p.mae > 0) {
        ComandoBD q(banco);
        if (!ExecutarComValores(q, QStringLiteral("SELECT COUNT(*) FROM PARTOS WHERE FG_ID_ANIMAL = :P00"), {p.mae}) || !q.next())
            return desfazer(q.lastError());
        if (q.value(0).toInt() + 1 != numero.toInt()) {
            t.desfazer();
            if (recusa)
                *recusa = MensagemPartoDeOutraMesa;
            return falha(QSqlError(QString(), TextoMensagemErro(MensagemPartoDeOutraMesa), QSqlError::StatementError));
        }
    }

    // The covering it names was read when the date was typed: another desk
    // may have deleted it since.
    if (!p.estimada && p.dataCobertura.isValid() && p.mae > 0) {
        // Skipped for an estimated covering, which this save inserts itself further on.
        ComandoBD q(banco);
        if (!ExecutarComValores(q, QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL = :P00 AND DATA = :P01"),
                                {p.mae, p.dataCobertura})
            || !q.next())
            return desfazer(q.lastError());
        if (q.value(0).toInt() == 0) {
            t.desfazer();
            if (recusa)
                *recusa = MensagemCoberturaExcluida;
            return falha(QSqlError(QString(), TextoMensagemErro(MensagemCoberturaExcluida), QSqlError::StatementError));
        }
    }

    // erroDaLinha marks that the row's own post failed.
    if (!partos.gravar()) {
        if (erroDaLinha)
            *erroDaLinha = true;
        return falha(partos.ultimoErro());
    }
    retomada.armar();

    if (p.corrigirDiagnostico) {
        ComandoBD q(banco);
        // With an id, only that diagnosis changes. With id 0, every diagnosis of the dam for that
        // covering date does.
        if (p.idDiagnostico > 0) {
            q.prepare(QStringLiteral("UPDATE DIAGNOSTICOS SET PRENHA = :P00 WHERE ID_DIAGNOSTICO = :P01"));
            q.bindValue(QStringLiteral(":P01"), p.idDiagnostico);
        } else {
            q.prepare(QStringLiteral("UPDATE DIAGNOSTICOS SET PRENHA = :P00 "
                                     "WHERE FG_ID_ANIMAL = :P01 AND DATA_COBERTURA = :P02"));
            q.bindValue(QStringLiteral(":P01"), p.mae);
            q.bindValue(QStringLiteral(":P02"), p.dataCobertura);
        }
        q.bindValue(QStringLiteral(":P00"), QStringLiteral("S"));
        if (!q.exec())
            return desfazer(q.lastError());
    }

    ServicoCoberturas coberturas(banco);
    bool ok = true;
    // An estimate inserts its covering as calved or aborted. A recorded date closes that covering.
    // With neither, only the states are set right.
    if (p.estimada)
        ok = p.aborto ? coberturas.RegistrarAbortoEstimado(p.mae, p.dataCobertura, p.touro, p.sessao)
                      : coberturas.RegistrarPartoEstimado(p.mae, p.dataCobertura, p.touro, p.sessao);
    else if (p.dataCobertura.isValid())
        ok = (p.aborto ? coberturas.RegistrarAborto(p.mae, p.dataCobertura)
                       : coberturas.RegistrarParto(p.mae, p.dataCobertura))
                 .has_value();
    // Every covering of the dam as her rows now say (the birth posted above).
    if (ok && p.mae > 0)
        ok = coberturas.AcertarEstadoCoberturas(p.mae).has_value();
    // Any ServicoCoberturas failure rolls everything back with that service's last error text.
    if (!ok)
        return desfazer(QSqlError(QString(), coberturas.ultimoErro(), QSqlError::StatementError));

    // A failed commit is rolled back too, so the row returns to insert state.
    if (!t.confirmar())
        return desfazer(t.erro());
    return true;
}

} // namespace bovanta
