#pragma once
// A reader download (dados.txt) as the download window shows it: cut into
// blocks, each a run of animal readings followed by the task cards read for
// them, optionally preceded by global task cards that hold for every animal
// of the block, and closed by an end-of-block card. Also the repair of the
// impossible date and time stamps a reader with an unset clock leaves.
//
// Everything here works on lines of text and a table of the task cards, so
// the window, the file imports and the tests share it without a screen.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace bovanta {

// The category of an animal a field record creates, and of one that left the
// farm; a dead one takes CategoriaMorto (morte.h).
inline constexpr int CategoriaNovoAnimal = 18;
inline constexpr int CategoriaVendido = 14;

// Tag of the reader's service card: never an animal, never a task.
inline constexpr const char *TagServicoLeitor = "999090000000060";
// The line of a backup file that ends the records (the reader's task list follows).
inline constexpr const char *MarcaEventos = "<eventos>";

// A reading's tag as the download program writes it: 15 decimal digits
// (country or maker code and number) when the reader is set to ISO, else 10
// upper-case hexadecimal digits. Either form is an animal whatever the
// setting is now (a file read before the setting changed). A line whose tag
// is anything else (cut short, a blank) is no animal.
bool TagDoLeitor(const QString &tag);
// The tag a reader not set to ISO writes for the 15-digit number of a card
// (the reader's task list gives 15 digits whatever the setting): the
// country's 4 hexadecimal digits and the first 6 of the id's 10. Empty when
// the number is not 15 decimal digits.
QString TagSemIso(const QString &numero);
// The tag a card is sent to the reader under, for its setting (iso: ISO=1),
// so that the reader reads it back as the downloads find the card: a card of
// 15 digits, for a reader not set to ISO, as its 10 hexadecimal digits
// (TagSemIso); a card of 10 hexadecimal digits, for a reader set to ISO, as
// the 15 digits the reader gives it (the country up to 999, the number with
// its last 16 bits zero, up to 12 digits). The tag as it stands when it is
// in the reader's form already or no such number exists.
QString TagParaLeitor(const QString &tag, bool iso);
// The notice for such a line (its line of the file, from 1): nothing of it
// nor of the cards read after it is applied.
QString TextoLeituraRecusada(int linhaArquivo, const QString &tag);
// The 10 hexadecimal digits a reader not set to ISO writes for a reading:
// the tag itself when it is in that form, TagSemIso of 15 digits; empty for
// anything else.
QString FormaHexadecimal(const QString &tag);

// Whether a line is a whole record as the download program writes it: four
// fields (date, time, tag, data) whose data field has its fixed width, 10
// characters (blank-padded) or 15 hexadecimal digits. The scale's lines
// (the electronic weighing card "EVE_..." with its weight) and those of a
// converted scale CSV (a fifth, empty field after them) are whole records
// too. A line cut short (the last one of a file the reader's link dropped)
// is none of these: it is refused, never read as a shorter tag or value.
bool LinhaNaFormaDoLeitor(const QString &linha);
// The notice for a line that is no whole record (its line of the file, from 1).
QString TextoLinhaIncompleta(int linhaArquivo, const QString &linha);
// A dead (5) or gone (14) animal: no card changes its category, so a card
// read before its death or exit, or the same download applied again, never
// brings it back into the herd.
bool ForaDoRebanho(const QVariant &categoria);
// The notice for a category card on such an animal.
QString TextoCategoriaNaoAlterada(const QVariant &categoria);

// Field n (1-based) of a download line: the text between the (n-1)-th and
// the n-th ";"; n = 0 gives field 1; empty when the line has fewer fields.
QString ObterCampo(const QString &linha, int n);

// A row of TABELA_PEAO with its task's caption, as the download applies it.
struct CartaoBaixa
{
    int id = 0;              // ID_TABELA_PEAO
    QString tag;
    int tarefa = 0;          // FG_ID_TAREFA (-1: end of block)
    QString descricao;       // TAREFAS.DESCRICAO
    QString descricaoEs;     // TAREFAS.ES_CAPTION
    int operacao = 0;        // FG_ID_OPERACAO
    QVariant idOpcao;        // FG_ID_OPCAO
    QString opcao;           // OPCAO
    QVariant idOpcao2;       // FG_ID_OPCAO2
    QString opcao3;          // OPCAO3
    QVariant custo;          // CUSTO
};

