/*
 * Builds the review grids of a reader download from its text lines, lets the user repair dates and
 * times and mark rows to skip, and applies what is left inside one database transaction.
 * MontarGradesBaixa turns each line into an animal row or a card row of gdTAR and lists the
 * distinct animals in gdANI. AgruparRemarcacoes, MarcarRemarcacoes, the mark routines and the date
 * routines then edit those rows in place by index, with row 0 of gdTAR and gdANI kept as the title
 * row. Each invalid-cell entry carries its text, column and row, so CorrigirDatasHoras and
 * DesfazerCorrecoes can find the cell again. AplicarRevisao writes a work session, hands
 * GradesSemMarcados to the processor, can free numbers, and drops the session when nothing refers
 * to it; any failure or non-applied result rolls all of it back.
 */
#include "chute/revisaobaixa.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "core/dados/transacao.h"
#include "core/dados/transacaobd.h"
#include "core/mensagens/mensagens.h"

#include "chute/aplicacaobloco.h"
#include "chute/tarefas.h"

#include "core/base/codificacao.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/dados/comandospreparados.h"
#include "repro/registrossanitarios.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

// Marca holds Marcado or Desmarcado, and OrigemMarca records how it got there: ComAnimal when the
// animal's row marked it, Sozinho when a card row was marked by itself, DesmarcadoDeNovo after any
// unmark. AlternarMarca reads the origin to decide whether a card row may be toggled alone.
const QString Marcado = QStringLiteral("S");
const QString Desmarcado = QStringLiteral("N");
const QString ComAnimal = QStringLiteral("D1");
const QString Sozinho = QStringLiteral("D2");
const QString DesmarcadoDeNovo = QStringLiteral("E1");
// Text in the Tag column that makes a gdTAR row an animal row; card rows hold a tag there instead.
const QString RotuloAnimal = QStringLiteral("Animal");

// Appends "/" and the year before calling DataValida, so a day/month is judged as a date of that
// particular year.
bool diaMesValido(const QString &diaMes, int ano)
{
    return DataValida(diaMes + QLatin1Char('/') + QString::number(ano));
}

bool linhaAnimal(const GradeTexto &gdTAR, int r)
{
    return gdTAR.celula(r, coltar::Tag) == RotuloAnimal;
}

// "nnnnnnnn" from four packed-decimal bytes, high half first.
QString digitosBcd(const QByteArray &b, int inicio)
{
    // Reads bytes inicio to inicio+3, so b must hold at least inicio+4 bytes; a half above 9 shows
    // as '?'. Example: bytes 0x04 0x51 0x23 0x45 give "04512345".
    QString s;
    for (int i = inicio; i < inicio + 4; ++i) {
        const auto byte = static_cast<unsigned char>(b.at(i));
        for (const int meio : {byte >> 4, byte & 0x0F})
            s += meio < 10 ? QChar(u'0' + meio) : QChar(u'?');
    }
    return s;
}

// Expects a sign plus eight digits: "-04512345" becomes "-04°51.2345". With no sign the string is
// one shorter, so "04512345" gives "045°12.345".
QString formatarCoordenada(const QString &s)
{
    // s1 s2 s3 "°" s4 s5 "." s6 s7 s8 s9
    return s.mid(0, 3) + QChar(0x00B0) + s.mid(3, 2) + QLatin1Char('.') + s.mid(5, 4);
}

// Returns the text between the last occurrence of chave and the next ';' (or the end), and empty
// when chave is absent. For "31/02;COL:0;LIN:3", ";COL:" gives "0" and ";LIN:" gives "3".
QString lerLinhaLista(const QString &linha, const char *chave)
{
    const qsizetype p = linha.lastIndexOf(QLatin1String(chave));
    if (p < 0)
        return {};
    const qsizetype fim = linha.indexOf(QLatin1Char(';'), p + 1);
    const qsizetype inicio = p + qsizetype(qstrlen(chave));
    return fim < 0 ? linha.mid(inicio) : linha.mid(inicio, fim - inicio);
}

// Builds the invalid-list entry that DesfazerCorrecoes parses back with lerLinhaLista. For
// example, "31/02" in column 0 at row 3 gives "31/02;COL:0;LIN:3".
QString linhaInvalida(const QString &texto, int coluna, int linha)
{
    return texto + QStringLiteral(";COL:") + QString::number(coluna) + QStringLiteral(";LIN:") + QString::number(linha);
}

} // namespace

