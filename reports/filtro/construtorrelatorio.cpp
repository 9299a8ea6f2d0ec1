#include "reports/filtro/construtorrelatorio.h"

#include "reports/filtro/esperamotor.h"
#include "reports/filtro/leiturarelatorio.h"
#include "reports/impressao/andamento.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/mensagens/mensagens.h"
#include "core/base/textos.h"

#include <QLoggingCategory>
#include <QSqlError>

#include <atomic>

namespace bovanta {

Q_LOGGING_CATEGORY(lcRelatorio, "bovanta.relatorio", QtWarningMsg)

RegistroTiposRelatorio &RegistroTiposRelatorio::global()
{
    static RegistroTiposRelatorio registro = [] {
        RegistroTiposRelatorio r;
        RegistrarTiposRelatorio(r);
        return r;
    }();
    return registro;
}

void RegistroTiposRelatorio::registrar(const QString &tipoListagem, Fabrica fabrica)
{
    m_fabricas[tipoListagem] = std::move(fabrica);
}

void RegistroTiposRelatorio::remover(const QString &tipoListagem)
{
    m_fabricas.erase(tipoListagem);
}

bool RegistroTiposRelatorio::existe(const QString &tipoListagem) const
{
    return m_fabricas.count(tipoListagem) > 0;
}

std::unique_ptr<TipoRelatorio> RegistroTiposRelatorio::criar(const QString &tipoListagem) const
{
    const auto i = m_fabricas.find(tipoListagem);
    return i == m_fabricas.end() ? nullptr : i->second();
}

QStringList RegistroTiposRelatorio::tipos() const
{
    QStringList t;
    for (const auto &[nome, fabrica] : m_fabricas)
        t << nome;
    return t;
}

bool PerguntarEstiloRelatorio(ExecucaoRelatorio &e, int legenda)
{
    if (!e.perguntas.tipoRelatorio)
        return true;
    const std::optional<int> estilo = e.perguntas.tipoRelatorio(legenda);
    if (!estilo)
        return false;
    e.estilo = *estilo;
    return true;
}

SqlRelatorio MontarSelecaoAnimais(const FiltroRelatorio &f, const QStringList &select,
                                  const QStringList &condicoesTipo, const QVariantMap &parametrosTipo,
                                  const QString &ordem)
{
    SqlRelatorio s;
    s.linhas = select;
    s.parametros = parametrosTipo;
    QStringList condicoes;
    const QString animais = FaixaAnimais(f, s.parametros);
    if (!animais.isEmpty())
        condicoes << animais;
    condicoes << condicoesTipo << CondicoesComuns(f, s.parametros);
    s.linhas << ClausulaWhere(condicoes);
    if (!ordem.isEmpty())
        s.linhas << ordem;
    return s;
}

namespace {

void RegistrarSql(const SqlRelatorio &sql)
{
    if (!lcRelatorio().isDebugEnabled())
        return;
    QStringList valores;
    for (auto i = sql.parametros.cbegin(); i != sql.parametros.cend(); ++i)
        valores << i.key() + QLatin1Char('=') + i.value().toString();
    qCDebug(lcRelatorio).noquote() << sql.texto() << "\n/* **PARAM** */\n" << valores.join(QLatin1Char('\n'));
}

// A parameter the statement names without a value is a fault of the kind's
// statement: it would be bound as null and the report would look valid with
// rows missing. It is shown and nothing runs.
bool ParametrosCompletos(const SqlRelatorio &sql)
{
    const QStringList sem = sql.parametrosSemValor();
    if (sem.isEmpty())
        return true;
    qCWarning(lcRelatorio).noquote() << "parameters without a value:" << sem.join(QStringLiteral(", ")) << '\n'
                                     << sql.texto();
    TratarErroBD(QSqlError(QString(), TextoIdioma(1417) + u' ' + sem.join(QStringLiteral(", ")),
                           QSqlError::StatementError));
    return false;
}

// Rows fetched into qrLISTA at a time, between two reports to the wait.
constexpr int LinhasPorBusca = 2048;

// The rows laid out as they are read; qrLISTA closed, its rows let go. A
// database error comes back in *erro (shown once the wait is over).
FimRelatorio ExecutarLendo(TipoRelatorio &tipo, ExecucaoRelatorio &e, Consulta &qrLISTA, QSqlError *erro)
{
    qrLISTA.fechar();
    const SqlRelatorio sql = tipo.montarSql(e);
    if (!ParametrosCompletos(sql))
        return FimRelatorio::Erro;
    RegistrarSql(sql);
    LeituraRelatorio leitura(qrLISTA.conexao());
    if (!leitura.abrir(sql)) {
        *erro = leitura.erro();
        return FimRelatorio::Erro;
    }
    try {
        if (leitura.vazia() && !tipo.aceitaVazio())
            return FimRelatorio::Vazio;
        return tipo.entregarLendo(e, leitura);
    } catch (const FalhaLeituraRelatorio &f) {
        *erro = f.erro;
        return FimRelatorio::Erro;
    }
}

} // namespace

bool AbrirListaRelatorio(Consulta &qrLISTA, const SqlRelatorio &sql)
{
    qrLISTA.fechar();
    qrLISTA.limparParametros();
    if (!qrLISTA.definirSQL(sql.linhas))
        return false;
    for (const QString &nome : Consulta::nomesParametros(sql.texto()))
        qrLISTA.definirParametro(nome, sql.parametro(nome));
    RegistrarSql(sql);
    // The statement runs and every row comes, a batch at a time, on a
    // thread of its own: meanwhile the report's wait shows how many came and
    // its Cancel answers, also while the engine works before the first row.
    std::atomic<qint64> lidas{0};
    bool aberta = false;
    try {
        ExecutarEmEspera(
            qrLISTA.conexao(),
            [&] {
                aberta = qrLISTA.abrir();
                if (!aberta)
                    return;
                while (qrLISTA.buscarMais(LinhasPorBusca) > 0)
                    lidas = qrLISTA.quantidadeCarregada();
            },
            &lidas);
    } catch (const RelatorioCancelado &) {
        qrLISTA.fechar();
        throw;
    }
    AndamentoRelatorio::linhas(qrLISTA.quantidadeCarregada());
    return aberta && !qrLISTA.ultimoErro().isValid();
}

FimRelatorio ExecutarRelatorio(const QString &tipoListagem, ExecucaoRelatorio &e, Consulta &qrLISTA)
{
    const std::unique_ptr<TipoRelatorio> tipo = RegistroTiposRelatorio::global().criar(tipoListagem);
    if (!tipo)
        return FimRelatorio::Cancelado;
    if (!tipo->perguntarOpcoes(e))
        return FimRelatorio::Cancelado;
    e.totalAnimais = e.totalMachos = e.totalFemeas = 0;
    FimRelatorio fim = FimRelatorio::Vazio;
    // The rows read and laid out under the wait; what is told to the user
    // once it is over.
    QSqlError erro;
    bool erroLista = false;
    try {
        const AndamentoRelatorio espera(e.janela);
        if (tipo->leEmParalelo(e)) {
            fim = ExecutarLendo(*tipo, e, qrLISTA, &erro);
        } else {
            const SqlRelatorio sql = tipo->montarSql(e);
            if (!ParametrosCompletos(sql))
                return FimRelatorio::Erro;
            if (!AbrirListaRelatorio(qrLISTA, sql)) {
                erroLista = true;
                fim = FimRelatorio::Erro;
            } else if (qrLISTA.quantidadeCarregada() > 0 || tipo->aceitaVazio()) {
                fim = tipo->entregar(e, qrLISTA);
            }
        }
    } catch (const RelatorioCancelado &) {
        // Nothing shown; the rows read so far let go.
        qrLISTA.fechar();
        return FimRelatorio::Cancelado;
    }
    if (erroLista) {
        TratarErroBD(qrLISTA.ultimoErro(), &qrLISTA);
        return FimRelatorio::Erro;
    }
    if (erro.isValid()) {
        TratarErroBD(erro);
        return FimRelatorio::Erro;
    }
    if (fim == FimRelatorio::Vazio)
        MostrarMensagem(false, 63);
    return fim;
}

} // namespace bovanta
