/*
 * Tests the main menu that MenuPrincipal builds over a RegistroJanelas window registry. It checks
 * that every item sits in its menu in order with its caption, that an item is enabled only when
 * its window or routine is registered, and what each item hands its window: globals, Tag, title,
 * print caption, checkbox states and button locks while the window is shown and after it closes.
 * JanelaFalsa stands in for each window class and records a Visto in exec instead of showing
 * anything. MenuFixture supplies a registered main window with the buttons the locks act on, and
 * tabelaEsperada holds one expected row per item. Further tests cover the manual opener, the
 * reader probe, the Android import, work done after a window closes and window lifetime in the
 * registry.
 */
#include "core/janelas/botoes.h"
#include "core/tests/mensagens_registro.h"
#include "core/janelas/menuprincipal.h"
#include "core/janelas/registrojanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <gtest/gtest.h>
#include <set>

using namespace bovanta;

namespace {

// Gives the text for number n from the current language's table. Values depend on Pais at the time
// of the call, which is why the expectations are built only after a test sets Pais.
QString T(int n)
{
    return TextoIdioma(n);
}

// The seven tool buttons that a main lock disables; the tests check them as a group.
const char *const kMainButtons[] = {"btINC", "btEDT", "btEXC", "btIMP", "btPES", "btCFG", "btFEC"};
// The checkboxes that every fake window carries and that some items tick or disable.
const char *const kBoxes[] = {"ckMACHO", "ckFEMEA", "ckEXTE", "ckINATIVO"};

// What a window saw when it was shown.
struct Visto {
    // The window class name the fake was registered under.
    QString classe;
    QString modo, listagem, subtipo;
    // Copies of TipoChamada and TipoEventoSanitario at the time of exec.
    int chamada = 0, sanitario = 0;
    QVariant tag;
    QString titulo, imprimir;
    QMap<QString, std::pair<bool, bool>> caixas; // ticked, enabled
    // principalTravado is true when btINC was disabled and tagTravado when btTag1 was disabled.
    // semTagLivre is true when btSemTag, a Tag 0 button, was still enabled. pintura is true when
    // the main window was still repainting.
    bool principalTravado = false, tagTravado = false, semTagLivre = true, pintura = true;
    // The index of the fake's tab page; reiniciar sets it to 1, so a 0 here means the menu changed
    // it.
    int pagina = -1;
    QVariant propriedadePagina;
    // True when the main window had no focus widget while this window was shown.
    bool focoLimpo = false;
};

// Stands for any window of the menu: records what it was given and closes at once.
class JanelaFalsa : public QDialog
{
public:
    // Builds the four checkboxes, a btIMP button and a two-page tab widget, then calls reiniciar.
    // Every value starts as a known marker, so a value the menu changed shows up in the snapshot.
    JanelaFalsa(const QString &classe, QList<Visto> &diario, QWidget *principal, bool caixasIniciais,
                int resultado, QWidget *pai)
        : QDialog(pai), m_classe(classe), m_diario(diario), m_principal(principal),
          m_iniciais(caixasIniciais), m_resultado(resultado)
    {
        auto *layout = new QVBoxLayout(this);
        for (const char *nome : kBoxes) {
            auto *caixa = new QCheckBox(this);
            caixa->setObjectName(nome);
            layout->addWidget(caixa);
        }
        auto *imprimir = new QPushButton(this);
        imprimir->setObjectName("btIMP");
        layout->addWidget(imprimir);
        m_paginas = new QTabWidget(this);
        m_paginas->addTab(new QWidget, "1");
        m_paginas->addTab(new QWidget, "2");
        layout->addWidget(m_paginas);
        reiniciar();
    }

    // Shows nothing. It takes a snapshot of the globals, its own widgets and the main window's
    // buttons, appends it to the fixture's list, resets itself and returns the fixed result. Menu
    // code that branches on Accepted or Rejected is driven by that result.
    int exec() override
    {
        Visto v;
        v.classe = m_classe;
        v.modo = ModoOperacao;
        v.listagem = TipoListagem;
        v.subtipo = SubtipoListagem;
        v.chamada = TipoChamada;
        v.sanitario = TipoEventoSanitario;
        v.tag = property("Tag");
        v.titulo = windowTitle();
        v.imprimir = findChild<QPushButton *>("btIMP")->text();
        for (const char *nome : kBoxes) {
            auto *caixa = findChild<QCheckBox *>(nome);
            v.caixas[nome] = {caixa->isChecked(), caixa->isEnabled()};
        }
        // The main window's buttons are read while this window counts as open, so the snapshot
        // shows the locks held during it.
        v.principalTravado = !m_principal->findChild<QToolButton *>("btINC")->isEnabled();
        v.tagTravado = !m_principal->findChild<QToolButton *>("btTag1")->isEnabled();
        v.semTagLivre = m_principal->findChild<QToolButton *>("btSemTag")->isEnabled();
        v.pintura = m_principal->updatesEnabled();
        v.pagina = m_paginas->currentIndex();
        v.propriedadePagina = property("Pagina");
        v.focoLimpo = m_principal->focusWidget() == nullptr;
        m_diario.append(v);
        // The fake is reset after the snapshot, so a later item that opens the same class sees the
        // markers again, not what the previous item set.
        reiniciar();
        return m_resultado;
    }

    // Sets title and print caption to "-" and clears the Tag and Pagina properties. It puts every
    // checkbox to m_iniciais for both ticked and enabled, and selects the second tab page.
    void reiniciar()
    {
        setProperty("Tag", QVariant());
        setProperty("Pagina", QVariant());
        setWindowTitle("-");
        findChild<QPushButton *>("btIMP")->setText("-");
        for (const char *nome : kBoxes) {
            auto *caixa = findChild<QCheckBox *>(nome);
            caixa->setChecked(m_iniciais);
            caixa->setEnabled(m_iniciais);
        }
        // Page 1 is the second page, so an item that asks for the first page shows as 0 in the
        // snapshot.
        m_paginas->setCurrentIndex(1);
    }

private:
    QString m_classe;
    // Refers to the fixture's list, which all fakes of a test append to in order.
    QList<Visto> &m_diario;
    QWidget *m_principal;
    bool m_iniciais;
    int m_resultado;
    QTabWidget *m_paginas;
};

// A main window with the seven tool buttons, two tagged buttons, one untagged
// button and the farm combo, registered as the program's main window.
class MenuFixture : public ::testing::Test
{
protected:
    // Saves Pais and PastaPrograma so TearDown can put them back. It adds the seven main buttons
    // with Tag 0, btTag1 and btTag2 with Tag 1 and btSemTag with Tag 0. It also adds the farm
    // combo with "FAZ1" and "Todas" and a line edit that can take focus, and registers this window
    // as the program's main window.
    void SetUp() override
    {
        paisAnterior = Pais;
        pastaAnterior = PastaPrograma;
        auto *centro = new QWidget;
        auto *layout = new QVBoxLayout(centro);
        for (const char *nome : kMainButtons)
            adicionarBotao(layout, nome, 0);
        adicionarBotao(layout, "btTag1", 1);
        adicionarBotao(layout, "btTag2", 1);
        adicionarBotao(layout, "btSemTag", 0);
        fazenda = new QComboBox;
        fazenda->setObjectName("cbFAZ");
        fazenda->addItems({"FAZ1", "Todas"});
        layout->addWidget(fazenda);
        campo = new QLineEdit;
        layout->addWidget(campo);
        principal.setCentralWidget(centro);
        // Registers this window as the program's main window, so the menu's locks, status bar
        // messages and focus handling act on it.
        DefinirJanelaPrincipal(&principal);
    }
    void TearDown() override
    {
        // The menu and its registry are destroyed before the main window registration is cleared
        // and the globals are restored.
        m_menu.reset();
        DefinirJanelaPrincipal(nullptr);
        Pais = paisAnterior;
        PastaPrograma = pastaAnterior;
    }

