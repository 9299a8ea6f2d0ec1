#pragma once
// One inventory: its lines (expected, present and excess animals) with the
// three counts, and the ways its animals are read: the live reader on the
// serial port (F8), a reader download (F6), a reader backup file (F7) and the
// hidden test panel (Ctrl+F10). The expected animals come from the animal
// picker (F1) or the report filter (F4); F3 deletes a line, F5 closes the
// inventory for good. A closed inventory is shown read-only: only Ctrl+F
// (close the window) still works.
//
// The animal picker and the report filter belong to other parts of the
// program and are reached through the window registry by class name; their
// buttons stay disabled until someone registers them. What is read from them:
//   TfmPESQANIMAL: through the editor's animal picker (escolherAnimal), the
//     animals that may still be on the farm;
//   TfmLSTANI (TipoListagem "Inventario"): after it closes with OK, the rows
//     of its result data set "qrLISTA" (a child Consulta), by ID_ANIMAL.
#include "core/janelas/editorregistro.h"
#include "herd/leiturainventario.h"
#include "herd/leitorserialinventario.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;
class ModeloConsulta;
class PreVisualizacaoTeclas;

class TfmInventarioEditar : public EditorRegistro
{
    Q_OBJECT
public:
    // qrInv: the inventories list, refreshed after each change of the counts
    // (may be null); its connection is the one the window works on.
    explicit TfmInventarioEditar(Consulta *qrInv, QWidget *pai = nullptr);
    ~TfmInventarioEditar() override;

    // The inventory shown next; read-only for a closed one.
    void definirInventario(int idInventario, bool somenteLeitura);
    int inventario() const { return m_leitura.inventario(); }
    bool somenteLeitura() const { return m_somenteLeitura; }

    // The backup file the user picks (a file dialog); tests replace it.
    std::function<QString(QWidget *pai)> escolherArquivo;

    // The lines are written as they are read: there is no row to save, and
    // cancelling (btFEC, Ctrl+F, Esc, the close box) closes the inventory.
    bool gravar() override { return false; }
    void cancelar() override;

    // The commands, as the keys and buttons run them.
    void incluirAnimal();      // F1
    void excluirLinha();       // F3
    void incluirDoFiltro();    // F4
    void encerrar();           // F5
    void lerDescarga();        // F6
    void lerArquivo();         // F7
    void conectarLeitor();     // F8: connects or disconnects
    void alternarPainelTeste(); // Ctrl+F10
    void lerTeste();           // the test panel's "Ler"

    Consulta *qrInvAni;
    LeituraInventario &leitura() { return m_leitura; }
    LeitorSerialInventario &leitor() { return m_porta; }

    QLabel *lbSELv, *lbPREv, *lbFALv, *lbEXCv;
    QLabel *lbFAL;
    QLabel *lbConexao, *lbEstado;
    QComboBox *cbPES;
    QTableView *gdGRID;
    QWidget *pnTeste;
    QLineEdit *edCod;
    QPushButton *btLer;
    QPushButton *btINC, *btEXC, *btFIL, *btEnd, *btConL, *btDadosOff, *btArquivo, *btFEC;

protected:
    void showEvent(QShowEvent *evento) override;
    void done(int resultado) override;

private:
    bool tecla(int t, Qt::KeyboardModifiers m);
    void atualizarLinhas();
    void atualizarContagens();
    void mostrarEstadoLeitor(LeitorSerialInventario::Estado estado);
    void habilitarComandos(bool habilitar);
    void fecharLeitura();
    void seguirLinhaAtual(int linha);

    Consulta *m_qrInv;
    LeituraInventario m_leitura;
    LeitorSerialInventario m_porta;
    ModeloConsulta *m_modelo = nullptr;
    bool m_somenteLeitura = false;
    bool m_seguindo = false;
};

} // namespace bovanta
