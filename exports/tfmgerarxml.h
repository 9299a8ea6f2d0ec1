#pragma once
// The traceability export windows: a work session, the message to write,
// F1 asks for the file and writes the message there, F2 closes. The SAG
// window (Chile) and the TRAZACRUZ window (Bolivia, with an optional date).
#include "exports/exportacaoxml.h"

#include <QDialog>
#include <QList>
#include "core/base/classesqt.h"

namespace bovanta {

class JanelaGerarXml : public QDialog
{
    Q_OBJECT
public:
    QLabel *labeFazenda = nullptr;
    QComboBox *cbSessao = nullptr;
    QPushButton *btGRA = nullptr, *btCAN = nullptr;
    // The messages both systems have (each window adds them in its order).
    QRadioButton *rbutRegistro = nullptr, *rbutBaixa = nullptr, *rbutTroca = nullptr;

    // F1: the export; false when nothing was written.
    bool gerar();
    // The id of the session shown, or nothing.
    std::optional<int> sessao() const;
    // Reads the sessions again, keeping the one shown.
    void carregarSessoes();

protected:
    JanelaGerarXml(QString conexao, const QString &legenda, QString tituloArquivo, QWidget *pai);
    // Adds a message's radio button (the first one added starts checked).
    QRadioButton *opcao(const char *nome, const QString &texto);
    // The bytes of the checked message.
    virtual std::optional<ResultadoXml> montar(ExportacaoXml &exportacao, int sessao) = 0;
    void showEvent(QShowEvent *evento) override;

    QVBoxLayout *m_campos = nullptr;

private:
    QString m_conexao;
    QString m_tituloArquivo;
    QList<QRadioButton *> m_opcoes;
};

class TfmGerarXMLSag : public JanelaGerarXml
{
    Q_OBJECT
public:
    TfmGerarXMLSag(const QString &conexao, QWidget *pai = nullptr);

    QRadioButton *rbutMovimento = nullptr;

protected:
    std::optional<ResultadoXml> montar(ExportacaoXml &exportacao, int sessao) override;
};

class TfmGerarXMLCruz : public JanelaGerarXml
{
    Q_OBJECT
public:
    TfmGerarXMLCruz(const QString &conexao, QWidget *pai = nullptr);

    QLabel *labeData = nullptr;
    QLineEdit *editData = nullptr;
    QLabel *labeExemplo = nullptr;
    QRadioButton *rbutVacina = nullptr, *rbutTratamento = nullptr, *rbutEntrada = nullptr, *rbutSaida = nullptr;

protected:
    std::optional<ResultadoXml> montar(ExportacaoXml &exportacao, int sessao) override;
};

} // namespace bovanta
