#pragma once
// The three printed SISBOV notices as layouts of the report library on A4
// (entries and exits upright, the nine columns of deaths and imported
// animals across the page), read as the official forms are: the heading (title, the farm,
// the notice number), the establishments, the transit guides, one line per
// animal, the totals and the signatures.
//
// Every parameter prints in the element "lb" + its name ("lbCTRL",
// "lboPROD", "lbdMUNIC", "lbGTA3", ...); every data field of a row in the
// element "lb" + the field's name ("lbSISBOV", "lbEra", ...).
#include "reports/comunicados/comunicadosisbov.h"
#include "reports/impressao/paginas.h"

namespace bovanta {

// Entries and exits (rows of LinhasComunicadoSaida). An exit goes from the
// farm ("o") to the chosen establishment ("d"); an entry comes from the
// chosen establishment to the farm.
LayoutRelatorio LayoutComunicadoSaida(TipoComunicado tipo, const ParametrosComunicado &p);
// Deaths (rows of LinhasComunicadoMorte).
LayoutRelatorio LayoutComunicadoMorte(const ParametrosComunicado &p);
// Identification of imported animals (rows of LinhasIdentificacaoImportados).
LayoutRelatorio LayoutIdentificacaoImportados(const ParametrosComunicado &p);

// The pages of a notice, with its rows.
ModeloPaginas PaginasComunicado(const LayoutRelatorio &layout, const TabelaDados &linhas,
                                const QDateTime &dataImpressao = QDateTime::currentDateTime());

} // namespace bovanta
