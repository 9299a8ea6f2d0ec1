#pragma once
// Milk production: the list TformProducaoLeite over its own data set
// (created once and kept) with F5 exporting the rows to a CSV file, and the
// entry TformProducaoLeiteCadastro showing the cow's previous production.
// Only live females are offered as cows.
#include "repro/escolhaanimal.h"
#include "repro/producaoleite.h"
#include "core/janelas/editorregistro.h"
#include "repro/tfmlistasaude.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

class LigacaoCampos;
class PreVisualizacaoTeclas;

class TformProducaoLeiteCadastro : public EditorRegistro
{
    Q_OBJECT
public:
    explicit TformProducaoLeiteCadastro(QWidget *pai = nullptr);

    EscolhaAnimal *vaca;
    QDateEdit *edDATA;
    QLineEdit *edHORA, *edPRODUCAO, *edDATA_ANTERIOR, *edPRODUCAO_ANTERIOR;
    QComboBox *cbSITUACAO;
    QLabel *lbVACA, *lbDATA, *lbHORA, *lbPRODUCAO, *lbSITUACAO, *lbDATA_ANTERIOR, *lbPRODUCAO_ANTERIOR;
    QPushButton *btGRA, *btCAN;
    Consulta *qrSIT_PES;

    // The list's data set inserting or editing a record.
    void preparar(Consulta *querProducaoLeite);
    bool gravar() override;     // F1
    void cancelar() override;   // F2

private:
    void mostrarAnterior();

    QPointer<Consulta> m_consulta;
};

class TformProducaoLeite : public TfmListaSaude
{
    Q_OBJECT
public:
    explicit TformProducaoLeite(QWidget *pai = nullptr);

    Consulta *querProducaoLeite;

    void incluir() override;
    void editar() override;
    void excluir() override;
    void exportar() override;

    // The file the export writes; empty when the user cancels. Tests replace it.
    std::function<QString(QWidget *)> escolherArquivo;

protected:
    void aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &de, const QDate &ate) override;
    void changeEvent(QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void abrirEntrada();
};

} // namespace bovanta
