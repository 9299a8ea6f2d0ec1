// The reproduction history and evaluation kinds: "REPRODUCAO",
// "AVALIACAO_REPRODUTIVA_FEMEAS", "ACOMPANHAMENTO_MACHOS".
#include "reports/filtro/tiposreproducao.h"

#include "reports/filtro/esperamotor.h"
#include "reports/relatorios/previasreproducao.h"
#include "core/base/rotinas.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

QString TextoColunaReproducao(const Consulta &q, int linha, int coluna)
{
    return coluna < 0 ? QString() : q.valorEm(linha, coluna).toString().trimmed();
}

QVariantMap ParametrosPeriodoCobertura(const FiltroRelatorio &f)
{
    return {{QStringLiteral("P30"), f.pesagemInicio}, {QStringLiteral("P31"), f.pesagemFim}};
}

// A cow's calving of one covering: the first birth row (twins recorded as
// two births on one covering give one line). Joined once per covering
// through the cow's index; "no earlier birth of the covering" picks the
// first of them. The "+ 0" keeps the engine off the births' key: left
// bare, "ID_PARTO <" has it walk that key's range below each birth (every
// birth of the farm recorded before it) and AND it with the cow's index,
// ten times slower on a large farm than the cow's few births read alone.
constexpr const char *JuncaoPartoDaCobertura =
    "LEFT JOIN PARTOS P ON P.FG_ID_ANIMAL = C.FG_ID_ANIMAL AND P.DATA_COBERTURA = C.DATA AND NOT EXISTS (SELECT 1 "
    "FROM PARTOS P2 WHERE P2.FG_ID_ANIMAL = P.FG_ID_ANIMAL AND P2.DATA_COBERTURA = P.DATA_COBERTURA AND "
    "P2.ID_PARTO + 0 < P.ID_PARTO)";

// The date of the diagnosis that gave a covering the state printed beside
// it: its latest diagnosis saying empty for an empty covering, pregnant for
// the others (a covering found empty and then pregnant prints the second).
QString DiagnosticoDaCobertura()
{
    return QStringLiteral("(SELECT FIRST 1 D.DATA FROM DIAGNOSTICOS D WHERE D.DATA_COBERTURA = C.DATA AND "
                          "D.FG_ID_ANIMAL = C.FG_ID_ANIMAL ORDER BY CASE WHEN D.PRENHA = CASE C.CONTROLE WHEN '1' "
                          "THEN 'N' ELSE 'S' END THEN 0 ELSE 1 END, D.DATA DESC, D.ID_DIAGNOSTICO DESC)");
}

// Up to this many cows their positive diagnoses are read cow by cow; above,
// all the farm's at once.
constexpr int LimiteDiagnosticosPorVaca = 200;

QSqlError LerDiagnosticosPositivos(const QString &conexao, const QSet<long long> &vacas, DiagnosticosPositivos &d)
{
    QSqlQuery q(Consulta(conexao).banco());
    q.setForwardOnly(true);
    if (vacas.size() > LimiteDiagnosticosPorVaca) {
        if (!q.exec(QStringLiteral("SELECT FG_ID_ANIMAL, DATA, DATA_COBERTURA FROM DIAGNOSTICOS WHERE PRENHA = 'S'")))
            return q.lastError();
        while (q.next())
            d.adicionar(q.value(0).toLongLong(), q.value(1).toDate(), q.value(2).toDate());
    } else {
        if (!q.prepare(QStringLiteral(
                "SELECT DATA, DATA_COBERTURA FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = ? AND PRENHA = 'S'")))
            return q.lastError();
        for (const long long id : vacas) {
            q.bindValue(0, id);
            if (!q.exec())
                return q.lastError();
            while (q.next())
                d.adicionar(id, q.value(0).toDate(), q.value(1).toDate());
        }
    }
    d.ordenar();
    return {};
}

} // namespace

// ---- "REPRODUCAO" -----------------------------------------------------------

bool TipoReproducao::perguntarOpcoes(ExecucaoRelatorio &e)
{
    return PerguntarEstiloRelatorio(e, 309);
}