// ---- building the grids ---------------------------------------------------------

void Decodifica_GPS(const QByteArray &valor, QString *latitude, QString *longitude)
{
    QString lat, lon;
    if (valor.startsWith("**********")) {
        lat = QStringLiteral("LT ***") + QChar(0x00B0) + QStringLiteral("**.****");
        lon = QStringLiteral("LG ***") + QChar(0x00B0) + QStringLiteral("**.****");
    } else if (valor.size() >= 10) {
        // The letter is compared only with 'N', 'S' and 'W'. 'N' yields norte ("0" for latitude,
        // "+" for longitude), 'S' or 'W' a "-", and anything else no sign, which leaves the string
        // one character short.
        const auto sinal = [](char letra, const char *norte) -> QString {
            if (letra == 'N')
                return QLatin1String(norte);
            if (letra == 'S' || letra == 'W')
                return QStringLiteral("-");
            return {};
        };
        lat = formatarCoordenada(sinal(valor.at(4), "0") + digitosBcd(valor, 0));
        lon = formatarCoordenada(sinal(valor.at(9), "+") + digitosBcd(valor, 5));
    }
    if (latitude)
        *latitude = lat;
    if (longitude)
        *longitude = lon;
}

QString PosicaoGPS(const QString &valor)
{
    QString lat, lon;
    // The bytes as the file held them: each character of the code page back
    // to its byte, any other one below 256 to its own value.
    QByteArray bytes;
    // Only the first ten characters reach Decodifica_GPS. A character the Windows-1252 encoder
    // rejects but whose code fits a byte is taken as that code.
    for (const QChar c : valor.left(10)) {
        bool ok = true;
        const QByteArray b = CodificarWindows1252(QString(c), &ok);
        bytes += ok || c.unicode() > 0xFF ? b : QByteArray(1, char(c.unicode()));
    }
    Decodifica_GPS(bytes, &lat, &lon);
    // Both texts are empty only when fewer than ten bytes came through; otherwise the result is
    // "lat,lon".
    return lat.isEmpty() && lon.isEmpty() ? QString() : lat + QLatin1Char(',') + lon;
}

QString LegendaCartao(const CartaoBaixa &c, const QString &pais)
{
    // Any country code other than "br" gets the Spanish caption.
    return pais == QLatin1String("br") ? c.descricao : c.descricaoEs;
}

std::function<bool(const QString &)> AnimalRegistrado(const QSqlDatabase &banco)
{
    // The database handle is captured by value, so the check can be kept after the caller's
    // variable is gone. A blank code is false without a query, and a failed query also counts as
    // not registered.
    return [banco](const QString &codigo) {
        if (codigo.trimmed().isEmpty())
            return false;
        ComandoBD q(banco);
        q.setForwardOnly(true);
        // RDB$DATABASE holds a single row, so this returns at most one row however many animals
        // match.
        q.prepare(QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM ANIMAIS WHERE COD_ANIMAL = ?)"));
        q.addBindValue(codigo);
        return q.exec() && q.next();
    };
}

