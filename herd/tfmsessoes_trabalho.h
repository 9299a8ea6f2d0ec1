#pragma once
// The work sessions: every session with the totals of what was recorded in
// it, new (F1) and rename (F4) of its description, the list of the
// session's kind for the chosen session (F2, also a double click), delete
// of a session that holds no records (F3), export of a session to a CSV
// file (F6), Ctrl+F close. The kind is ModoOperacao, set by the menu item.
#include "herd/listapesquisa.h"

#include <functional>

namespace bovanta {

class TfmGERAL;
struct ChamadaGeral;

class TfmSESSOES_TRABALHO : public ListaPesquisa
{
    Q_OBJECT
public:
    // qrSPE: the central data module's work sessions; curExportarSessao: its export cursor.
    TfmSESSOES_TRABALHO(Consulta *qrSPE, Consulta *curExportarSessao, QWidget *pai = nullptr);

    QPushButton *btREN, *btExportar;

    // Runs the description editor for a new or renamed session; the program
    // shows it modally, tests fill and save it.
    std::function<int(TfmGERAL &editor, const ChamadaGeral &chamada)> executarEditor;
    // The file the export goes to; empty when cancelled. proposta: the file
    // name proposed. The program asks with a save dialog; tests answer.
    std::function<QString(QWidget *pai, const QString &proposta)> escolherArquivo;
    // Shows the list of the session's kind; the program runs it modally.
    std::function<void(QDialog *janela)> mostrarJanela;

    void incluir() override;     // F1
    void abrirLista();  // F2
    void editar() override { abrirLista(); }
    void excluir() override;     // F3
    void renomear();    // F4
    void exportar();    // F6

    void pesquisar() override;
    void pesquisarDia() override;

protected:
    int indiceOrdenacaoData() const override { return 0; }
    void showEvent(QShowEvent *evento) override;

private:
    bool haSessao() const;
    void editarDescricao(bool novo);
    void atualizarLista();
    void habilitarEdicao();

    Consulta *m_qrSPE;
    Consulta *m_cursor;
};

} // namespace bovanta
