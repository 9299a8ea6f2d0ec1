#include "reports/filtro/leiturarelatorio.h"

#include "core/dados/conexao.h"
#include "core/dados/consulta.h"
#include "core/dados/motorbd.h"
#include "core/dados/transacao.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace bovanta {

namespace {

// Rows fetched before they are handed over, and blocks that may wait.
constexpr int LinhasPorBloco = 512;
constexpr size_t BlocosEmEspera = 32;

} // namespace

struct LeituraRelatorio::Estado
{
    // Values of whole rows one after the other.
    using Bloco = std::vector<QVariant>;

    QString conexao;
    std::optional<QSqlQuery> consulta;
    QSqlError erroAbrir;
    QStringList colunas;
    int largura = 0;

    std::mutex mutex;
    std::condition_variable mudou;
    std::deque<Bloco> blocos;
    bool fim = false;    // the reading thread is done
    std::atomic<bool> parar = false; // the reading is to stop
    std::optional<QSqlError> falha;
    std::thread trabalho;

    // The row being read: a block taken from the queue, the row's place in it.
    Bloco atual;
    size_t inicio = 0;
    bool comecou = false;     // a row was asked for
    bool primeiroLido = false; // the first block was waited for
    bool semLinhas = false;

    static const QVariant &nulo()
    {
        static const QVariant v;
        return v;
    }

    // The reading thread: blocks of rows into the queue until the last row,
    // an error, or a stop.
    void ler()
    {
        QSqlQuery &q = *consulta;
        Bloco bloco;
        bloco.reserve(size_t(LinhasPorBloco * largura));
        std::optional<QSqlError> erro;
        bool parado = false;
        for (;;) {
            bool linha = false;
            // A stop asked for while a block was filled ends it here.
            parado = parar;
            if (parado)
                break;
            LimparCodigosMotor();
            linha = q.next();
            if (linha) {
                for (int i = 0; i < largura; ++i)
                    bloco.push_back(q.value(i));
            } else if (q.lastError().isValid()) {
                erro = ComCodigosMotor(q.lastError());
            }
            if (!linha || bloco.size() >= size_t(LinhasPorBloco * largura)) {
                std::unique_lock trava(mutex);
                mudou.wait(trava, [this] { return parar || blocos.size() < BlocosEmEspera; });
                parado = parar;
                if (parado)
                    break;
                if (!bloco.empty())
                    blocos.push_back(std::move(bloco));
                bloco = Bloco();
                bloco.reserve(size_t(LinhasPorBloco * largura));
                mudou.notify_all();
                if (!linha)
                    break;
            }
        }
        // Every row read (or none readable): the statement and its
        // transaction end here, on the thread that used them last.
        if (!parado)
            q.finish();
        const std::lock_guard trava(mutex);
        falha = erro;
        fim = true;
        mudou.notify_all();
    }

    void pararLeitura()
    {
        if (!trabalho.joinable())
            return;
        {
            const std::lock_guard trava(mutex);
            parar = true;
            mudou.notify_all();
        }
        trabalho.join();
    }

    // After the last row: the reading thread is done (it has ended the
    // statement and its transaction).
    void encerrar() { pararLeitura(); }

    // Takes the next block; false when there is none left.
    bool proximoBloco()
    {
        std::unique_lock trava(mutex);
        mudou.wait(trava, [this] { return fim || !blocos.empty(); });
        if (blocos.empty()) {
            if (falha)
                throw FalhaLeituraRelatorio{*falha};
            return false;
        }
        atual = std::move(blocos.front());
        blocos.pop_front();
        mudou.notify_all();
        return true;
    }
};

LeituraRelatorio::LeituraRelatorio(const QString &conexao)
    : m_estado(std::make_unique<Estado>())
{
    m_estado->conexao = conexao;
}

LeituraRelatorio::~LeituraRelatorio()
{
    m_estado->pararLeitura();
    m_estado->consulta.reset(); // ends the statement and its transaction here, on the connection's thread
}

bool LeituraRelatorio::abrir(const SqlRelatorio &sql)
{
    Estado &s = *m_estado;
    s.pararLeitura();
    // The transaction starts with the statement: a short read-only one,
    // unless a user action's is open.
    std::optional<LeituraCurta> leitura;
    if (!Transacao::emTransacao(s.conexao))
        leitura.emplace();
    s.consulta.emplace(BancoDaConexao(s.conexao));
    QSqlQuery &q = *s.consulta;
    q.setForwardOnly(true);
    const QString texto = sql.texto();
    LimparCodigosMotor();
    if (!q.prepare(texto)) {
        s.erroAbrir = ComCodigosMotor(q.lastError());
        return false;
    }
    for (const QString &nome : Consulta::nomesParametros(texto))
        q.bindValue(QLatin1Char(':') + nome, sql.parametros.value(nome.toUpper()));
    if (!q.exec()) {
        s.erroAbrir = ComCodigosMotor(q.lastError());
        return false;
    }
    const QSqlRecord r = q.record();
    s.largura = r.count();
    for (int i = 0; i < s.largura; ++i)
        s.colunas << r.fieldName(i).trimmed();
    s.trabalho = std::thread([&s] { s.ler(); });
    return true;
}

QSqlError LeituraRelatorio::erro() const
{
    return m_estado->erroAbrir;
}

int LeituraRelatorio::indiceColuna(const QString &nome) const
{
    for (int i = 0; i < m_estado->colunas.size(); ++i) {
        if (m_estado->colunas.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool LeituraRelatorio::vazia()
{
    Estado &s = *m_estado;
    if (!s.primeiroLido) {
        s.primeiroLido = true;
        s.semLinhas = !s.trabalho.joinable() || !s.proximoBloco();
        if (s.semLinhas)
            s.encerrar();
    }
    return s.semLinhas;
}

bool LeituraRelatorio::proxima()
{
    Estado &s = *m_estado;
    if (vazia())
        return false;
    if (s.comecou)
        s.inicio += size_t(s.largura);
    s.comecou = true;
    if (s.inicio < s.atual.size())
        return true;
    s.atual.clear();
    s.inicio = 0;
    if (s.trabalho.joinable() && s.proximoBloco())
        return true;
    s.encerrar();
    return false;
}

const QVariant &LeituraRelatorio::valor(int coluna) const
{
    const Estado &s = *m_estado;
    if (coluna < 0 || coluna >= s.largura || !s.comecou || s.inicio >= s.atual.size())
        return Estado::nulo();
    return s.atual[s.inicio + size_t(coluna)];
}

} // namespace bovanta
