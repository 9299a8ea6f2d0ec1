/*
 * Reads and writes the farm parameters in configuracoes.ini through ArquivoIni. Each key is a
 * ChaveIni whose Latin-1 section and name s() turns into QStrings. Reading clamps every integer
 * into its range, while writing stores the values as given, and the tag-character count is written
 * apart from the other settings. On the database side, three task captions are rewritten from the
 * tag label in one TransacaoBD, and the breeds of RACAS are listed.
 */
#include "core/regras/parametros.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "core/base/arquivoini.h"
#include "core/base/variaveis.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacaobd.h"

#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

QString s(const char *t)
{
    return QString::fromLatin1(t);
}

int lerInteiro(const ArquivoIni &ini, const ChaveIni &c, int padrao, int minimo, int maximo)
{
    // A missing key gives padrao, and the result is clamped either way: limite 20 reads as 15 and
    // inicio 0 as 1.
    return qBound(minimo, ini.readInteger(s(c.secao), s(c.nome), padrao), maximo);
}

bool lerLogico(const ArquivoIni &ini, const ChaveIni &c, bool padrao)
{
    return ini.readBool(s(c.secao), s(c.nome), padrao);
}

void gravarInteiro(ArquivoIni &ini, const ChaveIni &c, int valor)
{
    ini.writeInteger(s(c.secao), s(c.nome), valor);
}

void gravarLogico(ArquivoIni &ini, const ChaveIni &c, bool valor)
{
    ini.writeBool(s(c.secao), s(c.nome), valor);
}

} // namespace

ConfiguracaoParametros LerConfiguracaoParametros(const QString &arquivoIni)
{
    const ArquivoIni ini(arquivoIni);
    ConfiguracaoParametros c;
    // The language defaults to 1, and any value outside 1..2 is clamped, so 5 reads as 2.
    c.idioma = lerInteiro(ini, chaves::IdiomaPadrao, 1, 1, 2);
    c.inicio = lerInteiro(ini, chaves::CopiaTagInicio, CopiarTagInicio, 1, 14);
    c.limite = lerInteiro(ini, chaves::CopiaTagLimite, CopiarTagLimite, 1, 15);
    c.minimoManejo = lerInteiro(ini, chaves::CopiaTagMinManejo, MinimoManejo, 0, 10);
    c.autoIncremento = lerLogico(ini, chaves::CopiaTagAutoInc, true);
    c.usaSisbov = lerLogico(ini, chaves::CopiaTagUsaSisbov, true);
    c.tbrinco = lerInteiro(ini, chaves::MascarasTBrinco, 10, 1, 10);
    return c;
}

QString PaisDoIdioma(int idioma)
{
    // Any language other than 2 maps to "br", so 1 and every other value give "br".
    return idioma == 2 ? QStringLiteral("co") : QStringLiteral("br");
}

void GravarConfiguracaoParametros(const QString &arquivoIni, const ConfiguracaoParametros &c)
{
    ArquivoIni ini(arquivoIni);
    gravarInteiro(ini, chaves::IdiomaPadrao, c.idioma);
    ini.writeString(s(chaves::IdiomaPais.secao), s(chaves::IdiomaPais.nome), PaisDoIdioma(c.idioma));
    // ativo is written true on every save, since no field of ConfiguracaoParametros holds it.
    gravarLogico(ini, chaves::CopiaTagAtivo, true);
    gravarInteiro(ini, chaves::CopiaTagInicio, c.inicio);
    gravarInteiro(ini, chaves::CopiaTagLimite, c.limite);
    gravarInteiro(ini, chaves::CopiaTagMinManejo, c.minimoManejo);
    gravarLogico(ini, chaves::CopiaTagAutoInc, c.autoIncremento);
    gravarLogico(ini, chaves::CopiaTagUsaSisbov, c.usaSisbov);
}

void GravarCaracteresBrinco(const QString &arquivoIni, int tbrinco)
{
    ArquivoIni ini(arquivoIni);
    gravarInteiro(ini, chaves::MascarasTBrinco, tbrinco);
}

bool AtualizarTarefasRotulo(const QSqlDatabase &banco, const QString &pais, const QString &rotulo, QString *erro)
{
    // Only "br" selects DESCRICAO and the Portuguese suffixes; any other country writes ES_CAPTION
    // with the Spanish ones.
    const bool brasil = pais == QLatin1String("br");
    // The column name comes from this list, never from input.
    const QString sql = brasil ? QStringLiteral("UPDATE TAREFAS SET DESCRICAO = :P01 WHERE ID_TAREFA = :P00")
                               : QStringLiteral("UPDATE TAREFAS SET ES_CAPTION = :P01 WHERE ID_TAREFA = :P00");
    const QString mae = brasil ? QStringLiteral(" Mãe") : QStringLiteral(" Madre");
    const QString pai = brasil ? QStringLiteral(" Pai") : QStringLiteral(" Padre");
    // For the label "Tag" in Brazil, task 13 becomes "Tag", task 10 "Tag Mãe" and task 9 "Tag
    // Pai".
    const std::pair<int, QString> tarefas[] = {{13, rotulo}, {10, rotulo + mae}, {9, rotulo + pai}};

    TransacaoBD transacao(banco);
    if (!transacao.iniciar()) {
        if (erro)
            *erro = transacao.erro();
        return false;
    }
    for (const auto &[id, texto] : tarefas) {
        ComandoBD q(banco);
        // An update that fails returns before confirmar, with erro passed on to
        // ExecutarComValores.
        if (!ExecutarComValores(q, sql, {id, texto}, erro))
            return false;
    }
    if (!transacao.confirmar()) {
        if (erro)
            *erro = transacao.erro();
        return false;
    }
    return true;
}

QList<OpcaoRaca> RacasPadrao(const QSqlDatabase &banco, QString *erro)
{
    QList<OpcaoRaca> r;
    ComandoBD q(banco);
    q.setForwardOnly(true);
    // A failed query gives an empty list with the reason in erro, so an empty list alone does not
    // mean RACAS has no rows.
    if (!q.exec(QStringLiteral("SELECT ID_RACA, CODIGO, DESCRICAO FROM RACAS ORDER BY CODIGO"))) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return r;
    }
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
    return r;
}

} // namespace bovanta
