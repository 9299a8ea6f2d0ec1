#pragma once
// The backup program's settings, from configuracoes.ini of the program
// folder. Paths written for the Windows installation ("C:\BOVANTA\...") are
// folders of this machine's program folder.
#include <QString>

namespace bovanta::herdsafe {

struct ConfiguracoesCopia
{
    QString pastaPrograma;   // ends with "/"
    int idiomaPadrao = 1;    // [idioma] padrao, read only
    QString pais;            // [idioma] pais
    QString pastaMensagens;  // [mensagens] caminho_pt / caminho_es, ends with "/"
    QString gbak;            // [firebird] gbak
    QString simboloMoeda;
    QString formatoDataCurta;
    QString formatoDataLonga;
    QChar separadorDecimal;
};

// The backup tool of this machine, used when [firebird] gbak is missing.
QString GbakPadrao();

// A path of the settings file as a path of this machine. Backslashes become
// slashes and a drive letter is dropped; the installation folder "\Bovanta"
// and what lies under it, and relative paths, are taken from the program
// folder; other absolute paths stay as written. Empty stays empty.
QString CaminhoLocal(const QString &valor, const QString &pastaPrograma);

// Reads the settings and sets the shared state the core's routines read:
// PastaPrograma, Pais, PastaMensagens, the panel colours and the regional
// formats (the time format is always HH:MM with ":", dates use "/"). A colour
// that is not a colour keeps its default. A missing file or key gives the
// defaults.
ConfiguracoesCopia CarregarConfiguracoesCopia(const QString &pastaPrograma);

// Writes the path of the backup tool to [firebird] gbak.
void GravarCaminhoGbak(const QString &pastaPrograma, const QString &caminho);

} // namespace bovanta::herdsafe
