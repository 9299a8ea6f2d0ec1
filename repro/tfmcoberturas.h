#pragma once
// The coverings list (TfmCOBERTURAS) and its twin, the inseminations list
// (TfmINSEMINACOES): the coverings and inseminations of the current work
// session, include and edit through the entry (view-only for a dead or sold
// female), delete under the covering rules (the covering it had closed is
// reopened in the same transaction), F4 batch coverings through the report
// filter once that window is registered.
#include "repro/tfmlistareproducao.h"

#include <functional>

namespace bovanta {

class TfmCADCOBERTURAS;

class TfmCOBERTURAS : public TfmListaReproducao
{
    Q_OBJECT
public:
    // qrCOB: the covering data set, a detail of the work sessions.
    explicit TfmCOBERTURAS(Consulta *qrCOB, QWidget *pai = nullptr);

    void incluir() override;
    void editar() override;
    void excluir() override;
    void imprimir() override;   // batch coverings

    // Shows the entry modally and gives its result; tests replace it.
    std::function<int(TfmCADCOBERTURAS *entrada)> mostrarEntrada;

protected:
    TfmCOBERTURAS(Consulta *qrCOB, bool inseminacao, QWidget *pai);
    void showEvent(QShowEvent *evento) override;

private:
    void habilitarBotoes(bool habilitar);
    TfmCADCOBERTURAS *criarEntrada();
    int mostrar(TfmCADCOBERTURAS *entrada);
    bool m_inseminacao;
};

class TfmINSEMINACOES : public TfmCOBERTURAS
{
    Q_OBJECT
public:
    explicit TfmINSEMINACOES(Consulta *qrCOB, QWidget *pai = nullptr);
};

} // namespace bovanta