SqlRelatorio TipoReproducao::montarSql(const ExecucaoRelatorio &e) const
{
    const QString select =
        QStringLiteral(
            "SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.NOME, A.DATA_NASCIMENTO, C.DATA, C.HORA,CASE C.TIPO WHEN '0' THEN "
            "'MC' WHEN '1' THEN 'IA' WHEN '2' THEN 'MO' END AS TIPO,CASE C.CONTROLE WHEN '1' THEN 'V' WHEN '2' THEN "
            "'P' WHEN '3' THEN 'P' WHEN '4' THEN 'P' END AS DIAG, C.FG_ID_TOURO,T.COD_ANIMAL AS TOURO,T.NOME AS "
            "DNTOURO,C.FG_ID_FUNCIONARIO,(SELECT LOGIN FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = C.FG_ID_FUNCIONARIO) "
            "AS INSEMINADOR,%1 AS DTDIAG,P.DATA AS DTPARTO,(SELECT CODIGO FROM TIPOS_DE_PARTOS WHERE ID_PARTO = "
            "P.FG_ID_TIPO_PARTO) AS TIPOP,P.SEXO_CRIA AS SEXO_CRIA FROM ANIMAIS A, COBERTURAS C LEFT JOIN ANIMAIS T ON "
            "T.ID_ANIMAL = C.FG_ID_TOURO %2")
            .arg(DiagnosticoDaCobertura(), QLatin1String(JuncaoPartoDaCobertura));
    QStringList condicoes{QStringLiteral("C.FG_ID_ANIMAL = A.ID_ANIMAL")};
    if (e.filtro.cobertura == 0)
        condicoes << QStringLiteral("C.CONTROLE = '2'");
    else if (e.filtro.cobertura == 1)
        condicoes << QStringLiteral("C.CONTROLE = '1'");
    condicoes << QStringLiteral("(C.DATA BETWEEN :P30 AND :P31)");
    return MontarSelecaoAnimais(e.filtro, {select}, condicoes, ParametrosPeriodoCobertura(e.filtro),
                                QStringLiteral("ORDER BY ")
                                    + ChaveOrdemIdioma(e.filtro.porManejo ? QStringLiteral("A.NOME")
                                                                          : QStringLiteral("A.COD_ANIMAL"))
                                    + QStringLiteral(",A.ID_ANIMAL,C.DATA"));
}

void TipoReproducao::preencher(ExecucaoRelatorio &e, Consulta &q)
{
    auto coluna = [&q](const char *nome) { return q.indiceColuna(QLatin1String(nome)); };
    const int id = coluna("ID_ANIMAL"), cod = coluna("COD_ANIMAL"), nome = coluna("NOME"),
              nascimento = coluna("DATA_NASCIMENTO"), data = coluna("DATA"), tipo = coluna("TIPO"),
              touro = coluna("TOURO"), dnTouro = coluna("DNTOURO"), inseminador = coluna("INSEMINADOR"),
              dtDiag = coluna("DTDIAG"), diag = coluna("DIAG"), dtParto = coluna("DTPARTO"), tipoP = coluna("TIPOP"),
              sexoCria = coluna("SEXO_CRIA");
    const bool manejo = e.filtro.porManejo;
    const QDateTime agora(hoje, QTime(0, 0), Qt::UTC);
    grade = {{QStringLiteral("ID_ANIMAL"), QStringLiteral("COD. ANIMAL"), QStringLiteral("DATA NASCIMENTO"),
              QStringLiteral("DATA COBERTURA"), QStringLiteral("TIPO"), QStringLiteral("TOURO"),
              QStringLiteral("INSEMINADOR"), QStringLiteral("DT. DIAG"), QStringLiteral("DIAG."),
              QStringLiteral("DT. PARTO"), QStringLiteral("TIPO"), QString(), QString()}};
    QString ultimoAnimal = QStringLiteral("###");
    const int n = q.quantidadeCarregada();
    e.totalAnimais = 0;
    for (int i = 0; i < n; ++i) {
        const QString animal = TextoColunaReproducao(q, i, id);
        QStringList linha(13, QString());
        if (animal == ultimoAnimal) {
            linha[0] = linha[1] = linha[2] = QStringLiteral(" ");
        } else {
            linha[0] = animal;
            linha[1] = TextoColunaReproducao(q, i, manejo ? nome : cod);
            const QVariant nasc = q.valorEm(i, nascimento);
            linha[2] = DataCurta(nasc.toDate());
            if (nasc.toDate().isValid())
                IdadeEntreDatas(linha[12], agora, QDateTime(nasc.toDate(), QTime(0, 0), Qt::UTC));
            ++e.totalAnimais;
        }
        linha[3] = DataCurta(q.valorEm(i, data).toDate());
        linha[4] = TextoColunaReproducao(q, i, tipo);
        linha[5] = TextoColunaReproducao(q, i, manejo ? dnTouro : touro);
        linha[6] = TextoColunaReproducao(q, i, inseminador);
        linha[7] = DataCurta(q.valorEm(i, dtDiag).toDate());
        linha[8] = TextoColunaReproducao(q, i, diag);
        linha[9] = DataCurta(q.valorEm(i, dtParto).toDate());
        linha[10] = TextoColunaReproducao(q, i, tipoP);
        linha[11] = TextoColunaReproducao(q, i, sexoCria);
        grade.push_back(linha);
        ultimoAnimal = animal;
        if (i + 1 < n && TextoColunaReproducao(q, i + 1, id) != animal)
            grade.push_back(QStringList(13, QString()));   // a blank line between cows
    }
}

