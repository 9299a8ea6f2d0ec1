// The report kinds of the filter window, one line each.
#include "filtro/construtorrelatorio.h"
#include "filtro/tipoanimais.h"
#include "filtro/tipoeventos.h"
#include "filtro/tiposcadastro.h"
#include "filtro/tiposelecao.h"
#include "filtro/tipospesagens.h"
#include "filtro/tiposreproducao.h"

namespace bovanta {

// Fills the registry with one factory per report kind, keyed by the name the filter window uses.
// Every call of a factory builds a new object of that kind and hands it over as a unique_ptr, so
// no kind object is shared between calls.
void RegistrarTiposRelatorio(RegistroTiposRelatorio &registro)
{
    registro.registrar(QStringLiteral("ANIMAIS"), [] { return std::make_unique<TipoAnimais>(); });
    registro.registrar(QStringLiteral("MANEJO"), [] { return std::make_unique<TipoManejo>(); });
    registro.registrar(QStringLiteral("GTA"), [] { return std::make_unique<TipoGTA>(); });
    registro.registrar(QStringLiteral("Inventario"), [] { return std::make_unique<TipoInventario>(); });
    registro.registrar(QStringLiteral("MOVIMENTOS"), [] { return std::make_unique<TipoMovimentos>(); });
    registro.registrar(QStringLiteral("SANITARIOS"), [] { return std::make_unique<TipoSanitarios>(); });
    registro.registrar(QStringLiteral("APONTAMENTOS"), [] { return std::make_unique<TipoApontamentos>(); });
    // PESAGENS and PRODUCAO_LEITE are separate kinds even though both feed the weighing previews.
    // TipoPesagens overrides perguntarOpcoes to ask for its options, while TipoProducaoLeite does
    // not, so the base class's perguntarOpcoes runs for the milk kind.
    registro.registrar(QStringLiteral("PESAGENS"), [] { return std::make_unique<TipoPesagens>(); });
    registro.registrar(QStringLiteral("PRODUCAO_LEITE"), [] { return std::make_unique<TipoProducaoLeite>(); });
    registro.registrar(QStringLiteral("ELITE"), [] { return std::make_unique<TipoElite>(); });
    registro.registrar(QStringLiteral("Custos"), [] { return std::make_unique<TipoCustos>(); });
    registro.registrar(QStringLiteral("NASCIMENTOS"), [] { return std::make_unique<TipoNascimentos>(); });
    registro.registrar(QStringLiteral("PARTOS"), [] { return std::make_unique<TipoPrevisaoPartos>(); });
    registro.registrar(QStringLiteral("SECAGEM"), [] { return std::make_unique<TipoSecagem>(); });
    registro.registrar(QStringLiteral("DIAGNOSTICOS"), [] { return std::make_unique<TipoDiagnosticos>(); });
    registro.registrar(QStringLiteral("COBERTURAS"), [] { return std::make_unique<TipoCoberturas>(); });
    registro.registrar(QStringLiteral("REPRODUCAO"), [] { return std::make_unique<TipoReproducao>(); });
    registro.registrar(QStringLiteral("AVALIACAO_REPRODUTIVA_FEMEAS"), [] { return std::make_unique<TipoAvaliacaoFemeas>(); });
    registro.registrar(QStringLiteral("ACOMPANHAMENTO_MACHOS"), [] { return std::make_unique<TipoAcompanhamentoMachos>(); });
    registro.registrar(QStringLiteral("INDICES"), [] { return std::make_unique<TipoIndices>(); });
}

} // namespace bovanta
