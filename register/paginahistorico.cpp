/*
 * Builds one history page of the animal card: a filter bar (kind combo, two date pickers, update
 * button) above a grid bound to the page's own data set. executar puts the animal kept by
 * preparar, the period and the chosen kind into a FiltroHistorico and reopens the data set through
 * AbrirHistorico; each reopening sets the grid's column widths again from ColunasHistorico.
 * m_enchendo is raised while encherTipos and reiniciarFiltro change the combo, so those changes do
 * not read the rows. The card calls preparar on each opening and entrar when the page is shown.
 */
#include "register/paginahistorico.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/modeloconsulta.h"
#include "core/janelas/widgetsjanela.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

PaginaHistoricoAnimal::PaginaHistoricoAnimal(PaginaHistorico pagina, const Nomes &nomes, const QString &conexao,
                                             QWidget *pai)
    : QWidget(pai), m_pagina(pagina)
{
    // The data set is a child of the page, so it goes away with the page.
    qrHistorico = new Consulta(conexao, this);
    qrHistorico->setObjectName(QLatin1String(nomes.consulta));
    qrHistorico->definirPermissoes(false, false);

    auto *filtro = new QWidget(this);
    auto *lf = new QHBoxLayout(filtro);
    lf->setContentsMargins(4, 2, 4, 2);
    cbTipo = CriarWidget<QComboBox>(filtro, nomes.tipo);
    // The same period defaults as reiniciarFiltro; change both together.
    dtInicio = CriarWidget<QDateEdit>(filtro, nomes.data1, QDate(1901, 1, 1));
    dtFim = CriarWidget<QDateEdit>(filtro, nomes.data2, QDate::currentDate());
    for (QDateEdit *d : {dtInicio, dtFim}) {
        d->setDisplayFormat(FormatoDataQt());
        d->setCalendarPopup(true);
        // The minimum lies below the 1901 default, so that default is always accepted.
        d->setMinimumDate(QDate(1900, 1, 1));
    }
    btAtualizar = CriarBotao(filtro, nomes.botao, TextoIdioma(409));
    lf->addWidget(CriarRotulo(filtro, "lbTipo", TextoIdioma(130) + u':', cbTipo));
    lf->addWidget(cbTipo, 1);
    lf->addWidget(CriarRotulo(filtro, "lbEntre", TextoIdioma(415) + u':', dtInicio));
    lf->addWidget(dtInicio);
    lf->addWidget(CriarRotulo(filtro, "lbE", TextoIdioma(264), dtFim));
    lf->addWidget(dtFim);
    lf->addWidget(btAtualizar);
    Colorir(filtro, CorCadastro);

    gdGrade = CriarGrade(this, nomes.grade, qrHistorico);
    m_modelo = qobject_cast<ModeloConsulta *>(gdGrade->model());

    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addWidget(filtro);
    coluna->addWidget(gdGrade, 1);

    // Only a change of kind reads again; the date pickers have no connection, so a new period
    // waits for the button.
    connect(cbTipo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_enchendo)
            executar();
    });
    connect(btAtualizar, &QPushButton::clicked, this, [this] { executar(); });
    // The grid's columns come with each opening of the data set.
    connect(qrHistorico, &Consulta::resetDone, this, [this] {
        // qobject_cast gives null when the grid's model is not a ModeloConsulta; no widths are set
        // then.
        if (!m_modelo)
            return;
        for (int c = 0; c < m_modelo->columnCount(); ++c) {
            // A negative data-set column gives an empty name, which matches no entry; when several
            // entries share a name, the last one's width stays.
            const int q = m_modelo->colunaConsulta(c);
            const QString nome = q >= 0 ? qrHistorico->colunas().value(q) : QString();
            for (const ColunaHistorico &h : ColunasHistorico())
                if (nome == QLatin1String(h.nome))
                    gdGrade->setColumnWidth(c, h.largura);
        }
    });
}

void PaginaHistoricoAnimal::encherTipos()
{
    m_enchendo = true;
    cbTipo->clear();
    QStringList tipos;
    if (m_pagina == PaginaHistorico::Medidas) {
        QString erro;
        // A failed read of the measure kinds is reported, but the fixed kinds are still added
        // below it.
        if (!LerTiposMedidas(qrHistorico->conexao(), tipos, &erro))
            TratarErroBD(QSqlError(erro, QString(), QSqlError::StatementError));
    }
    tipos += TiposHistorico(m_pagina);
    cbTipo->addItems(tipos);
    // Picks the last entry; on an empty combo count() - 1 is -1, which leaves nothing chosen.
    cbTipo->setCurrentIndex(cbTipo->count() - 1);
    m_enchendo = false;
}

void PaginaHistoricoAnimal::reiniciarFiltro()
{
    m_enchendo = true;
    dtInicio->setDate(QDate(1901, 1, 1));
    dtFim->setDate(QDate::currentDate());
    cbTipo->setCurrentIndex(cbTipo->count() - 1);
    m_enchendo = false;
}

void PaginaHistoricoAnimal::preparar(const QVariant &animal)
{
    m_animal = animal;
    // Closing drops the previous animal's rows until the page is entered again.
    qrHistorico->fechar();
    encherTipos();
    reiniciarFiltro();
}

bool PaginaHistoricoAnimal::entrar()
{
    // Fills the kinds only when the combo is still empty, e.g. when entrar comes without an
    // earlier preparar.
    if (cbTipo->count() == 0)
        encherTipos();
    reiniciarFiltro();
    return executar();
}

bool PaginaHistoricoAnimal::executar()
{
    FiltroHistorico f;
    f.animal = m_animal;
    f.inicio = dtInicio->date();
    f.fim = dtFim->date();
    const int i = cbTipo->currentIndex();
    if (m_pagina == PaginaHistorico::Medidas) {
        // The measures come first, "Todos" last.
        f.tipo = -1;
        // Only an index before the last one names a measure; with 4 entries, index 3 (the last) or
        // -1 leaves f.medida unset.
        if (i >= 0 && i < cbTipo->count() - 1)
            f.medida = cbTipo->itemText(i);
    } else {
        // On the other pages the combo index itself is the kind, -1 when nothing is chosen.
        f.tipo = i;
    }
    if (!AbrirHistorico(*qrHistorico, m_pagina, f)) {
        // The error is shown together with the data set that raised it.
        TratarErroBD(qrHistorico->ultimoErro(), qrHistorico);
        return false;
    }
    return true;
}

} // namespace bovanta
