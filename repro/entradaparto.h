#pragma once
// What the birth entry and the abortion entry share: one PARTOS row of a
// dam, the current row of the births (or abortions) data set that the
// caller put into insert state (a new record) or edit state (an existing
// birth). The dam and the date of a new record are checked when the date is
// left (regrasparto.h), possibly estimating the covering with the bull of
// the gestation dialog; the save writes the row, the diagnosis correction
// and the covering's state in one transaction (GravarParto).
#include "core/dados/consulta.h"
#include "core/janelas/editorregistro.h"
#include "core/janelas/ligacaocampos.h"
#include "repro/regrasparto.h"

#include <functional>
#include <memory>
#include <optional>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;
struct CamposCobertura;
class PreVisualizacaoTeclas;

class EntradaParto : public EditorRegistro
{
    Q_OBJECT
public:
    ~EntradaParto() override;

    bool gravar() override;    // F1
    void cancelar() override;  // F2
    // Leaving the date of a new record (and the calf weight): true when the
    // date passed and the record may be saved.
    bool verificarData();
    // The dam chosen (combo or picker): birth number, latest covering.
    void maeEscolhida();
    void pesquisarMae();
    // The view-only opening of an existing record (the lists set it).
    void definirSomenteConsulta(bool somente) { m_somenteConsulta = somente; }

    // The gestation dialog asking for the bull of an estimated covering
    // (nothing: cancelled; 0: no bull); the program shows TfmTMPGESTACAO,
    // tests replace it.
    std::function<std::optional<int>(const QDate &data)> pedirTouro;

    bool confirmado() const { return m_resultado.confirmado; }
    const ResultadoParto &resultado() const { return m_resultado; }

    Consulta *qrPAR, *qrSPE;
    Consulta *qrANI_PAR, *qrTIP_PAR;
    QComboBox *cbANI, *cbTIPO;
    QLabel *lbINA;
    QLineEdit *edCOD_ANIMAL, *edNOME, *edDATA, *edHORA, *edULTCOB, *edTEMPO, *edNROPARTO;
    QPushButton *btPESQ_ANI, *btGRA, *btCAN, *btFEC;

protected:
    // aborto: the abortion entry (type 8 fixed, no gestation questions).
    EntradaParto(bool aborto, Consulta *partos, Consulta *sessoes, QWidget *pai);
    // The calf fields of the birth entry sit in this panel.
    QWidget *pnCRIA = nullptr;
    LigacaoCampos *m_campos = nullptr;
    // After a new record was saved (the birth entry registers the calf).
    virtual void depoisDeGravar() {}
    // Binds the shared fields and the subclass's own (call once, at the end
    // of the subclass's constructor).
    void ligarCampos(const QList<CampoLigado> &proprios);
    bool nova() const { return m_nova; }
    int mae() const;
    // A table of codes for a combo of the entry (`selecao`: its key, CODIGO
    // and DESCRICAO), in code order, read at once (a database error shown).
    Consulta *abrirCodigos(const char *nome, const QString &selecao);

    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostrarCobertura(const QDate &data, std::optional<int> dias);
    void atualizarNome();
    void travarMaeEData(bool travar);
    bool tecla(QKeyEvent *e);

    bool m_aborto;
    bool m_nova = false;
    bool m_somenteConsulta = false;
    bool m_verificando = false;
    std::unique_ptr<CamposCobertura> m_cobertura;
    QDate m_dataVerificada;
    int m_maeVerificada = 0;
    ResultadoParto m_resultado;
    PreVisualizacaoTeclas *m_teclas = nullptr;
};

} // namespace bovanta
