#include "core/dados/errobd.h"

#include "core/base/variaveis.h"
#include "core/base/erros.h"
#include "core/dados/consulta.h"
#include "core/mensagens/documentomensagem.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "core/base/textos.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace bovanta {

namespace {

// Engine status codes and the SQL codes the driver may report instead; the
// error may carry several codes separated by commas.
bool codigoEm(const QString &codigo, std::initializer_list<const char *> lista)
{
    for (const QStringView parte : QStringView(codigo).split(u','))
        for (const char *c : lista)
            if (parte.trimmed() == QLatin1String(c))
                return true;
    return false;
}

// The mark of ErroNaExclusao, one more code after the others.
const QLatin1String MarcaExclusao("bovanta:exclusao");

QString semMarca(const QString &codigo)
{
    QStringList partes = codigo.split(u',');
    partes.removeAll(QString(MarcaExclusao));
    return partes.join(u',').trimmed();
}

// The program's own message for a lost connection (0: the main program's).
unsigned s_mensagemConexaoPerdida = 0;

} // namespace

void DefinirMensagemConexaoPerdida(unsigned numero)
{
    s_mensagemConexaoPerdida = numero;
}

QSqlError ErroNaExclusao(const QSqlError &erro)
{
    const TipoErroBD tipo = ClassificarErroBD(erro);
    if ((tipo != TipoErroBD::RegistroEmUso && tipo != TipoErroBD::RegistroAlterado) || ErroDeExclusao(erro))
        return erro;
    const QString codigo = erro.nativeErrorCode().trimmed();
    return QSqlError(erro.driverText(), erro.databaseText(), erro.type(),
                     codigo.isEmpty() ? QString(MarcaExclusao) : codigo + u',' + MarcaExclusao);
}

bool ErroDeExclusao(const QSqlError &erro)
{
    return erro.isValid() && erro.nativeErrorCode().split(u',').contains(QString(MarcaExclusao));
}

TipoErroBD ClassificarErroBD(const QSqlError &erro)
{
    if (!erro.isValid())
        return TipoErroBD::Nenhum;
    const QString codigo = semMarca(erro.nativeErrorCode());
    if (codigo == Consulta::CodigoRegistroNaoLocalizado)
        return TipoErroBD::RegistroNaoLocalizado;
    if (codigo == Consulta::CodigoNaoGravou)
        return TipoErroBD::NaoGravou;
    if (codigo == Consulta::CodigoNaoCancelou)
        return TipoErroBD::NaoCancelou;
    if (codigo == Consulta::CodigoRegistroAlterado)
        return TipoErroBD::RegistroAlterado;
    if (codigo == Consulta::CodigoEdicaoPendente)
        return TipoErroBD::EdicaoPendente;
    // 335544510 lock time-out, 335544345 lock conflict, 335544336 deadlock,
    // 335544451 update conflict (what a write gets when another transaction
    // held the row past the lock wait); SQL code -913.
    if (codigoEm(codigo, {"335544510", "335544345", "335544336", "335544451", "-913"}))
        return TipoErroBD::RegistroEmUso;
    // 335544665 unique/primary key constraint, 335544349 unique index; SQL code -803.
    if (codigoEm(codigo, {"335544665", "335544349", "-803"}))
        return TipoErroBD::Duplicidade;
    // 335544347 value not valid for the column; SQL code -625. The engine
    // writes a missing value as the marker *** null ***.
    if (codigoEm(codigo, {"335544347", "-625"}))
        return erro.databaseText().contains(QLatin1String("*** null ***"))
                   ? TipoErroBD::ValorObrigatorio
                   : TipoErroBD::Validacao;
    // 335544466 foreign key; SQL code -530.
    if (codigoEm(codigo, {"335544466", "-530"}))
        return TipoErroBD::ChaveEstrangeira;
    if (codigoEm(codigo, {CodigoReconexaoImpossivel}))
        return TipoErroBD::ReconexaoImpossivel;
    // 335544765 attempted update on read-only database; SQL code -817,
    // which is all some statements report of it (the program writes in
    // read-write transactions only, so a refused update is the database's).
    if (codigoEm(codigo, {"335544765", "-817"}))
        return TipoErroBD::BancoSomenteLeitura;
    // 335544726/335544727 network read/write error, 335544721 network
    // request not completed, 335544722 connection refused, 335544741 and
    // 335544648 connection lost, 335544856 connection shut down, 335544528
    // database shut down, 335544324 invalid database handle (what every
    // statement gets once the connection is gone).
    if (codigoEm(codigo, {"335544726", "335544727", "335544721", "335544722", "335544741", "335544648", "335544856",
                          "335544528", "335544324"}))
        return TipoErroBD::ConexaoPerdida;
    // The SQL code alone, without the engine's codes (a statement whose
    // error was read without them): -902 is the code of the engine's fatal
    // errors, a lost connection first among them. Taken as one, the next
    // statement finds out: a connection that still answers is kept.
    if (codigo == QLatin1String("-902"))
        return TipoErroBD::ConexaoPerdida;
    return TipoErroBD::Outro;
}

