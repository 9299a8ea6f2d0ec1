// A library the program tests preload (LD_PRELOAD) into the real Bovanta:
//
// - It changes the transaction parameters the program passes to the client
//   library (isc_start_multiple), as a client library or a setting that
//   ignored them would: BOVANTA_TESTE_ISOLAMENTO=concorrencia gives snapshot
//   transactions, =sem_versao read committed without record versions.
// - It looks at the screen as the user would and writes what it sees into
//   the file BOVANTA_TESTE_RELATORIO: "janela <class>" for each window shown,
//   "caixa <text>" for each message box, which it then answers with its
//   default button.
#include <ibase.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <vector>

namespace {

struct EntradaTeb
{
    isc_db_handle *banco;
    int tamanho;
    const char *parametros;
};

// The parameters with the isolation the test asks for.
std::vector<char> isolamentoDoTeste(const char *parametros, int tamanho, const QByteArray &modo)
{
    std::vector<char> r;
    for (int i = 0; i < tamanho; ++i) {
        const unsigned char c = static_cast<unsigned char>(parametros[i]);
        if (i == 0) {   // the version
            r.push_back(char(c));
            continue;
        }
        if (c == isc_tpb_lock_timeout && i + 1 < tamanho) {
            // a counted value follows
            const int n = static_cast<unsigned char>(parametros[i + 1]);
            r.insert(r.end(), parametros + i, parametros + qMin(tamanho, i + 2 + n));
            i += 1 + n;
            continue;
        }
        if (modo == "concorrencia" && c == isc_tpb_read_committed)
            r.push_back(char(isc_tpb_concurrency));
        else if (modo == "concorrencia" && c == isc_tpb_rec_version)
            continue;
        else if (modo == "sem_versao" && c == isc_tpb_rec_version)
            r.push_back(char(isc_tpb_no_rec_version));
        else
            r.push_back(char(c));
    }
    return r;
}

void relatar(const QString &linha)
{
    QFile f(qEnvironmentVariable("BOVANTA_TESTE_RELATORIO"));
    if (!f.fileName().isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((linha + QLatin1Char('\n')).toUtf8());
}

void observarTela()
{
    auto *relogio = new QTimer(qApp);
    auto *vistas = new QSet<QWidget *>;
    QObject::connect(relogio, &QTimer::timeout, [vistas] {
        const auto janelas = QApplication::topLevelWidgets();
        for (QWidget *w : janelas) {
            if (!w->isVisible() || vistas->contains(w))
                continue;
            vistas->insert(w);
            if (auto *caixa = qobject_cast<QMessageBox *>(w)) {
                relatar(QStringLiteral("caixa ") + caixa->text());
                QPointer<QMessageBox> p(caixa);
                QTimer::singleShot(100, caixa, [p] {
                    if (p && p->defaultButton())
                        p->defaultButton()->click();
                    else if (p)
                        p->accept();
                });
            } else {
                relatar(QStringLiteral("janela ") + QString::fromLatin1(w->metaObject()->className()));
            }
        }
    });
    relogio->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(observarTela)

extern "C" __attribute__((visibility("default"))) ISC_STATUS ISC_EXPORT
isc_start_multiple(ISC_STATUS *status, isc_tr_handle *transacao, short quantidade, void *vetor)
{
    using Funcao = ISC_STATUS (*)(ISC_STATUS *, isc_tr_handle *, short, void *);
    static const auto real = reinterpret_cast<Funcao>(dlsym(RTLD_NEXT, "isc_start_multiple"));
    const QByteArray modo = qgetenv("BOVANTA_TESTE_ISOLAMENTO");
    if (modo.isEmpty() || quantidade <= 0 || !vetor)
        return real(status, transacao, quantidade, vetor);
    const auto *entradas = static_cast<const EntradaTeb *>(vetor);
    std::vector<EntradaTeb> novas(entradas, entradas + quantidade);
    std::vector<std::vector<char>> parametros(static_cast<size_t>(quantidade));
    for (short i = 0; i < quantidade; ++i) {
        if (novas[size_t(i)].tamanho <= 0 || !novas[size_t(i)].parametros)
            continue;
        parametros[size_t(i)] = isolamentoDoTeste(novas[size_t(i)].parametros, novas[size_t(i)].tamanho, modo);
        novas[size_t(i)].parametros = parametros[size_t(i)].data();
        novas[size_t(i)].tamanho = int(parametros[size_t(i)].size());
    }
    return real(status, transacao, quantidade, novas.data());
}
