/*
 * Small helpers for report windows: panel colouring, a date picker, the report connection name and
 * a farm-name lookup.
 */
#include "relatorios/apoiojanelas.h"

#include "base/conversoes.h"
#include "dados/consulta.h"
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
    // The palette's Window colour is painted only when the widget fills its background itself.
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
    // Without the central data module this falls back to a fixed connection name.
    return dmBovanta ? dmBovanta->nomeConexao() : QStringLiteral("cnBD");
}

QString NomeFazenda(const QString &conexao, int idFazenda)
{
    Consulta c(conexao);
    c.definirSQL({QStringLiteral("select nome from origem_destinos where id_origem_destino = :P00")});
    c.definirParametro(QStringLiteral("P00"), idFazenda);
    // A failed open and a missing farm both give an empty name.
    if (!c.abrir() || c.vazia())
        return {};
    return c.valor(QStringLiteral("NOME")).toString().trimmed();
}

} // namespace bovanta