QString ColunaDoErro(const QSqlError &erro)
{
    if (ClassificarErroBD(erro) != TipoErroBD::ValorObrigatorio)
        return QString();
    const QString t = erro.databaseText();
    // The column is the last quoted name before the value: "TABLE"."COLUMN"
    // (or a bare COLUMN from older engines).
    static const QRegularExpression qualificada(QString::fromLatin1(R"re("([^"]+)"\."([^"]+)")re"));
    const auto m = qualificada.match(t);
    if (m.hasMatch())
        return m.captured(2).toUpper();
    static const QRegularExpression simples(QString::fromLatin1(R"re(\bcolumn\s+"?([A-Za-z0-9_$]+)"?\s*,)re"));
    const auto s = simples.match(t);
    return s.hasMatch() ? s.captured(1).toUpper() : QString();
}

std::vector<AvisoErroBD> AvisosErroBD(const QSqlError &erro, const Consulta *consulta)
{
    switch (ClassificarErroBD(erro)) {
    case TipoErroBD::Nenhum:
        return {};
    case TipoErroBD::Duplicidade:
        return {{41, QString()}};
    case TipoErroBD::NaoGravou:
        return {{23, QString()}};
    case TipoErroBD::NaoCancelou:
        return {{24, QString()}};
    case TipoErroBD::RegistroEmUso:
        return {{ErroDeExclusao(erro) ? MensagemExclusaoEmUso : MensagemRegistroEmUso, QString()}};
    case TipoErroBD::RegistroAlterado:
        return {{ErroDeExclusao(erro) ? MensagemExclusaoAlterada : MensagemRegistroAlterado, QString()}};
    case TipoErroBD::EdicaoPendente:
        return {{MensagemEdicaoPendente, QString()}};
    case TipoErroBD::ConexaoPerdida:
        return {{s_mensagemConexaoPerdida ? s_mensagemConexaoPerdida : MensagemConexaoPerdida, QString()}};
    case TipoErroBD::ReconexaoImpossivel:
        return {{s_mensagemConexaoPerdida ? s_mensagemConexaoPerdida : MensagemReiniciarPrograma, QString()}};
    case TipoErroBD::BancoSomenteLeitura:
        return {{MensagemBancoSomenteLeitura, QString()}};
    case TipoErroBD::RegistroNaoLocalizado:
        return {{0, TextoIdioma(1317)}};
    case TipoErroBD::ValorObrigatorio: {
        const QString coluna = ColunaDoErro(erro);
        QString nome = coluna;
        if (consulta && !coluna.isEmpty() && consulta->temColuna(coluna))
            nome = consulta->titulo(coluna);
        if (nome.isEmpty())
            return {{0, TextoIdioma(1318)}};
        return {{0, TextoIdioma(1319).arg(nome)}};
    }
    default: {
        // An exception the farm's database raises by a rule of its own
        // (335544517, SQL code -836) carries a text written for its users:
        // that text is shown. Anything else the engine says is English and
        // in its own terms: its words go to the log (TratarErroBD), the user
        // gets the program's message.
        // An error handed on as a text alone (a service that kept no code)
        // cannot be told apart: its text is shown as it came.
        QString texto = erro.databaseText().trimmed();
        if (texto.isEmpty())
            texto = erro.text().trimmed();
        const QString codigo = semMarca(erro.nativeErrorCode());
        if ((codigo.isEmpty() || codigoEm(codigo, {"335544517", "-836"})) && !texto.isEmpty())
            return {{0, texto}};
        return {{MensagemErroBanco, QString()}};
    }
    }
}

