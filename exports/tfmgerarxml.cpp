/*
 * Two export dialogs share one base dialog that lists work sessions in a combo box and offers F1
 * (generate) and F2 (cancel), both as buttons and as unmodified key presses. Each subclass adds
 * its radio options through opcao and overrides montar to turn the checked option into a SAG or
 * TRAZACRUZ message built by ExportacaoXml. gerar then runs the fixed sequence: check a session is
 * chosen, ask for a file name, build the message, write the file, and report. Sessions are
 * reloaded from the database each time the dialog is shown.
 */
#include "exports/tfmgerarxml.h"

#include "core/dados/errobd.h"
#include "core/base/gravacaoarquivo.h"
#include "core/janelas/desktop.h"
#include "core/janelas/teclas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/tratadorerros.h"
#include "core/base/textos.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bovanta {

// Subclasses add their fields and options to m_campos, the layout of the data panel; the two
// buttons sit in the function panel below it.
JanelaGerarXml::JanelaGerarXml(QString conexao, const QString &legenda, QString tituloArquivo, QWidget *pai)
    : QDialog(pai)
    , m_conexao(std::move(conexao))
    , m_tituloArquivo(std::move(tituloArquivo))
{
    setWindowTitle(legenda);
    auto *dados = new QWidget(this);
    m_campos = new QVBoxLayout(dados);
    auto *linhaSessao = new QHBoxLayout;
    labeFazenda = CriarWidget<QLabel>(dados, "labeFazenda", QStringLiteral("Sesión de Trabajo :"));
    cbSessao = CriarWidget<QComboBox>(dados, "cbSessao");
    cbSessao->setMinimumWidth(320);
    labeFazenda->setBuddy(cbSessao);
    linhaSessao->addWidget(labeFazenda);
    linhaSessao->addWidget(cbSessao, 1);
    m_campos->addLayout(linhaSessao);

    btGRA = CriarWidget<QPushButton>(this, "btGRA", QStringLiteral("F1 - Generar"));
    btCAN = CriarWidget<QPushButton>(this, "btCAN", QStringLiteral("F2 - Cancelar"));
    QWidget *pnFUN = PainelFuncoes(this, {btGRA, btCAN}, true);
    EmpilharPaineis(this, {dados, pnFUN});

    connect(btGRA, &QPushButton::clicked, this, &JanelaGerarXml::gerar);
    connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        // With any modifier held, the key passed is 0, which matches neither F1 nor F2, so
        // Shift+F1 and the like do nothing.
        return TeclaDeBotao(SemModificador(e->modifiers()) ? e->key() : 0, {{Qt::Key_F1, btGRA}, {Qt::Key_F2, btCAN}});
    });
}

QRadioButton *JanelaGerarXml::opcao(const char *nome, const QString &texto)
{
    // All options share one parent, so Qt's default auto-exclusivity keeps at most one checked.
    auto *r = CriarWidget<QRadioButton>(m_campos->parentWidget(), nome, texto);
    // Only the first option created starts checked, because the list is still empty at that point.
    r->setChecked(m_opcoes.isEmpty());
    m_opcoes.append(r);
    m_campos->addWidget(r);
    return r;
}

void JanelaGerarXml::showEvent(QShowEvent *evento)
{
    // The sessions are refreshed on every show, before the base class handles the event.
    carregarSessoes();
    QDialog::showEvent(evento);
}

void JanelaGerarXml::carregarSessoes()
{
    // The selection is restored by session id; if that session is gone, or there was none,
    // findData gives -1 and nothing is selected.
    const std::optional<int> anterior = sessao();
    ExportacaoXml exportacao(m_conexao);
    const auto lista = exportacao.sessoes();
    if (!lista) {
        // On a database error the combo keeps its old items.
        TratarErroBD(exportacao.ultimoErro());
        return;
    }
    cbSessao->clear();
    for (const SessaoTrabalho &s : *lista)
        cbSessao->addItem(s.texto, s.id);
    cbSessao->setCurrentIndex(anterior ? cbSessao->findData(*anterior) : -1);
}

std::optional<int> JanelaGerarXml::sessao() const
{
    // Index -1 means no session is chosen, which gerar refuses.
    if (cbSessao->currentIndex() < 0)
        return std::nullopt;
    return cbSessao->currentData().toInt();
}

