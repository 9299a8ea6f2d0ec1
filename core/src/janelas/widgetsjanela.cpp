#include "janelas/widgetsjanela.h"

#include "base/configuracoes.h"
#include "base/variaveis.h"
#include "mensagens/tratadorerros.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPalette>
#include <QPushButton>
#include <QTableView>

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

QWidget *PainelFuncoes(QWidget *pai, std::initializer_list<QPushButton *> botoes)
{
    auto *painel = new QWidget(pai);
    auto *linha = new QHBoxLayout(painel);
    for (QPushButton *b : botoes) {
        b->setAutoDefault(false);
        linha->addWidget(b);
    }
    Colorir(painel, CorFuncoes);
    return painel;
}

bool SelecionarLinhaGrade(QTableView *grade, int linha)
{
    QAbstractItemModel *modelo = grade ? grade->model() : nullptr;
    if (!modelo || !grade->selectionModel() || linha < 0 || linha >= modelo->rowCount())
        return false;
    grade->selectionModel()->setCurrentIndex(modelo->index(linha, qMax(0, grade->currentIndex().column())),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

} // namespace bovanta
