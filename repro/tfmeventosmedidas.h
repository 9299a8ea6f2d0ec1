#pragma once
// Body measures: the definitions list TfmEVENTOS_MEDIDAS and editor
// TfmCADEVENTOS_MEDIDAS over the shared qrEVE_MED; the values list
// TfmMOV_EVENTOS_MEDIDAS over qrDAD_MED, the entry of one animal's values
// for any number of definitions at once TfmCAD_MOV_EVENTOS_MEDIDAS, and the
// change of one value TfmALT_MOV_EVENTOS_MEDIDAS.
#include "repro/escolhaanimal.h"
#include "core/janelas/editorregistro.h"
#include "repro/medidas.h"
#include "repro/tfmlistasaude.h"

#include <QDialog>
#include <QPointer>
#include "core/base/classesqt.h"

namespace bovanta {

class LigacaoCampos;
class PreVisualizacaoTeclas;

// What the editors share: save and cancel buttons, F1 and F2.
class EditorSaude : public EditorRegistro
{
    Q_OBJECT
public:
    explicit EditorSaude(const QString &objeto, QWidget *pai = nullptr);
    QPushButton *btGRA, *btCAN;
    void cancelar() override;

protected:
    // The panel the fields go in (the buttons' panel below it).
    QWidget *pnCAD;
    QPointer<Consulta> m_consulta;
};

class TfmCADEVENTOS_MEDIDAS : public EditorSaude
{
    Q_OBJECT
public:
    explicit TfmCADEVENTOS_MEDIDAS(QWidget *pai = nullptr);
    QLineEdit *edDESCRICAO, *edVALOR_MAXIMO;
    QLabel *lbDESCRICAO, *lbVALOR_MAXIMO;

    // qrEVE_MED inserting or editing; modoTabelaPeao: the task list sets the
    // maximum of a definition (the name stays as it is). Gives RetornoDialogo.
    void preparar(Consulta *qrEVE_MED, bool modoTabelaPeao);
    int executar(Consulta *qrEVE_MED, bool modoTabelaPeao);
    bool gravar() override;
    void cancelar() override;
};

class TfmEVENTOS_MEDIDAS : public TfmListaSaude
{
    Q_OBJECT
public:
    explicit TfmEVENTOS_MEDIDAS(QWidget *pai = nullptr);
    ~TfmEVENTOS_MEDIDAS() override;
    void incluir() override;
    void editar() override;
    void excluir() override;

protected:
    void aplicarBusca(const QString &texto, TipoBusca tipo, int, const QDate &, const QDate &) override;

private:
    void abrirEditor(bool inclusao);
};

class TfmCAD_MOV_EVENTOS_MEDIDAS : public EditorSaude
{
    Q_OBJECT
public:
    explicit TfmCAD_MOV_EVENTOS_MEDIDAS(QWidget *pai = nullptr);
    EscolhaAnimal *animal;
    QDateEdit *edDATA;
    QLineEdit *edHORA;
    QTableWidget *gdMEDIDAS;   // key, name, value, maximum; one row per definition
    QLabel *lbANIMAL, *lbDATA, *lbHORA;

    // A new entry: no animal, today, one empty row per definition.
    void preparar(const QDate &hoje = QDate::currentDate());
    // The values typed, row by row.
    QList<LinhaMedida> linhas() const;
    void definirValor(int linha, const QString &valor);
    bool gravar() override;
    void cancelar() override;

private:
    QList<LinhaMedida> m_definicoes;
};

class TfmALT_MOV_EVENTOS_MEDIDAS : public EditorSaude
{
    Q_OBJECT
public:
    explicit TfmALT_MOV_EVENTOS_MEDIDAS(QWidget *pai = nullptr);
    QLabel *lbANIMAL, *lbDNOME, *lbEVENTO, *lbDATA, *lbHORA, *lbRESPOSTA;
    QLabel *edANIMAL, *edEVENTO;
    QDateEdit *edDATA;
    QLineEdit *edHORA, *edRESPOSTA;

    void preparar(Consulta *qrDAD_MED);
    bool gravar() override;
};

class TfmMOV_EVENTOS_MEDIDAS : public TfmListaSaude
{
    Q_OBJECT
public:
    explicit TfmMOV_EVENTOS_MEDIDAS(QWidget *pai = nullptr);
    ~TfmMOV_EVENTOS_MEDIDAS() override;
    void incluir() override;
    void editar() override;
    void excluir() override;

protected:
    void aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &de, const QDate &ate) override;
};

} // namespace bovanta
