/*
 * Builds the main menu from one static table of ItemMenu rows, made with the chainable Def builder
 * and with helpers that preset the usual flags for registers, work sessions, movements, reports
 * and routines. Captions hold {n} placeholders, which ExpandirLegenda turns into language texts
 * when the menu is built and when a window is titled. construir creates the QMenu and QAction
 * objects in table order, keyed by item name. atualizarDisponibilidade enables them from the
 * window registry, and runs again whenever the registry changes and before any submenu shows. A
 * triggered action goes to executar, which by the item's kind opens a dialog through abrirJanela,
 * runs a registered routine, starts a companion program or opens the manual. abrirJanela locks the
 * main window's buttons, sets the global selectors, presets the dialog, runs it modally and
 * unlocks the buttons afterwards.
 */
#include "core/janelas/menuprincipal.h"
#include "core/janelas/botoes.h"
#include "core/janelas/desktop.h"
#include "core/janelas/executar.h"
#include "core/mensagens/mensagens.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>

namespace bovanta {

namespace {

// Builds one row of the table.
class Def
{
public:
    // Names and parents come from narrow ASCII literals, so QLatin1String converts them without
    // any decoding step.
    Def(const char *nome, const char *pai, const QString &legenda, TipoItem tipo)
    {
        m.nome = QLatin1String(nome);
        m.pai = QLatin1String(pai);
        m.legenda = legenda;
        m.tipo = tipo;
    }
    // Each setter fills one field of the row and returns the builder, so one expression can chain
    // several of them.
    Def &janela(const char *classe) { m.janela = QLatin1String(classe); return *this; }
    Def &trava(Trava t) { m.trava = t; return *this; }
    Def &destravar() { m.destravarAoFechar = true; return *this; }
    Def &modo(const QString &v) { m.modoOperacao = v; return *this; }
    Def &listagem(const QString &v) { m.tipoListagem = v; return *this; }
    Def &subtipo(const QString &v) { m.subtipoListagem = v; return *this; }
    Def &chamada(int v) { m.tipoChamada = v; return *this; }
    Def &sanitario(int v) { m.tipoEventoSanitario = v; return *this; }
    Def &tag(int v) { m.tag = v; return *this; }
    Def &titulo(const QString &v) { m.titulo = v; return *this; }
    Def &imprimir(const QString &v) { m.botaoImprimir = v; return *this; }
    // marcada and habilitada are tri-state, as abrirJanela reads them: -1 leaves the box as it is,
    // 1 means true and 0 means false.
    Def &caixa(const char *nome, int marcada, int habilitada)
    {
        m.caixas.append({QLatin1String(nome), marcada, habilitada});
        return *this;
    }
    Def &pagina(int v) { m.pagina = v; return *this; }
    Def &congelar() { m.congelarPrincipal = true; return *this; }
    Def &fazenda() { m.exigeFazenda = true; return *this; }
    Def &fecharSeConfirmado() { m.fecharSeConfirmado = true; return *this; }
    Def &limparFoco() { m.limparControleAtivo = true; return *this; }
    Def &acao(const char *v) { m.acao = QLatin1String(v); return *this; }
    Def &depois(const char *v) { m.depois = QLatin1String(v); return *this; }
    Def &foraDoBrasil() { m.soForaDoBrasil = true; return *this; }
    // The conversion lets a Def sit directly in the initializer list of ItemMenu rows.
    operator ItemMenu() const { return m; }

private:
    ItemMenu m;
};

QString t(int n)
{
    // The caption stores only the text number; t(25) gives "{25}", and the language text is looked
    // up later by ExpandirLegenda.
    return QStringLiteral("{%1}").arg(n);
}

Def submenu(const char *nome, const char *pai, const QString &legenda)
{
    return Def(nome, pai, legenda, TipoItem::Submenu);
}

// A register list: lock; create when needed; Tag 0; show.
Def cadastro(const char *nome, int texto, const char *classe)
{
    // Every register sits under mnCadastros. With Trava::Principal and no destravar(), abrirJanela
    // unlocks only when the window fails to open; otherwise the list unlocks the buttons when it
    // closes.
    return Def(nome, "mnCadastros", t(texto), TipoItem::Janela).janela(classe).trava(Trava::Principal).tag(0);
}

// lock; ModoOperacao := modo; the work sessions of that kind.
Def sessoes(const char *nome, const char *pai, int texto, const char *modo)
{
    return Def(nome, pai, t(texto), TipoItem::Janela)
        .trava(Trava::Principal)
        .modo(QString::fromUtf8(modo))
        .janela("TfmSESSOES_TRABALHO");
}

// Movements of one kind: lock; TipoChamada, ModoOperacao; TfmMOVIMENTACOES, Tag 0.
Def movimentos(const char *nome, int texto, int chamada, const char *modo)
{
    // Every movement item sits under im0002c; chamada becomes TipoChamada when the window opens.
    return Def(nome, "im0002c", t(texto), TipoItem::Janela)
        .trava(Trava::Principal)
        .chamada(chamada)
        .modo(QLatin1String(modo))
        .janela("TfmMOVIMENTACOES")
        .tag(0);
}

// Report of one kind: tag-lock; TipoListagem; the report filter with its caption.
Def relatorio(const char *nome, const char *pai, const QString &legenda, const char *tipo,
              const QString &titulo)
{
    // Trava::Tag turns off only the main window's tagged buttons, and abrirJanela turns them back
    // on after the filter closes, whatever its result.
    return Def(nome, pai, legenda, TipoItem::Janela)
        .trava(Trava::Tag)
        .listagem(QLatin1String(tipo))
        .janela("TfmLSTANI")
        .titulo(titulo);
}

Def acao(const char *nome, const char *pai, const QString &legenda, const char *rotina)
{
    return Def(nome, pai, legenda, TipoItem::Acao).acao(rotina);
}

// A communication of the transit-guide report.
Def comunicacao(const char *nome, const char *legenda, const char *subtipo, const char *titulo)
{
    // The caption and title here are literal text, not placeholders, so ExpandirLegenda returns
    // them unchanged. The print button gets "F1 - " followed by text 360.
    return relatorio(nome, "miteSisbov", QString::fromUtf8(legenda), "GTA", QString::fromUtf8(titulo))
        .subtipo(QString::fromUtf8(subtipo))
        .imprimir("F1 - " + t(360));
}

std::vector<ItemMenu> montarTabela()
{
    // The reader's name is appended literally to several captions below.
    const QString leitor = QStringLiteral("Pradelinko HR11/HR12/HR13");
    // A submenu's row must come before its items: construir finds each parent among the menus
    // already made and skips a row whose parent is missing. Within one parent, table order is menu
    // order.
    return {
        // Cadastros
        submenu("mnCadastros", "", t(7)),
        cadastro("imFUN", 15, "TfmFUNCIONARIOS"),
        cadastro("imCAT", 25, "TfmCATEGORIAS"),
        cadastro("imPEL", 16, "TfmPELAGENS"),
        cadastro("imEras", 792, "TfmEras"),
        cadastro("imRAC", 27, "TfmRACAS"),
        cadastro("imGRS", 29, "TfmGRAUS_DE_SANGUE"),
        cadastro("imPES", 21, "TfmSITUACOES_PESAGENS"),
        cadastro("imINS", 769, "TfmINSUMOS"),
        cadastro("imREG", 784, "TfmREGIMES"),
        cadastro("imTIP", 23, "TfmTIPOS_PARTOS"),
        cadastro("imSIT", 446, "TfmSITUACOES_CRIAS"),
        cadastro("imSANd", 760, "TfmLABORATORIOS").sanitario(0).titulo(t(762)),
        cadastro("imSANa", 47, "TfmEVENTOS_SANITARIOS").sanitario(0).titulo(t(242) + " - " + t(47)),
        cadastro("imSANb", 48, "TfmEVENTOS_SANITARIOS").sanitario(1).titulo(t(242) + " - " + t(48)),
        cadastro("imSANc", 793, "TfmCAUSAS_MORTIS"),
        cadastro("imORI", 794, "TfmORIGEM_DESTINOS"),
        cadastro("imREB", 26, "TfmREBANHOS"),
        cadastro("imLOC", 17, "TfmLOCAIS"),
        cadastro("imLOT", 18, "TfmLOTES"),
        cadastro("imGTA", 800, "TfmGTAS"),
        cadastro("im0001s", 31, "TfmEVENTOS_MEDIDAS").titulo(t(31)),
        cadastro("imMTV", 20, "TfmMOTIVOS_APARTACOES"),
        cadastro("im0001u", 33, "TfmTABELA_PEAO").titulo(t(366)),

        // Operações
        submenu("mnOperacoes", "", t(8)),
        submenu("im0002a", "mnOperacoes", t(787)),
        sessoes("im0002a1", "im0002a", 35, "Pesagem"),
        Def("im0002a2", "im0002a", t(755), TipoItem::Janela).janela("TformProducaoLeite"),
        submenu("im0002b", "mnOperacoes", t(36)),
        sessoes("im0002b1", "im0002b", 766, "Inseminacao"),
        sessoes("im0002b5", "im0002b", 293, "Cobertura"),
        sessoes("im0002b2", "im0002b", 38, "Diagnosticos"),
        sessoes("im0002b3", "im0002b", 39, "Partos").chamada(1),
        Def("im0002b4", "im0002b", t(40), TipoItem::Janela)
            .trava(Trava::Principal)
            .chamada(2)
            .janela("TfmPARTOS_ABORTOS")
            .tag(1)
            .titulo(t(226)),
        submenu("im0002c", "mnOperacoes", t(41)),
        movimentos("im0002c5", 25, 1, "Categoria"),
        movimentos("im0002c0", 26, 8, "Rebanho"),
        movimentos("im0002c1", 18, 5, "Lote"),
        movimentos("im0002c2", 17, 4, "Local"),
        sessoes("im0002c3", "im0002c", 813, "Entrada"),
        sessoes("im0002c4", "im0002c", 814, "Saida"),
        submenu("im0002d", "mnOperacoes", t(46)),
        sessoes("im0002d1", "im0002d", 47, "Sanitario").sanitario(2),
        sessoes("im0002d2", "im0002d", 48, "Sanitario").sanitario(1),
        sessoes("im0002d3", "im0002d", 796, "Baixa").sanitario(0).destravar(),
        Def("imAparte", "mnOperacoes", t(336), TipoItem::Janela)
            .listagem("MANEJO")
            .modo("Aparte")
            .chamada(0)
            .janela("TfmLSTANI")
            .titulo(t(336))
            .imprimir("F1 - " + t(360))
            .caixa("ckINATIVO", 1, 0),
        Def("im0002e", "mnOperacoes", t(49), TipoItem::Janela)
            .trava(Trava::Principal)
            .janela("TfmMOV_EVENTOS_MEDIDAS")
            .tag(0),
        sessoes("im0002h", "mnOperacoes", 788, "Manejo"),
        Def("im0002i", "mnOperacoes", t(538), TipoItem::Janela)
            .trava(Trava::Tag)
            .modo("Inventario")
            .janela("TfmInventarios"),
        sessoes("im0002j", "mnOperacoes", 789, "Curral").congelar(),
        submenu("im004", "mnOperacoes", t(52)),
        acao("itemNovoBaixarDadosLeitor", "im004", t(68) + " : " + leitor, "itemNovoBaixarDadosLeitor"),
        acao("im0002f2", "im004", t(68) + " : " + t(512) + " - " + leitor, "im0002f2"),
        acao("im0002f3", "im004", t(674), "im0002f3"),
        acao("im0002f5", "im004", t(418), "im0002f5").foraDoBrasil(),
        submenu("im0002f6", "mnOperacoes", t(58)),
        acao("imImpRevisao", "im0002f6", t(58) + " - " + t(1345), "im0002f6"),
        acao("imImpLeitor", "im0002f6", t(68) + " " + leitor, "imImpLeitor"),
        acao("imImpWB62", "im0002f6", t(826) + " Pradelinko WB61/WB62/WB63", "imImpWB62"),
        Def("miteImpAndroid", "im0002f6", QStringLiteral("Bovanta Android"), TipoItem::Janela)
            .trava(Trava::Tag)
            .fazenda()
            .janela("TfmImportarAndroid")
            .titulo(t(1349))
            .depois("AtualizarListaAnimais"),
        acao("imImpCoimma", "im0002f6", t(826) + " Coimma W810", "imImpCoimma"),

        // Relatórios
        submenu("mnRelatorios", "", t(10)),
        relatorio("im0004a", "mnRelatorios", t(170), "ANIMAIS", t(309)),
        relatorio("im0004b", "mnRelatorios", t(35), "PESAGENS", t(310)),
        relatorio("miteRelProducaoLeite", "mnRelatorios", t(755), "PRODUCAO_LEITE", t(755)),
        acao("imPPL", "mnRelatorios", t(702), "imPPL"),
        relatorio("im0004j", "mnRelatorios", t(285), "DIAGNOSTICOS", t(317))
            .caixa("ckMACHO", 0, 0).caixa("ckFEMEA", -1, 0),
        relatorio("im0004x", "mnRelatorios", t(293), "COBERTURAS", t(637))
            .caixa("ckMACHO", 0, 0).caixa("ckFEMEA", -1, 0),
        relatorio("im0004e", "mnRelatorios", t(277), "PARTOS", t(312))
            .caixa("ckMACHO", 0, 0).caixa("ckFEMEA", -1, 0),
        relatorio("itemElite", "mnRelatorios", t(111), "ELITE", t(894)),
        relatorio("im0004d", "mnRelatorios", t(276), "NASCIMENTOS", t(311)),
        relatorio("im0004f", "mnRelatorios", t(294), "SECAGEM", t(455))
            .caixa("ckMACHO", 0, 0).caixa("ckFEMEA", 1, 0),
        relatorio("im0004g", "mnRelatorios", t(295), "ACOMPANHAMENTO_MACHOS", t(316)),
        acao("im0004h", "mnRelatorios", t(24), "im0004h"),
        relatorio("im0004i", "mnRelatorios", t(41), "MOVIMENTOS", t(314))
            .caixa("ckMACHO", -1, 1).caixa("ckFEMEA", -1, 1),
        relatorio("im0004p", "mnRelatorios", t(46), "SANITARIOS", t(529))
            .caixa("ckMACHO", 1, 1).caixa("ckFEMEA", -1, 1),
        relatorio("im0004q", "mnRelatorios", t(531), "REPRODUCAO", t(573))
            .caixa("ckMACHO", 0, 0).caixa("ckFEMEA", -1, 1),
        relatorio("im0004r", "mnRelatorios", t(460), "APONTAMENTOS", t(535))
            .caixa("ckMACHO", 1, 1).caixa("ckFEMEA", -1, 1),
        Def("im0004s", "mnRelatorios", t(536), TipoItem::Janela)
            .trava(Trava::Tag)
            .janela("TfmPInvSelecionar")
            .titulo(t(244) + " " + t(538)),
        relatorio("im0004t", "mnRelatorios", t(589), "INDICES", t(576)),
        relatorio("im0004u", "mnRelatorios", t(590), "AVALIACAO_REPRODUTIVA_FEMEAS", t(530)),
        relatorio("miteCustos", "mnRelatorios", t(864), "Custos", t(864)),
        Def("miteExistencia", "mnRelatorios", t(867), TipoItem::Janela)
            .trava(Trava::Tag)
            .janela("TfmPExistenciaSelecionar")
            .titulo(t(1346)),
        acao("mitePlantel", "mnRelatorios", t(735), "mitePlantel"),
        submenu("miteRastreabilidade", "mnRelatorios", t(1)),
        submenu("miteSisbov", "miteRastreabilidade", QStringLiteral("Brasil - SISBOV")),
        comunicacao("miteComEntrada", "Comunicação de Entrada de Animais (Anexo XII )", "Entrada",
                    "Comunicado de Entrada de Animais")
            .caixa("ckMACHO", 1, 1).caixa("ckFEMEA", 1, 1).caixa("ckEXTE", 0, 0),
        comunicacao("miteComSaida", "Comunicação de Saída de Animais (Anexo XIII)", "Saída",
                    "Comunicado de Saída de Animais")
            .caixa("ckMACHO", 1, 1).caixa("ckFEMEA", 1, 1).caixa("ckEXTE", 0, 0),
        comunicacao("miteComImportacao", "Identificação de Animais Importados (Anexo XII)", "Importados",
                    "Identificação de Animais Importados")
            .caixa("ckMACHO", 1, 1).caixa("ckFEMEA", 1, 1).caixa("ckEXTE", 0, 0),
        comunicacao("miteComMortes", "Comunicação de Mortes de Animais (XIV)", "Morte",
                    "Comunicado de Morte de Animais"),
        Def("miteSag", "miteRastreabilidade", QStringLiteral("Chile - SAG"), TipoItem::Janela)
            .trava(Trava::Tag)
            .janela("TfmGerarXMLSag"),
        Def("miteTrazacruz", "miteRastreabilidade", QStringLiteral("Bolivia - TRAZACRUZ"), TipoItem::Janela)
            .trava(Trava::Tag)
            .janela("TfmGerarXMLCruz"),
        Def("miteSinigan", "miteRastreabilidade", t(1347), TipoItem::SemAcao),
        Def("miteSira", "miteRastreabilidade", t(1348), TipoItem::SemAcao),

        // Configurações
        submenu("mnConfiguracoes", "", t(11)),
        Def("im0006a", "mnConfiguracoes", t(318), TipoItem::Janela)
            .trava(Trava::Tag)
            .janela("TfmPARAMETROS")
            .pagina(1)
            .depois("AtualizarRotuloBrinco"),
        Def("im0006i", "mnConfiguracoes", t(432), TipoItem::Janela)
            .janela("TfmNEWcrede")
            .fecharSeConfirmado(),
        acao("im0006j", "mnConfiguracoes", t(412) + " - " + t(668), "im0006j"),
        acao("im005", "mnConfiguracoes", t(676), "im005"),

        // Utilitários
        submenu("mnUtilitarios", "", t(9)),
        acao("miTES", "mnUtilitarios", t(56), "miTES"),
        acao("miTES2", "mnUtilitarios", t(700), "miTES"),
        Def("miLEI", "mnUtilitarios", t(57), TipoItem::Programa).acao("Readerprobe"),
        acao("miEXP", "mnUtilitarios", t(59), "miEXP"),
        Def("miCAL", "mnUtilitarios", t(481), TipoItem::Janela)
            .trava(Trava::Principal)
            .janela("TfmCalcDatas")
            .titulo(t(481))
            .tag(0)
            .destravar(),
        Def("miBKP", "mnUtilitarios", t(494), TipoItem::Janela).limparFoco().janela("TfmIrBackup"),

        // Ajuda
        submenu("mnAjuda", "", t(394)),
        Def("miteManual", "mnAjuda", t(12), TipoItem::Manual),
        Def("im0008b", "mnAjuda", t(448), TipoItem::Janela).janela("TfmSOBRE"),
    };
}

bool fazendaTodas()
{
    QWidget *principal = JanelaPrincipal();
    // With no main window or no cbFAZ combo the answer is false, so the item opens normally.
    const auto *combo = principal ? principal->findChild<QComboBox *>(QStringLiteral("cbFAZ")) : nullptr;
    return combo && combo->currentText() == QLatin1String("Todas");
}

// Restores the main window's painting when the window shown over it closes.
class CongelarPintura
{
public:
    // With ativo false no window is held and nothing changes. The QPointer keeps a main window
    // destroyed meanwhile from being touched.
    explicit CongelarPintura(bool ativo)
        : m_janela(ativo ? JanelaPrincipal() : nullptr)
    {
        if (m_janela)
            m_janela->setUpdatesEnabled(false);
    }
    // The destructor turns painting back on on every way out of the scope that holds the object.
    ~CongelarPintura()
    {
        if (m_janela)
            m_janela->setUpdatesEnabled(true);
    }

private:
    QPointer<QWidget> m_janela;
};

} // namespace

const std::vector<ItemMenu> &TabelaMenuPrincipal()
{
    // Built once, on the first call, and kept for the whole program, so the pointers ItemDoMenu
    // returns stay valid.
    static const std::vector<ItemMenu> tabela = montarTabela();
    return tabela;
}

const ItemMenu *ItemDoMenu(const QString &nome)
{
    // A linear search where the first row with the name wins.
    for (const ItemMenu &item : TabelaMenuPrincipal()) {
        if (item.nome == nome)
            return &item;
    }
    return nullptr;
}

QString ExpandirLegenda(const QString &modelo)
{
    // Text between placeholders is copied as it is, and a brace without digits stays literal. For
    // example, "{242} - {47}" becomes TextoIdioma(242) + " - " + TextoIdioma(47).
    static const QRegularExpression numero(QStringLiteral("\\{(\\d+)\\}"));
    QString saida;
    qsizetype inicio = 0;
    auto it = numero.globalMatch(modelo);
    while (it.hasNext()) {
        const auto achado = it.next();
        saida += modelo.mid(inicio, achado.capturedStart() - inicio);
        // A number too large for int makes toInt return 0, so text 0 is looked up.
        saida += TextoIdioma(achado.captured(1).toInt());
        inicio = achado.capturedEnd();
    }
    // This appends the tail after the last placeholder; a template with no placeholders comes back
    // unchanged.
    saida += modelo.mid(inicio);
    return saida;
}

// The registry is held by reference and must outlive the menu; the destructor removes the observer
// it adds here.
MenuPrincipal::MenuPrincipal(QMenuBar *barra, RegistroJanelas &registro, QObject *pai)
    : QObject(pai)
    , m_barra(barra)
    , m_registro(registro)
{
    // A window or routine registered after the menu was built (the main
    // window's commands are) becomes usable at once.
    m_observacao = m_registro.observar([this] { atualizarDisponibilidade(); });
}

MenuPrincipal::~MenuPrincipal()
{
    // Without this, a registry change after the menu is gone would call atualizarDisponibilidade
    // on a destroyed object.
    m_registro.deixarDeObservar(m_observacao);
}

void MenuPrincipal::construir()
{
    for (const ItemMenu &item : TabelaMenuPrincipal()) {
        // Rows with an empty pai go on the menu bar.
        QWidget *dono = item.pai.isEmpty() ? static_cast<QWidget *>(m_barra.data())
                                           : static_cast<QWidget *>(m_menus.value(item.pai));
        // A row whose parent menu does not exist is skipped, and so are all of its descendants,
        // since their parents are never made.
        if (!dono)
            continue;
        QAction *acao = nullptr;
        if (item.tipo == TipoItem::Submenu) {
            auto *menu = new QMenu(ExpandirLegenda(item.legenda), dono);
            menu->setObjectName(item.nome);
            acao = menu->menuAction();
            dono->addAction(acao);
            m_menus.insert(item.nome, menu);
            // Availability is refreshed every time a submenu is about to show. A submenu that
            // names a routine runs it, with its own name, just before appearing.
            connect(menu, &QMenu::aboutToShow, this, [this, nome = item.nome, rotina = item.acao] {
                atualizarDisponibilidade();
                if (!rotina.isEmpty())
                    m_registro.executarAcao(rotina, nome);
            });
        } else {
            // Every non-submenu kind, SemAcao included, gets an action that looks the item up
            // again by name in executar when triggered.
            acao = new QAction(ExpandirLegenda(item.legenda), dono);
            dono->addAction(acao);
            connect(acao, &QAction::triggered, this, [this, nome = item.nome] { executar(nome); });
        }
        acao->setObjectName(item.nome);
        // Items marked soForaDoBrasil are hidden when Pais is "br"; every other item is visible.
        acao->setVisible(!(item.soForaDoBrasil && Pais == QLatin1String("br")));
        // Submenus are stored by their menuAction too, so atualizarDisponibilidade covers them and
        // keeps them enabled.
        m_acoes.insert(item.nome, acao);
    }
    atualizarDisponibilidade();
}

void MenuPrincipal::atualizarDisponibilidade()
{
    for (const ItemMenu &item : TabelaMenuPrincipal()) {
        QAction *acao = m_acoes.value(item.nome);
        if (!acao)
            continue;
        // Submenus, programs and the manual are always enabled and SemAcao items never; windows
        // and routines are enabled as the registry reports them.
        bool habilitado = true;
        switch (item.tipo) {
        case TipoItem::Janela:
            habilitado = m_registro.disponivel(item.janela);
            break;
        case TipoItem::Acao:
            habilitado = m_registro.acaoDisponivel(item.acao);
            break;
        case TipoItem::SemAcao:
            habilitado = false;
            break;
        case TipoItem::Submenu:
        case TipoItem::Programa:
        case TipoItem::Manual:
            break;
        }
        acao->setEnabled(habilitado);
    }
}

QAction *MenuPrincipal::acao(const QString &item) const
{
    return m_acoes.value(item);
}

QMenu *MenuPrincipal::submenu(const QString &item) const
{
    return m_menus.value(item);
}

void MenuPrincipal::executar(const QString &nome)
{
    const ItemMenu *item = ItemDoMenu(nome);
    // A name not in the table does nothing.
    if (!item)
        return;
    switch (item->tipo) {
    case TipoItem::Janela:
        abrirJanela(*item);
        break;
    case TipoItem::Acao:
        m_registro.executarAcao(item->acao, item->nome);
        break;
    case TipoItem::Programa:
        // The program shows its outcome itself; a run that did not end well
        // is told by the launcher.
        ExecutarCompanheiro(item->acao, item->arquivosResposta);
        break;
    case TipoItem::Manual:
        abrirManual();
        break;
    case TipoItem::Submenu:
    case TipoItem::SemAcao:
        break;
    }
}

void MenuPrincipal::abrirJanela(const ItemMenu &item)
{
    QWidget *principal = JanelaPrincipal();
    if (item.limparControleAtivo && principal && principal->focusWidget())
        principal->focusWidget()->clearFocus();

    // Trava::Principal locks the main window's buttons; Trava::Tag only disables that window's
    // tagged buttons.
    if (item.trava == Trava::Principal)
        BloquearBotoesPrincipais(true);
    else if (item.trava == Trava::Tag)
        HabilitarBotoes(principal, false);

    // Tagged buttons always come back here. A Principal lock is released here only when the item
    // asks for it or the window never opened; otherwise the opened window unlocks on its own
    // closing. The lambda captures the item by reference, which is a row of the static table.
    const auto destravar = [&item, principal](bool janelaNaoAbriu) {
        if (item.trava == Trava::Tag)
            HabilitarBotoes(principal, true);
        else if (item.trava == Trava::Principal && (item.destravarAoFechar || janelaNaoAbriu))
            BloquearBotoesPrincipais(false);
    };

    // With a farm required while the combo shows "Todas", message 265 is shown and no window
    // opens; the follow-up routine still runs and the buttons are released.
    if (item.exigeFazenda && fazendaTodas()) {
        MostrarMensagem(false, 265);
        if (!item.depois.isEmpty())
            m_registro.executarAcao(item.depois, item.nome);
        destravar(false);
        return;
    }

    // Only the selectors the item sets are written, before the window is obtained, so the window
    // sees them. Other globals keep the values left by earlier items.
    if (item.modoOperacao)
        ModoOperacao = *item.modoOperacao;
    if (item.tipoListagem)
        TipoListagem = *item.tipoListagem;
    if (item.subtipoListagem)
        SubtipoListagem = *item.subtipoListagem;
    if (item.tipoChamada)
        TipoChamada = *item.tipoChamada;
    if (item.tipoEventoSanitario)
        TipoEventoSanitario = *item.tipoEventoSanitario;

    QPointer<QDialog> janela = m_registro.obter(item.janela);
    // A window the registry cannot provide counts as not opened, so a Principal lock is released.
    if (!janela) {
        destravar(true);
        return;
    }
    // Items without a tag leave whatever Tag the window already had.
    if (item.tag)
        janela->setProperty("Tag", *item.tag);
    if (!item.titulo.isEmpty())
        janela->setWindowTitle(ExpandirLegenda(item.titulo));
    if (!item.botaoImprimir.isEmpty()) {
        if (auto *botao = janela->findChild<QAbstractButton *>(QStringLiteral("btIMP")))
            botao->setText(ExpandirLegenda(item.botaoImprimir));
    }
    // For example, caixa("ckFEMEA", -1, 1) leaves the check state untouched and enables the box.
    // Boxes the window lacks are skipped.
    for (const CaixaInicial &caixa : item.caixas) {
        auto *botao = janela->findChild<QAbstractButton *>(caixa.nome);
        if (!botao)
            continue;
        if (caixa.marcada >= 0)
            botao->setChecked(caixa.marcada == 1);
        if (caixa.habilitada >= 0)
            botao->setEnabled(caixa.habilitada == 1);
    }
    // pagina is 1-based: it is stored as the "Pagina" property, and the first QTabWidget found is
    // moved to index pagina - 1, so pagina(1) selects index 0.
    if (item.pagina > 0) {
        janela->setProperty("Pagina", item.pagina);
        if (auto *paginas = janela->findChild<QTabWidget *>())
            paginas->setCurrentIndex(item.pagina - 1);
    }

    // exec runs in its own scope, so the main window paints again as soon as the dialog returns,
    // before any message or follow-up routine.
    int resultado = QDialog::Rejected;
    {
        CongelarPintura congelar(item.congelarPrincipal);
        resultado = janela->exec();
    }

    // Only an accepted dialog shows message 133 and closes the main window.
    if (item.fecharSeConfirmado && resultado == QDialog::Accepted) {
        MostrarMensagem(false, 133);
        if (principal)
            principal->close();
    }
    // The follow-up routine runs after every exec, whatever the dialog returned.
    if (!item.depois.isEmpty())
        m_registro.executarAcao(item.depois, item.nome);
    destravar(false);
}

void MenuPrincipal::abrirManual()
{
    QString manual;
    // Only "br" and "co" have a manual; for any other country the path stays empty and message 928
    // is shown.
    if (Pais == QLatin1String("br"))
        manual = QStringLiteral("manuais/manual_bovanta_pt_br.pdf");
    else if (Pais == QLatin1String("co"))
        manual = QStringLiteral("manuais/manual_bovanta_es.pdf");
    const QString caminho = QDir(PastaPrograma).absoluteFilePath(manual);
    // The empty check comes first because absoluteFilePath of an empty name yields the folder
    // itself.
    if (manual.isEmpty() || !QFileInfo(caminho).isFile()) {
        Desktop().mostrarTexto(TextoIdioma(928));
        return;
    }
    // The desktop's opener takes seconds to answer: meanwhile the user sees
    // that the manual is on its way, and another click opens nothing more.
    if (m_abrindoManual)
        return;
    // The flag and the busy cursor are set before the opener is called and cleared only in its
    // callback.
    m_abrindoManual = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The status bar is held through a QPointer because it may be gone by the time the callback
    // runs.
    QPointer<QStatusBar> barra;
    if (auto *principal = qobject_cast<QMainWindow *>(JanelaPrincipal()))
        barra = principal->statusBar();
    if (barra)
        barra->showMessage(TextoIdioma(1280));
    // If the menu is destroyed before the opener answers, the callback skips the flag but still
    // restores the cursor set above.
    QPointer<MenuPrincipal> menu(this);
    Desktop().abrirArquivo(caminho, [caminho, menu, barra](bool aberto) {
        if (menu)
            menu->m_abrindoManual = false;
        QApplication::restoreOverrideCursor();
        if (barra)
            barra->clearMessage();
        // A desktop without a PDF viewer: the user is told where the manual is.
        if (!aberto)
            Desktop().mostrarTexto(TextoIdioma(1106).arg(QDir::toNativeSeparators(caminho)));
    });
}

} // namespace bovanta
