/*
 * Serves as the base of the record editors: modal dialogs that edit one row of a data set. The
 * constructor loads the configuration. montarPaineis builds the register panel and the save,
 * cancel and close buttons, and ligarBotoesEdicao routes those buttons and the F1, F2 and Ctrl+F
 * keys to the virtual gravar and cancelar and to reject. Helpers build the date, time and animal
 * fields and place them on grids. The saving helpers post the row and close the editor with a
 * return code written to RetornoDialogo. A failure the set cannot recover from closes the editor
 * with the Perdida result. While a picker list runs, the buttons registered with
 * desligarDuranteEscolha are switched off.
 */
#include "core/janelas/editorregistro.h"

#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/dados/rotinasbd.h"
#include "core/janelas/auxiliarjanelas.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

EditorRegistro::EditorRegistro(const QString &objeto, QWidget *pai)
    : QDialog(pai)
{
    setObjectName(objeto);
    CarregarConfiguracoes();
}

LigacaoCampos *EditorRegistro::ligarCampos(Consulta *dados, const QList<CampoLigado> &tabela)
{
    // The editor owns a single field binding; binding again deletes the previous one.
    delete m_campos;
    m_campos = new LigacaoCampos(this, dados, tabela);
    return m_campos;
}

void EditorRegistro::ligarBotoesEdicao(QPushButton *btGRA, QPushButton *btCAN, QPushButton *btFEC)
{
    connect(btGRA, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btCAN, &QPushButton::clicked, this, [this] { cancelar(); });
    // Save and cancel are switched off while a picker list is open.
    desligarDuranteEscolha({btGRA, btCAN});
    if (btFEC)
        connect(btFEC, &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+F closes the editor when the close button is present. F1 saves and F2 cancels, but only
    // when pressed without a modifier.
    new PreVisualizacaoTeclas(this, [btGRA, btCAN, btFEC](QKeyEvent *e) {
        // A hidden button's key goes nowhere (a row shown for viewing only
        // has neither save nor cancel).
        const auto clicar = [](QPushButton *b) {
            // The key counts as handled even when its button is disabled, so a disabled button's
            // key is consumed and goes no further.
            if (b->isEnabled() && !b->isHidden())
                b->click();
            return true;
        };
        if (btFEC && e->key() == Qt::Key_F && SomenteCtrl(e->modifiers()))
            return btFEC->isHidden() ? false : clicar(btFEC);
        if (!SemModificador(e->modifiers()))
            return false;
        if (e->key() == Qt::Key_F1)
            return clicar(btGRA);
        if (e->key() == Qt::Key_F2)
            return clicar(btCAN);
        return false;
    });
}

EditorRegistro::Paineis EditorRegistro::montarPaineis(const OpcoesPaineis &opcoes)
{
    Paineis p;
    p.pnCAD = new QWidget(this);
    p.pnCAD->setObjectName(QStringLiteral("pnCAD"));
    Colorir(p.pnCAD, CorCadastro);
    p.btGRA = CriarBotao(this, "btGRA", TextoIdioma(2));
    p.btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    if (opcoes.comFechar) {
        p.btFEC = CriarBotao(this, "btFEC", TextoIdioma(102));
        // The close button starts hidden; a subclass shows it where its editor needs one.
        p.btFEC->setVisible(false);
    }
    // Either the buttons stand in a side panel stacked beside the register panel, or they sit in a
    // row below it.
    if (opcoes.aDireita) {
        p.pnFUN = p.btFEC ? PainelFuncoes(this, {p.btGRA, p.btCAN, p.btFEC}, true)
                          : PainelFuncoes(this, {p.btGRA, p.btCAN}, true);
        p.pnFUN->setObjectName(QStringLiteral("pnFUN"));
        EmpilharPaineis(this, {p.pnCAD, p.pnFUN});
        // The layout EmpilharPaineis installs is used as a box layout here, so the register panel
        // takes the extra space.
        if (opcoes.esticarCadastro)
            static_cast<QBoxLayout *>(layout())->setStretchFactor(p.pnCAD, 1);
    } else {
        p.pnFUN = new QWidget(this);
        p.pnFUN->setObjectName(QStringLiteral("pnFUN"));
        auto *linha = new QHBoxLayout(p.pnFUN);
        for (QPushButton *b : {p.btGRA, p.btCAN, p.btFEC})
            if (b)
                linha->addWidget(b);
        Colorir(p.pnFUN, CorFuncoes);
        auto *coluna = new QVBoxLayout(this);
        coluna->addWidget(p.pnCAD, opcoes.esticarCadastro ? 1 : 0);
        coluna->addWidget(p.pnFUN);
    }
    ligarBotoesEdicao(p.btGRA, p.btCAN, p.btFEC);
    return p;
}

EditorRegistro::DataHora EditorRegistro::criarDataHora(QWidget *painel, const QString &formato)
{
    DataHora d;
    d.edDATA = CriarWidget<QDateEdit>(painel, "edDATA");
    if (!formato.isEmpty())
        d.edDATA->setDisplayFormat(formato);
    d.edDATA->setCalendarPopup(true);
    d.edHORA = CriarEdit(painel, "edHORA");
    // In a Qt input mask, 0 allows a digit but does not require one, so the time may be left
    // blank.
    d.edHORA->setInputMask(QStringLiteral("00:00"));
    return d;
}

EditorRegistro::DataHoraDigitada EditorRegistro::criarDataHoraDigitada(QWidget *painel, QGridLayout *grade,
                                                                     int linha, const QString &textoData)
{
    DataHoraDigitada d;
    d.edDATA = CriarEdit(painel, "edDATA");
    // Here the mask uses 9, which requires every digit, so the date must be typed in full. The
    // time below uses the same mask, so a time must also be typed in full.
    d.edDATA->setInputMask(QStringLiteral("99/99/9999"));
    ColorirEdit(d.edDATA, CorObrigatorio);
    d.edHORA = CriarEdit(painel, "edHORA");
    d.edHORA->setInputMask(QStringLiteral("99:99"));
    // Each label sits above its edit, with the date in column 0 and the time in column 2.
    grade->addWidget(CriarRotulo(painel, "lbDATA", textoData, d.edDATA), linha, 0);
    grade->addWidget(d.edDATA, linha + 1, 0);
    grade->addWidget(CriarRotulo(painel, "lbHORA", TextoIdioma(224), d.edHORA), linha, 2);
    grade->addWidget(d.edHORA, linha + 1, 2);
    return d;
}

void EditorRegistro::DataHora::colocar(QGridLayout *grade, int linha)
{
    // The labels are created on the date edit's parent, so criarDataHora must have run with the
    // panel that will hold them.
    QWidget *painel = edDATA->parentWidget();
    lbDATA = CriarRotulo(painel, "lbDATA", TextoIdioma(4), edDATA);
    lbHORA = CriarRotulo(painel, "lbHORA", TextoIdioma(224), edHORA);
    grade->addWidget(lbDATA, linha, 0);
    grade->addWidget(lbHORA, linha, 1);
    grade->addWidget(edDATA, linha + 1, 0);
    grade->addWidget(edHORA, linha + 1, 1);
}

EditorRegistro::CamposAnimal EditorRegistro::criarCamposAnimal(QWidget *painel, const char *botao,
                                                             const char *rotuloNome)
{
    // Uses the default texts: text 64 for the animal and RotuloBrinco for the name, with a combo
    // at least 170 wide.
    return criarCamposAnimal(painel, botao, rotuloNome, TextoIdioma(64), RotuloBrinco, 170);
}

EditorRegistro::CamposAnimal EditorRegistro::criarCamposAnimal(QWidget *painel, const char *botao,
                                                             const char *rotuloNome, const QString &textoAnimal,
                                                             const QString &textoNome, int largura)
{
    CamposAnimal a;
    a.cbANI = CriarWidget<QComboBox>(painel, "cbANI");
    a.cbANI->setMinimumWidth(largura);
    a.edNOME = CriarEditLeitura(painel, "edNOME");
    a.botao = CriarBotao(painel, botao, QStringLiteral("..."));
    a.lbANI = CriarRotulo(painel, "lbANI", textoAnimal, a.cbANI);
    a.lbNOME = CriarRotulo(painel, rotuloNome, textoNome, a.edNOME);
    return a;
}

void EditorRegistro::CamposAnimal::colocarBotaoAoLado(QGridLayout *grade, int linha) const
{
    grade->addWidget(lbANI, linha, 0);
    grade->addWidget(cbANI, linha + 1, 0);
    grade->addWidget(botao, linha + 1, 1);
    grade->addWidget(lbNOME, linha, 2);
    grade->addWidget(edNOME, linha + 1, 2);
    // Tab moves from the combo to its button and then to the name, in the order they stand on the
    // grid.
    QWidget::setTabOrder(cbANI, botao);
    QWidget::setTabOrder(botao, edNOME);
}

void EditorRegistro::CamposAnimal::colocar(QGridLayout *grade, int linha) const
{
    grade->addWidget(lbANI, linha, 0);
    grade->addWidget(lbNOME, linha, 1);
    grade->addWidget(cbANI, linha + 1, 0);
    grade->addWidget(edNOME, linha + 1, 1);
    grade->addWidget(botao, linha + 1, 2);
}

QWidget *EditorRegistro::empilharFuncoes(QWidget *pnCAD, std::initializer_list<QPushButton *> botoes)
{
    QWidget *pnFUN = PainelFuncoes(this, botoes, true);
    pnFUN->setObjectName(QStringLiteral("pnFUN"));
    EmpilharPaineis(this, {pnCAD, pnFUN});
    return pnFUN;
}

QString EditorRegistro::conexaoPrograma()
{
    // Empty when there is no central data module.
    return dmBovanta ? dmBovanta->nomeConexao() : QString();
}

void EditorRegistro::lerConfiguracoes()
{
    // Any exception from loading the configuration is passed to TratarExcecao and not thrown on to
    // the caller.
    try {
        CarregarConfiguracoes();
    } catch (...) {
        TratarExcecao(std::current_exception());
    }
}

void EditorRegistro::desligarDuranteEscolha(std::initializer_list<QAbstractButton *> botoes)
{
    for (QAbstractButton *b : botoes)
        m_botoesEscolha.append(b);
}

void EditorRegistro::iniciarEdicao()
{
    // Resets both the closing flag and the global CancelandoEdicao before a new edit starts.
    m_encerrando = false;
    CancelandoEdicao = false;
}

void EditorRegistro::prepararLinhaAnimal(Consulta &linha, Consulta &animais, const QString &condicao,
                                         const QVariantMap &parametros, const QString &chave,
                                         std::initializer_list<Consulta *> referencias)
{
    // The last line of the animal SQL is replaced by the WHERE clause.
    QStringList sql = animais.sql();
    // A new row gets the caller's condition and parameters. Its date and time are filled in when
    // empty, with the time cut to the minute: 14:37:52 becomes 14:37.
    if (linha.estado() == Consulta::Inserindo) {
        sql.last() = QStringLiteral("WHERE ") + condicao;
        animais.definirSQL(sql);
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            animais.definirParametro(it.key(), it.value());
        if (linha.nulo(QStringLiteral("DATA")))
            linha.definirValor(QStringLiteral("DATA"), QDate::currentDate());
        if (linha.nulo(QStringLiteral("HORA"))) {
            const QTime agora = QTime::currentTime();
            linha.definirValor(QStringLiteral("HORA"), QTime(agora.hour(), agora.minute()));
        }
    } else {
        // Only the row's own animal: no list of the whole herd to show one.
        sql.last() = QStringLiteral("WHERE %1 = :ANIMAL").arg(chave);
        animais.definirSQL(sql);
        animais.definirParametro(QStringLiteral("ANIMAL"), linha.valor(QStringLiteral("FG_ID_ANIMAL")));
    }
    // A set that is already open is refreshed and a closed one is opened. A failure is reported
    // and the remaining sets are still opened.
    const auto abrir = [](Consulta *c) {
        if (!(c->ativa() ? c->atualizar() : c->abrir()))
            TratarErroBD(c->ultimoErro(), c);
    };
    abrir(&animais);
    for (Consulta *c : referencias)
        abrir(c);
}

// With no button given, the key acts without checking it. The key is consumed even when the button
// is disabled.
bool EditorRegistro::teclaEdicao(QKeyEvent *e, const QPushButton *btGRA, const QPushButton *btCAN)
{
    if (!SemModificador(e->modifiers()))
        return false;
    if (e->key() == Qt::Key_F1) {
        if (!btGRA || btGRA->isEnabled())
            gravar();
        return true;
    }
    if (e->key() == Qt::Key_F2) {
        if (!btCAN || btCAN->isEnabled())
            cancelar();
        return true;
    }
    return false;
}

bool EditorRegistro::falhaAoGravar(Consulta &dados, const QSqlError &erro)
{
    // When the row has left edit state, or the error is classed NaoGravou, the edit cannot go on.
    // The row is then cancelled if still in edit and the editor closes as Perdida. True tells the
    // caller the editor closed; false leaves it open for another try.
    if (!dados.editando() || ClassificarErroBD(erro) == TipoErroBD::NaoGravou) {
        if (dados.editando())
            CancelarRegistro(dados);
        fechar(0, Perdida);
        return true;
    }
    return false;
}

bool EditorRegistro::gravarTabela(Consulta &dados, QWidget *foco)
{
    // The failure path may close the editor, so focus goes back to the field only if the set still
    // exists and is still editing.
    QPointer<Consulta> guarda(&dados);
    if (!GravarRegistro(dados)) {
        falhaAoGravar(dados, dados.ultimoErro());
        if (foco && guarda && guarda->editando())
            foco->setFocus();
        return false;
    }
    // After a successful post the set is refreshed.
    dados.atualizar();
    return true;
}

bool EditorRegistro::gravarEFechar(Consulta &dados, QWidget *foco)
{
    if (!gravarTabela(dados, foco))
        return false;
    // Return code 1 and Accepted mark a saved row.
    fechar(1, QDialog::Accepted);
    return true;
}

void EditorRegistro::cancelarEFechar(Consulta *dados)
{
    descartar(dados);
    fechar(0, QDialog::Rejected);
}

void EditorRegistro::encerrarPerdida()
{
    fechar(0, Perdida);
}

EditorRegistro::ResultadoServico EditorRegistro::gravarPeloServico(
    Consulta &dados, const std::function<bool(const PostarLinha &)> &servico,
    const std::function<QString()> &erroServico)
{
    bool erroDaLinha = false;
    // The service's transaction rolled back after the post (its commit lost
    // with the server, a later write refused) leaves the row as typed.
    Consulta::Retomada retomada(dados);
    // The service receives a callback that posts the row. A successful post arms the Retomada, so
    // a later rollback by the service restores the row as typed. A failed post records that the
    // row itself failed and hands its error text to the service.
    const bool gravou = servico([&dados, &erroDaLinha, &retomada](QString &e) {
        if (dados.gravar()) {
            retomada.armar();
            return true;
        }
        erroDaLinha = true;
        e = dados.ultimoErro().text();
        return false;
    });
    if (gravou)
        return ResultadoServico::Gravou;
    // A failure of the row itself goes through TratarErroBD and, when classed NaoGravou, closes
    // the editor. Any other failure shows the service's own error text, and the editor stays open.
    if (erroDaLinha) {
        TratarErroBD(dados.ultimoErro(), &dados);
        if (ClassificarErroBD(dados.ultimoErro()) == TipoErroBD::NaoGravou) {
            encerrarPerdida();
            return ResultadoServico::Encerrou;
        }
    } else {
        MostrarErro(erroServico());
    }
    return ResultadoServico::Falhou;
}

void EditorRegistro::descartar(Consulta *dados)
{
    // The global flag is set even when nothing is being edited.
    CancelandoEdicao = true;
    if (dados && dados->editando())
        CancelarRegistro(*dados);
}

bool EditorRegistro::descartarOuPerder(Consulta &dados)
{
    descartar(&dados);
    // When the row is still in edit after the cancel, and its error is classed NaoCancelou, the
    // editor closes as lost.
    if (dados.editando() && ClassificarErroBD(dados.ultimoErro()) == TipoErroBD::NaoCancelou) {
        encerrarPerdida();
        return true;
    }
    return false;
}

void EditorRegistro::cancelarLinha(Consulta &dados)
{
    if (dados.editando())
        CancelarRegistro(dados);
    // Calls the base reject directly; the overridden reject would call cancelar again.
    QDialog::reject();
}

void EditorRegistro::aceitarAtualizandoAnimais()
{
    // The animal list is refreshed only while it is open and not in edit, so an edit in progress
    // is not disturbed.
    if (dmBovanta && dmBovanta->qrANI->ativa() && !dmBovanta->qrANI->editando())
        dmBovanta->qrANI->atualizar();
    accept();
}

std::function<void(unsigned)> EditorRegistro::avisoNaTela()
{
    return [](unsigned m) { MostrarMensagem(false, m); };
}

std::function<bool(unsigned)> EditorRegistro::perguntaNaTela()
{
    return [](unsigned m) { return MostrarMensagem(true, m) == RespostaSim; };
}

void EditorRegistro::fechar(int retorno, int resultado)
{
    RetornoDialogo = retorno;
    // From here on, reject no longer calls cancelar.
    m_encerrando = true;
    done(resultado);
}

void EditorRegistro::reject()
{
    // While open, Esc or any other call to reject goes through cancelar. Once fechar has run, it
    // simply closes.
    if (m_encerrando) {
        QDialog::reject();
        return;
    }
    cancelar();
}

Consulta *EditorRegistro::criarConsulta(const QString &conexao, const char *nome, const QStringList &sql,
                                        const QStringList &ordenacoes)
{
    Consulta *c = NovaConsultaDoModulo(conexao, this, nome, sql);
    // When orderings are given, ordering 1 is selected.
    if (!ordenacoes.isEmpty()) {
        c->definirOrdenacoes(ordenacoes);
        c->selecionarOrdenacao(1);
    }
    return c;
}

QString EditorRegistro::textoDaReferencia(const Consulta &referencia, const QVariant &chave, int coluna)
{
    QString texto;
    // Scans the loaded rows and compares column 0 with the key as integers, for example key 7
    // against a row whose column 0 holds 7. When several rows match, the last one wins. The text
    // is empty when the key is null, the set is closed or nothing matches.
    if (!chave.isNull() && referencia.ativa())
        for (int i = 0; i < referencia.quantidadeCarregada(); ++i)
            if (referencia.valorEm(i, 0).toInt() == chave.toInt())
                texto = referencia.valorEm(i, coluna).toString();
    return texto;
}

bool EditorRegistro::prontoParaGravar(const Consulta &dados, const std::function<int()> &animal, QWidget *campoAnimal)
{
    if (!dados.editando())
        return false;
    // Focus leaves the field being typed in before any check runs.
    setFocus();
    // An animal id of 0 or less shows message 11 and sends focus to the animal field. Without a
    // field binding the row is never ready.
    if (animal() <= 0) {
        MostrarMensagem(false, 11);
        campoAnimal->setFocus();
        return false;
    }
    return m_campos && m_campos->validar();
}

void EditorRegistro::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The subclass hook runs after the base show.
    aoMostrar();
}

