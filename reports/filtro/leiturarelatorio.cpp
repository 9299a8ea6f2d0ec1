#include "reports/filtro/leiturarelatorio.h"

#include "reports/filtro/esperamotor.h"
#include "reports/impressao/andamento.h"
#include "reports/impressao/filalotes.h"
#include "reports/impressao/layoutrelatorio.h"
#include "reports/impressao/textosentrethreads.h"
#include "core/dados/conexao.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"
#include "core/dados/transacao.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <future>
#include <iterator>
#include <numeric>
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
    // Of a row's values, those the driver gives (the first ones); then the
    // empty ones of the columns the complement adds.
    int doMotor = 0;
    std::vector<QVariant> vazias;
    // The runs of rows put in order as they are read (SqlRelatorio::corridaPor).
    QString sqlCorrida;
    QStringList sqlOrdemNaCorrida;
    int corrida = -1;
    std::vector<int> ordemNaCorrida;
    bool semRepetidas = false;
    std::unique_ptr<ComplementoLinhas> complemento;

    FilaDeLotes<Bloco> fila{BlocosEmEspera};
    std::thread trabalho;
    std::optional<CancelamentoMotor> cancelamento;
    std::atomic<bool> terminado{false}; // the reading thread is past its last statement call
    std::atomic<qint64> lidas{0};
    std::promise<void> executado; // set by the reading thread once the statement ran (or failed)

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

    // The reading thread: runs the statement (the engine's work before the
    // first row happens here, away from the window), tells abrir() whether
    // it ran, then reads.
    void executarELer()
    {
        QSqlQuery &q = *consulta;
        LimparCodigosMotor();
        if (!q.exec()) {
            erroAbrir = ComCodigosMotor(q.lastError());
            terminado = true;
            executado.set_value();
            fila.terminar();
            return;
        }
        const QSqlRecord r = q.record();
        doMotor = r.count();
        for (int i = 0; i < doMotor; ++i)
            colunas << r.fieldName(i).trimmed();
        vazias.clear();
        if (complemento)
            for (const ComplementoLinhas::Coluna &c : complemento->acrescidas())
                if (TabelaDados::indiceEm(colunas, c.nome) < 0) {
                    colunas << c.nome;
                    vazias.push_back(c.vazio);
                }
        largura = int(colunas.size());
        if (complemento)
            complemento->colunas(colunas);
        if (!sqlCorrida.isEmpty()) {
            corrida = TabelaDados::indiceEm(colunas, sqlCorrida);
            for (const QString &c : sqlOrdemNaCorrida)
                if (const int i = TabelaDados::indiceEm(colunas, c); i >= 0)
                    ordemNaCorrida.push_back(i);
        }
        executado.set_value();
        ler();
    }

    // Puts the rows of bloco from the value `inicio` on (one run) in the
    // order of ordemNaCorrida; rows alike in it keep the order they came in.
    // The complement, when there is one, then works on the run in order.
    void ordenarCorrida(Bloco &bloco, size_t inicio) const
    {
        ordenarSo(bloco, inicio);
        if (complemento && bloco.size() > inicio)
            complemento->completar(bloco, inicio, size_t(largura));
        tirarRepetidas(bloco, inicio);
    }

    void ordenarSo(Bloco &bloco, size_t inicio) const
    {
        const size_t n = (bloco.size() - inicio) / size_t(largura);
        if (n < 2 || ordemNaCorrida.empty())
            return;
        const auto antes = [&](size_t a, size_t b) {
            for (const int c : ordemNaCorrida) {
                const QPartialOrdering o = QVariant::compare(bloco[a + size_t(c)], bloco[b + size_t(c)]);
                if (o == QPartialOrdering::Less)
                    return true;
                if (o == QPartialOrdering::Greater)
                    return false;
            }
            return false;
        };
        // Mostly they come in order already: nothing to move.
        bool emOrdem = true;
        for (size_t i = 1; i < n && emOrdem; ++i)
            emOrdem = !antes(inicio + i * size_t(largura), inicio + (i - 1) * size_t(largura));
        if (emOrdem)
            return;
        // linhas: where each row begins in bloco.
        std::vector<size_t> linhas(n);
        for (size_t i = 0; i < n; ++i)
            linhas[i] = inicio + i * size_t(largura);
        std::stable_sort(linhas.begin(), linhas.end(), antes);
        Bloco ordenada;
        ordenada.reserve(n * size_t(largura));
        for (const size_t l : linhas)
            for (int c = 0; c < largura; ++c)
                ordenada.push_back(std::move(bloco[l + size_t(c)]));
        bloco.resize(inicio);
        std::move(ordenada.begin(), ordenada.end(), std::back_inserter(bloco));
    }

    // Of the rows of the run (in order) alike in the order's columns, a row
    // alike in every column to one kept before it is handed once.
    void tirarRepetidas(Bloco &bloco, size_t inicio) const
    {
        const size_t n = (bloco.size() - inicio) / size_t(largura);
        if (!semRepetidas || n < 2)
            return;
        const auto iguais = [&](size_t a, size_t b, const auto &colunas) {
            for (const int c : colunas)
                if (QVariant::compare(bloco[a + size_t(c)], bloco[b + size_t(c)]) != QPartialOrdering::Equivalent)
                    return false;
            return true;
        };
        // Rows alike in the order's columns come together: without two such, none repeats.
        bool juntas = false;
        for (size_t k = 1; k < n && !juntas; ++k)
            juntas = iguais(inicio + (k - 1) * size_t(largura), inicio + k * size_t(largura), ordemNaCorrida);
        if (!juntas)
            return;
        std::vector<int> todas(static_cast<size_t>(largura));
        std::iota(todas.begin(), todas.end(), 0);
        std::vector<size_t> mantidas; // where the rows kept begin
        size_t grupo = 0;             // the first kept row alike in the order's columns
        for (size_t k = 0; k < n; ++k) {
            const size_t linha = inicio + k * size_t(largura);
            if (mantidas.empty() || !iguais(mantidas[grupo], linha, ordemNaCorrida))
                grupo = mantidas.size();
            bool repetida = false;
            for (size_t j = grupo; j < mantidas.size() && !repetida; ++j)
                repetida = iguais(mantidas[j], linha, todas);
            if (!repetida)
                mantidas.push_back(linha);
        }
        if (mantidas.size() == n)
            return;
        Bloco sem;
        sem.reserve(mantidas.size() * size_t(largura));
        for (const size_t l : mantidas)
            for (int c = 0; c < largura; ++c)
                sem.push_back(std::move(bloco[l + size_t(c)]));
        bloco.resize(inicio);
        std::move(sem.begin(), sem.end(), std::back_inserter(bloco));
    }

    // The statement's row at the end of bloco. A text alike to the one of
    // the row before in its column (an animal's own columns on each of its
    // weighings, a sex, a flag) is that row's, shared: the one the driver
    // made is let go at the next row, here and at once, rather than block
    // after block wherever the row ends.
    void acrescentar(QSqlQuery &q, Bloco &bloco) const
    {
        const size_t l = size_t(largura);
        const bool comAnterior = bloco.size() >= l;
        for (size_t i = 0; i < size_t(doMotor); ++i) {
            QVariant v = q.value(int(i));
            if (comAnterior && v.typeId() == QMetaType::QString) {
                const QVariant &a = bloco[bloco.size() - l];
                if (a.typeId() == QMetaType::QString && a.isNull() == v.isNull()) {
                    const QString &ta = *static_cast<const QString *>(a.constData());
                    const QString &tv = *static_cast<const QString *>(v.constData());
                    if (ta.isNull() == tv.isNull() && ta == tv)
                        v = QVariant(a); // a copy first: the block may grow
                }
            }
            bloco.push_back(std::move(v));
        }
        bloco.insert(bloco.end(), vazias.begin(), vazias.end());
    }

    // Blocks of rows into the queue until the last row, an error, or a stop.
    void ler()
    {
        QSqlQuery &q = *consulta;
        const size_t tamanho = size_t(LinhasPorBloco * largura);
        Bloco bloco;
        bloco.reserve(tamanho);
        std::exception_ptr falha;
        bool parado = false;
        // Where the run being read began in bloco (rows put in order by
        // runs), and its text.
        size_t inicioCorrida = 0;
        QString chaveCorrida;
        for (;;) {
            // A stop asked for while a block was filled ends it here.
            parado = fila.parada();
            if (parado)
                break;
            LimparCodigosMotor();
            const bool linha = q.next();
            if (linha) {
                if (corrida >= 0) {
                    const QString chave = q.value(corrida).toString();
                    if (bloco.size() > inicioCorrida && chave.compare(chaveCorrida, Qt::CaseInsensitive) != 0) {
                        ordenarCorrida(bloco, inicioCorrida);
                        inicioCorrida = bloco.size();
                    }
                    if (bloco.size() == inicioCorrida)
                        chaveCorrida = chave;
                }
                acrescentar(q, bloco);
                ++lidas;
            } else if (q.lastError().isValid()) {
                falha = std::make_exception_ptr(FalhaLeituraRelatorio{ComCodigosMotor(q.lastError())});
            }
            if (linha && bloco.size() < tamanho)
                continue;
            // A run still open waits for its last row in the next block
            // (one longer than a block makes the block longer).
            Bloco aberta;
            if (corrida >= 0) {
                if (linha) {
                    if (inicioCorrida == 0)
                        continue;
                    aberta = fila.retomar();
                    aberta.reserve(tamanho);
                    std::move(bloco.begin() + std::ptrdiff_t(inicioCorrida), bloco.end(), std::back_inserter(aberta));
                    bloco.resize(inicioCorrida);
                } else {
                    ordenarCorrida(bloco, inicioCorrida);
                }
                inicioCorrida = 0;
            }
            if (corrida < 0 && complemento && !bloco.empty())
                complemento->completar(bloco, 0, size_t(largura));
            if (!bloco.empty() && !fila.entregar(std::move(bloco))) {
                parado = true;
                break;
            }
            if (!aberta.empty()) {
                bloco = std::move(aberta);
            } else {
                // A block the report is done with, its rows let go here.
                bloco = fila.retomar();
                bloco.reserve(tamanho);
            }
            if (!linha)
                break;
        }
        // Every row read (or none readable): the statement and its
        // transaction end here, on the thread that used them last.
        if (!parado)
            q.finish();
        terminado = true;
        fila.terminar(falha);
    }

    // Stops the reading thread; a statement still at work in the engine
    // (before its first row, or between two) is cancelled there.
    void pararLeitura()
    {
        if (!trabalho.joinable())
            return;
        fila.parar();
        // The thread is past its last statement call once `terminado` is
        // set; until then the engine is asked to stop what it runs.
        bool cancelado = false;
        while (!terminado && cancelamento) {
            cancelado = cancelamento->insistir() || cancelado;
            std::this_thread::sleep_for(IntervaloEspera);
        }
        trabalho.join();
        cancelamento.reset(); // with the connection it may have opened to cancel
        if (cancelado)
            CancelamentoMotor::descartarPendente(BancoDaConexao(conexao));
    }

    // After the last row: the reading thread is done (it has ended the
    // statement and its transaction).
    void encerrar() { pararLeitura(); }

    // Takes the next block; false when there is none left. While it is
    // still to come, and as each is taken, the report's wait is told how far
    // the reading got (its Cancel answers).
    bool proximoBloco()
    {
        while (!fila.pronto(IntervaloEspera))
            RelatarEspera(lidas.load());
        std::optional<Bloco> bloco = fila.tomar();
        if (!bloco)
            return false;
        atual = std::move(*bloco);
        // Rows that come faster than they are taken keep the wait live too:
        // a report taking them on the window's thread leaves it answering.
        RelatarEspera(lidas.load());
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
    for (int tentativa = 0;; ++tentativa) {
        if (abrirUmaVez(sql))
            return true;
        if (ClassificarErroBD(s.erroAbrir) != TipoErroBD::ConexaoPerdida)
            return false;
        MarcarConexoesPerdidas();
        // Nothing was read yet: the statement runs once more on the
        // connection opened again, unless a user action's transaction was
        // lost with the old one.
        if (tentativa > 0 || Transacao::emTransacao(s.conexao))
            return false;
    }
}

