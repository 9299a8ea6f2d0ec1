// The reproductive indices ("INDICES") and the filter window's set-up for
// the reproduction kinds.
#include "reports/filtro/tiposreproducao.h"

#include "reports/filtro/esperamotor.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/relatorios/causasmortis.h"
#include "reports/relatorios/previasreproducao.h"
#include "core/base/textos.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/regras/saidarebanho.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace bovanta {

namespace {

// The animals the indices count over: the animal range and the local, lot,
// category, regime and farm ranges of the filter; the birth and entry dates
// (animals without one pass); inactive animals left out when asked (not
// when deaths are counted); sex, aptitude, entry type (born, bought,
// external) and drafting mark.
QStringList FiltroIndices(const FiltroRelatorio &f, bool contandoMortes, QVariantMap &p)
{
    FiltroRelatorio c = f;
    c.raca = {};
    c.rebanho = {};
    c.porNascimento = c.porCadastro = false;
    c.nascidos = c.comprados = c.externos = c.transferidos = false;
    c.semInativos = f.semInativos && !contandoMortes;
    QStringList linhas;
    const QString animais = FaixaAnimais(c, p);
    if (!animais.isEmpty())
        linhas << animais;
    linhas << CondicoesComuns(c, p);

    const QDate desde(1901, 1, 1), hoje = QDate::currentDate();
    auto ou = [](const QDate &d, const QDate &padrao) { return d.isValid() ? d : padrao; };
    linhas << QStringLiteral("((a.DATA_NASCIMENTO BETWEEN :P20 AND :P21) or (a.DATA_NASCIMENTO IS NULL))");
    p.insert(QStringLiteral("P20"), ou(f.nascimentoInicio, desde));
    p.insert(QStringLiteral("P21"), ou(f.nascimentoFim, hoje));
    // Deaths are counted among the animals that entered in the period.
    linhas << QStringLiteral("((a.DATA_ENTRADA BETWEEN :P23 AND :P24) or (a.DATA_ENTRADA IS NULL))");
    p.insert(QStringLiteral("P23"), contandoMortes ? f.pesagemInicio : ou(f.cadastroInicio, desde));
    p.insert(QStringLiteral("P24"), contandoMortes ? f.pesagemFim : ou(f.cadastroFim, hoje));

    QStringList origens;
    if (f.nascidos)
        origens << QStringLiteral("a.ORIGEM = 'N'");
    if (f.comprados)
        origens << QStringLiteral("a.ORIGEM = 'C'");
    if (f.externos)
        origens << QStringLiteral("a.ORIGEM = 'E'");
    if (origens.size() == 1 || origens.size() == 2)
        linhas << QLatin1Char('(') + origens.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return linhas;
}

// Runs one counting statement: head + " WHERE " + conditions; the values of
// its columns (a null sum is 0).
QSqlError ContarIndice(const QString &conexao, const QString &cabeca, const QStringList &condicoes,
                       const QVariantMap &parametros, int colunas, std::vector<long long> &valores)
{
    Consulta q(conexao);
    q.definirSQL({cabeca, QStringLiteral("WHERE ") + condicoes.join(QStringLiteral(" AND "))});
    for (auto i = parametros.cbegin(); i != parametros.cend(); ++i)
        q.definirParametro(i.key(), i.value());
    // The count runs where the report's wait stays live (its Cancel answers).
    bool aberta = false;
    ExecutarEmEspera(conexao, [&] {
        aberta = q.abrir();
        if (aberta)
            q.buscarTudo();
    });
    if (!aberta)
        return q.ultimoErro();
    valores.assign(size_t(colunas), 0);
    for (int c = 0; q.quantidadeCarregada() > 0 && c < colunas; ++c)
        valores[size_t(c)] = q.valorEm(0, c).toLongLong();
    return {};
}

} // namespace

