#pragma once
// The import of a field-application file: each time it is shown it asks for
// the file, lists its lines in the grid gdTAR and, on btATU (F1), applies
// them all in one work session and one transaction; btCAN closes without
// writing. A file that is refused (not found, a malformed line, a value its
// column cannot hold) leaves the grid empty and btATU off. The reading and
// the applying live in importacaoandroid.h and aplicacaoandroid.h.
#include "chute/aplicacaoandroid.h"

#include <QDialog>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmCadGeral;

class TfmImportarAndroid : public QDialog
{
    Q_OBJECT
public:
    // conexao: the database connection; fazenda: the login farm's key.
    TfmImportarAndroid(const QString &conexao, int fazenda, QWidget *pai = nullptr);

    QTableWidget *gdTAR;
    QPushButton *btATU;
    QPushButton *btCAN;

    // Reads the file into the grid and turns btATU on. False (after the
    // message) when it cannot be opened, a line is malformed or a value does
    // not fit its column; the grid then stays empty and btATU off.
    bool abrirArquivo(const QString &caminho);
    // The lines shown.
    const QVector<LinhaAndroid> &linhas() const { return linhas_; }
    // Applies the grid (btATU / F1).
    void aplicar();
    const ResultadoAndroid &resultado() const { return resultado_; }

    // Closing forgets the file: the next showing asks for one again.
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    std::optional<QString> perguntarCodigo(const PedidoCodigo &pedido);

    QString conexao_;
    int fazenda_ = 0;
    bool arquivoPedido_ = false;
    QVector<LinhaAndroid> linhas_;
    ResultadoAndroid resultado_;
    TfmCadGeral *cadGeral_ = nullptr;
};

} // namespace bovanta
