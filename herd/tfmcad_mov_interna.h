#pragma once
// The internal movement editors: one animal's change of category, location,
// group or herd on the current row of the shared movement data set, which
// the movements list has put into insert or edit before showing the editor.
// One window holds every control and behaviour; each editor is a
// configuration of it (kind, captions, tables and picker), registered under
// its own window name. Before showing an existing movement the
// list sets the property "EdicaoPermitida" (false: viewing only, Ctrl+F closes).
#include "core/janelas/editorregistro.h"
#include "core/base/classesqt.h"

#include <QSqlError>
#include <QStringView>

#include <span>

namespace bovanta {

class Consulta;

struct ConfiguracaoEditorMovimento
{
    const char *janela = "";       // the name the movements list opens it by
    int tipo = 0;                  // 1, 4, 5, 8
    const char *objeto = "";       // object name of the window
    bool alteracao = false;        // the view/change window of an older kind (labels "anterior"/"atual")
    int textoTipo = 0;             // the kind's word in the caption
    int textoAnterior = 0, textoAtual = 0;
    const char *tabela = "", *chave = "";    // the kind's reference table
    const char *consultaAnimal = "";         // object name of the animal query
    const char *botaoValor = "";             // the new-value pick button
    int tipoPesquisa = 0, tituloPesquisa = 0;   // general picker kind and title
    unsigned mensagemSemValor = 76;
};

class TfmCad_Mov_Interna : public EditorRegistro
{
    Q_OBJECT
public:
    TfmCad_Mov_Interna(const ConfiguracaoEditorMovimento &config, Consulta *qrMOV, QWidget *pai = nullptr);
    ~TfmCad_Mov_Interna() override;

    const ConfiguracaoEditorMovimento &configuracao() const { return m_config; }

    Consulta *qrMOV;
    Consulta *qrANIMAL;          // the editor's animal query (object name from the configuration)
    Consulta *qrANT, *qrATU;     // previous and new value lookups on the kind's table
    QComboBox *cbANI, *cbANT, *cbATU;
    QLineEdit *edNOME, *edDESC_ANT, *edDESC_ATU;
    QDateEdit *edDATA;
    QLineEdit *edHORA;
    QLabel *lbRotulo, *lbANI, *lbDATA, *lbHORA, *lbANT, *lbATU;
    QPushButton *btPESQ, *btVALOR, *btGRA, *btCAN, *btFEC;

    // What showing the editor does: filter of the animal query, enabled
    // controls, caption, date of a new movement, the lookups opened.
    void preparar();
    // The animal check of leaving the animal combo: 11, 51 (shown), or 0.
    unsigned verificarAnimal();
    bool gravar() override;      // F1
    void cancelar() override;    // F2, Esc, the close box
    void escolherAnimal();
    void escolherValor();
    void done(int resultado) override;

protected:
    void aoMostrar() override { preparar(); }
    void closeEvent(QCloseEvent *evento) override;

private:
    void aoMudarLinha();
    void atualizarDescricoes();
    bool edicaoPermitida() const;

    ConfiguracaoEditorMovimento m_config;
    QVariant m_ultimoAnimal;
    bool m_seguindo = false;
    bool m_ativo = false;   // between showing and closing: only then does it follow qrMOV
};

// The editors, by the names the movements list opens them with
// ("TfmCADMOVIMENTACOES_CATEGORIAS", "TfmCADMOVIMENTACOES_LOTES", the view or
// change "TfmCADMOVIMENTACOES_LOCAIS", "TfmCad_Mov_Interna_Locais",
// "TfmCad_Mov_Interna_Rebanhos"); each is registered as that window.
std::span<const ConfiguracaoEditorMovimento> EditoresMovimentoInterno();
// The editor of that name (one of the above).
const ConfiguracaoEditorMovimento &EditorMovimentoInterno(QStringView janela);

// The condition (without WHERE, on ANIMAIS) of the animals a new internal
// movement is offered for: own animals (an empty origin is own), neither dead
// nor sold (an animal without a category is offered).
QString CondicaoAnimaisMovimentoInterno();

// The general picker on a reference kind (3 locations, 4 groups, 5
// categories, 9 herds): the chosen CODIGO, or empty when nothing was chosen.
QString EscolherCodigoReferencia(int tipoPesquisa, const QString &titulo, const QStringList &ordenacoes);

// The end of a movement editor's save (internal, entry or exit): a refusal
// shown with the focus on the field it names (the value's box when
// `recusaDoValor`, the date for 12, the animal otherwise), a database error
// shown. True when the row was written.
struct GravacaoMovimento
{
    unsigned recusa;
    QSqlError erro;
    bool gravado;
};
struct CamposMovimento
{
    QWidget *valor, *data, *animal;
};
bool ConcluirGravacaoMovimento(const GravacaoMovimento &r, Consulta &dados, bool recusaDoValor,
                               const CamposMovimento &campos);

} // namespace bovanta