QSqlError CalcularIndicesReprodutivos(const FiltroRelatorio &f, const QString &conexao, IndicesReprodutivos &r)
{
    r.colunas = QStringList(13, QString());
    // One counting statement over the animals of the indices' filter (the
    // deaths' own when `mortes`), the period named :P30 and :P31; its columns
    // go to these columns of the row.
    auto contar = [&](const QString &cabeca, bool mortes, std::initializer_list<int> destinos) {
        QVariantMap p{{QStringLiteral("P30"), f.pesagemInicio}, {QStringLiteral("P31"), f.pesagemFim}};
        const QStringList condicoes = FiltroIndices(f, mortes, p);
        std::vector<long long> v;
        const QSqlError erro = ContarIndice(conexao, cabeca, condicoes, p, int(destinos.size()), v);
        size_t i = 0;
        for (const int coluna : destinos)
            r.colunas[coluna] = QString::number(erro.isValid() ? 0 : v[i++]);
        return erro;
    };
    // The animals' filter lives on their rows, and looking an animal up costs
    // the engine more than anything else these counts do: the counts over
    // the same animals are gathered per animal first, in one statement, and
    // each animal is looked up once.
    const QSqlError erros[] = {
        // Per animal, from three reads gathered by animal:
        // - birth rate: the pregnancies diagnosed in the period (a cow's
        //   positive diagnoses of one covering are one pregnancy), and those
        //   whose covering brought a birth (an abortion is no birth; a
        //   stillborn calf is); fertility's pregnant females: those with a
        //   positive diagnosis of a covering of the period. One row per cow
        //   and covering from the positive diagnoses.
        // - fertility: whether the female was covered in the period.
        // - neonatal mortality: stillborn calves (type 5) against live births
        //   (every other type, a birth without a type too). An abortion
        //   (type 8) is neither.
        contar(QStringLiteral(
                   "SELECT SUM(X.DIAGNOSTICOS) AS DIAGNOSTICOS, SUM(X.NASCIDOS) AS NASCIDOS, COUNT(CASE WHEN X.PRENHA "
                   "= 1 THEN 1 END) AS PRENHAS, COUNT(CASE WHEN X.COBERTA = 1 THEN 1 END) AS TOT_COB, SUM(X.MORTOS) AS "
                   "TOT_MORTOS, SUM(X.VIVOS) AS TOT_VIVOS FROM (SELECT U.FG_ID_ANIMAL, SUM(U.DIAGNOSTICOS) AS "
                   "DIAGNOSTICOS, SUM(U.NASCIDOS) AS NASCIDOS, MAX(U.PRENHA) AS PRENHA, MAX(U.COBERTA) AS COBERTA, "
                   "SUM(U.MORTOS) AS MORTOS, SUM(U.VIVOS) AS VIVOS FROM (SELECT G.FG_ID_ANIMAL, G.NO_PERIODO AS "
                   "DIAGNOSTICOS, CASE WHEN G.NO_PERIODO = 1 AND EXISTS(SELECT 1 FROM PARTOS P WHERE P.FG_ID_ANIMAL = "
                   "G.FG_ID_ANIMAL AND P.DATA_COBERTURA = G.DATA_COBERTURA AND P.FG_ID_TIPO_PARTO IS DISTINCT FROM 8) "
                   "THEN 1 ELSE 0 END AS NASCIDOS, G.COBERTURA_NO_PERIODO AS PRENHA, 0 AS COBERTA, 0 AS MORTOS, 0 AS "
                   "VIVOS FROM (SELECT B.FG_ID_ANIMAL, B.DATA_COBERTURA, MAX(CASE WHEN B.DATA BETWEEN :P30 AND :P31 "
                   "THEN 1 ELSE 0 END) AS NO_PERIODO, MAX(CASE WHEN B.DATA_COBERTURA BETWEEN :P30 AND :P31 THEN 1 "
                   "ELSE 0 END) AS COBERTURA_NO_PERIODO FROM DIAGNOSTICOS B WHERE B.PRENHA = 'S' AND (B.DATA BETWEEN "
                   ":P30 AND :P31 OR B.DATA_COBERTURA BETWEEN :P30 AND :P31) GROUP BY B.FG_ID_ANIMAL, "
                   "B.DATA_COBERTURA) G UNION ALL SELECT DISTINCT C.FG_ID_ANIMAL, 0, 0, 0, 1, 0, 0 FROM COBERTURAS "
                   "C WHERE C.DATA BETWEEN :P30 AND :P31 UNION ALL SELECT P.FG_ID_ANIMAL, 0, 0, 0, 0, CASE WHEN "
                   "P.FG_ID_TIPO_PARTO = 5 THEN 1 ELSE 0 END, CASE WHEN P.FG_ID_TIPO_PARTO IS DISTINCT FROM 5 AND "
                   "P.FG_ID_TIPO_PARTO IS DISTINCT FROM 8 THEN 1 ELSE 0 END FROM PARTOS P WHERE P.DATA BETWEEN :P30 "
                   "AND :P31) U GROUP BY U.FG_ID_ANIMAL) X JOIN ANIMAIS A ON X.FG_ID_ANIMAL = A.ID_ANIMAL"),
               false, {1, 2, 4, 5, 10, 11}),
        // Mortality: deaths of the period among the animals of the selection
        // (a sale recorded on the card is no death), and the animals. The
        // write-offs are looked up for the dead animals only.
        contar(QStringLiteral("SELECT SUM(CASE WHEN A.FG_ID_CATEGORIA = %1 THEN (SELECT COUNT(*) FROM "
                              "DADOS_SANITARIOS B WHERE B.FG_ID_ANIMAL = A.ID_ANIMAL AND (B.DATA BETWEEN :P30 AND "
                              ":P31) AND %2) ELSE 0 END) AS TOT_MOR, COUNT(A.ID_ANIMAL) AS TOTAL FROM ANIMAIS A")
                   .arg(CategoriaMorto)
                   .arg(CondicaoMorte(QStringLiteral("B"), QStringLiteral("A"))),
               true, {7, 8}),
    };
    for (const QSqlError &e : erros)
        if (e.isValid())
            return e;
    auto n = [&r](int c) { return r.colunas[c].toLongLong(); };
    r.colunas[3] = TaxaIndice(n(2), n(1));
    r.colunas[6] = TaxaIndice(n(4), n(5));
    r.colunas[9] = TaxaIndice(n(7), n(8));
    r.colunas[12] = TaxaIndice(n(10), n(11));
    return {};
}

