/*
 * Maps a text number to its Portuguese or Spanish wording from a fixed table, picking the language
 * from the global country code Pais at each call. The lookup scans the whole table in order, and a
 * number that is not in it gives an empty QString.
 */
#include "maintenance/herdsafe/textoscopia.h"

#include "core/base/variaveis.h"

namespace bovanta::herdsafe {

namespace {

// One row of the table: numero is the key that TextoIdiomaCopia matches, and both wordings are
// UTF-8 literals that are converted only when looked up.
struct TextoCopia
{
    int numero;
    const char *portugues;
    const char *espanhol;
};

// Order does not matter because the lookup visits every row; if a number were listed twice, only
// its first row would ever be returned. Example: 102 gives "Ctrl+F - Fechar" when Pais is "br",
// otherwise "Ctrl+F - Cerrar".
constexpr TextoCopia Textos[] = {
    {3, "F2 - Cancelar", "F2 - Cancelar"},
    {102, "Ctrl+F - Fechar", "Ctrl+F - Cerrar"},
    {152, "F1 - OK", "F1 - OK"},
    {494, "Cópia de Segurança", "Copia de Seguridad"},
    {495, "F1 - Realizar cópia de segurança", "F1 - Realizar copia de seguridad"},
    {496, "F2 - Restaurar cópia de segurança", "F2 - Restaurar copia de seguridad"},
    {498, "Log das cópias de segurança", "Registro de copias de seguridad"},
    {499, "Nome do arquivo da cópia de segurança (sem extensão)",
     "Nombre del archivo de copia de seguridad (sin extensión)"},
    {500, "F1 - Selecionar local para cópia", "F1 - Seleccionar la carpeta para copia"},
    {501, "F2 - Iniciar a cópia de segurança", "F2 - Iniciar la copia de seguridad"},
    {502, "Selecionar local", "Seleccionar carpeta"},
    {503, "Local para realização das cópias de segurança", "Carpeta para realizar las copias de seguridad"},
    {504, "Informações sobre a cópia de segurança realizada em:",
     "Informaciones sobre la copia de seguridad realizada en:"},
    {506, "Informações sobre restauração de cópia em:", "Informaciones sobre la restauración de los datos en:"},
    {507, "Restaurar Cópia de Segurança", "Restaurar Datos"},
    {508, "Selecione a cópia para ser restaurada", "Seleccione la copia para restaurar"},
    {509, "Cópia selecionada para restauração", "Copia seleccionada para restaurar"},
    {510, "Data/hora de criação do arquivo de cópia de segurança",
     "Fecha/hora de creación del archivo de copia de seguridad"},
    {511, "F1 - Iniciar restauração", "F1 - Iniciar restauración"},
    {594, "Nome da ferramenta", "Nombre de la herramienta"},
    {595, "Iniciar procura em", "Inicio busca en"},
    {596, "Localizando", "Encontrar"},
};

} // namespace

QString TextoIdiomaCopia(int n)
{
    // The comparison is exact and case-sensitive, so "BR" selects the Spanish wording.
    const bool portugues = Pais == QLatin1String("br");
    for (const TextoCopia &t : Textos) {
        if (t.numero == n)
            return QString::fromUtf8(portugues ? t.portugues : t.espanhol);
    }
    // Unknown numbers give a null string, so a caption set from it shows nothing.
    return QString();
}

} // namespace bovanta::herdsafe
