#pragma once
// The settings loader of the main program and the colour texts of its settings file.
#include <QColor>
#include <QString>

namespace bovanta {

// Reads PastaPrograma + "configuracoes.ini" and sets PastaPrograma, Pais,
// PastaMensagens, LinhasDocumento, PrefixoTag, ModoTouro, the seven colours
// and the regional formats (Formatos). A missing file or key gives the
// defaults. A colour text that is not a colour keeps that colour's default,
// the rest is still loaded, and then the conversion error of the first bad
// colour is thrown (ErroConversao, EntradaInvalida).
// Windows call it when they are created, so each sees the file as it is now.
void CarregarConfiguracoes();
// The same for a given program folder (which must end with "/").
void CarregarConfiguracoes(const QString &pastaPrograma);

// "configuracoes.ini" in the program folder.
QString ArquivoConfiguracoes();

// A colour text of the settings files: "$" and up to eight hexadecimal digits
// 00BBGGRR, or a decimal integer, or a colour name ("clRed", "clBtnFace", ...).
// When the top byte is FF the low byte is the index of a system colour of the
// desktop ("$FF000016" the 3-D light colour), taken from the application's palette.
// Anything else throws ErroConversao(EntradaInvalida).
QColor TextoParaCor(const QString &texto);
// The palette colour standing for system colour index n (see the table in
// configuracoes.cpp); unknown indexes give the window colour.
QColor CorDoSistema(int indice);

} // namespace bovanta