SqlRelatorio TipoIndices::montarSql(const ExecucaoRelatorio &) const
{
    // The counts are their own statements (CalcularIndicesReprodutivos).
    SqlRelatorio s;
    s.linhas = {QStringLiteral("SELECT 1 FROM RDB$DATABASE")};
    return s;
}

FimRelatorio TipoIndices::entregar(ExecucaoRelatorio &e, Consulta &)
{
    if (const QSqlError erro = CalcularIndicesReprodutivos(e.filtro, e.conexao, indices); erro.isValid()) {
        TratarErroBD(erro);
        return FimRelatorio::Erro;
    }
    return VisualizarGrade(e, {QStringList(13, QString()), indices.colunas}, 13, [&] { return TfmPINDICES(e); });
}

void ConfigurarFiltroReproducao(TfmLSTANI &j, const QString &tipo)
{
    const bool periodo = tipo == QLatin1String("INDICES") || tipo == QLatin1String("AVALIACAO_REPRODUTIVA_FEMEAS")
                         || tipo == QLatin1String("ACOMPANHAMENTO_MACHOS") || tipo == QLatin1String("NASCIMENTOS");
    const bool cobertura = tipo == QLatin1String("COBERTURAS") || tipo == QLatin1String("REPRODUCAO");
    if (!periodo && !cobertura)
        return;
    auto *labeGPD = j.findChild<QLabel *>(QStringLiteral("labeGPD"));
    j.ckPESO->setChecked(false);
    j.ckPESO->setEnabled(false);
    j.ckPESO->hide();
    j.gbPES->setEnabled(true);
    j.dtPES1->setEnabled(true);
    j.dtPES2->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{j.lbKG, j.edPES1, j.edPES2, j.edGPD1, j.edGPD2, labeGPD})
        if (w)
            w->hide();
    if (periodo) {
        j.lbPES->hide();
        j.gbPES->setTitle(TextoIdioma(634));
    }
    if (tipo == QLatin1String("ACOMPANHAMENTO_MACHOS")) {
        j.gbPES->setTitle(TextoIdioma(635));
        j.ckMACHO->setChecked(true);
        j.ckMACHO->setEnabled(false);
        j.ckFEMEA->setChecked(false);
        j.ckFEMEA->setEnabled(true);
        j.ckCORTE->setEnabled(false);
        j.ckLEITE->setEnabled(false);
    } else if (tipo == QLatin1String("AVALIACAO_REPRODUTIVA_FEMEAS")) {
        j.gbPES->setTitle(TextoIdioma(635));
        j.ckMACHO->setChecked(false);
        j.ckMACHO->setEnabled(false);
        j.ckFEMEA->setChecked(true);
        j.ckFEMEA->setEnabled(false);
    }
    if (cobertura) {
        j.gbPES->setTitle(TextoIdioma(635));
        j.lbPES->setText(TextoIdioma(38));
        j.lbPES->setBuddy(j.cbCOB);
        j.cbCOB->show();
        j.cbCOB->setCurrentIndex(2);
        j.ckMACHO->setChecked(false);
        j.ckMACHO->setEnabled(false);
    }
}

} // namespace bovanta
