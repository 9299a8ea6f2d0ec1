#pragma once
// The animal picker: a grid of animals with a type-ahead search and the
// choice of the search column. Each caller gives only its condition (see
// condicaopesquisaanimal.h); the chosen animal is the current row of
// qrPESQ_ANI and RetornoDialogo is 1 after a choice, 0 otherwise.
#include "register/condicaopesquisaanimal.h"
#include "register/janelaescolha.h"

#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;

// The picker's statement, before any caller's condition.
QStringList SqlPesquisaAnimal();

class TfmPESQANIMAL : public JanelaEscolha
{
    Q_OBJECT
public:
    // conexao: the program's connection (the central data module's).
    explicit TfmPESQANIMAL(const QString &conexao, QWidget *pai = nullptr);

    Consulta *qrPESQ_ANI;
    QLabel *lbBUSCA, *lbOPC;
    QList<QRadioButton *> rgOPC;   // COD_ANIMAL, NOME, RGN, RGD

    // Replaces the condition of the previous caller and reopens the list.
    bool definirCondicao(const CondicaoPesquisaAnimal &condicao);
    // The whole call: condition, modal run; the chosen ID_ANIMAL or null.
    QVariant escolher(const CondicaoPesquisaAnimal &condicao);
    // The same for the editors of every library (EditorRegistro::escolherAnimal).
    Q_INVOKABLE QVariant escolherOnde(const QString &condicao, const QVariantMap &parametros);

    // Search column 0..3 chosen (as a click on the option): its ordering,
    // descending when it was already the ascending one; the search box is
    // emptied and the first row becomes current.
    void escolherColuna(int coluna);
    int colunaBusca() const { return m_coluna; }
    // The type-ahead search over the chosen column.
    void localizar(const QString &texto) override;
    // Only a row of an animal.
    void selecionar() override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QButtonGroup *m_grupo;
    int m_coluna = 0;
};

} // namespace bovanta