    // Stores the tag as the dynamic "Tag" property. The tests expect the tagged lock to switch
    // only buttons whose Tag is 1.
    void adicionarBotao(QVBoxLayout *layout, const char *nome, int tag)
    {
        auto *botao = new QToolButton;
        botao->setObjectName(nome);
        botao->setProperty("Tag", tag);
        layout->addWidget(botao);
    }

    // Registers a fake for every window class and a recorder for every routine.
    void registrarTudo(RegistroJanelas &registro, bool caixasIniciais = true, int resultado = QDialog::Rejected)
    {
        // Registers a factory for an item's window class only if the class is not yet available.
        // Classes shared by many items, such as TfmLSTANI and TfmSESSOES_TRABALHO, are registered
        // once. A class the test registered earlier keeps that earlier factory.
        for (const ItemMenu &item : TabelaMenuPrincipal()) {
            if (!item.janela.isEmpty() && !registro.disponivel(item.janela)) {
                // The class name is captured by value, so each factory makes fakes labelled with
                // its own class.
                registro.registrar(item.janela, [this, classe = item.janela, caixasIniciais, resultado](QWidget *pai) {
                    return new JanelaFalsa(classe, diario, &principal, caixasIniciais, resultado, pai);
                });
            }
            // Both the item's routine and its routine for after the window are recorded as
            // "routine@origin", e.g. "AtualizarListaAnimais@miteImpAndroid". Programa items get no
            // routine registration.
            for (const QString &rotina : {item.acao, item.depois}) {
                if (!rotina.isEmpty() && item.tipo != TipoItem::Programa)
                    registro.registrarAcao(rotina, [this, rotina](const QString &origem) {
                        rotinas.append(rotina + "@" + origem);
                    });
            }
        }
    }

    // The main menu built over a registry of fakes (registrarTudo); the menu
    // and its registry live until the test ends.
    MenuPrincipal &menuCompleto(bool caixasIniciais = true, int resultado = QDialog::Rejected)
    {
        // Replaces any menu built earlier in the same test; both use the main window's menu bar.
        m_menu = std::make_unique<MenuMontado>(principal.menuBar());
        registrarTudo(m_menu->registro, caixasIniciais, resultado);
        // Built after registration, so items start enabled according to what is registered.
        m_menu->menu.construir();
        return m_menu->menu;
    }
    // The main menu over a registry without a window or routine.
    MenuPrincipal &menuSemJanelas()
    {
        // With an empty registry, the only items the tests expect enabled are the reader test and
        // the manual.
        m_menu = std::make_unique<MenuMontado>(principal.menuBar());
        m_menu->menu.construir();
        return m_menu->menu;
    }

    // Returns true only when every named button has the given enabled state, and stops at the
    // first button that does not.
    bool botoes(std::initializer_list<const char *> nomes, bool habilitados)
    {
        for (const char *nome : nomes) {
            if (principal.findChild<QToolButton *>(nome)->isEnabled() != habilitados)
                return false;
        }
        return true;
    }
    bool principaisLivres()
    {
        for (const char *nome : kMainButtons) {
            if (!principal.findChild<QToolButton *>(nome)->isEnabled())
                return false;
        }
        return true;
    }
    // Used before each item in the large test, because Main-lock items leave the main buttons
    // disabled.
    void destravarTudo()
    {
        for (auto *botao : principal.findChildren<QToolButton *>())
            botao->setEnabled(true);
    }