MontagemGrades MontarGradesBaixa(const QStringList &linhas, const TabelaCartoes &cartoesLidos, const QString &pais,
                                 int anoAtual, const std::function<bool(const QString &)> &registrado,
                                 const PerguntaCartaoOuAnimal &perguntar)
{
    MontagemGrades m;
    // A copy, so conhecerLeituras can learn this file's readings without changing the caller's
    // table.
    TabelaCartoes cartoes = cartoesLidos;
    cartoes.conhecerLeituras(linhas);
    QHash<QString, const CartaoBaixa *> respostas;   // tag in doubt -> the card said (null: an animal)
    GradeTexto &ani = m.grades.gdANI;
    GradeTexto &tar = m.grades.gdTAR;
    ani.linhas.append({QStringLiteral("ANIMAL"), TextoIdioma(4), TextoIdioma(224)});
    tar.linhas.append({TextoIdioma(4), TextoIdioma(224), RotuloAnimal, TextoIdioma(72) + QLatin1Char(' ') + TextoIdioma(376),
                       TextoIdioma(376), QStringLiteral("Valor"), TextoIdioma(600), QStringLiteral("MicroChip"),
                       QStringLiteral("E/D"), QStringLiteral("D"), QStringLiteral("H"), QStringLiteral("Remarcar"),
                       TextoIdioma(1391), TextoIdioma(1392)});
    // vistos keeps gdANI to one row per tag. atual is the tag of the last accepted animal, given
    // to the card rows below it. pulando, once set by a refused reading, drops the following card
    // lines until an animal line is accepted.
    QSet<QString> vistos;
    QString atual;
    bool pulando = false;
    int numeroLinha = 0;
    for (const QString &linha : linhas) {
        ++numeroLinha;
        // A line with no field written (an empty line) is no record.
        if (QString(linha).remove(QLatin1Char(';')).trimmed().isEmpty())
            continue;
        const QString diaMes = ObterCampo(linha, 1);
        const QString hora = ObterCampo(linha, 2);
        const QString tag = ObterCampo(linha, 3);
        const CartaoBaixa *cartao = cartoes.buscar(tag);
        const bool inteira = LinhaNaFormaDoLeitor(linha);
        bool cartaoEscolhido = false;
        // A doubtful reading is considered only when no card matches the tag outright and the line
        // is whole. Without a question callback, the reading is refused and, like a refused
        // animal, takes the cards after it out with it.
        if (const CartaoBaixa *duvida = cartao || !inteira ? nullptr : cartoes.duvida(tag)) {
            if (!perguntar) {
                m.recusadas << TextoLeituraDuvidosa(numeroLinha, tag, *duvida);
                pulando = true;
                continue;
            }
            // Answers are cached per tag, so a tag read many times is asked about once, and a yes
            // is listed in leiturasDeCartao once.
            auto resposta = respostas.find(tag);
            if (resposta == respostas.end()) {
                resposta = respostas.insert(tag, perguntar(numeroLinha, tag, *duvida) ? duvida : nullptr);
                if (*resposta)
                    m.leiturasDeCartao.append({tag, duvida->id});
            }
            cartao = *resposta;
            cartaoEscolhido = cartao != nullptr;
        }
        if (!cartao) {
            // A line that is no whole record, or a reading whose tag is no
            // reader tag (blank) nor a registered animal's number, is no
            // animal: it and the cards read after it are left out with a
            // notice naming its line.
            pulando = !inteira || (!TagDoLeitor(tag) && !(registrado && registrado(tag)));
            if (pulando) {
                m.recusadas << (inteira ? TextoLeituraRecusada(numeroLinha, tag) : TextoLinhaIncompleta(numeroLinha, linha));
                continue;
            }
        } else if (pulando) {
            // A card line under a refused reading is dropped with no notice of its own; its
            // reading's notice covers it.
            continue;
        } else if (!inteira) {
            // A card's line cut short: not applied, nor the value it lost.
            m.recusadas << TextoLinhaIncompleta(numeroLinha, linha);
            continue;
        }
        // The download program pads a value with blanks to ten characters.
        const QString lido = ObterCampo(linha, 4);
        const QString valor = lido.trimmed();
        // The index the new row will take, since the title row is already in; the invalid list
        // records it.
        const int r = tar.numLinhas();
        QStringList l;
        for (int c = 0; c < coltar::Total; ++c)
            l.append(QString());
        l[coltar::DiaMes] = diaMes;
        l[coltar::Hora] = hora;
        // For example, "31/02" on row 3 lists "31/02;COL:0;LIN:3" and sets the D flag; the text
        // stays in the cell until it is repaired.
        if (!diaMesValido(diaMes, anoAtual)) {
            m.invalidas << linhaInvalida(diaMes, 0, r);
            l[coltar::DataInvalida] = QStringLiteral("D");
        }
        if (!HoraValida(hora)) {
            m.invalidas << linhaInvalida(hora, 1, r);
            l[coltar::HoraInvalida] = QStringLiteral("H");
        }
        if (const CartaoBaixa *c = cartao) {
            l[coltar::Animal] = QChar(0x2022);
            // A reading answered as a card shows the card's own tag, not the tag that was read.
            l[coltar::Tag] = cartaoEscolhido ? c->tag : tag;
            l[coltar::Tarefa] = LegendaCartao(*c, pais);
            if (c->tarefa == tarefa::Medida)
                l[coltar::Tarefa] += QLatin1Char(':') + c->opcao;
            // A blank value, or one starting with '*', falls back to the card's option.
            l[coltar::Valor] = !valor.isEmpty() && !valor.startsWith(QLatin1Char('*')) ? valor : c->opcao;
            // Empty when a card comes before any animal in the file.
            l[coltar::MicroChip] = atual;
        } else {
            if (!vistos.contains(tag)) {
                vistos.insert(tag);
                ani.linhas.append({tag, diaMes, hora});
            }
            l[coltar::Animal] = tag;
            l[coltar::Tag] = RotuloAnimal;
            l[coltar::MicroChip] = tag;
            // A position is ten bytes read as they stand; a blank value has none.
            if (!valor.isEmpty() && !valor.startsWith(QLatin1String("***")))
                l[coltar::Valor] = PosicaoGPS(lido);
            atual = tag;
        }
        tar.linhas.append(l);
    }
    return m;
}

