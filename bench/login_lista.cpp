// login_lista: how long the program takes from the login dialog's OK to the
// animal list's first screen of rows, beside the list's statement run
// directly (forward-only query, same farm condition, first 50 rows read), in
// the same run.
//
//   login_lista <farm database file> [--vezes=N] [--fazenda=CODE]
//
// The path runs the same calls as the start-up, without any window: the
// login's check of farm and password (user ADMIN, whose password the
// benchmark sets to a hash of its own), the farm's IdFazenda, today's
// live-animal count with its head-count history row and the farm's average,
// then the list controller (orderings, filter with the chosen farm, open,
// titles, search columns) until the grid model holds 50 rows with their
// legend colour. Each run uses a fresh data module, as the program has at
// start-up. The path writes one head-count row per run (the same row,
// updated) and the password, so run it on a copy of a database made by
// semear_rebanho. N runs (default 9), alternating path and direct query;
// the medians are printed.
//
// The password check is reported apart from the rest of the path: its fixed
// cost (a memory-hard hash) is many times the rest and would hide it. Two
// comparisons: the login's check of farm, user and password beside the
// password hash's own verification (libsodium alone, no database); and the
// path after the check (IdFazenda, head count, list to its first screen)
// beside the list's statement run raw (forward-only query, the first 50 rows
// with every column, the index serving the order) and the head count's own
// statements run raw (the fold, the history row, the average). Each round
// runs the path and the floor, taking turns at going first.
#include "bench/apoio_bench.h"
#include "core/dados/consulta.h"
#include "core/regras/controlelista.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/modeloconsulta.h"
#include "core/inicio/sequenciainicio.h"
#include "core/regras/login.h"
#include "core/dados/senha.h"
#include "core/base/variaveis.h"

#include <QTemporaryDir>

using namespace bovanta;
using namespace bovanta::bench;

namespace {

const QString senhaBench = QStringLiteral("bench1");

double verificarSenhaSo(const QString &hash)
{
    return Cronometrar([&] {
        if (!VerificarSenha(senhaBench, hash))
            falhar(QStringLiteral("the benchmark's password does not verify"));
    });
}

// The floor's head count: the same statements as plain queries, each in a
// transaction of its own as the path runs them: the farm's kept rows folded,
// today's history row, the farm's automatic-average flag, its history read
// and the average written. Milliseconds.
double contagemCrua(QSqlDatabase &bd, int idFazenda)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("EXECUTE PROCEDURE QTD_VIVOS_JUNTAR(?)"));
    Executar(q, {idFazenda});
    if (!q.next())
        falhar(QStringLiteral("the fold gave no count"));
    const int vivos = q.value(0).toInt();
    q.finish();
    const QDate hoje = QDate::currentDate();
    Executar(bd, QStringLiteral("UPDATE OR INSERT INTO HIST_QTD (FG_ID_FAZENDA, DATA, QUANTIDADE) VALUES (?, ?, ?) "
                                "MATCHING (FG_ID_FAZENDA, DATA)"),
             {idFazenda, hoje, vivos});
    QSqlQuery f = Preparar(bd, QStringLiteral("SELECT AUTO_CALC_MEDIA FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = ?"));
    Executar(f, {idFazenda});
    if (f.next() && f.value(0).toString().trimmed() == QLatin1String("T")) {
        QSqlQuery h = Preparar(bd, QStringLiteral("SELECT DATA, QUANTIDADE FROM HIST_QTD WHERE FG_ID_FAZENDA = ? ORDER BY DATA"));
        Executar(h, {idFazenda});
        QList<QPair<QDate, int>> historico;
        while (h.next())
            historico.append({h.value(0).toDate(), h.value(1).toInt()});
        if (const auto media = MediaAnimais(historico, hoje))
            Executar(bd, QStringLiteral("UPDATE ORIGEM_DESTINOS SET MEDIA_ANIMAIS = ? WHERE ID_ORIGEM_DESTINO = ?"),
                     {*media, idFazenda});
    }
    return msDesde(t);
}

struct Etapas
{
    double senha = 0;        // farm and password check of the login
    double login = 0;        // IdFazenda
    double quantidade = 0;   // live-animal count, history row, average
    double lista = 0;        // list opened, first screen read
    double total() const { return senha + login + quantidade + lista; }
};

