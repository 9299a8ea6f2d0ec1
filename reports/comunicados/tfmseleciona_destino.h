#pragma once
// The establishment at the other end of an entry or exit notice: every row
// of ORIGEM_DESTINOS (own farms included) by code and name; the current row
// is the one chosen. F1 (btIMP) numbers the notice (PrepararComunicado) and
// previews it; F2 (btSAI) cancels. The window frees itself when closed.
#include "reports/comunicados/comunicadosisbov.h"
#include "core/janelas/listaregistros.h"
#include "core/base/classesqt.h"

namespace bovanta {

class TfmSELECIONA_DESTINO : public ListaRegistros
{
    Q_OBJECT
public:
    explicit TfmSELECIONA_DESTINO(const QString &conexao, QWidget *pai = nullptr);

    QPushButton *btIMP, *btSAI;

    // The notice to print: entry or exit, its rows and the six guide boxes.
    void definirComunicado(TipoComunicado tipo, const TabelaDados &linhas, const QStringList &guias);

    // Takes the next number of CTRL.INI and sets every parameter of the
    // notice: the number, the guides, the farm of the login, the chosen
    // establishment, the number of animals. False when the number or the
    // farm cannot be had (the error shown; nothing to print).
    bool PrepararComunicado();
    const ParametrosComunicado &parametros() const { return m_parametros; }

    // F1: PrepararComunicado, the preview, and the window closes.
    void imprimir();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QString m_conexao;
    TipoComunicado m_tipo = TipoComunicado::Saida;
    TabelaDados m_linhas;
    QStringList m_guias;
    ParametrosComunicado m_parametros;
};

} // namespace bovanta
