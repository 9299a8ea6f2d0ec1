#pragma once
// Test helper: stands in for the report preview. Keeps a copy of every page
// model a report opened, never shows a window.
//
//   GravadorVisualizacoes previas;   // installed until it goes out of scope
//   ... code that opens a report ...
//   ASSERT_EQ(previas.modelos.size(), 1u);
#include "reports/impressao/visualizacao.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <functional>

#include <memory>
#include <vector>

namespace bovanta {

class GravadorVisualizacoes
{
    struct Registro : Visualizador
    {
        std::vector<ModeloPaginas> modelos;
        void mostrar(const ModeloPaginas &modelo, QWidget *) override { modelos.push_back(modelo); }
    };
    std::shared_ptr<Registro> m_registro = std::make_shared<Registro>();
    std::shared_ptr<Visualizador> m_anterior;

public:
    GravadorVisualizacoes() { m_anterior = InstalarVisualizador(m_registro); }
    ~GravadorVisualizacoes() { InstalarVisualizador(m_anterior); }
    GravadorVisualizacoes(const GravadorVisualizacoes &) = delete;
    GravadorVisualizacoes &operator=(const GravadorVisualizacoes &) = delete;

    std::vector<ModeloPaginas> &modelos = m_registro->modelos;
};

// The texts of one element in every band of a kind, page after page.
inline QStringList TextosDe(const ModeloPaginas &m, TipoFaixa tipo, const QString &nome)
{
    QStringList t;
    for (const FaixaImpressa *f : m.faixasDoTipo(tipo))
        t << f->texto(nome);
    return t;
}

// The program's own preview on screen, as the user sees it (none: nullptr),
// for the tests that run a report into the real preview.
inline TfmVisualizacao *PreviaNaTela()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<TfmVisualizacao *>(w); v && v->isVisible())
            return v;
    return nullptr;
}

// Watches, every 5 ms once `relogio` is started, for the program's own
// preview, and hands it and its page counter to `olhar` once it is on screen.
inline void QuandoPreviaNaTela(QTimer &relogio, std::function<void(TfmVisualizacao *, const QLabel *)> olhar)
{
    relogio.setInterval(5);
    QObject::connect(&relogio, &QTimer::timeout, [&relogio, olhar = std::move(olhar)] {
        TfmVisualizacao *previa = PreviaNaTela();
        if (!previa)
            return;
        relogio.stop();
        olhar(previa, previa->findChild<QLabel *>(QStringLiteral("lbPagina")));
    });
}

} // namespace bovanta