bool GuardarLeiturasDeCartao(const QSqlDatabase &banco, const QList<std::pair<QString, int>> &leituras, QString *erro)
{
    if (leituras.isEmpty())
        return true;
    // Every answer or none.
    Transacao t(banco.connectionName());
    for (const auto &[tag, cartao] : leituras) {
        ComandoBD q(banco);
        // Copies the card row under the tag read, with a new generator ID. NOT EXISTS makes a tag
        // already in TABELA_PEAO insert nothing, so a repeated answer is not an error.
        q.prepare(QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_OPERACAO, FG_ID_TAREFA, FG_ID_OPCAO, "
                                 "FG_ID_OPCAO2, FG_ID_OPCAO3, OPCAO, OPCAO2, OPCAO3, TIPO, TAMANHO, CUSTO) "
                                 "SELECT GEN_ID(GEN_TABELA_PEAO, 1), ?, FG_ID_OPERACAO, FG_ID_TAREFA, FG_ID_OPCAO, "
                                 "FG_ID_OPCAO2, FG_ID_OPCAO3, OPCAO, OPCAO2, OPCAO3, TIPO, TAMANHO, CUSTO FROM TABELA_PEAO WHERE ID_TABELA_PEAO = ? "
                                 "AND NOT EXISTS (SELECT 1 FROM TABELA_PEAO WHERE TAG = ?)"));
        q.addBindValue(tag);
        q.addBindValue(cartao);
        q.addBindValue(tag);
        // The first failing insert asks the transaction to undo the earlier ones of this call and
        // stops.
        if (!q.exec()) {
            if (erro)
                *erro = TextoErroBD(q.lastError());
            t.desfazer();
            return false;
        }
    }
    if (!t.confirmar()) {
        if (erro)
            *erro = TextoErroBD(t.erro());
        return false;
    }
    return true;
}

bool EhRemarcacao(const QString &legenda)
{
    // The reader's captions of the task in Portuguese and Spanish.
    for (const char *t : {"Remarcacao", "Reemplazo", "Remarcacion"})
        if (legenda == QLatin1String(t))
            return true;
    return false;
}

void AgruparRemarcacoes(GradeTexto &gdTAR)
{
    // Row 0 is the title row. For each animal row, matching re-tag cards anywhere below it
    // (MicroChip equal to its tag) are moved just under it, in the order found and after any
    // already moved. Example: an animal at 1, a weighing card at 2 and a re-tag at 3 end as
    // animal, re-tag, weighing.
    for (int r = 1; r < gdTAR.numLinhas(); ++r) {
        if (!linhaAnimal(gdTAR, r))
            continue;
        const QString tag = gdTAR.celula(r, coltar::Animal);
        int destino = r + 1;
        for (int s = r + 1; s < gdTAR.numLinhas(); ++s) {
            if (!EhRemarcacao(gdTAR.celula(s, coltar::Tarefa)) || gdTAR.celula(s, coltar::MicroChip) != tag)
                continue;
            // Moving row s up shifts the rows between down by one, so continuing at s+1 still
            // meets every unchecked row.
            if (s != destino)
                gdTAR.linhas.move(s, destino);
            ++destino;
        }
    }
}

