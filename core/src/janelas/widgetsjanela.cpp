#include "janelas/widgetsjanela.h"

#include "base/configuracoes.h"
#include "base/variaveis.h"
#include "mensagens/tratadorerros.h"

#include <QPalette>

namespace bovanta {

QValidator::State ValidadorCaixa::validate(QString &texto, int &) const
{
    texto = m_maiusculas ? texto.toUpper() : texto.toLower();
    return Acceptable;
}

void RecarregarConfiguracoes()
{
    try {
        if (PastaPrograma.isEmpty())
            CarregarConfiguracoes();
        else
            CarregarConfiguracoes(PastaPrograma);
    } catch (...) {
        TratarExcecao(std::current_exception());
    }
}

void Colorir(QWidget *w, const QColor &cor)
{
    if (!w || !cor.isValid())
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

} // namespace bovanta
