#pragma once
// The SINIGAN program's window: F1 downloads the reader (or, with the
// emulator setting, takes the dados.txt already there), shows one row per
// animal and writes the XML file with a dated copy in xml_bajados/; F2 edits
// the chosen row and brings the file up to date. Closing keeps the port and
// the file name in the device settings file.
#include "companions/xmlforge/sinigan.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QInputDialog;

namespace bovanta::xmlforge {

class TfmEDT;

inline constexpr char CabecalhoInfo[] = "Total machos : 0000 - Total hembras : 0000";

class TfmREC_DADOS2 : public QDialog
{
    Q_OBJECT
public:
    // pasta: the program folder (settings, task file, download, XML files).
    explicit TfmREC_DADOS2(QString pasta, QWidget *pai = nullptr);
    ~TfmREC_DADOS2() override;

    QPushButton *btBAJAR = nullptr;
    QPushButton *btEDT = nullptr;
    QLineEdit *edXML = nullptr;
    QComboBox *cbCOM = nullptr;
    QLabel *lbOBS = nullptr;
    QProgressBar *pbENV = nullptr;
    QTabWidget *pgDados = nullptr;
    QTableWidget *gdDATOS = nullptr;
    QPlainTextEdit *mmXML = nullptr;
    QLineEdit *edARQ = nullptr;
    QLabel *lbINFO = nullptr;
    QInputDialog *dlgNOME = nullptr; // "Confirme el nombre del archivo"
    TfmEDT *fmEDT = nullptr;

    // F1 and F2.
    void baixar();
    void editar();

protected:
    // However the window closes, the settings are kept first.
    void done(int resultado) override;

private:
    void mostrarLinhas(const std::vector<LinhaGrade> &linhas);
    LinhaGrade linhaGrade(int linha) const;
    bool gerarXml();
    void mostrarArquivo(const QString &caminho);
    void gravarConfiguracao();

    QString m_pasta;
    QStringList m_eventos;
    int m_porta = 3;
};

} // namespace bovanta::xmlforge
