#include "maintenance/herdlift/atualizador.h"
#include "maintenance/herdlift/legendascontraditorias.h"

#include "core/base/textos.h"
#include "core/dados/conexao.h"
#include "core/dados/errobd.h"
#include "maintenance/herdlift/roteiro.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <set>

namespace bovanta::herdlift {

namespace {

// The engine's own words go to the log; the window shows the program's.
QString textoErro(const QSqlError &e)
{
    return TextoErroLegivel(TextoErroBD(e));
}

struct Comando
{
    QString arquivo;
    QString texto;
};

// The statements of the step's scripts of the country, in order. A step runs
// whole or not at all as far as its files go: false with `erro` at the
// first file that is missing or cannot be read.
bool lerComandos(const Passo &passo, const QString &pasta, bool br, std::vector<Comando> &comandos, QString &erro)
{
    for (const QString &nome : passo.scriptsDoPais(br)) {
        const QString arquivo = QDir(pasta).filePath(nome);
        if (!QFileInfo(arquivo).isFile()) {
            erro = QStringLiteral("Arquivo de atualização não encontrado / Archivo de actualización no "
                                  "encontrado: %1")
                       .arg(QDir::toNativeSeparators(arquivo));
            return false;
        }
        QStringList lidos;
        if (!ExecutorRoteiro::lerArquivo(arquivo, lidos, erro))
            return false;
        for (const QString &c : lidos)
            comandos.push_back({nome, c});
    }
    return true;
}

// The item of the template's description a schema object is.
ItemEsquema itemDoObjeto(const ObjetoEsquema &o)
{
    switch (o.tipo) {
    case ObjetoEsquema::Tabela:
        return {ItemEsquema::Tabela, o.nome};
    case ObjetoEsquema::Coluna:
    case ObjetoEsquema::Largura:
        return {ItemEsquema::Coluna, o.tabela + QLatin1Char('.') + o.nome};
    case ObjetoEsquema::Restricao: // the engine names a named constraint's index after it
    case ObjetoEsquema::Indice:
        return {ItemEsquema::Indice, o.nome};
    case ObjetoEsquema::Gerador:
        return {ItemEsquema::Gerador, o.nome};
    case ObjetoEsquema::Gatilho:
    case ObjetoEsquema::Procedimento:
    case ObjetoEsquema::Colacao:
        break;
    }
    return {ItemEsquema::Objeto, o.nome};
}

} // namespace

AtualizadorEsquema::AtualizadorEsquema(QSqlDatabase banco, QString pastaScripts, bool br)
    : m_banco(std::move(banco)), m_pasta(std::move(pastaScripts)), m_br(br)
{
}

bool AtualizadorEsquema::precisaExecutar(const Passo &passo, QString &erro)
{
    if (passo.sonda == TipoSonda::Nenhuma)
        return true;
    QSqlQuery q(m_banco);
    q.setForwardOnly(true);
    q.prepare(passo.sql);
    for (int i = 0; i < passo.parametros.size(); ++i)
        q.bindValue(QStringLiteral(":P%1").arg(i, 2, 10, QLatin1Char('0')), passo.parametros.at(i));
    if (!q.exec()) {
        erro = passo.sql + QLatin1Char('\n') + textoErro(q.lastError());
        return false;
    }
    int linhas = 0;
    bool colunaAchada = false;
    while (q.next()) {
        ++linhas;
        if (passo.sonda == TipoSonda::ColunaAusente && q.value(0).toString().trimmed() == passo.coluna) {
            colunaAchada = true;
            break;
        }
    }
    bool falta = true;
    switch (passo.sonda) {
    case TipoSonda::TabelaAusente:
    case TipoSonda::SemLinha:
        falta = linhas == 0;
        break;
    case TipoSonda::ColunaAusente:
        falta = !colunaAchada;
        break;
    case TipoSonda::ContagemDiferenteDeUm:
        falta = linhas != 1;
        break;
    case TipoSonda::ComLinha:
        falta = linhas > 0;
        break;
    case TipoSonda::Nenhuma:
        break;
    }
    if (falta)
        return true;
    // The probe finds the step's first change; the rest of what it makes
    // (every row, the values of a new column, every table, column, index and
    // generator of its scripts) is asked too, so that a step cut short is
    // run again.
    if (!passo.pendente.isEmpty()) {
        QSqlQuery resto(m_banco);
        resto.setForwardOnly(true);
        if (!resto.exec(passo.pendente)) {
            erro = passo.pendente + QLatin1Char('\n') + textoErro(resto.lastError());
            return false;
        }
        if (resto.next())
            return true;
    }
    return esquemaIncompleto(passo);
}

const QStringList &AtualizadorEsquema::comandos(const Passo &passo)
{
    const auto achado = m_comandos.find(passo.numero);
    if (achado != m_comandos.end())
        return achado->second;
    QStringList &textos = m_comandos[passo.numero];
    std::vector<Comando> lidos;
    QString erro;
    lerComandos(passo, m_pasta, m_br, lidos, erro);
    for (const Comando &c : lidos)
        textos << c.texto;
    return textos;
}

bool AtualizadorEsquema::esquemaIncompleto(const Passo &passo)
{
    ExecutorRoteiro executor(m_banco);
    const QStringList &textos = comandos(passo);
    return std::any_of(textos.begin(), textos.end(), [&](const QString &c) {
        return !ObjetosDoComando(c).empty() && !executor.jaAplicado(c);
    });
}

void AtualizadorEsquema::mapear()
{
    if (m_mapeado)
        return;
    m_mapeado = true;
    const auto anotar = [this](const ItemEsquema &item, int passo) {
        std::vector<int> &passos = m_passos[item];
        if (std::find(passos.begin(), passos.end(), passo) == passos.end())
            passos.push_back(passo);
    };
    for (const Passo &passo : PassosAtualizacao()) {
        for (const QString &c : comandos(passo)) {
            for (const ObjetoEsquema &o : ObjetosDoComando(c))
                anotar(itemDoObjeto(o), passo.numero);
            if (const std::optional<LinhaFixa> linha = LinhaFixaDoComando(c)) {
                if (!m_passos.count(linha->item()))
                    m_linhas.push_back(*linha);
                anotar(linha->item(), passo.numero);
            }
        }
    }
}

const std::vector<LinhaFixa> &AtualizadorEsquema::linhasFixas()
{
    mapear();
    return m_linhas;
}

std::vector<int> AtualizadorEsquema::passosQueFazem(const ItemEsquema &item)
{
    mapear();
    const auto achado = m_passos.find(item);
    return achado == m_passos.end() ? std::vector<int>{} : achado->second;
}

bool AtualizadorEsquema::conferir(std::vector<Diferenca> &diferencas, QString &erro)
{
    if (!m_modelo) {
        DescricaoEsquema modelo;
        if (!DescreverModelo(QDir(m_pasta).filePath(QLatin1String(ArquivoModelo)), linhasFixas(), modelo, erro))
            return false;
        m_modelo = std::move(modelo);
    }
    DescricaoEsquema banco;
    if (!DescreverEsquema(m_banco, linhasFixas(), banco, erro))
        return false;
    diferencas = CompararComModelo(*m_modelo, banco);
    return true;
}

bool AtualizadorEsquema::concluir(ResultadoAtualizacao &r)
{
    // Each difference named with the steps that make it.
    const auto nomear = [this](const std::vector<Diferenca> &diferencas, QStringList &nomes, std::set<int> &passos) {
        for (const Diferenca &d : diferencas) {
            const std::vector<int> fazem = passosQueFazem(d.item);
            QStringList numeros;
            for (int n : fazem) {
                numeros << QString::number(n);
                passos.insert(n);
            }
            nomes << (fazem.empty() ? TextoIdioma(1538).arg(TextoDiferenca(d))
                                    : TextoIdioma(1537).arg(TextoDiferenca(d), numeros.join(QStringLiteral(", "))));
        }
    };
    std::vector<Diferenca> diferencas;
    if (!conferir(diferencas, r.erro))
        return false;
    if (diferencas.empty())
        return true;
    std::set<int> passos;
    nomear(diferencas, r.faltavam, passos);
    // The steps that make what is missing run again, whatever their probe
    // says, in their order.
    for (const Passo &passo : PassosAtualizacao()) {
        if (!passos.count(passo.numero))
            continue;
        if (aoIniciarPasso)
            aoIniciarPasso(passo.numero);
        if (!executarPasso(passo, r.erro)) {
            r.passoFalho = passo.numero;
            return false;
        }
        r.repetidos.push_back(passo.numero);
    }
    if (!passos.empty() && !conferir(diferencas, r.erro))
        return false;
    if (diferencas.empty())
        return true;
    passos.clear();
    nomear(diferencas, r.faltando, passos);
    r.erro = TextoIdioma(1539).arg(QDir::toNativeSeparators(QDir(m_pasta).absoluteFilePath(QLatin1String(ArquivoModelo))))
             + QLatin1Char('\n') + r.faltando.join(QLatin1Char('\n'));
    return false;
}

bool AtualizadorEsquema::executarPasso(const Passo &passo, QString &erro)
{
    // A step runs whole or not at all as far as its files go: a missing file
    // refuses the step before any of its scripts runs.
    std::vector<Comando> lidos;
    if (!lerComandos(passo, m_pasta, m_br, lidos, erro))
        return false;
    std::vector<Comando> esquema;
    std::vector<Comando> dados;
    for (Comando &c : lidos)
        (ComandoDeEsquema(c.texto) ? esquema : dados).push_back(std::move(c));
    ExecutorRoteiro executor(m_banco);
    const auto executar = [&](const Comando &c) {
        QString motivo;
        if (executor.executarComando(c.texto, motivo))
            return true;
        erro = c.arquivo + QStringLiteral(": ") + motivo;
        return false;
    };
    // The engine uses no object in the transaction that made it: the schema
    // changes are committed one by one (each is skipped when it is there, so
    // a step cut among them goes on where it stopped), ...
    for (const Comando &c : esquema) {
        const int antes = executor.executados();
        if (!executar(c))
            return false;
        if (executor.executados() != antes && aoConfirmar)
            aoConfirmar();
    }
    if (dados.empty() && passo.renomesDoPais(m_br).empty())
        return true;
    // ... then every row of the step, its task captions included, is written
    // in one transaction: all of them or none.
    if (!m_banco.transaction()) {
        erro = textoErro(m_banco.lastError());
        return false;
    }
    bool ok = true;
    for (const Comando &c : dados)
        if (!(ok = executar(c)))
            break;
    for (const RenomeTarefa &r : passo.renomesDoPais(m_br)) {
        if (!ok)
            break;
        QSqlQuery q(m_banco);
        q.prepare(QLatin1String(r.espanhol ? SqlTarefasES : SqlTarefasBR));
        q.bindValue(QStringLiteral(":P00"), r.tarefa);
        q.bindValue(QStringLiteral(":P01"), r.texto);
        if (!(ok = q.exec()))
            erro = QStringLiteral("tarefa %1: %2").arg(r.tarefa).arg(textoErro(q.lastError()));
    }
    if (ok && !m_banco.commit()) {
        ok = false;
        erro = textoErro(m_banco.lastError());
    }
    if (!ok) {
        m_banco.rollback();
        return false;
    }
    if (aoConfirmar)
        aoConfirmar();
    return true;
}

ResultadoAtualizacao AtualizadorEsquema::executar()
{
    ResultadoAtualizacao r;
    r.conectou = m_banco.isOpen();
    if (!r.conectou)
        return r;
    for (const Passo &passo : PassosAtualizacao()) {
        if (aoIniciarPasso)
            aoIniciarPasso(passo.numero);
        QString erro;
        const bool executar = precisaExecutar(passo, erro);
        if (!erro.isEmpty() || (executar && !executarPasso(passo, erro))) {
            r.passoFalho = passo.numero;
            r.erro = erro;
            return r;
        }
        if (executar)
            r.executados.push_back(passo.numero);
    }
    // Done only when the farm is the template's.
    if (!concluir(r))
        return r;
    r.concluido = true;
    QString erro;
    r.legendasContraditorias = LegendasContraditorias(m_banco, &erro);
    if (!erro.isEmpty())
        r.legendasContraditorias << QStringLiteral("As legendas não puderam ser conferidas: ") + erro;
    return r;
}

ResultadoAtualizacao AtualizarEsquema(const QString &pastaPrograma, bool br, const std::function<void(int)> &aoIniciarPasso)
{
    const QString nomeConexao = QStringLiteral("herdlift-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ResultadoAtualizacao r;
    {
        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nomeConexao);
        QString erro;
        if (!ConectarBanco(banco, pastaPrograma, &erro)) {
            r.erro = erro;
        } else {
            AtualizadorEsquema atualizador(banco, pastaPrograma, br);
            atualizador.aoIniciarPasso = aoIniciarPasso;
            r = atualizador.executar();
            banco.close();
        }
    }
    QSqlDatabase::removeDatabase(nomeConexao);
    return r;
}

} // namespace bovanta::herdlift
