#pragma once
// The frame every report prints in, and its columns.
//
//   LayoutRelatorio l;
//   l.titulo = ...;                                   // caption, PDF name
//   AplicarMoldura(l, {title, {period line, range lines}, farm name});
//   GradeColunas grade({{"COD", code title, 30}, {"NOME", name title},
//                       {"PESO", weight title, 25, Qt::AlignRight, formatter}},
//                      l.larguraUtil());
//   grade.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0));
//   grade.detalhe(l.adicionar(TipoFaixa::Detalhe, 5));
//   grade.texto(l.adicionar(TipoFaixa::Resumo, 6), "PESO", "lbSOMA", CampoTotal(...));
#include "reports/impressao/layoutrelatorio.h"
#include "core/base/textos.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace bovanta {

struct Moldura
{
    Moldura(QString titulo_, QStringList linhas_ = {}, QString fazenda_ = {},
            QString rotuloPagina_ = TextoIdioma(283) + QStringLiteral(": "))
        : titulo(std::move(titulo_)), linhas(std::move(linhas_)), fazenda(std::move(fazenda_)),
          rotuloPagina(std::move(rotuloPagina_))
    {
    }
    QString titulo;        // bold, centred, on the first page
    QStringList linhas;    // centred under the title: the period, the ranges chosen
    QString fazenda;       // the page header's left: the farm's name
    QString rotuloPagina;  // before the page number
};

// Adds the page header (the farm at the left, the print date at the right,
// lbFAZENDA and lbDATA), the title band (lbTITULO, then lbLINHA1, lbLINHA2…)
// and the page footer (a rule, lbBOVANTA "BOVANTA" at the left, lbPAGINA
// with the page number at the right). Texts too long are cut with "…".
void AplicarMoldura(LayoutRelatorio &layout, const Moldura &moldura);

struct Coluna
{
    Coluna(QString id_, QString titulo_, double largura_ = 0, Qt::Alignment alinhamento_ = Qt::AlignLeft,
           std::function<QString(const QVariant &)> formato_ = {})
        : id(std::move(id_)), titulo(std::move(titulo_)), largura(largura_), alinhamento(alinhamento_),
          formato(std::move(formato_))
    {
    }
    // Code and description side by side under one title: the rows' column
    // `descricao` ("lb" + descricao) right of the code, which takes
    // larguraCodigo of the column.
    static Coluna CodigoDescricao(const QString &codigo, const QString &descricao, const QString &titulo,
                                  double larguraCodigo, double largura = 0)
    {
        Coluna c(codigo, titulo, largura);
        c.descricao = descricao;
        c.larguraCodigo = larguraCodigo;
        return c;
    }

    QString id;         // the rows' column; its elements are "lb" + id and "lb" + id + "Titulo"
    QString titulo;
    double largura = 0; // mm, its gap included; 0: an equal share of what the others leave
    Qt::Alignment alinhamento = Qt::AlignLeft;
    std::function<QString(const QVariant &)> formato; // empty: the value as text
    QString descricao;
    double larguraCodigo = 0;
};

// Columns laid out across the width between the margins, left to right,
// with a gap after each.
class GradeColunas
{
public:
    GradeColunas(std::vector<Coluna> colunas, double larguraUtil, double espaco = 1.5);

    // The column titles in bold, each broken into lines within its width,
    // the band as tall as the tallest title, a rule under them.
    void titulos(Faixa &faixa, double pontos = 0) const;
    // Every column's value of the row in its place.
    void detalhe(Faixa &faixa) const;
    // A text in a column's place (a total under its column, for instance).
    Elemento &texto(Faixa &faixa, const QString &id, const QString &nome, TextoCampo texto, double y = 0,
                    double altura = 5, bool negrito = false) const;

    // Left edge and printed width of a column (mm from the left margin).
    double x(const QString &id) const;
    double largura(const QString &id) const;
    const std::vector<Coluna> &colunas() const { return m_colunas; }

private:
    int indice(const QString &id) const;

    std::vector<Coluna> m_colunas;
    std::vector<double> m_x, m_largura;
    double m_espaco;
    double m_larguraUtil;
};

} // namespace bovanta
