/*
 * Holds the fixed table of reader tasks and answers questions about one task by id: card type and
 * size for the editor and for downloads, column code, option rules, which tasks a country offers,
 * and the statements that list a task's options. Each lookup goes through TarefaPorId, a linear
 * search of the static table, and gives its own default for an unknown id. Option statements come
 * back as separate lines (selection, an optional filter, ordering). They are drawn from two
 * per-source tables, with breeds and second options handled in code. The last functions build the
 * task-file line, five fields split at ';'.
 */
#include "chute/tarefas.h"

#include <algorithm>

namespace bovanta {

namespace {

using F = FonteOpcao;
using R = RegraTipo;

// id, name, option, second option, editor rule/TIPO/TAMANHO, download TIPO/TAMANHO,
// column code, option required, one card per option, clears option 2, clears option 3.
const std::vector<Tarefa> &tabela()
{
    // Built once on first call. Rows with nullptr download type (end of block and the two farm
    // moves) get no download type, while rows with empty strings get an empty one. Row order
    // matters only to TarefaPorId, which returns the first match.
    static const std::vector<Tarefa> t = {
        {tarefa::FimBloco, "end of a block of records", F::Nenhuma, F::Nenhuma, R::SoTipo, "NORMAL", "", nullptr, nullptr, "00#", false, true, false, false},
        {tarefa::Sexo, "sex", F::OpcoesTarefa, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "17#", true, true, true, true},
        {tarefa::DataNascimento, "birth date", F::Nenhuma, F::Nenhuma, R::Fixo, "DATA", "DD/MM/AAAA", "DATA", "DD/MM/AAAA", "18#", false, true, false, false},
        {tarefa::Local, "location", F::Locais, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "00#", true, true, false, false},
        {tarefa::Lote, "lot", F::Lotes, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "19#", true, true, false, false},
        {tarefa::RegimeAlimentar, "feeding regime", F::Regimes, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "00#", true, true, false, false},
        {tarefa::Pelagem, "coat", F::Pelagens, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "00#", true, true, false, false},
        {tarefa::Rebanho, "herd", F::Rebanhos, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "00#", true, true, false, false},
        {tarefa::Raca, "breed", F::Racas, F::Nenhuma, R::Raca, "NORMAL", "", "NORMAL", "", "16#", true, true, false, false},
        {tarefa::Pai, "sire", F::Nenhuma, F::Nenhuma, R::Mascara, "ALFANUM", "", "ALFANUM", "10", "00#", false, false, false, false},
        {tarefa::Mae, "dam", F::Nenhuma, F::Nenhuma, R::Mascara, "ALFANUM", "", "ALFANUM", "10", "00#", false, false, false, false},
        {tarefa::GrauSangue, "blood grade", F::GrausSangue, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "00#", true, true, false, false},
        {tarefa::Categoria, "category", F::Categorias, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "00#", true, true, false, false},
        {tarefa::NomeManejo, "management name or number", F::Nenhuma, F::Nenhuma, R::Mascara, "ALFANUM", "", "ALFANUM", "10", "00#", false, false, false, false},
        {tarefa::Sisbov, "SISBOV number", F::Nenhuma, F::Nenhuma, R::SoTipo, "SISBOV", "", "SISBOV", "", "00#", false, false, false, false},
        {tarefa::Castracao, "castration", F::Nenhuma, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "00#", false, false, false, false},
        // The value is the management number of the animal whose tag is replaced
        // by the tag read just before the card.
        {tarefa::Remarcacao, "re-tagging", F::Nenhuma, F::Nenhuma, R::Fixo, "ALFANUM", "6", "ALFANUM", "15", "00#", false, false, false, false},
        {tarefa::PesagemManual, "manual weighing", F::SituacoesPesagem, F::Nenhuma, R::Fixo, "NUMERO", "4", "NUMERO", "4", "00#", false, false, true, false},
        {tarefa::PesagemEletronica, "electronic weighing", F::SituacoesPesagem, F::Nenhuma, R::SoTipo, "PESAELE", "", "PESAELE", "", "00#", false, false, true, false},
        {tarefa::Inseminacao, "insemination", F::Machos, F::Inseminadores, R::SoTipo, "NORMAL", "", "NORMAL", "", "00#", false, false, false, false},
        {tarefa::Cobertura, "covering", F::Machos, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "32#", false, false, false, false},
        {tarefa::Diagnostico, "pregnancy diagnosis", F::OpcoesTarefa, F::Nenhuma, R::Diagnostico, "NORMAL", "", "NORMAL", "", "32#", true, false, false, false},
        {tarefa::Parto, "birth", F::TiposParto, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "32#", true, false, false, false},
        {tarefa::Aborto, "abortion", F::Nenhuma, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "32#", false, false, false, false},
        {tarefa::Vacina, "vaccination", F::Vacinas, F::Laboratorios, R::SoTipo, "NORMAL", "", "NORMAL", "", "00#", true, true, false, false},
        {tarefa::Medicamento, "medication", F::Medicamentos, F::Laboratorios, R::SoTipo, "NORMAL", "", "NORMAL", "", "00#", true, true, false, false},
        {tarefa::Morte, "death", F::CausasMortis, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "00#", true, true, false, false},
        {tarefa::Medida, "body measure", F::EventosMedidas, F::Nenhuma, R::Fixo, "ALFANUM", "10", "NUMERO", "2", "00#", true, true, false, false},
        {tarefa::Touro, "bull", F::Animais, F::Nenhuma, R::Touro, "NORMAL", "", "NORMAL", "", "00#", false, true, false, false},
        {tarefa::Inseminador, "inseminator", F::Inseminadores, F::Nenhuma, R::SoTipo, "NORMAL", "", "NORMAL", "", "32#", true, true, false, false},
        {tarefa::SaidaFazenda, "exit to another farm", F::Estabelecimentos, F::Guias, R::SoTipo, "NORMAL", "", nullptr, nullptr, "00#", true, true, false, false},
        {tarefa::EntradaFazenda, "entry from another farm", F::Estabelecimentos, F::Guias, R::SoTipo, "NORMAL", "", nullptr, nullptr, "00#", true, true, false, false},
        {tarefa::ProducaoLeite, "milk production", F::Nenhuma, F::Nenhuma, R::Fixo, "NUMERO", "2", "", "", "00#", false, true, false, false},
        {tarefa::Reprodutor, "task on a male animal", F::Machos, F::Nenhuma, R::Inalterado, "", "", "", "", "00#", false, true, false, false},
        {tarefa::Rufiao, "task on a male animal", F::Machos, F::Nenhuma, R::Inalterado, "", "", "", "", "00#", false, true, false, false},
    };
    // The reference and any pointer into the table stay valid for the program's life, so Tarefa
    // pointers may be kept.
    return t;
}

QString texto(const char *c)
{
    // nullptr gives a null QString and "" an empty one; the texts are read as Latin-1.
    return c ? QString::fromLatin1(c) : QString();
}

} // namespace

const std::vector<Tarefa> &TabelaTarefas()
{
    // The same vector that every lookup below searches.
    return tabela();
}

const Tarefa *TarefaPorId(int id)
{
    const auto &t = tabela();
    const auto it = std::find_if(t.begin(), t.end(), [id](const Tarefa &x) { return x.id == id; });
    // Unknown ids give nullptr, and most callers below turn that into a fixed default instead of
    // failing.
    return it == t.end() ? nullptr : &*it;
}

int OperacaoTarefa(int id)
{
    // Ids up to 49 give 1 and ids from 50 up give 2: 49 gives 1, 50 gives 2.
    return id > 49 ? 2 : 1;
}

std::optional<TipoTamanho> TipoCartaoEditor(int id, int opcao, const QString &pais, const QString &modoTouro,
                                            int tbrinco, const QString &tamanhoAtual, const QString &sisbovRaca)
{
    const Tarefa *t = TarefaPorId(id);
    // An unknown id gives no type, and so does Inalterado once it falls out of the switch.
    if (!t)
        return std::nullopt;
    switch (t->regra) {
    case RegraTipo::Fixo:
        // Fixo takes both values from the table; for example, birth date gives DATA with
        // DD/MM/AAAA.
        return TipoTamanho{texto(t->tipoEditor), texto(t->tamanhoEditor)};
    case RegraTipo::SoTipo:
        // SoTipo keeps the size the card already has.
        return TipoTamanho{texto(t->tipoEditor), tamanhoAtual};
    case RegraTipo::Mascara:
        // Mascara ignores the table: ALFANUM with the tag size tbrinco, so 15 gives "15".
        return TipoTamanho{QStringLiteral("ALFANUM"), QString::number(tbrinco)};
    case RegraTipo::Raca:
        // Only "br" keeps the current size for breeds; any other country takes sisbovRaca.
        return TipoTamanho{QStringLiteral("NORMAL"), pais == QLatin1String("br") ? tamanhoAtual : sisbovRaca};
    case RegraTipo::Diagnostico:
        // Diagnosis options 5 and 6 get fixed formats; any other option keeps NORMAL with the
        // current size.
        if (opcao == 5)
            return TipoTamanho{QStringLiteral("NUMERO"), QStringLiteral("3")};
        if (opcao == 6)
            return TipoTamanho{QStringLiteral("ALFANUM"), QStringLiteral("10")};
        return TipoTamanho{QStringLiteral("NORMAL"), tamanhoAtual};
    case RegraTipo::Touro:
        // Bull mode "m" gives a 10-character ALFANUM; any other mode keeps NORMAL.
        if (modoTouro == QLatin1String("m"))
            return TipoTamanho{QStringLiteral("ALFANUM"), QStringLiteral("10")};
        return TipoTamanho{QStringLiteral("NORMAL"), tamanhoAtual};
    case RegraTipo::Inalterado:
        break;
    }
    return std::nullopt;
}

std::optional<TipoTamanho> TipoCartaoBaixa(int id)
{
    const Tarefa *t = TarefaPorId(id);
    // Rows with nullptr here (end of block and the two farm moves) give nullopt. Rows with ""
    // (milk production and the male-animal tasks) give a pair of empty texts.
    if (!t || !t->tipoBaixa)
        return std::nullopt;
    return TipoTamanho{texto(t->tipoBaixa), texto(t->tamanhoBaixa)};
}

QString CodigoColuna(int id)
{
    const Tarefa *t = TarefaPorId(id);
    // Unknown ids get "00#", the code most rows carry.
    return t ? texto(t->codigoColuna) : QStringLiteral("00#");
}

bool ExigeOpcao(int id, const QString &modoTouro)
{
    // The bull task's requirement depends only on the mode: "e" requires an option, whatever the
    // table says.
    if (id == tarefa::Touro)
        return modoTouro == QLatin1String("e");
    const Tarefa *t = TarefaPorId(id);
    return t && t->exigeOpcao;
}

bool OpcaoUnica(int id)
{
    const Tarefa *t = TarefaPorId(id);
    // False for unknown ids.
    return t && t->opcaoUnica;
}

bool SemOpcao(int id)
{
    const Tarefa *t = TarefaPorId(id);
    // Unknown ids count as having no option source.
    return !t || t->opcao == FonteOpcao::Nenhuma;
}

bool TarefaOferecida(int id, const QString &pais)
{
    // For "co" three tasks are hidden; any other country, "br" included, hides five.
    if (pais == QLatin1String("co"))
        return id != tarefa::Sisbov && id != tarefa::Touro && id != tarefa::Inseminador;
    return id != tarefa::Touro && id != tarefa::Inseminador && id != tarefa::GrauSangue && id != tarefa::Reprodutor
           && id != tarefa::Rufiao;
}

QString CondicaoTarefasOferecidas(const QString &pais)
{
    // The excluded ids are literals, so renumbering a task constant leaves this clause unchanged;
    // "co" gets its own list here as well.
    if (pais == QLatin1String("co"))
        return QStringLiteral("WHERE ID_TAREFA <> 14 AND ID_TAREFA <> 115 AND ID_TAREFA <> 116");
    return QStringLiteral("WHERE ID_TAREFA <> 115 AND ID_TAREFA <> 116 AND ID_TAREFA <> 11 AND "
                          "ID_TAREFA <> 120 AND ID_TAREFA <> 121");
}

QString ColunaLegenda(const QString &pais)
{
    // Any value other than "br", empty included, picks ES_CAPTION.
    return pais == QLatin1String("br") ? QStringLiteral("DESCRICAO") : QStringLiteral("ES_CAPTION");
}

const TabelaOpcao *TabelaOpcaoDaTarefa(int id)
{
    // Each entry gives task, table and key column. Vaccination and medication share one table, and
    // tasks not listed give nullptr.
    static constexpr TabelaOpcao TabelasOpcao[] = {
        {tarefa::Local, "LOCAIS", "ID_LOCAL"},
        {tarefa::Lote, "LOTES", "ID_LOTE"},
        {tarefa::RegimeAlimentar, "REGIMES_ALIMENTARES", "ID_REGIME"},
        {tarefa::Pelagem, "PELAGENS", "ID_PELAGEM"},
        {tarefa::Rebanho, "REBANHOS", "ID_REBANHO"},
        {tarefa::Raca, "RACAS", "ID_RACA"},
        {tarefa::GrauSangue, "GRAUS_DE_SANGUE", "ID_GRSANGUE"},
        {tarefa::Categoria, "CATEGORIAS", "ID_CATEGORIA"},
        {tarefa::Vacina, "EVENTOS_SANITARIOS", "ID_EVENTO_SANITARIO"},
        {tarefa::Medicamento, "EVENTOS_SANITARIOS", "ID_EVENTO_SANITARIO"},
        {tarefa::Morte, "CAUSAS_MORTIS", "ID_CAUSAS_MORTIS"},
        {tarefa::Medida, "EVENTOS_MEDIDAS", "ID_EVENTO_MEDIDA"},
    };
    for (const TabelaOpcao &o : TabelasOpcao)
        if (o.tarefa == id)
            return &o;
    return nullptr;
}

namespace {

// The options of a reference table: its key as IDOPCAO and its
// description, ordered by the description.
QStringList OpcoesPorDescricao(const char *chave, const char *tabela)
{
    // Two lines, selection then ordering; the key is aliased IDOPCAO, as in every option statement
    // here.
    return {QStringLiteral("SELECT %1 AS IDOPCAO, DESCRICAO FROM %2").arg(QLatin1String(chave), QLatin1String(tabela)),
            QStringLiteral("ORDER BY DESCRICAO")};
}

// The sources whose options are all the rows of a reference table, with
// its key column.
struct OpcoesDeTabela
{
    F fonte;
    const char *chave;
    const char *tabela;
};
// Searched before the breed case and the consulted sources, so a source matched here never reaches
// them.
constexpr OpcoesDeTabela OpcoesSimples[] = {
    {F::Locais, "ID_LOCAL", "LOCAIS"},
    {F::Lotes, "ID_LOTE", "LOTES"},
    {F::Regimes, "ID_REGIME", "REGIMES_ALIMENTARES"},
    {F::Pelagens, "ID_PELAGEM", "PELAGENS"},
    {F::Rebanhos, "ID_REBANHO", "REBANHOS"},
    {F::GrausSangue, "ID_GRSANGUE", "GRAUS_DE_SANGUE"},
    {F::Categorias, "ID_CATEGORIA", "CATEGORIAS"},
    {F::SituacoesPesagem, "ID_SITUACAO_PESAGEM", "SITUACOES_PESAGENS"},
    {F::CausasMortis, "ID_CAUSAS_MORTIS", "CAUSAS_MORTIS"},
    {F::EventosMedidas, "ID_EVENTO_MEDIDA", "EVENTOS_MEDIDAS"},
};

// The other sources with options: the statement's lines (the filter
// line only where there is one).
struct OpcoesDeConsulta
{
    F fonte;
    const char *selecao;
    const char *filtro;
    const char *ordem;
};
// Only the task-options filter takes a bound value, :P00. Machos and Animais share a selection and
// differ only by the male filter.
constexpr OpcoesDeConsulta OpcoesConsultadas[] = {
    {F::OpcoesTarefa, "SELECT ID_OPCOES AS IDOPCAO, FG_ID_TAREFA, DESCRICAO, ES_CAPTION FROM OPCOES",
     "WHERE FG_ID_TAREFA = :P00", "ORDER BY ID_OPCOES"},
    {F::Machos, "SELECT ID_ANIMAL AS IDOPCAO, COD_ANIMAL, NOME FROM ANIMAIS", "WHERE SEXO = 'M'", "ORDER BY COD_ANIMAL"},
    {F::Animais, "SELECT ID_ANIMAL AS IDOPCAO, COD_ANIMAL, NOME FROM ANIMAIS", nullptr, "ORDER BY COD_ANIMAL"},
    {F::TiposParto, "SELECT ID_PARTO AS IDOPCAO, DESCRICAO FROM TIPOS_DE_PARTOS", "WHERE ID_PARTO <> 8",
     "ORDER BY DESCRICAO"},
    {F::Vacinas, "SELECT ID_EVENTO_SANITARIO AS IDOPCAO, DESCRICAO, VACINA FROM EVENTOS_SANITARIOS",
     "WHERE VACINA = 'S'", "ORDER BY DESCRICAO"},
    {F::Medicamentos, "SELECT ID_EVENTO_SANITARIO AS IDOPCAO, DESCRICAO FROM EVENTOS_SANITARIOS",
     "WHERE VACINA = 'N' AND CODIGO <> 'MRT'", "ORDER BY DESCRICAO"},
    {F::Inseminadores, "SELECT ID_FUNCIONARIO AS IDOPCAO, LOGIN, NOME FROM FUNCIONARIOS", "WHERE INSEMINADOR = 'S'",
     "ORDER BY LOGIN"},
    {F::Estabelecimentos,
     "SELECT ID_ORIGEM_DESTINO AS IDOPCAO, CODIGO AS DESCRICAO, CODIGO AS ES_CAPTION FROM ORIGEM_DESTINOS", nullptr,
     "ORDER BY CODIGO"},
};

} // namespace

QStringList SqlOpcao(int id, const QString &pais)
{
    const Tarefa *t = TarefaPorId(id);
    if (!t)
        return {};
    for (const OpcoesDeTabela &o : OpcoesSimples)
        if (o.fonte == t->opcao)
            return OpcoesPorDescricao(o.chave, o.tabela);
    // Outside "br", breeds also select SISBOV.
    if (t->opcao == F::Racas)
        return {pais == QLatin1String("br") ? QStringLiteral("SELECT ID_RACA AS IDOPCAO, DESCRICAO FROM RACAS")
                                             : QStringLiteral("SELECT ID_RACA AS IDOPCAO, DESCRICAO, SISBOV FROM RACAS"),
                QStringLiteral("ORDER BY DESCRICAO")};
    // The filter line is added only when there is one, so the result has two or three lines.
    for (const OpcoesDeConsulta &o : OpcoesConsultadas) {
        if (o.fonte != t->opcao)
            continue;
        QStringList linhas{QLatin1String(o.selecao)};
        if (o.filtro)
            linhas << QLatin1String(o.filtro);
        return linhas << QLatin1String(o.ordem);
    }
    // Sources with no statement, Nenhuma among them, give an empty list.
    return {};
}

QString ColunaExibicaoOpcao(int id, const QString &pais)
{
    const Tarefa *t = TarefaPorId(id);
    if (!t)
        return {};
    // Gives the column whose text shows the option; every other source, Nenhuma included, falls to
    // DESCRICAO.
    switch (t->opcao) {
    case F::OpcoesTarefa:
        return ColunaLegenda(pais);
    case F::Machos:
    case F::Animais:
        return QStringLiteral("COD_ANIMAL");
    case F::Inseminadores:
        return QStringLiteral("NOME");
    default:
        return QStringLiteral("DESCRICAO");
    }
}

QStringList SqlOpcao2(int id)
{
    const Tarefa *t = TarefaPorId(id);
    if (!t)
        return {};
    // Only three second sources have statements. Guias adds NR_NFS as DESCRICAO2, and inseminators
    // here alias LOGIN as DESCRICAO, unlike the first-option statement.
    switch (t->opcao2) {
    case F::Inseminadores:
        return {QStringLiteral("SELECT ID_FUNCIONARIO AS IDOPCAO, LOGIN AS DESCRICAO, NOME FROM FUNCIONARIOS"),
                QStringLiteral("WHERE INSEMINADOR = 'S'"), QStringLiteral("ORDER BY LOGIN")};
    case F::Laboratorios:
        return OpcoesPorDescricao("ID_LABORATORIO", "LABORATORIOS");
    case F::Guias:
        return {QStringLiteral("SELECT ID_GTA AS IDOPCAO, NR_GTA AS DESCRICAO, NR_NFS AS DESCRICAO2 FROM GTAS"),
                QStringLiteral("ORDER BY NR_GTA")};
    default:
        return {};
    }
}

bool LinhaServico(const QString &tag)
{
    // True only for tags that begin with PrefixoLinhaServico.
    return tag.startsWith(QLatin1String(PrefixoLinhaServico));
}

QString RotuloTarefa(const CartaoTarefa &c, const QString &pais)
{
    // The diagnosis label is the same in every country.
    if (c.tarefa == tarefa::Diagnostico)
        return QStringLiteral("Diagno:");
    if (pais == QLatin1String("br")) {
        switch (c.tarefa) {
        case tarefa::RegimeAlimentar:
            return QStringLiteral("Reg Alim:");
        case tarefa::Cobertura:
        case tarefa::Parto:
        case tarefa::Aborto:
        case tarefa::Inseminador:
            // These tasks get a fixed prefix with tarefaPt appended and no trailing colon.
            return QStringLiteral("Reprod:") + c.tarefaPt;
        default:
            return c.tarefaPt + QLatin1Char(':');
        }
    }
    // Outside "br" the label is tarefaEs with a colon, except for the feeding regime.
    if (c.tarefa == tarefa::RegimeAlimentar)
        return QStringLiteral("Ali Regi:");
    return c.tarefaEs + QLatin1Char(':');
}

QString OpcaoArquivoTarefas(const QString &opcao)
{
    // The reader program splits a line at every ";" and "#": neither may be
    // left inside an option, or the line would lose its five fields.
    QString r = opcao;
    r.replace(QLatin1Char(';'), QLatin1Char('-'));
    r.replace(QLatin1Char('#'), QLatin1Char('-'));
    return r;
}

QString LinhaArquivoTarefas(const CartaoTarefa &c, const QString &pais)
{
    QString opcao = OpcaoArquivoTarefas(c.opcao);
    // The inseminator option alone gets a leading '-', added after the replacement.
    if (c.tarefa == tarefa::Inseminador)
        opcao.prepend(QLatin1Char('-'));
    // Type and size come from the card, not the table, and the label and option share one field.
    // With tag "T1", label "L:", option "A;B", type NORMAL, empty size and column "19#", the line
    // is T1;L:A-B;NORMAL;;19#.
    return c.tag + QLatin1Char(';') + RotuloTarefa(c, pais) + opcao + QLatin1Char(';') + c.tipo + QLatin1Char(';')
           + c.tamanho + QLatin1Char(';') + CodigoColuna(c.tarefa);
}

} // namespace bovanta
