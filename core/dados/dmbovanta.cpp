/*
 * Builds the program's shared data module: it creates every named query with its SQL, table, key
 * column and generator, links master and detail queries, and ties each list window's ordering
 * combo box to its query. Each query passes through criar, which records it in m_todas; consulta
 * finds a query by object name, so the members fetched by name must match the names given to
 * criar. The module also keeps the count of the login farm's live animals, either through a kept
 * count in the database or by counting afresh. ExecutarQtdAni records that count in the daily
 * history and from it updates the farm's automatic average through qrORI.
 */
#include "core/dados/dmbovanta.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "core/dados/conexao.h"
#include "core/dados/rotinasbd.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QApplication>
#include <QComboBox>
#include <QSqlError>
#include <QTimer>
#include <QSqlQuery>
#include <QWidget>

namespace bovanta {

// The process-wide data module. The destructor resets it to null only while it still points at the
// module being destroyed, so a second module's pointer is never cleared by another.
TdmBovanta *dmBovanta = nullptr;

// Time-weighted average of the head count. Each entry's count, except the last, is weighted by the
// days to the next entry, and the sum is divided by the days from the first entry to today. The
// history is expected in date order, as curHistQtd reads it. Example: counts 100 on day 0 and 120
// on day 10, with today on day 10, give 100 × 10 = 1000 over 10 days, an average of 100.
std::optional<double> MediaAnimais(const QList<QPair<QDate, int>> &historico, const QDate &hoje)
{
    // No history yet: there is nothing to average, and the caller keeps the farm's stored average.
    if (historico.isEmpty())
        return std::nullopt;
    // A single entry has no span to weigh, so its count is the average whatever today is.
    if (historico.size() < 2)
        return double(historico.first().second);
    qint64 soma = 0;
    // The product is taken in 64 bits, because a large count times many days can overflow an int.
    for (int i = 1; i < historico.size(); ++i)
        soma += qint64(historico.at(i - 1).second) * qAbs(historico.at(i - 1).first.daysTo(historico.at(i).first));
    // The divisor runs to today, not to the last entry, so the whole time since the first record
    // is spread over the sum.
    const qint64 dias = historico.first().first.daysTo(hoje);
    if (dias <= 0)
        return std::nullopt;   // clock set back: keep the average as it was
    return double(soma) / double(dias);
}

// Text appended after other text, so it starts with a space: the language's label, a colon and the
// number, such as " <label>: 35" for 35 animals.
QString TextoQuantidadeAnimais(int quantidade)
{
    return QLatin1Char(' ') + TextoIdioma(421) + QStringLiteral(": ") + QString::number(quantidade);
}

namespace {

// The reference tables with their list windows.
struct Referencia
{
    // Object name of the query, table, key column, key generator, and the class name of the list
    // window whose combo follows the query's orderings.
    const char *componente, *tabela, *chave, *gerador, *janela;
};

// Each entry becomes a query of key, CODIGO and DESCRICAO over its table. The constructor then
// fetches the member pointers by these object names, so a name changed here must also change
// there.
const Referencia referencias[] = {
    {"qrLOT", "LOTES", "ID_LOTE", "GEN_LOTE", "TfmLOTES"},
    {"qrLOC", "LOCAIS", "ID_LOCAL", "GEN_LOCAL", "TfmLOCAIS"},
    {"qrPEL", "PELAGENS", "ID_PELAGEM", "GEN_PELAGEM", "TfmPELAGENS"},
    {"qrCAT", "CATEGORIAS", "ID_CATEGORIA", "GEN_CATEGORIA", "TfmCATEGORIAS"},
    {"qrREG", "REGIMES_ALIMENTARES", "ID_REGIME", "GEN_REGIME_ALIMENTAR", "TfmREGIMES"},
    {"qrREB", "REBANHOS", "ID_REBANHO", "GEN_REBANHO", "TfmREBANHOS"},
    {"qrGRS", "GRAUS_DE_SANGUE", "ID_GRSANGUE", "GEN_GRAU_DE_SANGUE", "TfmGRAUS_DE_SANGUE"},
    {"qrTIP", "TIPOS_DE_PARTOS", "ID_PARTO", "GEN_TIPO_DE_PARTO", "TfmTIPOS_PARTOS"},
    {"qrMTV", "MOTIVOS_APARTACOES", "ID_MOTIVO_APARTACAO", "GEN_MOTIVO_APARTACAO", "TfmMOTIVOS_APARTACOES"},
    {"qrSIP", "SITUACOES_PESAGENS", "ID_SITUACAO_PESAGEM", "GEN_SITUACAO_PESAGEM", "TfmSITUACOES_PESAGENS"},
    {"qrMOR", "CAUSAS_MORTIS", "ID_CAUSAS_MORTIS", "GEN_CAUSA_MORTIS", "TfmCAUSAS_MORTIS"},
    {"qrLAB", "LABORATORIOS", "ID_LABORATORIO", "GEN_LABORATORIO", "TfmLABORATORIOS"},
    {"qrINS", "INSUMOS", "ID_INSUMO", "GEN_INSUMO", "TfmINSUMOS"},
    {"qrERA", "ERAS", "ID_ERAS", "GEN_ERAS", "TfmEras"},
    {"qrCCP", "SITUACOES_PARTOS", "ID_SITUACAO", "GEN_SITUACOES_PARTO", "TfmSITUACOES_CRIAS"},
};


// Titled in the farm's language when the data module is made.
QStringList ordemCodigoDescricao()
{
    // Each string gives a title, then after '=' the ascending ORDER BY list and after ';' the
    // descending one, as the strings written for the other queries also show.
    return {TextoIdioma(79) + QStringLiteral("=CODIGO;CODIGO DESC"),
            TextoIdioma(247) + QStringLiteral("=DESCRICAO;DESCRICAO DESC")};
}

// Matches a top-level widget by its class name without namespace. Everything up to the last ':' is
// dropped, so "bovanta::TfmLOTES" compares as "TfmLOTES", and a name with no colon is kept whole
// because lastIndexOf gives -1. The first match wins, and a window that is not open gives null.
QWidget *janelaPorClasse(const QString &classe)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QString nome = QString::fromLatin1(w->metaObject()->className());
        nome = nome.mid(nome.lastIndexOf(QLatin1Char(':')) + 1);
        if (nome == classe)
            return w;
    }
    return nullptr;
}

} // namespace

// The combo is refilled only when its items differ from the names. Clearing it would also drop the
// current index and signal the change, which would happen needlessly each time the query reopens.
void MostrarOrdenacoes(QComboBox *combo, const QStringList &nomes)
{
    QStringList atuais;
    for (int i = 0; i < combo->count(); ++i)
        atuais << combo->itemText(i);
    if (atuais != nomes) {
        combo->clear();
        combo->addItems(nomes);
    }
}

// Every query of the module is made here, so that consulta and consultas can find it by the object
// name given.
Consulta *TdmBovanta::criar(const char *nome, const QStringList &sql, const QString &tabela,
                            const QString &chave, const QString &gerador)
{
    Consulta *c = NovaConsultaDoModulo(m_conexao, this, nome, sql, tabela, chave, gerador);
    m_todas << c;
    return c;
}

// The combos are looked up again each time a signal arrives, because a list window can be opened
// or closed at any time after the query is made. Each named window is searched for a combo named
// cbPES. When localizarJanela is unset, or the window is not open, no combo is found.
void TdmBovanta::ligarCombo(Consulta *c, const QStringList &janelas)
{
    auto combos = [this, janelas] {
        QList<QComboBox *> r;
        for (const QString &j : janelas) {
            QWidget *w = localizarJanela ? localizarJanela(j) : nullptr;
            if (auto *cb = w ? w->findChild<QComboBox *>(QStringLiteral("cbPES")) : nullptr)
                r << cb;
        }
        return r;
    };
    // New ordering titles replace the combo's items outright, in the query's order.
    connect(c, &Consulta::ordenacoesDefinidas, this, [combos](const QStringList &nomes) {
        for (QComboBox *cb : combos()) {
            cb->clear();
            cb->addItems(nomes);
        }
    });
    // Orderings are numbered from 1, with a positive number for ascending and a negative number
    // for descending. The combo shows the entry either way: -2 selects index 1. A number of 0
    // gives index -1, which leaves no item selected.
    connect(c, &Consulta::ordenacaoMudou, this, [combos](int numero) {
        for (QComboBox *cb : combos())
            cb->setCurrentIndex(qAbs(numero) - 1);
    });
    // A list window made after its query's orderings were set finds them
    // when it opens the query.
    connect(c, &Consulta::resetDone, this, [c, combos] {
        // A closed query has nothing to show. An open one refills the combo only when its titles
        // differ, and moves the selection only when it differs, so a window that is already in
        // step is left untouched.
        if (!c->ativa())
            return;
        const QStringList nomes = c->nomesOrdenacoes();
        for (QComboBox *cb : combos()) {
            MostrarOrdenacoes(cb, nomes);
            if (cb->currentIndex() != qAbs(c->ordenacao()) - 1)
                cb->setCurrentIndex(qAbs(c->ordenacao()) - 1);
        }
    });
}

