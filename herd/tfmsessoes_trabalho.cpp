/*
 * Lists the work sessions with their totals and lets the user add or rename a session's
 * description, open the window of the session's kind, delete a session and export one to a file.
 * The constructor resets the condition to every session and opens or refreshes qrSPE. Searches
 * close the query, set a new condition and reopen it, and only while browsing. executarEditor,
 * escolherArquivo and mostrarJanela hold the modal steps so they can be replaced. habilitarEdicao
 * decides from DestinoDaSessao and the window registry whether F2 and the double click work, and
 * is run again after each change.
 */
#include "herd/tfmsessoes_trabalho.h"

#include "core/base/configuracoes.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/dados/modeloconsulta.h"
#include "herd/delegadonumero.h"
#include "core/janelas/botoes.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "herd/sessoestrabalho.h"
#include "register/tfmgeral.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>

namespace bovanta {

namespace {

constexpr unsigned MensagemJanelaIndisponivel = 930;
constexpr unsigned MensagemArquivoNaoGravado = 931;
constexpr unsigned MensagemCaracteresSemCodificacao = 974;

} // namespace

TfmSESSOES_TRABALHO::TfmSESSOES_TRABALHO(Consulta *qrSPE, Consulta *curExportarSessao, QWidget *pai)
    : ListaPesquisa(qrSPE, pai), m_qrSPE(qrSPE), m_cursor(curExportarSessao)
{
    setObjectName(QStringLiteral("fmSESSOES_TRABALHO"));
    setWindowTitle(TextoIdioma(790));

    // The editor's return value is passed back by this default, but editarDescricao ignores it.
    executarEditor = [](TfmGERAL &editor, const ChamadaGeral &chamada) { return editor.executar(chamada); };
    escolherArquivo = [](QWidget *janela, const QString &proposta) {
        return QFileDialog::getSaveFileName(janela, TextoIdioma(465), proposta, TextoIdioma(1455));
    };
    mostrarJanela = [](QDialog *janela) { janela->exec(); };

    const std::pair<const char *, int> titulos[] = {
        {"DATA", 4}, {"HORA", 224}, {"DESCRICAO", 247}, {"TOTAL_PESO", 791}, {"TOTAL_PES", 35},
        {"TOTAL_SANIT", 46}, {"TOTAL_REP", 293}, {"TOTAL_MOV", 41}, {"TOTAL_ANIMAIS", 421},
    };
    for (const auto &[coluna, texto] : titulos)
        m_qrSPE->definirTitulo(QLatin1String(coluna), TextoIdioma(texto));
    m_qrSPE->definirVisivel(QStringLiteral("ID_SESSAO"), false);
    // Date order sorts by date and then time; the other order sorts by description.
    m_qrSPE->definirOrdenacoes({
        TextoIdioma(4) + QStringLiteral("=DATA DESC, HORA DESC;DATA DESC, HORA DESC"),
        TextoIdioma(247) + QStringLiteral("=DESCRICAO;DESCRICAO DESC"),
    });
    m_qrSPE->selecionarOrdenacao(1);
    cbPES->clear();
    cbPES->addItems(m_qrSPE->nomesOrdenacoes());
    // A search of an earlier opening does not hide sessions from this one.
    // The list stays open between openings: read it again under the cleared condition.
    m_qrSPE->substituirCondicao(QStringLiteral("WHERE 1 = 1"));
    // An open query is refreshed under the new condition, and a closed one is opened.
    if (!(m_qrSPE->ativa() ? m_qrSPE->atualizar() : m_qrSPE->abrir()))
        TratarErroBD(m_qrSPE->ultimoErro());
    gdGRID->setItemDelegate(new DelegadoNumero({QStringLiteral("TOTAL_PESO")}, m_modelo, gdGRID));

    botoesEdicao();
    btREN = botaoFuncao("btREN", QStringLiteral("F4 - ") + TextoIdioma(880), TextoIdioma(881), Qt::Key_F4,
                        [this] { renomear(); });
    btExportar = botaoFuncao("btExportar", QStringLiteral("F6 - ") + TextoIdioma(886), TextoIdioma(465), Qt::Key_F6,
                             [this] { exportar(); });
    botaoFechar();
    // The double click follows btEDT's enabled state, so it cannot get past habilitarEdicao.
    connect(gdGRID, &QTableView::doubleClicked, this, [this] {
        if (btEDT->isEnabled())
            abrirLista();
    });
    resize(900, 480);
}

void TfmSESSOES_TRABALHO::showEvent(QShowEvent *evento)
{
    habilitarEdicao();
    mudarOrdenacao(qMax(0, qAbs(m_qrSPE->ordenacao()) - 1));
    // Width is the sum of the column widths plus 10, capped at the screen width minus 10, and the
    // window never shrinks. For example, columns of 960 on a 900-wide screen give 890, and a
    // 900-wide window stays at 900.
    int largura = 10;
    for (int c = 0; c < gdGRID->horizontalHeader()->count(); ++c)
        largura += gdGRID->horizontalHeader()->sectionSize(c);
    if (const QScreen *tela = screen())
        largura = qMin(largura, tela->availableGeometry().width() - 10);
    resize(qMax(largura, width()), height());
    ListaPesquisa::showEvent(evento);
}

void TfmSESSOES_TRABALHO::habilitarEdicao()
{
    // A kind whose list is not built yet keeps F2 off (and says so when asked).
    const auto destino = DestinoDaSessao(ModoOperacao, TipoEventoSanitario, QString());
    const bool disponivel = destino && RegistroJanelas::global().disponivel(destino->classe);
    btEDT->setProperty(PropriedadeTag, disponivel ? 1 : 0);
    btEDT->setEnabled(disponivel);
}

bool TfmSESSOES_TRABALHO::haSessao() const
{
    return m_qrSPE->ativa() && m_qrSPE->linhaAtual() >= 0 && !m_qrSPE->nulo(QStringLiteral("ID_SESSAO"));
}

void TfmSESSOES_TRABALHO::pesquisar()
{
    // Works only while browsing; the query is closed before the condition is rebuilt.
    if (!m_qrSPE->ativa() || m_qrSPE->estado() != Consulta::Navegando)
        return;
    setUpdatesEnabled(false);
    m_qrSPE->fechar();
    condicaoDataOuDescricao();
    reabrir();
    setUpdatesEnabled(true);
}

void TfmSESSOES_TRABALHO::pesquisarDia()
{
    if (!m_qrSPE->ativa() || m_qrSPE->estado() != Consulta::Navegando)
        return;
    setUpdatesEnabled(false);
    m_qrSPE->fechar();
    // The day search replaces the whole condition with one date.
    m_qrSPE->substituirCondicao(QStringLiteral("WHERE DATA = :P00"));
    m_qrSPE->definirParametro(QStringLiteral("P00"), m_pesquisa->inicio->date());
    reabrir();
    setUpdatesEnabled(true);
}

void TfmSESSOES_TRABALHO::atualizarLista()
{
    if (m_qrSPE->ativa() && m_qrSPE->estado() == Consulta::Navegando && !m_qrSPE->atualizar())
        TratarErroBD(m_qrSPE->ultimoErro());
}

void TfmSESSOES_TRABALHO::editarDescricao(bool novo)
{
    // A new session needs no chosen row, but a rename does.
    if (!novo && !linhaEscolhida(haSessao()))
        return;
    HabilitarBotoes(this, false);
    // Insert or edit must start before the editor opens; on failure the error is shown and no
    // editor opens.
    const bool comecou = novo ? m_qrSPE->inserir() : m_qrSPE->editar();
    if (!comecou) {
        TratarErroBD(m_qrSPE->ultimoErro());
    } else {
        if (novo) {
            // A new session is stamped with the current date and time, which its description
            // editor does not ask for.
            m_qrSPE->definirValor(QStringLiteral("DATA"), QDate::currentDate());
            m_qrSPE->definirValor(QStringLiteral("HORA"), QTime::currentTime());
        }
        TfmGERAL editor(this);
        ChamadaGeral chamada;
        chamada.tabela = m_qrSPE;
        chamada.titulo = TextoIdioma(790) + QStringLiteral(" - ") + TextoIdioma(novo ? 190 : 191);
        chamada.modo = ModoGeral::SemCodigo;
        // The return value is not used; what happened is judged by whether the row is still being
        // edited.
        executarEditor(editor, chamada);
        // Whatever the editor did, no row stays pending behind the list.
        if (m_qrSPE->editando())
            CancelarRegistro(*m_qrSPE);
    }
    HabilitarBotoes(this, true);
    habilitarEdicao();
}

void TfmSESSOES_TRABALHO::incluir()
{
    editarDescricao(true);
}

void TfmSESSOES_TRABALHO::renomear()
{
    editarDescricao(false);
}

void TfmSESSOES_TRABALHO::abrirLista()
{
    if (!linhaEscolhida(haSessao()))
        return;
    const QString descricao = m_qrSPE->valor(QStringLiteral("DESCRICAO")).toString();
    // Unlike habilitarEdicao, the row's description is passed here, so the destination can depend
    // on it.
    const auto destino = DestinoDaSessao(ModoOperacao, TipoEventoSanitario, descricao);
    QDialog *janela = destino ? RegistroJanelas::global().obter(destino->classe) : nullptr;
    if (!janela) {
        MostrarMensagem(false, MensagemJanelaIndisponivel);
        return;
    }
    // The tag, title, session id and corral panel are set only when the destination provides them.
    if (destino->tag)
        janela->setProperty("Tag", *destino->tag);
    if (!destino->titulo.isEmpty())
        janela->setWindowTitle(destino->titulo);
    if (destino->moduloManejo) {
        janela->setProperty("IdSessao", m_qrSPE->valor(QStringLiteral("ID_SESSAO")).toString());
        if (QWidget *painel = janela->findChild<QWidget *>(QStringLiteral("paneCurral")))
            painel->setVisible(destino->painelCurral);
    }
    // The key is taken before the window runs, so the same row can be found again after the
    // refresh.
    const QVariant sessao = m_qrSPE->valor(QStringLiteral("ID_SESSAO"));
    mostrarJanela(janela);
    // What was recorded changes the totals.
    atualizarLista();
    m_qrSPE->localizar(QStringLiteral("ID_SESSAO"), sessao);
}

void TfmSESSOES_TRABALHO::excluir()
{
    if (!linhaEscolhida(haSessao()))
        return;
    HabilitarBotoes(this, false);
    // Three outcomes: a database error is shown; a refusal shows its message with the report after
    // two line breaks; otherwise the delete goes ahead.
    const RecusaExclusaoSessao recusa = RecusaExcluirSessao(m_qrSPE->banco(),
                                                           m_qrSPE->valor(QStringLiteral("ID_SESSAO")));
    if (recusa.erro.isValid()) {
        TratarErroBD(recusa.erro);
    } else if (recusa.mensagem) {
        MostrarMensagem(false, recusa.mensagem, QStringLiteral("\r\r") + recusa.relatorio);
    } else {
        // The question, the delete in one transaction, and a database error shown.
        ExcluirRegistro(*m_qrSPE, 3);
    }
    HabilitarBotoes(this, true);
    habilitarEdicao();
}

void TfmSESSOES_TRABALHO::exportar()
{
    if (!linhaEscolhida(haSessao()))
        return;
    // The proposed file name is made from the session's description.
    const QString proposta = NomeArquivoExportacao(m_qrSPE->valor(QStringLiteral("DESCRICAO")).toString());
    QString caminho = escolherArquivo(this, proposta);
    if (caminho.isEmpty())
        return;
    // A name with no suffix gets ".csv", so "sessao" becomes "sessao.csv" while "sessao.txt" is
    // kept.
    if (QFileInfo(caminho).suffix().isEmpty())
        caminho += QStringLiteral(".csv");
    QSqlError erro;
    QStringList semCodificacao;
    // The whole export is built in memory before anything is written, so a query error or a text
    // that cannot be encoded leaves no file.
    const auto bytes = ExportacaoSessao(*m_cursor, m_qrSPE->valor(QStringLiteral("ID_SESSAO")), RotuloBrinco, &erro,
                                        &semCodificacao);
    if (!bytes) {
        TratarErroBD(erro);
        return;
    }
    if (!semCodificacao.isEmpty()) {
        // Nothing written rather than texts changed without a word.
        MostrarMensagem(false, MensagemCaracteresSemCodificacao, QStringLiteral("\r") + semCodificacao.join(QStringLiteral(", ")));
        return;
    }
    QString motivo;
    // A write failure is logged and shown with the native path and the reason.
    if (!GravarArquivo(caminho, *bytes, &motivo)) {
        RegistrarFalhaArquivo(caminho, motivo);
        MostrarMensagem(false, MensagemArquivoNaoGravado,
                        QStringLiteral("\r") + QDir::toNativeSeparators(caminho) + QStringLiteral("\r") + MotivoArquivo(motivo));
    }
}

} // namespace bovanta