void MarcarRemarcacoes(GradesBaixa &grades, const BuscaPorNome &buscar)
{
    GradeTexto &tar = grades.gdTAR;
    for (int a = 1; a < grades.gdANI.numLinhas(); ++a) {
        const QString tag = grades.gdANI.celula(a, colani::Tag);
        // Starts at 2 because the mark goes on the row above the card, which must be a data row.
        // That row is the animal's own row once AgruparRemarcacoes has run. Only the first re-tag
        // card of each animal counts, because of the break.
        for (int r = 2; r < tar.numLinhas(); ++r) {
            if (tar.celula(r, coltar::MicroChip) != tag || !EhRemarcacao(tar.celula(r, coltar::Tarefa)))
                continue;
            tar.definir(r - 1, coltar::Remarcar, QStringLiteral("S"));
            if (buscar)
                if (const auto animal = buscar(tar.celula(r, coltar::Valor))) {
                    tar.definir(r - 1, coltar::NomeRemarcar, animal->nome);
                    tar.definir(r - 1, coltar::TagAnterior, animal->tag);
                }
            break;
        }
    }
}

std::optional<AnimalRemarcar> BuscarAnimalPorNome(const QSqlDatabase &banco, const QString &nome)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    // Several animals may share NOME, and the lowest ID_ANIMAL wins. A failed query reads as no
    // animal.
    q.prepare(QStringLiteral("SELECT FIRST 1 NOME, TAG FROM ANIMAIS WHERE NOME = ? ORDER BY ID_ANIMAL"));
    q.addBindValue(nome);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return AnimalRemarcar{q.value(0).toString(), q.value(1).toString()};
}

bool PreencherSanitarios(const QSqlDatabase &banco, GradesBaixa &grades, QString *erro)
{
    // Both grids are emptied whole before filling, so a second call does not duplicate rows.
    grades.gdVAC.linhas.clear();
    grades.gdMED.linhas.clear();
    ComandoBD q(banco);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT FG_ID_TAREFA, FG_ID_OPCAO, OPCAO FROM TABELA_PEAO "
                               "WHERE FG_ID_TAREFA = 111 OR FG_ID_TAREFA = 112"))) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return false;
    }
    while (q.next()) {
        // Only tasks 111 and 112 are selected, and any task other than tarefa::Vacina goes to
        // gdMED. Each row holds the option ID, the option text and two empty flag cells.
        GradeTexto &g = q.value(0).toInt() == tarefa::Vacina ? grades.gdVAC : grades.gdMED;
        g.linhas.append({q.value(1).toString(), q.value(2).toString(), QString(), QString()});
    }
    return true;
}

// ---- marks --------------------------------------------------------------------

void AlternarMarca(GradeTexto &gdTAR, int linha)
{
    // Row 0 is the title row and is ignored.
    if (linha < 1 || linha >= gdTAR.numLinhas())
        return;
    if (linhaAnimal(gdTAR, linha)) {
        // The animal row's own mark decides the direction for every row it changes.
        const bool marcar = gdTAR.celula(linha, coltar::Marca) != Marcado;
        const QString tag = gdTAR.celula(linha, coltar::MicroChip);
        // Every row from this one down with the same MicroChip is set, card rows included and
        // whatever their origin. A card that was marked alone therefore becomes ComAnimal or
        // DesmarcadoDeNovo along with its animal.
        for (int r = linha; r < gdTAR.numLinhas(); ++r) {
            if (gdTAR.celula(r, coltar::MicroChip) != tag)
                continue;
            gdTAR.definir(r, coltar::Marca, marcar ? Marcado : Desmarcado);
            gdTAR.definir(r, coltar::OrigemMarca, marcar ? ComAnimal : DesmarcadoDeNovo);
        }
        return;
    }
    const QString origem = gdTAR.celula(linha, coltar::OrigemMarca);
    // A card row marked together with its animal (ComAnimal) matches neither branch, so it cannot
    // be changed alone.
    if (origem.isEmpty() || origem == DesmarcadoDeNovo) {
        gdTAR.definir(linha, coltar::Marca, Marcado);
        gdTAR.definir(linha, coltar::OrigemMarca, Sozinho);
    } else if (origem == Sozinho) {
        gdTAR.definir(linha, coltar::Marca, Desmarcado);
        gdTAR.definir(linha, coltar::OrigemMarca, DesmarcadoDeNovo);
    }
}