void EditorRegistro::closeEvent(QCloseEvent *evento)
{
    // Closing the window cancels an open edit of the set registered for that purpose.
    if (m_cancelarAoFechar && m_cancelarAoFechar->editando())
        cancelar();
    QDialog::closeEvent(evento);
}

void EditorRegistro::ligarBotoes(bool ligados)
{
    // Buttons already destroyed read null and are skipped.
    for (const QPointer<QAbstractButton> &b : std::as_const(m_botoesEscolha))
        if (b)
            b->setEnabled(ligados);
}

QVariant EditorRegistro::escolherNaLista(const QString &classe, int tag)
{
    QDialog *lista = RegistroJanelas::global().obter(classe);
    if (!lista)
        return {};
    ligarBotoes(false);
    lista->setProperty(PropriedadeTag, tag);
    // Cleared first, so a value left over from an earlier dialog is never taken for a choice. The
    // list writes the chosen id to RetornoDialogo.
    RetornoDialogo = 0;
    const bool escolheu = lista->exec() == QDialog::Accepted;
    ligarBotoes(true);
    // A list that was cancelled, or left an id of 0 or less, gives a null result.
    if (!escolheu || RetornoDialogo <= 0)
        return {};
    return RetornoDialogo;
}

QVariant EditorRegistro::escolherAnimal(const QString &condicao, const QVariantMap &parametros)
{
    // The picker belongs to the register: reached by class name, its choice
    // through its invokable escolherOnde.
    QDialog *picker = RegistroJanelas::global().obter(QStringLiteral("TfmPESQANIMAL"));
    if (!picker)
        return {};
    ligarBotoes(false);
    RetornoDialogo = 0;
    QVariant id;
    // A null result comes back when the picker is unregistered, the call fails, the id is null or
    // RetornoDialogo is 0 or less.
    const bool chamou = QMetaObject::invokeMethod(picker, "escolherOnde", Q_RETURN_ARG(QVariant, id),
                                                  Q_ARG(QString, condicao), Q_ARG(QVariantMap, parametros));
    ligarBotoes(true);
    if (!chamou || id.isNull() || RetornoDialogo <= 0)
        return {};
    return id;
}

bool EditorRegistro::escolherAnimalDaLinha(Consulta &linha, const QString &condicao)
{
    // An animal can be picked only for a row being inserted; an existing row keeps its animal.
    if (linha.estado() != Consulta::Inserindo)
        return false;
    const QVariant id = escolherAnimal(condicao);
    if (id.isNull())
        return false;
    linha.definirValor(QStringLiteral("FG_ID_ANIMAL"), id);
    return true;
}

} // namespace bovanta
