#pragma once
// The animal card: one row of the central animal data set qrANI, which its
// caller has put into insert or edit state. The card never opens or moves
// that row itself; it shows it, lets the user change it, and on F1 checks
// and saves it (gravacaoanimal.h) or on F2 drops the change.
//
// Callers reach it through the window registry ("TfmCADANIMAIS") and call
// the slot HabilitarCamposAnimal(bool) before showing it: false opens a
// dead or sold animal view-only, where only the fields that correct a
// mistaken sale or death (category, breed, coat, sex, marks...) stay open
// and F1 saves them.
#include "core/janelas/editorregistro.h"
#include "register/gravacaoanimal.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>
#include <QVariant>
#include "core/base/classesqt.h"

namespace bovanta {

class ComposicaoRacialAnimal;
struct DescricaoCartao;
class Consulta;
class LigacaoCampos;
class ModeloComposicaoRacial;
class PaginaHistoricoAnimal;
class PreVisualizacaoTeclas;
class TdmBovanta;
class TdmCadAnimal;

class TfmCADANIMAIS : public EditorRegistro
{
    Q_OBJECT
public:
    TfmCADANIMAIS(TdmBovanta &dm, TdmCadAnimal &cad, QWidget *pai = nullptr);
    ~TfmCADANIMAIS() override;

    // Fixed top panel.
    QWidget *pnCadFixo;
    QLineEdit *edCodigo, *edNome, *edSexo, *edCAT, *edERA, *edRaca, *edPel, *edAptd, *edCast, *edCarencia, *edREI;
    QComboBox *cbSexo, *cbCAT, *cbERA, *cbRaca, *cbPel, *cbAptd, *cbCast;
    QLabel *lbNome;
    QPushButton *btCat, *btEra, *btRaca, *btPel;
    QTabWidget *pcCadastro;
    // Page "Dados do Animal".
    QWidget *tbsDados;
    QComboBox *cbFAZ, *cbREB, *cbLOC, *cbLOT, *cbORI, *cbTipoEnt, *cbMTV, *cbREG;
    QLineEdit *edFAZ, *edREB, *edLOC, *edLOT, *edORI, *edDtNasc, *edDtComp, *edValComp, *edMTV, *edREG;
    QCheckBox *ckAPAR, *ckLIST;
    QPushButton *btFaz, *btREB, *btLOC, *btLOT, *btORI, *btMTV, *btREG;
    // Page "Genealogia": the parents show their internal numbers and are
    // chosen through the animal picker.
    QWidget *tbsElite;
    QComboBox *cbGSangue;
    QLineEdit *edGSangue, *cbRGN, *cbRGD, *cbPai, *cbMae;
    QPushButton *btGSangue, *btPAI, *btMae;
    // Page "Outros Dados".
    QWidget *tbsOutros;
    QPlainTextEdit *mmOBS;
    // Racial composition: the rows of the animal and the commands F5 add,
    // F6 change, F7 delete, F8 default (the checks, then F5-F7 on); all off
    // on a view-only card.
    QWidget *pnRAC;
    QTableView *gdCPR;
    QPushButton *btINC, *btEDT, *btEXC, *btRPD;
    // History pages, the measures on "Outros Dados", and the genealogy
    // display: the dam's and sire's side, each the parent, its parents and
    // grandparents, as internal numbers or management names (rgrTipoVis).
    QWidget *tbsPesagens, *tbsReprodutivo, *tbsSanitarios, *tbsMovimentacoes;
    PaginaHistoricoAnimal *pgPesagens, *pgReprodutivo, *pgSanitarios, *pgMovimentacoes, *pgMedidas;
    QWidget *rgrTipoVis;
    QRadioButton *rbVisCodigo, *rbVisNome;
    QList<QLineEdit *> edGenealogiaMae, edGenealogiaPai;
    QWidget *pnFUN;
    QPushButton *btGRA, *btCAN;

    bool somenteConsulta() const { return m_somenteConsulta; }
    const ValoresAbertura &valoresAbertura() const { return m_abertura; }

    // F1: the checks in order, then the save in one transaction. True when
    // the animal was saved (the card then closes with OK).
    bool gravar() override;
    // F2, Esc, the close box.
    void cancelar() override;

    // Racial composition commands F5, F6, F7 (F8 is the slot below); each
    // true when it got past its checks.
    bool incluirComposicao();
    bool editarComposicao();
    bool excluirComposicao();
    const ComposicaoRacialAnimal &composicaoRacial() const { return *m_composicao; }

public slots:
    // Editable (true) or view only (false): the editable controls, the
    // composition commands and the save follow it.
    void HabilitarCamposAnimal(bool habilitar);
    // F8 "Padrão": internal number of another animal (236), required fields
    // missing (38 with the list), otherwise the composition commands are
    // enabled. It writes no composition row. Nothing on a view-only card.
    void AplicarComposicaoPadrao();

    // For the next save of a NEW animal only: when peso is above 0 the save
    // also writes the animal's first weighing (its birth date, age 0, the
    // work session given) in the same transaction. Forgotten when the card
    // closes; without the call the card saves as before.
    void DefinirPesoNascimento(double peso, const QVariant &idSessao);

protected:
    void showEvent(QShowEvent *evento) override;
    void done(int resultado) override;

private:
    bool tecla(QKeyEvent *e);
    void atualizarDescricoes();
    // The description boxes with the lists they show a value of.
    std::vector<DescricaoCartao> descricoes() const;
    // Each box wide enough for its column's width or its longest value.
    void ajustarLarguras();
    void marcarAparte(bool marcado);
    void marcarListar(bool marcado);
    void preencherZeros();
    // Shows a list in select mode; aoEscolher runs after it closes, before the fields show the row again.
    void escolherLista(const char *classe, int tag, Consulta *lookup, QWidget *foco,
                       const std::function<void(const QVariant &escolhido)> &aoEscolher = {});
    void escolherProgenitor(bool pai);
    void aplicarCores();

    // History pages and genealogy display (tfmcadanimaishistorico.cpp).
    void criarHistorico();
    void prepararHistorico();
    void entrarPagina(int indice);
    void mostrarGenealogia();

    // Racial composition (tfmcadanimaiscomposicao.cpp).
    void criarComposicao();
    void prepararComposicao();
    bool verificarComposicao();
    void habilitarComandosComposicao(bool habilitar);
    int linhaComposicaoAtual() const;
    // The row editor on row indice (-1: a new row), the composition's
    // commands off while it is open.
    bool editarLinhaComposicao(int indice);

    TdmBovanta &m_dm;
    TdmCadAnimal &m_cad;
    Consulta *m_ani;
    LigacaoCampos *m_campos = nullptr;
    PreVisualizacaoTeclas *m_teclas = nullptr;
    ValoresAbertura m_abertura;
    bool m_somenteConsulta = false;
    bool m_gravou = false;
    std::unique_ptr<ComposicaoRacialAnimal> m_composicao;
    ModeloComposicaoRacial *m_modeloComposicao = nullptr;
    // The calf's birth weight.
    PesoNascimento m_pesoNascimento;
};

} // namespace bovanta
