#include "chute/blocosleitor.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "core/base/conversoes.h"
#include "chute/tarefas.h"
#include "herd/morte.h"
#include "core/base/textos.h"

#include <QSqlError>
#include <algorithm>
#include <utility>
#include <QSqlQuery>

namespace bovanta {

bool TagDoLeitor(const QString &tag)
{
    const auto so = [&tag](auto aceito) {
        for (const QChar c : tag)
            if (!aceito(c))
                return false;
        return true;
    };
    const auto decimal = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (tag.size() == 15)
        return so(decimal);
    if (tag.size() == 10)
        return so([&](QChar c) { return decimal(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')); });
    return false;
}

QString TagSemIso(const QString &numero)
{
    if (numero.size() != 15 || !TagDoLeitor(numero))
        return {};
    const unsigned pais = numero.left(3).toUInt();
    const quint64 id = numero.mid(3).toULongLong();
    return QStringLiteral("%1%2")
        .arg(pais, 4, 16, QLatin1Char('0'))
        .arg(id, 10, 16, QLatin1Char('0'))
        .toUpper()
        .left(10);
}

QString TagParaLeitor(const QString &tag, bool iso)
{
    if (!TagDoLeitor(tag))
        return tag;
    if (!iso) {
        const QString semIso = TagSemIso(tag);
        return semIso.isEmpty() ? tag : semIso;
    }
    if (tag.size() != 10)
        return tag;
    bool ok = false;
    const unsigned pais = tag.left(4).toUInt(&ok, 16);
    const quint64 id = tag.mid(4).toULongLong(nullptr, 16) << 16;
    if (!ok || pais > 999 || id > 999999999999ULL)
        return tag;
    return QStringLiteral("%1%2").arg(pais, 3, 10, QLatin1Char('0')).arg(id, 12, 10, QLatin1Char('0'));
}

QString TextoLeituraRecusada(int linhaArquivo, const QString &tag)
{
    return TextoIdioma(1378)
        .arg(linhaArquivo)
        .arg(tag.trimmed());
}

QString FormaHexadecimal(const QString &tag)
{
    if (tag.size() == 10 && TagDoLeitor(tag))
        return tag;
    return TagSemIso(tag);
}

namespace {

bool soHexadecimal(QStringView v)
{
    for (const QChar c : v)
        if (!c.isDigit() && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
    return true;
}

// A weight as the scale files write it: digits with a decimal comma or point.
bool pesoDaBalanca(QStringView v)
{
    bool digito = false;
    for (const QChar c : v) {
        if (c.isDigit())
            digito = true;
        else if (c != QLatin1Char(',') && c != QLatin1Char('.'))
            return false;
    }
    return digito;
}

} // namespace

bool LinhaNaFormaDoLeitor(const QString &linha)
{
    // The separators' places, without cutting the line (a block may hold
    // hundreds of thousands of them): three, or a fourth that ends it.
    qsizetype p[4] = {};
    int n = 0;
    for (qsizetype i = 0; i < linha.size(); ++i)
        if (linha.at(i) == QLatin1Char(';')) {
            if (n == 4)
                return false;
            p[n++] = i;
        }
    if (n < 3)
        return false;
    const QStringView v(linha);
    const bool servico = v.mid(p[1] + 1, p[2] - p[1] - 1).startsWith(QLatin1String("EVE_"));
    // A converted scale CSV: the animal's line with no data, the weighing's
    // with its weight, each closed by a ";".
    if (n == 4) {
        const QStringView dado = v.mid(p[2] + 1, p[3] - p[2] - 1);
        return p[3] == linha.size() - 1 && (dado.isEmpty() || (servico && pesoDaBalanca(dado)));
    }
    const QStringView dado = v.mid(p[2] + 1);
    if (servico && pesoDaBalanca(dado))
        return true;
    return dado.size() == 10 || (dado.size() == 15 && soHexadecimal(dado));
}

QString TextoLeituraDuvidosa(int linhaArquivo, const QString &tag, const CartaoBaixa &cartao)
{
    return TextoIdioma(1490).arg(linhaArquivo).arg(tag.trimmed(), cartao.tag.trimmed(), cartao.descricao.trimmed());
}

QString TextoLinhaIncompleta(int linhaArquivo, const QString &linha)
{
    return TextoIdioma(1475).arg(linhaArquivo).arg(linha);
}

bool ForaDoRebanho(const QVariant &categoria)
{
    if (categoria.isNull())
        return false;
    const int c = categoria.toInt();
    return c == CategoriaMorto || c == CategoriaVendido;
}

QString TextoCategoriaNaoAlterada(const QVariant &categoria)
{
    return categoria.toInt() == CategoriaMorto
               ? TextoIdioma(1379)
               : TextoIdioma(1380);
}

QString ObterCampo(const QString &linha, int n)
{
    if (n < 1)
        n = 1;
    const QStringList campos = linha.split(QLatin1Char(';'));
    return n <= campos.size() ? campos.at(n - 1) : QString();
}

void TabelaCartoes::incluir(const CartaoBaixa &c)
{
    m_cartoes.insert(c.tag, c);
    // A card of 15 digits is found by a reading without ISO through its
    // hexadecimal form; one of 10 hexadecimal digits is that form itself.
    if (c.tag.size() != 15)
        return;
    const QString forma = FormaHexadecimal(c.tag);
    if (!forma.isEmpty())
        m_porForma[forma] << c.tag;
}

const CartaoBaixa *TabelaCartoes::ponte(const QString &tag) const
{
    const QString forma = FormaHexadecimal(tag);
    if (forma.isEmpty())
        return nullptr;
    QString outra;
    if (tag.size() == 15) {
        // A card saved as the 10 hexadecimal digits a reader without ISO gave.
        outra = forma;
    } else {
        // A card saved in 15 digits: of two of one form, the lower number.
        const QStringList cartoes = m_porForma.value(forma);
        if (cartoes.isEmpty())
            return nullptr;
        outra = *std::min_element(cartoes.cbegin(), cartoes.cend());
    }
    const auto it = m_cartoes.constFind(outra);
    return it == m_cartoes.constEnd() ? nullptr : &it.value();
}

bool TabelaCartoes::outroAnimalPode(const QString &tag) const
{
    const QString forma = FormaHexadecimal(tag);
    if (m_formasDeAnimais.contains(forma))
        return true;
    const auto it = m_daBaixa.constFind(forma);
    if (it == m_daBaixa.constEnd())
        return false;
    for (const QString &n : it.value())
        if (n != tag)
            return true;
    return false;
}

const CartaoBaixa *TabelaCartoes::buscar(const QString &tag) const
{
    if (tag.isEmpty())
        return nullptr;
    const auto it = m_cartoes.constFind(tag);
    if (it != m_cartoes.constEnd())
        return &it.value();
    if (m_deAnimais.contains(tag))
        return nullptr;
    const CartaoBaixa *c = ponte(tag);
    return c && !outroAnimalPode(tag) ? c : nullptr;
}

const CartaoBaixa *TabelaCartoes::duvida(const QString &tag) const
{
    if (tag.isEmpty() || m_cartoes.contains(tag) || m_deAnimais.contains(tag))
        return nullptr;
    const CartaoBaixa *c = ponte(tag);
    return c && outroAnimalPode(tag) ? c : nullptr;
}

const CartaoBaixa *TabelaCartoes::buscarNaLista(const QString &numero) const
{
    const auto it = m_cartoes.constFind(numero);
    if (it != m_cartoes.constEnd())
        return &it.value();
    // A card of 10 hexadecimal digits comes back in the list as the number
    // it was sent under (TagParaLeitor), and only as that one.
    const auto hex = m_cartoes.constFind(TagSemIso(numero));
    if (hex != m_cartoes.constEnd() && TagParaLeitor(hex.key(), true) == numero)
        return &hex.value();
    return nullptr;
}

void TabelaCartoes::conhecerLeituras(const QStringList &linhas)
{
    m_daBaixa.clear();
    const int fim = FimDosDados(linhas);
    for (int i = 0; i < fim; ++i) {
        const QString tag = ObterCampo(linhas.at(i), 3);
        if (!TagDoLeitor(tag) || m_cartoes.contains(tag) || !ponte(tag))
            continue;
        m_daBaixa[FormaHexadecimal(tag)].insert(tag);
    }
}

bool TabelaCartoes::fimDeBloco(const QString &tag) const
{
    const CartaoBaixa *c = buscar(tag);
    return c && c->tarefa == tarefa::FimBloco;
}

std::optional<TabelaCartoes> TabelaCartoes::Carregar(const QSqlDatabase &banco, QString *erro)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT TAB.ID_TABELA_PEAO, TAB.TAG, TAB.FG_ID_TAREFA, TAB.FG_ID_OPCAO, TAB.OPCAO, "
                               "TAB.FG_ID_OPCAO2, TAB.OPCAO3, TAB.CUSTO, TAR.DESCRICAO, TAR.ES_CAPTION, TAB.FG_ID_OPERACAO "
                               "FROM TABELA_PEAO TAB LEFT JOIN TAREFAS TAR ON TAB.FG_ID_TAREFA = TAR.ID_TAREFA"))) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return std::nullopt;
    }
    TabelaCartoes t;
    while (q.next()) {
        CartaoBaixa c;
        c.id = q.value(0).toInt();
        c.tag = q.value(1).toString();
        c.tarefa = q.value(2).toInt();
        c.idOpcao = q.value(3);
        c.opcao = q.value(4).toString();
        c.idOpcao2 = q.value(5);
        c.opcao3 = q.value(6).toString();
        c.custo = q.value(7);
        c.descricao = q.value(8).toString();
        c.descricaoEs = q.value(9).toString();
        c.operacao = q.value(10).toInt();
        t.incluir(c);
    }
    // The herd's animals whose numbers share a card's hexadecimal form: a
    // reading of that form in the other form may be one of them, or a new
    // animal of their tag batch. Of a form, the number itself and the 15
    // digits of its country whose id's upper 24 bits it gives (the lower 16
    // are not written), a range of the numbers' index.
    QSet<QString> formas;
    for (auto it = t.m_cartoes.constBegin(); it != t.m_cartoes.constEnd(); ++it)
        if (const QString f = FormaHexadecimal(it.key()); !f.isEmpty())
            formas.insert(f);
    ComandoBD a(banco);
    a.setForwardOnly(true);
    a.prepare(QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = ? OR COD_ANIMAL BETWEEN ? AND ?"));
    for (const QString &forma : std::as_const(formas)) {
        const unsigned pais = forma.left(4).toUInt(nullptr, 16);
        const quint64 base = forma.mid(4).toULongLong(nullptr, 16) << 16;
        const auto numero = [pais](quint64 id) {
            return QStringLiteral("%1%2").arg(pais, 3, 10, QLatin1Char('0')).arg(id, 12, 10, QLatin1Char('0'));
        };
        const bool faixa = pais <= 999 && base <= 999999999999ULL;
        a.bindValue(0, forma);
        a.bindValue(1, faixa ? numero(base) : forma);
        a.bindValue(2, faixa ? numero(std::min<quint64>(base + 0xFFFF, 999999999999ULL)) : forma);
        if (!a.exec()) {
            if (erro)
                *erro = TextoErroBD(a.lastError());
            return std::nullopt;
        }
        while (a.next()) {
            const QString n = a.value(0).toString().trimmed();
            if (!t.m_cartoes.contains(n) && FormaHexadecimal(n) == forma) {
                t.m_deAnimais.insert(n);
                t.m_formasDeAnimais.insert(forma);
            }
        }
    }
    return t;
}

namespace {

// Field n (from 1) of a line as ObterCampo reads it, without copying it.
QStringView campoVista(const QString &linha, int n)
{
    qsizetype inicio = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype p = linha.indexOf(QLatin1Char(';'), inicio);
        if (p < 0)
            return {};
        inicio = p + 1;
    }
    const qsizetype fim = linha.indexOf(QLatin1Char(';'), inicio);
    return QStringView(linha).mid(inicio, fim < 0 ? -1 : fim - inicio);
}

// The texts of a block's rows: a day, a time or a value equal to the one
// before it is shared with it, so a block of many thousands of rows holds
// few copies of them.
class TextosBloco
{
public:
    const QString &data(QStringView v) { return repetir(m_data, v); }
    const QString &hora(QStringView v) { return repetir(m_hora, v); }
    const QString &valor(QStringView v) { return repetir(m_valor, v); }

private:
    static const QString &repetir(QString &anterior, QStringView v)
    {
        if (anterior != v)
            anterior = v.toString();
        return anterior;
    }
    QString m_data, m_hora, m_valor;
};

// The row is filled where it stands in the block.
void linhaCartao(LinhaBloco &r, const QString &linha, const CartaoBaixa &c, LinhaBloco::Tipo tipo, TextosBloco &textos)
{
    r.tipo = tipo;
    r.data = textos.data(campoVista(linha, 1));
    r.hora = textos.hora(campoVista(linha, 2));
    r.animal = tipo == LinhaBloco::Global ? QStringLiteral("TODOS") : QStringLiteral("*");
    r.microchip = c.tag;
    r.tarefa = c.descricao;
    r.opcao = c.opcao;
    r.valor = textos.valor(campoVista(linha, 4).trimmed());   // the reader pads it with blanks
}

void linhaAnimal(LinhaBloco &r, const QString &linha, const QString &tag, TextosBloco &textos)
{
    r.tipo = LinhaBloco::Animal;
    r.data = textos.data(campoVista(linha, 1));
    r.hora = textos.hora(campoVista(linha, 2));
    r.animal = tag;
    r.microchip = textos.valor(campoVista(linha, 4));
}

} // namespace

