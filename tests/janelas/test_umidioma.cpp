// A Spanish farm reads no Portuguese: every text a user sees comes from the
// text tables (or the messages), which hold both languages.
//
// Two checks. The sources: every string literal of the program's sources
// with an accented letter (Portuguese or Spanish words written in the code)
// must be on the list of literals kept in one language, each with its reason
// (a value stored in the database or a file another program reads, a text
// compared by other code, a form printed in one language). The windows: on a
// farm whose country is "co", every registered window, each editor its list
// windows' function buttons open, and the report filter of every kind are
// opened, and every text they show (captions, buttons, titles, tabs, grid
// titles, tool tips) and every plain text box they raise must hold no
// Portuguese: no letter only Portuguese writes (ã, õ, ç, â, ê, ô, à) and no
// row of the Brazilian table the Spanish table does not also hold.
#include "tests/janelas/visitajanelas.h"
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "reports/filtro/construtorrelatorio.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/relatorios/registrorelatorios.h"
#include "exports/janelasexportacao.h"
#include "chute/janelaschute.h"
#include "herd/janelasrebanho.h"
#include "repro/janelasreproducao.h"
#include "register/registrarjanelascadastro.h"
#include "register/tdmcadanimal.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/dmselects.h"
#include "core/janelas/janelasadministracao.h"
#include "core/janelas/listaregistros.h"
#include "core/janelas/registrojanelas.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;

namespace {

QString Fonte(const QString &relativo)
{
    return QDir(qEnvironmentVariable("BOVANTA_SOURCE_DIR")).filePath(relativo);
}

// The texts of a table file, by row number.
std::map<int, QString> LerTabela(const QString &arquivo)
{
    std::map<int, QString> linhas;
    QFile f(Fonte(arquivo));
    if (!f.open(QIODevice::ReadOnly))
        return linhas;
    for (const QString &linha : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = linha.indexOf(u'\t');
        bool ok = false;
        const int n = tab > 0 ? linha.left(tab).toInt(&ok) : 0;
        if (ok)
            linhas[n] = linha.mid(tab + 1);
    }
    return linhas;
}

// Letters Portuguese writes and Spanish never does.
bool LetraPortuguesa(const QString &texto)
{
    static const QString letras = QStringLiteral("ãõçâêôàÃÕÇÂÊÔÀ");
    for (const QChar c : texto)
        if (letras.contains(c))
            return true;
    return false;
}

// ---------------------------------------------------------------- sources

// The folders of the program and of its companion and maintenance programs;
// tests and benchmarks are not shown to a farmer.
const QStringList PastasPrograma = {u"app"_qs,     u"chute"_qs,    u"companions"_qs, u"core"_qs,  u"exports"_qs,
                                    u"herd"_qs,    u"maintenance"_qs, u"register"_qs, u"reports"_qs, u"repro"_qs};

struct Literal
{
    QString arquivo;   // relative to the source folder
    int linha = 0;
    QString texto;     // as written between the quotes
};

// The string literals of a source file with a letter outside ASCII, read
// past comments and character literals (a quote inside a string is text).
std::vector<Literal> LiteraisAcentuados(const QString &relativo)
{
    std::vector<Literal> achados;
    QFile f(Fonte(relativo));
    if (!f.open(QIODevice::ReadOnly))
        return achados;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
    bool emComentario = false;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString &l = linhas[i];
        enum { Codigo, Texto, Caractere } estado = Codigo;
        QString atual;
        for (qsizetype k = 0; k < l.size(); ++k) {
            const QChar c = l[k];
            if (emComentario) {
                if (l.mid(k, 2) == u"*/"_qs) {
                    emComentario = false;
                    ++k;
                }
                continue;
            }
            if (estado == Codigo) {
                if (l.mid(k, 2) == u"//"_qs)
                    break;
                if (l.mid(k, 2) == u"/*"_qs) {
                    emComentario = true;
                    ++k;
                } else if (c == u'"') {
                    estado = Texto;
                    atual.clear();
                } else if (c == u'\'') {
                    estado = Caractere;
                }
            } else if (c == u'\\') {
                if (estado == Texto)
                    atual += l.mid(k, 2);
                ++k;
            } else if (estado == Texto && c == u'"') {
                estado = Codigo;
                bool acentuado = false;
                for (const QChar a : atual)
                    acentuado = acentuado || (a.unicode() > 127 && a.isLetter());
                if (acentuado)
                    achados.push_back({relativo, static_cast<int>(i + 1), atual});
            } else if (estado == Texto) {
                atual += c;
            } else if (estado == Caractere && c == u'\'') {
                estado = Codigo;
            }
        }
    }
    return achados;
}

