/*
 * Finds captions in OPCOES, TAREFAS and TABELA_PEAO whose wording says the opposite of what the
 * option, task or card does. Each caption is lowered and stripped of accents, searched for
 * Portuguese and Spanish stems of pregnant, empty, sale, purchase and negation, and set against
 * the direction its source has. Each contradiction becomes a line naming where it is, the caption
 * and the card's real effect in both languages. TextoLegendasContraditorias puts a bilingual
 * heading over these lines, and ArquivoLogAtualizacao names the log file.
 */
#include "maintenance/herdlift/legendascontraditorias.h"

#include "core/dados/errobd.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace bovanta::herdlift {

namespace {

enum class Sentido { Nenhum, Prenhe, Vazia, Saida, Entrada };

// Lower case without accents, so "Preñada" and "Saída" read as written
// without them.
QString simples(const QString &texto)
{
    // Form D splits an accented letter into its base and a combining mark; dropping the marks
    // turns "Saída" into "saida" and "Preñada" into "prenada".
    QString r;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toLower();
    return r;
}

bool temPalavra(const QString &texto, std::initializer_list<const char *> palavras)
{
    // Substring search, so a stem such as "vazi" matches "vazia" and "vazio".
    for (const char *p : palavras)
        if (texto.contains(QLatin1String(p)))
            return true;
    return false;
}

// What a caption says, when it plainly says one thing, read with its
// negation: "Não prenhe", "Sin preñez" and "Preñez negativa" say empty, "Não
// vazia" pregnant; a caption that names both says nothing to contradict.
Sentido sentidoDaLegenda(const QString &legenda, Sentido proprio)
{
    // The added blanks let the blank-bounded negations " nao " and " no " match at the caption's
    // start and end.
    const QString t = QLatin1Char(' ') + simples(legenda) + QLatin1Char(' ');
    // Portuguese and Spanish alike: "prenhez" and "preñez", "ingreso" and
    // "egreso" are the same words as "prenhe", "entrada" and "saída".
    const bool prenhe = temPalavra(t, {"prenh", "prenad", "prenez", "gestante", "gestacao", "gestacion", "embarazad"});
    const bool vazia = temPalavra(t, {"vazi", "vaci"});
    const bool saida = temPalavra(t, {"venda", "venta", "saida", "salida", "egreso"});
    const bool entrada = temPalavra(t, {"compra", "entrada", "ingreso", "ingresso"});
    const bool negacao = temPalavra(t, {" nao ", " no ", " sem ", " sin ", "negativ"});
    Sentido diz = Sentido::Nenhum;
    // Only when exactly one of pregnant or empty is named; then negation flips it: "nao vazia" has
    // vazia and a negation, so prenhe != negacao is true and it says pregnant.
    if (prenhe != vazia)
        diz = prenhe != negacao ? Sentido::Prenhe : Sentido::Vazia;
    switch (proprio) {
    case Sentido::Vazia: return diz == Sentido::Prenhe ? Sentido::Prenhe : Sentido::Nenhum;
    case Sentido::Prenhe: return diz == Sentido::Vazia ? Sentido::Vazia : Sentido::Nenhum;
    // Sale and purchase need exactly one of the two named; negation is not read for them.
    case Sentido::Saida: return entrada && !saida ? Sentido::Entrada : Sentido::Nenhum;
    case Sentido::Entrada: return saida && !entrada ? Sentido::Saida : Sentido::Nenhum;
    case Sentido::Nenhum: break;
    }
    return Sentido::Nenhum;
}

// What the download and the handling module do with a diagnosis option.
Sentido sentidoDaOpcao(int opcao)
{
    // Option 3 or 6 means empty; every other value, here 4 or 5, means pregnant.
    return opcao == 3 || opcao == 6 ? Sentido::Vazia : Sentido::Prenhe;
}

QString efeito(Sentido s)
{
    switch (s) {
    case Sentido::Vazia: return QStringLiteral("o cartão registra a vaca VAZIA / la tarjeta registra la vaca VACÍA");
    case Sentido::Prenhe: return QStringLiteral("o cartão registra a vaca PRENHE / la tarjeta registra la vaca PREÑADA");
    case Sentido::Saida:
        return QStringLiteral("o cartão registra a SAÍDA do animal para outra fazenda (venda) / la tarjeta registra la "
                              "SALIDA del animal a otra hacienda (venta)");
    case Sentido::Entrada:
        return QStringLiteral("o cartão registra a ENTRADA do animal de outra fazenda (compra) / la tarjeta registra la "
                              "ENTRADA del animal de otra hacienda (compra)");
    case Sentido::Nenhum: break;
    }
    return {};
}

QString legendaOpcao(int opcao)
{
    return QStringLiteral("Diagnóstico, opção %1").arg(opcao);
}

} // namespace