void AlternarFlag(GradeTexto &grade, int linha, int coluna)
{
    // Clicks on any column other than the two flag columns do nothing.
    if (linha < 0 || linha >= grade.numLinhas() ||
        (coluna != colsan::TodosMachos && coluna != colsan::TodasFemeas))
        return;
    grade.definir(linha, coluna, grade.celula(linha, coluna) == Marcado ? Desmarcado : Marcado);
}

GradesBaixa GradesSemMarcados(const GradesBaixa &grades)
{
    GradesBaixa r = grades;
    r.gdTAR.linhas.clear();
    QSet<QString> restantes;
    // Row 0 is always kept. restantes collects the MicroChip of each kept row; because card rows
    // carry their animal's tag, an animal whose own row is marked stays in gdANI while any of its
    // card rows is left unmarked.
    for (int i = 0; i < grades.gdTAR.numLinhas(); ++i) {
        if (i > 0 && grades.gdTAR.celula(i, coltar::Marca) == Marcado)
            continue;
        r.gdTAR.linhas.append(grades.gdTAR.linhas.at(i));
        if (i > 0)
            restantes.insert(grades.gdTAR.celula(i, coltar::MicroChip));
    }
    r.gdANI.linhas.clear();
    for (int i = 0; i < grades.gdANI.numLinhas(); ++i)
        if (i == 0 || restantes.contains(grades.gdANI.celula(i, colani::Tag)))
            r.gdANI.linhas.append(grades.gdANI.linhas.at(i));
    return r;
}

// ---- dates and times ----------------------------------------------------------

DataHoraInformada VerificarDataHoraInformada(const QString &diaMes, const QString &hora, const QDate &hoje)
{
    DataHoraInformada r;
    QString digitos = diaMes;
    digitos.remove(QLatin1Char('/'));
    digitos = digitos.trimmed();
    // Slashes are removed before counting, so "3112", "31/12" and "31/1/2" all become "31/12".
    // Anything that is not four characters after this is message 168.
    const QString dm = digitos.left(2) + QLatin1Char('/') + digitos.mid(2, 2);
    const QString h = hora.trimmed();
    if (digitos.size() != 4 || !diaMesValido(dm, hoje.year()) || !HoraValida(h)) {
        r.mensagem = 168;
        return r;
    }
    QDate d = TextoParaData(dm + QLatin1Char('/') + QString::number(hoje.year()));
    // A date after hoje moves to the previous year. Building a QDate with a day that year lacks
    // gives an invalid date, which is message 9.
    if (d > hoje)
        d = QDate(hoje.year() - 1, d.month(), d.day());
    if (!d.isValid()) {
        r.mensagem = 9;
        return r;
    }
    r.data = d;
    r.diaMes = dm;
    // The time is stored re-formatted as "hh:mm", whatever form was typed.
    r.hora = TextoParaHora(h).toString(QStringLiteral("hh:mm"));
    return r;
}

void CorrigirDatasHoras(GradeTexto &gdTAR, QStringList &invalidas, const QString &diaMes, const QString &hora,
                        int anoAtual)
{
    // Removes the first invalid-list entry that contains the old text. The match is a substring
    // test, and one entry goes per corrected cell.
    const auto tirar = [&invalidas](const QString &antigo) {
        for (int i = 0; i < invalidas.size(); ++i)
            if (invalidas.at(i).contains(antigo)) {
                invalidas.removeAt(i);
                return;
            }
    };
    // Cells are re-checked against anoAtual rather than by their D or H flags.
    for (int r = 1; r < gdTAR.numLinhas(); ++r) {
        if (!diaMesValido(gdTAR.celula(r, coltar::DiaMes), anoAtual)) {
            // This must run before the cell is overwritten, because it reads the old text from it.
            tirar(gdTAR.celula(r, coltar::DiaMes));
            gdTAR.definir(r, coltar::DiaMes, diaMes);
            gdTAR.definir(r, coltar::DataInvalida, QString());
        }
        if (!HoraValida(gdTAR.celula(r, coltar::Hora))) {
            tirar(gdTAR.celula(r, coltar::Hora));
            gdTAR.definir(r, coltar::Hora, hora);
            gdTAR.definir(r, coltar::HoraInvalida, QString());
        }
    }
}