    // Owns the tool buttons, combo and line edit through its central widget, and lends its menu
    // bar and status bar to the menus built in the tests.
    QMainWindow principal;
    QComboBox *fazenda = nullptr;
    QLineEdit *campo = nullptr;
    // Snapshots from JanelaFalsa::exec, in the order the windows were opened.
    QList<Visto> diario;
    // Calls recorded by registrarTudo's routines, as "routine@origin".
    QStringList rotinas;
    QString paisAnterior, pastaAnterior;

private:
    // registro is declared before menu, so it is built first and handed to the menu by reference,
    // and it is destroyed after the menu.
    struct MenuMontado
    {
        explicit MenuMontado(QMenuBar *barra) : menu(barra, registro) {}
        RegistroJanelas registro;
        MenuPrincipal menu;
    };
    std::unique_ptr<MenuMontado> m_menu;
};

// None locks nothing. Main disables the seven main buttons while the window is shown and leaves
// them disabled afterwards. MainUnlocksAfter enables them again when the window closes. Tagged
// disables only buttons with Tag 1 while the window is shown.
enum class Lock { None, Main, MainUnlocksAfter, Tagged };
// The marker put into TipoChamada and TipoEventoSanitario before each item is triggered. In an
// expected row it means "left unchanged", and for tag it means "no Tag set".
constexpr int kUntouched = INT_MIN;

struct Caixa {
    const char *nome;
    // 1 expects true, 0 expects false, and -1 expects the fake's initial state (caixasIniciais).
    int marcada, habilitada; // -1 untouched
};

// One row per menu item that does something: what the item hands over and
// what it opens or runs.
struct Expected {
    const char *item;
    const char *janela = nullptr; // window class shown
    const char *rotina = nullptr; // routine run (Acao items)
    Lock lock = Lock::None;
    // A null expectation means the global keeps the "?" marker the test sets before triggering.
    const char *modo = nullptr, *listagem = nullptr, *subtipo = nullptr;
    int chamada = kUntouched, sanitario = kUntouched, tag = kUntouched;
    std::optional<QString> titulo = {};   // none: untouched
    std::optional<QString> imprimir = {}; // none: untouched
    // Boxes not listed are expected in their initial state.
    std::vector<Caixa> caixas = {};
};

// Built at call time because every T() caption depends on the current Pais. A row with neither
// janela nor rotina is an item the big test expects disabled, except the reader test and the
// manual.
std::vector<Expected> tabelaEsperada()
{
    // The print button caption given to some report windows.
    const QString F1 = "F1 - " + T(360);
    // ckMACHO unticked and disabled; ckFEMEA disabled with its tick left as it was.
    const std::vector<Caixa> macho0femea_ = {{"ckMACHO", 0, 0}, {"ckFEMEA", -1, 0}};
    // Both sexes ticked and enabled; ckEXTE unticked and disabled.
    const std::vector<Caixa> sisbov = {{"ckMACHO", 1, 1}, {"ckFEMEA", 1, 1}, {"ckEXTE", 0, 0}};
    return {
        {.item = "imFUN", .janela = "TfmFUNCIONARIOS", .lock = Lock::Main, .tag = 0},
        {.item = "imCAT", .janela = "TfmCATEGORIAS", .lock = Lock::Main, .tag = 0},
        {.item = "imPEL", .janela = "TfmPELAGENS", .lock = Lock::Main, .tag = 0},
        {.item = "imEras", .janela = "TfmEras", .lock = Lock::Main, .tag = 0},
        {.item = "imRAC", .janela = "TfmRACAS", .lock = Lock::Main, .tag = 0},
        {.item = "imGRS", .janela = "TfmGRAUS_DE_SANGUE", .lock = Lock::Main, .tag = 0},
        {.item = "imPES", .janela = "TfmSITUACOES_PESAGENS", .lock = Lock::Main, .tag = 0},
        {.item = "imINS", .janela = "TfmINSUMOS", .lock = Lock::Main, .tag = 0},
        {.item = "imREG", .janela = "TfmREGIMES", .lock = Lock::Main, .tag = 0},
        {.item = "imTIP", .janela = "TfmTIPOS_PARTOS", .lock = Lock::Main, .tag = 0},
        {.item = "imSIT", .janela = "TfmSITUACOES_CRIAS", .lock = Lock::Main, .tag = 0},
        {.item = "imSANd", .janela = "TfmLABORATORIOS", .lock = Lock::Main, .sanitario = 0, .tag = 0, .titulo = T(762)},
        {.item = "imSANa", .janela = "TfmEVENTOS_SANITARIOS", .lock = Lock::Main, .sanitario = 0, .tag = 0,
         .titulo = T(242) + " - " + T(47)},
        {.item = "imSANb", .janela = "TfmEVENTOS_SANITARIOS", .lock = Lock::Main, .sanitario = 1, .tag = 0,
         .titulo = T(242) + " - " + T(48)},
        {.item = "imSANc", .janela = "TfmCAUSAS_MORTIS", .lock = Lock::Main, .tag = 0},
        {.item = "imORI", .janela = "TfmORIGEM_DESTINOS", .lock = Lock::Main, .tag = 0},
        {.item = "imREB", .janela = "TfmREBANHOS", .lock = Lock::Main, .tag = 0},
        {.item = "imLOC", .janela = "TfmLOCAIS", .lock = Lock::Main, .tag = 0},
        {.item = "imLOT", .janela = "TfmLOTES", .lock = Lock::Main, .tag = 0},
        {.item = "imGTA", .janela = "TfmGTAS", .lock = Lock::Main, .tag = 0},
        {.item = "im0001s", .janela = "TfmEVENTOS_MEDIDAS", .lock = Lock::Main, .tag = 0, .titulo = T(31)},
        {.item = "imMTV", .janela = "TfmMOTIVOS_APARTACOES", .lock = Lock::Main, .tag = 0},
        {.item = "im0001u", .janela = "TfmTABELA_PEAO", .lock = Lock::Main, .tag = 0, .titulo = T(366)},

        {.item = "im0002a1", .janela = "TfmSESSOES_TRABALHO", .lock = Lock::Main, .modo = "Pesagem"},
        {.item = "im0002a2", .janela = "TformProducaoLeite"},
        {.item = "im0002b1", .janela = "TfmSESSOES_TRABALHO", .lock = Lock::Main, .modo = "Inseminacao"},
        {.item = "im0002b5", .janela = "TfmSESSOES_TRABALHO", .lock = Lock::Main, .modo = "Cobertura"},
        {.item = "im0002b2", .janela = "TfmSESSOES_TRABALHO", .lock = Lock::Main, .modo = "Diagnosticos"},
        {.item = "im0002b3", .janela = "TfmSESSOES_TRABALHO", .lock = Lock::Main, .modo = "Partos", .chamada = 1},
        {.item = "im0002b4", .janela = "TfmPARTOS_ABORTOS", .lock = Lock::Main, .chamada = 2, .tag = 1,
         .titulo = T(226)},
        {.item = "im0002c5", .janela = "TfmMOVIMENTACOES", .lock = Lock::Main, .modo = "Categoria", .chamada = 1, .tag = 0},
        {.item = "im0002c0", .janela = "TfmMOVIMENTACOES", .lock = Lock::Main, .modo = "Rebanho", .chamada = 8, .tag = 0},
        {.item = "im0002c1", .janela = "TfmMOVIMENTACOES", .lock = Lock::Main, .modo = "Lote", .chamada = 5, .tag = 0},
        {.item = "im0002c2", .janela = "TfmMOVIMENTACOES", .lock = Lock::Main, .modo = "Local", .chamada = 4, .tag = 0},
        {.item = "im0002c3", .janela = "TfmSESSOES_TRABALHO", .lock = Lock::Main, .modo = "Entrada"},
        {.item = "im0002c4", .janela = "TfmSESSOES_TRABALHO", .lock = Lock::Main, .modo = "Saida"},
        {.item = "im0002d1", .janela = "TfmSESSOES_TRABALHO", .lock = Lock::Main, .modo = "Sanitario", .sanitario = 2},
        {.item = "im0002d2", .janela = "TfmSESSOES_TRABALHO", .lock = Lock::Main, .modo = "Sanitario", .sanitario = 1},
        {.item = "im0002d3", .janela = "TfmSESSOES_TRABALHO", .lock = Lock::MainUnlocksAfter, .modo = "Baixa",
         .sanitario = 0},
        {.item = "imAparte", .janela = "TfmLSTANI", .modo = "Aparte", .listagem = "MANEJO", .chamada = 0,
         .titulo = T(336), .imprimir = F1, .caixas = {{"ckINATIVO", 1, 0}}},
        {.item = "im0002e", .janela = "TfmMOV_EVENTOS_MEDIDAS", .lock = Lock::Main, .tag = 0},
        {.item = "im0002h", .janela = "TfmSESSOES_TRABALHO", .lock = Lock::Main, .modo = "Manejo"},
        {.item = "im0002i", .janela = "TfmInventarios", .lock = Lock::Tagged, .modo = "Inventario"},
        {.item = "im0002j", .janela = "TfmSESSOES_TRABALHO", .lock = Lock::Main, .modo = "Curral"},
        {.item = "itemNovoBaixarDadosLeitor", .rotina = "itemNovoBaixarDadosLeitor"},
        {.item = "im0002f2", .rotina = "im0002f2"},
        {.item = "im0002f3", .rotina = "im0002f3"},
        {.item = "im0002f5", .rotina = "im0002f5"},
        {.item = "imImpLeitor", .rotina = "imImpLeitor"},
        {.item = "imImpWB62", .rotina = "imImpWB62"},
        {.item = "miteImpAndroid", .janela = "TfmImportarAndroid", .lock = Lock::Tagged,
         .titulo = "Importar Dados Android"},
        {.item = "imImpCoimma", .rotina = "imImpCoimma"},
        {.item = "imImpRevisao", .rotina = "im0002f6"},

        {.item = "im0004a", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "ANIMAIS", .titulo = T(309)},
        {.item = "im0004b", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "PESAGENS", .titulo = T(310)},
        {.item = "miteRelProducaoLeite", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "PRODUCAO_LEITE",
         .titulo = T(755)},
        {.item = "imPPL", .rotina = "imPPL"},
        {.item = "im0004j", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "DIAGNOSTICOS", .titulo = T(317),
         .caixas = macho0femea_},
        {.item = "im0004x", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "COBERTURAS", .titulo = T(637),
         .caixas = macho0femea_},
        {.item = "im0004e", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "PARTOS", .titulo = T(312),
         .caixas = macho0femea_},
        {.item = "itemElite", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "ELITE", .titulo = T(894)},
        {.item = "im0004d", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "NASCIMENTOS", .titulo = T(311)},
        {.item = "im0004f", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "SECAGEM", .titulo = T(455),
         .caixas = {{"ckMACHO", 0, 0}, {"ckFEMEA", 1, 0}}},
        {.item = "im0004g", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "ACOMPANHAMENTO_MACHOS",
         .titulo = T(316)},
        {.item = "im0004h", .rotina = "im0004h"},
        {.item = "im0004i", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "MOVIMENTOS", .titulo = T(314),
         .caixas = {{"ckMACHO", -1, 1}, {"ckFEMEA", -1, 1}}},
        {.item = "im0004p", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "SANITARIOS", .titulo = T(529),
         .caixas = {{"ckMACHO", 1, 1}, {"ckFEMEA", -1, 1}}},
        {.item = "im0004q", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "REPRODUCAO", .titulo = T(573),
         .caixas = {{"ckMACHO", 0, 0}, {"ckFEMEA", -1, 1}}},
        {.item = "im0004r", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "APONTAMENTOS", .titulo = T(535),
         .caixas = {{"ckMACHO", 1, 1}, {"ckFEMEA", -1, 1}}},
        {.item = "im0004s", .janela = "TfmPInvSelecionar", .lock = Lock::Tagged, .titulo = T(244) + " " + T(538)},
        {.item = "im0004t", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "INDICES", .titulo = T(576)},
        {.item = "im0004u", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "AVALIACAO_REPRODUTIVA_FEMEAS",
         .titulo = T(530)},
        {.item = "miteCustos", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "Custos",
         .titulo = "Relatório de Custos"},
        {.item = "miteExistencia", .janela = "TfmPExistenciaSelecionar", .lock = Lock::Tagged,
         .titulo = "Relatório de Existencia"},
        {.item = "mitePlantel", .rotina = "mitePlantel"},
        {.item = "miteComEntrada", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "GTA", .subtipo = "Entrada",
         .titulo = "Comunicado de Entrada de Animais", .imprimir = F1, .caixas = sisbov},
        {.item = "miteComSaida", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "GTA", .subtipo = "Saída",
         .titulo = "Comunicado de Saída de Animais", .imprimir = F1, .caixas = sisbov},
        {.item = "miteComImportacao", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "GTA",
         .subtipo = "Importados", .titulo = "Identificação de Animais Importados", .imprimir = F1, .caixas = sisbov},
        {.item = "miteComMortes", .janela = "TfmLSTANI", .lock = Lock::Tagged, .listagem = "GTA", .subtipo = "Morte",
         .titulo = "Comunicado de Morte de Animais", .imprimir = F1},
        {.item = "miteSag", .janela = "TfmGerarXMLSag", .lock = Lock::Tagged},
        {.item = "miteTrazacruz", .janela = "TfmGerarXMLCruz", .lock = Lock::Tagged},
        {.item = "miteSinigan"},
        {.item = "miteSira"},

        {.item = "im0006a", .janela = "TfmPARAMETROS", .lock = Lock::Tagged},
        {.item = "im0006i", .janela = "TfmNEWcrede"},
        {.item = "im0006j", .rotina = "im0006j"},
        {.item = "im005", .rotina = "im005"},

        {.item = "miTES", .rotina = "miTES"},
        {.item = "miTES2", .rotina = "miTES"},
        {.item = "miLEI"},
        {.item = "miEXP", .rotina = "miEXP"},
        {.item = "miCAL", .janela = "TfmCalcDatas", .lock = Lock::MainUnlocksAfter, .tag = 0, .titulo = T(481)},
        {.item = "miBKP", .janela = "TfmIrBackup"},

        {.item = "miteManual"},
        {.item = "im0008b", .janela = "TfmSOBRE"},
    };
}

// The menus and their items in order, as the main window shows them.
const std::vector<std::pair<const char *, std::vector<const char *>>> kEstrutura = {
    {"", {"mnCadastros", "mnOperacoes", "mnRelatorios", "mnConfiguracoes", "mnUtilitarios", "mnAjuda"}},
    {"mnCadastros", {"imFUN", "imCAT", "imPEL", "imEras", "imRAC", "imGRS", "imPES", "imINS", "imREG", "imTIP", "imSIT",
                     "imSANd", "imSANa", "imSANb", "imSANc", "imORI", "imREB", "imLOC", "imLOT", "imGTA", "im0001s",
                     "imMTV", "im0001u"}},
    {"mnOperacoes", {"im0002a", "im0002b", "im0002c", "im0002d", "imAparte", "im0002e", "im0002h", "im0002i", "im0002j",
                     "im004", "im0002f6"}},
    {"im0002a", {"im0002a1", "im0002a2"}},
    {"im0002b", {"im0002b1", "im0002b5", "im0002b2", "im0002b3", "im0002b4"}},
    {"im0002c", {"im0002c5", "im0002c0", "im0002c1", "im0002c2", "im0002c3", "im0002c4"}},
    {"im0002d", {"im0002d1", "im0002d2", "im0002d3"}},
    {"im004", {"itemNovoBaixarDadosLeitor", "im0002f2", "im0002f3", "im0002f5"}},
    {"im0002f6", {"imImpRevisao", "imImpLeitor", "imImpWB62", "miteImpAndroid", "imImpCoimma"}},
    {"mnRelatorios", {"im0004a", "im0004b", "miteRelProducaoLeite", "imPPL", "im0004j", "im0004x", "im0004e",
                      "itemElite", "im0004d", "im0004f", "im0004g", "im0004h", "im0004i", "im0004p", "im0004q",
                      "im0004r", "im0004s", "im0004t", "im0004u", "miteCustos", "miteExistencia", "mitePlantel",
                      "miteRastreabilidade"}},
    {"miteRastreabilidade", {"miteSisbov", "miteSag", "miteTrazacruz", "miteSinigan", "miteSira"}},
    {"miteSisbov", {"miteComEntrada", "miteComSaida", "miteComImportacao", "miteComMortes"}},
    {"mnConfiguracoes", {"im0006a", "im0006i", "im0006j", "im005"}},
    {"mnUtilitarios", {"miTES", "miTES2", "miLEI", "miEXP", "miCAL", "miBKP"}},
    {"mnAjuda", {"miteManual", "im0008b"}},
};

// Collects object names in the order the actions appear, so a list can be compared to the expected
// order in one check.
QStringList nomesDasAcoes(const QList<QAction *> &acoes)
{
    QStringList nomes;
    for (QAction *a : acoes)
        nomes << a->objectName();
    return nomes;
}

} // namespace

