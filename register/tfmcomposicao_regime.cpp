/*
 * Editor of one diet composition row, on DialogoComposicao built with the INSUMO references,
 * shares held in hundredths. preparar keeps the composition and index and shows either the
 * existing row or a new one proposing the share still missing. confirmar needs a composition, a
 * chosen supply and a share that converts; recusaLinha may refuse, and only then is the row built
 * and handed to confirmarLinha before the editor closes. Nothing is written to the database here;
 * the change lives in the in-memory composition.
 */
#include "register/tfmcomposicao_regime.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/erros.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "register/composicaodieta.h"
#include "core/dados/consulta.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

TfmCOMPOSICAO_REGIME::TfmCOMPOSICAO_REGIME(const QString &conexao, QWidget *pai)
    : DialogoComposicao({"fmCOMPOSICAO_REGIME", TextoIdioma(769) + QStringLiteral(" - ") + TextoIdioma(190), "INSUMO",
                         TextoIdioma(769), 2, 10, TextoIdioma(562)},
                        conexao, pai),
      qrINSUMOS(m_referencias), cbINSUMO(m_combo), edINSUMO(m_descricao), lbINSUMO(m_rotulo)
{
    // The percent sign sits beside the share edit, on its parent, in row 3 and column 1 of the
    // base grid.
    lbPORCENTO = CriarRotulo(edVALOR->parentWidget(), "lbPORCENTO", QStringLiteral("%"));
    m_grade->addWidget(lbPORCENTO, 3, 1);
}

void TfmCOMPOSICAO_REGIME::preparar(ComposicaoDieta *composicao, int indice)
{
    m_composicao = composicao;
    m_indice = indice;
    if (indice >= 0 && composicao && indice < int(composicao->linhas().size())) {
        const LinhaComposicao &l = composicao->linhas()[size_t(indice)];
        mostrarLinha(false, l.idInsumo, CentesimosParaTexto(l.centesimos));
    } else {
        // Without a composition the proposed share is 0.
        mostrarLinha(true, {}, CentesimosParaTexto(composicao ? composicao->parteFaltante() : 0));
    }
}

bool TfmCOMPOSICAO_REGIME::confirmar()
{
    if (!m_composicao)
        return false;
    const QVariant idInsumo = chaveEscolhida(241);
    if (idInsumo.isNull())
        return false;
    // An empty result means the text is not a number; error 1302 repeats the text typed and the
    // focus returns to the share.
    const auto centesimos = TextoParaCentesimos(edVALOR->text());
    if (!centesimos) {
        TratarExcecao(std::make_exception_ptr(ErroConversao(
            ErroConversao::EntradaInvalida, TextoIdioma(1302).arg(edVALOR->text()))));
        edVALOR->setFocus();
        return false;
    }
    // Checked before the row is built, so a refusal leaves the composition unchanged.
    if (const unsigned recusa = m_composicao->recusaLinha(m_indice, idInsumo, *centesimos)) {
        MostrarMensagem(false, recusa);
        if (recusa == 39)
            edVALOR->setFocus();
        return false;
    }
    LinhaComposicao linha;
    linha.idInsumo = idInsumo;
    linha.codigoInsumo = codigoEscolhido();
    linha.descricaoInsumo = descricaoEscolhida();
    linha.centesimos = *centesimos;
    // The same index decides in the composition whether this row is new or replaces one.
    m_composicao->confirmarLinha(m_indice, linha);
    accept();
    return true;
}

} // namespace bovanta
