/*
 * Runs the scripted walk through the program's windows and builds the actions its steps use.
 * quando only queues steps; iniciar starts a 25 ms timer whose ticks call verificar, which waits
 * for the named window to be on top for several looks in a row. It then queues the step's actions
 * for the event loop, so an action that opens a modal window lets the timer keep ticking inside
 * that window's loop. m_proximo, m_restante and m_erro are shared between the ticks and the queued
 * actions, and falhar stops the timer and emits fim. Each action factory returns a lambda that
 * holds copies of its arguments and reports missing widgets or unsaved pictures through falhar.
 */
#include "docs/manual/programas/roteiro.h"

#include "core/janelas/botoes.h"
#include "core/janelas/registrojanelas.h"
#include "docs/manual/programas/pagina.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <cstdio>

namespace bovanta::manual {

namespace {

constexpr int Intervalo = 25;          // ms between two looks at the screen
constexpr int VezesAssentada = 4;      // looks at the same window before it counts as settled
constexpr int AlturaTitulo = 24;       // the drawn title bar of a photographed window

// A window's content under a title bar with its caption, in a thin frame,
// as the desktop shows it (a grab has neither).
QImage Moldura(const QPixmap &conteudo, const QString &titulo)
{
    // Adds one pixel of frame on each side and at the bottom, plus the title bar above. For
    // example, 700×500 content gives a 702×525 image.
    QImage imagem(conteudo.width() + 2, conteudo.height() + AlturaTitulo + 1, QImage::Format_RGB32);
    imagem.fill(QColor(0x44, 0x4c, 0x58));
    QPainter p(&imagem);
    p.drawPixmap(1, AlturaTitulo, conteudo);
    QFont f = QApplication::font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // Leaves 10 px on either side of the caption.
    p.drawText(QRect(10, 0, imagem.width() - 20, AlturaTitulo), Qt::AlignVCenter | Qt::AlignLeft, titulo);
    return imagem;
}

void Salvar(Roteiro &roteiro, const QImage &imagem, const QString &nome)
{
    // The name "login" becomes <pastaFotos>/login.png. fotos only lists the pictures that were
    // written.
    const QString arquivo = QDir(roteiro.pastaFotos()).filePath(nome + QStringLiteral(".png"));
    if (!imagem.save(arquivo))
        roteiro.falhar(QStringLiteral("the picture %1 could not be written").arg(arquivo));
    else
        roteiro.fotos << nome;
}

template <typename T>
T *Filho(Roteiro &roteiro, QWidget *janela, const QString &objeto)
{
    // findChild searches all descendants by object name. On a miss the failure is recorded, but
    // the caller still gets null and must check it.
    T *w = janela->findChild<T *>(objeto);
    if (!w)
        roteiro.falhar(QStringLiteral("%1 has no %2").arg(ClasseDe(janela), objeto));
    return w;
}

// A window as the failure names it: its class and caption, and the texts it
// shows (a message box's words).
QString Descrever(const QWidget *janela)
{
    if (!janela)
        return QStringLiteral("no window");
    QString texto = ClasseDe(janela) + QStringLiteral(" \"") + janela->windowTitle() + QLatin1Char('"');
    // Only visible, non-empty labels are shown, each cut to 300 characters.
    for (const QLabel *rotulo : janela->findChildren<QLabel *>())
        if (rotulo->isVisible() && !rotulo->text().isEmpty())
            texto += QStringLiteral(" [") + rotulo->text().left(300) + QLatin1Char(']');
    return texto;
}

} // namespace

Roteiro::Roteiro(const QString &pastaFotos, QObject *pai) : QObject(pai), m_pasta(pastaFotos)
{
    m_relogio.setInterval(Intervalo);
    // The variable is read once, here, not on each tick.
    m_diagnostico = qEnvironmentVariableIsSet("BOVANTA_TELAS_DIAGNOSTICO");
    connect(&m_relogio, &QTimer::timeout, this, &Roteiro::verificar);
}

Roteiro &Roteiro::quando(const QString &classe, std::vector<Acao> acoes)
{
    m_passos.push_back({classe, std::move(acoes)});
    return *this;
}

void Roteiro::iniciar(int limite)
{
    // Seconds become milliseconds: 30 gives 30000, or 1200 ticks. The limit is also stored on the
    // timer so that each new step can start its own countdown from it.
    m_restante = limite * 1000;
    m_relogio.setProperty("limite", limite);
    m_relogio.start();
}

void Roteiro::falhar(const QString &motivo)
{
    // Only the first failure is kept, so a failure emits fim once.
    if (!m_erro.isEmpty())
        return;
    m_erro = motivo;
    m_relogio.stop();
    emit fim();
}

void Roteiro::verificar()
{
    // The timer may still tick after a failure or the last step; those ticks do nothing.
    if (!m_erro.isEmpty() || terminado())
        return;
    const Passo &passo = m_passos[m_proximo];
    QWidget *topo = JanelaNoTopo();
    // Time runs out even while the right window is on top but not yet settled.
    m_restante -= Intervalo;
    if (m_restante <= 0) {
        falhar(QStringLiteral("step %1: waited for %2, but on top was %3")
                   .arg(m_proximo + 1)
                   .arg(passo.classe, Descrever(topo)));
        return;
    }
    // Prints only when the window on top changes, not on every tick.
    if (m_diagnostico && topo != m_ultimoVisto) {
        m_ultimoVisto = topo;
        std::fprintf(stderr, "telas_manual: step %d waits for %s; on top: %s\n", int(m_proximo + 1),
                     qPrintable(passo.classe), qPrintable(Descrever(topo)));
    }
    // A wrong class or an open popup, such as a menu, restarts the count of looks.
    if (!topo || !topo->isVisible() || ClasseDe(topo) != passo.classe || QApplication::activePopupWidget()) {
        m_vista = nullptr;
        return;
    }
    // Another window of the right class starts the count from zero.
    if (topo != m_vista) {
        m_vista = topo;
        m_vezes = 0;
    }
    // The count reaches VezesAssentada on the fourth look at the same window, so a step runs about
    // 100 ms after its window appears.
    if (++m_vezes < VezesAssentada)
        return;

    // The step runs: the next one waits from now on, for as long as this one could.
    m_vista = nullptr;
    m_restante = m_relogio.property("limite").toInt() * 1000;
    // The step advances and its actions are copied before they run. An action that opens a modal
    // window never returns until that window closes, and meanwhile verificar must already be
    // waiting for the next step.
    const std::vector<Acao> acoes = passo.acoes;
    const bool ultimo = ++m_proximo == m_passos.size();
    // If an action deletes the window, the pointer becomes null and the remaining actions are
    // skipped.
    QPointer<QWidget> janela(topo);
    QTimer::singleShot(0, this, [this, acoes, janela, ultimo] {
        for (const Acao &acao : acoes) {
            if (!janela || !m_erro.isEmpty())
                break;
            acao(*this, janela);
        }
        // The last step ends the script only after all its actions ran without a failure.
        if (ultimo && m_erro.isEmpty()) {
            m_relogio.stop();
            emit fim();
        }
    });
}

QWidget *JanelaNoTopo()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return JanelaPrincipal();
}