// With Pais "co" and nothing registered, each menu in kEstrutura must hold exactly its listed
// items in that order. Selected captions must match text numbers, combinations of them or
// literals.
TEST_F(MenuFixture, EveryItemInItsMenuInOrderWithItsCaption)
{
    // Captions are compared against the Spanish table.
    Pais = "co";
    MenuPrincipal &menu = menuSemJanelas();

    std::set<QString> vistos;
    for (const auto &[pai, filhos] : kEstrutura) {
        // An empty parent name stands for the menu bar itself.
        const QList<QAction *> acoes = *pai ? menu.submenu(pai)->actions() : principal.menuBar()->actions();
        QStringList esperado;
        for (const char *f : filhos) {
            esperado << f;
            vistos.insert(f);
        }
        EXPECT_EQ(nomesDasAcoes(acoes), esperado) << "menu " << pai;
    }
    // Nothing in the menu beyond what is listed above.
    EXPECT_EQ(vistos.size(), TabelaMenuPrincipal().size());

    // Captions: text numbers, compositions and literals.
    const std::vector<std::pair<const char *, QString>> legendas = {
        {"mnCadastros", T(7)},
        {"mnAjuda", T(394)},
        {"imSANd", T(760)},
        {"im0002a", T(787)},
        {"im0004r", T(460)},
        {"itemNovoBaixarDadosLeitor", T(68) + " : Pradelinko HR11/HR12/HR13"},
        {"im0002f2", T(68) + " : " + T(512) + " - Pradelinko HR11/HR12/HR13"},
        {"imImpLeitor", T(68) + " Pradelinko HR11/HR12/HR13"},
        {"imImpWB62", T(826) + " Pradelinko WB61/WB62/WB63"},
        {"imImpCoimma", T(826) + " Coimma W810"},
        {"miteImpAndroid", "Bovanta Android"},
        {"miteRastreabilidade", T(1)},
        {"miteSisbov", "Brasil - SISBOV"},
        {"miteComEntrada", "Comunicação de Entrada de Animais (Anexo XII )"},
        {"miteComSaida", "Comunicação de Saída de Animais (Anexo XIII)"},
        {"miteComImportacao", "Identificação de Animais Importados (Anexo XII)"},
        {"miteComMortes", "Comunicação de Mortes de Animais (XIV)"},
        {"miteSinigan", T(1347)},   // "Colombia - SINIGAN" on this Spanish farm
        {"miteSira", T(1348)},
        {"im0006j", T(412) + " - " + T(668)},
        {"miTES2", T(700)},
        {"miteManual", T(12)},
    };
    // Checks each caption through the menu's lookup by object name.
    for (const auto &[item, texto] : legendas)
        EXPECT_EQ(menu.acao(item)->text(), texto) << item;
}

