#pragma once
// The main window's menu: every item as a row of one table, the builder that
// turns the table into menus and actions (object names = item names), and
// what an item does when chosen.
//
// Conventions for the windows the menu opens (made by their subsystems and
// registered in RegistroJanelas under their class names):
// - the window's Tag is its dynamic property "Tag";
// - a preset check box or the print button is found by its object name
//   (ckMACHO, ckFEMEA, ckEXTE, ckINATIVO, btIMP);
// - "on its page n" sets the dynamic property "Pagina" to n and shows page n
//   of the window's first QTabWidget.
#include "core/janelas/registrojanelas.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>
#include "core/base/classesqt.h"

namespace bovanta {

enum class TipoItem {
    Submenu,  // opens the items whose parent it is
    Janela,   // shows a window modally
    Acao,     // runs a routine registered by another subsystem
    Programa, // starts a companion program and waits for it
    Manual,   // opens the user manual of the language
    SemAcao,  // shown disabled, does nothing
};

enum class Trava {
    Nenhuma,
    Principal, // BloquearBotoesPrincipais(true) before; the window's close unlocks
    Tag,       // HabilitarBotoes(main window, false) before, (…, true) after
};

struct CaixaInicial {
    QString nome;
    int marcada = -1;    // -1 untouched, 0 unticked, 1 ticked
    int habilitada = -1; // -1 untouched, 0 disabled, 1 enabled
};

struct ItemMenu {
    QString nome;    // object name of the action (and of the QMenu of a submenu)
    QString pai;     // the submenu holding it; empty for the menu bar
    QString legenda; // caption: literal text where "{n}" stands for text n
    TipoItem tipo = TipoItem::Submenu;
    bool soForaDoBrasil = false; // shown only when Pais is not "br"

    Trava trava = Trava::Nenhuma;
    bool destravarAoFechar = false; // a Principal lock undone by the menu itself

    // Globals set before the window is created.
    std::optional<QString> modoOperacao, tipoListagem, subtipoListagem;
    std::optional<int> tipoChamada, tipoEventoSanitario;

    QString janela; // class of the window
    std::optional<int> tag;
    QString titulo;        // window caption ("{n}" as in legenda); empty: untouched
    QString botaoImprimir; // caption of the window's btIMP; empty: untouched
    QList<CaixaInicial> caixas;
    int pagina = 0; // 0: untouched
    bool congelarPrincipal = false;   // main window not repainted while it is shown
    bool exigeFazenda = false;        // refused with message 265 when the farm is "Todas"
    bool fecharSeConfirmado = false;  // accepted: message 133, then the main window closes
    bool limparControleAtivo = false; // the main window's focus is cleared first

    QString acao;   // routine (Acao, or a Submenu's opening), program (Programa)
    QString depois; // routine run after the window closes, when registered
    QStringList arquivosResposta; // deleted before a program starts
};

// The whole menu, in order: an item follows its submenu's earlier items.
const std::vector<ItemMenu> &TabelaMenuPrincipal();
const ItemMenu *ItemDoMenu(const QString &nome);

// Expands "{n}" into TextoIdioma(n).
QString ExpandirLegenda(const QString &modelo);

class MenuPrincipal : public QObject
{
    Q_OBJECT
public:
    explicit MenuPrincipal(QMenuBar *barra, RegistroJanelas &registro = RegistroJanelas::global(),
                           QObject *pai = nullptr);
    ~MenuPrincipal() override;

    // Builds every menu and item, captions from the current language.
    void construir();
    // Enables each item whose window or routine is registered (also done
    // after every later registration and each time a submenu opens).
    void atualizarDisponibilidade();
    // Runs what the item does.
    void executar(const QString &item);

    QAction *acao(const QString &item) const;
    QMenu *submenu(const QString &item) const;

private:
    void abrirJanela(const ItemMenu &item);
    void abrirManual();

    QPointer<QMenuBar> m_barra;
    RegistroJanelas &m_registro;
    QHash<QString, QAction *> m_acoes;
    QHash<QString, QMenu *> m_menus;
    int m_observacao = 0;
    bool m_abrindoManual = false;   // the desktop's opener has not answered yet
};

} // namespace bovanta
