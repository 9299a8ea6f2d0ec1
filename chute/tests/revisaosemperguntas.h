#pragma once
// The reviewed download as the tests of both download paths apply it: the
// options the review window sets for the login farm, with no question left
// to the user, and the reviewed grids applied through the record processor
// with them.
#include "chute/processadorleitor.h"
#include "chute/revisaobaixa.h"
#include "chute/tarefas.h"

#include "core/base/variaveis.h"

#include <QSqlDatabase>

#include <functional>

namespace bovanta::teste {

inline OpcoesProcessamento OpcoesRevisaoSemPerguntas()
{
    OpcoesProcessamento op;
    op.idFazenda = 1;
    op.pais = Pais;
    op.modoTouro = QStringLiteral("m");
    op.copiarTagAtivo = false;
    op.mostrarAvisos = false;
    op.confirmarDiagnostico = [](const QString &) { return true; };
    return op;
}

// The grids applied as the review window's apply does (`liberar`: the
// numbers of the dead and gone freed); `depois`, when given, runs after the
// processor.
inline ResultadoRevisao AplicarRevisaoSemPerguntas(const QSqlDatabase &bd, const GradesBaixa &grades,
                                                   const TabelaCartoes &cartoes, bool liberar = false,
                                                   const std::function<void()> &depois = {})
{
    const OpcoesProcessamento op = OpcoesRevisaoSemPerguntas();
    return AplicarRevisao(
        bd, grades, liberar,
        [&](const GradesBaixa &g, const ContextoProcessamento &c) {
            const ResultadoProcessamento p = ProcessarDadosLeitor(c.banco, g, c.idSessao, cartoes, op);
            if (depois)
                depois();
            return p;
        },
        ContextoProcessamento{});
}

} // namespace bovanta::teste