// The literals kept in one language: "file, tab, literal, tab, reason"; a
// literal "*" keeps every literal of the file.
struct Permitido
{
    QString arquivo;
    QString texto;
    QString motivo;
};

std::vector<Permitido> LerPermitidos()
{
    std::vector<Permitido> lista;
    QFile f(Fonte(u"tests/janelas/literais_um_idioma.tsv"_qs));
    if (!f.open(QIODevice::ReadOnly))
        return lista;
    for (const QString &linha : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (linha.startsWith(u'#'))
            continue;
        const QStringList campos = linha.split(u'\t');
        if (campos.size() >= 3)
            lista.push_back({campos[0], campos[1], campos[2]});
        else
            lista.push_back({campos.value(0), campos.value(1), QString()});
    }
    return lista;
}

TEST(UmIdioma, EveryAccentedLiteralOfTheProgramGoesThroughTheTextTablesOrHasAReason)
{
    const std::vector<Permitido> permitidos = LerPermitidos();
    ASSERT_FALSE(permitidos.empty()) << "tests/janelas/literais_um_idioma.tsv not read";
    for (const Permitido &p : permitidos)
        EXPECT_FALSE(p.motivo.trimmed().isEmpty()) << p.arquivo.toStdString() << " '" << p.texto.toStdString()
                                                   << "' is kept in one language without a reason";

    std::vector<Literal> literais;
    const QDir fonte(qEnvironmentVariable("BOVANTA_SOURCE_DIR"));
    for (const QString &pasta : PastasPrograma) {
        QDirIterator it(fonte.filePath(pasta), {u"*.cpp"_qs, u"*.h"_qs}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relativo = fonte.relativeFilePath(it.next());
            if (relativo.contains(u"/tests/"_qs))
                continue;
            for (Literal &l : LiteraisAcentuados(relativo))
                literais.push_back(std::move(l));
        }
    }
    // The scan does find literals: the list's own entries are among them.
    ASSERT_GT(literais.size(), 10u);

    QSet<int> usados;
    QStringList sobrando;
    for (const Literal &l : literais) {
        bool ok = false;
        for (size_t k = 0; k < permitidos.size(); ++k)
            if (permitidos[k].arquivo == l.arquivo && (permitidos[k].texto == u"*"_qs || permitidos[k].texto == l.texto)) {
                usados.insert(static_cast<int>(k));
                ok = true;
            }
        if (!ok)
            sobrando << QStringLiteral("%1:%2: \"%3\"").arg(l.arquivo).arg(l.linha).arg(l.texto);
    }
    EXPECT_TRUE(sobrando.isEmpty()) << "literals in one language, neither in the text tables nor kept with a reason:\n"
                                    << sobrando.join(u'\n').toStdString();
    // An entry no literal matches any more is stale: the list says what the
    // program still keeps in one language, nothing else.
    QStringList velhos;
    for (size_t k = 0; k < permitidos.size(); ++k)
        if (!usados.contains(static_cast<int>(k)))
            velhos << permitidos[k].arquivo + u' ' + permitidos[k].texto;
    EXPECT_TRUE(velhos.isEmpty()) << "entries of literais_um_idioma.tsv no source holds:\n"
                                  << velhos.join(u'\n').toStdString();
}

