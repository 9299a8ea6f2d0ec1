/*
 * Builds the animal register's data module on the central module's connection. Each data set is
 * made through criar, given its sort orders, and, for lookups, tied by ligar to a key column of
 * the central animal data set or of the sanitary definitions. The card calls seguirFonte to move a
 * lookup onto the row its source column names. It calls escolher to write a chosen row's key back,
 * which works only while the source is inserting or editing. Every data set made here is kept in
 * m_todas in creation order, where consulta finds it by object name and atualizarLookup refreshes
 * it.
 */
#include "register/tdmcadanimal.h"

#include "core/dados/dmbovanta.h"
#include "core/dados/rotinasbd.h"

namespace bovanta {

// The destructor clears this pointer only while it still points at the instance being destroyed,
// so a module assigned here later is left in place.
TdmCadAnimal *dmCadAnimal = nullptr;

namespace {

// Sort texts handed to definirOrdenacoes; qrCMG, qrCPA, qrFPA and qrCPR build their own in the
// same shape.
const QString ordemCodigo = QStringLiteral("CODIGO=CODIGO;CODIGO DESC");
const QString ordemDescricao = QStringLiteral("DESCRICAO=DESCRICAO;DESCRICAO DESC");

// Gives the statement as a list of lines, e.g. ("ID_LOCAL", "LOCAIS") gives "SELECT ID_LOCAL", ",
// CODIGO", ", DESCRICAO", "FROM LOCAIS"; with no WHERE, every row of the table is listed.
QStringList codigoDescricao(const char *chave, const char *tabela)
{
    return {QStringLiteral("SELECT ") + QLatin1String(chave), QStringLiteral(", CODIGO"), QStringLiteral(", DESCRICAO"),
            QStringLiteral("FROM ") + QLatin1String(tabela)};
}

// Establishment rows with address and contact columns; qrORI passes true to add MOSTRAR_DADOS,
// qrFPA passes false.
QStringList estabelecimentos(bool mostrarDados)
{
    QStringList l{QStringLiteral("SELECT ID_ORIGEM_DESTINO"), QStringLiteral(", CODIGO"), QStringLiteral(", NOME"),
                  QStringLiteral(", ENDERECO"), QStringLiteral(", BAIRRO"), QStringLiteral(", CIDADE"),
                  QStringLiteral(", UF"), QStringLiteral(", CEP"), QStringLiteral(", EMAIL"),
                  QStringLiteral(", TELEFONE"), QStringLiteral(", PROPRIETARIO")};
    if (mostrarDados)
        l << QStringLiteral(", MOSTRAR_DADOS");
    l << QStringLiteral("FROM ORIGEM_DESTINOS");
    return l;
}

} // namespace

// The parent alias p is spliced into every line, so the first column is named ID_<p>; ligar below
// relies on that, with ID_MAE for qrCMG and ID_PAI for qrCPA. Columns come grouped by kind (all
// ids, then codes, names, breeds), not by relative.
QStringList SqlAncestrais(const QString &p)
{
    // Parent P, its dam AVOF and sire AVOM, and their dams and sires.
    struct Parente { const char *alias, *id, *cod, *nome, *raca; };
    // AVOF and AVOM join on p's FG_ID_MAE_GENETICA and FG_ID_PAI; the four BISA aliases join on
    // those two in turn. The output column order follows this array.
    const Parente parentes[] = {
        {"AVOF", "ID_AVOF", "COD_AVO_FEMEA", "NOME_AVO_FEMEA", "RACA_AVO_FEMEA"},
        {"AVOM", "ID_AVOM", "COD_AVO_MACHO", "NOME_AVO_MACHO", "RACA_AVO_MACHO"},
        {"BISAFF", "ID_BISAFF", "COD_BISA_FEMEA_AVO_FEMEA", "NOME_BISA_FEMEA_AVO_FEMEA", "RACA_BISA_FEMEA_AVO_FEMEA"},
        {"BISAMF", "ID_BISAMF", "COD_BISA_MACHO_AVO_FEMEA", "NOME_BISA_MACHO_AVO_FEMEA", "RACA_BISA_MACHO_AVO_FEMEA"},
        {"BISAFM", "ID_BISAFM", "COD_BISA_FEMEA_AVO_MACHO", "NOME_BISA_FEMEA_AVO_MACHO", "RACA_BISA_FEMEA_AVO_MACHO"},
        {"BISAMM", "ID_BISAMM", "COD_BISA_MACHO_AVO_MACHO", "NOME_BISA_MACHO_AVO_MACHO", "RACA_BISA_MACHO_AVO_MACHO"},
    };
    QStringList l;
    l << QStringLiteral("SELECT %1.ID_ANIMAL AS ID_%1").arg(p)
      << QStringLiteral(", %1.COD_ANIMAL AS COD_%1").arg(p)
      << QStringLiteral(", %1.NOME AS NOME_%1").arg(p);
    for (const Parente &x : parentes)
        l << QStringLiteral(", %1.ID_ANIMAL AS %2").arg(QLatin1String(x.alias), QLatin1String(x.id));
    for (const Parente &x : parentes)
        l << QStringLiteral(", %1.COD_ANIMAL AS %2").arg(QLatin1String(x.alias), QLatin1String(x.cod));
    for (const Parente &x : parentes)
        l << QStringLiteral(", %1.NOME AS %2").arg(QLatin1String(x.alias), QLatin1String(x.nome));
    l << QStringLiteral(", R_%1.DESCRICAO AS RACA_%1").arg(p);
    for (const Parente &x : parentes)
        l << QStringLiteral(", R_%1.DESCRICAO AS %2").arg(QLatin1String(x.alias), QLatin1String(x.raca));
    // LEFT JOINs keep an animal whose parents or grandparents are unknown, with null columns for
    // them; each relative gets its own RACAS join aliased R_<alias>.
    l << QStringLiteral("FROM ANIMAIS %1").arg(p)
      << QStringLiteral("LEFT JOIN ANIMAIS AVOF ON AVOF.ID_ANIMAL = %1.FG_ID_MAE_GENETICA").arg(p)
      << QStringLiteral("LEFT JOIN ANIMAIS AVOM ON AVOM.ID_ANIMAL = %1.FG_ID_PAI").arg(p)
      << QStringLiteral("LEFT JOIN ANIMAIS BISAFF ON BISAFF.ID_ANIMAL = AVOF.FG_ID_MAE_GENETICA")
      << QStringLiteral("LEFT JOIN ANIMAIS BISAMF ON BISAMF.ID_ANIMAL = AVOF.FG_ID_PAI")
      << QStringLiteral("LEFT JOIN ANIMAIS BISAFM ON BISAFM.ID_ANIMAL = AVOM.FG_ID_MAE_GENETICA")
      << QStringLiteral("LEFT JOIN ANIMAIS BISAMM ON BISAMM.ID_ANIMAL = AVOM.FG_ID_PAI")
      << QStringLiteral("LEFT JOIN RACAS R_%1 ON R_%1.ID_RACA = %1.FG_ID_RACA").arg(p);
    for (const Parente &x : parentes)
        l << QStringLiteral("LEFT JOIN RACAS R_%1 ON R_%1.ID_RACA = %1.FG_ID_RACA").arg(QLatin1String(x.alias));
    // Only "MAE" selects females ('F'); any other alias, such as "PAI", selects males ('M').
    l << QStringLiteral("WHERE %1.SEXO = '%2'").arg(p, p == QLatin1String("MAE") ? QStringLiteral("F")
                                                                                 : QStringLiteral("M"));
    return l;
}

// A data set with no table is given definirPermissoes(false, false); the lookups all pass no
// table. Every data set is appended to m_todas, which consulta and consultas read.
Consulta *TdmCadAnimal::criar(const char *nome, const QStringList &sql, const QString &tabela,
                              const QString &chave, const QString &gerador)
{
    Consulta *c = NovaConsultaDoModulo(m_conexao, this, nome, sql, tabela, chave, gerador);
    if (tabela.isEmpty())
        c->definirPermissoes(false, false);
    m_todas << c;
    return c;
}

// No duplicate check: ligacao returns the first entry for a lookup, so a second ligar of the same
// lookup would never be found.
void TdmCadAnimal::ligar(Consulta *lookup, const char *colunaLookup, Consulta *fonte, const char *colunaFonte)
{
    m_ligacoes.push_back({lookup, QString::fromLatin1(colunaLookup), fonte, QString::fromLatin1(colunaFonte)});
}

TdmCadAnimal::TdmCadAnimal(TdmBovanta &dm, QObject *pai)
    : QObject(pai), m_conexao(dm.nomeConexao())
{
    // Key source of every card lookup linked below except qrLAB.
    Consulta *ani = dm.qrANI;

    qrLOC = criar("qrLOC", codigoDescricao("ID_LOCAL", "LOCAIS"));
    qrREG = criar("qrREG", codigoDescricao("ID_REGIME", "REGIMES_ALIMENTARES"));
    qrPEL = criar("qrPEL", codigoDescricao("ID_PELAGEM", "PELAGENS"));
    qrREB = criar("qrREB", codigoDescricao("ID_REBANHO", "REBANHOS"));
    qrGRS = criar("qrGRS", {QStringLiteral("SELECT ID_GRSANGUE"), QStringLiteral(", CODIGO"),
                            QStringLiteral(", DESCRICAO"), QStringLiteral(", FG_ID_FAZENDA"),
                            QStringLiteral("FROM GRAUS_DE_SANGUE")});
    qrCAT = criar("qrCAT", codigoDescricao("ID_CATEGORIA", "CATEGORIAS"));
    qrLOT = criar("qrLOT", codigoDescricao("ID_LOTE", "LOTES"));
    qrMTV = criar("qrMTV", codigoDescricao("ID_MOTIVO_APARTACAO", "MOTIVOS_APARTACOES"));
    qrORI = criar("qrORI", estabelecimentos(true));
    qrFAZ = criar("qrFAZ", {QStringLiteral("SELECT ID_ORIGEM_DESTINO"), QStringLiteral(", CODIGO"),
                            QStringLiteral(", NOME"), QStringLiteral("FROM ORIGEM_DESTINOS"),
                            QStringLiteral("WHERE MOSTRAR_DADOS = 'S'")});
    qrRAC = criar("qrRAC", codigoDescricao("ID_RACA", "RACAS"));
    qrERA = criar("qrERA", codigoDescricao("ID_ERAS", "ERAS"));
    qrFPA = criar("qrFPA", estabelecimentos(false));
    qrLAB = criar("qrLAB", codigoDescricao("ID_LABORATORIO", "LABORATORIOS"));

    // Code and description sorts for these six; qrREG, qrREB, qrGRS and qrMTV get no sort set
    // here.
    for (Consulta *c : {qrLOC, qrCAT, qrLOT, qrRAC, qrERA, qrLAB}) {
        c->definirOrdenacoes({ordemCodigo, ordemDescricao});
        c->selecionarOrdenacao(1);
    }
    // Establishment lookups sort by code only, qrPEL by description only and qrFPA by NOME.
    for (Consulta *c : {qrORI, qrFAZ}) {
        c->definirOrdenacoes({ordemCodigo});
        c->selecionarOrdenacao(1);
    }
    qrPEL->definirOrdenacoes({ordemDescricao});
    qrPEL->selecionarOrdenacao(1);
    qrFPA->definirOrdenacoes({QStringLiteral("NOME=NOME;NOME DESC")});
    qrFPA->selecionarOrdenacao(1);

    // The sort names MAE.NOME and PAI.NOME with the alias because every joined ANIMAIS copy has a
    // NOME column, so an unqualified NOME would be ambiguous.
    qrCMG = criar("qrCMG", SqlAncestrais(QStringLiteral("MAE")));
    qrCMG->definirOrdenacoes({QStringLiteral("NOME=MAE.NOME;MAE.NOME DESC")});
    qrCMG->selecionarOrdenacao(1);
    qrCPA = criar("qrCPA", SqlAncestrais(QStringLiteral("PAI")));
    qrCPA->definirOrdenacoes({QStringLiteral("NOME=PAI.NOME;PAI.NOME DESC")});
    qrCPA->selecionarOrdenacao(1);

    // qrORI, qrFAZ and qrFPA share the key column ID_ORIGEM_DESTINO but follow three different
    // source columns of the animal.
    ligar(qrLOC, "ID_LOCAL", ani, "FG_ID_LOCAL");
    ligar(qrREG, "ID_REGIME", ani, "FG_ID_REGIME_ALIMENTAR");
    ligar(qrPEL, "ID_PELAGEM", ani, "FG_ID_PELAGEM");
    ligar(qrREB, "ID_REBANHO", ani, "FG_ID_REBANHO");
    ligar(qrGRS, "ID_GRSANGUE", ani, "FG_ID_GRAU_SANGUE");
    ligar(qrCAT, "ID_CATEGORIA", ani, "FG_ID_CATEGORIA");
    ligar(qrLOT, "ID_LOTE", ani, "FG_ID_LOTE");
    ligar(qrMTV, "ID_MOTIVO_APARTACAO", ani, "FG_ID_MOTIVO_APARTE");
    ligar(qrORI, "ID_ORIGEM_DESTINO", ani, "FG_ID_ORIGEM_DESTINO");
    ligar(qrFAZ, "ID_ORIGEM_DESTINO", ani, "FG_ID_FAZENDA");
    ligar(qrRAC, "ID_RACA", ani, "FG_ID_RACA");
    ligar(qrERA, "ID_ERAS", ani, "FG_ID_ERAS");
    ligar(qrFPA, "ID_ORIGEM_DESTINO", ani, "FG_ID_FAZENDA_PAI");
    ligar(qrCMG, "ID_MAE", ani, "FG_ID_MAE_GENETICA");
    ligar(qrCPA, "ID_PAI", ani, "FG_ID_PAI");
    // qrLAB follows the central module's qrEVE_SAN instead of the animal data set.
    ligar(qrLAB, "ID_LABORATORIO", dm.qrEVE_SAN, "FG_ID_LABORATORIO");

    // The racial composition of the card's animal.
    qrCPR = criar("qrCPR", {QStringLiteral("SELECT CR.FG_ID_ANIMAL"), QStringLiteral(", A.NOME AS ANIMAL"),
                            QStringLiteral(", CR.FG_ID_RACA"), QStringLiteral(", R.DESCRICAO AS RACA"),
                            QStringLiteral(", CR.VALOR"), QStringLiteral(", CR.ID_COMPOSICAO"),
                            QStringLiteral("FROM COMPOSICOES_RACIAIS CR"),
                            QStringLiteral("LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = CR.FG_ID_ANIMAL"),
                            QStringLiteral("LEFT JOIN RACAS R ON R.ID_RACA = CR.FG_ID_RACA"),
                            QStringLiteral("WHERE CR.FG_ID_ANIMAL = :ID_ANIMAL")},
                  QStringLiteral("COMPOSICOES_RACIAIS"), QStringLiteral("ID_COMPOSICAO"),
                  QStringLiteral("GEN_COMPOSICAO_RACIAL"));
    // A new composition row starts with VALOR 1.0.
    qrCPR->definirPadrao(QStringLiteral("VALOR"), 1.0);
    qrCPR->definirOrdenacoes({QStringLiteral("RACA=R.DESCRICAO;R.DESCRICAO DESC"),
                              QStringLiteral("VALOR=CR.VALOR;CR.VALOR DESC")});
    // Ties qrCPR to the animal data set on ID_ANIMAL, the value the :ID_ANIMAL parameter of its
    // WHERE filters by.
    qrCPR->definirMestre(ani, QStringLiteral("ID_ANIMAL"), QStringLiteral("ID_ANIMAL"));
    // The lambda keeps the data set pointer, so a new row takes the ID_ANIMAL of whichever animal
    // is current at insert time.
    qrCPR->aoInserir = [ani](Consulta &q) {
        q.definirValor(QStringLiteral("FG_ID_ANIMAL"), ani->valor(QStringLiteral("ID_ANIMAL")));
    };

    qrParentes = criar("qrParentes", {QStringLiteral("SELECT ID_ANIMAL"), QStringLiteral(", COD_ANIMAL"),
                                      QStringLiteral(", NOME"), QStringLiteral(", SEXO"),
                                      QStringLiteral(", FG_ID_PAI"), QStringLiteral(", FG_ID_MAE_GENETICA"),
                                      QStringLiteral("FROM ANIMAIS")},
                       QStringLiteral("ANIMAIS"), QStringLiteral("ID_ANIMAL"));
    // qrParentes names a table and key, yet gets the same permissions as the table-less lookups.
    qrParentes->definirPermissoes(false, false);

    // An INSERT with parameters, not a query: the key comes from gen_pesagem, the session is null,
    // and the caller binds :Pani through :Pcat before running it.
    sqlInserePesagem = criar("sqlInserePesagem", {
        QStringLiteral("insert into pesagens(id_pesagens,"), QStringLiteral("fg_id_animal,"),
        QStringLiteral("fg_id_sessao,"), QStringLiteral("data,"), QStringLiteral("hora,"), QStringLiteral("peso,"),
        QStringLiteral("fg_id_lote,"), QStringLiteral("fg_id_categoria"), QStringLiteral(")values("),
        QStringLiteral("gen_id(gen_pesagem,1),"), QStringLiteral(":Pani,"), QStringLiteral("null,"),
        QStringLiteral(":Pdata,"), QStringLiteral(":Phora,"), QStringLiteral(":Ppeso,"), QStringLiteral(":Plote,"),
        QStringLiteral(":Pcat)")});
}

TdmCadAnimal::~TdmCadAnimal()
{
    if (dmCadAnimal == this)
        dmCadAnimal = nullptr;
}

// Linear search by object name; the first match wins, and nullptr when none matches.
Consulta *TdmCadAnimal::consulta(const QString &nome) const
{
    for (Consulta *c : m_todas)
        if (c->objectName() == nome)
            return c;
    return nullptr;
}

const LigacaoChave *TdmCadAnimal::ligacao(const Consulta *lookup) const
{
    for (const LigacaoChave &l : m_ligacoes)
        if (l.lookup == lookup)
            return &l;
    return nullptr;
}

// A lookup with no link or no source gives false. A closed lookup is opened first, and a failed
// open gives false. A null source key gives false without calling localizar; otherwise the result
// is localizar's.
bool TdmCadAnimal::seguirFonte(Consulta *lookup)
{
    const LigacaoChave *l = ligacao(lookup);
    if (!l || !l->fonte)
        return false;
    if (!lookup->ativa() && !lookup->abrir())
        return false;
    const QVariant chave = l->fonte->valor(l->colunaFonte);
    return !chave.isNull() && lookup->localizar(l->colunaLookup, chave);
}

// Fails without writing when the lookup has no link or source, or the source is neither inserting
// nor editing; otherwise gives definirValor's result.
bool TdmCadAnimal::escolher(Consulta *lookup)
{
    const LigacaoChave *l = ligacao(lookup);
    if (!l || !l->fonte || !l->fonte->editando())
        return false;
    return l->fonte->definirValor(l->colunaFonte, lookup->valor(l->colunaLookup));
}

// Unknown names and closed data sets are skipped, and one that is inserting or editing is left
// untouched.
void TdmCadAnimal::atualizarLookup(const QString &nome)
{
    if (Consulta *c = consulta(nome); c && c->ativa() && !c->editando())
        c->atualizar();
}

} // namespace bovanta
