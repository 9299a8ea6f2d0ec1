#pragma once
// The task model of the stick readers: every task the operator records at
// the chute by reading a task card, with its fixed id (the same in the
// database, the reader exchange files and the code that applies downloads),
// where its option comes from, the value type and size a card of the task
// carries to the reader, and the reader column code of the task file.
//
// Everything here is one table (TabelaTarefas) and a few functions over it;
// the task-card editor, the task file, the download paths and the handling
// module all read it from here and keep no task list of their own.
//
// Operation: the register tasks (ids up to 49) are operation 1, the
// management tasks (50 and above) operation 2.
//
// Farm moves: task 117 is the exit to another farm (its option is the
// destination) and 118 the entry from another farm (its option is the
// origin), as the download and the handling module apply them.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace bovanta {

namespace tarefa {
// The fixed task ids.
enum Id : int {
    FimBloco = -1,
    Sexo = 1,
    DataNascimento = 2,
    Local = 3,
    Lote = 4,
    RegimeAlimentar = 5,
    Pelagem = 6,
    Rebanho = 7,
    Raca = 8,
    Pai = 9,
    Mae = 10,
    GrauSangue = 11,
    Categoria = 12,
    NomeManejo = 13,
    Sisbov = 14,
    Castracao = 15,
    Remarcacao = 16,
    PesagemManual = 100,
    PesagemEletronica = 101,
    Inseminacao = 102,
    Cobertura = 103,
    Diagnostico = 104,
    Parto = 105,
    Aborto = 106,
    Vacina = 111,
    Medicamento = 112,
    Morte = 113,
    Medida = 114,
    Touro = 115,
    Inseminador = 116,
    SaidaFazenda = 117,
    EntradaFazenda = 118,
    ProducaoLeite = 119,
    Reprodutor = 120,
    Rufiao = 121,
};
} // namespace tarefa

// Where FG_ID_OPCAO (or FG_ID_OPCAO2) of a card points; chosen by the task
// id alone, there is no foreign key.
enum class FonteOpcao {
    Nenhuma,
    OpcoesTarefa,       // OPCOES rows of the task (tasks 1 and 104)
    Locais,
    Lotes,
    Regimes,
    Pelagens,
    Rebanhos,
    Racas,
    GrausSangue,
    Categorias,
    SituacoesPesagem,
    Machos,             // ANIMAIS with SEXO 'M' (bulls of insemination and covering, 120, 121)
    Animais,            // any animal (task 115)
    TiposParto,         // birth kinds other than the abortion (8)
    Vacinas,            // EVENTOS_SANITARIOS with VACINA 'S'
    Medicamentos,       // EVENTOS_SANITARIOS with VACINA 'N', CODIGO other than 'MRT'
    CausasMortis,
    EventosMedidas,
    Inseminadores,      // FUNCIONARIOS with INSEMINADOR 'S'
    Estabelecimentos,   // ORIGEM_DESTINOS, shown by CODIGO
    Laboratorios,       // second option of vaccines and medicines
    Guias,              // GTAS, second option of the farm moves (its NR_NFS in OPCAO3)
};

// How the task-card editor sets TIPO and TAMANHO on save.
enum class RegraTipo {
    Fixo,            // tipo and tamanho as given (an empty tamanho stays empty)
    SoTipo,          // only TIPO; TAMANHO keeps what the card had
    Mascara,         // ALFANUM and the [mascaras] tbrinco value
    Raca,            // NORMAL; outside Brazil TAMANHO := the breed's SISBOV column
    Diagnostico,     // option 5: NUMERO "3"; option 6: ALFANUM "10"; others NORMAL
    Touro,           // ModoTouro "m": ALFANUM "10"; otherwise NORMAL
    Inalterado,      // TIPO and TAMANHO left as they are (tasks 120, 121)
};

struct Tarefa
{
    int id;
    const char *nome;            // what the task records, for the code's readers
    FonteOpcao opcao;            // first option (FG_ID_OPCAO)
    FonteOpcao opcao2;           // second option (FG_ID_OPCAO2)
    // The editor: TIPO and TAMANHO stored on save.
    RegraTipo regra;
    const char *tipoEditor;
    const char *tamanhoEditor;
    // A card that a download registers by itself; not registered when
    // tipoBaixa is null. An empty tipoBaixa: the type the reader reported.
    const char *tipoBaixa;
    const char *tamanhoBaixa;
    // The reader column code at the end of the card's line in the task file.
    const char *codigoColuna;
    // The editor asks for the first option (message 187 without it).
    bool exigeOpcao;
    // One card per task and option (message 213 for a second one).
    bool opcaoUnica;
    // Saving clears FG_ID_OPCAO2/OPCAO2 (and, with limpaOpcao3, the third).
    bool limpaOpcao2;
    bool limpaOpcao3;
};

