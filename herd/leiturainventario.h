#pragma once
// Where every tag read for an inventory ends, however it came: the live
// reader on the serial port, a reader backup file, a reader download or the
// test panel. Each goes through the inventory's line states
// (ServicoInventario::lerCodigo); an animal is looked up in the whole herd by
// its internal number, then by its electronic tag, so a search or farm filter
// of the main window never hides an animal from an inventory.
//
// No screen: the window shows the outcome by refreshing its lines when
// leituraFeita() is emitted. Refusals and database errors are shown here
// (264 closed inventory, 70 no data file, the database's text).
#include "herd/servicoinventario.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

namespace bovanta {

class LeituraInventario : public QObject
{
    Q_OBJECT
public:
    explicit LeituraInventario(QSqlDatabase banco, QObject *pai = nullptr);

    // The inventory being read; 0 for none (every reading is then ignored).
    void definirInventario(int idInventario) { m_inventario = idInventario; }
    int inventario() const { return m_inventario; }
    ServicoInventario &servico() { return m_servico; }

    // One code (the serial reader's tag, the test panel's text).
    ResultadoLeitura lerCodigo(const QString &codigo);
    // The codes of one file, in one transaction. False when nothing was kept.
    bool lerCodigos(const QStringList &codigos);
    // A reader backup file.
    bool lerArquivo(const QString &caminho);
    // A reader download through the download program.
    bool lerDescarga();

signals:
    // Lines or counts changed.
    void leituraFeita();

private:
    bool tratarFalha();

    ServicoInventario m_servico;
    int m_inventario = 0;
};

} // namespace bovanta
