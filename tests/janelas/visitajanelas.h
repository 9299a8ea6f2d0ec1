#pragma once
// The walk both window checks make: an action runs while a watcher hands
// every window that shows meanwhile to a visitor, then cancels it.

#include "chute/janelaschute.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/janelasadministracao.h"
#include "exports/janelasexportacao.h"
#include "herd/janelasrebanho.h"
#include "register/registrarjanelascadastro.h"
#include "repro/janelasreproducao.h"
#include "reports/relatorios/registrorelatorios.h"

#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace bovanta::teste {

// Every window, registered as the program registers them, the
// administration's on `dm` and the program folder `pasta`.
inline void RegistrarTodasAsJanelas(TdmBovanta &dm, const QString &pasta)
{
    RegistrarJanelasCadastro();
    RegistrarJanelasReproducao();
    RegistrarJanelasRebanho();
    RegistrarJanelasChute();
    LigacoesAdministracao administracao;
    administracao.dm = &dm;
    administracao.pastaPrograma = pasta;
    RegistrarJanelasAdministracao(administracao);
    RegistrarJanelasRelatorios();
    RegistrarJanelasExportacao();
}

// A window of its own (not a menu, a tool tip or a combo's list).
inline bool JanelaPropria(const QWidget *w)
{
    return w->windowType() == Qt::Window || w->windowType() == Qt::Dialog;
}

// Runs `acao` while a watcher, every 20 ms and once more when it returns,
// hands each window that shows meanwhile to `visitar` (a modal one from
// within its own run) and then cancels it: rejected or closed, and hidden
// when it asks before it lets go (answered "no": it goes all the same, its
// changes never saved).
inline void VisitarJanelasDe(const std::function<void()> &acao, const std::function<void(QWidget *)> &visitar)
{
    QSet<QWidget *> antes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            antes.insert(w);
    const auto visitarEFechar = [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || antes.contains(w) || !JanelaPropria(w))
                continue;
            antes.insert(w);
            visitar(w);
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
            if (w->isVisible())
                w->hide();
        }
    };
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, visitarEFechar);
    vigia.start();
    acao();
    vigia.stop();
    visitarEFechar();
}

} // namespace bovanta::teste