// im0002f5 is hidden only when Pais is "br". A Spanish country and an empty country both show it,
// and every other item is visible in all three.
TEST_F(MenuFixture, XmlItemShownOnlyOutsideBrazil)
{
    for (const char *pais : {"br", "co", ""}) {
        Pais = pais;
        // Each country gets its own bar, registry and menu, so visibility is decided when the menu
        // is built.
        QMenuBar barra;
        RegistroJanelas registro;
        MenuPrincipal menu(&barra, registro);
        menu.construir();
        for (const ItemMenu &item : TabelaMenuPrincipal()) {
            // True for every item except im0002f5 under "br".
            const bool esperado = item.nome != "im0002f5" || Pais != "br";
            EXPECT_EQ(menu.acao(item.nome)->isVisible(), esperado) << item.nome.toStdString() << " " << pais;
        }
    }
}

// Every item, run through a registry of fake windows: the globals it sets, the
// window it shows, the Tag and captions it gives, the locks during and after,
// and that it is enabled exactly when its window or routine is registered.
TEST_F(MenuFixture, EveryItemHandsOverWhatItsWindowNeeds)
{
    // Under "br", im0002f5 is hidden and so also disabled.
    Pais = "br";
    // Points the program folder at a path unique to this process that the test never creates.
    PastaPrograma = QDir::tempPath() + "/sem-programas-" + QString::number(QCoreApplication::applicationPid()) + "/";
    // Built after Pais is set, so the T() captions are the Portuguese ones.
    const std::vector<Expected> esperados = tabelaEsperada();

    // The expectations cover every item that is not a submenu.
    std::set<QString> doMenu, daTabela;
    // Submenus are left out. Every other menu item must have an expected row and every row a menu
    // item, or the set comparison fails.
    for (const ItemMenu &item : TabelaMenuPrincipal())
        if (item.tipo != TipoItem::Submenu)
            doMenu.insert(item.nome);
    for (const Expected &e : esperados)
        daTabela.insert(e.item);
    ASSERT_EQ(doMenu, daTabela);

    // Nothing registered: only the program launch and the manual can be used.
    {
        // A registry with nothing in it, used only for this block.
        RegistroJanelas vazio;
        MenuPrincipal menu(principal.menuBar(), vazio);
        menu.construir();
        for (const Expected &e : esperados) {
            // The reader test and the manual need nothing registered.
            const bool usavel = QString(e.item) == "miLEI" || QString(e.item) == "miteManual";
            EXPECT_EQ(menu.acao(e.item)->isEnabled(), usavel) << e.item;
        }
        // Cleared so the next menu is built on an empty bar.
        principal.menuBar()->clear();
    }

    // Two passes: the fakes start with every box ticked and enabled, then unticked and disabled. A
    // box the menu sets shows its expected value in both passes, and a box it leaves alone follows
    // the starting state.
    for (bool caixasIniciais : {true, false}) {
        RegistroJanelas registro;
        MenuPrincipal menu(principal.menuBar(), registro);
        menu.construir();

        // Only the report filter registered: exactly the items that open it.
        registro.registrar("TfmLSTANI", [&](QWidget *pai) {
            return new JanelaFalsa("TfmLSTANI", diario, &principal, caixasIniciais, QDialog::Rejected, pai);
        });
        // Availability is evaluated again after TfmLSTANI is registered. Only the items that open
        // that window become usable.
        menu.atualizarDisponibilidade();
        for (const Expected &e : esperados) {
            const bool usavel = (e.janela && QString(e.janela) == "TfmLSTANI") || QString(e.item) == "miLEI"
                || QString(e.item) == "miteManual";
            EXPECT_EQ(menu.acao(e.item)->isEnabled(), usavel) << e.item;
        }

        registrarTudo(registro, caixasIniciais);
        // Opening one submenu refreshes availability for the items of every menu, since all of
        // them are checked below.
        emit menu.submenu("mnCadastros")->aboutToShow(); // opening a menu refreshes the items
        for (const Expected &e : esperados) {
            // Items with no window or routine, other than the reader test and the manual, stay
            // disabled even with everything registered.
            const bool semAcao = !e.janela && !e.rotina && QString(e.item) != "miLEI" && QString(e.item) != "miteManual";
            const bool oculto = QString(e.item) == "im0002f5"; // Pais is "br" here
            EXPECT_EQ(menu.acao(e.item)->isEnabled(), !semAcao && !oculto) << e.item;
        }

        for (const Expected &e : esperados) {
            SCOPED_TRACE(e.item);
            if ((!e.janela && !e.rotina) || QString(e.item) == "im0002f5")
                continue; // program, manual, inert and hidden items have tests of their own
            destravarTudo();
            // Markers that show which globals the item leaves unchanged.
            ModoOperacao = TipoListagem = SubtipoListagem = "?";
            TipoChamada = TipoEventoSanitario = kUntouched;
            diario.clear();
            rotinas.clear();

            // Runs synchronously: the fake's exec returns at once, so the snapshot and locks are
            // ready to check right after.
            menu.acao(e.item)->trigger();

            // A routine item opens no window, runs exactly one routine with the item's name as
            // origin, and leaves the main buttons enabled.
            if (e.rotina) {
                EXPECT_TRUE(diario.isEmpty());
                // For example, imImpRevisao runs "im0002f6" and records "im0002f6@imImpRevisao".
                EXPECT_EQ(rotinas, QStringList{QString(e.rotina) + "@" + e.item});
                EXPECT_TRUE(principaisLivres());
                continue;
            }
            ASSERT_EQ(diario.size(), 1);
            const Visto &v = diario[0];
            EXPECT_EQ(v.classe, e.janela);
            EXPECT_EQ(v.modo, e.modo ? QString::fromUtf8(e.modo) : "?");
            EXPECT_EQ(v.listagem, e.listagem ? QString::fromUtf8(e.listagem) : "?");
            EXPECT_EQ(v.subtipo, e.subtipo ? QString::fromUtf8(e.subtipo) : "?");
            EXPECT_EQ(v.chamada, e.chamada);
            EXPECT_EQ(v.sanitario, e.sanitario);
            // The fake clears its Tag before each use, so an untouched Tag reads as a null
            // QVariant.
            EXPECT_EQ(v.tag, e.tag == kUntouched ? QVariant() : QVariant(e.tag));
            EXPECT_EQ(v.titulo, e.titulo.value_or("-"));
            EXPECT_EQ(v.imprimir, e.imprimir.value_or("-"));
            // With caixasIniciais false, im0004f gives: ckMACHO (0,0) unticked and disabled,
            // ckFEMEA (1,0) ticked and disabled, and ckEXTE and ckINATIVO, not listed, unticked
            // and disabled.
            for (const char *nome : kBoxes) {
                int marcada = -1, habilitada = -1;
                for (const Caixa &c : e.caixas)
                    if (QString(c.nome) == nome)
                        marcada = c.marcada, habilitada = c.habilitada;
                EXPECT_EQ(v.caixas[nome].first, marcada < 0 ? caixasIniciais : marcada == 1) << nome;
                EXPECT_EQ(v.caixas[nome].second, habilitada < 0 ? caixasIniciais : habilitada == 1) << nome;
            }
            // The globals stay set after the window closed.
            EXPECT_EQ(ModoOperacao, v.modo);
            EXPECT_EQ(TipoListagem, v.listagem);

            // Both Main and MainUnlocksAfter disable the main buttons while the window is shown.
            const bool travaPrincipal = e.lock == Lock::Main || e.lock == Lock::MainUnlocksAfter;
            EXPECT_EQ(v.principalTravado, travaPrincipal);
            EXPECT_EQ(v.tagTravado, e.lock == Lock::Tagged);
            EXPECT_TRUE(v.semTagLivre) << "only buttons tagged 1 are switched";
            // After it closed: a Main lock stays for the window's own close to undo.
            EXPECT_EQ(principaisLivres(), e.lock != Lock::Main);
            // The tagged lock is lifted once the window closes.
            EXPECT_TRUE(botoes({"btTag1", "btTag2", "btSemTag"}, true));
        }
        // Cleared so the second pass builds its menu on an empty bar.
        principal.menuBar()->clear();
    }
}

