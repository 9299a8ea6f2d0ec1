#pragma once
// The missing-task list of a download: the reader's options that the farm
// does not have yet. F1 opens the option's register (its list window, with
// ModoOperacao "TABELA_PEAO" and the option as DescricaoSugerida); when the
// option is then found in its table, the card is registered with it and the
// row ticked. F2 goes on with the download (message 192 while rows are not
// registered), F3 cancels it.
#include "chute/tfmbaixar_dados.h"
#include "chute/verificacaotarefas.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmLISTA_TAREFAS : public QDialog
{
    Q_OBJECT
public:
    TfmLISTA_TAREFAS(QSqlDatabase banco, QWidget *pai = nullptr);
    ~TfmLISTA_TAREFAS() override;

    void preencher(const QList<QStringList> &pendentes);

    void cadastrar();   // F1
    void prosseguir();  // F2
    void cancelar();    // F3

    bool confirmado() const { return m_confirmado; }
    const GradeTexto &linhas() const { return m_linhas; }

    // Opens the register window of the option (through the window registry
    // by default); the option is looked up in its table afterwards.
    std::function<void(const CadastroOpcao &)> abrirCadastro;

    QTableView *gdTAR1;
    QPushButton *btCAD, *btPRO, *btCAN;

private:
    QSqlDatabase m_banco;
    GradeTexto m_linhas;
    ModeloGradeTexto *m_modelo;
    bool m_confirmado = false;
};

} // namespace bovanta
