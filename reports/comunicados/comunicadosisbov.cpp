/*
 * Prepares the data for SISBOV notices. A subtype is classified as entry, exit, imported or death,
 * and that kind decides the nine grid columns and how each animal's map becomes a grid row; death
 * rows also need a per-animal query. SelecaoComunicado keeps those rows, with "S" or "N" in column
 * 0 as the mark. marcadas passes the marked rows to the Linhas* functions, which cut each value to
 * the notice's field width. The remaining functions keep a running notice number in CTRL.INI, read
 * establishments by code, and build the parameter maps for the notice headers.
 */
#include "reports/comunicados/comunicadosisbov.h"

#include "reports/relatorios/causasmortis.h"

#include "reports/filtro/ordenacaograde.h"
#include "core/base/arquivoini.h"
#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

namespace bovanta {

namespace {

// Section and key of the notice counter inside CTRL.INI.
const QString SecaoContador = QStringLiteral("PRADELINKO");
const QString ChaveContador = QStringLiteral("CTRL");

// A valid date is formatted. Anything else, such as empty or free text, is returned as its plain
// string.
QString textoData(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? FormatarData(d) : v.toString();
}

// The 6 characters from the 9th of a SISBOV number: the management number.
QString manejoDoSisbov(const QString &sisbov)
{
    // Zero-based indices 8 to 13. For example, "ABCDEFGHIJKLMNO" gives "IJKLMN". A shorter string
    // gives fewer characters or an empty string.
    return sisbov.mid(8, 6);
}

// A notice's rows: the fields in order with their widths, each row's values
// taken from the grid row by the function and cut to the field's width.
template <class F>
TabelaDados linhasCortadas(const QVector<QStringList> &marcadas, const QList<std::pair<QString, int>> &campos,
                           F valores)
{
    // The field names become the table's column names, in the same order as the widths.
    QStringList nomes;
    for (const auto &c : campos)
        nomes << c.first;
    TabelaDados t(nomes);
    for (const QStringList &l : marcadas) {
        const QStringList v = valores(l);
        QVariantList linha;
        for (int i = 0; i < campos.size(); ++i)
            linha << v.value(i).left(campos.at(i).second);
        t.adicionar(linha);
    }
    return t;
}

} // namespace

// Any text not recognised, including "Morte" itself, is classified as a death. The exit subtype is
// accepted with or without the accent.
TipoComunicado ClassificarComunicado(const QString &subtipo)
{
    if (subtipo == QLatin1String("Entrada"))
        return TipoComunicado::Entrada;
    if (subtipo == QStringLiteral("Saída") || subtipo == QLatin1String("Saida"))
        return TipoComunicado::Saida;
    if (subtipo == QLatin1String("Importados"))
        return TipoComunicado::Importados;
    return TipoComunicado::Morte;
}

bool ComunicadoComGuias(TipoComunicado tipo)
{
    return tipo == TipoComunicado::Entrada || tipo == TipoComunicado::Saida;
}

// Only the exact subtype "Morte" gets the death title. Any other subtype that is neither entry nor
// exit gets the imported-animals title.
QString TituloFiltroGTA(const QString &subtipo)
{
    switch (ClassificarComunicado(subtipo)) {
    case TipoComunicado::Entrada:
        return QStringLiteral("Comunicado de Entrada de Animais (filtro)");
    case TipoComunicado::Saida:
        return QStringLiteral("Comunicado de Saída de Animais (filtro)");
    default:
        break;
    }
    if (subtipo == QLatin1String("Morte"))
        return QStringLiteral("Comunicado de Morte de Animais (filtro)");
    return QStringLiteral("Identificação de Animais Importados (filtro)");
}

// The columns, each with its pixel width, follow the same order as the values LinhaGradeGTA
// produces for the same kind. Column 0 is the mark column.
std::array<ColunaGradeGTA, 9> ColunasGradeGTA(TipoComunicado tipo)
{
    const auto t = [](int n) { return TextoIdioma(n); };
    switch (tipo) {
    case TipoComunicado::Entrada:
    case TipoComunicado::Saida:
        return {{{t(244), 75}, {t(64), 120}, {RotuloBrinco, 120}, {t(128), 45}, {t(84), 130}, {t(126), 80},
                 {t(72), 120}, {t(400), 130}, {t(135), 85}}};
    case TipoComunicado::Importados:
        return {{{t(244), 75}, {t(64), 120}, {RotuloBrinco, 120}, {t(400), 120},
                 {t(197) + QStringLiteral(" (meses)"), 100}, {t(126), 80}, {t(128), 40},
                 {QStringLiteral("Dt. Identif."), 90}, {QStringLiteral("Tipo Identif."), 155}}};
    case TipoComunicado::Morte:
        break;
    }
    return {{{t(244), 75}, {t(64), 140}, {QStringLiteral("Manejo"), 120}, {t(400), 80}, {t(128), 40}, {t(126), 80},
             {QStringLiteral("Morte"), 80}, {QStringLiteral("Tipo Morte"), 120}, {QStringLiteral("Destino"), 155}}};
}

// Returns nullopt, and the error when one is wanted, only when the query fails. An animal with no
// matching death row gives an empty DadosMorte.
std::optional<DadosMorte> LerDadosMorte(const QString &conexao, const QString &codigoAnimal, QSqlError *erro)
{
    Consulta qrMortes(conexao);
    qrMortes.setObjectName(QStringLiteral("qrMortes"));
    qrMortes.definirSQL({QStringLiteral("SELECT c.descricao AS Tipo_Morte, d.data AS Data_Morte, d.observacao AS Obs_Morte"),
                         QStringLiteral("FROM dados_sanitarios d, causas_mortis c, animais a"),
                         QStringLiteral("WHERE d.fg_id_causa_mortis = c.id_causas_mortis"),
                         QStringLiteral(" AND a.id_animal = d.fg_id_animal"),
                         // a death, not the write-off the card records for a sale
                         QStringLiteral(" AND ") + CondicaoMorte(QStringLiteral("d"), QStringLiteral("a")),
                         QStringLiteral(" AND a.cod_animal = :P00")});
    qrMortes.definirParametro(QStringLiteral("P00"), codigoAnimal);
    if (!qrMortes.abrir()) {
        if (erro)
            *erro = qrMortes.ultimoErro();
        return std::nullopt;
    }
    DadosMorte m;
    // When several rows match, only the current one after opening is used.
    if (!qrMortes.vazia()) {
        m.tipo = qrMortes.valor(QStringLiteral("TIPO_MORTE")).toString();
        m.data = qrMortes.valor(QStringLiteral("DATA_MORTE")).toDate();
        m.observacao = qrMortes.valor(QStringLiteral("OBS_MORTE")).toString();
    }
    return m;
}

// Every row starts with "S", so all animals start marked.
QStringList LinhaGradeGTA(TipoComunicado tipo, const QVariantMap &animal, const DadosMorte &morte, const QDate &hoje)
{
    const auto v = [&animal](const char *coluna) { return animal.value(QLatin1String(coluna)).toString(); };
    const QString nascimento = textoData(animal.value(QStringLiteral("DATA_NASCIMENTO")));
    switch (tipo) {
    case TipoComunicado::Entrada:
    case TipoComunicado::Saida:
        return {QStringLiteral("S"), v("CODIGO"), v("NOME"), v("SEXO"), v("CATEGORIA"), nascimento, v("TAG"),
                v("RACA"), textoData(animal.value(QStringLiteral("DATA_ATUALIZACAO")))};
    case TipoComunicado::Importados: {
        const QDate nasc = animal.value(QStringLiteral("DATA_NASCIMENTO")).toDate();
        // Age in whole 30-day months. For example, 400 days gives 13. A missing or invalid birth
        // date gives 0.
        const qint64 meses = nasc.isValid() ? nasc.daysTo(hoje) / 30 : 0;
        return {QStringLiteral("S"), v("CODIGO"), v("NOME"), v("RACA"), QString::number(meses), nascimento, v("SEXO"),
                QStringLiteral("99/99/9999"), QStringLiteral("Brinco e Botton")};
    }
    case TipoComunicado::Morte:
        break;
    }
    // Death row: column 5 is the birth date, 6 the death date, 7 the death type, and 8 the first
    // 15 characters of the observation.
    return {QStringLiteral("S"), v("CODIGO"), v("NOME"), v("RACA"), v("SEXO"), nascimento,
            morte.data.isValid() ? FormatarData(morte.data) : QString(), morte.tipo, morte.observacao.left(15)};
}

// Both dates are texts, and either one invalid gives an empty class. For example, 800 days gives
// "24-36" and 1080 days gives "+36". A death before birth gives "0-12".
QString ClasseIdadeMorte(const QString &nascimento, const QString &morte)
{
    if (!DataValida(nascimento) || !DataValida(morte))
        return {};
    const qint64 dias = TextoParaData(nascimento).daysTo(TextoParaData(morte));
    if (dias >= 1080)
        return QStringLiteral("+36");
    if (dias >= 720)
        return QStringLiteral("24-36");
    if (dias >= 360)
        return QStringLiteral("12-24");
    return QStringLiteral("0-12");
}

SelecaoComunicado::SelecaoComunicado(const QString &subtipo)
    : m_subtipo(subtipo)
    , m_tipo(ClassificarComunicado(subtipo))
{
}

// Rows start from scratch, and animals with an empty NOME are skipped. For death notices each
// animal runs its own query, and the first failure stops with false, keeping only the rows built
// before it.
bool SelecaoComunicado::preencher(const QVariantList &animais, const QString &conexao, const QDate &hoje,
                                  QSqlError *erro)
{
    m_linhas.clear();
    for (const QVariant &a : animais) {
        const QVariantMap animal = a.toMap();
        if (animal.value(QStringLiteral("NOME")).toString().isEmpty())
            continue;
        DadosMorte morte;
        if (m_tipo == TipoComunicado::Morte) {
            const auto lida = LerDadosMorte(conexao, animal.value(QStringLiteral("CODIGO")).toString(), erro);
            if (!lida)
                return false;
            morte = *lida;
        }
        m_linhas << LinhaGradeGTA(m_tipo, animal, morte, hoje);
    }
    return true;
}

void SelecaoComunicado::adicionar(const QStringList &linha)
{
    m_linhas << linha;
}

bool SelecaoComunicado::marcado(int i) const
{
    // An index out of range counts as unmarked.
    return i >= 0 && i < m_linhas.size() && m_linhas.at(i).value(0) == QLatin1String("S");
}

void SelecaoComunicado::alternar(int i)
{
    if (i < 0 || i >= m_linhas.size())
        return;
    // A row whose first value is neither "S" nor "N" becomes "S".
    m_linhas[i][0] = marcado(i) ? QStringLiteral("N") : QStringLiteral("S");
}

void SelecaoComunicado::marcarTodos()
{
    const bool marcar = m_textoMarcar == QLatin1String("Marcar todos");
    m_textoMarcar = marcar ? QStringLiteral("Desmarcar todos") : QStringLiteral("Marcar todos");
    for (QStringList &l : m_linhas)
        l[0] = marcar ? QStringLiteral("S") : QStringLiteral("N");
}

bool SelecaoComunicado::algumMarcado() const
{
    for (int i = 0; i < m_linhas.size(); ++i)
        if (marcado(i))
            return true;
    return false;
}

QVector<QStringList> SelecaoComunicado::marcadas() const
{
    QVector<QStringList> m;
    for (int i = 0; i < m_linhas.size(); ++i)
        if (marcado(i))
            m << m_linhas.at(i);
    return m;
}

TabelaDados LinhasComunicadoSaida(const QVector<QStringList> &marcadas)
{
    // Entry and exit grid rows are mapped to the notice fields: BRINCO from column 1, SEXO from 3,
    // CATEGORIA from 4, DTNASC from 5, MICROCHIP from 6, RACA from 7, and SISBOV from column 2.
    return linhasCortadas(marcadas,
                          {{QStringLiteral("BRINCO"), 15}, {QStringLiteral("SEXO"), 1}, {QStringLiteral("CATEGORIA"), 15},
                           {QStringLiteral("DTNASC"), 10}, {QStringLiteral("MICROCHIP"), 15}, {QStringLiteral("RACA"), 20},
                           {QStringLiteral("SISBOV"), 15}},
                          [](const QStringList &l) {
                              return QStringList{l.value(1), l.value(3), l.value(4), l.value(5), l.value(6), l.value(7),
                                                 l.value(2)};
                          });
}

TabelaDados LinhasIdentificacaoImportados(const QVector<QStringList> &marcadas)
{
    return linhasCortadas(marcadas,
                          {{QStringLiteral("SISBOV"), 15}, {QStringLiteral("MANEJO"), 15}, {QStringLiteral("RACA"), 2},
                           {QStringLiteral("IDADE"), 15}, {QStringLiteral("DTNASC"), 10}, {QStringLiteral("SEXO"), 1},
                           {QStringLiteral("DATAID"), 10}, {QStringLiteral("TIPOID"), 30}, {QStringLiteral("NInterno"), 20}},
                          [](const QStringList &l) {
                              // The imported row's column 2 is cut to 15 characters before the
                              // management number is taken from it. NInterno comes from column 1,
                              // and RACA keeps only 2 characters.
                              const QString sisbov = l.value(2).left(15);
                              return QStringList{sisbov,     manejoDoSisbov(sisbov), l.value(3), l.value(4), l.value(5),
                                                 l.value(6), l.value(7),             l.value(8), l.value(1)};
                          });
}

TabelaDados LinhasComunicadoMorte(const QVector<QStringList> &marcadas)
{
    QList<std::pair<QString, int>> campos;
    for (const char *c : {"NInterno", "SISBOV", "Manejo", "Raca", "Sexo", "DtMorte", "TipoMorte", "Obs", "Era"})
        campos.append({QLatin1String(c), 20});
    return linhasCortadas(marcadas, campos, [](const QStringList &l) {
        // NInterno is always empty. DtMorte comes from column 6, and the age class (Era) is
        // derived from the birth date in column 5 and the death date in column 6. All fields are
        // 20 wide.
        return QStringList{QString(),  l.value(2), manejoDoSisbov(l.value(2)), l.value(3), l.value(4),
                           l.value(6), l.value(7), l.value(8),                 ClasseIdadeMorte(l.value(5), l.value(6))};
    });
}

QString TextoGuia(const QString &digitado)
{
    // Keeps at most 6 characters and pads with spaces to exactly 6.
    return PreencherTexto(digitado.left(6), QStringLiteral(" "), 6, true);
}

QString ArquivoContadorComunicados(const QString &pastaPrograma)
{
    // The folder is joined without a separator, so it must already end with one.
    return pastaPrograma + QStringLiteral("CTRL.INI");
}

// Each call uses up a number, because it is written before it is returned. With no file the number
// is 1. For example, a stored 41 writes 42 and returns 42 padded with zeros to six characters.
QString NumerarComunicado(const QString &pastaPrograma)
{
    ArquivoIni ini(ArquivoContadorComunicados(pastaPrograma));
    int numero = 1;
    if (ini.existe())
        numero = TextoParaInteiro(ini.readString(SecaoContador, ChaveContador)) + 1;
    ini.writeString(SecaoContador, ChaveContador, QString::number(numero));
    return PreencherTexto(QString::number(numero), QStringLiteral("0"), 6, false);
}

QStringList ColunasEstabelecimento()
{
    // The order here only shapes the SELECT. EstabelecimentoAtual reads by column name, and
    // ID_ORIGEM_DESTINO is never read.
    return {QStringLiteral("ID_ORIGEM_DESTINO"), QStringLiteral("CODIGO"),   QStringLiteral("NOME"),
            QStringLiteral("ENDERECO"),          QStringLiteral("BAIRRO"),   QStringLiteral("CIDADE"),
            QStringLiteral("UF"),                QStringLiteral("PROPRIETARIO"), QStringLiteral("NIRF"),
            QStringLiteral("INCRA"),             QStringLiteral("CPF"),      QStringLiteral("CNPJ"),
            QStringLiteral("INSCRICAO_ESTADUAL"), QStringLiteral("PR")};
}

Estabelecimento EstabelecimentoAtual(const Consulta &q)
{
    const auto v = [&q](const char *coluna) { return q.valor(QLatin1String(coluna)).toString(); };
    // This is positional aggregate initialisation, so this order has to follow the declaration
    // order of Estabelecimento's fields.
    return {v("CODIGO"), v("NOME"), v("ENDERECO"), v("BAIRRO"), v("CIDADE"), v("UF"), v("PROPRIETARIO"),
            v("NIRF"), v("INCRA"), v("CPF"), v("CNPJ"), v("INSCRICAO_ESTADUAL"), v("PR")};
}

std::optional<Estabelecimento> LerEstabelecimento(const QString &conexao, const QString &codigo, QSqlError *erro)
{
    Consulta qrORI(conexao);
    qrORI.setObjectName(QStringLiteral("qrORI"));
    qrORI.definirSQL({QStringLiteral("SELECT ") + ColunasEstabelecimento().join(QLatin1Char(',')),
                      QStringLiteral("FROM ORIGEM_DESTINOS"), QStringLiteral("WHERE CODIGO = :P00")});
    qrORI.definirParametro(QStringLiteral("P00"), codigo);
    if (!qrORI.abrir()) {
        if (erro)
            *erro = qrORI.ultimoErro();
        return std::nullopt;
    }
    // An unknown code gives an empty Estabelecimento. nullopt means only that the query failed.
    if (qrORI.vazia())
        return Estabelecimento{};
    return EstabelecimentoAtual(qrORI);
}

// Keys: CTRL, then GTA1 to GTA6 (an absent guide gives an empty value), QTD_ANI, and the ten
// establishment fields twice. The prefix "o" is for the farm and "d" for the chosen establishment;
// for example, oCPF and dCPF.
ParametrosComunicado ParametrosComunicadoSaida(const QString &numero, const QStringList &guias,
                                               const Estabelecimento &fazenda, const Estabelecimento &escolhido,
                                               int quantidade)
{
    ParametrosComunicado p;
    p.insert(QStringLiteral("CTRL"), numero);
    for (int i = 0; i < 6; ++i)
        p.insert(QStringLiteral("GTA%1").arg(i + 1), guias.value(i));
    const auto estabelecimento = [&p](const QString &prefixo, const Estabelecimento &e) {
        p.insert(prefixo + QStringLiteral("PROD"), e.proprietario);
        p.insert(prefixo + QStringLiteral("CPF"), e.cpf);
        p.insert(prefixo + QStringLiteral("CNPJ"), e.cnpj);
        p.insert(prefixo + QStringLiteral("INSC"), e.inscricao);
        p.insert(prefixo + QStringLiteral("PR"), e.pr);
        p.insert(prefixo + QStringLiteral("PROP"), e.nome);
        p.insert(prefixo + QStringLiteral("MUNIC"), e.cidade);
        p.insert(prefixo + QStringLiteral("UF"), e.uf);
        p.insert(prefixo + QStringLiteral("NIRF"), e.nirf);
        p.insert(prefixo + QStringLiteral("INCRA"), e.incra);
    };
    estabelecimento(QStringLiteral("o"), fazenda);
    p.insert(QStringLiteral("QTD_ANI"), QString::number(quantidade));
    estabelecimento(QStringLiteral("d"), escolhido);
    return p;
}

ParametrosComunicado ParametrosComunicadoFazenda(const Estabelecimento &fazenda, int total)
{
    // Unlike the exit parameters, this map includes the address (oENDE) and repeats the owner as
    // oRESP.
    ParametrosComunicado p{{QStringLiteral("oPROD"), fazenda.proprietario}, {QStringLiteral("oCPF"), fazenda.cpf},
                           {QStringLiteral("oCNPJ"), fazenda.cnpj},         {QStringLiteral("oPROP"), fazenda.nome},
                           {QStringLiteral("oINSC"), fazenda.inscricao},    {QStringLiteral("oENDE"), fazenda.endereco},
                           {QStringLiteral("oMUNIC"), fazenda.cidade},      {QStringLiteral("oUF"), fazenda.uf},
                           {QStringLiteral("oNIRF"), fazenda.nirf},         {QStringLiteral("oINCRA"), fazenda.incra},
                           {QStringLiteral("oRESP"), fazenda.proprietario}};
    // A negative total leaves oTOT out of the map.
    if (total >= 0)
        p.insert(QStringLiteral("oTOT"), QString::number(total));
    return p;
}

} // namespace bovanta
