#include "relatorios/apoiojanelas.h"

#include "base/conversoes.h"
#include "dados/dmbovanta.h"

#include <QDateEdit>
#include <QPalette>
#include <QWidget>

namespace bovanta {

void ColorirPainel(QWidget *painel, const QColor &cor)
{
    if (!painel || !cor.isValid())
        return;
    QPalette p = painel->palette();
    p.setColor(QPalette::Window, cor);
    painel->setAutoFillBackground(true);
    painel->setPalette(p);
}

QDateEdit *NovoSeletorData(const QString &nome, QWidget *pai)
{
    auto *d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(FormatoDataQt());
    return d;
}

QString ConexaoRelatorios()
{
    return dmBovanta ? dmBovanta->nomeConexao() : QStringLiteral("cnBD");
}

} // namespace bovanta
