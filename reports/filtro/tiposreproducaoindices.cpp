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

// Runs one counting statement: head + " WHERE " + conditions (+ tail); the
// values of its columns (a null sum is 0).
QSqlError ContarIndice(const QString &conexao, const QString &cabeca, const QStringList &condicoes,
                       const QVariantMap &parametros, int colunas, std::vector<long long> &valores,
                       const QString &cauda)
{
    Consulta q(conexao);
    QStringList linhas{cabeca, QStringLiteral("WHERE ") + condicoes.join(QStringLiteral(" AND "))};
    if (!cauda.isEmpty())
        linhas << cauda;
    q.definirSQL(linhas);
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
    auto contar = [&](const char *cabeca, const QStringList &proprias, bool mortes, bool comPeriodo,
                      std::initializer_list<int> destinos, const char *cauda = "") {
        QVariantMap p;
        if (comPeriodo) {
            p.insert(QStringLiteral("P30"), f.pesagemInicio);
            p.insert(QStringLiteral("P31"), f.pesagemFim);
        }
        const QStringList condicoes = proprias + FiltroIndices(f, mortes, p);
        std::vector<long long> v;
        const QSqlError erro =
            ContarIndice(conexao, QLatin1String(cabeca), condicoes, p, int(destinos.size()), v, QLatin1String(cauda));
        size_t i = 0;
        for (const int coluna : destinos)
            r.colunas[coluna] = QString::number(erro.isValid() ? 0 : v[i++]);
        return erro;
    };
    const QString periodo = QStringLiteral("(B.DATA BETWEEN :P30 AND :P31)");
    const QSqlError erros[] = {
        // Birth rate: the pregnancies diagnosed in the period (a cow's positive
        // diagnoses of one covering are one pregnancy), and those whose
        // covering brought a birth (an abortion is no birth; a stillborn calf is).
        contar("SELECT COUNT(*) AS DIAGNOSTICOS, SUM(CASE WHEN EXISTS(SELECT 1 FROM PARTOS P WHERE P.FG_ID_ANIMAL = "
               "X.FG_ID_ANIMAL AND P.DATA_COBERTURA = X.DATA_COBERTURA AND P.FG_ID_TIPO_PARTO IS DISTINCT FROM 8) "
               "THEN 1 ELSE 0 END) AS NASCIDOS FROM (SELECT DISTINCT B.FG_ID_ANIMAL, B.DATA_COBERTURA FROM "
               "DIAGNOSTICOS B JOIN ANIMAIS A ON B.FG_ID_ANIMAL = A.ID_ANIMAL",
               {QStringLiteral("B.PRENHA = 'S'"), periodo}, false, true, {1, 2}, ") X"),
        // Fertility: females pregnant from coverings of the period, females covered in it.
        contar("SELECT COUNT(DISTINCT B.FG_ID_ANIMAL) as PRENHAS FROM DIAGNOSTICOS B JOIN ANIMAIS A ON B.FG_ID_ANIMAL "
               "= A.ID_ANIMAL",
               {QStringLiteral("(B.DATA_COBERTURA BETWEEN :P30 AND :P31)"), QStringLiteral("B.PRENHA = 'S'")}, false,
               true, {4}),
        contar("SELECT COUNT(DISTINCT B.FG_ID_ANIMAL) as TOT_COB FROM COBERTURAS B JOIN ANIMAIS A ON B.FG_ID_ANIMAL = "
               "A.ID_ANIMAL",
               {periodo}, false, true, {5}),
        // Mortality: deaths of the period among the animals of the selection
        // (a sale recorded on the card is no death).
        contar("SELECT COUNT(B.FG_ID_ANIMAL) AS TOT_MOR FROM DADOS_SANITARIOS B JOIN ANIMAIS A ON B.FG_ID_ANIMAL = "
               "A.id_animal",
               {periodo, CondicaoMorte(QStringLiteral("B"), QStringLiteral("A"))}, true, true, {7}),
        contar("SELECT COUNT(A.ID_ANIMAL) AS TOTAL FROM ANIMAIS A", {}, true, false, {8}),
        // Neonatal mortality: stillborn calves (type 5) against live births
        // (every other type, a birth without a type too). An abortion (type
        // 8) is neither.
        contar("SELECT SUM(CASE WHEN B.FG_ID_TIPO_PARTO = 5 THEN 1 ELSE 0 END) AS TOT_MORTOS, SUM(CASE WHEN "
               "B.FG_ID_TIPO_PARTO IS DISTINCT FROM 5 AND B.FG_ID_TIPO_PARTO IS DISTINCT FROM 8 THEN 1 ELSE 0 END) AS "
               "TOT_VIVOS FROM PARTOS B JOIN ANIMAIS A ON B.FG_ID_ANIMAL = A.ID_ANIMAL",
               {periodo}, false, true, {10, 11}),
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
