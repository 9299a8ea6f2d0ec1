/*
 * Base of the one-row editor dialogs: maps F1 and F2 to the subclass's gravar and cancelar, and
 * sends Esc and the close box through cancelar unless fechar has already begun closing.
 * m_encerrando, set by fechar and cleared by iniciarEdicao, is how reject tells the two cases
 * apart.
 */
#include "janelas/dialogoedicao.h"

#include "base/variaveis.h"
#include "dados/consulta.h"
#include "dados/edicaoregistro.h"
#include "dados/errobd.h"
#include "janelas/teclas.h"

#include <QKeyEvent>
#include <QPushButton>

namespace bovanta {

void DialogoEdicao::iniciarEdicao()
{
    m_encerrando = false;
    CancelandoEdicao = false;
}

bool DialogoEdicao::teclaEdicao(QKeyEvent *e, const QPushButton *btGRA, const QPushButton *btCAN)
{
    if (!SemModificador(e->modifiers()))
        return false;
    if (e->key() == Qt::Key_F1) {
        // A null button leaves the key always active.
        if (!btGRA || btGRA->isEnabled())
            gravar();
        return true;
    }
    if (e->key() == Qt::Key_F2) {
        if (!btCAN || btCAN->isEnabled())
            cancelar();
        return true;
    }
    return false;
}

void DialogoEdicao::falhaAoGravar(Consulta &dados, const QSqlError &erro)
{
    // A row no longer in insert or edit, or an error classed NaoGravou, leaves nothing to correct,
    // so the window closes rejected with return 0.
    if (!dados.editando() || ClassificarErroBD(erro) == TipoErroBD::NaoGravou) {
        if (dados.editando())
            CancelarRegistro(dados);
        fechar(0, QDialog::Rejected);
    }
}

void DialogoEdicao::descartar(Consulta *dados)
{
    CancelandoEdicao = true;
    if (dados && dados->editando())
        CancelarRegistro(*dados);
}

void DialogoEdicao::fechar(int retorno, int resultado)
{
    RetornoDialogo = retorno;
    m_encerrando = true;
    done(resultado);
}

void DialogoEdicao::reject()
{
    // Once fechar has run, a reject only ends the dialog; otherwise it is handled as F2.
    if (m_encerrando) {
        QDialog::reject();
        return;
    }
    cancelar();
}

} // namespace bovanta
