#include "reports/filtro/leiturarelatorio.h"

#include "reports/impressao/filalotes.h"
#include "reports/impressao/layoutrelatorio.h"
#include "core/dados/conexao.h"
#include "core/dados/consulta.h"
#include "core/dados/motorbd.h"
#include "core/dados/transacao.h"

#include <QSqlQuery>
#include <QSqlRecord>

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

    FilaDeLotes<Bloco> fila{BlocosEmEspera};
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
        const size_t tamanho = size_t(LinhasPorBloco * largura);
        Bloco bloco;
        bloco.reserve(tamanho);
        std::exception_ptr falha;
        bool parado = false;
        for (;;) {
            // A stop asked for while a block was filled ends it here.
            parado = fila.parada();
            if (parado)
                break;
            LimparCodigosMotor();
            const bool linha = q.next();
            if (linha) {
                for (int i = 0; i < largura; ++i)
                    bloco.push_back(q.value(i));
            } else if (q.lastError().isValid()) {
                falha = std::make_exception_ptr(FalhaLeituraRelatorio{ComCodigosMotor(q.lastError())});
            }
            if (linha && bloco.size() < tamanho)
                continue;
            if (!bloco.empty() && !fila.entregar(std::move(bloco))) {
                parado = true;
                break;
            }
            bloco = Bloco();
            bloco.reserve(tamanho);
            if (!linha)
                break;
        }
        // Every row read (or none readable): the statement and its
        // transaction end here, on the thread that used them last.
        if (!parado)
            q.finish();
        fila.terminar(falha);
    }

    void pararLeitura()
    {
        if (!trabalho.joinable())
            return;
        fila.parar();
        trabalho.join();
    }

    // After the last row: the reading thread is done (it has ended the
    // statement and its transaction).
    void encerrar() { pararLeitura(); }

    // Takes the next block; false when there is none left.
    bool proximoBloco()
    {
        std::optional<Bloco> bloco = fila.tomar();
        if (!bloco)
            return false;
        atual = std::move(*bloco);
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
        q.bindValue(QLatin1Char(':') + nome, sql.parametro(nome));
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
    return TabelaDados::indiceEm(m_estado->colunas, nome);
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
