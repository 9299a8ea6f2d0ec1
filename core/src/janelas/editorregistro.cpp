/*
 * Base for dialogs that edit one row of a data set. It builds the record panel with save, cancel
 * and optional close buttons, binds their clicks and the F1, F2 and Ctrl+F keys, and carries the
 * save, cancel and close flow. A save goes through gravarTabela to GravarRegistro. On failure,
 * falhaAoGravar decides whether the row is dropped and the window closed as Perdida, or kept for
 * correction. gravarEFechar and cancelarEFechar both end in fechar, which records RetornoDialogo.
 * While a picker window runs, the buttons listed by desligarDuranteEscolha are disabled.
 */
#include "janelas/editorregistro.h"

#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/consulta.h"
#include "dados/edicaoregistro.h"
#include "dados/errobd.h"
#include "janelas/auxiliarjanelas.h"
#include "janelas/registrojanelas.h"
#include "janelas/rotinasjanela.h"
#include "janelas/teclas.h"
#include "janelas/widgetsjanela.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

LigacaoCampos *EditorRegistro::ligarCampos(Consulta *dados, const QList<CampoLigado> &tabela)
{
    // Only one binding lives at a time; a later call deletes the earlier one before replacing it.
    delete m_campos;
    m_campos = new LigacaoCampos(this, dados, tabela);
    return m_campos;
}

