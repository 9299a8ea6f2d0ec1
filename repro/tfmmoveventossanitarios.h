#pragma once
// The sanitary records of the current work session: the list
// TfmMOV_EVENTOS_SANITARIOS over the shared qrDAD_SAN (the kind from
// TipoEventoSanitario: 2 vaccinations, 1 medications, 0 write-offs) and the
// entry TfmCAD_MOV_EVENTOS_SANITARIOS of a vaccination or medication.
// Write-offs are entered in the death entry TfmCADMORTES, reached through
// the window registry; while it is not there, the list offers no include or
// edit of write-offs.
#include "repro/escolhaanimal.h"
#include "core/janelas/editorregistro.h"
#include "repro/registrossanitarios.h"
#include "repro/tfmlistasaude.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmCAD_MOV_EVENTOS_SANITARIOS : public EditorRegistro
{
    Q_OBJECT
public:
    explicit TfmCAD_MOV_EVENTOS_SANITARIOS(QWidget *pai = nullptr);
    ~TfmCAD_MOV_EVENTOS_SANITARIOS() override;

    EscolhaAnimal *animal;
    QComboBox *cbEVENTO, *cbLAB;
    QDateEdit *edDATA;
    QLineEdit *edHORA, *edSERIE, *edCUSTO;
    QPlainTextEdit *mmOBSERVACAO;
    QLabel *lbANIMAL, *lbEVENTO, *lbDATA, *lbHORA, *lbLAB, *lbSERIE, *lbCUSTO, *lbOBSERVACAO;
    QPushButton *btGRA, *btCAN, *btFEC;
    Consulta *qrEVE_ENT, *qrLAB_ENT;

    // qrDAD_SAN inserting or editing a record of the kind (1 or 2), or
    // browsing (view only). The date of a new record starts at hoje.
    void preparar(Consulta *qrDAD_SAN, int tipo, const QVariant &sessao, const QDate &hoje = QDate::currentDate());
    int executar(Consulta *qrDAD_SAN, int tipo, const QVariant &sessao);

    bool gravar() override;     // F1
    void cancelar() override;   // F2

    // "Today" of the checks (tests set it).
    QDate hoje;

private:
    void focar(CampoSanitario campo);

    QPointer<Consulta> m_consulta;
    int m_tipo = RegistroVacinacao;
    QVariant m_sessao;
};

class TfmMOV_EVENTOS_SANITARIOS : public TfmListaSaude
{
    Q_OBJECT
public:
    explicit TfmMOV_EVENTOS_SANITARIOS(QWidget *pai = nullptr);
    ~TfmMOV_EVENTOS_SANITARIOS() override;

    QPushButton *btFIL;

    int tipo() const { return m_tipo; }
    // The kind, the columns it shows and the work session's records.
    void preparar(int tipoEventoSanitario);

    void incluir() override;
    void editar() override;
    void excluir() override;
    void filtrar();   // the F4 button

    // Whether the write-off entry (TfmCADMORTES) can be opened.
    static bool entradaBaixaDisponivel();

protected:
    void showEvent(QShowEvent *evento) override;
    void aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &de, const QDate &ate) override;

private:
    // The entry of the row (a new one or the current), the buttons off
    // meanwhile, then the list read again.
    void abrir(bool inclusao);
    void abrirBaixa(bool inclusao);
    void abrirEntrada(bool inclusao);
    QString titulo(int modo) const;
    int m_tipo = RegistroVacinacao;
};

} // namespace bovanta