QString ClasseDe(const QWidget *janela)
{
    // A window the registry made goes by the name it was opened by (one class
    // may serve several names, e.g. the internal movement editors).
    RegistroJanelas &registro = RegistroJanelas::global();
    for (const QString &classe : registro.classes())
        if (registro.janela(classe) == janela)
            return classe;
    const QString nome = QString::fromLatin1(janela->metaObject()->className());
    // "bovanta::TfmPESAGENS" gives "TfmPESAGENS". A name with no ':' makes lastIndexOf return -1,
    // so the whole name is kept.
    return nome.mid(nome.lastIndexOf(QLatin1Char(':')) + 1);
}

Acao Foto(const QString &nome)
{
    // The 2 counts the frame Moldura adds around the content.
    return [nome](Roteiro &r, QWidget *janela) {
        // A window wider than the page's text is narrowed to it (as far as
        // its layout lets it), so the picture is drawn at its own size.
        if (janela->width() + 2 > LarguraTextoPx)
            janela->resize(LarguraTextoPx - 2, janela->height());
        // Lets the resize and its layout take effect before the grab.
        QApplication::processEvents();
        Salvar(r, Moldura(janela->grab(), janela->windowTitle()), nome);
    };
}

Acao FotoEmPartes(const QString &nome, const QStringList &divisas)
{
    return [nome, divisas](Roteiro &r, QWidget *janela) {
        QApplication::processEvents();
        const QImage imagem = Moldura(janela->grab(), janela->windowTitle());
        // The room left of a group box holds its label.
        constexpr int Folga = 14;
        // Each cut lies Folga left of its widget, plus 1 for the frame. A widget at x=400 cuts at
        // 387. qMax keeps the cuts strictly increasing, and a widget not found adds no cut.
        QList<int> cortes{0};
        for (const QString &objeto : divisas)
            if (auto *w = Filho<QWidget>(r, janela, objeto))
                cortes << qMax(cortes.last() + 1, w->mapTo(janela, QPoint(0, 0)).x() + 1 - Folga);
        cortes << imagem.width();
        for (int i = 0; i + 1 < cortes.size(); ++i)
            Salvar(r, imagem.copy(cortes[i], 0, cortes[i + 1] - cortes[i], imagem.height()),
                   nome + QStringLiteral("_%1").arg(i + 1));
    };
}