// Opening the exit communication right after the entry one must give the window its own subtype,
// listing and title. SubtipoListagem stays "Saída" after the window closes.
TEST_F(MenuFixture, ExitCommunicationRightAfterEntryCommunication)
{
    MenuPrincipal &menu = menuCompleto();
    menu.acao("miteComEntrada")->trigger();
    menu.acao("miteComSaida")->trigger();
    ASSERT_EQ(diario.size(), 2);
    EXPECT_EQ(diario[1].subtipo, "Saída");
    EXPECT_EQ(diario[1].listagem, "GTA");
    EXPECT_EQ(diario[1].titulo, "Comunicado de Saída de Animais");
    EXPECT_EQ(SubtipoListagem, "Saída");
}

// The write-off sessions item lifts the main lock when its window closes. The weighing sessions
// item keeps the seven main buttons disabled until BloquearBotoesPrincipais(false) is called, and
// leaves the other buttons alone.
TEST_F(MenuFixture, WriteOffsUnlockAfterTheSessionsCloseWeighingsDoNot)
{
    MenuPrincipal &menu = menuCompleto();

    menu.acao("im0002d3")->trigger(); // Baixas
    EXPECT_TRUE(diario.last().principalTravado);
    EXPECT_TRUE(principaisLivres());

    menu.acao("im0002a1")->trigger(); // Pesagens
    EXPECT_TRUE(diario.last().principalTravado);
    // All seven main buttons are still disabled after the window closed.
    EXPECT_TRUE(botoes({"btINC", "btEDT", "btEXC", "btIMP", "btPES", "btCFG", "btFEC"}, false));
    EXPECT_TRUE(botoes({"btTag1", "btSemTag"}, true));
    BloquearBotoesPrincipais(false); // what the sessions window does when it closes
    EXPECT_TRUE(principaisLivres());
}

// The manual is manuais/manual_bovanta_pt_br.pdf for "br" and manuais/manual_bovanta_es.pdf for
// "co". A missing file is reported as a plain desktop text from the current language table, and no
// numbered message is shown.
TEST_F(MenuFixture, ManualOfTheLanguageOrText928)
{
    // The desktop recorder lists the URLs asked to open in abertos and the plain texts shown in
    // textos; the message recorder lists numbered messages.
    teste::Gravadores gravadores;
    QTemporaryDir pasta;
    PastaPrograma = pasta.path() + "/";
    MenuPrincipal &menu = menuSemJanelas();
    QDir(pasta.path()).mkdir("manuais");
    const QString pt = pasta.filePath("manuais/manual_bovanta_pt_br.pdf");
    const QString es = pasta.filePath("manuais/manual_bovanta_es.pdf");
    // An empty file is enough for the manual to count as present.
    QFile(pt).open(QIODevice::WriteOnly);

    // Spanish manual missing: text 928 of the Spanish table, even with the
    // Portuguese one present.
    Pais = "co";
    menu.acao("miteManual")->trigger();
    EXPECT_TRUE(gravadores.desktop->abertos.isEmpty());
    ASSERT_EQ(gravadores.desktop->textos.size(), 1);
    EXPECT_EQ(gravadores.desktop->textos[0], "¡No se encontró el archivo!");
    EXPECT_TRUE(gravadores.mensagens.chamadas.empty()) << "a plain text, not a numbered message";

    Pais = "br";
    menu.acao("miteManual")->trigger();
    ASSERT_EQ(gravadores.desktop->abertos.size(), 1);
    EXPECT_EQ(gravadores.desktop->abertos[0], QUrl::fromLocalFile(pt));

    QFile(es).open(QIODevice::WriteOnly);
    Pais = "co";
    menu.acao("miteManual")->trigger();
    ASSERT_EQ(gravadores.desktop->abertos.size(), 2);
    EXPECT_EQ(gravadores.desktop->abertos[1], QUrl::fromLocalFile(es));

    // Another country setting has no manual of its own, and its (older)
    // text table still says why.
    Pais = "";
    menu.acao("miteManual")->trigger();
    EXPECT_EQ(gravadores.desktop->abertos.size(), 2);
    ASSERT_EQ(gravadores.desktop->textos.size(), 2);
    EXPECT_EQ(gravadores.desktop->textos[1], "Arquivo não foi localizado!");

    // A desktop without a PDF viewer: the manual is there, and the user is
    // told where instead of nothing happening.
    gravadores.desktop->abreUrl = false;
    Pais = "br";
    menu.acao("miteManual")->trigger();
    EXPECT_EQ(gravadores.desktop->abertos.size(), 3);
    ASSERT_EQ(gravadores.desktop->textos.size(), 3);
    // Text 1106 takes the path as its argument.
    EXPECT_EQ(gravadores.desktop->textos[2], TextoIdioma(1106).arg(QDir::toNativeSeparators(pt)));
    EXPECT_TRUE(gravadores.desktop->textos[2].contains("manual_bovanta_pt_br.pdf"));
}

