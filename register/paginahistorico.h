#pragma once
// One history page of the animal card: the kind combo, the period (two date
// pickers), the update button and the read-only grid over the page's data
// set. Changing the kind or pressing the button reads the rows again; the
// dates alone do not. The statements are historicoanimal.h's.
#include "register/historicoanimal.h"

#include <QWidget>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;
class ModeloConsulta;

class PaginaHistoricoAnimal : public QWidget
{
    Q_OBJECT
public:
    // Object names of the page's widgets: kind combo, first and second date
    // picker, update button, grid and data set.
    struct Nomes
    {
        const char *tipo, *data1, *data2, *botao, *grade, *consulta;
    };
    PaginaHistoricoAnimal(PaginaHistorico pagina, const Nomes &nomes, const QString &conexao, QWidget *pai = nullptr);

    QComboBox *cbTipo;
    QDateEdit *dtInicio, *dtFim;
    QPushButton *btAtualizar;
    QTableView *gdGrade;
    Consulta *qrHistorico;

    PaginaHistorico pagina() const { return m_pagina; }
    // A new opening of the card: the kinds filled again (the measures from
    // the database), the period 01/01/1901 to today, "Todos" chosen and the
    // rows dropped until the page is entered.
    void preparar(const QVariant &animal);
    // Entering the page: the period reset, "Todos" chosen, the rows read.
    bool entrar();
    // Reads the rows for the chosen kind and period; a database error is
    // shown through TratarErroBD.
    bool executar();

private:
    void encherTipos();
    void reiniciarFiltro();

    PaginaHistorico m_pagina;
    QVariant m_animal;
    ModeloConsulta *m_modelo = nullptr;
    bool m_enchendo = false;
};

} // namespace bovanta