// Every task, in id order.
const std::vector<Tarefa> &TabelaTarefas();
// The task of that id; null for an id the system does not know.
const Tarefa *TarefaPorId(int id);

// FG_ID_OPERACAO of a card of the task: 2 when the id is above 49, else 1.
int OperacaoTarefa(int id);

struct TipoTamanho
{
    QString tipo;
    QString tamanho;
    bool operator==(const TipoTamanho &) const = default;
};

// What the editor stores on save, for the task and the chosen option.
//   pais: the country setting ("br", "co", ...); modoTouro: "m" or "e";
//   tbrinco: [mascaras] tbrinco of configuracoes.ini (default 10);
//   tamanhoAtual: the card's TAMANHO before the save;
//   sisbovRaca: the chosen breed's RACAS.SISBOV (breed cards only).
// Nothing (nullopt) for the tasks whose type is left as it is and for an
// unknown id.
std::optional<TipoTamanho> TipoCartaoEditor(int tarefa, int opcao, const QString &pais, const QString &modoTouro,
                                            int tbrinco, const QString &tamanhoAtual,
                                            const QString &sisbovRaca = QString());

// The type of a card that a download registers by itself; nullopt when such
// cards are not registered (farm moves). An empty tipo: the reader's type.
std::optional<TipoTamanho> TipoCartaoBaixa(int tarefa);

// The reader column code of the task ("17#", "32#", "16#" for the breed,
// "00#" for every other task).
QString CodigoColuna(int tarefa);

// The editor's first option is required (message 187 without it); task 115
// only with ModoTouro "e".
bool ExigeOpcao(int tarefa, const QString &modoTouro);
// A second card with the same task and option is refused (message 213).
bool OpcaoUnica(int tarefa);
// The first option box is emptied and disabled for the task.
bool SemOpcao(int tarefa);

// The tasks the task-card editor offers: all but 14, 115 and 116 in
// Colombia; all but 11, 115, 116, 120 and 121 elsewhere.
bool TarefaOferecida(int tarefa, const QString &pais);
// The same as the condition line of the TAREFAS statement.
QString CondicaoTarefasOferecidas(const QString &pais);

// The caption of a task or option row for the country: DESCRICAO in Brazil,
// ES_CAPTION elsewhere.
QString ColunaLegenda(const QString &pais);

// The reference table whose row a task's value names by its DESCRICAO (in a
// reader download), with its key column; none for a task without one.
struct TabelaOpcao
{
    int tarefa;
    const char *tabela;
    const char *chave;
};
const TabelaOpcao *TabelaOpcaoDaTarefa(int tarefa);

// The statement of the first option's rows for the task: key column IDOPCAO,
// the shown column named by ColunaExibicaoOpcao; empty for a task without
// options. The rows of OPCOES are those of the task (bound as :P00).
QStringList SqlOpcao(int tarefa, const QString &pais);
QString ColunaExibicaoOpcao(int tarefa, const QString &pais);
// The second option's statement (key IDOPCAO, shown DESCRICAO); empty when
// the task has none.
QStringList SqlOpcao2(int tarefa);

// Service rows of TABELA_PEAO (the electronic weighing of the scale files
// among them) have tags beginning with this; no list of cards shows them.
inline constexpr const char *PrefixoLinhaServico = "EVE_";
inline constexpr const char *TagPesagemEletronica = "EVE_PESA_ELETRO";
bool LinhaServico(const QString &tag);

// A card as the task file needs it.
struct CartaoTarefa
{
    QString tag;
    int tarefa = 0;
    QString tarefaPt;   // TAREFAS.DESCRICAO
    QString tarefaEs;   // TAREFAS.ES_CAPTION
    QString opcao;      // OPCAO
    QString tipo;
    QString tamanho;
};

// The label the reader shows for the card's task (the option follows it).
QString RotuloTarefa(const CartaoTarefa &cartao, const QString &pais);
// One line of EVENTOS.TXT: tag;label+option;TIPO;TAMANHO;code#
// (the option as OpcaoArquivoTarefas writes it).
QString LinhaArquivoTarefas(const CartaoTarefa &cartao, const QString &pais);
// An option as the task file writes it, and so as the reader gives it back
// in its task list: every ";" and "#" (which would split the line) becomes "-".
QString OpcaoArquivoTarefas(const QString &opcao);

} // namespace bovanta
