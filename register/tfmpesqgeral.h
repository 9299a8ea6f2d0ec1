#pragma once
// The general picker: a searchable grid of animals, of one reference table or
// of establishments, by call kind (TipoChamada). The caller reads the chosen
// row from qrPES when RetornoDialogo is 1.
#include "register/janelaescolha.h"

#include <QStringList>
#include <optional>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;

// What one call kind lists.
struct DefinicaoPesquisaGeral
{
    QStringList sql;
    QString textoCodigo, textoNome;     // captions of the two radio buttons
    QString colunaCodigo, colunaNome;   // the search columns
    QStringList titulos;                // "COLUMN=title"
    QStringList ocultas;
};
// Kinds 0 to 9; nothing for any other.
std::optional<DefinicaoPesquisaGeral> DefinicaoTipoChamada(int tipoChamada);

class TfmPESQGERAL : public JanelaEscolha
{
    Q_OBJECT
public:
    explicit TfmPESQGERAL(const QString &conexao, QWidget *pai = nullptr);

    Consulta *qrPES;
    QLabel *lbCLAS, *lbLOCALIZAR;
    QRadioButton *rbCOD, *rbNOM;

    // Builds the list of the kind for one showing (the global TipoChamada is
    // set too, for the windows that read it). ordenacoes: the caller's
    // ordering items (item 1 by the code column, item 2 by the name); empty
    // gives those two. False for an unknown kind (the list is then empty).
    bool preparar(int tipoChamada, const QStringList &ordenacoes = {});
    // Caption text 99 + " - " + titulo, preparar, the modal run; gives RetornoDialogo.
    Q_INVOKABLE int pesquisar(int tipoChamada, const QString &titulo, const QStringList &ordenacoes = {});

    // Search by code (item 1) or by name (item 2).
    void escolherCodigo(bool porCodigo);
    void localizar(const QString &texto) override;

private:
    std::optional<DefinicaoPesquisaGeral> m_definicao;
};

} // namespace bovanta
