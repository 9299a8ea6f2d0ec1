#pragma once
// The pregnancy-diagnoses list: every diagnosis, include and edit through the
// entry (not for a dead or sold female, 51, nor when the judged covering has a
// birth, 130), delete under the covering rules (44, 33): the covering follows
// the remaining diagnoses of that covering, in the same transaction.
#include "repro/tfmlistareproducao.h"

#include <functional>

namespace bovanta {

class TfmCADDIAGNOSTICOS;

class TfmDIAGNOSTICOS : public TfmListaReproducao
{
    Q_OBJECT
public:
    // qrDIA: the diagnoses; qrSPE: the work sessions (the session of an
    // estimated covering), may be null.
    TfmDIAGNOSTICOS(Consulta *qrDIA, Consulta *qrSPE, QWidget *pai = nullptr);

    void incluir() override;
    void editar() override;
    void excluir() override;

    // Shows the entry modally and gives its result; tests replace it.
    std::function<int(TfmCADDIAGNOSTICOS *entrada)> mostrarEntrada;

private:
    int mostrar(TfmCADDIAGNOSTICOS *entrada);
    // The entry opened for `modo`, titled with the action's text, the
    // buttons off meanwhile.
    void abrir(ModoEntrada modo, int textoAcao);
    Consulta *m_sessoes;
};

} // namespace bovanta
