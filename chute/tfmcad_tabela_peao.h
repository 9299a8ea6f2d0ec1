#pragma once
// The task-card editor: the card that qrTAB is inserting or editing. The
// tag is typed or read from the reader (F5, through Tagsnap), the task
// chosen among those of the country, and the task's options from their own
// tables; F1 checks and saves (operation, value type and size come from the
// task model), a new card leaving the editor open on a fresh row; F2 cancels.
#include "core/janelas/dialogoedicao.h"

#include <QPointer>
#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;
class LigacaoCampos;

class TfmCAD_TABELA_PEAO : public DialogoEdicao
{
    Q_OBJECT
public:
    TfmCAD_TABELA_PEAO(Consulta *qrTAB, QWidget *pai = nullptr);

    QLineEdit *edTAG, *edNF, *edCUSTO;
    QComboBox *cbTAR, *cbOPC1, *cbOPC2;
    QLabel *lbTAG, *lbTAR, *lbOPC1, *lbOPC2, *lbOPC3, *lbCUSTO;
    QPushButton *btLER, *btGRA, *btCAN;
    Consulta *qrTAR, *qrOPC, *qrOPC2;

    // A new showing on the row qrTAB is inserting or editing.
    void preparar();
    bool gravar() override;
    void cancelar() override;
    // F5: the tag the reader holds now.
    void lerTag();

    // Runs Tagsnap and waits; true when it started.
    std::function<bool()> executarTagsnap;

private:
    void escolherTarefa(bool pelaEscolha);
    int tarefaAtual() const;

    Consulta *m_qrTAB;
    LigacaoCampos *m_campos = nullptr;
    QPointer<LigacaoCampos> m_opcao1, m_opcao2, m_opcao3;
    QString m_tagOriginal;
    int m_tarefaMostrada = 0;
};

} // namespace bovanta