bool LinhaSemRegistro(const QString &linha)
{
    for (const QChar c : linha)
        if (c != QLatin1Char(';') && !c.isSpace())
            return false;
    return true;
}

int FimDosDados(const QStringList &linhas)
{
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas.at(i) == QLatin1String(MarcaEventos))
            return i;
    return linhas.size();
}

BlocoLeitor VarrerBlocoEm(const QStringList &linhas, int inicio, int fimDados, const TabelaCartoes &cartoes,
                          int *proximo)
{
    BlocoLeitor bloco;
    const QString servico = QLatin1String(TagServicoLeitor);
    inicio = std::max(0, inicio);
    const int n = std::min<int>(fimDados, linhas.size());
    // Each line's tag and card read once, from the block's first line to its
    // end card: the lines after it are not looked at, so a block costs its
    // own lines whatever the size of the file.
    QStringList tags;
    QList<const CartaoBaixa *> cartaoDaLinha;
    // A record without a tag, or a line that is no whole record and no
    // card's (cut short): no animal, and its cards nobody's.
    QList<bool> quebrada;
    QList<bool> incompleta;   // no whole record (LinhaNaFormaDoLeitor): a card's is not applied
    QList<const CartaoBaixa *> duvidosa;   // a reading that may be a card or an animal: a row of its own, refused
    int fim = -1;
    for (int i = inicio; i < n && fim < 0; ++i) {
        const QString &texto = linhas.at(i);
        tags << campoVista(texto, 3).toString();
        const bool semRegistro = LinhaSemRegistro(texto);
        incompleta << (!semRegistro && !LinhaNaFormaDoLeitor(texto));
        cartaoDaLinha << cartoes.buscar(tags.last());
        duvidosa << (cartaoDaLinha.last() || semRegistro ? nullptr : cartoes.duvida(tags.last()));
        quebrada << (!semRegistro && (tags.last().isEmpty() || (incompleta.last() && !cartaoDaLinha.last())));
        if (cartaoDaLinha.last() && cartaoDaLinha.last()->tarefa == tarefa::FimBloco)
            fim = i - inicio;
    }
    const int limite = fim >= 0 ? fim : tags.size();
    if (proximo)
        *proximo = fim >= 0 ? inicio + fim + 1 : n;
    const auto linha = [&](int k) -> const QString & { return linhas.at(inicio + k); };
    // The readings of each animal in the block, in order: its first and
    // last one by tag, and from each reading the animal's next (-1: none).
    QHash<QString, std::pair<int, int>> leituras;
    leituras.reserve(limite / 2 + 1);
    QList<int> seguinte(limite, -1);
    for (int i = 0; i < limite; ++i)
        if (!tags.at(i).isEmpty() && tags.at(i) != servico && !cartaoDaLinha.at(i) && !quebrada.at(i) &&
            !duvidosa.at(i)) {
            const auto it = leituras.find(tags.at(i));
            if (it == leituras.end()) {
                leituras.insert(tags.at(i), {i, i});
            } else {
                seguinte[it->second] = i;
                it->second = i;
            }
        }

    TextosBloco textos;
    bloco.linhas.reserve(limite);
    bool antesDoPrimeiroAnimal = true;
    for (int i = 0; i < limite; ++i) {
        const QString &t = tags.at(i);
        if (t == servico || (t.isEmpty() && !quebrada.at(i)))
            continue;
        if (const CartaoBaixa *cartao = cartaoDaLinha.at(i)) {
            // A card's line cut short is not applied (nor the value it lost).
            if (incompleta.at(i)) {
                bloco.recusadas << TextoLinhaIncompleta(inicio + i + 1, linha(i));
                continue;
            }
            // A card read before any animal holds for every animal of the block.
            if (antesDoPrimeiroAnimal) {
                LinhaBloco &g = bloco.globais.emplaceBack();
                linhaCartao(g, linha(i), *cartao, LinhaBloco::Global, textos);
                g.linhaArquivo = inicio + i + 1;
            }
            continue;
        }
        antesDoPrimeiroAnimal = false;
        // A record without a tag is a row of its own, each named when the
        // block is applied, and the cards read after it go with it (to nobody).
        if (!quebrada.at(i) && !duvidosa.at(i) && leituras.value(t).first != i)
            continue;   // read earlier: its cards were gathered with its first reading
        // The animal's row, then the cards read right after each of its
        // readings (up to the reading of another animal, the service tag or
        // the end of the block).
        const int linhaAnimalNaGrade = bloco.linhas.size();
        LinhaBloco &a = bloco.linhas.emplaceBack();
        linhaAnimal(a, linha(i), t, textos);
        a.linhaArquivo = inicio + i + 1;
        if (incompleta.at(i))
            a.recusa = TextoLinhaIncompleta(a.linhaArquivo, linha(i));
        else if (duvidosa.at(i))
            a.recusa = TextoLeituraDuvidosa(a.linhaArquivo, t, *duvidosa.at(i));
        for (int k = i; k >= 0; k = seguinte.at(k)) {
            for (int j = k + 1; j < limite; ++j) {
                const QString &t2 = tags.at(j);
                if (t2.isEmpty() && !quebrada.at(j))
                    continue;
                const CartaoBaixa *cartao = cartaoDaLinha.at(j);
                if (!cartao)
                    break;
                if (incompleta.at(j))
                    continue;
                LinhaBloco &l = bloco.linhas.emplaceBack();
                linhaCartao(l, linha(j), *cartao, LinhaBloco::Cartao, textos);
                l.linhaArquivo = inicio + j + 1;
                if (cartao->tarefa == tarefa::Remarcacao)
                    bloco.linhas[linhaAnimalNaGrade].remarcacao = ObterCampo(linha(j), 4).trimmed();
            }
        }
    }
    return bloco;
}

