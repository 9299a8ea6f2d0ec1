#pragma once
// The herd count by age (menu "Idades x contagem"): the live animals (neither
// dead, 5, nor sold or gone, 14) of the farm chosen at login, of each sex in
// five age classes, external animals (origin 'E') excluded. The counts go
// through three buffer files in the program folder, which the preview loads
// back and prints line by line (line i of the three files is report line i):
//   tmp/cache1.buffer  text 733, the class label of each counted row, two
//                      empty lines, text 734;
//   tmp/cache2.buffer  text 128, the sex of each row, three empty lines;
//   tmp/cache3.buffer  text 657, each row's count as four digits ("0007"),
//                      three empty lines.
// Each file is windows-1252 text, every line ended by CR LF, rewritten whole.
#include "reports/impressao/paginas.h"

#include <QSqlError>
#include <QStringList>
#include "core/base/classesqt.h"

namespace bovanta {

// An age class: age in whole days (today - birth), bounds inclusive; its
// label in months.
struct ClasseIdade
{
    int de, ate;
    const char *rotulo;
};
extern const ClasseIdade ClassesIdade[5];

// The three columns of the report, header and trailer lines included.
struct BuffersPlantel
{
    QStringList idades, sexos, contagens;
};

// The counts of today (the database's date) of the live animals of the farm
// idFazenda (of every farm when it is not above 0): one row per class and
// sex present, classes in order, sexes ordered. An animal without an entry
// type is counted (only the external ones are not). False on a database error.
bool ContarPlantel(const QString &conexao, int idFazenda, BuffersPlantel &buffers, QSqlError *erro = nullptr);

// tmp/cache<n>.buffer of the program folder, n 1 to 3.
QString ArquivoCachePlantel(int n);

// Writes the three files; false with the file and the reason in *erro when
// one cannot be written.
bool GravarBuffersPlantel(const BuffersPlantel &buffers, QString *erro = nullptr);

// The preview: the three lists loaded from the files, one bold line each
// (label at the left, sex and count at the right); the header line prints
// as the first line, the trailer as the last three.
class TformPPlantel
{
public:
    BuffersPlantel linhas;
    QString fazenda;

    void carregar();
    LayoutRelatorio layout() const;
    TabelaDados dados() const;
    ModeloPaginas paginas(const QDateTime &dataImpressao = QDateTime::currentDateTime()) const;
};

// The menu's routine, for the login farm (IdFazenda), under its name: the
// main window's buttons locked, the counts read under the report's wait
// (cancelled there: nothing shown, the files as they were), the files
// written; a database or file error is shown and no preview opens; the
// cursor and the buttons come back on every way out.
void ImprimirPlantel(const QString &conexao, QWidget *principal);
void ImprimirPlantel();

} // namespace bovanta
