#pragma once
// The reproduction report kinds of the filter window:
//   "PARTOS"        expected calvings of the period (pregnant coverings plus
//                   the breed's mean gestation), TfmPPREVPAR;
//   "SECAGEM"       cows to dry off in the period (cows that calved before),
//                   TfmPSECAGEM;
//   "DIAGNOSTICOS"  open coverings whose pregnancy diagnosis falls due,
//                   TfmPADIAGNOSTICAR;
//   "COBERTURAS"    coverings of the period with their diagnosis, TfmPCOBERTURAS;
//   "REPRODUCAO"    each cow's coverings with diagnosis and calving,
//                   TfmPREPRODUTIVO / TfmPReprodutivoResumido;
//   "AVALIACAO_REPRODUTIVA_FEMEAS"  calving intervals per cow, TfmPAVALIACAO_REPRODUTIVA_FEMEAS;
//   "ACOMPANHAMENTO_MACHOS"         covering results per bull, TfmPACOMPANHAMENTO_M;
//   "INDICES"       birth, fertility, mortality and neonatal mortality rates, TfmPINDICES.
// Each keeps the grid it prints (row 0 the titles, data from row 1) so that
// the rows can be read without a preview; the history's is held small
// (GradeHistorico).
#include "reports/filtro/calculosreproducao.h"
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/layoutrelatorio.h"

#include <QSqlError>

#include <QHash>

#include <array>
#include <functional>
#include <vector>
#include "core/base/classesqt.h"

namespace bovanta {

using GradeRelatorio = QVector<QStringList>;

// Opens the preview of a grid's data rows (columns 0 to colunas - 1) in the
// layout made for them; Vazio, with no preview, when the grid has none.
FimRelatorio VisualizarGrade(const ExecucaoRelatorio &e, const GradeRelatorio &grade, int colunas,
                             const std::function<LayoutRelatorio()> &layout);

// The farm parameters these kinds read (FAZENDAS): days before calving at
// which a cow is dried off and days after covering at which she is diagnosed.
struct ParametrosReproducao
{
    int diasSecagem = 0;
    int diasDiagnostico = 0;
};
ParametrosReproducao LerParametrosReproducao(const QString &conexao);

// The mean gestation of an animal's breed (alias A) as an expression of the
// statements: breed 99 for an animal without breed, 260 days when the breed
// has none.
extern const char *const ExpressaoGestacaoMedia;

// One kind of the period family (the period dialog, TfmPERIODO, first): its
// listing name, its statement, the grid it prints (row 0 the titles) and the
// page model of its first `colunas` columns.
struct DescricaoPeriodoReproducao
{
    const char *tipoListagem;
    SqlRelatorio (*montarSql)(const ExecucaoRelatorio &e, const EscolhaPeriodo &periodo);
    void (*preencher)(const ExecucaoRelatorio &e, Consulta &qrLISTA, const EscolhaPeriodo &periodo,
                      const QDate &hoje, GradeRelatorio &grade);
    int colunas;
    LayoutRelatorio (*pagina)(const ExecucaoRelatorio &e, const EscolhaPeriodo &periodo);
};
extern const DescricaoPeriodoReproducao PeriodoPartos, PeriodoSecagem, PeriodoDiagnosticos, PeriodoCoberturas;

class TipoPeriodoReproducao : public TipoRelatorio
{
public:
    explicit TipoPeriodoReproducao(const DescricaoPeriodoReproducao &descricao) : m_descricao(descricao) {}
    bool perguntarOpcoes(ExecucaoRelatorio &e) override;
    SqlRelatorio montarSql(const ExecucaoRelatorio &e) const override;
    FimRelatorio entregar(ExecucaoRelatorio &e, Consulta &qrLISTA) override;
    // The grid from the open statement.
    void preencher(const ExecucaoRelatorio &e, Consulta &qrLISTA);
    EscolhaPeriodo periodo;
    QDate hoje = QDate::currentDate();
    GradeRelatorio grade;

private:
    const DescricaoPeriodoReproducao &m_descricao;
};

template<const DescricaoPeriodoReproducao &Descricao>
class TipoDoPeriodo final : public TipoPeriodoReproducao
{
public:
    TipoDoPeriodo() : TipoPeriodoReproducao(Descricao) {}
};
// "PARTOS": the grid's columns 1 to 7 (gdGER), sorted.
using TipoPrevisaoPartos = TipoDoPeriodo<PeriodoPartos>;
using TipoSecagem = TipoDoPeriodo<PeriodoSecagem>;
using TipoDiagnosticos = TipoDoPeriodo<PeriodoDiagnosticos>;
using TipoCoberturas = TipoDoPeriodo<PeriodoCoberturas>;

// The reproduction history's grid (13 columns: key, animal, birth, covering
// date, kind, bull, inseminator, diagnosis date, diagnosis, calving date,
// calving kind, calf's sex, age), held small: a line is a cow's covering
// (her own columns on her first line, a blank in them on the others) or the
// blank line between two cows, kept as the cow's place and an index per
// column into the texts the history prints, each distinct text kept once
// (a cow keeps her key as a number, her animal's text, and her birth date
// and age as such indices); a line's texts are made when they are asked
// for. A whole herd's 264 000 lines of 13 texts each took more memory to
// make than to read its rows.
// As report rows (FonteDados) its data lines are the rows from 0, its
// columns "C0" to "C12"; as a grid (size, []) row 0 holds the titles.
class GradeHistorico final : public FonteDados
{
public:
    GradeHistorico();
    static constexpr int Colunas = 13;