// The module is tied to one named database connection. Every query and command is made here, in
// dependency order: masters are made before the details linked to them.
TdmBovanta::TdmBovanta(const QString &conexao, QObject *pai)
    : QObject(pai), m_conexao(conexao)
{
    // Default lookup over the top-level windows. It is held in a member so that a different lookup
    // can take its place.
    localizarJanela = janelaPorClasse;
    // ---- the animal list --------------------------------------------------
    qrANI = criar("qrANI", LinhasSQL({
        "SELECT ANIMAIS.*,",
        "  LT.CODIGO AS LOTE, LC.CODIGO AS LOCAL, RB.CODIGO AS REBANHO, RC.CODIGO AS RACA,",
        "  RG.CODIGO AS REGIME, CT.CODIGO AS CATEGORIA, PL.CODIGO AS PELAGEM, GS.CODIGO AS GRSANGUE,",
        "  MT.CODIGO AS MOTIVO_APARTACAO, ER.CODIGO AS ERAS, C.CODIGO AS FAZENDA, OD.CODIGO AS FAZORIG,",
        "  PAI.COD_ANIMAL AS COD_PAI, FPAI.CODIGO AS FAZENDA_PAI,",
        "  MG.COD_ANIMAL AS COD_MAE_GENETICA, FMG.CODIGO AS FAZENDA_MAE_GENETICA,",
        "  MM.COD_ANIMAL AS COD_MAE_MATERNA, FMM.CODIGO AS FAZENDA_MAE_MATERNA",
        "FROM ANIMAIS",
        "LEFT JOIN LOTES LT ON LT.ID_LOTE = ANIMAIS.FG_ID_LOTE",
        "LEFT JOIN LOCAIS LC ON LC.ID_LOCAL = ANIMAIS.FG_ID_LOCAL",
        "LEFT JOIN REBANHOS RB ON RB.ID_REBANHO = ANIMAIS.FG_ID_REBANHO",
        "LEFT JOIN RACAS RC ON RC.ID_RACA = ANIMAIS.FG_ID_RACA",
        "LEFT JOIN REGIMES_ALIMENTARES RG ON RG.ID_REGIME = ANIMAIS.FG_ID_REGIME_ALIMENTAR",
        "LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = ANIMAIS.FG_ID_CATEGORIA",
        "LEFT JOIN PELAGENS PL ON PL.ID_PELAGEM = ANIMAIS.FG_ID_PELAGEM",
        "LEFT JOIN GRAUS_DE_SANGUE GS ON GS.ID_GRSANGUE = ANIMAIS.FG_ID_GRAU_SANGUE",
        "LEFT JOIN MOTIVOS_APARTACOES MT ON MT.ID_MOTIVO_APARTACAO = ANIMAIS.FG_ID_MOTIVO_APARTE",
        "LEFT JOIN ERAS ER ON ER.ID_ERAS = ANIMAIS.FG_ID_ERAS",
        "LEFT JOIN ORIGEM_DESTINOS C ON C.ID_ORIGEM_DESTINO = ANIMAIS.FG_ID_FAZENDA",
        "LEFT JOIN ORIGEM_DESTINOS OD ON OD.ID_ORIGEM_DESTINO = ANIMAIS.FG_ID_ORIGEM_DESTINO",
        "LEFT JOIN ANIMAIS PAI ON PAI.ID_ANIMAL = ANIMAIS.FG_ID_PAI",
        "LEFT JOIN ORIGEM_DESTINOS FPAI ON FPAI.ID_ORIGEM_DESTINO = ANIMAIS.FG_ID_FAZENDA_PAI",
        "LEFT JOIN ANIMAIS MG ON MG.ID_ANIMAL = ANIMAIS.FG_ID_MAE_GENETICA",
        "LEFT JOIN ORIGEM_DESTINOS FMG ON FMG.ID_ORIGEM_DESTINO = ANIMAIS.FG_ID_FAZENDA_MAE_GENETICA",
        "LEFT JOIN ANIMAIS MM ON MM.ID_ANIMAL = ANIMAIS.FG_ID_MAE_MATERNA",
        "LEFT JOIN ORIGEM_DESTINOS FMM ON FMM.ID_ORIGEM_DESTINO = ANIMAIS.FG_ID_FAZENDA_MAE_MATERNA",
        "WHERE 1 = 1",
    }), QStringLiteral("ANIMAIS"), QStringLiteral("ID_ANIMAL"), QStringLiteral("GEN_ANIMAL"));
    // Default values for the animal columns, by column name.
    qrANI->definirPadrao(QStringLiteral("SEXO"), QStringLiteral("M"));
    qrANI->definirPadrao(QStringLiteral("ORIGEM"), QStringLiteral("N"));
    qrANI->definirPadrao(QStringLiteral("APTIDAO"), QStringLiteral("C"));
    qrANI->definirPadrao(QStringLiteral("STATUS"), QStringLiteral("0"));
    for (const char *flag : {"APARTE", "LISTAR", "CASTRADO", "TEM_MOVIMENTO"})
        qrANI->definirPadrao(QString::fromLatin1(flag), QStringLiteral("N"));
    // A new animal keeps the category and group it was registered with.
    qrANI->antesDeGravar = [](Consulta &q) {
        // An initial column is filled only while it is null. The first save that carries a
        // category or group therefore sets it, and later changes to the current category or group
        // leave it as it was.
        if (q.nulo(QStringLiteral("FG_ID_CATEGORIA_INICIAL")) && !q.nulo(QStringLiteral("FG_ID_CATEGORIA")))
            q.definirValor(QStringLiteral("FG_ID_CATEGORIA_INICIAL"), q.valor(QStringLiteral("FG_ID_CATEGORIA")));
        if (q.nulo(QStringLiteral("FG_ID_LOTE_INICIAL")) && !q.nulo(QStringLiteral("FG_ID_LOTE")))
            q.definirValor(QStringLiteral("FG_ID_LOTE_INICIAL"), q.valor(QStringLiteral("FG_ID_LOTE")));
    };
    // Each save through the animal query recounts the live animals and reports the count.
    qrANI->depoisDeGravar = [this](Consulta &) { atualizarQuantidade(); };
    // Deaths, exits, entries, moves and downloads change the animals through
    // routines of their own: the count follows them as well, read once when
    // the event loop comes back, however many animals a routine changed.
    QObject::connect(qrANI, &Consulta::alteradaFora, this, [this] {
        // While a recount is already queued, further signals add nothing. A burst of changes in
        // one pass of the event loop gives a single count.
        if (m_recontagemPendente)
            return;
        m_recontagemPendente = true;
        // The flag is cleared before the recount runs, so a change signalled during the recount
        // queues another one. Because the timer uses this module as its context, it is dropped if
        // the module is destroyed first.
        QTimer::singleShot(0, this, [this] {
            m_recontagemPendente = false;
            atualizarQuantidade();
        });
    });

    // ---- reference tables ---------------------------------------------------
    for (const Referencia &r : referencias) {
        const QString tabela = QString::fromLatin1(r.tabela);
        const QString chave = QString::fromLatin1(r.chave);
        // Only the diet table gets the extra CUSTO column.
        const bool dieta = tabela == QLatin1String("REGIMES_ALIMENTARES");
        // For LOTES this gives "SELECT ID_LOTE, CODIGO, DESCRICAO", "FROM LOTES" and "WHERE 1 =
        // 1". The WHERE line is the one that substituirCondicao replaces and that a filter is
        // joined to with AND; without it, substituirCondicao returns false.
        Consulta *c = criar(r.componente,
                            {QStringLiteral("SELECT ") + chave + QStringLiteral(", CODIGO, DESCRICAO")
                                 + (dieta ? QStringLiteral(", CUSTO") : QString()),
                             QStringLiteral("FROM ") + tabela, QStringLiteral("WHERE 1 = 1")},
                            tabela, chave, QString::fromLatin1(r.gerador));
        c->definirOrdenacoes(ordemCodigoDescricao());
        ligarCombo(c, {QString::fromLatin1(r.janela)});
    }
    // The reference queries are fetched by the names given in the table above; a name missing
    // there leaves its member null.
    qrLOT = consulta(QStringLiteral("qrLOT"));
    qrLOC = consulta(QStringLiteral("qrLOC"));
    qrPEL = consulta(QStringLiteral("qrPEL"));
    qrCAT = consulta(QStringLiteral("qrCAT"));
    qrREG = consulta(QStringLiteral("qrREG"));
    qrREB = consulta(QStringLiteral("qrREB"));
    qrGRS = consulta(QStringLiteral("qrGRS"));
    qrTIP = consulta(QStringLiteral("qrTIP"));
    qrMTV = consulta(QStringLiteral("qrMTV"));
    qrSIP = consulta(QStringLiteral("qrSIP"));
    qrMOR = consulta(QStringLiteral("qrMOR"));
    qrLAB = consulta(QStringLiteral("qrLAB"));
    qrINS = consulta(QStringLiteral("qrINS"));
    qrERA = consulta(QStringLiteral("qrERA"));
    qrCCP = consulta(QStringLiteral("qrCCP"));

    // The diet composition reads only the rows of the regime bound to :ID_REGIME.
    qrCPR = criar("qrCPR", LinhasSQL({
        "SELECT CR.*, R.CODIGO AS CODREGIME, R.DESCRICAO AS DESCREGIME,",
        "  I.CODIGO AS CODINSUMO, I.DESCRICAO AS DESCINSUMO",
        "FROM COMPOSICOES_REGIMES CR",
        "LEFT JOIN REGIMES_ALIMENTARES R ON R.ID_REGIME = CR.FG_ID_REGIME",
        "LEFT JOIN INSUMOS I ON I.ID_INSUMO = CR.FG_ID_INSUMO",
        "WHERE CR.FG_ID_REGIME = :ID_REGIME",
    }), QStringLiteral("COMPOSICOES_REGIMES"), QStringLiteral("ID_COMPOSICAO_REGIMES"), QStringLiteral("GEN_COMPOSICAO_REGIME"));
    // A new component row starts at a VALOR of 100.0.
    qrCPR->definirPadrao(QStringLiteral("VALOR"), 100.0);
    // Titles here are literal, not taken from the language texts; the columns are qualified with
    // their aliases because the select joins tables.
    qrCPR->definirOrdenacoes({QStringLiteral("Insumo=I.CODIGO;I.CODIGO DESC"), QStringLiteral("Valor=CR.VALOR;CR.VALOR DESC")});
    // The detail's ID_REGIME follows the ID_REGIME column of qrREG's current row.
    qrCPR->definirMestre(qrREG, QStringLiteral("ID_REGIME"), QStringLiteral("ID_REGIME"));

    qrRAC = criar("qrRAC", LinhasSQL({"SELECT * FROM RACAS", "WHERE 1 = 1"}),
                  QStringLiteral("RACAS"), QStringLiteral("ID_RACA"), QStringLiteral("GEN_RACA"));
    qrRAC->definirOrdenacoes(ordemCodigoDescricao());
    ligarCombo(qrRAC, {QStringLiteral("TfmRACAS")});
    // This statement has no WHERE line, so substituirCondicao fails on it, and a filter adds its
    // own WHERE before any closing clause.
    qrMCR = criar("qrMCR", LinhasSQL({
        "SELECT M.*, RP.DESCRICAO AS RACA_PAI, RM.DESCRICAO AS RACA_MAE, RCR.DESCRICAO AS RACA_CRIA",
        "FROM MATRIZ_CRUZAMENTO_RACAS M",
        "LEFT JOIN RACAS RP ON RP.ID_RACA = M.FG_ID_RACA_PAI",
        "LEFT JOIN RACAS RM ON RM.ID_RACA = M.FG_ID_RACA_MAE",
        "LEFT JOIN RACAS RCR ON RCR.ID_RACA = M.FG_ID_RACA_CRIA",
    }), QStringLiteral("MATRIZ_CRUZAMENTO_RACAS"), QStringLiteral("ID_MATRIZ"), QStringLiteral("GEN_MATRIZ_CRUZAMENTO_RACAS"));
    qrORI = criar("qrORI", LinhasSQL({"SELECT * FROM ORIGEM_DESTINOS", "WHERE 1 = 1"}),
                  QStringLiteral("ORIGEM_DESTINOS"), QStringLiteral("ID_ORIGEM_DESTINO"), QStringLiteral("GEN_ORIGEM_DESTINOS"));
    // The farms list has one ordering only, by code.
    qrORI->definirOrdenacoes({TextoIdioma(79) + QStringLiteral("=CODIGO;CODIGO DESC")});
    // Ordering 1 ascending, by code, is selected from the start.
    qrORI->selecionarOrdenacao(1);
    ligarCombo(qrORI, {QStringLiteral("TfmORIGEM_DESTINOS")});
    // The stored password never reaches a window: TEM_SENHA says whether there is one.
    qrFUN = criar("qrFUN", LinhasSQL({"SELECT ID_FUNCIONARIO, LOGIN, NOME, ENDERECO, BAIRRO, CIDADE, UF, CEP, TELEFONE,",
                                   "  CPF, RG, EMAIL, INSEMINADOR, OBERVACOES,",
                                   "  CASE WHEN SENHA IS NULL OR SENHA = '' THEN 'N' ELSE 'S' END AS TEM_SENHA",
                                   "FROM FUNCIONARIOS",
                                   "WHERE 1 = 1"}),
                  QStringLiteral("FUNCIONARIOS"), QStringLiteral("ID_FUNCIONARIO"), QStringLiteral("GEN_FUNCIONARIO"));
    // A new employee row starts with INSEMINADOR set to 'N'.
    qrFUN->definirPadrao(QStringLiteral("INSEMINADOR"), QStringLiteral("N"));
    ligarCombo(qrFUN, {QStringLiteral("TfmFUNCIONARIOS")});
    // This one is built without a generator argument and without a WHERE line.
    qrCON = criar("qrCON", LinhasSQL({"SELECT * FROM FAZENDAS"}), QStringLiteral("FAZENDAS"), QStringLiteral("ID_FAZENDA"));
    qrCON->definirPermissoes(false, false);
    qrCON->definirPadrao(QStringLiteral("TIPO_PESO"), QStringLiteral("K"));
    // Stock rows show the code of their animal through a LEFT JOIN, so a row whose animal is
    // missing still appears, with a null code.
    qrEST = criar("qrEST", LinhasSQL({
        "SELECT E.*, A.COD_ANIMAL AS CODIGO",
        "FROM ESTOQUE_SEMENS E",
        "LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = E.FG_ID_ANIMAL",
    }), QStringLiteral("ESTOQUE_SEMENS"), QStringLiteral("ID_ESTOQSEMEN"), QStringLiteral("GEN_ESTOQUE_SEMEN"));

    // ---- work sessions and what is recorded in them ------------------------------
    // Totals are computed as the sessions are read: the animals with any
    // record, per kind and over all kinds, each counted once, and the weight
    // of each animal's latest weighing date in the session (its largest
    // weight on that date; empty without weighings). Every record kept in a
    // session is read once, table after table from start to end, and sorted
    // by session in one pass; the animals are counted inside each session.
    // Looking the records up session by session instead would jump across
    // the whole table for each session. When every weighing of a session
    // belongs to an animal weighed once there (the usual session), its weight
    // is the sum of its weighings; only a session with an animal weighed more
    // than once, or a weighing without its animal, picks each animal's
    // weighing again from that session's own weighings.
    qrSPE = criar("qrSPE", LinhasSQL({
        "SELECT S.ID_SESSAO, S.DATA, S.HORA, S.DESCRICAO, T.TOTAL_ANIMAIS,",
        "  CASE WHEN T.PESAGENS = T.TOTAL_PES THEN T.PESO ELSE (",
        "    SELECT SUM(W.PESO) FROM (",
        "      SELECT P.PESO, ROW_NUMBER() OVER (PARTITION BY P.FG_ID_ANIMAL ORDER BY P.DATA DESC, P.PESO DESC) AS N",
        "      FROM PESAGENS P WHERE P.FG_ID_SESSAO = S.ID_SESSAO) W",
        "    WHERE W.N = 1) END AS TOTAL_PESO,",
        "  T.TOTAL_PES, T.TOTAL_SANIT, T.TOTAL_REP, T.TOTAL_MOV",
        "FROM (",
        "  SELECT V.SESSAO, COUNT(DISTINCT V.ANIMAL) AS TOTAL_ANIMAIS, SUM(V.PESO) AS PESO,",
        "    SUM(IIF(V.K = 1, 1, 0)) AS PESAGENS,",
        "    COUNT(DISTINCT IIF(V.K = 1, V.ANIMAL, NULL)) AS TOTAL_PES,",
        "    COUNT(DISTINCT IIF(V.K = 2, V.ANIMAL, NULL)) AS TOTAL_SANIT,",
        "    COUNT(DISTINCT IIF(V.K = 3, V.ANIMAL, NULL)) AS TOTAL_REP,",
        "    COUNT(DISTINCT IIF(V.K = 4, V.ANIMAL, NULL)) AS TOTAL_MOV",
        "  FROM (",
        "    SELECT FG_ID_SESSAO AS SESSAO, FG_ID_ANIMAL AS ANIMAL, 1 AS K, PESO FROM PESAGENS WHERE FG_ID_SESSAO IS NOT NULL",
        "    UNION ALL SELECT FG_ID_SESSAO, FG_ID_ANIMAL, 2, NULL FROM DADOS_SANITARIOS WHERE FG_ID_SESSAO IS NOT NULL",
        "    UNION ALL SELECT FG_ID_SESSAO, FG_ID_ANIMAL, 3, NULL FROM COBERTURAS WHERE FG_ID_SESSAO IS NOT NULL",
        "    UNION ALL SELECT FG_ID_SESSAO, FG_ID_ANIMAL, 4, NULL FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_SESSAO IS NOT NULL",
        "    UNION ALL SELECT ID_SESSAO, NULL, 0, NULL FROM SESSOES_TRABALHO",
        "  ) V",
        "  GROUP BY V.SESSAO",
        ") T",
        "JOIN SESSOES_TRABALHO S ON S.ID_SESSAO = T.SESSAO",
        "WHERE 1 = 1",
    }), QStringLiteral("SESSOES_TRABALHO"), QStringLiteral("ID_SESSAO"), QStringLiteral("GEN_SESSAO_TRABALHO"));
    // Only these columns are written back; TOTAL_PES, TOTAL_SANIT, TOTAL_REP and TOTAL_MOV exist
    // only in the select. Each session adds a kind-0 row to V, which keeps a session with no
    // records in T: COUNT(DISTINCT) over its null animal gives 0, and PESAGENS and TOTAL_PES are
    // both 0, so TOTAL_PESO takes T.PESO, which is null. With 3 weighings of 2 animals, 3 differs
    // from 2 and the ROW_NUMBER branch runs for that session.
    qrSPE->definirColunasGravaveis({QStringLiteral("ID_SESSAO"), QStringLiteral("DATA"), QStringLiteral("HORA"),
                                    QStringLiteral("DESCRICAO"), QStringLiteral("TOTAL_ANIMAIS"), QStringLiteral("TOTAL_PESO")});
    // The totals are computed when the sessions are read; their stored copies
    // follow with every save that changes a session.
    qrSPE->definirCopiasCalculadas({QStringLiteral("TOTAL_ANIMAIS"), QStringLiteral("TOTAL_PESO")});
    // Reading one saved session again computes every session's totals: the
    // editor refreshes the whole list after a save instead.
    qrSPE->definirReleituraAposGravar(false);
    // The date ordering sorts by date and then hour, in both directions.
    qrSPE->definirOrdenacoes({TextoIdioma(4) + QStringLiteral("=S.DATA, S.HORA;S.DATA DESC, S.HORA DESC"),
                              TextoIdioma(247) + QStringLiteral("=S.DESCRICAO;S.DESCRICAO DESC")});
    ligarCombo(qrSPE, {QStringLiteral("TfmSESSOES_TRABALHO")});

    // This query and the four after it read one session's records through :ID_SESSAO, which the
    // master link below fills in.
    qrPES = criar("qrPES", LinhasSQL({
        "SELECT P.*, A.FG_ID_CATEGORIA AS CATEGORIA, A.COD_ANIMAL AS ANIMAL, A.NOME AS DNOME,",
        "  RG.CODIGO AS REGIME, LC.CODIGO AS LOCAL, LT.CODIGO AS LOTE, SP.CODIGO AS SITUACAO",
        "FROM PESAGENS P",
        "LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = P.FG_ID_ANIMAL",
        "LEFT JOIN REGIMES_ALIMENTARES RG ON RG.ID_REGIME = P.FG_ID_REGIME_ALIMENTAR",
        "LEFT JOIN LOCAIS LC ON LC.ID_LOCAL = P.FG_ID_LOCAL",
        "LEFT JOIN LOTES LT ON LT.ID_LOTE = P.FG_ID_LOTE",
        "LEFT JOIN SITUACOES_PESAGENS SP ON SP.ID_SITUACAO_PESAGEM = P.FG_ID_SITUACAO_PESAGEM",
        "WHERE P.FG_ID_SESSAO = :ID_SESSAO",
    }), QStringLiteral("PESAGENS"), QStringLiteral("ID_PESAGENS"), QStringLiteral("GEN_PESAGEM"));
    // TIPO1 maps the code to a two-letter text. The CAST gives the column a fixed two-character
    // type whichever branch of the CASE is taken.
    qrCOB = criar("qrCOB", LinhasSQL({
        "SELECT CB.*, A.COD_ANIMAL AS ANIMAL, A.NOME AS DNOME, A.DATA_NASCIMENTO AS NASCIMENTO,",
        "  CT.CODIGO AS CATEGORIA, T.COD_ANIMAL AS TOURO, T.NOME AS NOME_TOURO, F.LOGIN AS INSEMINADOR,",
        "  LT.DESCRICAO AS LOTE,",
        "  CAST(CASE CB.TIPO WHEN '0' THEN 'MC' WHEN '1' THEN 'IA' ELSE 'MO' END AS VARCHAR(2)) AS TIPO1",
        "FROM COBERTURAS CB",
        "LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = CB.FG_ID_ANIMAL",
        "LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = A.FG_ID_CATEGORIA",
        "LEFT JOIN ANIMAIS T ON T.ID_ANIMAL = CB.FG_ID_TOURO",
        "LEFT JOIN FUNCIONARIOS F ON F.ID_FUNCIONARIO = CB.FG_ID_FUNCIONARIO",
        "LEFT JOIN LOTES LT ON LT.ID_LOTE = CB.FG_ID_LOTE",
        "WHERE CB.FG_ID_SESSAO = :ID_SESSAO",
    }), QStringLiteral("COBERTURAS"), QStringLiteral("ID_COBERTURA"), QStringLiteral("GEN_COBERTURA"));
    // New breeding rows start with these codes.
    qrCOB->definirPadrao(QStringLiteral("TIPO"), QStringLiteral("0"));
    qrCOB->definirPadrao(QStringLiteral("PARIU"), QStringLiteral("N"));
    qrCOB->definirPadrao(QStringLiteral("PRENHA"), QStringLiteral("0"));
    qrCOB->definirPadrao(QStringLiteral("CONTROLE"), QStringLiteral("0"));
    qrDAD_SAN = criar("qrDAD_SAN", LinhasSQL({
        "SELECT DS.*, A.COD_ANIMAL AS ANIMAL, A.NOME AS DNOME, CT.CODIGO AS CATEGORIA,",
        "  E.CODIGO AS EVENTO, E.CARENCIA, CM.CODIGO AS OCORRENCIA, LB.DESCRICAO AS NOME_LAB",
        "FROM DADOS_SANITARIOS DS",
        "LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = DS.FG_ID_ANIMAL",
        "LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = A.FG_ID_CATEGORIA",
        "LEFT JOIN EVENTOS_SANITARIOS E ON E.ID_EVENTO_SANITARIO = DS.FG_ID_EVENTO",
        "LEFT JOIN CAUSAS_MORTIS CM ON CM.ID_CAUSAS_MORTIS = DS.FG_ID_CAUSA_MORTIS",
        "LEFT JOIN LABORATORIOS LB ON LB.ID_LABORATORIO = DS.FG_ID_LABORATORIO",
        "WHERE DS.FG_ID_SESSAO = :ID_SESSAO",
    }), QStringLiteral("DADOS_SANITARIOS"), QStringLiteral("ID_DADO_SANITARIO"), QStringLiteral("GEN_DADO_SANITARIO"));
    qrCUR = criar("qrCUR", LinhasSQL({
        "SELECT MC.*, A.COD_ANIMAL AS ANIMAL, A.NOME AS DNOME, O.CODIGO AS ORIGEM, D.CODIGO AS DESTINO",
        "FROM MOVIMENTACOES_CURRAIS MC",
        "LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = MC.FG_ID_ANIMAL",
        "LEFT JOIN ORIGEM_DESTINOS O ON O.ID_ORIGEM_DESTINO = MC.FG_ID_ORIGEM",
        "LEFT JOIN ORIGEM_DESTINOS D ON D.ID_ORIGEM_DESTINO = MC.FG_ID_DESTINO",
        "WHERE MC.FG_ID_SESSAO = :ID_SESSAO",
    }), QStringLiteral("MOVIMENTACOES_CURRAIS"), QStringLiteral("ID_MOV_CURRAL"), QStringLiteral("GEN_MOVIMENTACAO_CURRAL"));
    qrEXT = criar("qrEXT", LinhasSQL({
        "SELECT ME.*, A.COD_ANIMAL AS ANIMAL, A.NOME AS DNOME, G.NR_GTA AS NUMERO_GTA,",
        "  O.NOME AS ORIGEM, D.NOME AS DESTINO",
        "FROM MOVIMENTACOES_EXTERNAS ME",
        "LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = ME.FG_ID_ANIMAL",
        "LEFT JOIN GTAS G ON G.ID_GTA = ME.FG_ID_GTA",
        "LEFT JOIN ORIGEM_DESTINOS O ON O.ID_ORIGEM_DESTINO = ME.FG_ID_ORIGEM",
        "LEFT JOIN ORIGEM_DESTINOS D ON D.ID_ORIGEM_DESTINO = ME.FG_ID_DESTINO",
        "WHERE ME.FG_ID_SESSAO = :ID_SESSAO",
    }), QStringLiteral("MOVIMENTACOES_EXTERNAS"), QStringLiteral("ID_MOV"), QStringLiteral("GEN_MOV_EXT"));
    // Each of the five detail queries follows the ID_SESSAO of qrSPE's current row.
    for (Consulta *d : {qrPES, qrCOB, qrDAD_SAN, qrCUR, qrEXT})
        d->definirMestre(qrSPE, QStringLiteral("ID_SESSAO"), QStringLiteral("ID_SESSAO"));
    for (Consulta *d : {qrPES, qrCOB, qrDAD_SAN}) {
        // After a save or delete in these three, Atualiza_Sessao is given the detail query whose
        // row changed.
        d->depoisDeGravar = [this](Consulta &q) { Atualiza_Sessao(q); };
        d->depoisDeExcluir = [this](Consulta &q) { Atualiza_Sessao(q); };
    }
    ligarCombo(qrPES, {QStringLiteral("TfmPESAGENS")});
    // Both windows show the same query, so their combos are kept in step with each other.
    ligarCombo(qrCOB, {QStringLiteral("TfmINSEMINACOES"), QStringLiteral("TfmCOBERTURAS")});
    ligarCombo(qrDAD_SAN, {QStringLiteral("TfmMOV_EVENTOS_SANITARIOS")});

    // ---- other records ---------------------------------------------------------------
    qrDIA = criar("qrDIA", LinhasSQL({
        "SELECT D.*, A.COD_ANIMAL AS ANIMAL, A.NOME AS DNOME",
        "FROM DIAGNOSTICOS D",
        "LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = D.FG_ID_ANIMAL",
        "WHERE 1 = 1",
    }), QStringLiteral("DIAGNOSTICOS"), QStringLiteral("ID_DIAGNOSTICO"), QStringLiteral("GEN_DIAGNOSTICO"));
    ligarCombo(qrDIA, {QStringLiteral("TfmDIAGNOSTICOS")});
    qrMOV = criar("qrMOV", LinhasSQL({
        "SELECT M.*, A.COD_ANIMAL AS ANIMAL, A.NOME AS DNOME, CT.CODIGO AS CATEGORIA,",
        "  CA.CODIGO AS CATEGORIA_ANTERIOR, CB.CODIGO AS CATEGORIA_ATUAL,",
        "  RA.CODIGO AS REGIME_ANTERIOR, RB.CODIGO AS REGIME_ATUAL,",
        "  LA.CODIGO AS LOCAL_ANTERIOR, LB.CODIGO AS LOCAL_ATUAL,",
        "  TA.CODIGO AS LOTE_ANTERIOR, TB.CODIGO AS LOTE_ATUAL,",
        "  OA.CODIGO AS FAZENDA_ANTERIOR, OB.CODIGO AS FAZENDA_ATUAL,",
        "  EA.CODIGO AS REBANHO_ANTERIOR, EB.CODIGO AS REBANHO_ATUAL, CP.CODIGO AS COMPRADOR",
        "FROM MOVIMENTACOES M",
        "LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = M.FG_ID_ANIMAL",
        "LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = A.FG_ID_CATEGORIA",
        "LEFT JOIN CATEGORIAS CA ON CA.ID_CATEGORIA = M.FG_ID_CATEGORIA_ANTERIOR",
        "LEFT JOIN CATEGORIAS CB ON CB.ID_CATEGORIA = M.FG_ID_CATEGORIA_ATUAL",
        "LEFT JOIN REGIMES_ALIMENTARES RA ON RA.ID_REGIME = M.FG_ID_REGIME_ANTERIOR",
        "LEFT JOIN REGIMES_ALIMENTARES RB ON RB.ID_REGIME = M.FG_ID_REGIME_ATUAL",
        "LEFT JOIN LOCAIS LA ON LA.ID_LOCAL = M.FG_ID_LOCAL_ANTERIOR",
        "LEFT JOIN LOCAIS LB ON LB.ID_LOCAL = M.FG_ID_LOCAL_ATUAL",
        "LEFT JOIN LOTES TA ON TA.ID_LOTE = M.FG_ID_LOTE_ANTERIOR",
        "LEFT JOIN LOTES TB ON TB.ID_LOTE = M.FG_ID_LOTE_ATUAL",
        "LEFT JOIN ORIGEM_DESTINOS OA ON OA.ID_ORIGEM_DESTINO = M.FG_ID_ORIGEM_DESTINO_ANTERIOR",
        "LEFT JOIN ORIGEM_DESTINOS OB ON OB.ID_ORIGEM_DESTINO = M.FG_ID_ORIGEM_DESTINO_ATUAL",
        "LEFT JOIN REBANHOS EA ON EA.ID_REBANHO = M.FG_ID_REBANHO_ANTERIOR",
        "LEFT JOIN REBANHOS EB ON EB.ID_REBANHO = M.FG_ID_REBANHO_ATUAL",
        "LEFT JOIN ORIGEM_DESTINOS CP ON CP.ID_ORIGEM_DESTINO = M.FG_ID_COMPRADOR",
        "WHERE M.TIPO = :P01",
    }), QStringLiteral("MOVIMENTACOES"), QStringLiteral("ID_MOVIMENTO"), QStringLiteral("GEN_MOVIMENTACAO"));
    // New movements start as sale type '0'.
    qrMOV->definirPadrao(QStringLiteral("TIPO_VENDA"), QStringLiteral("0"));
    // Every movement saved through the shared query belongs to the login's farm.
    qrMOV->antesDeGravar = [](Consulta &q) { q.definirValor(QStringLiteral("FG_ID_FAZENDA"), IdFazenda); };
    ligarCombo(qrMOV, {QStringLiteral("TfmMOVIMENTACOES")});

    // Sanitary events are split by the VACINA value bound to :P00.
    qrEVE_SAN = criar("qrEVE_SAN", LinhasSQL({"SELECT * FROM EVENTOS_SANITARIOS", "WHERE VACINA = :P00"}),
                      QStringLiteral("EVENTOS_SANITARIOS"), QStringLiteral("ID_EVENTO_SANITARIO"), QStringLiteral("GEN_EVENTO_SANITARIO"));
    ligarCombo(qrEVE_SAN, {QStringLiteral("TfmEVENTOS_SANITARIOS")});
    qrAUX_SAN = criar("qrAUX_SAN", LinhasSQL({"SELECT * FROM AUXILIAR_SANITARIOS",
                                           "WHERE FG_ID_EVENTO = :ID_EVENTO_SANITARIO AND VACINA = :P00"}),
                      QStringLiteral("AUXILIAR_SANITARIOS"), QStringLiteral("ID_AUXILIAR"), QStringLiteral("GEN_AUXILIAR_SANITARIOS"));
    // The auxiliary rows follow the current event's ID_EVENTO_SANITARIO. :P00 is not taken from
    // the master and must be set on this query as well.
    qrAUX_SAN->definirMestre(qrEVE_SAN, QStringLiteral("ID_EVENTO_SANITARIO"), QStringLiteral("ID_EVENTO_SANITARIO"));
    qrEVE_MED = criar("qrEVE_MED", LinhasSQL({"SELECT * FROM EVENTOS_MEDIDAS", "WHERE 1 = 1"}),
                      QStringLiteral("EVENTOS_MEDIDAS"), QStringLiteral("ID_EVENTO_MEDIDA"), QStringLiteral("GEN_EVENTO_MEDIDA"));
    // Each inserted row starts with VALOR_MAXIMO at 0.
    qrEVE_MED->aoInserir = [](Consulta &q) { q.definirValor(QStringLiteral("VALOR_MAXIMO"), 0); };
    ligarCombo(qrEVE_MED, {QStringLiteral("TfmEVENTOS_MEDIDAS")});
    qrAUX_MED = criar("qrAUX_MED", LinhasSQL({"SELECT * FROM AUXILIAR_MEDIDAS", "WHERE FG_ID_EVENTO = :ID_EVENTO_MEDIDA"}),
                      QStringLiteral("AUXILIAR_MEDIDAS"), QStringLiteral("ID_AUXILIAR_MEDIDA"), QStringLiteral("GEN_AUXILIAR_MEDIDAS"));
    qrAUX_MED->definirMestre(qrEVE_MED, QStringLiteral("ID_EVENTO_MEDIDA"), QStringLiteral("ID_EVENTO_MEDIDA"));
    qrDAD_MED = criar("qrDAD_MED", LinhasSQL({
        "SELECT DM.*, A.COD_ANIMAL AS ANIMAL, A.NOME AS DNOME, E.DESCRICAO AS EVENTO, E.VALOR_MAXIMO AS MAXIMO",
        "FROM DADOS_MEDIDAS DM",
        "LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = DM.FG_ID_ANIMAL",
        "LEFT JOIN EVENTOS_MEDIDAS E ON E.ID_EVENTO_MEDIDA = DM.FG_ID_EVENTO",
        "WHERE 1 = 1",
    }), QStringLiteral("DADOS_MEDIDAS"), QStringLiteral("ID_DADOS_MEDIDAS"), QStringLiteral("GEN_DADO_MEDIDA"));
    ligarCombo(qrDAD_MED, {QStringLiteral("TfmMOV_EVENTOS_MEDIDAS")});
    // Together with qrABO, this splits PARTOS on FG_ID_TIPO_PARTO: this query takes type 8 out,
    // and qrABO keeps only type 8. A row with a null type meets neither condition, so it shows in
    // neither list. Both queries share the table, key and generator.
    qrPAR = criar("qrPAR", LinhasSQL({
        "SELECT PT.*, A.COD_ANIMAL AS ANIMAL, A.NOME AS DNOME, CT.CODIGO AS CATEGORIA, A.APTIDAO,",
        "  TP.CODIGO AS TIPO_PARTO, SP.CODIGO AS SITUACAO",
        "FROM PARTOS PT",
        "LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = PT.FG_ID_ANIMAL",
        "LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = A.FG_ID_CATEGORIA",
        "LEFT JOIN TIPOS_DE_PARTOS TP ON TP.ID_PARTO = PT.FG_ID_TIPO_PARTO",
        "LEFT JOIN SITUACOES_PARTOS SP ON SP.ID_SITUACAO = PT.FG_ID_SITUACAO",
        "WHERE PT.FG_ID_TIPO_PARTO <> 8",
    }), QStringLiteral("PARTOS"), QStringLiteral("ID_PARTO"), QStringLiteral("GEN_PARTO"));
    ligarCombo(qrPAR, {QStringLiteral("TfmPARTOS")});
    qrABO = criar("qrABO", LinhasSQL({
        "SELECT PT.*, A.COD_ANIMAL AS ANIMAL, A.NOME AS DNOME, A.APTIDAO,",
        "  TP.CODIGO AS TIPO_PARTO, SP.CODIGO AS SITUACAO",
        "FROM PARTOS PT",
        "LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = PT.FG_ID_ANIMAL",
        "LEFT JOIN TIPOS_DE_PARTOS TP ON TP.ID_PARTO = PT.FG_ID_TIPO_PARTO",
        "LEFT JOIN SITUACOES_PARTOS SP ON SP.ID_SITUACAO = PT.FG_ID_SITUACAO",
        "WHERE PT.FG_ID_TIPO_PARTO = 8",
    }), QStringLiteral("PARTOS"), QStringLiteral("ID_PARTO"), QStringLiteral("GEN_PARTO"));
    ligarCombo(qrABO, {QStringLiteral("TfmPARTOS_ABORTOS")});
    // Rows whose TAG begins with 'EVE_' are left out. A null TAG does not pass NOT STARTING WITH
    // either, so those rows are left out too.
    qrTAB = criar("qrTAB", LinhasSQL({
        "SELECT T.*, OP.DESCRICAO AS OPERACAO, OP.ES_CAPTION AS OPERACION,",
        "  TR.DESCRICAO AS TAREFA, TR.ES_CAPTION AS TAREA",
        "FROM TABELA_PEAO T",
        "LEFT JOIN OPERACOES OP ON OP.ID_OPERACAO = T.FG_ID_OPERACAO",
        "LEFT JOIN TAREFAS TR ON TR.ID_TAREFA = T.FG_ID_TAREFA",
        "WHERE T.TAG NOT STARTING WITH 'EVE_'",
    }), QStringLiteral("TABELA_PEAO"), QStringLiteral("ID_TABELA_PEAO"), QStringLiteral("GEN_TABELA_PEAO"));
    ligarCombo(qrTAB, {QStringLiteral("TfmTABELA_PEAO")});
    qrAPT = criar("qrAPT", LinhasSQL({
        "SELECT AP.*, A.COD_ANIMAL AS ANIMAL, A.NOME AS DNOME, TR.DESCRICAO AS TAREFA, TR.ES_CAPTION AS TAREA",
        "FROM APONTAMENTOS AP",
        "LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = AP.FG_ID_ANIMAL",
        "LEFT JOIN TAREFAS TR ON TR.ID_TAREFA = AP.FG_ID_TAREFA",
        "WHERE 1 = 1",
    }), QStringLiteral("APONTAMENTOS"), QStringLiteral("ID_APONTAMENTO"), QStringLiteral("GEN_APONTAMENTO"));
    ligarCombo(qrAPT, {QStringLiteral("TfmAPONTAMENTOS")});
    qrGTA = criar("qrGTA", LinhasSQL({"SELECT * FROM GTAS", "WHERE 1 = 1"}),
                  QStringLiteral("GTAS"), QStringLiteral("ID_GTA"), QStringLiteral("GEN_GTA"));
    ligarCombo(qrGTA, {QStringLiteral("TfmGTAS")});
    // A missing count counts as 0: 40 present with a null missing count gives 40 selected.
    qrInv = criar("qrInv", LinhasSQL({
        "SELECT I.*, COALESCE(I.ANIMAIS_PRESENTES, 0) + COALESCE(I.ANIMAIS_FALTANTES, 0) AS ANIMAIS_SELECIONADOS",
        "FROM INVENTARIOS I",
        "WHERE 1 = 1",
    }), QStringLiteral("INVENTARIOS"), QStringLiteral("ID_INVENTARIO"), QStringLiteral("GEN_INVENTARIOS"));
    ligarCombo(qrInv, {QStringLiteral("TfmInventarios")});


    // ---- cursors and statements ---------------------------------------------------------
    curQtdAni = criar("curQtdAni", LinhasSQL({
        "select count(id_animal) as qtd from animais",
        "where fg_id_fazenda = :P00",
    }) << u"and "_qs + CondicaoAnimalAtivo({}, SemCategoria::Incluido));
    // One history row per farm and day: a second run on the same day replaces that day's count
    // instead of adding a row.
    sqlQtdAni = criar("sqlQtdAni", LinhasSQL({
        "update or insert into",
        "hist_qtd (fg_id_fazenda, data, quantidade)",
        "values (:P00, :P01, :P02)",
        "matching (fg_id_fazenda, data)",
    }));
    // Read in date order, which MediaAnimais relies on for the gaps between entries.
    curHistQtd = criar("curHistQtd", LinhasSQL({
        "select data, quantidade",
        "from hist_qtd",
        "where fg_id_fazenda = :P00",
        "order by data",
    }));
    // Sum of the animal's sanitary costs; it is null when the animal has no such rows.
    curCustoVar = criar("curCustoVar", LinhasSQL({
        "select sum(custo) As total",
        "from dados_sanitarios",
        "where fg_id_animal = :P00",
    }));
    // Diet changes, entries and exits of one animal in one list, sorted by date and then hour. An
    // entry carries a null regime and cost, and an exit carries regime -1 with cost 0, so the
    // reader can tell the three kinds apart.
    curDieta = criar("curDieta", LinhasSQL({
        "select m.data, m.hora, m.fg_id_regime_atual as fg_id_regime, r.custo",
        "from movimentacoes m",
        "left join regimes_alimentares r on r.id_regime = m.fg_id_regime_atual",
        "where m.fg_id_animal = :P00 and m.tipo = '3'",
        "union all",
        "select e.data, e.hora, null, null from movimentacoes_externas e",
        "where e.fg_id_animal = :P00 and e.tipo = 'E'",
        "union all",
        "select e.data, e.hora, -1, 0 from movimentacoes_externas e",
        "where e.fg_id_animal = :P00 and e.tipo = 'S'",
        "order by 1, 2",
    }));
    // Entries and exits of one animal in time order, with tipo 0 for an entry and 1 for an exit.
    curDiasNaFazenda = criar("curDiasNaFazenda", LinhasSQL({
        "select data, hora, case tipo when 'E' then 0 else 1 end as tipo",
        "from movimentacoes_externas",
        "where fg_id_animal = :P00 and tipo in ('E', 'S')",
        "order by data, hora",
    }));
    curFaz = criar("curFaz", LinhasSQL({
        // The farm the animal belongs to: its annual cost per head (a farm
        // without an average head count, or with 0, has none), and the dates
        // the animal's stay counts from when it has no entry or exit.
        "select o.custo_anual / nullif(o.media_animais, 0) as custo_diario, a.data_entrada, a.data_nascimento",
        "from animais a",
        "left join origem_destinos o on o.id_origem_destino = a.fg_id_fazenda",
        "where a.id_animal = :P00",
    }));
    // Every branch of the union gives the same columns, cast to the same types so that they line
    // up. Each branch filters by the same :P00 session id, and the rows come out grouped by
    // animal, then by operation.
    curExportarSessao = criar("curExportarSessao", {
        QStringLiteral("SELECT X.ID_ANIMAL AS ID, A.COD_ANIMAL, A.NOME, X.ID_REGISTRO, X.OPERACAO, X.DATA, X.HORA, X.TIPO,"),
        QStringLiteral("  X.DADO1, X.RESP1, X.DADO2, X.RESP2, X.DADO3, X.RESP3, X.PESO"),
        QStringLiteral("FROM ("),
        QStringLiteral("  SELECT P.FG_ID_ANIMAL AS ID_ANIMAL, P.ID_PESAGENS AS ID_REGISTRO,"),
        QStringLiteral("    CAST('pesagem' AS VARCHAR(20)) AS OPERACAO, P.DATA, P.HORA,"),
        QStringLiteral("    CAST(CASE P.TIPO_LANCAMENTO WHEN 'M' THEN 'Pesagem Manual' WHEN 'E' THEN 'Pesagem Eletronica'"),
        QStringLiteral("      ELSE 'Pesagem' END AS VARCHAR(40)) AS TIPO,"),
        QStringLiteral("    CAST('Peso' AS VARCHAR(40)) AS DADO1,"),
        QStringLiteral("    CAST(REPLACE(CAST(CAST(P.PESO AS NUMERIC(15,2)) AS VARCHAR(30)), '.', ',') AS VARCHAR(100)) AS RESP1,"),
        QStringLiteral("    CAST('Situação a Pesagem' AS VARCHAR(40)) AS DADO2, CAST(SP.DESCRICAO AS VARCHAR(100)) AS RESP2,"),
        QStringLiteral("    CAST(NULL AS VARCHAR(40)) AS DADO3, CAST(NULL AS VARCHAR(100)) AS RESP3, P.PESO"),
        QStringLiteral("  FROM PESAGENS P"),
        QStringLiteral("  LEFT JOIN SITUACOES_PESAGENS SP ON SP.ID_SITUACAO_PESAGEM = P.FG_ID_SITUACAO_PESAGEM"),
        QStringLiteral("  WHERE P.FG_ID_SESSAO = :P00"),
        QStringLiteral("  UNION ALL"),
        QStringLiteral("  SELECT D.FG_ID_ANIMAL, D.ID_DADO_SANITARIO, 'sanitario', D.DATA, D.HORA,"),
        QStringLiteral("    CASE D.TIPO WHEN '0' THEN 'Morte' WHEN '1' THEN 'Medicação' WHEN '2' THEN 'Vacinação' END,"),
        QStringLiteral("    CASE D.TIPO WHEN '1' THEN 'Medicamento' WHEN '2' THEN 'Vacina' END, E.DESCRICAO,"),
        QStringLiteral("    CASE WHEN D.TIPO = '0' THEN NULL ELSE 'Laboratório' END,"),
        QStringLiteral("    CASE WHEN D.TIPO = '0' THEN NULL ELSE L.DESCRICAO END,"),
        QStringLiteral("    CASE WHEN D.TIPO = '0' THEN NULL ELSE 'Série' END,"),
        QStringLiteral("    CASE WHEN D.TIPO = '0' THEN NULL ELSE D.SERIE END, NULL"),
        QStringLiteral("  FROM DADOS_SANITARIOS D"),
        QStringLiteral("  LEFT JOIN EVENTOS_SANITARIOS E ON E.ID_EVENTO_SANITARIO = D.FG_ID_EVENTO"),
        QStringLiteral("  LEFT JOIN LABORATORIOS L ON L.ID_LABORATORIO = D.FG_ID_LABORATORIO"),
        QStringLiteral("  WHERE D.FG_ID_SESSAO = :P00"),
        QStringLiteral("  UNION ALL"),
        QStringLiteral("  SELECT C.FG_ID_ANIMAL, C.ID_COBERTURA, 'cobertura', C.DATA, C.HORA,"),
        QStringLiteral("    CASE C.TIPO WHEN '0' THEN 'Monta Controlada' WHEN '1' THEN 'Inseminação Artificial'"),
        QStringLiteral("      WHEN '2' THEN 'Monta Natural' END,"),
        QStringLiteral("    'Estado', CASE C.CONTROLE WHEN '0' THEN 'Em aberto' WHEN '1' THEN 'Vazia' WHEN '2' THEN 'Prenha'"),
        QStringLiteral("      WHEN '3' THEN 'Pariu' END,"),
        QStringLiteral("    'Touro', T.COD_ANIMAL, 'Inseminador', F.NOME, NULL"),
        QStringLiteral("  FROM COBERTURAS C"),
        QStringLiteral("  LEFT JOIN ANIMAIS T ON T.ID_ANIMAL = C.FG_ID_TOURO"),
        QStringLiteral("  LEFT JOIN FUNCIONARIOS F ON F.ID_FUNCIONARIO = C.FG_ID_FUNCIONARIO"),
        QStringLiteral("  WHERE C.FG_ID_SESSAO = :P00"),
        QStringLiteral("  UNION ALL"),
        QStringLiteral("  SELECT M.FG_ID_ANIMAL, M.ID_MOV, 'movimentação', M.DATA, M.HORA,"),
        QStringLiteral("    CASE M.TIPO WHEN 'E' THEN 'Entrada' WHEN 'S' THEN 'Saída' END,"),
        QStringLiteral("    'Origem', O.NOME, 'Destino', DS.NOME, NULL, NULL, NULL"),
        QStringLiteral("  FROM MOVIMENTACOES_EXTERNAS M"),
        QStringLiteral("  LEFT JOIN ORIGEM_DESTINOS O ON O.ID_ORIGEM_DESTINO = M.FG_ID_ORIGEM"),
        QStringLiteral("  LEFT JOIN ORIGEM_DESTINOS DS ON DS.ID_ORIGEM_DESTINO = M.FG_ID_DESTINO"),
        QStringLiteral("  WHERE M.FG_ID_SESSAO = :P00"),
        QStringLiteral(") X"),
        QStringLiteral("LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = X.ID_ANIMAL"),
        QStringLiteral("ORDER BY X.ID_ANIMAL, X.OPERACAO, X.DATA, X.HORA, X.ID_REGISTRO"),
    });
    // General-purpose statement of the reader downloads' writers: the caller
    // writes its SQL before each use.
    sqlDADOS = criar("sqlDADOS", {});
}

