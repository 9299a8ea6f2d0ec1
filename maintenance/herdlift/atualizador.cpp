#include "maintenance/herdlift/atualizador.h"
#include "maintenance/herdlift/legendascontraditorias.h"

#include "core/dados/conexao.h"
#include "core/dados/errobd.h"
#include "maintenance/herdlift/roteiro.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace bovanta::herdlift {

namespace {

// The engine's own words go to the log; the window shows the program's.
QString textoErro(const QSqlError &e)
{
    return TextoErroLegivel(TextoErroBD(e));
}

} // namespace

AtualizadorEsquema::AtualizadorEsquema(QSqlDatabase banco, QString pastaScripts, bool br)
    : m_banco(std::move(banco)), m_pasta(std::move(pastaScripts)), m_br(br)
{
}

bool AtualizadorEsquema::precisaExecutar(const Passo &passo, QString &erro) const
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
    if (falta || passo.pendente.isEmpty())
        return falta;
    // The probe finds the step's first change; the rest of what it makes
    // (every row, the values of a new column) is asked too, so that a step
    // cut short is run again.
    QSqlQuery resto(m_banco);
    resto.setForwardOnly(true);
    if (!resto.exec(passo.pendente)) {
        erro = passo.pendente + QLatin1Char('\n') + textoErro(resto.lastError());
        return false;
    }
    return resto.next();
}

bool AtualizadorEsquema::executarPasso(const Passo &passo, QString &erro)
{
    // A step runs whole or not at all as far as its files go: a missing file
    // refuses the step before any of its scripts runs.
    struct Comando
    {
        QString arquivo;
        QString texto;
    };
    std::vector<Comando> esquema;
    std::vector<Comando> dados;
    for (const QString &nome : passo.scriptsDoPais(m_br)) {
        const QString arquivo = QDir(m_pasta).filePath(nome);
        if (!QFileInfo(arquivo).isFile()) {
            erro = QStringLiteral("Arquivo de atualização não encontrado / Archivo de actualización no "
                                  "encontrado: %1")
                       .arg(QDir::toNativeSeparators(arquivo));
            return false;
        }
        QStringList comandos;
        if (!ExecutorRoteiro::lerArquivo(arquivo, comandos, erro))
            return false;
        for (const QString &c : comandos)
            (ComandoDeEsquema(c) ? esquema : dados).push_back({nome, c});
    }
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
    for (const Comando &c : esquema)
        if (!executar(c))
            return false;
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
    if (!ok)
        m_banco.rollback();
    return ok;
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
