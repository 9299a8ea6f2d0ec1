/*
 * Turns a tag read at a moment into a card, a holder animal, a refusal or a new animal, caching
 * per number the candidate holders read from ANIMAIS. lerNumeros and numerosLidos fill that cache
 * in bulk through faltando and incluirLidos. candidatos fills one number on demand and, once per
 * number, appends freed holders from a list that lerLiberados reads a single time. identificar
 * loads exits lazily through MomentoDaSaida, and registrarNovo, registrarSaida and esquecer keep
 * the cache in step with what the apply writes.
 */
#include "chute/servicoleituras.h"

#include "core/base/textos.h"
#include "core/dados/comandobd.h"
#include "core/dados/comandospreparados.h"
#include "core/regras/liberacaocodigo.h"
#include "core/regras/movimentacoes.h"
#include "herd/morte.h"

#include <algorithm>

namespace bovanta {

namespace {

// Numbers read per statement.
constexpr int LoteNumeros = 64;

// Strips trailing spaces only, so a COD_ANIMAL value matches the tag keys; leading spaces stay.
QString SemBrancosFinais(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

} // namespace

QDateTime MomentoDaSaida(ComandosPreparados &c, int animal, bool *semHora)
{
    // Each of the four parts binds the same animal. The ANIMAIS part always yields a null time, so
    // it lands with the untimed rows.
    ComandoBD &s = c.executar(
        QStringLiteral("SELECT DATA, HORA FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = ? AND TIPO = '0' "
                       "UNION ALL SELECT DATA, HORA FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = ? AND (TIPO = '%1' OR "
                       "(TIPO = '%2' AND FG_ID_CATEGORIA_ATUAL IN (%3, %4))) "
                       "UNION ALL SELECT DATA, HORA FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = ? AND TIPO = 'S' "
                       "UNION ALL SELECT DATA_SAIDA, CAST(NULL AS TIME) FROM ANIMAIS WHERE ID_ANIMAL = ? "
                       "AND DATA_SAIDA IS NOT NULL")
            .arg(MovimentoFazenda)
            .arg(MovimentoCategoria)
            .arg(CategoriaMorto)
            .arg(CategoriaVendido),
        {animal, animal, animal, animal});
    QDateTime saida, saidaDoAnimal;
    while (s.next()) {
        const QDate d = s.value(0).toDate();
        if (!d.isValid())
            continue;
        if (s.value(1).isNull()) {
            // No time: the whole day (the exit date on the animal, a record
            // written without one).
            const QDateTime dia(d, QTime(23, 59, 59));
            if (!saidaDoAnimal.isValid() || dia > saidaDoAnimal)
                saidaDoAnimal = dia;
            continue;
        }
        const QDateTime m(d, s.value(1).toTime());
        if (!saida.isValid() || m > saida)
            saida = m;
    }
    ComandosPreparados::exigirFimDasLinhas(s);
    // True only when every row found lacked a time; with no rows both are invalid and it stays
    // false.
    if (semHora)
        *semHora = !saida.isValid() && saidaDoAnimal.isValid();
    // A timed record wins over any untimed one, even one on a later day: a death at 05/02 08:30
    // and an exit date of 06/02 give 05/02 08:30.
    return saida.isValid() ? saida : saidaDoAnimal;
}

QString TextoLeituraForaDoRebanho(int linha, const QString &tag, const QDateTime &leitura, const QDateTime &saida)
{
    const QString formato = QStringLiteral("dd/MM/yyyy hh:mm");
    // A missing exit shows as "-"; the tag is trimmed at both ends.
    return TextoIdioma(1476)
        .arg(linha)
        .arg(tag.trimmed(), leitura.toString(formato), saida.isValid() ? saida.toString(formato) : QStringLiteral("-"));
}

ServicoLeituras::ServicoLeituras(ComandosPreparados &c, const TabelaCartoes &cartoes) : m_cmd(c), m_cartoes(cartoes) {}

ServicoLeituras::Candidato ServicoLeituras::candidato(const QVariant &id, const QVariant &categoria,
                                                      const QVariant &entrada, bool liberado)
{
    Candidato c;
    c.id = id.toInt();
    c.fora = ForaDoRebanho(categoria);
    c.liberado = liberado;
    // An unreadable entry gives an invalid date, which identificar treats as held from any day.
    c.entrada = entrada.toDate();
    return c;
}

void ServicoLeituras::lerLiberados()
{
    // Runs once per service, so numbers forgotten later still find their freed holders in this
    // cache.
    if (m_liberadosLidos)
        return;
    m_liberadosLidos = true;
    // Every freed number at once, by the numbers' index: a farm has few.
    ComandoBD &q = m_cmd.executar(QStringLiteral("SELECT ID_ANIMAL, COD_ANIMAL, TAG, FG_ID_CATEGORIA, DATA_ENTRADA "
                                                 "FROM ANIMAIS WHERE COD_ANIMAL STARTING WITH '('"));
    while (q.next()) {
        const QString codigo = SemBrancosFinais(q.value(1).toString());
        // Keyed by the code from its fourth character on, while candidatos looks up with
        // tag.mid(3, 12). Rows stay as text and become Candidatos when used.
        m_liberados[codigo.mid(3)] << QStringList{q.value(0).toString(), codigo, q.value(2).toString(),
                                                   q.value(3).toString(), q.value(4).toDate().toString(Qt::ISODate)};
    }
    ComandosPreparados::exigirFimDasLinhas(q);
}

QStringList ServicoLeituras::faltando(const QStringList &tags) const
{
    // By hash: a block of a hundred thousand readings holds as many numbers.
    QStringList faltam;
    QSet<QString> vistos;
    // Keeps first-seen order and drops empty, cached and repeated tags: ["A","","A","B"] with "B"
    // cached gives ["A"].
    for (const QString &t : tags)
        if (!t.isEmpty() && !m_porNumero.contains(t) && !vistos.contains(t)) {
            vistos.insert(t);
            faltam << t;
        }
    return faltam;
}

void ServicoLeituras::incluirLidos(const QStringList &faltam, const QList<AnimalLido> &animais)
{
    // Every missing tag gets a list, empty when no row matches, so a number with no holder is not
    // queried again.
    for (const QString &t : faltam)
        m_porNumero.insert(t, {});
    for (const AnimalLido &a : animais) {
        const auto it = m_porNumero.find(SemBrancosFinais(a.codigo.toString()));
        const int id = a.id.toInt();
        // An id already listed is skipped, so a row given twice adds one candidate.
        if (it != m_porNumero.end() &&
            std::none_of(it->cbegin(), it->cend(), [id](const Candidato &c) { return c.id == id; }))
            it->append(candidato(a.id, a.categoria, a.entrada, false));
    }
    // Only the lists read now: the others are in order already.
    for (const QString &t : faltam) {
        QList<Candidato> &l = m_porNumero[t];
        std::sort(l.begin(), l.end(), [](const Candidato &x, const Candidato &y) { return x.id < y.id; });
    }
}

void ServicoLeituras::numerosLidos(const QStringList &tags, const QList<AnimalLido> &animais)
{
    incluirLidos(faltando(tags), animais);
}

void ServicoLeituras::lerNumeros(const QStringList &tags)
{
    const QStringList faltam = faltando(tags);
    if (faltam.isEmpty())
        return;
    const QString marcas = Marcadores(LoteNumeros);
    const QString sql = QStringLiteral("SELECT ID_ANIMAL, COD_ANIMAL, FG_ID_CATEGORIA, DATA_ENTRADA FROM ANIMAIS "
                                       "WHERE COD_ANIMAL IN (%1)").arg(marcas);
    QList<AnimalLido> animais;
    for (qsizetype i = 0; i < faltam.size(); i += LoteNumeros) {
        QVariantList v;
        // Every statement has 64 markers, so one prepared text serves all batches, and the last
        // batch repeats its final number. With 70 numbers the second statement binds numbers 64 to
        // 69, then 69 again 58 times.
        for (qsizetype j = 0; j < LoteNumeros; ++j)
            v << faltam.at(std::min(i + j, faltam.size() - 1));
        ComandoBD &q = m_cmd.executar(sql, v);
        while (q.next())
            animais.append({q.value(0), q.value(1), q.value(2), q.value(3)});
        ComandosPreparados::exigirFimDasLinhas(q);
    }
    incluirLidos(faltam, animais);
}

QList<ServicoLeituras::Candidato> &ServicoLeituras::candidatos(const QString &tag)
{
    auto it = m_porNumero.find(tag);
    if (it == m_porNumero.end()) {
        lerNumeros({tag});
        it = m_porNumero.find(tag);
    }
    // The freed ones that wore the whole number, after the holders by number.
    if (tag.size() >= 4 && !CodigoJaLiberado(tag) && !m_liberadosDoNumero.contains(tag)) {
        m_liberadosDoNumero.insert(tag);
        lerLiberados();
        QList<Candidato> liberados;
        // Only holders that LiberadoDoNumero accepts for the whole tag join; a missing category
        // stays null rather than 0.
        for (const QStringList &l : m_liberados.value(tag.mid(3, 12)))
            if (LiberadoDoNumero(l.at(1), l.at(2), tag))
                liberados << candidato(l.at(0).toInt(), l.at(3).isEmpty() ? QVariant() : QVariant(l.at(3).toInt()),
                                       QDate::fromString(l.at(4), Qt::ISODate), true);
        std::sort(liberados.begin(), liberados.end(), [](const Candidato &a, const Candidato &b) { return a.id < b.id; });
        it->append(liberados);
    }
    return *it;
}

void ServicoLeituras::registrarNovo(const QString &tag, int animal)
{
    Candidato c;
    c.id = animal;
    // Prepended, not out and with no entry, so identificar takes it first for a reading on any
    // day.
    candidatos(tag).prepend(c);
}

void ServicoLeituras::esquecer(const QString &tag)
{
    m_porNumero.remove(tag);
    // Clearing this mark too makes the next candidatos re-append the number's freed holders.
    m_liberadosDoNumero.remove(tag);
}

void ServicoLeituras::registrarSaida(const QString &tag, int animal, const QDate &data, const QTime &hora)
{
    for (Candidato &c : candidatos(tag))
        if (c.id == animal && !c.fora) {
            c.fora = true;
            // As MomentoDaSaida reads it back.
            c.saidaSemHora = !hora.isValid();
            c.saida = QDateTime(data, hora.isValid() ? hora : QTime(23, 59, 59));
            // Stops identificar from replacing this exit with the one MomentoDaSaida gives.
            c.saidaLida = true;
        }
}

Identificacao ServicoLeituras::identificar(const QString &tag, const QDate &data, const QTime &hora)
{
    Identificacao r;
    if ((r.cartao = m_cartoes.buscar(tag))) {
        r.tipo = Identificacao::Cartao;
        return r;
    }
    QList<Candidato> &cs = candidatos(tag);
    // A reading without an hour counts as midnight, before any exit later that day.
    const QDateTime leitura(data, hora.isValid() ? hora : QTime(0, 0));
    // No live holder had the number before the last one that wore it left.
    QDateTime ultimaSaida;
    bool ultimaSemHora = false;
    for (Candidato &c : cs) {
        if (!c.fora)
            continue;
        // Each out candidate's exit is read once, and the latest exit is kept with its whole-day
        // flag.
        if (!c.saidaLida) {
            c.saida = MomentoDaSaida(m_cmd, c.id, &c.saidaSemHora);
            c.saidaLida = true;
        }
        if (c.saida.isValid() && (!ultimaSaida.isValid() || c.saida > ultimaSaida)) {
            ultimaSaida = c.saida;
            ultimaSemHora = c.saidaSemHora;
        }
    }
    const Candidato *vivo = nullptr, *antesDeSair = nullptr, *jaSaira = nullptr, *saiuNaBaixa = nullptr;
    for (const Candidato &c : cs) {
        if (!c.fora) {
            // A leaving without an hour is known by its day only: a holder
            // that got the number that day holds the day's readings.
            const bool depoisDaSaida = !ultimaSaida.isValid() || leitura > ultimaSaida ||
                                       (ultimaSemHora && c.entrada.isValid() && c.entrada == ultimaSaida.date() &&
                                        data == c.entrada);
            // Take a latest exit that is an untimed 10/03 and a holder that entered on 10/03. A
            // reading at 10/03 14:00 is before 23:59:59, yet it still counts for that holder.
            const bool chegara = (!c.entrada.isValid() || c.entrada <= data) && (c.liberado || depoisDaSaida);
            if (chegara) {
                r.tipo = Identificacao::Animal;
                r.animal = c.id;
                m_lidosNaBaixa.insert(c.id);
                return r;
            }
            if (!vivo)
                vivo = &c;
        } else if (c.saida.isValid() && c.saida >= leitura) {
            if (!antesDeSair || c.saida < antesDeSair->saida)
                antesDeSair = &c;
        } else if (!c.liberado && !jaSaira) {
            jaSaira = &c;
        } else if (c.liberado && !saiuNaBaixa && m_lidosNaBaixa.contains(c.id)) {
            saiuNaBaixa = &c;
        }
    }
    // An out holder that still held the number wins over a live one that had not got it yet.
    if (const Candidato *c = antesDeSair ? antesDeSair : vivo) {
        r.tipo = Identificacao::Animal;
        r.animal = c->id;
        m_lidosNaBaixa.insert(c->id);
    } else if (const Candidato *fora = jaSaira ? jaSaira : saiuNaBaixa) {
        // Out of the herd before the reading: its number kept, or freed but
        // read as that animal earlier in this download (the same file
        // applied again reads it after its leaving as the first apply did).
        r.tipo = Identificacao::Recusada;
        r.animal = fora->id;
        r.saida = fora->saida;
    }
    // With nothing matched, r stays Novo with animal 0.
    return r;
}

} // namespace bovanta
