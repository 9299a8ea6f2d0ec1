#pragma once
// Save, delete and cancel of an editor window's row, the same in every
// window: the row goes to the database in one transaction, a database error
// is shown through TratarErroBD and the window stays as it was, so the user
// can correct or cancel.
#include <functional>

namespace bovanta {

class Consulta;

// The message number that refuses an action on the current row, 0 when
// the action may go on (a rule of the window: the row is still used...).
using RecusaRegistro = std::function<unsigned(const Consulta &)>;

// Posts the row being inserted or edited, in one transaction with what
// the data set's hooks write. On a database error the error is shown
// through TratarErroBD, nothing is written and the row stays in its state;
// false is returned. That holds for a commit that fails too (the server
// went away after the post): the row is inserted or edited again with the
// values as typed and the version it was read with, so saving it again
// once the server is back stores it once. True when there is nothing to post. An error of kind
// TipoErroBD::NaoGravou (ultimoErro() of the data set) is the one after
// which an editor closes instead of staying open.
bool GravarRegistro(Consulta &consulta);

// Deletes the current row, in this order: false without a current row;
// the refusal's message when recusa gives one; the yes/no question
// mensagemConfirmacao (0: no question) answered anything but yes; then the
// delete in one transaction with what the data set's hooks write. A
// database error, the commit's too, is shown through TratarErroBD and the
// row stays in the list.
bool ExcluirRegistro(Consulta &consulta, unsigned mensagemConfirmacao, const RecusaRegistro &recusa = {});

// Drops the row being inserted or edited, with CancelandoEdicao set so the
// checks on leaving a field stand down until the next entry window shows.
void CancelarRegistro(Consulta &consulta);

} // namespace bovanta
