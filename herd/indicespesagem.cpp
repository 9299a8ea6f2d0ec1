/*
 * Turns a weighing's weight, dates and farm parameters into the display texts of IndicesPesagem.
 * Arrobas are computed always. The rest (ages, daily gains against the previous and first
 * weighings, days to slaughter, carcass arrobas and class) needs a previous weighing above zero.
 */
#include "herd/indicespesagem.h"

#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/base/rotinas.h"
#include "repro/regrascobertura.h"

namespace bovanta {

QString FormatarIndice(double valor)
{
    return FormatarReal(valor, 2);
}

double Arrobas(double peso, bool libras)
{
    // E.g. 450 kg gives 30 arrobas.
    return libras ? peso * FatorArrobaLibra : peso / 15.0;
}

namespace {

std::optional<double> ganhoDiario(double peso, const QDate &data, const ReferenciaPeso &ref)
{
    // Zero days or an invalid date give no gain; e.g. 300 kg, then 330 kg 30 days later, gives
    // 1.00.
    const qint64 dias = ref.data.daysTo(data);
    if (dias == 0 || !ref.data.isValid() || !data.isValid())
        return std::nullopt;
    return (peso - ref.peso) / double(dias);
}

QString idade(const QDate &posterior, const QDate &nascimento)
{
    QString texto;
    IdadeEntreDatas(texto, QDateTime(posterior, QTime(0, 0)), QDateTime(nascimento, QTime(0, 0)));
    return texto;
}

} // namespace

IndicesPesagem CalcularIndicesPesagem(const EntradaIndices &e)
{
    IndicesPesagem r;
    const ParametrosPeso &p = e.parametros;
    r.arrobas = FormatarIndice(Arrobas(e.peso, p.libras));
    if (!e.anterior || e.anterior->peso <= 0)
        return r;
    r.calculouGanhos = true;

    if (e.comIdades && e.nascimento.isValid()) {
        r.idadeAnterior = idade(e.anterior->data, e.nascimento);
        r.idadeAtual = idade(e.data, e.nascimento);
    }
    if (const auto gpd = ganhoDiario(e.peso, e.data, *e.anterior))
        r.gpd = FormatarIndice(*gpd);
    const std::optional<double> gpm = e.primeira ? ganhoDiario(e.peso, e.data, *e.primeira) : std::nullopt;
    if (gpm)
        r.gpm = FormatarIndice(*gpm);
    // The test is on the formatted text, so a gain that rounds to 0,00 is neither stored nor used
    // to divide the days to slaughter.
    if (gpm && r.gpm != QLatin1String("0,00")) {
        r.gravarGanho = true;
        if (e.comDiasAbate && p.pesoAbate > 0)
            r.diasAbate = FormatarReal((p.pesoAbate - e.peso) / *gpm, 2);
    }

    if (p.rendimentoCarcaca != 0) {
        const double base = e.peso * p.rendimentoCarcaca / 100.0;
        const double carcaca = p.libras ? base * FatorArrobaLibra : base / 15.0;
        r.carcaca = FormatarIndice(carcaca);
        // With pesoFundo 10 and pesoCabeceira 18, a carcass of 9 gives Fundo, 20 gives Cabeceira
        // and 15 gives Nenhuma; pesoFundo 0 or a carcass of 0 keeps Manter.
        if (p.pesoFundo != 0 && carcaca > 0) {
            if (p.pesoFundo > carcaca)
                r.classe = ClasseCarcaca::Fundo;
            else if (p.pesoCabeceira < carcaca)
                r.classe = ClasseCarcaca::Cabeceira;
            else
                r.classe = ClasseCarcaca::Nenhuma;
        }
    }
    return r;
}

QString IdadeMesesDias(const QDate &data, const QDate &nascimento)
{
    return TextoIdade(nascimento, data);
}

QVariant GanhoGravado(const IndicesPesagem &indices)
{
    if (indices.gpm.trimmed().isEmpty())
        return {};
    // Text TextoParaReal cannot read raises ErroConversao and is stored as null, like an empty
    // gain.
    try {
        return TextoParaReal(indices.gpm);
    } catch (const ErroConversao &) {
        return {};
    }
}

} // namespace bovanta