Acao FotoMenu(const QString &nome, const QStringList &caminho)
{
    return [nome, caminho](Roteiro &r, QWidget *janela) {
        auto *principal = qobject_cast<QMainWindow *>(janela);
        // For a window that is not a QMainWindow, nothing is photographed and no failure is
        // recorded.
        QMenu *menu = principal ? Filho<QMenu>(r, janela, caminho.value(0)) : nullptr;
        if (!menu)
            return;
        QImage imagem = Moldura(janela->grab(), janela->windowTitle());
        const QRect item = principal->menuBar()->actionGeometry(menu->menuAction());
        // Opens the first menu just below its item on the menu bar.
        menu->popup(principal->menuBar()->mapToGlobal(item.bottomLeft()));
        // Each next name is chosen in the menu open last: a submenu opens
        // beside it, an item is highlighted.
        QList<QMenu *> abertos{menu};
        for (const QString &objeto : caminho.mid(1)) {
            QAction *acao = nullptr;
            // When two actions match the name, the last one is used.
            for (QAction *a : abertos.last()->actions())
                if (a->objectName() == objeto || (a->menu() && a->menu()->objectName() == objeto))
                    acao = a;
            if (!acao) {
                r.falhar(QStringLiteral("menu %1 has no %2").arg(abertos.last()->objectName(), objeto));
                break;
            }
            abertos.last()->setActiveAction(acao);
            QApplication::processEvents();
            if (acao->menu()) {
                // A submenu opens at the top-right corner of its item.
                acao->menu()->popup(abertos.last()->mapToGlobal(abertos.last()->actionGeometry(acao).topRight()));
                abertos << acao->menu();
            }
        }
        QApplication::processEvents();
        QPainter p(&imagem);
        // Starts with the menu bar's area, shifted by the frame's 1 px and the title bar, as the
        // content was drawn.
        QRect usado(QPoint(0, 0), principal->menuBar()->geometry().bottomRight() + QPoint(1, AlturaTitulo));
        for (QMenu *m : abertos) {
            // Maps the menu's screen position into the window, then applies the same shift as the
            // content.
            const QPoint lugar = janela->mapFromGlobal(m->pos()) + QPoint(1, AlturaTitulo);
            p.drawPixmap(lugar, m->grab());
            usado |= QRect(lugar, m->size());
        }
        p.end();
        // Closes submenus before the menus they came from.
        for (auto m = abertos.rbegin(); m != abertos.rend(); ++m)
            (*m)->hide();
        // The menus and the window around them.
        const QRect pagina(0, 0, LarguraTextoPx, imagem.height());
        // Keeps 60 px right and 40 px below the menus, clipped to the image and to the page's text
        // width.
        Salvar(r, imagem.copy(usado.adjusted(0, 0, 60, 40) & imagem.rect() & pagina), nome);
    };
}

Acao Tecla(int tecla, Qt::KeyboardModifiers modificadores)
{
    return [tecla, modificadores](Roteiro &, QWidget *janela) {
        // Without a focus widget, the key goes to the window itself.
        QWidget *alvo = janela->focusWidget() ? janela->focusWidget() : janela;
        QTest::keyClick(alvo, Qt::Key(tecla), modificadores);
    };
}

Acao Digitar(const QString &objeto, const QString &texto, bool enter)
{
    return [objeto, texto, enter](Roteiro &r, QWidget *janela) {
        if (auto *w = Filho<QWidget>(r, janela, objeto)) {
            w->setFocus();
            QTest::keyClicks(w, texto);
            if (enter)
                QTest::keyClick(w, Qt::Key_Return);
        }
    };
}

Acao Clicar(const QString &objeto)
{
    return [objeto](Roteiro &r, QWidget *janela) {
        if (auto *b = Filho<QAbstractButton>(r, janela, objeto))
            QTest::mouseClick(b, Qt::LeftButton);
    };
}

Acao Menu(const QString &item)
{
    return [item](Roteiro &r, QWidget *) {
        // Looks in the main window whatever the step's window is.
        QWidget *principal = JanelaPrincipal();
        auto *acao = principal ? principal->findChild<QAction *>(item) : nullptr;
        if (!acao)
            r.falhar(QStringLiteral("the main menu has no %1").arg(item));
        else
            acao->trigger();
    };
}

Acao Fazer(std::function<void(QWidget *janela)> trabalho)
{
    // Adapts work that has no use for the script.
    return [trabalho](Roteiro &, QWidget *janela) { trabalho(janela); };
}

} // namespace bovanta::manual