BlocoLeitor VarrerBloco(const QStringList &linhas, const TabelaCartoes &cartoes)
{
    // The records end at a "<eventos>" line (the reader's task list of a
    // backup follows it); a line without a tag (an empty line) is no record.
    const int n = FimDosDados(linhas);
    int proximo = n;
    BlocoLeitor bloco = VarrerBlocoEm(linhas, 0, n, cartoes, &proximo);
    // What follows the end-of-block card waits for the next block.
    for (int i = proximo; i < n; ++i)
        if (!linhas.at(i).trimmed().isEmpty())
            bloco.resto << linhas.at(i);
    return bloco;
}

QList<LinhaBloco> GradeUnica(const BlocoLeitor &bloco)
{
    QList<LinhaBloco> r;
    for (const LinhaBloco &l : bloco.linhas) {
        r << l;
        if (l.tipo == LinhaBloco::Animal)
            r << bloco.globais;
    }
    return r;
}

// ---- date and time repair ----------------------------------------------------

namespace {

// "dd/mm" (or a date with its year) read with the short date format; a
// date without a year takes the given year.
std::optional<QDate> lerDataLeitor(const QString &texto, int ano)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString completo = t.count(QLatin1Char('/')) == 1 ? t + QLatin1Char('/') + QString::number(ano) : t;
    if (!DataValida(completo))
        return std::nullopt;
    return TextoParaData(completo);
}