FimRelatorio TipoReproducao::entregar(ExecucaoRelatorio &e, Consulta &qrLISTA)
{
    preencher(e, qrLISTA);
    return VisualizarGrade(e, grade, 13,
                           [&] { return e.estilo == 1 ? TfmPREPRODUTIVO(e) : TfmPReprodutivoResumido(e); });
}

// ---- "AVALIACAO_REPRODUTIVA_FEMEAS" ------------------------------------------

SqlRelatorio TipoAvaliacaoFemeas::montarSql(const ExecucaoRelatorio &e) const
{
    // The calving's number counts twins once: NROPARTO less the cow's second
    // births of a covering that took a number of their own up to this one
    // (twins numbered 1 and 2 are her first calving, the next one her second).
    const QString select = QStringLiteral(
        "SELECT A.COD_ANIMAL, A.NOME, B.FG_ID_ANIMAL, B.DATA, B.DATA_COBERTURA, B.NROPARTO - (SELECT COUNT(*) FROM "
        "PARTOS G WHERE G.FG_ID_ANIMAL = B.FG_ID_ANIMAL AND G.NROPARTO <= B.NROPARTO AND EXISTS (SELECT 1 FROM PARTOS "
        "H WHERE H.FG_ID_ANIMAL = G.FG_ID_ANIMAL AND H.DATA_COBERTURA = G.DATA_COBERTURA AND H.NROPARTO < "
        "G.NROPARTO)) AS NROPARTO, B.FG_ID_TIPO_PARTO,"
        "(SELECT DESCRICAO FROM TIPOS_DE_PARTOS WHERE ID_PARTO = B.FG_ID_TIPO_PARTO) AS DESC_PARTO FROM PARTOS B JOIN "
        "ANIMAIS A ON B.FG_ID_ANIMAL = A.ID_ANIMAL");
    // Each cow's calvings in date order: the intervals run from one to the next.
    return MontarSelecaoAnimais(e.filtro, {select},
                                {QStringLiteral("(B.FG_ID_TIPO_PARTO <> 5)"),
                                 QStringLiteral("(B.DATA_COBERTURA BETWEEN :P30 AND :P31)")},
                                ParametrosPeriodoCobertura(e.filtro),
                                QStringLiteral("ORDER BY ") + ChaveOrdemIdioma(QStringLiteral("A.COD_ANIMAL"))
                                    + QStringLiteral(",A.ID_ANIMAL,B.DATA"));
}

