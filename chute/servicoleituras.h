#pragma once
// The one door from a reading of the reader (its tag as read, its moment)
// to what it is: a task card, an animal of the herd, a new animal, or a
// refusal with its reason. Both download paths (the block window's and the
// review's) and the task check go through it, so a reading means the same
// whichever path applies it.
//
// A card: the card saved under the very tag read, else the card whose
// hexadecimal form is the reading's, whichever form either was written in,
// unless an animal holds the very number read (TabelaCartoes).
//
// An animal: the one that held the number at the reading's moment. The
// holders are the animals with the number (live, or out of the herd with
// the number kept) and those whose number was freed when they died or left
// (LiberadoDoNumero). A live holder held it from its entry, and never
// before every animal that wore the number left the herd (a leaving without
// an hour leaves its day's readings to a holder that got the number that
// day); one out of the herd held it up to the moment it died or left, or
// to the leaving the apply wrote and told (registrarSaida). A live holder
// that held it comes before one out of the herd; of those, the earliest to
// leave. When none held it at that moment: a live holder takes it still (a
// download registers its new animals on the day it is applied, after
// their readings); else a reading after the animal that kept the number
// left the herd is refused (it names the animal and when it left), and so
// is one after the leaving of a freed animal that a reading of this
// download was found to be; else the number is a new animal's (only freed
// ones wore it, and they had left: the number was given again).
#include "chute/blocosleitor.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>

namespace bovanta {

class ComandosPreparados;

struct Identificacao
{
    enum Tipo {
        Cartao,     // cartao
        Animal,     // animal
        Novo,       // no animal held the number: a new one's
        Recusada,   // read after its animal (animal) left the herd (saida: when; invalid when not recorded)
    };
    Tipo tipo = Novo;
    const CartaoBaixa *cartao = nullptr;
    int animal = 0;
    QDateTime saida;
    bool operator==(const Identificacao &o) const { return tipo == o.tipo && animal == o.animal; }
};

// When an animal died or left: the latest of its death record, its exit, its
// move to another farm or to the dead or gone categories; the exit date on
// the animal (the whole day) only when none of them is there. Invalid when
// none is recorded; semHora is set when that is a whole day (no record of
// it has an hour). Throws FalhaComando.
QDateTime MomentoDaSaida(ComandosPreparados &c, int animal, bool *semHora = nullptr);

// The notice of a reading refused because its animal had left the herd:
// its line (of the file, or of the review's grid), the tag and the moment
// read, and when the animal left.
QString TextoLeituraForaDoRebanho(int linha, const QString &tag, const QDateTime &leitura, const QDateTime &saida);

class ServicoLeituras
{
public:
    // Runs its statements through c, in the caller's transaction; a
    // database error throws FalhaComando.
    ServicoLeituras(ComandosPreparados &c, const TabelaCartoes &cartoes);

    // Reads the holders of the numbers together (64 to a statement), before
    // the readings are identified; a number not read here is read when first
    // asked for.
    void lerNumeros(const QStringList &tags);
    // The same from the caller's own read of those numbers (ANIMAIS by
    // COD_ANIMAL): each row's animal, number, category and entry, once or
    // more; a number of tags without a row has no holder by number.
    struct AnimalLido
    {
        QVariant id, codigo, categoria, entrada;
    };
    void numerosLidos(const QStringList &tags, const QList<AnimalLido> &animais);
    Identificacao identificar(const QString &tag, const QDate &data, const QTime &hora);
    // An animal the apply registered with the number: a live holder from now on.
    void registrarNovo(const QString &tag, int animal);
    // The apply gave the number to another animal or took it from one (a
    // re-tag): its holders are read again when next asked for.
    void esquecer(const QString &tag);
    // The apply wrote the animal's death or exit at that moment: a reading
    // of the number after it is refused from now on (or another holder's).
    void registrarSaida(const QString &tag, int animal, const QDate &data, const QTime &hora);

private:
    struct Candidato
    {
        int id = 0;
        bool fora = false;       // dead or gone
        bool liberado = false;   // wore the number before it was freed
        QDate entrada;
        QDateTime saida;
        bool saidaSemHora = false;   // saida is a whole day
        bool saidaLida = false;
    };
    QList<Candidato> &candidatos(const QString &tag);
    QStringList faltando(const QStringList &tags) const;
    void incluirLidos(const QStringList &faltam, const QList<AnimalLido> &animais);
    void lerLiberados();
    static Candidato candidato(const QVariant &id, const QVariant &categoria, const QVariant &entrada, bool liberado);

    ComandosPreparados &m_cmd;
    const TabelaCartoes &m_cartoes;
    QHash<QString, QList<Candidato>> m_porNumero;       // the holders of each number asked for, holders by number first
    QHash<QString, QList<QStringList>> m_liberados;     // freed animals by the last 12 characters of their number
    QSet<QString> m_liberadosDoNumero;                  // the numbers whose freed holders are in m_porNumero
    bool m_liberadosLidos = false;
    QSet<int> m_lidosNaBaixa;                           // the animals readings of this download were found to be
};

} // namespace bovanta
