#pragma once
// The layout of the weighings-by-group report, read from the buffer file:
// every line of the file prints as one detail band, its six fields in the
// six columns, blank lines included, the total lines in bold; the heading of
// a sex block ("Macho", "Fêmea") heads its block on every page it goes on.
#include "reports/impressao/layoutrelatorio.h"
#include "reports/impressao/paginas.h"

#include <QDate>
#include <QStringList>
#include "core/base/classesqt.h"

namespace bovanta {

class RegistroJanelas;

class TfmPFPL
{
public:
    QStringList linhas; // the buffer file's lines
    QString periodo;    // lbPAR1
    QString unidade = QStringLiteral("Kg");
    QString fazenda;    // the farm's name, in the page header

    // Loads the buffer file's lines.
    void carregar(const QString &arquivo);
    // True when the file said nothing was weighed (or held nothing).
    bool vazio() const;
    // lbPAR1 := "Período: " + first day + " " + text 263 + " " + last day.
    void definirPeriodo(const QDate &inicio, const QDate &fim);

    LayoutRelatorio layout() const;
    // The rows of the detail band: DLOTE, NPES, PMIN, PMAX, PMED, PSOMA,
    // BLOCO (the sex block's heading) and TIPO (G group, C heading, B blank,
    // T total).
    TabelaDados dados() const;
    ModeloPaginas paginas(const QDateTime &dataImpressao = QDateTime::currentDateTime()) const;
};

// "Lb" when the farm parameters weigh in pounds (TIPO_PESO "L"), "Kg" otherwise
// (LerUnidadePeso: an empty unit is the column's default, kilograms).
QString UnidadePesoFazenda(const QString &conexao);

// The print step of the menu item, after the period window closed with OK:
// the buffer file into the layout, message 237 when it holds "<0>",
// otherwise the preview.
void ImprimirBufferPesagemPorLote(const QString &conexao, const QDate &inicio, const QDate &fim,
                                  QWidget *pai = nullptr);

// The menu item: the period window (kept between uses), then the print step;
// the main window's tool buttons are disabled throughout.
void ImprimirPesagemPorLote(RegistroJanelas &registro);

} // namespace bovanta
