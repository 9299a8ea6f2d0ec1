#pragma once
// Vaccines and medications: the list TfmEVENTOS_SANITARIOS over the shared
// qrEVE_SAN (the kind from TipoEventoSanitario as the menu sets it: 0
// vaccines, 1 medications) and the definition editor TfmCADEVENTOS_SANITARIOS.
#include "repro/definicoessanitarias.h"
#include "core/janelas/editorregistro.h"
#include "repro/tfmlistasaude.h"

#include <QDialog>
#include <QPointer>
#include "core/base/classesqt.h"

namespace bovanta {

class LigacaoCampos;
class PreVisualizacaoTeclas;

class TfmCADEVENTOS_SANITARIOS : public EditorRegistro
{
    Q_OBJECT
public:
    explicit TfmCADEVENTOS_SANITARIOS(QWidget *pai = nullptr);

    QLabel *lbCODIGO, *lbDESCRICAO, *lbCARENCIA, *lbDIAS;
    QLineEdit *edCODIGO, *edDESCRICAO, *edCARENCIA;
    QPushButton *btGRA, *btCAN;

    // qrEVE_SAN inserting or editing a definition of the kind. modoTabelaPeao:
    // opened by the task list for a new definition (ModoOperacao "TABELA_PEAO").
    // Gives RetornoDialogo (1 saved, 0 not).
    int executar(Consulta *qrEVE_SAN, TipoDefinicaoSanitaria tipo, bool modoTabelaPeao);
    void preparar(Consulta *qrEVE_SAN, TipoDefinicaoSanitaria tipo, bool modoTabelaPeao);

    bool gravar() override;     // F1
    void cancelar() override;   // F2

private:
    QPointer<Consulta> m_consulta;
    TipoDefinicaoSanitaria m_tipo = TipoDefinicaoSanitaria::Vacina;
};

class TfmEVENTOS_SANITARIOS : public TfmListaSaude
{
    Q_OBJECT
public:
    explicit TfmEVENTOS_SANITARIOS(QWidget *pai = nullptr);
    ~TfmEVENTOS_SANITARIOS() override;

    TipoDefinicaoSanitaria tipo() const { return m_tipo; }
    // The kind and the list's condition; done when the window shows.
    void preparar(int tipoEventoSanitario);

    void incluir() override;
    void editar() override;
    void excluir() override;

protected:
    void showEvent(QShowEvent *evento) override;
    void aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &, const QDate &) override;

private:
    void abrirEditor(bool inclusao);
    TipoDefinicaoSanitaria m_tipo = TipoDefinicaoSanitaria::Vacina;
};

} // namespace bovanta
