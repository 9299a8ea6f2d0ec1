#pragma once
// Small widget helpers of the backup program's windows.
#include "maintenance/herdsafe/copiaseguranca.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/janelas/widgetsjanela.h"   // Colorir

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QWidget>

namespace bovanta::herdsafe {

// A function-key button: its object name and caption, no default-button role.
inline QPushButton *BotaoFuncao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// The keys of a window's function row: F1 and F2 click their buttons (a
// switched-off button does nothing), Ctrl+F runs `fechar` when given.
inline void LigarTeclasFuncao(QWidget *janela, QPushButton *f1, QPushButton *f2,
                              const std::function<void()> &fechar = {})
{
    new PreVisualizacaoTeclas(janela, [f1, f2, fechar](QKeyEvent *e) {
        return TeclasF1F2(e, [f1] { f1->click(); }, [f2] { f2->click(); }, fechar);
    });
}

// A button of a window's function row and what a click on it does.
struct BotaoAcao
{
    QPushButton *botao = nullptr;
    std::function<void()> acao;
};

// The wiring of a window's function row: a click on a button runs its
// action, F1 and F2 click the first two (LigarTeclasFuncao), and the close
// button's action, when there is one, also runs on Ctrl+F.
inline void LigarBotoesFuncao(QWidget *janela, const BotaoAcao &f1, const BotaoAcao &f2, const BotaoAcao &fechar = {})
{
    for (const BotaoAcao *b : {&f1, &f2, &fechar}) {
        if (b->botao)
            QObject::connect(b->botao, &QPushButton::clicked, janela, b->acao);
    }
    LigarTeclasFuncao(janela, f1.botao, f2.botao, fechar.acao);
}

// A read-only box under its label (the label's buddy); `texto` starts it.
inline QLineEdit *CaixaLeitura(QWidget *pai, QLabel *rotulo, const char *nome, const QString &texto = {})
{
    auto *e = new QLineEdit(texto, pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    rotulo->setBuddy(e);
    return e;
}

// A label of the windows: its object name and text.
inline QLabel *Rotulo(QWidget *pai, const char *nome, const QString &texto = {})
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

// A copy or restore run from its dialog: the start button off and the wait
// cursor while gbak works; then its numbered message, if any, with the text
// that goes with it on a line of its own.
inline ResultadoCopia ExecutarPassoCopia(QPushButton *btINI, const std::function<ResultadoCopia()> &passo)
{
    btINI->setEnabled(false);
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ResultadoCopia resultado = passo();
    QApplication::restoreOverrideCursor();
    btINI->setEnabled(true);
    return resultado;
}

inline void MostrarMensagemCopia(const ResultadoCopia &resultado)
{
    if (!resultado.mensagem)
        return;
    QString extra = resultado.extra;
    if (!extra.isEmpty())
        extra.prepend(QLatin1Char('\n'));
    MostrarMensagem(false, resultado.mensagem, extra);
}

// The drive choice of the folder windows: the root of every mounted volume
// that is ready, once each, in order.
inline QComboBox *CriarComboVolumes(QWidget *pai)
{
    auto *cbUNI = new QComboBox(pai);
    cbUNI->setObjectName(QStringLiteral("cbUNI"));
    QStringList volumes;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (v.isValid() && v.isReady() && !volumes.contains(v.rootPath()))
            volumes << v.rootPath();
    }
    volumes.sort();
    cbUNI->addItems(volumes);
    return cbUNI;
}

// The folder tree of the folder windows: folders only, names only.
inline QTreeView *CriarArvorePastas(QWidget *pai, QFileSystemModel *modelo)
{
    modelo->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    auto *tvPASTAS = new QTreeView(pai);
    tvPASTAS->setObjectName(QStringLiteral("tvPASTAS"));
    tvPASTAS->setModel(modelo);
    for (int c = 1; c < modelo->columnCount(); ++c)
        tvPASTAS->hideColumn(c);
    tvPASTAS->header()->hide();
    return tvPASTAS;
}

} // namespace bovanta::herdsafe
