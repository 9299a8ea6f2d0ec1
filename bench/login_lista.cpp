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
// The floor: the list's statement run raw (forward-only query, the first 50
// rows with every column, the index serving the order) plus the password
// hash's own verification (libsodium alone, no database).
#include "bench/apoio_bench.h"
#include "core/dados/conexao.h"
#include "core/regras/controlelista.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/modeloconsulta.h"
#include "core/inicio/sequenciainicio.h"
#include "core/regras/login.h"
#include "core/dados/senha.h"
#include "core/base/variaveis.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace bovanta;
using bench::mediana;
using bench::primeiraTela;
using bench::falhar;

namespace {



// A statement with bound parameters through a plain forward-only query,
// up to 'linhas' rows read.
double direto(QSqlDatabase &bd, const QString &sql, const QVariantMap &parametros, int linhas)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        falhar(q.lastError().text());
    for (const QString &nome : Consulta::nomesParametros(sql))
        q.bindValue(QLatin1Char(':') + nome, parametros.value(QLatin1Char(':') + nome));
    if (!q.exec())
        falhar(q.lastError().text());
    const int colunas = q.record().count();
    QVariant lixo;
    for (int n = 0; n < linhas && q.next(); ++n)
        for (int i = 0; i < colunas; ++i)
            lixo = q.value(i);
    const double ms = t.nsecsElapsed() / 1e6;
    q.finish();
    return ms;
}

const QString senhaBench = QStringLiteral("bench1");

double verificarSenhaSo(const QString &hash)
{
    QElapsedTimer t;
    t.start();
    if (!VerificarSenha(senhaBench, hash))
        falhar(QStringLiteral("the benchmark's password does not verify"));
    return t.nsecsElapsed() / 1e6;
}

struct Tempos
{
    double senha = 0;        // farm and password check of the login
    double login = 0;        // IdFazenda
    double quantidade = 0;   // live-animal count, history row, average
    double lista = 0;        // list opened, first screen read
    double total() const { return senha + login + quantidade + lista; }
};

// From the OK of the login to the first screen of the list.
Tempos caminho(const QString &fazenda, const QString &pasta, int *vivos)
{
    // Made before the login at start-up: the data module, the controller
    // and the grid model over the list.
    TdmBovanta dm(QStringLiteral("cnBD"));
    ListaAnimaisControle lista(&dm);
    ModeloConsulta modelo(lista.consulta());

    Tempos r;
    QElapsedTimer t;
    t.start();
    if (ServicoLogin(dm.cnBD()).verificar(fazenda, QStringLiteral("ADMIN"), senhaBench)
        != ServicoLogin::Resultado::Aceito)
        falhar(QStringLiteral("the login refused the benchmark's password"));
    r.senha = t.nsecsElapsed() / 1e6;

    t.restart();
    CodigoFazenda = fazenda;
    IdFazenda = IdDaFazenda(dm, fazenda);
    r.login = t.nsecsElapsed() / 1e6;

    t.restart();
    if (!dm.ExecutarQtdAni(IdFazenda))
        falhar(QStringLiteral("head count failed"));
    r.quantidade = t.nsecsElapsed() / 1e6;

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
    while (modelo.rowCount() < primeiraTela && modelo.canFetchMore(QModelIndex()))
        modelo.fetchMore(QModelIndex());
    QVariant lixo;
    int cores = 0;
    for (int l = 0; l < primeiraTela && l < modelo.rowCount(); ++l) {
        cores += lista.corDaLinha(l);
        for (int c = 0; c < modelo.columnCount(); ++c)
            lixo = modelo.data(modelo.index(l, c));
    }
    r.lista = t.nsecsElapsed() / 1e6 + (cores < 0 ? 1 : 0);
    *vivos = dm.quantidadeAnimais();
    for (Consulta *c : dm.consultas())
        c->fechar();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString arquivo;
    QString fazenda = QStringLiteral("F2");
    int vezes = 9;
    for (const QString &a : app.arguments().mid(1)) {
        if (a.startsWith(QLatin1String("--vezes=")))
            vezes = qMax(1, a.mid(8).toInt());
        else if (a.startsWith(QLatin1String("--fazenda=")))
            fazenda = a.mid(10);
        else
            arquivo = a;
    }
    if (arquivo.isEmpty()) {
        std::fprintf(stderr, "use: login_lista <farm database file> [--vezes=N] [--fazenda=CODE]\n");
        return 2;
    }
    // An empty program folder: no saved search columns, the defaults apply.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        falhar(QStringLiteral("no temporary folder"));
    PastaPrograma = pasta.path() + QLatin1Char('/');

    QSqlDatabase bd = bench::abrirBanco(arquivo);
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

    std::vector<double> senha, senhaSo, login, quantidade, listaCaminho, total, semQuantidade, cru, contagemCrua;
    int vivos = 0;
    direto(bd, sqlLista, parametrosLista, primeiraTela);   // warm the page cache once
    direto(bd, sqlContagem, parametrosContagem, 1);
    for (int i = 0; i < vezes; ++i) {
        const auto medirCaminho = [&] {
            const Tempos t = caminho(fazenda, PastaPrograma, &vivos);
            senha.push_back(t.senha);
            login.push_back(t.login);
            quantidade.push_back(t.quantidade);
            listaCaminho.push_back(t.lista);
            total.push_back(t.total());
            semQuantidade.push_back(t.senha + t.login + t.lista);
        };
        if (i % 2) {
            medirCaminho();
            cru.push_back(direto(bd, sqlLista, parametrosLista, primeiraTela));
        } else {
            cru.push_back(direto(bd, sqlLista, parametrosLista, primeiraTela));
            medirCaminho();
        }
        contagemCrua.push_back(direto(bd, sqlContagem, parametrosContagem, 1));
        senhaSo.push_back(verificarSenhaSo(hash));
    }

    const double mCru = mediana(cru);
    const double mSenha = mediana(senhaSo);
    const double piso = mCru + mSenha;
    const double mTotal = mediana(total);
    const double mQtd = mediana(quantidade);
    const double mLista = mediana(listaCaminho);
    std::printf("live animals of the farm: %d\n", vivos);
    std::printf("login OK to first %d rows, farm %s, median of %d runs, milliseconds\n", primeiraTela,
                qPrintable(fazenda), vezes);
    std::printf("floor: the list's statement raw (first 50 rows, every column) + the password hash verified alone\n");
    std::printf("%-52s %10s %7s\n", "step", "ms", "/ floor");
    std::printf("%-52s %10.1f\n", "raw list query (same condition, first 50 rows)", mCru);
    std::printf("%-52s %10.1f\n", "password check alone (Argon2id verify)", mSenha);
    std::printf("%-52s %10.1f %7.2f\n", "floor", piso, 1.0);
    std::printf("%-52s %10.1f %7.2f\n", "whole path: login OK -> first screen", mTotal, mTotal / piso);
    std::printf("%-52s %10.1f\n", "  login check (farm, user row, password)", mediana(senha));
    std::printf("%-52s %10.1f\n", "  IdFazenda lookup", mediana(login));
    std::printf("%-52s %10.1f\n", "  head count (kept count, history row, average)", mQtd);
    std::printf("%-52s %10.1f\n", "  list (controller to first screen)", mLista);
    std::printf("%-52s %10.1f %7.2f\n", "whole path without the head count", mediana(semQuantidade),
                mediana(semQuantidade) / piso);
    std::printf("%-52s %10.1f %7.2f\n", "a fresh count of the farm's live animals (not run)", mediana(contagemCrua),
                mediana(contagemCrua) / piso);
    return 0;
}