    // Rows of the grid, the titles' row included.
    int size() const { return int(m_linhas.size()) + 1; }
    // Row `linha` of the grid (0: the titles).
    QStringList operator[](int linha) const;
    // The whole grid, row by row.
    operator GradeRelatorio() const;

    int quantidade() const override { return int(m_linhas.size()); }
    int indiceColuna(const QString &nome) const override;
    QVariant valor(int linha, int coluna) const override { return texto(linha, coluna); }
    QString texto(int linha, int coluna) const override;
    // Its lines are made whole before they are laid out, and only read then.
    bool leituraParalela() const override { return true; }
    // Its lines with copies of the texts they share (a kind, a bull, a date
    // is on thousands of lines).
    std::unique_ptr<const FonteDados> paraThread() const override;
    // The text of a cell, its shared texts from `textos` (the grid's own or
    // such a copy of them).
    QString textoCom(const std::vector<QString> &textos, int linha, int coluna) const;

    // Building it: no lines, only the empty text kept.
    void limpar();
    // A cow's own columns (her key, her animal, her birth date's and her
    // age's texts as indices of texts); her place among the cows.
    int adicionarVaca(qint64 id, const QString &animal, qint32 nascimento, qint32 idade);
    // The index of a text among those kept (the same text, the same index).
    qint32 indiceTexto(const QString &texto);
    // The blank line between two cows.
    void adicionarSeparacao();
    // A covering line of cow `vaca` (her first: `primeira`), columns 3 to 11
    // as indices of texts.
    void adicionarCobertura(int vaca, bool primeira, const std::array<qint32, 9> &colunas);
    void reservar(qsizetype linhas, qsizetype vacas);

private:
    struct Vaca
    {
        qint64 id = 0;   // printed as its digits
        QString animal;
        qint32 nascimento = 0, idade = 0;   // texts (cows born on one day share them)
    };
    struct Linha
    {
        qint32 vaca = -1;   // -1: the blank line between two cows
        bool primeira = false;
        std::array<qint32, 9> colunas{};   // columns 3 to 11
    };
    std::vector<Vaca> m_vacas;
    std::vector<Linha> m_linhas;
    std::vector<QString> m_textos;   // [0] the empty text
    QHash<QString, qint32> m_indices;
    QStringList m_titulos;
};

class TipoReproducao : public TipoRelatorio
{
public:
    bool perguntarOpcoes(ExecucaoRelatorio &e) override;
    SqlRelatorio montarSql(const ExecucaoRelatorio &e) const override;
    FimRelatorio entregar(ExecucaoRelatorio &e, Consulta &qrLISTA) override;
    // The grid from the open statement (the cows, in order) and one read of
    // each table for what is printed beside each covering; the first
    // database error, if any.
    QSqlError preencher(ExecucaoRelatorio &e, Consulta &qrLISTA);
    QDate hoje = QDate::currentDate();
    GradeHistorico grade;
};

class TipoAvaliacaoFemeas : public TipoRelatorio
{
public:
    SqlRelatorio montarSql(const ExecucaoRelatorio &e) const override;
    FimRelatorio entregar(ExecucaoRelatorio &e, Consulta &qrLISTA) override;
    // The summary and, with `comPlanilha`, the work sheet from the open
    // statement.
    QSqlError avaliar(const ExecucaoRelatorio &e, Consulta &qrLISTA, bool comPlanilha = true);
    AvaliacaoFemeas avaliacao;
};

class TipoAcompanhamentoMachos : public TipoRelatorio
{
public:
    SqlRelatorio montarSql(const ExecucaoRelatorio &e) const override;
    FimRelatorio entregar(ExecucaoRelatorio &e, Consulta &qrLISTA) override;
    // The grids from the open statement (the bulls, in order) and one read
    // of the period's coverings; the first database error, if any.
    QSqlError preencher(ExecucaoRelatorio &e, Consulta &qrLISTA);
    GradeRelatorio touros;      // gd1: one row per bull
    GradeRelatorio coberturas;  // gdGER: one row per covering
};

// The counts and rates of the reproductive indices, gdGER row 1 (columns 1
// to 12), from the filter's choices: each pass counts over the animals of
// the indices' own filter.
struct IndicesReprodutivos
{
    QStringList colunas = QStringList(13, QString());
};
// The first database error, if any.
QSqlError CalcularIndicesReprodutivos(const FiltroRelatorio &f, const QString &conexao, IndicesReprodutivos &r);

class TipoIndices : public TipoRelatorio
{
public:
    SqlRelatorio montarSql(const ExecucaoRelatorio &e) const override;
    FimRelatorio entregar(ExecucaoRelatorio &e, Consulta &qrLISTA) override;
    bool aceitaVazio() const override { return true; }
    IndicesReprodutivos indices;
};

// The filter window set up for these kinds (period, diagnosis choice, sex
// boxes, animals of one sex in the range pickers).
class TfmLSTANI;
void ConfigurarFiltroReproducao(TfmLSTANI &janela, const QString &tipoListagem);

} // namespace bovanta
