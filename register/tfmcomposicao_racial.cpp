/*
 * Editor of one racial composition row, on DialogoComposicao built with the RACA references, the
 * breed caption and the share edit. preparar maps indice to an existing row or a new one and shows
 * it; gravar builds a LinhaComposicaoRacial from the chosen breed and the parsed share and hands
 * it to the card's ComposicaoRacialAnimal. The editor accepts only when the composition neither
 * refuses the row nor reports an error, so any failure leaves it open for correction.
 */
#include "register/tfmcomposicao_racial.h"

#include "core/dados/errobd.h"
#include "core/janelas/auxiliarjanelas.h"
#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "register/composicaoracial.h"
#include "core/dados/consulta.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/janelas/widgetsjanela.h"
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

TfmCOMPOSICAO_RACIAL::TfmCOMPOSICAO_RACIAL(ComposicaoRacialAnimal &composicao, const QString &conexao, QWidget *pai)
    : DialogoComposicao({"fmCOMPOSICAO_RACIAL", TextoIdioma(137), "RACA", TextoIdioma(400), 1, 15, TextoIdioma(2)},
                        conexao, pai),
      qrRACAS(m_referencias), cbRACA(m_combo), edRACA(m_descricao), lbRACA(m_rotulo), m_composicao(composicao)
{
}

void TfmCOMPOSICAO_RACIAL::preparar(int indice)
{
    // Any index outside the rows becomes -1, a new row: with 3 rows, 3 or -5 both give -1.
    m_indice = indice >= 0 && indice < m_composicao.linhas().size() ? indice : -1;
    if (m_indice >= 0) {
        const LinhaComposicaoRacial &l = m_composicao.linhas().at(m_indice);
        // An existing row shows its breed and share; a new one proposes share 1.
        mostrarLinha(false, l.idRaca, TextoValorComposicao(l.valor));
    } else {
        mostrarLinha(true, {}, TextoValorComposicao(1));
    }
}

bool TfmCOMPOSICAO_RACIAL::gravar()
{
    LinhaComposicaoRacial linha;
    linha.idRaca = chaveEscolhida(40);
    if (linha.idRaca.isNull())
        return false;
    linha.codigoRaca = codigoEscolhido();
    linha.raca = descricaoEscolhida();
    try {
        // A blank share counts as 0; text that cannot be converted throws, is handled below and
        // leaves the focus on the share.
        linha.valor = edVALOR->text().trimmed().isEmpty() ? 0.0 : TextoParaReal(edVALOR->text());
    } catch (...) {
        TratarExcecao(std::current_exception());
        edVALOR->setFocus();
        return false;
    }
    // m_indice -1 tells the composition this is a new row.
    const unsigned recusa = m_composicao.gravar(m_indice, linha);
    if (recusa) {
        MostrarMensagem(false, recusa);
        if (recusa == 39)
            edVALOR->setFocus();
        return false;
    }
    // No refusal but a failed write: the error is shown and the editor stays open.
    if (!m_composicao.ok()) {
        MostrarErro(m_composicao.erro());
        return false;
    }
    accept();
    return true;
}

} // namespace bovanta