void DesfazerCorrecoes(GradeTexto &gdTAR, QStringList &invalidas, const QStringList &desfazer)
{
    // When every entry was corrected, the list is empty and is refilled from the undo list;
    // otherwise it is kept as it stands.
    if (invalidas.isEmpty())
        invalidas = desfazer;
    for (const QString &linha : desfazer) {
        // Each entry is parsed as linhaInvalida wrote it: the old text before ";COL:", then the
        // column, then the row. A row outside the data rows is skipped.
        const QString antigo = linha.section(QStringLiteral(";COL:"), 0, 0);
        const int coluna = lerLinhaLista(linha, ";COL:").toInt();
        const int r = lerLinhaLista(linha, ";LIN:").toInt();
        if (r < 1 || r >= gdTAR.numLinhas())
            continue;
        // Column 0 is the day/month; any other number is taken as the time.
        if (coluna == 0) {
            gdTAR.definir(r, coltar::DiaMes, antigo);
            gdTAR.definir(r, coltar::DataInvalida, QStringLiteral("D"));
        } else {
            gdTAR.definir(r, coltar::Hora, antigo);
            gdTAR.definir(r, coltar::HoraInvalida, QStringLiteral("H"));
        }
    }
}

// ---- the apply ------------------------------------------------------------------

ProcessadorDadosLeitor ProcessadorRevisao()
{
    return [](const GradesBaixa &grades, const ContextoProcessamento &c) {
        OpcoesProcessamento o;
        // An invalid agora leaves the options' own default time.
        if (c.agora.isValid())
            o.agora = c.agora;
        o.dataColeta = c.pedirDataColeta;
        o.progresso = c.progresso;
        ResultadoProcessamento r = ProcessarDadosLeitor(c.banco, grades, c.idSessao, o);
        // Both outcomes are shown here and turned into Cancelado, so AplicarRevisao rolls back as
        // for any non-applied result.
        if (r.situacao == ResultadoProcessamento::DatasInvalidas) {
            MostrarMensagem(false, 205, r.datasInvalidas.join(QLatin1Char('\n')));
            r.situacao = ResultadoProcessamento::Cancelado;
        } else if (r.situacao == ResultadoProcessamento::Recusado) {
            MostrarMensagem(false, r.mensagem, r.recusa);
            r.situacao = ResultadoProcessamento::Cancelado;
        }
        return r;
    };
}