void EditorRegistro::ligarBotoesEdicao(QPushButton *btGRA, QPushButton *btCAN, QPushButton *btFEC)
{
    connect(btGRA, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btCAN, &QPushButton::clicked, this, [this] { cancelar(); });
    // Save and cancel are switched off while a picker is open, so a click cannot save or drop the
    // row underneath it.
    desligarDuranteEscolha({btGRA, btCAN});
    if (btFEC)
        connect(btFEC, &QPushButton::clicked, this, &QDialog::reject);
    // The key filter is parented to the dialog, so it lives as long as the window.
    new PreVisualizacaoTeclas(this, [btGRA, btCAN, btFEC](QKeyEvent *e) {
        // A hidden button's key goes nowhere (a row shown for viewing only
        // has neither save nor cancel).
        const auto clicar = [](QPushButton *b) {
            // A disabled or hidden button still consumes F1 or F2, so the key never reaches other
            // widgets.
            if (b->isEnabled() && !b->isHidden())
                b->click();
            return true;
        };
        // Ctrl+F with a hidden close button returns false, so the key goes on to other handlers.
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
        p.btFEC->setVisible(false);
    }
    if (opcoes.aDireita) {
        p.pnFUN = p.btFEC ? PainelFuncoes(this, {p.btGRA, p.btCAN, p.btFEC}, true)
                          : PainelFuncoes(this, {p.btGRA, p.btCAN}, true);
        p.pnFUN->setObjectName(QStringLiteral("pnFUN"));
        EmpilharPaineis(this, {p.pnCAD, p.pnFUN});
        if (opcoes.esticarCadastro)
            static_cast<QBoxLayout *>(layout())->setStretchFactor(p.pnCAD, 1);
    } else {
        p.pnFUN = new QWidget(this);
        p.pnFUN->setObjectName(QStringLiteral("pnFUN"));
        auto *linha = new QHBoxLayout(p.pnFUN);
        // btFEC is null when comFechar is off, so the null check skips it.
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

void EditorRegistro::desligarDuranteEscolha(std::initializer_list<QAbstractButton *> botoes)
{
    for (QAbstractButton *b : botoes)
        m_botoesEscolha.append(b);
}

void EditorRegistro::iniciarEdicao()
{
    m_encerrando = false;
    CancelandoEdicao = false;
}

void EditorRegistro::prepararLinhaAnimal(Consulta &linha, Consulta &animais, const QString &condicao,
                                         const QVariantMap &parametros, const QString &chave,
                                         std::initializer_list<Consulta *> referencias)
{
    QStringList sql = animais.sql();
    if (linha.estado() == Consulta::Inserindo) {
        // Only the last part of the statement, its WHERE clause, is replaced; the rest of the data
        // set's SQL stays. On insert, the caller's condition and parameters decide which animals
        // can be chosen.
        sql.last() = QStringLiteral("WHERE ") + condicao;
        animais.definirSQL(sql);
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            animais.definirParametro(it.key(), it.value());
        if (linha.nulo(QStringLiteral("DATA")))
            linha.definirValor(QStringLiteral("DATA"), QDate::currentDate());
        // A new row left without a time gets the current time truncated to minutes; for example,
        // 14:37:52 becomes 14:37.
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
    const auto abrir = [](Consulta *c) {
        // An open data set is refreshed and a closed one is opened. A failure shows the database
        // error, and the remaining data sets are still opened.
        if (!(c->ativa() ? c->atualizar() : c->abrir()))
            TratarErroBD(c->ultimoErro(), c);
    };
    abrir(&animais);
    for (Consulta *c : referencias)
        abrir(c);
}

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
    // Returns true only when the window was closed as Perdida, telling the caller to stop.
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
    // The guarded pointer lets focus be restored only while the data set still exists and is still
    // being edited.
    QPointer<Consulta> guarda(&dados);
    if (!GravarRegistro(dados)) {
        falhaAoGravar(dados, dados.ultimoErro());
        if (foco && guarda && guarda->editando())
            foco->setFocus();
        return false;
    }
    // After a successful save the data set is refreshed, so it shows the stored row.
    dados.atualizar();
    return true;
}

bool EditorRegistro::gravarEFechar(Consulta &dados, QWidget *foco)
{
    if (!gravarTabela(dados, foco))
        return false;
    // Return 1 with Accepted marks a saved row for the caller.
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
    // servico receives a callback that posts the row and, on failure, writes the row's error text
    // into its argument. The result is Gravou when the service succeeds, and Encerrou when the
    // row's own error is classed NaoGravou and the window closes as lost. Anything else gives
    // Falhou, after showing either the database error or the text from erroServico.
    const bool gravou = servico([&dados, &erroDaLinha](QString &e) {
        if (dados.gravar())
            return true;
        erroDaLinha = true;
        e = dados.ultimoErro().text();
        return false;
    });
    if (gravou)
        return ResultadoServico::Gravou;
    // erroDaLinha separates a failure of the row's own post from a failure of the service around
    // it.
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
    CancelandoEdicao = true;
    if (dados && dados->editando())
        CancelarRegistro(*dados);
}

void EditorRegistro::fechar(int retorno, int resultado)
{
    RetornoDialogo = retorno;
    m_encerrando = true;
    done(resultado);
}

void EditorRegistro::reject()
{
    if (m_encerrando) {
        QDialog::reject();
        return;
    }
    cancelar();
}

void EditorRegistro::ligarBotoes(bool ligados)
{
    // Buttons already destroyed are skipped through the guarded pointers.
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
    // RetornoDialogo is cleared before the list runs, so a value left by an earlier dialog is not
    // taken as the choice.
    RetornoDialogo = 0;
    const bool escolheu = lista->exec() == QDialog::Accepted;
    ligarBotoes(true);
    // A choice counts only when the list was accepted and left a positive RetornoDialogo, which
    // becomes the result; for example, 17.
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
    // The picker's method runs through the meta-object. If the call cannot be made, chamou is
    // false and the result is empty.
    const bool chamou = QMetaObject::invokeMethod(picker, "escolherOnde", Q_RETURN_ARG(QVariant, id),
                                                  Q_ARG(QString, condicao), Q_ARG(QVariantMap, parametros));
    ligarBotoes(true);
    // An empty id or a non-positive RetornoDialogo also counts as no choice.
    if (!chamou || id.isNull() || RetornoDialogo <= 0)
        return {};
    return id;
}

} // namespace bovanta