std::optional<QTime> lerHoraLeitor(const QString &texto)
{
    if (!HoraValida(texto))
        return std::nullopt;
    return TextoParaHora(texto);
}

bool fimDosRegistros(const QString &linha)
{
    return linha == QLatin1String(MarcaEventos);
}

CarimboLeitor carimboDaLinha(const QString &linha)
{
    return {ObterCampo(linha, 1), ObterCampo(linha, 2)};
}

} // namespace

bool CarimboValido(const CarimboLeitor &c, const QDateTime &agora)
{
    const std::optional<QDate> data = lerDataLeitor(c.data, agora.date().year());
    return data && *data <= agora.date() && lerHoraLeitor(c.hora);
}

QDateTime SugerirDataHora(const QString &carimbo, const QDateTime &agora)
{
    const QString modelo = agora.toString(QStringLiteral("dd/MM hh:mm"));
    QString s = carimbo.left(11);
    while (s.size() < 11)
        s += modelo.at(s.size());
    for (int i = 0; i < 11; ++i) {
        if (!s.at(i).isDigit())
            s[i] = modelo.at(i);
    }
    const QDate hoje = agora.date();
    QDate data = hoje;
    if (const std::optional<QDate> lida = lerDataLeitor(s.left(5), hoje.year())) {
        data = *lida;
        if (data > hoje) {
            // The same day a year back; 29 February of a year without one
            // becomes the 28th.
            const QDate anterior(hoje.year() - 1, data.month(), data.day());
            data = anterior.isValid() ? anterior : QDate(hoje.year() - 1, data.month(), 28);
        }
    }
    const std::optional<QTime> hora = lerHoraLeitor(s.mid(6, 5));
    const QTime h = hora ? *hora : QTime(agora.time().hour(), agora.time().minute());
    return QDateTime(data, h);
}

