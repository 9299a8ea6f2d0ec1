/*
 * Tests how the main program hands over to the backup program Herdsafe in the program folder.
 * Diario's lambdas capture `this`, so each Diario must outlive the steps built from it. There are
 * three paths: Herdsafe is missing, so the dialog stays open with one desktop message naming the
 * path; Herdsafe starts detached, with `encerrar` only after the start; or the start fails and the
 * earlier steps are undone.
 */
#include "core/tests/mensagens_registro.h"
#include "core/regras/entregabackup.h"
#include "core/janelas/tfmirbackup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// The hand-over's steps, recorded in the order they ran.
struct Diario
{
    QStringList passos;
    // The value `reabrirBanco` returns. The failed-start test sets it false, and the error text
    // still asks the user to try again.
    bool reabrir = true;
    PassosEntregaBackup passosEntrega()
    {
        PassosEntregaBackup p;
        p.fecharBanco = [this] { passos << "fecharBanco"; };
        p.liberarMarca = [this] { passos << "liberarMarca"; };
        p.retomarMarca = [this] { passos << "retomarMarca"; };
        p.reabrirBanco = [this] {
            passos << "reabrirBanco";
            return reabrir;
        };
        p.encerrar = [this] { passos << "encerrar"; };
        return p;
    }
};

} // namespace

TEST(EntregaBackup, MissingBackupProgramKeepsTheMainProgramRunning)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    teste::Gravadores gravadores;
    Diario diario;
    TfmIrBackup janela(pasta.path() + QLatin1Char('/'), diario.passosEntrega());
    janela.show();

    // No file named Herdsafe exists in the folder, so confirming fails and the dialog is not
    // accepted.
    EXPECT_FALSE(janela.confirmar());

    // The undo runs in reverse order: the mark is taken back before the database reopens, and
    // `encerrar` never runs.
    EXPECT_EQ(diario.passos, (QStringList{"fecharBanco", "liberarMarca", "retomarMarca", "reabrirBanco"}));
    EXPECT_TRUE(janela.isVisible());
    EXPECT_NE(janela.result(), QDialog::Accepted);
    ASSERT_EQ(gravadores.desktop->textos.size(), 1);
    EXPECT_TRUE(gravadores.desktop->textos[0].contains(QDir(pasta.path()).filePath("Herdsafe")));
}

TEST(EntregaBackup, StartsHerdsafeInTheProgramFolderAndEndsOnlyAfterwards)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString programa = QDir(pasta.path()).filePath("Herdsafe");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BOVANTA_AJUDANTE), programa));
    // Owner execute permission lets the copied helper actually be started.
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Diario diario;
    QStringList vistoNoInicio;
    // Wraps the real start to record which steps had already run at that moment.
    const auto iniciar = [&](const QString &p, const QStringList &a, const QString &trabalho) {
        vistoNoInicio = diario.passos;   // what had happened when Herdsafe was started
        return IniciarDesanexado(p, a, trabalho);
    };
    const ResultadoEntregaBackup r = EntregarAoBackup(pasta.path(), diario.passosEntrega(), iniciar);

    EXPECT_TRUE(r.iniciado) << r.erro.toStdString();
    EXPECT_EQ(vistoNoInicio, (QStringList{"fecharBanco", "liberarMarca"}));
    EXPECT_EQ(diario.passos, (QStringList{"fecharBanco", "liberarMarca", "encerrar"}));
    // Herdsafe runs detached with the program folder as its working folder;
    // the helper's file appears whole, so its appearance is the moment to read.
    const QString marca = QDir(pasta.path()).filePath("pasta_trabalho.txt");
    QElapsedTimer espera;
    espera.start();
    // Polls every 20 ms for up to 60 s; on timeout the open below fails the test.
    while (!QFile::exists(marca) && espera.elapsed() < 60000)
        QThread::msleep(20);
    QFile f(marca);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Canonical paths are compared so symlinks in the temporary path do not cause a mismatch.
    EXPECT_EQ(QDir(QString::fromUtf8(f.readAll())).canonicalPath(), QDir(pasta.path()).canonicalPath());
}

TEST(EntregaBackup, AStartThatFailsTakesTheDatabaseBack)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString programa = QDir(pasta.path()).filePath("Herdsafe");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BOVANTA_AJUDANTE), programa));
    Diario diario;
    diario.reabrir = false;
    const ResultadoEntregaBackup r = EntregarAoBackup(
        pasta.path(), diario.passosEntrega(), [](const QString &, const QStringList &, const QString &) { return false; });
    EXPECT_FALSE(r.iniciado);
    EXPECT_EQ(diario.passos, (QStringList{"fecharBanco", "liberarMarca", "retomarMarca", "reabrirBanco"}));
    EXPECT_TRUE(r.erro.contains(QStringLiteral("novamente")));
}