QString DescricaoSessaoRevisao(const QDateTime &agora)
{
    return QStringLiteral("DADOS - ") + agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

namespace {

QString erroConsulta(const QSqlQuery &q)
{
    return TextoErroBD(q.lastError());
}

// Nothing of the session's kinds of records refers to it.
bool sessaoSemRegistros(const QSqlDatabase &banco, int sessao, QString *erro)
{
    // FIRST 1 stops at the first row. False means either a row was found or a query failed; only a
    // failure sets *erro, which is how the caller tells the two apart.
    for (const char *tabela : {"PESAGENS", "DADOS_SANITARIOS", "COBERTURAS", "MOVIMENTACOES_EXTERNAS",
                               "MOVIMENTACOES_CURRAIS"}) {
        ComandoBD q(banco);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE FG_ID_SESSAO = ?").arg(QLatin1String(tabela)));
        q.addBindValue(sessao);
        if (!q.exec()) {
            *erro = erroConsulta(q);
            return false;
        }
        if (q.next())
            return false;
    }
    return true;
}

} // namespace

ResultadoRevisao AplicarRevisao(QSqlDatabase banco, const GradesBaixa &grades, bool liberar,
                                const ProcessadorDadosLeitor &processador, ContextoProcessamento contexto)
{
    ResultadoRevisao r;
    // Checked before the transaction starts, so nothing is opened.
    if (!processador) {
        r.erro = TextoIdioma(1390);
        return r;
    }
    if (!contexto.agora.isValid())
        contexto.agora = QDateTime::currentDateTime();
    // The session, the processor's rows, the numbers freed and the removal
    // of an empty session are one transaction: a stop at any point (an
    // error, a cancel, the program killed) leaves neither rows nor session.
    TransacaoBD transacao(banco);
    if (!transacao.iniciar()) {
        r.erro = transacao.erro();
        return r;
    }
    // Rolls back and clears the session ID and the freed count, since neither exists after a
    // rollback, then returns a copy of r for the early returns.
    const auto desfazer = [&](ResultadoProcessamento::Situacao situacao) {
        transacao.desfazer();
        r.situacao = situacao;
        r.idSessao = 0;
        r.numerosLiberados = 0;
        return r;
    };
    try {
        ComandosPreparados c(banco);
        ReservarAplicacaoBaixa(c);
        const QTime hora = contexto.agora.time();
        // The time is rebuilt from hour, minute and second, dropping milliseconds.
        r.idSessao = GravarSessaoTrabalho(c, DescricaoSessaoRevisao(contexto.agora), contexto.agora.date(),
                                          QTime(hora.hour(), hora.minute(), hora.second()));
    } catch (const FalhaComando &f) {
        r.erro = f.texto;
        return desfazer(ResultadoProcessamento::Erro);
    }
    // The processor works on the same connection and the session just written, inside this
    // transaction.
    contexto.banco = banco;
    contexto.idSessao = r.idSessao;
    const GradesBaixa aplicar = GradesSemMarcados(grades);
    const ResultadoProcessamento p = processador(aplicar, contexto);
    r.situacao = p.situacao;
    r.erro = p.erro;
    // A database error names the animal being applied.
    if (p.situacao == ResultadoProcessamento::Erro && !p.erro.isEmpty() && !p.animal.isEmpty())
        r.erro += QStringLiteral(" (") + TextoIdioma(173) + QLatin1Char(' ') + p.animal + QLatin1Char(')');
    r.mensagem = p.mensagem;
    r.recusa = p.recusa;
    r.notas = p.notas;
    // Any result other than Aplicado, Cancelado included, undoes the session and every row.
    if (p.situacao != ResultadoProcessamento::Aplicado)
        return desfazer(p.situacao);
    if (liberar) {
        const QString fabricante = CodigoFabricanteTags();
        for (int i = 1; i < aplicar.gdANI.numLinhas(); ++i) {
            const QString tag = aplicar.gdANI.celula(i, colani::Tag);
            // LiberaNumeroAposBaixa decides, tag by tag, whether a number may be freed. Only then
            // are the tag's animals in categories 5 or 14 looked up.
            if (!LiberaNumeroAposBaixa(true, tag, fabricante))
                continue;
            ComandoBD a(banco);
            a.setForwardOnly(true);
            a.prepare(QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = ? AND FG_ID_CATEGORIA IN (5, 14)"));
            a.addBindValue(tag);
            if (!a.exec()) {
                r.erro = erroConsulta(a);
                return desfazer(ResultadoProcessamento::Erro);
            }
            // All the IDs are read out before any is freed, so the lookup has finished before the
            // frees run on the same connection.
            QList<int> ids;
            while (a.next())
                ids << a.value(0).toInt();
            for (const int id : ids) {
                QSqlError e;
                if (!LiberarNumeroAposBaixa(banco, id, true, fabricante, &e)) {
                    r.erro = e.text();
                    return desfazer(ResultadoProcessamento::Erro);
                }
                // Counts each animal whose number was freed.
                ++r.numerosLiberados;
            }
        }
    }
    QString erro;
    // A session that no record refers to is deleted and reported as 0.
    if (sessaoSemRegistros(banco, r.idSessao, &erro)) {
        ComandoBD d(banco);
        d.prepare(QStringLiteral("DELETE FROM SESSOES_TRABALHO WHERE ID_SESSAO = ?"));
        d.addBindValue(r.idSessao);
        if (!d.exec()) {
            r.erro = erroConsulta(d);
            return desfazer(ResultadoProcessamento::Erro);
        }
        r.idSessao = 0;
    } else if (!erro.isEmpty()) {
        // sessaoSemRegistros returned false with an error, meaning the check itself failed.
        r.erro = erro;
        return desfazer(ResultadoProcessamento::Erro);
    }
    // Only a successful commit keeps the session, the rows and the freed numbers.
    if (!transacao.confirmar()) {
        r.erro = transacao.erro();
        return desfazer(ResultadoProcessamento::Erro);
    }
    return r;
}

} // namespace bovanta
