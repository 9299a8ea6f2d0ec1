#include "reports/impressao/andamento.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

namespace bovanta {

namespace {

// The open wait of the window's thread (the innermost outer one), none while paused.
AndamentoRelatorio *s_atual = nullptr;
// The rows of a report laid out on this thread for the window's thread.
thread_local std::atomic<qint64> *t_contagemLinhas = nullptr;
int s_mostrarApos = 700; // ms before the window shows
int s_intervalo = 100;   // ms between two looks at the windows

bool naThreadDasJanelas()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool comJanelas()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// The wait's own words, which the text tables do not hold.
QString legenda(const char *portugues, const char *espanhol)
{
    return QString::fromUtf8(Pais == QLatin1String("br") ? portugues : espanhol);
}

} // namespace

// Sees the modal windows that show while the wait is open.
class AndamentoRelatorio::Filtro : public QObject
{
public:
    explicit Filtro(AndamentoRelatorio &andamento) : m_andamento(andamento) {}

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show && !m_andamento.m_pausaPor) {
            auto *w = qobject_cast<QWidget *>(objeto);
            if (w && w->isWindow() && w->isModal() && w != m_andamento.m_janela.data())
                m_andamento.pausar(w);
        } else if (evento->type() == QEvent::Hide && objeto == m_andamento.m_pausaPor) {
            m_andamento.retomar();
        }
        return false;
    }

private:
    AndamentoRelatorio &m_andamento;
};

AndamentoRelatorio::AndamentoRelatorio(QWidget *pai)
    : m_pai(pai)
{
    if (!naThreadDasJanelas() || s_atual)
        return; // joins the open one (or is none: not the windows' thread)
    m_principal = true;
    s_atual = this;
    m_relogio.start();
    if (comJanelas()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
        m_filtro = std::make_unique<Filtro>(*this);
        QCoreApplication::instance()->installEventFilter(m_filtro.get());
    }
}

AndamentoRelatorio::~AndamentoRelatorio()
{
    if (!m_principal)
        return;
    m_filtro.reset(); // leaves the application and the window it waited for
    if (s_atual == this)
        s_atual = nullptr;
    esconder();
    delete m_janela.data();
    if (m_cursor)
        QApplication::restoreOverrideCursor();
}

bool AndamentoRelatorio::ativo()
{
    return s_atual && naThreadDasJanelas();
}

void AndamentoRelatorio::definirTempos(int mostrarApos, int intervalo, int *mostrarAnterior, int *intervaloAnterior)
{
    if (mostrarAnterior)
        *mostrarAnterior = s_mostrarApos;
    if (intervaloAnterior)
        *intervaloAnterior = s_intervalo;
    s_mostrarApos = qMax(0, mostrarApos);
    s_intervalo = qMax(0, intervalo);
}

AndamentoRelatorio::ContagemLinhas::ContagemLinhas(std::atomic<qint64> &destino)
    : m_anterior(t_contagemLinhas)
{
    t_contagemLinhas = &destino;
}

AndamentoRelatorio::ContagemLinhas::~ContagemLinhas()
{
    t_contagemLinhas = m_anterior;
}

void AndamentoRelatorio::linhas(qint64 lidas)
{
    if (t_contagemLinhas && !naThreadDasJanelas()) {
        t_contagemLinhas->store(lidas, std::memory_order_relaxed);
        return;
    }
    if (!ativo())
        return;
    s_atual->m_linhas = qMax(s_atual->m_linhas, lidas);
    s_atual->relatar();
}

void AndamentoRelatorio::paginas(int prontas, int total)
{
    if (!ativo())
        return;
    s_atual->m_paginas = prontas;
    s_atual->m_totalPaginas = total;
    s_atual->relatar();
}

void AndamentoRelatorio::relatar()
{
    if (m_cancelado)
        throw RelatorioCancelado{};
    const qint64 agora = m_relogio.nsecsElapsed();
    if (agora - m_ultimoRelato < qint64(s_intervalo) * 1000000)
        return;
    m_ultimoRelato = agora;
    if (comJanelas() && agora >= qint64(s_mostrarApos) * 1000000)
        mostrarJanela();
    // The windows paint, and Cancel answers (the wait window is modal: the
    // user reaches nothing else); before it shows, what the user types or
    // clicks waits for the report to end.
    QCoreApplication::processEvents(m_janela && m_janela->isVisible() ? QEventLoop::AllEvents
                                                                      : QEventLoop::ExcludeUserInputEvents);
    if (m_cancelado)
        throw RelatorioCancelado{};
}

void AndamentoRelatorio::mostrarJanela()
{
    if (!m_janela) {
        m_janela = new QProgressDialog(m_pai);
        m_janela->setObjectName(QStringLiteral("fmAndamento"));
        m_janela->setWindowTitle(legenda("Preparando o relatório", "Preparando el informe"));
        m_janela->setWindowModality(Qt::ApplicationModal);
        m_janela->setAutoClose(false);
        m_janela->setAutoReset(false);
        m_janela->setMinimumDuration(0);
        m_janela->setCancelButtonText(TextoIdioma(566));
        m_janela->setMinimumWidth(360);
        QObject::connect(m_janela.data(), &QProgressDialog::canceled, m_filtro.get(), [this] { m_cancelado = true; });
    }
    QString texto;
    if (m_totalPaginas > 0) {
        m_janela->setRange(0, m_totalPaginas);
        m_janela->setValue(qMin(m_paginas, m_totalPaginas));
        texto = legenda("Página %1 de %2", "Página %1 de %2").arg(m_paginas).arg(m_totalPaginas);
    } else {
        m_janela->setRange(0, 0); // no end known: a busy bar
        texto = legenda("Registros lidos: %1", "Registros leídos: %1").arg(m_linhas);
        if (m_paginas > 0)
            texto += QLatin1Char('\n') + legenda("Páginas prontas: %1", "Páginas listas: %1").arg(m_paginas);
    }
    m_janela->setLabelText(texto);
    if (!m_janela->isVisible())
        m_janela->show();
}

void AndamentoRelatorio::esconder()
{
    if (m_janela && m_janela->isVisible())
        m_janela->hide();
}

void AndamentoRelatorio::pausar(QWidget *janela)
{
    m_pausaPor = janela;
    esconder();
    if (m_cursor)
        QApplication::restoreOverrideCursor();
    m_cursor = false;
    if (s_atual == this)
        s_atual = nullptr;
    // Closed without hiding first (deleted): the wait goes on as well.
    QObject::connect(janela, &QObject::destroyed, m_filtro.get(), [this] { retomar(); });
}

void AndamentoRelatorio::retomar()
{
    if (!m_pausaPor && m_cursor)
        return;
    if (m_pausaPor)
        QObject::disconnect(m_pausaPor, nullptr, m_filtro.get(), nullptr);
    m_pausaPor = nullptr;
    if (!s_atual)
        s_atual = this;
    if (!m_cursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    // The window shows again at the next report, after the interval.
    m_ultimoRelato = m_relogio.nsecsElapsed();
}

} // namespace bovanta