// Only clears the global pointer; the queries are not deleted here.
TdmBovanta::~TdmBovanta()
{
    if (dmBovanta == this)
        dmBovanta = nullptr;
}

// The connection is looked up by name without being opened.
QSqlDatabase TdmBovanta::cnBD() const
{
    return QSqlDatabase::database(m_conexao, false);
}

// An existing connection of this name is reused, and otherwise a QIBASE one is added. The cached
// check for the kept count is reset, so that the next count looks again in the newly connected
// database.
bool TdmBovanta::ConectarBanco()
{
    QSqlDatabase bd = QSqlDatabase::contains(m_conexao)
                          ? QSqlDatabase::database(m_conexao, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_conexao);
    m_erroConexao.clear();
    m_contagemMantida.reset();
    return bovanta::ConectarBanco(bd, PastaPrograma, &m_erroConexao);
}

// A copy of the list, in the order the queries were made.
QList<Consulta *> TdmBovanta::consultas() const
{
    return m_todas;
}

// Linear search by object name; the first match wins, and an unknown name gives null.
Consulta *TdmBovanta::consulta(const QString &nome) const
{
    for (Consulta *c : m_todas)
        if (c->objectName() == nome)
            return c;
    return nullptr;
}

// The live count comes from one of three paths. When the database has the folding procedure, the
// count comes from it (if juntar is set) or from the sum of the QTD_VIVOS rows; when it lacks the
// procedure, curQtdAni counts afresh. A failure gives nullopt, and the message ends up in
// m_erroConexao or is left to the query.
std::optional<int> TdmBovanta::contarVivos(int idFazenda, bool juntar)
{
    if (!m_contagemMantida) {
        ComandoBD q(cnBD());
        // The check runs once per connection. A failed lookup is cached as false as well, which
        // sends every later count down the counting path.
        m_contagemMantida = q.exec(QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'QTD_VIVOS_JUNTAR'"))
                            && q.next();
    }
    if (*m_contagemMantida) {
        ComandoBD q(cnBD());
        // Folding fails only when another login folds the same farm at the
        // same moment; the sum of the rows is the count all the same.
        if (juntar) {
            // The procedure folds the farm's rows and returns the count. When it fails or returns
            // no row, the plain sum below is used instead.
            q.prepare(QStringLiteral("EXECUTE PROCEDURE QTD_VIVOS_JUNTAR(:P00)"));
            q.bindValue(QStringLiteral(":P00"), idFazenda);
            if (q.exec() && q.next())
                return q.value(0).toInt();
        }
        // COALESCE gives 0 for a farm with no rows, not null.
        q.prepare(QStringLiteral("SELECT COALESCE(SUM(QUANTIDADE), 0) FROM QTD_VIVOS WHERE FG_ID_FAZENDA = :P00"));
        q.bindValue(QStringLiteral(":P00"), idFazenda);
        if (q.exec() && q.next())
            return q.value(0).toInt();
        m_erroConexao = TextoErroBD(q.lastError());
        return std::nullopt;
    }
    // A database made before the count was kept: counted afresh.
    curQtdAni->definirParametro(QStringLiteral("P00"), idFazenda);
    if (!curQtdAni->abrir())
        return std::nullopt;
    const int n = curQtdAni->valor(QStringLiteral("QTD")).toInt();
    curQtdAni->fechar();
    return n;
}

// Recounts the login farm without folding and passes the count to aoAtualizarQuantidade when one
// is set. On failure, m_quantidade keeps its previous value.
bool TdmBovanta::atualizarQuantidade()
{
    // The live count shown is always the login farm's, whichever farm the
    // last head-count execution recorded.
    const auto n = contarVivos(IdFazenda, false);
    if (!n)
        return false;
    m_quantidade = *n;
    // The callback is optional; the count is stored either way.
    if (aoAtualizarQuantidade)
        aoAtualizarQuantidade(m_quantidade);
    return true;
}

// The steps run in order: count the farm's live animals with folding, write today's count to the
// history, then, for a farm marked for automatic averaging, recompute its average from the whole
// history. A farm not found in qrORI, or not marked, or with no usable average, still returns
// true; only database failures return false.
bool TdmBovanta::ExecutarQtdAni(int idFazenda, const QDate &hoje)
{
    // Before: today's count of the farm's live animals.
    m_fazendaQtd = idFazenda;
    const auto n = contarVivos(idFazenda, true);
    if (!n)
        return false;
    m_quantidade = *n;
    // P00, P01 and P02 fill the farm, the date and the count of the history statement.
    sqlQtdAni->definirParametro(QStringLiteral("P00"), idFazenda);
    sqlQtdAni->definirParametro(QStringLiteral("P01"), hoje);
    sqlQtdAni->definirParametro(QStringLiteral("P02"), m_quantidade);
    if (!sqlQtdAni->executarComando())
        return false;

    // After: the farm's automatic average, when it has one. The farm is
    // looked for among the rows qrORI holds, without moving its current row
    // and without posting an edit someone has pending on it.
    curHistQtd->definirParametro(QStringLiteral("P00"), idFazenda);
    // qrORI is opened only when it is closed, so a window's open list keeps its rows and position.
    if (!qrORI->ativa() && !qrORI->abrir())
        return false;
    // The row is found by key without moving the current row; a farm that is not listed gets no
    // average.
    const int linha = qrORI->linhaDaChave(idFazenda);
    if (linha < 0)
        return true;
    const int colAuto = qrORI->indiceColuna(QStringLiteral("AUTO_CALC_MEDIA"));
    // Only a value of 'T', after trimming, turns the automatic average on.
    if (qrORI->valorEm(linha, colAuto).toString().trimmed() != QLatin1String("T"))
        return true;
    if (!curHistQtd->abrir())
        return false;
    // Every row is fetched before the walk, so fim sees the whole history.
    curHistQtd->buscarTudo();
    QList<QPair<QDate, int>> historico;
    for (curHistQtd->primeiro(); !curHistQtd->fim(); curHistQtd->proximo())
        historico.append({curHistQtd->valor(QStringLiteral("DATA")).toDate(),
                          curHistQtd->valor(QStringLiteral("QUANTIDADE")).toInt()});
    curHistQtd->fechar();
    // No average (no history, or today not after the first date) keeps the stored value and is not
    // an error.
    const auto media = MediaAnimais(historico, hoje);
    if (!media)
        return true;
    // Writing the database directly would be overwritten when that pending edit is saved.
    if (qrORI->editando() && qrORI->linhaAtual() == linha) {
        // The farm's row is being edited: the average goes with that edit's save.
        return qrORI->definirValor(QStringLiteral("MEDIA_ANIMAIS"), *media);
    }
    // Otherwise the column is written straight to the database, leaving qrORI's current row and
    // state alone.
    ComandoBD q(cnBD());
    q.prepare(QStringLiteral("UPDATE ORIGEM_DESTINOS SET MEDIA_ANIMAIS = :P00 WHERE ID_ORIGEM_DESTINO = :P01"));
    q.bindValue(QStringLiteral(":P00"), *media);
    q.bindValue(QStringLiteral(":P01"), idFazenda);
    if (!q.exec()) {
        m_erroConexao = TextoErroBD(q.lastError());
        return false;
    }
    // Reading the row again brings the new average into qrORI's copy without moving its position.
    qrORI->relerLinha(linha);
    return true;
}

} // namespace bovanta
