#pragma once
// The task-tag table: the task cards (service rows left out), searched by
// tag, operation or task; F1 new card and F2 edit through the card editor,
// F3 delete, F6 send the listed cards to the stick reader through Taskpush
// (message 198 confirmed, 197 not, 196 nothing to send), Ctrl+F close.
#include "chute/regrastabelapeao.h"
#include "herd/listapesquisa.h"

#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmCAD_TABELA_PEAO;

class TfmTABELA_PEAO : public ListaPesquisa
{
    Q_OBJECT
public:
    // qrTAB: the central data module's task cards.
    explicit TfmTABELA_PEAO(Consulta *qrTAB, QWidget *pai = nullptr);

    QPushButton *btENV;

    void incluir() override;   // F1
    void editar() override;    // F2, also a double click
    void excluir() override;   // F3
    void enviar();    // F6

    void pesquisar() override;
    void pesquisarDia() override {}

    TfmCAD_TABELA_PEAO *editor();
    // Runs the task sender and waits; true when it started, and the file and
    // the reason when it could not write one. The program starts Taskpush
    // from the program folder.
    ExecucaoTaskpush executarTaskpush;
    // Shows the editor; the program runs it modally.
    std::function<void(QDialog *editor)> mostrarEditor;

protected:
    int indiceOrdenacaoData() const override { return -2; }
    void showEvent(QShowEvent *evento) override;
    // The next user of the shared list reads every card again.
    void aoFechar() override;

private:
    bool haCartao() const;
    void abrirEditor(bool novo);

    Consulta *m_qrTAB;
    TfmCAD_TABELA_PEAO *m_editor = nullptr;
};

} // namespace bovanta
