#pragma once
// The pages of a report kept in a temporary file as they are laid out, and
// read back one at a time: what the preview shows, prints and saves, so that
// a report of tens of thousands of pages holds in memory only the pages in
// view and a few more (a small cache), not the whole page model.
//
//   PaginasGuardadas paginas;
//   GuardarPaginas(layout, linhas, paginas);   // under the report's wait
//   TfmVisualizacao janela(paginas, pai);
//
// Each page goes into the file as bytes of this process's own: its element
// and band names by number from a table of the names met, a band laid out
// as the one before it on its page (the same elements in the same places
// from its top) by its texts alone, Latin-1 texts by their bytes. Not
// compressed: compressing took more time than laying the pages out, for a
// file of about 100 bytes a printed line (26 MB for 264 000 lines); the file
// goes when the object does.
#include "reports/impressao/paginas.h"

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QTemporaryFile>

#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace bovanta {

// The pages could not be written to or read back from their file (a full
// disk, for one); the file and the reason in the user's language.
struct FalhaPaginasGuardadas
{
    QString motivo;
};

// The page file, read and written straight through the system (no buffer of
// its own): a page the disk takes only part of is followed by a write the
// system refuses with its reason (a full disk), where a buffer would hand on
// a short count and no reason.
class ArquivoPaginas final : public QTemporaryFile
{
public:
    using QTemporaryFile::QTemporaryFile;
    bool abrir() { return open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};

class PaginasGuardadas final : public FontePaginas, public ReceptorPaginas
{
public:
    // `cache`: the pages read back that stay in memory besides those in use.
    explicit PaginasGuardadas(int cache = 24);
    ~PaginasGuardadas() override;
    PaginasGuardadas(const PaginasGuardadas &) = delete;
    PaginasGuardadas &operator=(const PaginasGuardadas &) = delete;

    // ReceptorPaginas: the page into the file; throws FalhaPaginasGuardadas
    // when it cannot be written.
    void receber(PaginaImpressa &&pagina, const ModeloPaginas &modelo) override;
    // The page written out into its bytes, its bands let go.
    void prepararPagina(PaginaImpressa &pagina) override;

    // FontePaginas, once the pages are all in. A page that cannot be read
    // back gives null and erro() says why.
    const ModeloPaginas &modelo() const override { return m_modelo; }
    int quantidade() const override;
    // While the pages are still coming (from another thread): the pages in
    // so far, and into `modelo` the title, paper and the styles they use
    // (those it lacks are added; it holds no pages).
    int copiarAte(ModeloPaginas &modelo) const;
    std::shared_ptr<const PaginaImpressa> pagina(int indice) const override;
    QString erro() const;

    // The bytes the pages take in the file.
    qint64 tamanhoArquivo() const { return m_fim; }

private:
    // The page's bytes into dados (its room kept from one page to the next).
    void codificar(const PaginaImpressa &pagina, QByteArray &dados);
    PaginaImpressa decodificar(const QByteArray &dados) const;
    quint16 indiceNome(const QString &nome);

    ModeloPaginas m_modelo; // without pages
    ArquivoPaginas m_arquivo;
    qint64 m_fim = 0;
    std::vector<std::pair<qint64, qint32>> m_posicoes; // each page's place and size in the file
    // The names of the bands and elements; pages are written out on several
    // threads at once.
    mutable QMutex m_mutexNomes;
    QStringList m_nomes;
    QHash<QString, quint16> m_indicesNomes;
    QHash<const QChar *, quint16> m_nomesLidos;   // by where a name's characters are
    QByteArray m_pagina;                          // the page being written here
    int m_capacidade;
    // Pages read back, the last used first. The preview's painting and a
    // drawing thread may ask at the same time.
    mutable QMutex m_mutex;
    mutable std::list<std::pair<int, std::shared_ptr<const PaginaImpressa>>> m_cache;
    mutable QString m_erro;
};

// Lays the rows out into `paginas` (the pages written on a thread of their
// own while the next ones are laid out). Throws what the rows, the layout or
// the file throw (FalhaPaginasGuardadas), RelatorioCancelado included.
void GuardarPaginas(const LayoutRelatorio &layout, const FonteDados &dados, PaginasGuardadas &paginas,
                    const QDateTime &dataImpressao = QDateTime::currentDateTime());

} // namespace bovanta
