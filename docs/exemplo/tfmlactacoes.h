// docs/exemplo/tfmlactacoes.h
#pragma once
// The example's list of lactations and its one-row editor.
#include "core/janelas/editorregistro.h"
#include "core/janelas/listaregistros.h"

namespace bovanta {

class TfmLACTACOES : public ListaRegistros
{
    Q_OBJECT
public:
    explicit TfmLACTACOES(Consulta *qrLAC, QWidget *pai = nullptr);
    void incluir() override;   // F1
    void editar() override;    // F2, double click
    void excluir() override;   // F3

protected:
    void aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &de,
                      const QDate &ate) override;

private:
    void editarNaJanela(bool inclusao);
};

class TfmCADLACTACAO : public EditorRegistro
{
    Q_OBJECT
public:
    explicit TfmCADLACTACAO(Consulta *qrLAC, QWidget *pai = nullptr);
    bool gravar() override;     // F1
    void cancelar() override;   // F2, Esc, the close box

    QLabel *lbCODIGO, *lbDESCRICAO;
    QLineEdit *edCODIGO, *edDESCRICAO;

protected:
    void aoMostrar() override;

private:
    Consulta *m_lac;
};

// Makes both windows known to the program's window registry by class name,
// over the data set `qrLAC`.
void RegistrarJanelasLactacoes(Consulta *qrLAC);

} // namespace bovanta