QStringList LegendasContraditorias(const QSqlDatabase &banco, QString *erro)
{
    QStringList r;
    const auto examinar = [&](const QString &onde, const QString &legenda, Sentido proprio) {
        // A blank caption, or one that does not contradict its source, adds nothing.
        if (legenda.trimmed().isEmpty() || sentidoDaLegenda(legenda, proprio) == Sentido::Nenhum)
            return;
        r << QStringLiteral("%1: \"%2\" - %3").arg(onde, legenda.trimmed(), efeito(proprio));
    };
    const auto ler = [&](const QString &sql, const std::function<void(const QSqlQuery &)> &linha) {
        QSqlQuery q(banco);
        q.setForwardOnly(true);
        // The first failing query sets erro when a pointer is given and stops the chain.
        if (!q.exec(sql)) {
            if (erro)
                *erro = TextoErroLegivel(TextoErroBD(q.lastError()));
            return false;
        }
        while (q.next())
            linha(q);
        return true;
    };
    // Each query runs only when the one before succeeded; the Spanish caption is checked apart,
    // marked "(ES)".
    const bool ok =
        ler(QStringLiteral("SELECT ID_OPCOES, DESCRICAO, ES_CAPTION FROM OPCOES WHERE FG_ID_TAREFA = 104 "
                           "AND ID_OPCOES BETWEEN 3 AND 6 ORDER BY ID_OPCOES"),
            [&](const QSqlQuery &q) {
                const int opcao = q.value(0).toInt();
                examinar(legendaOpcao(opcao), q.value(1).toString(), sentidoDaOpcao(opcao));
                examinar(legendaOpcao(opcao) + QStringLiteral(" (ES)"), q.value(2).toString(), sentidoDaOpcao(opcao));
            }) &&
        ler(QStringLiteral("SELECT ID_TAREFA, DESCRICAO, ES_CAPTION FROM TAREFAS WHERE ID_TAREFA IN (117, 118) "
                           "ORDER BY ID_TAREFA"),
            [&](const QSqlQuery &q) {
                const int tarefa = q.value(0).toInt();
                // Only tasks 117 and 118 are selected: 117 is taken as an exit, 118 as an entry.
                const Sentido s = tarefa == 117 ? Sentido::Saida : Sentido::Entrada;
                const QString onde = QStringLiteral("Tarefa %1").arg(tarefa);
                examinar(onde, q.value(1).toString(), s);
                examinar(onde + QStringLiteral(" (ES)"), q.value(2).toString(), s);
            }) &&
        ler(QStringLiteral("SELECT TAG, FG_ID_OPCAO, OPCAO FROM TABELA_PEAO WHERE FG_ID_TAREFA = 104 "
                           "AND FG_ID_OPCAO BETWEEN 3 AND 6 ORDER BY TAG"),
            [&](const QSqlQuery &q) {
                // A card is held to its option's direction, whatever its own caption says.
                const int opcao = q.value(1).toInt();
                examinar(QStringLiteral("Cartão %1 (%2)").arg(q.value(0).toString().trimmed(), legendaOpcao(opcao)),
                         q.value(2).toString(), sentidoDaOpcao(opcao));
            });
    // On failure the list is emptied, so a partial list is never returned; only erro tells a
    // failure from a farm with no contradictions.
    if (!ok)
        r.clear();
    return r;
}

QString TextoLegendasContraditorias(const QStringList &linhas)
{
    // No lines give empty text, so the caller shows nothing.
    if (linhas.isEmpty())
        return {};
    return QStringLiteral("Legendas que dizem o contrário do que o cartão faz; corrija-as em Cadastros > Tabela do "
                          "Peão:\n"
                          "Leyendas que dicen lo contrario de lo que hace la tarjeta; corríjalas en el editor de "
                          "tarjetas:\n") +
           linhas.join(QLatin1Char('\n'));
}

QString ArquivoLogAtualizacao(const QDateTime &agora)
{
    // The path is relative, under logs, named by the time to the second with a two-digit year; two
    // runs in the same second get one name.
    return QStringLiteral("logs/Herdlift_") + agora.toString(QStringLiteral("dd_MM_yy_hh_mm_ss")) + QStringLiteral(".log");
}

} // namespace bovanta::herdlift