QList<CarimboInvalido> CarimbosInvalidos(const QStringList &linhas, const QDateTime &agora)
{
    QList<CarimboInvalido> r;
    for (const QString &linha : linhas) {
        if (fimDosRegistros(linha))
            break;
        if (linha.trimmed().isEmpty())
            continue;   // no record
        const CarimboLeitor c = carimboDaLinha(linha);
        if (CarimboValido(c, agora))
            continue;
        bool repetido = false;
        for (const CarimboInvalido &j : r)
            repetido = repetido || j.carimbo == c;
        if (!repetido)
            r << CarimboInvalido{c, SugerirDataHora(c.texto(), agora)};
    }
    return r;
}

QStringList CorrigirCarimbos(const QStringList &linhas, const QList<CorrecaoCarimbo> &correcoes)
{
    QStringList r;
    r.reserve(linhas.size());
    bool registros = true;
    for (const QString &linha : linhas) {
        if (fimDosRegistros(linha))
            registros = false;
        const CarimboLeitor c = carimboDaLinha(linha);
        const CorrecaoCarimbo *correcao = nullptr;
        if (registros) {
            for (const CorrecaoCarimbo &k : correcoes)
                if (k.carimbo == c)
                    correcao = &k;
        }
        if (!correcao) {
            r << linha;
            continue;
        }
        QStringList campos = linha.split(QLatin1Char(';'));
        while (campos.size() < 2)
            campos << QString();
        campos[0] = correcao->data.toString(QStringLiteral("dd/MM"));
        campos[1] = correcao->hora.toString(QStringLiteral("hh:mm"));
        r << campos.join(QLatin1Char(';'));
    }
    return r;
}

} // namespace bovanta