// Rows added to the tables are added to every table: a Spanish row for every
// Brazilian one and the legacy table in step from the rows it has.
TEST(UmIdioma, TheTextTablesHoldTheSameRows)
{
    const auto pt = LerTabela(u"core/dados/textos_pt_br.tsv"_qs);
    const auto es = LerTabela(u"core/dados/textos_es.tsv"_qs);
    const auto legado = LerTabela(u"core/dados/textos_legado.tsv"_qs);
    ASSERT_GT(pt.size(), 900u);
    QStringList faltando;
    for (const auto &[n, texto] : pt) {
        if (!es.count(n))
            faltando << u"es "_qs + QString::number(n);
        if (n > 1000 && !legado.count(n))
            faltando << u"legado "_qs + QString::number(n);
    }
    for (const auto &[n, texto] : es)
        if (!pt.count(n))
            faltando << u"pt_br "_qs + QString::number(n);
    EXPECT_TRUE(faltando.isEmpty()) << faltando.join(u", "_qs).toStdString();
    // A new Spanish row that only copies the Brazilian one is a row nobody
    // translated.
    QStringList copias;
    for (const auto &[n, texto] : pt)
        if (n >= 1300 && n < 1800 && es.count(n) && es.at(n) == texto && LetraPortuguesa(texto))
            copias << QString::number(n) + u' ' + texto;
    EXPECT_TRUE(copias.isEmpty()) << copias.join(u'\n').toStdString();
}

// ---------------------------------------------------------------- windows

// A Portuguese text: a letter only Portuguese writes, or a row of the
// Brazilian table that the Spanish table does not hold (ignoring the
// accelerator mark and a closing colon).
class Portugues
{
public:
    Portugues()
    {
        for (const auto &[n, texto] : LerTabela(u"core/dados/textos_es.tsv"_qs))
            espanhol.insert(limpo(texto));
        for (const auto &[n, texto] : LerTabela(u"core/dados/textos_pt_br.tsv"_qs)) {
            const QString t = limpo(texto);
            if (!espanhol.contains(t) && t.size() > 2)
                brasileiro.insert(t);
        }
    }
    bool operator()(const QString &texto) const
    {
        const QString t = limpo(texto);
        return LetraPortuguesa(t) || brasileiro.contains(t);
    }
    bool carregado() const { return !brasileiro.isEmpty() && !espanhol.isEmpty(); }

private:
    static QString limpo(QString t)
    {
        t.remove(u'&');
        t = t.trimmed();
        while (t.endsWith(u':'))
            t.chop(1);
        return t.trimmed();
    }
    QSet<QString> brasileiro;
    QSet<QString> espanhol;
};

// Every text a window shows, each with the widget that shows it: its title,
// the captions, buttons, group and tab titles, grid titles, placeholders and
// tool tips of the widgets a user can see. Cell values are the farm's own
// data and are not looked at.
using TextosJanela = QList<QPair<QString, QString>>;
TextosJanela TextosVisiveis(QWidget *janela)
{
    TextosJanela textos{{u"title"_qs, janela->windowTitle()}};
    QList<QWidget *> filhos = janela->findChildren<QWidget *>();
    for (QWidget *w : filhos) {
        if (!w->isVisibleTo(janela))
            continue;
        const QString nome = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                       : w->objectName();
        const auto anotar = [&](const QString &t) {
            if (!t.trimmed().isEmpty())
                textos.append({nome, t});
        };
        // The choice of language names each language in its own words.
        if (w->objectName() == QLatin1String("rbPORTUGUES"))
            continue;
        anotar(w->toolTip());
        if (auto *l = qobject_cast<QLabel *>(w))
            anotar(l->text());
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            anotar(b->text());
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            anotar(e->placeholderText());
        if (auto *g = qobject_cast<QGroupBox *>(w))
            anotar(g->title());
        if (auto *t = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < t->count(); ++i)
                anotar(t->tabText(i));
        if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model() && !qobject_cast<QHeaderView *>(w)) {
            const QHeaderView *h = nullptr;
            if (auto *tabela = qobject_cast<QTableView *>(w))
                h = tabela->horizontalHeader();
            else if (auto *arvore = qobject_cast<QTreeView *>(w))
                h = arvore->header();
            for (int c = 0; c < v->model()->columnCount(); ++c)
                if (!h || !h->isSectionHidden(c))
                    anotar(v->model()->headerData(c, Qt::Horizontal).toString());
        }
    }
    return textos;
}