// The task cards by tag (exact, case-sensitive), service rows ("EVE_...")
// included, so the scale files' weighing card is found too. Two numbers in
// one form (15 digits, or 10 hexadecimal digits) are one only when equal:
// a reading is the card saved under the very tag read. The hexadecimal
// form (FormaHexadecimal) only bridges a reading and a card saved in the
// other form (a reader set to ISO gives the whole 15 digits, one not set to
// it their first 10 hexadecimal digits, which 65,536 numbers of a tag batch
// share), and only when no animal could be the reading: none of the herd
// holds it (numeroDeAnimal) or another number of that form, no other number
// of that form is read in the download (conhecerLeituras). Of two cards of
// 15 digits of one form, 10 hexadecimal digits read the lower number (the
// one sent under that form). Where both could, the reading is no card
// (buscar) and is in doubt (duvida): the download does not guess.
class TabelaCartoes
{
public:
    void incluir(const CartaoBaixa &c);
    const CartaoBaixa *buscar(const QString &tag) const;
    // The card a reading may be though an animal may be it too; null when
    // buscar finds it or no card of the other form bridges it.
    const CartaoBaixa *duvida(const QString &tag) const;
    // The card of a number of the reader's task list (always 15 digits): the
    // card saved under it, or the one of 10 hexadecimal digits sent to the
    // reader under that very number (TagParaLeitor).
    const CartaoBaixa *buscarNaLista(const QString &numero) const;
    // The card of the other form a tag bridges to, whatever the animals.
    const CartaoBaixa *ponte(const QString &tag) const;
    bool fimDeBloco(const QString &tag) const;
    bool vazia() const { return m_cartoes.isEmpty(); }
    // A number an animal holds (of the herd, or one the download takes as an animal's).
    void numeroDeAnimal(const QString &numero) { m_deAnimais.insert(numero); }
    // The numbers the download's lines read (up to "<eventos>"): two of one
    // form that bridge to a card cannot both be it.
    void conhecerLeituras(const QStringList &linhas);

    // Every row of TABELA_PEAO, and the animals' numbers that share a card's
    // hexadecimal form; nothing with erro set on a database error.
    static std::optional<TabelaCartoes> Carregar(const QSqlDatabase &banco, QString *erro = nullptr);

private:
    bool outroAnimalPode(const QString &tag) const;

    QHash<QString, CartaoBaixa> m_cartoes;
    QHash<QString, QStringList> m_porForma;          // 10 hexadecimal digits -> the cards of 15 digits of that form
    QSet<QString> m_deAnimais;
    QSet<QString> m_formasDeAnimais;                 // the forms of the herd's animals' numbers that cards share
    QHash<QString, QSet<QString>> m_daBaixa;         // form -> the download's numbers that bridge to a card
};

// The notice for a reading that may be a card saved in the other form or an
// animal (TabelaCartoes::duvida): nothing of it nor of the cards read after
// it is applied.
QString TextoLeituraDuvidosa(int linhaArquivo, const QString &tag, const CartaoBaixa &cartao);

// One row of the download window's grids.
struct LinhaBloco
{
    enum Tipo { Animal, Cartao, Global };
    Tipo tipo = Animal;
    QString data;          // "dd/mm"
    QString hora;          // "hh:mm"
    QString animal;        // the animal's tag; "*" on a card row, "TODOS" on a global row
    QString microchip;     // animal row: its value field; card rows: the card's tag
    QString tarefa;        // task caption (cards)
    QString opcao;         // option text (cards)
    QString valor;         // the value keyed with the card
    QString remarcacao;    // animal row: the value of a re-tag card read for it
    int linhaArquivo = 0;  // the line of the download file, from 1 (0: added by hand)
    QString recusa;        // an animal row the scan refused (a line that is no whole record): its notice
    // The tag of the card (card and global rows) or of the animal.
    QString tag() const { return tipo == Animal ? animal : microchip; }
};

