#pragma once
// Where the farm database lives: the local database, or one on a server that
// must pass a connection test before it can be saved. Saving writes [bdbanco]
// of configuracoes.ini and closes with OK (the menu then ends the program, so
// the next start uses the new location).
#include <QDialog>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmNEWcrede : public QDialog
{
    Q_OBJECT
public:
    explicit TfmNEWcrede(const QString &pastaPrograma, QWidget *pai = nullptr);

    QCheckBox *chServer;
    QLineEdit *edIP1;   // server
    QLineEdit *edIP2;   // folder on the server
    QPushButton *btGRA, *btCAN, *btTES;

    // Reads [bdbanco] into the controls (each time the window is shown).
    void CarregarConfiguracaoRede();
    // Enables the controls by the check box.
    void AtualizarControlesRede();
    // The connection test: message 93 and saving enabled, or message 94.
    bool TestarConexaoRede();
    // F1 (only while saving is enabled): writes the choice and closes with OK.
    void GravarConfiguracaoRede();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QString m_pasta;
};

} // namespace bovanta