// The desktop's opener takes seconds: meanwhile the pointer is busy and the
// status bar says the manual is opening; clicks in that time open nothing
// more, and once the opener answers all is as before.
TEST_F(MenuFixture, TheManualShowsItIsOpeningAndMoreClicksMeanwhileOpenNothing)
{
    // With responderDepois, the opener's answer is held in pendentes until the test calls it;
    // abreUrl false makes the opener report failure in its immediate answer.
    teste::Gravadores gravadores;
    gravadores.desktop->responderDepois = true;
    gravadores.desktop->abreUrl = false;
    QTemporaryDir pasta;
    PastaPrograma = pasta.path() + "/";
    QDir(pasta.path()).mkdir("manuais");
    QFile(pasta.filePath("manuais/manual_bovanta_pt_br.pdf")).open(QIODevice::WriteOnly);
    Pais = "br";
    MenuPrincipal &menu = menuSemJanelas();
    // No busy pointer before the first click, so the one seen after it comes from the menu.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);

    // Round one answers that nothing opened the manual, round two that it opened.
    for (const bool aberto : {false, true}) {
        SCOPED_TRACE(aberto ? "opened" : "no viewer");
        const qsizetype antes = gravadores.desktop->abertos.size();
        const qsizetype textos = gravadores.desktop->textos.size();
        menu.acao("miteManual")->trigger();
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        EXPECT_EQ(principal.statusBar()->currentMessage(), TextoIdioma(1280));
        // Clicks while the request is pending add no further open request, as the next checks
        // show.
        menu.acao("miteManual")->trigger();
        menu.acao("miteManual")->trigger();
        EXPECT_EQ(gravadores.desktop->abertos.size(), antes + 1);
        ASSERT_EQ(gravadores.desktop->pendentes.size(), 1);

        // Answering the pending request takes the busy pointer away and clears the status bar
        // message. A failed answer adds one text.
        gravadores.desktop->pendentes.takeFirst()(aberto);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(principal.statusBar()->currentMessage().isEmpty());
        // One box when nothing opened it, none when it opened.
        EXPECT_EQ(gravadores.desktop->textos.size(), textos + (aberto ? 0 : 1));
    }
}