bool LeituraRelatorio::abrirUmaVez(const SqlRelatorio &sql)
{
    Estado &s = *m_estado;
    s.pararLeitura();
    s.consulta.reset();
    s.fila.reiniciar();
    s.erroAbrir = QSqlError();
    s.colunas.clear();
    s.largura = 0;
    s.doMotor = 0;
    s.vazias.clear();
    // A connection lost under an earlier statement is opened again first,
    // as for every statement of the program.
    if (QSqlError perdida; !RestabelecerConexao(s.conexao, &perdida)) {
        s.erroAbrir = perdida;
        return false;
    }
    // The transaction starts with the statement: a short read-only one,
    // unless a user action's is open.
    std::optional<LeituraCurta> leitura;
    if (!Transacao::emTransacao(s.conexao))
        leitura.emplace();
    const QSqlDatabase banco = BancoDaConexao(s.conexao);
    s.consulta.emplace(banco);
    QSqlQuery &q = *s.consulta;
    q.setForwardOnly(true);
    const bool comComplemento = sql.complemento && !sql.linhasLeitura.isEmpty();
    const QString texto = comComplemento ? sql.linhasLeitura.join(QLatin1Char('\n')) : sql.texto();
    s.sqlCorrida = sql.corridaPor;
    s.sqlOrdemNaCorrida = sql.ordemNaCorrida;
    s.semRepetidas = sql.semRepetidas;
    s.corrida = -1;
    s.ordemNaCorrida.clear();
    LimparCodigosMotor();
    if (!q.prepare(texto)) {
        s.erroAbrir = ComCodigosMotor(q.lastError());
        return false;
    }
    for (const QString &nome : Consulta::nomesParametros(texto))
        q.bindValue(QLatin1Char(':') + nome, sql.parametro(nome));
    s.complemento = comComplemento ? sql.complemento() : nullptr;
    if (s.complemento && !s.complemento->ler(banco, s.erroAbrir)) {
        s.erroAbrir = ComCodigosMotor(s.erroAbrir);
        return false;
    }
    s.cancelamento.emplace(banco);
    s.terminado = false;
    s.lidas = 0;
    s.executado = std::promise<void>();
    std::future<void> pronto = s.executado.get_future();
    s.trabalho = std::thread([&s] { s.executarELer(); });
    // The wait shows and Cancel answers while the engine works on the
    // statement; a Cancel stops it there (pararLeitura).
    try {
        while (pronto.wait_for(IntervaloEspera) != std::future_status::ready)
            RelatarEspera(0);
    } catch (const RelatorioCancelado &) {
        s.pararLeitura();
        throw;
    }
    if (s.erroAbrir.isValid()) {
        s.pararLeitura();
        return false;
    }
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
    // The rows were made on the reading thread: they go back to it.
    s.fila.devolver(std::move(s.atual));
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

ColunasDeTabelas::ColunasDeTabelas(QList<Tabela> tabelas)
    : m_tabelas(std::move(tabelas))
{
}

bool ColunasDeTabelas::ler(const QSqlDatabase &banco, QSqlError &erro)
{
    QHash<QString, std::shared_ptr<const Valores>> lidas;
    m_valores.clear();
    for (const Tabela &t : std::as_const(m_tabelas)) {
        std::shared_ptr<const Valores> &v = lidas[t.sql];
        if (!v) {
            auto valores = std::make_shared<Valores>();
            QSqlQuery q(banco);
            q.setForwardOnly(true);
            LimparCodigosMotor();
            if (!q.exec(t.sql)) {
                erro = q.lastError();
                return false;
            }
            const int n = q.record().count();
            while (q.next()) {
                QVariantList linha;
                linha.reserve(n - 1);
                for (int i = 1; i < n; ++i) {
                    // Every row of the herd copies these: kept for good,
                    // the copies touch no count on any thread.
                    const QVariant v = q.value(i);
                    linha << (v.typeId() == QMetaType::QString ? QVariant(TextoPermanente(v.toString())) : v);
                }
                valores->insert(q.value(0).toLongLong(), linha);
            }
            if (q.lastError().isValid()) {
                erro = q.lastError();
                return false;
            }
            v = std::move(valores);
        }
        m_valores.push_back(v);
    }
    return true;
}

QList<ComplementoLinhas::Coluna> ColunasDeTabelas::acrescidas() const
{
    // The codes and descriptions are texts: empty, a null text.
    QList<Coluna> c;
    for (const Tabela &t : std::as_const(m_tabelas))
        for (const QString &a : t.alvos)
            if (!a.isEmpty() && std::none_of(c.cbegin(), c.cend(), [&a](const Coluna &x) { return x.nome == a; }))
                c.push_back({a, QVariant(QMetaType::fromType<QString>())});
    return c;
}

void ColunasDeTabelas::colunas(const QStringList &colunas)
{
    m_indices.clear();
    for (const Tabela &t : std::as_const(m_tabelas)) {
        std::vector<int> alvos;
        for (const QString &a : t.alvos)
            alvos.push_back(a.isEmpty() ? -1 : TabelaDados::indiceEm(colunas, a));
        m_indices.emplace_back(TabelaDados::indiceEm(colunas, t.chave), std::move(alvos));
    }
}

void ColunasDeTabelas::completar(std::vector<QVariant> &linhas, size_t inicio, size_t largura)
{
    for (size_t l = inicio; l + largura <= linhas.size(); l += largura) {
        for (size_t t = 0; t < m_indices.size(); ++t) {
            const auto &[chave, alvos] = m_indices[t];
            if (chave < 0)
                continue;
            const QVariant &k = linhas[l + size_t(chave)];
            if (k.isNull())
                continue;
            const auto achado = m_valores[t]->constFind(k.toLongLong());
            if (achado == m_valores[t]->cend())
                continue;
            for (size_t i = 0; i < alvos.size() && i < size_t(achado->size()); ++i)
                if (alvos[i] >= 0)
                    linhas[l + size_t(alvos[i])] = achado->at(qsizetype(i));
        }
    }
}

} // namespace bovanta