// The farm is Spanish before the data modules and windows are made.
struct PaisEspanhol
{
    PaisEspanhol()
    {
        paisAnterior = Pais;
        Pais = QStringLiteral("co");
    }
    ~PaisEspanhol() { Pais = paisAnterior; }
    QString paisAnterior;
};

class UmIdiomaJanelas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        ASSERT_TRUE(portugues.carregado());
        qputenv("BOVANTA_PASTA", bd.pasta().toLocal8Bit());
        const QDir programa(qEnvironmentVariable("BOVANTA_PROGRAM_DIR"));
        for (const char *idioma : {"MSG_PT", "MSG_ES"}) {
            const QDir origem(programa.filePath(QLatin1String(idioma)));
            const QStringList arquivos = origem.entryList(QDir::Files);
            ASSERT_GT(arquivos.size(), 100) << origem.path().toStdString() << " (is bovanta_mensagens built?)";
            for (const QString &arquivo : arquivos)
                ASSERT_TRUE(QFile::copy(origem.filePath(arquivo), bd.pasta() + QLatin1String(idioma) + u'/' + arquivo));
        }
        // Windows load the settings of the program folder when they are
        // made: the farm's country is Colombia there too.
        QFile ini(bd.pasta() + u"configuracoes.ini"_qs);
        ASSERT_TRUE(ini.open(QIODevice::Append | QIODevice::Text));
        ASSERT_GT(ini.write("[idioma]\npais=co\n"), 0);
        ini.close();
        PastaPrograma = bd.pasta();
        IdFazenda = 1;
        CodigoFazenda = QStringLiteral("TAG");
        RotuloBrinco = QStringLiteral("Caravana");
        selects.emplace(bd.nomeConexao());
        dm.emplace(bd.nomeConexao());
        cad.emplace(*dm);
        dmSELECTS = &*selects;
        dmBovanta = &*dm;
        dmCadAnimal = &*cad;
        teste::RegistrarTodasAsJanelas(*dm, bd.pasta());
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmCadAnimal = nullptr;
        dmBovanta = nullptr;
        dmSELECTS = nullptr;
        cad.reset();
        dm.reset();
        selects.reset();
        qunsetenv("BOVANTA_PASTA");
    }

    // What an action shows: the texts of every window that opens meanwhile
    // (a modal one read from within its own run, then cancelled), each with
    // the window's class.
    QStringList MostradoPor(const std::function<void()> &acao)
    {
        QStringList achados;
        teste::VisitarJanelasDe(acao, [&](QWidget *w) {
            const QString classe = QString::fromLatin1(w->metaObject()->className());
            for (const auto &[onde, t] : TextosVisiveis(w))
                if (portugues(t))
                    achados << classe + u" | "_qs + onde + u": "_qs + t;
        });
        for (const auto &t : mensagens.textos)
            if (portugues(t.texto))
                achados << u"text box | "_qs + t.texto;
        mensagens.textos.clear();
        return achados;
    }

    PaisEspanhol espanhol;
    Portugues portugues;
    BancoTeste bd;
    std::optional<TdmSELECTS> selects;
    std::optional<TdmBovanta> dm;
    std::optional<TdmCadAnimal> cad;
    GravadorMensagens mensagens;
};

QString Lista(QStringList achados)
{
    achados.removeDuplicates();
    return achados.join(u'\n');
}