QSqlError TipoAvaliacaoFemeas::avaliar(const ExecucaoRelatorio &e, Consulta &q)
{
    auto coluna = [&q](const char *nome) { return q.indiceColuna(QLatin1String(nome)); };
    const int cod = coluna("COD_ANIMAL"), nome = coluna("NOME"), id = coluna("FG_ID_ANIMAL"), data = coluna("DATA"),
              cobertura = coluna("DATA_COBERTURA"), nro = coluna("NROPARTO"), tipo = coluna("FG_ID_TIPO_PARTO"),
              descricao = coluna("DESC_PARTO");
    const int n = q.quantidadeCarregada();
    std::vector<PartoAvaliado> partos;
    partos.reserve(size_t(n));
    QSet<long long> vacas;
    for (int i = 0; i < n; ++i) {
        PartoAvaliado p;
        p.idAnimal = q.valorEm(i, id).toLongLong();
        p.animal = TextoColunaReproducao(q, i, e.filtro.porManejo ? nome : cod);
        p.nroParto = TextoColunaReproducao(q, i, nro);
        p.data = q.valorEm(i, data).toDate();
        p.cobertura = q.valorEm(i, cobertura).toDate();
        p.tipoParto = TextoColunaReproducao(q, i, tipo);
        p.descricao = TextoColunaReproducao(q, i, descricao);
        vacas.insert(p.idAnimal);
        partos.push_back(std::move(p));
    }
    DiagnosticosPositivos diagnosticos;
    // Read where the report's wait stays live (its Cancel answers).
    QSqlError erroDiagnosticos;
    ExecutarEmEspera(e.conexao,
                     [&] { erroDiagnosticos = LerDiagnosticosPositivos(e.conexao, vacas, diagnosticos); });
    if (erroDiagnosticos.isValid())
        return erroDiagnosticos;
    avaliacao = TfmCALCULOS(std::move(partos), [&diagnosticos](long long vaca, const QDate &apos) {
        return diagnosticos.proximo(vaca, apos);
    });
    return {};
}

FimRelatorio TipoAvaliacaoFemeas::entregar(ExecucaoRelatorio &e, Consulta &qrLISTA)
{
    if (const QSqlError erro = avaliar(e, qrLISTA); erro.isValid()) {
        TratarErroBD(erro);
        return FimRelatorio::Erro;
    }
    if (avaliacao.vacasAvaliadas == 0)
        return FimRelatorio::Vazio;
    GradeRelatorio resumo{QStringList(4, QString())};
    resumo += avaliacao.resumo;
    return VisualizarGrade(e, resumo, 4,
                           [&] { return TfmPAVALIACAO_REPRODUTIVA_FEMEAS(e, avaliacao.vacasAvaliadas); });
}

// ---- "ACOMPANHAMENTO_MACHOS" -------------------------------------------------