void RegistrarErroBD(const QSqlError &erro)
{
    if (!erro.isValid())
        return;
    const QString linha = QStringLiteral("%1 [%2] %3 | %4")
                              .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                   erro.nativeErrorCode(), erro.databaseText().simplified(),
                                   erro.driverText().simplified());
    // The standard error's line in the user's language, as the boxes.
    qWarning().noquote() << TextoIdioma(1540) + u':' << linha;
    if (PastaPrograma.isEmpty())
        return;
    const QDir pasta(PastaPrograma);
    if (!pasta.mkpath(QStringLiteral("logs")))
        return;
    // A log only grows: a line that cannot be added is not worth a box.
    QFile log(pasta.filePath(QStringLiteral("logs/banco.log")));
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write(linha.toUtf8() + '\n');
}

namespace {
// Set before the words so that a marked text read raw still reads "Mensagem <n>".
constexpr QChar MarcaMensagem(0x2063);
} // namespace

QString TextoMensagemErro(unsigned numero)
{
    return MarcaMensagem + QStringLiteral("Mensagem %1").arg(numero);
}

unsigned MensagemDoTexto(const QString &texto)
{
    static const QRegularExpression forma(QString(MarcaMensagem) + QStringLiteral("Mensagem (\\d+)"));
    const auto m = forma.match(texto.trimmed(), 0, QRegularExpression::NormalMatch,
                               QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch() || m.capturedEnd() != texto.trimmed().size())
        return 0;
    return m.captured(1).toUInt();
}

namespace {

// The words of numbered message n as one run of sentences: its title and
// lines, each ended by a full stop when it has no mark of its own.
QString palavrasDaMensagem(unsigned numero)
{
    QString documento;
    try {
        documento = CarregarArquivoMensagem(numero)->toPlainText();
    } catch (const ErroBovanta &) {
        return QStringLiteral("Mensagem %1").arg(numero);   // no message folder: at least its number
    }
    QStringList frases;
    for (QString linha : documento.split(u'\n')) {
        linha = linha.simplified();
        if (linha.isEmpty())
            continue;
        if (!QStringLiteral(".!?:").contains(linha.back()))
            linha += u'.';
        frases << linha;
    }
    return frases.join(u' ');
}

} // namespace

QString TextoErroLegivel(const QString &texto)
{
    static const QRegularExpression marca(QString(MarcaMensagem) + QStringLiteral("Mensagem (\\d+)"));
    QString legivel;
    qsizetype de = 0;
    for (auto it = marca.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        legivel += QStringView(texto).mid(de, m.capturedStart() - de);
        legivel += palavrasDaMensagem(m.captured(1).toUInt());
        de = m.capturedEnd();
    }
    legivel += QStringView(texto).mid(de);
    return legivel;
}

void MostrarErro(const QString &texto)
{
    if (const unsigned numero = MensagemDoTexto(texto); numero > 0) {
        MostrarMensagem(false, numero);
        return;
    }
    // A character no font draws (the U+FFFF a statement of the reports'
    // indexes holds) is written out, not drawn as an empty box.
    const QString legivel = TextoVisivel(TextoErroLegivel(texto));
    // The handler keeps one shower; take it, put it back, use it.
    const MostradorTexto atual = InstalarMostradorTexto(MostradorTexto());
    InstalarMostradorTexto(atual);
    if (atual)
        atual(AcaoErro::CaixaErro, legivel);
    else
        MostrarTextoEmCaixa(AcaoErro::CaixaErro, legivel);
}

} // namespace bovanta