// From the OK of the login to the first screen of the list.
Etapas caminho(const QString &fazenda, const QString &pasta, int *vivos)
{
    // Made before the login at start-up: the data module, the controller
    // and the grid model over the list.
    TdmBovanta dm(QStringLiteral("cnBD"));
    ListaAnimaisControle lista(&dm);
    ModeloConsulta modelo(lista.consulta());

    Etapas r;
    QElapsedTimer t;
    t.start();
    if (ServicoLogin(dm.cnBD()).verificar(fazenda, QStringLiteral("ADMIN"), senhaBench)
        != ServicoLogin::Resultado::Aceito)
        falhar(QStringLiteral("the login refused the benchmark's password"));
    r.senha = msDesde(t);

    t.restart();
    CodigoFazenda = fazenda;
    IdFazenda = IdDaFazenda(dm, fazenda);
    r.login = msDesde(t);

    t.restart();
    if (!dm.ExecutarQtdAni(IdFazenda))
        falhar(QStringLiteral("head count failed"));
    r.quantidade = msDesde(t);

    t.restart();
    lista.definirOrdenacoes();
    lista.definirBusca(QString());
    lista.definirOcultarInativos(false);
    lista.definirSomenteAparte(false);
    lista.definirFazenda(fazenda);
    if (!lista.abrir())
        falhar(lista.consulta()->ultimoErro().text());
    lista.rotularColunas();
    lista.carregarCamposPesquisa(pasta);
    BuscarPrimeiraTela(modelo);
    QVariant lixo;
    int cores = 0;
    for (int l = 0; l < primeiraTela && l < modelo.rowCount(); ++l) {
        cores += lista.corDaLinha(l);
        for (int c = 0; c < modelo.columnCount(); ++c)
            lixo = modelo.data(modelo.index(l, c));
    }
    r.lista = msDesde(t) + (cores < 0 ? 1 : 0);
    *vivos = dm.quantidadeAnimais();
    for (Consulta *c : dm.consultas())
        c->fechar();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "login_lista", 9, Bancada::Janelas, "[--fazenda=CODE]");
    QSqlDatabase &bd = bancada.bd;
    const int vezes = bancada.vezes();
    const QString fazenda = bancada.args.texto("--fazenda=", QStringLiteral("F2"));
    // An empty program folder: no saved search columns, the defaults apply.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        falhar(QStringLiteral("no temporary folder"));
    PastaPrograma = pasta.path() + QLatin1Char('/');

    const QString hash = GerarHashSenha(senhaBench);
    {
        QSqlQuery q(bd);
        q.prepare(QStringLiteral("UPDATE FUNCIONARIOS SET SENHA = :P WHERE LOGIN = 'ADMIN'"));
        q.bindValue(QStringLiteral(":P"), hash);
        if (!q.exec() || q.numRowsAffected() != 1)
            falhar(QStringLiteral("no user ADMIN: ") + q.lastError().text());
    }
    {
        QSqlQuery q(bd);
        q.prepare(QStringLiteral("select count(*), (select auto_calc_media from origem_destinos where codigo = :P)"
                                 " from animais"));
        q.bindValue(QStringLiteral(":P"), fazenda);
        if (!q.exec() || !q.next())
            falhar(q.lastError().text());
        std::printf("animals in the database: %d; farm %s, automatic average: %s\n", q.value(0).toInt(),
                    qPrintable(fazenda), qPrintable(q.value(1).toString().trimmed()));
    }

    // The list's statement with the start-up filter of the chosen farm, and
    // the head-count statement, as the data module holds them.
    QString sqlLista, sqlContagem;
    QVariantMap parametrosLista;
    int idFazenda = 0;
    {
        TdmBovanta dm(QStringLiteral("cnBD"));
        ListaAnimaisControle lista(&dm);
        lista.definirOrdenacoes();
        const CondicaoSql cond = MontarFiltroAnimais({QString(), false, false, fazenda});
        lista.consulta()->definirFiltro(cond.condicao, cond.parametros);
        sqlLista = lista.consulta()->textoSQL();
        parametrosLista = cond.parametros;
        sqlContagem = dm.curQtdAni->textoSQL();
        idFazenda = IdDaFazenda(dm, fazenda);
    }
    if (idFazenda == 0)
        falhar(QStringLiteral("no own farm with the code %1").arg(fazenda));
    const QVariantMap parametrosContagem{{QStringLiteral(":P00"), idFazenda}};

    Tempos senha, senhaSo, login, quantidade, listaCaminho, depois, total, semQuantidade, cru, quantidadeCrua,
        contagemNova;
    int vivos = 0;
    const auto direto = [&](const QString &sql, const QVariantMap &parametros, int linhas) {
        return LerDireto(bd, sql, parametros, linhas).ms;
    };
    direto(sqlLista, parametrosLista, primeiraTela);   // warm the page cache once
    direto(sqlContagem, parametrosContagem, 1);
    for (int i = 0; i < vezes; ++i) {
        const auto medirCaminho = [&] {
            const Etapas t = caminho(fazenda, PastaPrograma, &vivos);
            senha << t.senha;
            login << t.login;
            quantidade << t.quantidade;
            listaCaminho << t.lista;
            depois << t.login + t.quantidade + t.lista;
            total << t.total();
            semQuantidade << t.login + t.lista;
        };
        const auto medirPiso = [&] {
            cru << direto(sqlLista, parametrosLista, primeiraTela);
            quantidadeCrua << contagemCrua(bd, idFazenda);
            senhaSo << verificarSenhaSo(hash);
        };
        EmTurnos(i, medirPiso, medirCaminho);
        contagemNova << direto(sqlContagem, parametrosContagem, 1);
    }

    const double mCru = cru.mediana();
    const double mSenha = senhaSo.mediana();
    std::printf("live animals of the farm: %d\n", vivos);
    std::printf("login OK to first %d rows, farm %s, median of %d runs, milliseconds\n", primeiraTela,
                qPrintable(fazenda), vezes);
    const Tabela tabela(56, 10);
    tabela.cabecalho("case", "floor", "path");
    tabela.linha("password check (floor: Argon2id verify alone)", mSenha, senha.mediana());
    tabela.linha("after the check (floor: raw head count and list query)", mCru + quantidadeCrua.mediana(),
                 depois.mediana());
    tabela.linha("  head count (floor: its statements raw)", quantidadeCrua.mediana(), quantidade.mediana());
    tabela.linha("  the rest (floor: raw list query, first 50 rows)", mCru, semQuantidade.mediana());
    std::printf("\nsteps of the path\n");
    tabela.passo("login check (farm, user row, password)", senha.mediana());
    tabela.passo("IdFazenda lookup", login.mediana());
    tabela.passo("head count (kept count, history row, average)", quantidade.mediana());
    tabela.passo("list (controller to first screen)", listaCaminho.mediana());
    tabela.passo("whole path: login OK -> first screen", total.mediana());
    tabela.passo("a fresh count of the farm's live animals (not run)", contagemNova.mediana());
    return 0;
}