SqlRelatorio TipoAcompanhamentoMachos::montarSql(const ExecucaoRelatorio &e) const
{
    // Each bull's counts of the period in one grouped read of the coverings
    // (joined by the bull), not six counts for every covering row. Grouped by
    // "FG_ID_TOURO + 0" so that the engine reads the coverings in their
    // stored order and sorts them: by the bare column it walks the bull's
    // index and fetches each covering from wherever it lies, twice as slow on
    // a whole herd.
    auto contagem = [](const char *controle, const char *nome) {
        return QStringLiteral("SUM(CASE WHEN CONTROLE = '%1' AND TIPO IS NOT NULL THEN 1 ELSE 0 END) AS %2")
            .arg(QLatin1String(controle), QLatin1String(nome));
    };
    const QString contagens =
        QStringLiteral("(SELECT FG_ID_TOURO + 0 AS FG_ID_TOURO, COUNT(*) AS COBERTURAS,")
        + QStringList{contagem("0", "EM_ABERTO"), contagem("1", "VAZIAS"), contagem("2", "PRENHAS"),
                      contagem("3", "PARIDAS"), contagem("4", "ABORTOS")}
              .join(QLatin1Char(','))
        + QStringLiteral(" FROM COBERTURAS WHERE DATA BETWEEN :P30 AND :P31 GROUP BY 1) K");
    const QString select =
        QStringLiteral("SELECT A.ID_ANIMAL, A.COD_ANIMAL AS CODIGO, A.NOME AS NOME, V.NOME AS VACA, B.DATA AS DATA,"
                       "B.NROCOBERTURA AS NRO,B.TIPO AS TIPO,B.CONTROLE,K.COBERTURAS,K.EM_ABERTO,K.VAZIAS,K.PRENHAS,"
                       "K.PARIDAS,K.ABORTOS,A.COD_ANIMAL AS TOURO FROM ANIMAIS A, COBERTURAS B LEFT JOIN ANIMAIS V ON "
                       "V.ID_ANIMAL = B.FG_ID_ANIMAL JOIN ")
        + contagens + QStringLiteral(" ON K.FG_ID_TOURO = B.FG_ID_TOURO");
    QStringList condicoes{QStringLiteral("A.ID_ANIMAL = B.FG_ID_TOURO"), QStringLiteral("(B.DATA BETWEEN :P30 AND :P31)")};
    // "Ignorar mortos/abatidos" leaves out the dead and sold bulls, but not
    // one whose semen served in the period: a bull's semen outlives his stay
    // on the farm (the insemination picker offers every male for that).
    FiltroRelatorio f = e.filtro;
    if (f.semInativos) {
        f.semInativos = false;
        condicoes << QStringLiteral(
            "((a.FG_ID_CATEGORIA <> 5 AND a.FG_ID_CATEGORIA <> 14) OR a.FG_ID_CATEGORIA IS NULL OR EXISTS (SELECT 1 "
            "FROM COBERTURAS I WHERE I.FG_ID_TOURO = a.ID_ANIMAL AND I.TIPO = '1' AND I.DATA BETWEEN :P30 AND :P31))");
    }
    return MontarSelecaoAnimais(f, {select}, condicoes, ParametrosPeriodoCobertura(e.filtro),
                                QStringLiteral("ORDER BY ") + ChaveOrdemIdioma(QStringLiteral("A.COD_ANIMAL"))
                                    + QStringLiteral(",A.ID_ANIMAL"));
}

void TipoAcompanhamentoMachos::preencher(ExecucaoRelatorio &e, Consulta &q)
{
    auto coluna = [&q](const char *nome) { return q.indiceColuna(QLatin1String(nome)); };
    const int id = coluna("ID_ANIMAL"), codigo = coluna("CODIGO"), nome = coluna("NOME"), vaca = coluna("VACA"),
              tipo = coluna("TIPO"), controle = coluna("CONTROLE"), total = coluna("COBERTURAS"),
              prenhas = coluna("PRENHAS"), vazias = coluna("VAZIAS"), abertas = coluna("EM_ABERTO"),
              paridas = coluna("PARIDAS"), abortos = coluna("ABORTOS");
    touros = {{QStringLiteral("CÓDIGO"), QStringLiteral("COBERTURAS"), QStringLiteral("PRENHAS"),
               QStringLiteral("VAZIAS"), QStringLiteral("EM ABERTO"), QStringLiteral("PARIDAS"),
               QStringLiteral("ABORTOS"), QStringLiteral("% PARIDAS"), QStringLiteral("I.S."), QString()}};
    coberturas = {QStringList(6, QString())};
    QSet<QString> vistos;
    e.totalAnimais = 0;
    for (int i = 0; i < q.quantidadeCarregada(); ++i) {
        const auto t = [&q, i](int coluna) { return TextoColunaReproducao(q, i, coluna); };
        const QString cod = t(codigo);
        if (!vistos.contains(cod)) {
            vistos.insert(cod);
            const int nCoberturas = q.valorEm(i, total).toInt(), nParidas = q.valorEm(i, paridas).toInt();
            const FigurasTouro f = CalcularFigurasTouro(nCoberturas, nParidas);
            touros.push_back({cod, QString::number(nCoberturas), t(prenhas), t(vazias), t(abertas),
                              QString::number(nParidas), t(abortos), f.taxaParicao, f.indiceServico, t(nome)});
            ++e.totalAnimais;
        }
        coberturas.push_back({t(id), cod, t(nome), t(tipo), t(controle), t(vaca)});
    }
}

FimRelatorio TipoAcompanhamentoMachos::entregar(ExecucaoRelatorio &e, Consulta &qrLISTA)
{
    preencher(e, qrLISTA);
    return VisualizarGrade(e, touros, 10, [&] { return TfmPACOMPANHAMENTO_M(e); });
}

} // namespace bovanta
