#pragma once
// Rules of the SISBOV communications, without widgets: the four kinds of
// communication (entries, exits, deaths, identification of imported
// animals), the selection grid of TfmFILTRO_GTA (its nine columns by kind,
// its S/N marks, the mark-all button), the rows each printed notice takes
// from the marked animals, the age class at death, the notice counter of
// CTRL.INI and the parameters the notices print (the farm of the login,
// the establishment chosen, the transit guides).
//
// Each print takes its rows from the grid as it is then: nothing is
// written to the database, so two users printing at once never mix their
// animals.
#include "reports/impressao/layoutrelatorio.h"

#include <QDate>
#include <QMap>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <optional>

namespace bovanta {

class Consulta;

// The kind of communication, from SubtipoListagem: "Entrada"; "Saída" (the
// menu's spelling) and "Saida" both the exit; "Importados"; any other text
// prints as a death communication.
enum class TipoComunicado { Entrada, Saida, Importados, Morte };
TipoComunicado ClassificarComunicado(const QString &subtipo);
bool ComunicadoComGuias(TipoComunicado tipo); // entries and exits

// Caption of the selection window: entry, exit, death ("Morte") or, for any
// other text, the imported animals.
QString TituloFiltroGTA(const QString &subtipo);

struct ColunaGradeGTA
{
    QString titulo;
    int largura = 0;
};
// Titles and widths of the nine grid columns of the kind.
std::array<ColunaGradeGTA, 9> ColunasGradeGTA(TipoComunicado tipo);

// The death record of an animal (by its internal number), first found;
// empty texts and a null date when it has none.
struct DadosMorte
{
    QString tipo;
    QDate data;
    QString observacao;
};
std::optional<DadosMorte> LerDadosMorte(const QString &conexao, const QString &codigoAnimal, QSqlError *erro = nullptr);

// The grid row of one animal handed by the report kind "GTA" (a map by
// column: CODIGO, NOME, SEXO, CATEGORIA, DATA_NASCIMENTO, TAG, RACA,
// DATA_ATUALIZACAO), column 0 "S". hoje: for the age in months (of 30 days)
// of an imported animal, 0 without a birth date.
QStringList LinhaGradeGTA(TipoComunicado tipo, const QVariantMap &animal, const DadosMorte &morte, const QDate &hoje);

// Age class at death from the two dates (dd/mm/yyyy): "+36" from 1080 days,
// "24-36" from 720, "12-24" from 360, "0-12" below; empty when either date
// does not convert.
QString ClasseIdadeMorte(const QString &nascimento, const QString &morte);

// The selection of TfmFILTRO_GTA: one row of nine texts per animal, column
// 0 "S" (included) or "N".
class SelecaoComunicado
{
public:
    explicit SelecaoComunicado(const QString &subtipo);

    const QString &subtipo() const { return m_subtipo; }
    TipoComunicado tipo() const { return m_tipo; }

    // The rows of the animals (each with a NOME); the death data of each
    // animal read on the connection. False with the error when a read fails.
    bool preencher(const QVariantList &animais, const QString &conexao, const QDate &hoje, QSqlError *erro = nullptr);
    void adicionar(const QStringList &linha);

    int quantidade() const { return int(m_linhas.size()); }
    const QStringList &linha(int i) const { return m_linhas.at(i); }
    bool marcado(int i) const;
    // Flips the row's mark between "S" and "N".
    void alternar(int i);
    // The mark-all button: its caption flips between "Marcar todos" and
    // "Desmarcar todos", then every row is marked ("Desmarcar todos") or
    // unmarked ("Marcar todos"). Called once when the window shows.
    void marcarTodos();
    const QString &textoMarcarTodos() const { return m_textoMarcar; }
    bool algumMarcado() const;
    // The marked rows in grid order.
    QVector<QStringList> marcadas() const;

private:
    QString m_subtipo;
    TipoComunicado m_tipo;
    QVector<QStringList> m_linhas;
    QString m_textoMarcar = QStringLiteral("Marcar todos");
};

// The rows of each notice from the marked grid rows, each value cut to its
// field's width:
//  entries and exits: BRINCO (column 1), SEXO (3), CATEGORIA (4), DTNASC
//    (5), MICROCHIP (6), RACA (7), SISBOV (2);
//  imported animals: SISBOV (2), MANEJO (6 characters of SISBOV from the
//    9th), RACA (3, 2 characters), IDADE (4), DTNASC (5), SEXO (6), DATAID
//    (7), TIPOID (8), NInterno (1);
//  deaths: NInterno (empty), SISBOV (2), Manejo (as above), Raca (3), Sexo
//    (4), DtMorte (6), TipoMorte (7), Obs (8), Era (the age class).
TabelaDados LinhasComunicadoSaida(const QVector<QStringList> &marcadas);
TabelaDados LinhasIdentificacaoImportados(const QVector<QStringList> &marcadas);
TabelaDados LinhasComunicadoMorte(const QVector<QStringList> &marcadas);

// A transit-guide box as the notice prints it: six characters, a blank
// for each place not typed (an untouched box gives six blanks).
QString TextoGuia(const QString &digitado);

// CTRL.INI of the program folder: [PRADELINKO] CTRL, the number of the last
// entry or exit notice printed.
QString ArquivoContadorComunicados(const QString &pastaPrograma);
// Takes the next number and stores it at once (unpadded); gives it padded
// with "0" to six characters, longer numbers as they are. Without the file
// the number is 1. A value that is not a whole number throws
// ErroConversao and leaves the file as it was; a file that cannot be
// written throws ErroArquivo.
QString NumerarComunicado(const QString &pastaPrograma);

// An establishment (a row of ORIGEM_DESTINOS) as the notices print it.
struct Estabelecimento
{
    QString codigo, nome, endereco, bairro, cidade, uf, proprietario, nirf, incra, cpf, cnpj, inscricao, pr;
};
// The columns an establishment is read with (for the destination list).
QStringList ColunasEstabelecimento();
// The current row of an open query over those columns.
Estabelecimento EstabelecimentoAtual(const Consulta &q);
// The establishment of that code (the farm of the login: CodigoFazenda) on
// the program's connection; all blank when there is none; nullopt, with
// the error, when the read failed.
std::optional<Estabelecimento> LerEstabelecimento(const QString &conexao, const QString &codigo,
                                                  QSqlError *erro = nullptr);

using ParametrosComunicado = QMap<QString, QString>;

// The entry and exit notice: CTRL, GTA1 to GTA6, the farm of the login as
// oPROD, oCPF, oCNPJ, oINSC, oPR, oPROP, oMUNIC, oUF, oNIRF, oINCRA, the
// chosen establishment under the same names with "d", and QTD_ANI.
ParametrosComunicado ParametrosComunicadoSaida(const QString &numero, const QStringList &guias,
                                               const Estabelecimento &fazenda, const Estabelecimento &escolhido,
                                               int quantidade);
// The death and imported-animal notices: oPROD, oCPF, oCNPJ, oPROP, oINSC,
// oENDE, oMUNIC, oUF, oNIRF, oINCRA and oRESP (the owner again); oTOT, the
// number of animals, when total >= 0.
ParametrosComunicado ParametrosComunicadoFazenda(const Estabelecimento &fazenda, int total = -1);

} // namespace bovanta