bool JanelaGerarXml::gerar()
{
    const std::optional<int> id = sessao();
    // The check comes before the save dialog, so no file is asked for without a session.
    if (!id) {
        MostrarTexto(AcaoErro::TextoSimples, QStringLiteral("Seleccione la sessión"));
        return false;
    }
    const QString arquivo =
        Desktop().arquivoParaGravar(this, m_tituloArquivo, QStringLiteral("XML (*.xml)"), QStringLiteral("xml"));
    // An empty name means the dialog was cancelled; nothing is written and the window stays open.
    if (arquivo.isEmpty())
        return false;

    ExportacaoXml exportacao(m_conexao);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<ResultadoXml> r = montar(exportacao, *id);
    QString erro;
    // The file is written only when the message was built, and erro then receives the reason for
    // any failure.
    const bool gravado = r && GravarArquivo(arquivo, r->conteudo, &erro);
    // The wait cursor is restored before any message box is shown.
    QApplication::restoreOverrideCursor();
    if (!r) {
        TratarErroBD(exportacao.ultimoErro());
        return false;
    }
    if (!gravado) {
        MostrarTexto(AcaoErro::CaixaErro, TextoArquivoNaoGravado(arquivo, erro));
        return false;
    }
    QString texto = QStringLiteral("Éxito : ") + arquivo;
    // The count of left-out rows is added only when it is above zero.
    if (r->semAnimal > 0)
        texto += QStringLiteral("\nFilas sin animal omitidas : ") + QString::number(r->semAnimal);
    MostrarTexto(AcaoErro::TextoSimples, texto);
    accept();
    return true;
}

TfmGerarXMLSag::TfmGerarXMLSag(const QString &conexao, QWidget *pai)
    : JanelaGerarXml(conexao, QStringLiteral("Módulo GenSag"), QStringLiteral("Pradelinko genSAG"), pai)
{
    setObjectName(QStringLiteral("fmGerarXMLSag"));
    rbutRegistro = opcao("rbutRegistro", QStringLiteral("Ingreso animal (registro)"));
    rbutBaixa = opcao("rbutBaixa", QStringLiteral("Baja animal"));
    rbutTroca = opcao("rbutTroca", QStringLiteral("Cambio identificación"));
    rbutMovimento = opcao("rbutMovimento", QStringLiteral("Movimiento"));
}

std::optional<ResultadoXml> TfmGerarXMLSag::montar(ExportacaoXml &exportacao, int sessao)
{
    // When none of the three options is checked, the message falls back to Registro.
    const MensagemSag m = rbutBaixa->isChecked()   ? MensagemSag::Baixa
                          : rbutTroca->isChecked() ? MensagemSag::TrocaIdent
                          : rbutMovimento->isChecked() ? MensagemSag::Movimento
                                                       : MensagemSag::Registro;
    return exportacao.sag(sessao, m);
}

TfmGerarXMLCruz::TfmGerarXMLCruz(const QString &conexao, QWidget *pai)
    : JanelaGerarXml(conexao, QStringLiteral("Módulo GenCruz"), QStringLiteral("Pradelinko genCruz"), pai)
{
    setObjectName(QStringLiteral("fmGerarXMLCruz"));
    auto *linhaData = new QHBoxLayout;
    QWidget *dados = m_campos->parentWidget();
    labeData = CriarWidget<QLabel>(dados, "labeData", QStringLiteral("Fecha - Registro"));
    editData = CriarWidget<QLineEdit>(dados, "editData");
    // dd/mm/yyyy, the year of two digits or four.
    editData->setInputMask(QStringLiteral("00/00/9900;_"));
    // With the two slashes, the length is ten characters.
    editData->setMaxLength(10);
    labeData->setBuddy(editData);
    labeExemplo = CriarWidget<QLabel>(dados, "labeExemplo", QStringLiteral("Ejemplo : 15/06/2012 (dato opcional)"));
    linhaData->addWidget(labeData);
    linhaData->addWidget(editData);
    linhaData->addWidget(labeExemplo, 1);
    m_campos->addLayout(linhaData);

    rbutRegistro = opcao("rbutRegistro", QStringLiteral("Ingreso animal (registro)"));
    rbutBaixa = opcao("rbutBaixa", QStringLiteral("Baja animal"));
    rbutVacina = opcao("rbutVacina", QStringLiteral("Vacunación"));
    rbutTratamento = opcao("rbutTratamento", QStringLiteral("Tratamiento"));
    rbutTroca = opcao("rbutTroca", QStringLiteral("Cambio identificación"));
    rbutEntrada = opcao("rbutEntrada", QStringLiteral("Movimiento entrada"));
    rbutSaida = opcao("rbutSaida", QStringLiteral("Movimiento salida"));
}

std::optional<ResultadoXml> TfmGerarXMLCruz::montar(ExportacaoXml &exportacao, int sessao)
{
    const std::pair<QRadioButton *, MensagemCruz> opcoes[] = {
        {rbutBaixa, MensagemCruz::Baixa},           {rbutVacina, MensagemCruz::Vacinas},
        {rbutTratamento, MensagemCruz::Tratamento}, {rbutTroca, MensagemCruz::TrocaIdent},
        {rbutEntrada, MensagemCruz::Entrada},       {rbutSaida, MensagemCruz::Saida},
    };
    MensagemCruz m = MensagemCruz::Registro;
    // A later checked button would override an earlier one, but exclusivity leaves at most one
    // checked; if none is, Registro stays.
    for (const auto &[botao, mensagem] : opcoes) {
        if (botao->isChecked())
            m = mensagem;
    }
    // The field's text goes as typed, including the blank mask "  /  /    " when no date was
    // entered.
    return exportacao.cruz(sessao, m, DataDigitadaXml(editData->text()));
}

} // namespace bovanta