struct BlocoLeitor
{
    QList<LinhaBloco> linhas;    // animal rows, each followed by its cards
    QList<LinhaBloco> globais;   // cards read before the first animal
    QStringList resto;           // the lines of the next blocks (Temp.txt), empty when none
    QStringList recusadas;       // the notices of card lines that were no whole record (TextoLinhaIncompleta)
    bool semAnimal() const
    {
        for (const LinhaBloco &l : linhas)
            if (l.tipo == LinhaBloco::Animal)
                return false;
        return true;
    }
};

// Whether a line holds no record at all (empty, blanks and ";" only).
bool LinhaSemRegistro(const QString &linha);

// Cuts the first block off the lines: an animal's row is followed by the
// cards read after it up to the reading of another animal; a later reading
// of the same animal gathers the cards after it into the same group; cards
// before the first animal become global; the end-of-block card ends the
// block wherever it stands; the service tag detaches the cards after it; a
// line with no record (LinhaSemRegistro) is skipped; a record without a tag
// (a line cut short) is an animal row with an empty tag, each one a row of
// its own with the cards read after it, which the apply leaves out with a
// notice naming its line; a "<eventos>" line (of a backup) ends the data. The rest is what follows the end-of-block card, up
// to a "<eventos>" line, without its empty lines.
BlocoLeitor VarrerBloco(const QStringList &linhas, const TabelaCartoes &cartoes);

// The index of the "<eventos>" line, or the number of lines: the records
// lie before it.
int FimDosDados(const QStringList &linhas);
// The same scan over the block that starts at line inicio of a whole file
// (the records ending before fimDados), reading no line past its end card;
// rest is left empty, and proximo gets the first line of the next block
// (fimDados when no end card closed this one). Rows keep their line of the
// file (linhaArquivo).
BlocoLeitor VarrerBlocoEm(const QStringList &linhas, int inicio, int fimDados, const TabelaCartoes &cartoes,
                          int *proximo);

// The one-grid view: each row in order and, after each animal row, a copy
// of every global row.
QList<LinhaBloco> GradeUnica(const BlocoLeitor &bloco);

// ---- date and time repair ----------------------------------------------------

// A stamp of the download: field 1 (date "dd/mm") and field 2 (time "hh:mm").
struct CarimboLeitor
{
    QString data;
    QString hora;
    QString texto() const { return data + QLatin1Char(' ') + hora; }
    bool operator==(const CarimboLeitor &) const = default;
};

// The stamp reads as a date (without a year: the year of agora) not after
// agora's day, and as a time.
bool CarimboValido(const CarimboLeitor &c, const QDateTime &agora);

// The suggestion for a bad stamp: every character of its first 11 that is
// not a digit takes the one at the same place of agora as "dd/MM hh:mm"
// (a shorter stamp is completed from it too); the date read from the first
// 5 characters (a date after today goes back a year, an impossible one
// becomes today), the time from characters 7 to 11 (else agora's time).
QDateTime SugerirDataHora(const QString &carimbo, const QDateTime &agora);

struct CarimboInvalido
{
    CarimboLeitor carimbo;
    QDateTime sugestao;
};

// Each distinct bad stamp once, in the order of its first line, with its
// suggestion; empty lines and the lines from a "<eventos>" line on are not
// examined.
QList<CarimboInvalido> CarimbosInvalidos(const QStringList &linhas, const QDateTime &agora);

// A chosen correction: the stamp and the date and time that replace it.
struct CorrecaoCarimbo
{
    CarimboLeitor carimbo;
    QDate data;
    QTime hora;
};

// The lines with the date and time fields of every record holding a
// corrected stamp replaced ("dd/mm" and "hh:mm"); other fields, other
// records and the lines from "<eventos>" on stay as they are.
QStringList CorrigirCarimbos(const QStringList &linhas, const QList<CorrecaoCarimbo> &correcoes);

} // namespace bovanta