// A desktop whose opener starts the viewer and waits until it is closed (the
// fake xdg-open below stays until the test lets it go): once the viewer is
// up the program waits no more. The pointer is back, the status bar shows
// its panels again and a further click opens the manual again, all while
// the viewer is still open.
TEST_F(MenuFixture, TheManualViewerStaysOpenAndTheProgramDoesNotWaitForIt)
{
    // abridorDoDesktop switches the recorder to the desktop's own opener, which here runs the
    // xdg-open script written below.
    teste::Gravadores gravadores;
    gravadores.desktop->abridorDoDesktop = true;
    QTemporaryDir pasta;
    // PATH is restored by the scope guard however the test ends, including on a failed ASSERT.
    const QByteArray caminhoAnterior = qgetenv("PATH");
    const auto restaurar = qScopeGuard([&] { qputenv("PATH", caminhoAnterior); });
    {
        QFile abridor(pasta.filePath("xdg-open"));
        ASSERT_TRUE(abridor.open(QIODevice::WriteOnly));
        // The script appends its argument to abertos, waits until a file named fechar exists, then
        // appends a line to fechados. Each run stays alive until the test creates fechar.
        abridor.write(QStringLiteral("#!/bin/sh\n"
                                     "echo \"$1\" >> '%1/abertos'\n"
                                     "while [ ! -e '%1/fechar' ]; do sleep 0.1; done\n"
                                     "echo fechado >> '%1/fechados'\n")
                          .arg(pasta.path())
                          .toUtf8());
        abridor.close();
        // Made executable so it can be run as a command from PATH.
        abridor.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Put first on PATH so this script is the xdg-open that gets found.
    qputenv("PATH", pasta.path().toLocal8Bit() + ":" + caminhoAnterior);
    PastaPrograma = pasta.path() + "/";
    QDir(pasta.path()).mkdir("manuais");
    const QString manual = pasta.filePath("manuais/manual_bovanta_es.pdf");
    QFile(manual).open(QIODevice::WriteOnly);
    Pais = "co";
    // A status bar panel that must be visible again once the busy message is gone.
    auto *painelPasta = new QLabel(pasta.path());
    principal.statusBar()->addWidget(painelPasta);
    MenuPrincipal &menu = menuSemJanelas();

    // Reads a file in the temporary folder as non-empty lines, or gives an empty list if the file
    // does not exist yet.
    const auto linhas = [&pasta](const char *arquivo) {
        QFile f(pasta.filePath(arquivo));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    };
    // Pumps events in 50 ms slices for up to 60 seconds until the condition holds, then returns
    // the condition's final value.
    const auto esperar = [](const std::function<bool()> &pronto) {
        QDeadlineTimer prazo(60000);
        while (!pronto() && !prazo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return pronto();
    };
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        menu.acao("miteManual")->trigger();
        // The pointer comes back while the viewer script is still waiting, so the program does not
        // wait for the viewer.
        ASSERT_TRUE(esperar([] { return QApplication::overrideCursor() == nullptr; }));
        // After click n, abertos holds n copies of the manual's path.
        EXPECT_EQ(linhas("abertos"), QStringList(vez, manual)) << "the viewer of each click started";
        EXPECT_TRUE(linhas("fechados").isEmpty()) << "the viewers are still open";
        EXPECT_TRUE(principal.statusBar()->currentMessage().isEmpty());
        EXPECT_FALSE(painelPasta->isHidden()) << "the status bar's panels show again";
        EXPECT_TRUE(gravadores.desktop->textos.isEmpty()) << "no box: the viewer took the manual";
    }
    // Creating fechar lets both waiting scripts finish.
    QFile(pasta.filePath("fechar")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(esperar([&] { return linhas("fechados").size() == 2; }));
    // A viewer closing long after it was started must not show any box.
    EXPECT_TRUE(gravadores.desktop->textos.isEmpty()) << "a viewer closed later is no failure";
}

// When Readerprobe is missing from the program folder, one text ending with its expected path is
// shown. Once the helper built with the tests is copied there, no further text appears and
// pasta_trabalho.txt exists in the program folder.
TEST_F(MenuFixture, ReaderTestStartsTheProbeOrSaysItIsMissing)
{
    teste::Gravadores gravadores;
    QTemporaryDir pasta;
    PastaPrograma = pasta.path() + "/";
    MenuPrincipal &menu = menuSemJanelas();

    menu.acao("miLEI")->trigger();
    ASSERT_EQ(gravadores.desktop->textos.size(), 1);
    EXPECT_TRUE(gravadores.desktop->textos[0].endsWith(pasta.filePath("Readerprobe")));

    // BOVANTA_AJUDANTE is a build-time path to the helper program, copied in under the probe's
    // name.
    ASSERT_TRUE(QFile::copy(QStringLiteral(BOVANTA_AJUDANTE), pasta.filePath("Readerprobe")));
    menu.acao("miLEI")->trigger();
    EXPECT_EQ(gravadores.desktop->textos.size(), 1);
    EXPECT_TRUE(QFile::exists(pasta.filePath("pasta_trabalho.txt")));
}

// With "Todas" selected, the Android import opens no window, shows message 265 as an OK box and
// still runs the list refresh; the tagged buttons stay enabled. With "FAZ1", the window opens
// under the tagged lock, the refresh runs after it and no further message is shown.
TEST_F(MenuFixture, AndroidImportRefusesAllFarmsAndRefreshesTheList)
{
    teste::Gravadores gravadores;
    MenuPrincipal &menu = menuCompleto();

    fazenda->setCurrentText("Todas");
    menu.acao("miteImpAndroid")->trigger();
    EXPECT_TRUE(diario.isEmpty());
    ASSERT_EQ(gravadores.mensagens.chamadas.size(), 1);
    EXPECT_EQ(gravadores.mensagens.chamadas[0].numero, 265u);
    EXPECT_FALSE(gravadores.mensagens.chamadas[0].pergunta);
    EXPECT_EQ(rotinas, QStringList{"AtualizarListaAnimais@miteImpAndroid"});
    EXPECT_TRUE(botoes({"btTag1", "btTag2"}, true));

    fazenda->setCurrentText("FAZ1");
    rotinas.clear();
    menu.acao("miteImpAndroid")->trigger();
    ASSERT_EQ(diario.size(), 1);
    EXPECT_TRUE(diario[0].tagTravado);
    EXPECT_EQ(rotinas, QStringList{"AtualizarListaAnimais@miteImpAndroid"});
    EXPECT_EQ(gravadores.mensagens.chamadas.size(), 1);
}

// Checks what happens around a window beyond opening it: the page the parameters window starts on,
// the label refresh after it, repainting during corral sessions, focus before backup, and nothing
// further when the new database location is cancelled.
TEST_F(MenuFixture, WindowsWithWorkAfterTheyClose)
{
    teste::Gravadores gravadores;
    MenuPrincipal &menu = menuCompleto(true, QDialog::Rejected);
    principal.show();

    // Parameters: shown on page 1; then the main window takes the new label.
    menu.acao("im0006a")->trigger();
    // The parameters window opens on its first page, with its Pagina property set to 1. The
    // routine for after the window then refreshes the main window's label.
    ASSERT_EQ(diario.size(), 1);
    EXPECT_EQ(diario[0].pagina, 0);
    EXPECT_EQ(diario[0].propriedadePagina, QVariant(1));
    EXPECT_EQ(rotinas, QStringList{"AtualizarRotuloBrinco@im0006a"});
    EXPECT_TRUE(botoes({"btTag1", "btTag2"}, true));

    // Corral sessions: the main window does not repaint while they are shown.
    menu.acao("im0002j")->trigger();
    // Repainting is off while the corral sessions window is shown and on again after it closes.
    EXPECT_FALSE(diario.last().pintura);
    EXPECT_TRUE(principal.updatesEnabled());

    // Backup: the main window's focus is cleared first.
    campo->setFocus();
    // The line edit was given focus just before, so the snapshot shows that focus was cleared
    // before the backup window opened.
    menu.acao("miBKP")->trigger();
    EXPECT_TRUE(diario.last().focoLimpo);

    // New database location cancelled: nothing more.
    menu.acao("im0006i")->trigger();
    // The fake returns Rejected, so no message follows and the main window stays visible.
    EXPECT_TRUE(gravadores.mensagens.chamadas.empty());
    EXPECT_TRUE(principal.isVisible());
}

// When the new database location window returns Accepted, message 133 is shown and the main window
// is then hidden.
TEST_F(MenuFixture, NewDatabaseLocationConfirmedEndsTheProgram)
{
    teste::Gravadores gravadores;
    MenuPrincipal &menu = menuCompleto(true, QDialog::Accepted);
    principal.show();

    menu.acao("im0006i")->trigger();
    ASSERT_EQ(gravadores.mensagens.chamadas.size(), 1);
    EXPECT_EQ(gravadores.mensagens.chamadas[0].numero, 133u);
    EXPECT_FALSE(principal.isVisible());
}

// Opening the import menu downloads nothing: only its items do.
TEST_F(MenuFixture, OpeningTheImportMenuStartsNothing)
{
    // Emitting aboutToShow on the import submenu must run no routine; only triggering one of its
    // items does.
    MenuPrincipal &menu = menuCompleto();
    emit menu.submenu("im0002f6")->aboutToShow();
    EXPECT_TRUE(rotinas.isEmpty());
}

// Windows come from the registry: made on first use, kept while they live,
// made again once a window that frees itself on closing is gone.
TEST(RegistroJanelas, CreatesOnFirstUseAndAgainAfterTheWindowIsGone)
{
    // A class with no registered factory gives nullptr.
    RegistroJanelas registro;
    EXPECT_EQ(registro.obter("TfmLOCAIS"), nullptr);
    int criadas = 0;
    // Counts how many times the factory is called, to show when a window is made again.
    registro.registrar("TfmLOCAIS", [&](QWidget *pai) {
        ++criadas;
        return new QDialog(pai);
    });
    QDialog *primeira = registro.obter("TfmLOCAIS");
    ASSERT_NE(primeira, nullptr);
    // The window's object name is the class name without its leading "T".
    EXPECT_EQ(primeira->objectName(), "fmLOCAIS");
    // A second request returns the same window without calling the factory again.
    EXPECT_EQ(registro.obter("TfmLOCAIS"), primeira);
    // janela returns the existing window without creating one.
    EXPECT_EQ(registro.janela("TfmLOCAIS"), primeira);
    EXPECT_EQ(criadas, 1);
    delete primeira;
    // Once the window is deleted, the registry no longer returns it.
    EXPECT_EQ(registro.janela("TfmLOCAIS"), nullptr);
    // The next request calls the factory again, so the count reaches 2.
    QDialog *segunda = registro.obter("TfmLOCAIS");
    EXPECT_EQ(criadas, 2);
    delete segunda;
}