TEST_F(UmIdiomaJanelas, EveryRegisteredWindowAndTheEditorsItsListOpensShowNoPortuguese)
{
    // A row in the lists whose editors are opened, so that F2 opens one.
    for (const char *sql : {
             "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, ORIGEM, FG_ID_FAZENDA, "
             "DATA_NASCIMENTO) VALUES (10, '076000000000010', 'MIMOSA', 'F', 6, 'N', 1, '2020-01-01')",
             "INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO) VALUES (1, CURRENT_DATE, '08:00', 'S1')",
             "INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (1, 'L1', 'L1')",
             "INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, PESO) "
             "VALUES (1, 10, 1, CURRENT_DATE, '08:00', 300)",
         })
        executarSql(bd.banco(), QString::fromLatin1(sql));
    ASSERT_TRUE(dm->qrSPE->abrir());
    ASSERT_TRUE(dm->qrSPE->localizar(QStringLiteral("ID_SESSAO"), 1));

    const QSet<QString> naoPressionar = {QStringLiteral("TfmTABELA_PEAO.btENV")};
    // The filter of the Brazilian SISBOV forms, official documents printed
    // in Portuguese only, is titled by its form.
    const QSet<QString> umIdioma = {QStringLiteral("TfmFILTRO_GTA")};
    QStringList achados;
    RegistroJanelas &registro = RegistroJanelas::global();
    const QStringList classes = registro.classes();
    ASSERT_GT(classes.size(), 40);
    for (const QString &classe : classes) {
        if (umIdioma.contains(classe))
            continue;
        QPointer<QDialog> janela = registro.obter(classe);
        ASSERT_TRUE(janela) << classe.toStdString();
        achados << MostradoPor([&] {
            janela->show();
            QCoreApplication::processEvents();
        });
        // A window that goes when closed is gone now, not in the middle of a
        // button's work below (the preview's own event loop would delete it).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!janela)
            continue;
        // A list window shown again (the reading above closed it): each of
        // its function buttons pressed in turn.
        if (auto *lista = qobject_cast<ListaRegistros *>(janela.data())) {
            janela->show();
            QStringList botoes;
            for (const QPushButton *b : lista->pnFUN->findChildren<QPushButton *>())
                if (b != lista->btFEC && b->isVisibleTo(lista) && b->isEnabled() && !b->objectName().isEmpty())
                    botoes << b->objectName();
            for (const QString &nome : botoes) {
                if (!janela || naoPressionar.contains(classe + u'.' + nome))
                    continue;
                if (!janela->isVisible())
                    janela->show();
                auto *botao = janela->findChild<QPushButton *>(nome);
                if (!botao || !botao->isVisible() || !botao->isEnabled())
                    continue;
                const QStringList abertos = MostradoPor([&] { QTest::mouseClick(botao, Qt::LeftButton); });
                for (const QString &a : abertos)
                    achados << classe + u'.' + nome + u" > "_qs + a;
            }
        }
        delete janela;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(achados.isEmpty()) << "Portuguese on a Spanish farm:\n" << Lista(achados).toStdString();
}

TEST_F(UmIdiomaJanelas, TheReportFilterOfEveryKindShowsNoPortuguese)
{
    QStringList achados;
    const QStringList tipos = RegistroTiposRelatorio::global().tipos();
    ASSERT_GE(tipos.size(), 20);
    for (const QString &tipo : tipos) {
        TipoListagem = tipo;
        auto *filtro = new TfmLSTANI(bd.nomeConexao());
        filtro->show();
        QCoreApplication::processEvents();
        for (const auto &[onde, t] : TextosVisiveis(filtro))
            if (portugues(t))
                achados << tipo + u" | "_qs + onde + u": "_qs + t;
        filtro->hide();
        delete filtro;
    }
    EXPECT_TRUE(achados.isEmpty()) << "Portuguese on a Spanish farm:\n" << Lista(achados).toStdString();
}

} // namespace
