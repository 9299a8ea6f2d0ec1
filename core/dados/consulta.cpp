// The data set's state: its connection, parameters, ordering items, opening
// and closing, navigation, the columns of the current row and master-detail.
// The SQL text is in consultasql.cpp, the keyed reads in consultaleitura.cpp,
// the editing in consultaedicao.cpp.
#include "core/dados/consulta.h"
#include "core/dados/conexao.h"
#include "core/dados/consultainterna.h"
#include "core/dados/errobd.h"
#include "core/dados/transacao.h"

#include "core/base/conversoes.h"

#include <QRegularExpression>
#include <limits>

namespace bovanta {

using namespace consulta_interna;

namespace {

QString normalizarNome(const QString &nome)
{
    // Example: " :fazenda" becomes "FAZENDA", so a parameter set with or without the colon, in any
    // case, is one entry.
    QString n = nome.trimmed();
    if (n.startsWith(u':'))
        n.remove(0, 1);
    return n.toUpper();
}

// The text a type-ahead compares with.
QString textoBusca(const QVariant &v)
{
    // Dates and times are compared in the program's display format, as the user sees and types
    // them; every other type is compared through toString.
    switch (v.typeId()) {
    case QMetaType::QDate: return FormatarData(v.toDate());
    case QMetaType::QDateTime: return FormatarDataHora(v.toDateTime());
    case QMetaType::QTime: return FormatarHora(v.toTime());
    default: return v.toString();
    }
}

} // namespace

const QString Consulta::CodigoRegistroNaoLocalizado = QStringLiteral("bovanta:registro_nao_localizado");
const QString Consulta::CodigoNaoGravou = QStringLiteral("bovanta:nao_gravou");
const QString Consulta::CodigoNaoCancelou = QStringLiteral("bovanta:nao_cancelou");
const QString Consulta::CodigoRegistroAlterado = QStringLiteral("bovanta:registro_alterado");
const QString Consulta::CodigoEdicaoPendente = QStringLiteral("bovanta:edicao_pendente");

Consulta::Consulta(const QString &conexao, QObject *pai)
    : QObject(pai), m_conexao(conexao)
{
    // Every data set is registered here while it lives, and the destructor takes it out again.
    ConsultasVivas().insert(this);
}

Consulta::~Consulta()
{
    ConsultasVivas().remove(this);
}

QSqlDatabase Consulta::banco() const
{
    return BancoDaConexao(m_conexao);
}

bool Consulta::definirConexao(const QString &conexao)
{
    // A data set that cannot close, such as one with a pending edit that is not resolved, keeps
    // its old connection.
    if (!fechar())
        return false;
    m_conexao = conexao;
    // The column metadata is read again on the new connection.
    m_metaLido = false;
    return true;
}

bool Consulta::resolverEdicaoPendente()
{
    if (!editando())
        return true;
    // Under GravarAntes the pending row is saved, and the save's result is returned. Any other
    // policy refuses the action with CodigoEdicaoPendente.
    if (m_politica == EdicaoPendente::GravarAntes)
        return gravar();
    // TratarErroBD shows it as its numbered message (MensagemEdicaoPendente).
    m_erro = QSqlError(QString(), QStringLiteral("a row is being edited: save or cancel it first"),
                       QSqlError::StatementError, CodigoEdicaoPendente);
    return false;
}

bool Consulta::liberarDetalhes()
{
    for (const QPointer<Consulta> &d : std::as_const(m_detalhes)) {
        // QPointer skips a detail that was already destroyed, and m_mestre == this skips one that
        // now follows another master. The first detail that cannot resolve its row passes its
        // error up.
        if (d && d->m_mestre == this && d->editando() && !d->resolverEdicaoPendente()) {
            m_erro = d->m_erro;
            return false;
        }
    }
    return true;
}

void Consulta::definirParametro(const QString &nome, const QVariant &valor)
{
    m_parametros.insert(normalizarNome(nome), valor);
}

QVariant Consulta::parametro(const QString &nome) const
{
    return m_parametros.value(normalizarNome(nome));
}

void Consulta::limparParametros()
{
    m_parametros.clear();
}

void Consulta::definirOrdenacoes(const QStringList &itens)
{
    m_ordenacoes.clear();
    for (const QString &item : itens) {
        const qsizetype igual = item.indexOf(u'=');
        Ordenacao o;
        // Each item is "name=asc;desc". "Data=DATA;DATA DESC, ID" gives name "Data", asc "DATA"
        // and desc "DATA DESC, ID"; "Nome=NOME" has no desc part and gets "NOME DESC". With no
        // '=', left(-1) keeps the whole item as the name.
        o.nome = item.left(igual).trimmed();
        const QString clausulas = igual < 0 ? QString() : item.mid(igual + 1);
        const qsizetype pv = clausulas.indexOf(u';');
        o.asc = (pv < 0 ? clausulas : clausulas.left(pv)).trimmed();
        o.desc = pv < 0 ? o.asc + " DESC" : clausulas.mid(pv + 1).trimmed();
        m_ordenacoes.push_back(o);
    }
    // The selection returns to 0, since an old number may not exist in the new list.
    m_ordenacao = 0;
    emit ordenacoesDefinidas(nomesOrdenacoes());
}

QStringList Consulta::nomesOrdenacoes() const
{
    QStringList r;
    for (const Ordenacao &o : m_ordenacoes)
        r << o.nome;
    return r;
}

bool Consulta::selecionarOrdenacao(int numero)
{
    // Numbers from -n to n are accepted, where n is the number of orderings.
    if (qAbs(numero) > int(m_ordenacoes.size()))
        return false;
    // The details are asked only when rows are shown, since only then does atualizar reopen.
    if (!resolverEdicaoPendente() || (ativa() && !liberarDetalhes()))
        return false;
    m_ordenacao = numero;
    emit ordenacaoMudou(numero);
    if (ativa())
        return atualizar();
    return true;
}

bool Consulta::abrir()
{
    // The open is tried once. Only a failure classified as a lost connection, outside a
    // transaction on this connection, marks the connections lost and tries once more; that second
    // abrirUmaVez reopens the connection first.
    if (abrirUmaVez())
        return true;
    if (ClassificarErroBD(m_erro) != TipoErroBD::ConexaoPerdida || Transacao::emTransacao(m_conexao))
        return false;
    MarcarConexoesPerdidas();
    return abrirUmaVez();
}

bool Consulta::abrirUmaVez()
{
    if (!resolverEdicaoPendente() || !liberarDetalhes())
        return false;
    // After a lost connection the next action opens it again first.
    if (!RestabelecerConexao(m_conexao, &m_erro))
        return false;
    emit aboutToReset();
    m_linhasDados.clear();
    m_atual = -1;
    m_erro = QSqlError();
    m_conflito = false;
    m_chavesCompletas = true;
    m_indiceServe = false;
    // A copy of the parameters as this opening reads with them; a later definirParametro changes
    // m_parametros only.
    m_parametrosLeitura = m_parametros;
    // Remembered so that a data set that was already closed does not emit estadoMudou(Fechada)
    // again.
    const bool estavaFechada = m_estado == Fechada;

    bool ok = false;
    // When the keyed reading fails partway, its rows and its error are dropped and the whole
    // statement is read instead, so only the second way's error can reach the caller.
    if (prepararLeitura()) {
        m_porChaves = true;
        ok = abrirPorChaves();
        if (!ok) {
            // Whatever the keyed reading cannot do, the statement as written does.
            m_linhasDados.clear();
            m_chavesCompletas = true;
            m_erro = QSqlError();
        }
    }
    if (!ok)
        ok = abrirInteira();
    if (!ok) {
        m_porChaves = false;
        m_linhasDados.clear();
        // On failure the models see a reset to no rows and no current row.
        m_estado = Fechada;
        emit resetDone();
        emit linhaAtualMudou(-1);
        if (!estavaFechada)
            emit estadoMudou(Fechada);
        return false;
    }
    m_estado = Navegando;
    m_atual = m_linhasDados.empty() ? -1 : 0;
    // With no rows the set is open, no row is current and m_fim is already true.
    m_fim = m_linhasDados.empty();
    emit resetDone();
    emit estadoMudou(Navegando);
    emit linhaAtualMudou(m_atual);
    // An opening that succeeded may still carry an error met while its rows were read. It is
    // reported by signal, and the rows already read are kept.
    if (m_erro.isValid())
        emit erroAoBuscar(m_erro);
    return true;
}

bool Consulta::executarComando()
{
    m_erro = QSqlError();
    // Reset first, so a failure leaves 0 affected rows and only the new error.
    m_afetadas = 0;
    // A connection marked lost is reopened before the statement runs.
    if (!RestabelecerConexao(m_conexao, &m_erro))
        return false;
    QSqlQuery q(banco());
    if (!executar(q, textoSQL()))
        return false;
    m_afetadas = q.numRowsAffected();
    return true;
}

bool Consulta::fechar()
{
    // Already closed and holding nothing: there is nothing to do, and no signal is emitted.
    if (m_estado == Fechada && m_linhasDados.entradas.empty())
        return true;
    if (!resolverEdicaoPendente() || !liberarDetalhes())
        return false;
    emit aboutToReset();
    m_linhasDados.clear();
    m_porChaves = false;
    m_chavesCompletas = true;
    m_atual = -1;
    m_fim = true;
    m_estado = Fechada;
    emit resetDone();
    emit estadoMudou(Fechada);
    emit linhaAtualMudou(-1);
    return true;
}

bool Consulta::atualizar()
{
    if (!resolverEdicaoPendente())
        return false;
    QVariant chaveAtual;
    // The current row's key is kept only when a key column is named and present, so that the row
    // can be found again after reopening.
    if (!m_chave.isEmpty() && m_atual >= 0 && temColuna(m_chave))
        chaveAtual = valor(m_chave);
    if (!abrir())
        return false;
    // When the remembered key is no longer among the rows, the first row becomes current. Without
    // a key, the current row stays the one abrir set.
    if (!chaveAtual.isNull() && !localizar(m_chave, chaveAtual) && !m_linhasDados.empty())
        irPara(0);
    return true;
}

bool Consulta::vazia() const
{
    return m_linhasDados.empty();
}

void Consulta::mudarAtual(int linha, bool forcarSinal)
{
    // Without forcarSinal, a move to the current row emits nothing.
    if (linha == m_atual && !forcarSinal)
        return;
    m_atual = linha;
    emit linhaAtualMudou(linha);
}

bool Consulta::irPara(int linha)
{
    if (!ativa() || linha < 0)
        return false;
    // Moving to the same row while not editing only clears m_fim, so primeiro on the first row
    // succeeds without saving or asking the details.
    if (linha == m_atual && !editando()) {
        m_fim = false;
        return true;
    }
    // Before leaving the row, the details are freed first, then this set's own pending row is
    // saved.
    if (linha != m_atual && !liberarDetalhes())
        return false;
    if (editando() && !gravar())
        return false;
    // Rows past those read are fetched with a lot to spare. With 100 rows read, row 150 and m_lote
    // 50 ask buscarMais for 100 more, and the move fails if fewer arrive.
    if (linha >= int(m_linhasDados.size()))
        buscarMais(linha - int(m_linhasDados.size()) + m_lote);
    if (linha >= int(m_linhasDados.size()))
        return false;
    m_fim = false;
    mudarAtual(linha);
    return true;
}

bool Consulta::primeiro()
{
    if (irPara(0))
        return true;
    // m_fim records that a move ran out of rows.
    m_fim = true;
    return false;
}

bool Consulta::proximo()
{
    if (!ativa())
        return false;
    // When rows not yet read lie between the first rows and the last window, stepping from the row
    // just before that gap fills it first. A failure to fill stops the move.
    if (m_linhasDados.lacuna >= 0 && m_atual == m_linhasDados.lacuna - 1 && !editando() && !preencherLacuna())
        return false;
    if (irPara(m_atual + 1))
        return true;
    // m_fim is set only when not editing, since while editing the failure may have come from the
    // save in irPara.
    if (!editando())
        m_fim = true;
    return false;
}

bool Consulta::anterior()
{
    if (m_linhasDados.lacuna >= 0 && m_atual == m_linhasDados.lacuna && !editando() && !preencherLacuna())
        return false;
    // Row 0 has no previous row: the result is false, and m_fim is left as it is.
    return m_atual > 0 && irPara(m_atual - 1);
}

bool Consulta::ultimo()
{
    // The last window is read already (the keys between still to come): the
    // last row is at hand.
    if (m_linhasDados.lacuna >= 0 && !editando() && irPara(int(m_linhasDados.size()) - 1))
        return true;
    // A list an index serves reads its last window through the index in
    // the other direction, leaving the keys between for later.
    if (m_porChaves && m_indiceServe && !m_chavesCompletas && m_linhasDados.lacuna < 0 && !editando()
        && liberarDetalhes() && lerUltimaJanela()) {
        if (irPara(int(m_linhasDados.size()) - 1))
            return true;
        m_fim = true;
        return false;
    }
    // Otherwise every remaining row is fetched.
    buscarTudo();
    if (irPara(int(m_linhasDados.size()) - 1))
        return true;
    m_fim = true;
    return false;
}

bool Consulta::localizar(const QString &coluna, const QVariant &alvo)
{
    const int c = indiceColuna(coluna);
    if (c < 0 || !ativa())
        return false;
    // Values of different types are compared as text, so an int 5 finds "5". A null value never
    // matches.
    const auto igual = [&alvo](const QVariant &v) {
        return !v.isNull() && (v == alvo || (v.typeId() != alvo.typeId() && v.toString() == alvo.toString()));
    };
    // The first pass looks through the keys at hand. If the key is not found and keys remain
    // unread, garantirChaves reads them all and the second pass looks again.
    if (m_porChaves && coluna.trimmed().compare(m_chave, Qt::CaseInsensitive) == 0) {
        // The key is known without reading the rows.
        for (int volta = 0; volta < 2; ++volta) {
            const auto &entradas = m_linhasDados.entradas;
            for (int i = 0; i < int(entradas.size()); ++i)
                if (igual(entradas[size_t(i)].chave)) {
                    // A key that is known but lies beyond the rows exposed is exposed up to its
                    // row before the move.
                    if (i >= int(m_linhasDados.size()))
                        expor(i + 1 - int(m_linhasDados.size()));
                    return irPara(i);
                }
            if (m_chavesCompletas || !garantirChaves(std::numeric_limits<int>::max()))
                return false;
        }
        return false;
    }
    if (!preencherLacuna())
        return false;
    for (int i = 0;; ++i) {
        // Rows are fetched in lots of at least 1000; the search ends false when a fetch brings
        // none.
        if (i >= int(m_linhasDados.size()) && buscarMais(qMax(m_lote, 1000)) == 0)
            return false;
        if (igual(m_linhasDados[size_t(i)][c]))
            return irPara(i);
    }
}

int Consulta::linhaDaChave(const QVariant &alvo)
{
    const int c = indiceColuna(m_chave);
    if (c < 0 || !ativa() || alvo.isNull())
        return -1;
    // Keys are compared through textoChave, so values of different types that give the same text
    // match.
    const QString procurada = textoChave(alvo);
    for (int volta = 0; volta < 2; ++volta) {
        const auto &entradas = m_linhasDados.entradas;
        for (int i = 0; i < int(entradas.size()); ++i) {
            // With keyed reading, or with a row not in memory, the key held in the entry is used;
            // otherwise the row's own column is read.
            const QVariant chave = m_porChaves || entradas[size_t(i)].linha == nullptr
                                       ? entradas[size_t(i)].chave
                                       : entradas[size_t(i)].linha->at(c);
            if (!chave.isNull() && textoChave(chave) == procurada) {
                if (i >= int(m_linhasDados.size()))
                    expor(i + 1 - int(m_linhasDados.size()));
                return i;
            }
        }
        if (m_chavesCompletas || !garantirChaves(std::numeric_limits<int>::max()))
            break;
    }
    return -1;
}

bool Consulta::relerLinha(int linha)
{
    // The row being edited is not read again, so its pending values stay.
    if (!ativa() || linha < 0 || linha >= int(m_linhasDados.size()) || (editando() && linha == m_linhaEdicao))
        return false;
    const bool ok = reler(linha);
    if (ok)
        emit rowChanged(linha);
    return ok;
}

bool Consulta::localizarInicio(const QString &coluna, const QString &inicio)
{
    const int c = indiceColuna(coluna);
    if (c < 0 || !ativa())
        return false;
    // An empty prefix only tells whether a row is current.
    if (inicio.isEmpty())
        return m_atual >= 0;
    if (!preencherLacuna())
        return false;
    auto confere = [&](int i) {
        const QVariant &v = m_linhasDados[size_t(i)][c];
        return !v.isNull() && textoBusca(v).startsWith(inicio, Qt::CaseInsensitive);
    };
    // The search starts at the current row, fetching as it goes, then wraps to the rows before it.
    // With row 5 current, rows 5, 6 and onward are tried, then rows 0 to 4.
    const int partida = qMax(0, m_atual);
    for (int i = partida;; ++i) {
        if (i >= int(m_linhasDados.size()) && buscarMais(qMax(m_lote, 1000)) == 0)
            break;
        if (confere(i))
            return irPara(i);
    }
    for (int i = 0; i < partida && i < int(m_linhasDados.size()); ++i)
        if (confere(i))
            return irPara(i);
    return false;
}

int Consulta::indiceColuna(const QString &nome) const
{
    // Names are trimmed and upper-cased, so case does not matter; an unknown name gives -1.
    return m_indices.value(nome.trimmed().toUpper(), -1);
}

QString Consulta::titulo(const QString &coluna) const
{
    const QString c = coluna.toUpper();
    // Without a title of its own, a column shows its upper-cased name.
    return m_titulos.value(c, c);
}

void Consulta::definirTitulo(const QString &coluna, const QString &titulo)
{
    m_titulos.insert(coluna.toUpper(), titulo);
    emit tituloMudou();
}

bool Consulta::visivel(const QString &coluna) const
{
    return !m_ocultas.contains(coluna.toUpper());
}

void Consulta::definirVisivel(const QString &coluna, bool mostrar)
{
    if (mostrar)
        m_ocultas.remove(coluna.toUpper());
    else
        m_ocultas.insert(coluna.toUpper());
    emit tituloMudou();
}

QVariant Consulta::valor(const QString &coluna) const
{
    return valorEm(m_atual, indiceColuna(coluna));
}

QVariant Consulta::valorEm(int linha, int coluna) const
{
    // A row or column out of range gives an invalid QVariant.
    if (linha < 0 || linha >= int(m_linhasDados.size()) || coluna < 0 || coluna >= m_colunas.size())
        return QVariant();
    // A row out of memory is read (with its window) when asked for.
    return const_cast<Consulta *>(this)->m_linhasDados[size_t(linha)][coluna];
}

void Consulta::definirMestre(Consulta *mestre, const QString &colunaMestre, const QString &parametro,
                             const QString &colunaDetalhe)
{
    // The old link is cut and the set leaves the old master's list, so a detail follows only one
    // master.
    if (m_ligacaoMestre)
        disconnect(m_ligacaoMestre);
    if (m_mestre)
        m_mestre->m_detalhes.removeAll(QPointer<Consulta>(this));
    m_mestre = mestre;
    m_colunaMestre = colunaMestre;
    m_parametroMestre = parametro;
    m_colunaDetalhe = colunaDetalhe.trimmed().toUpper();
    if (mestre) {
        m_ligacaoMestre = connect(mestre, &Consulta::linhaAtualMudou, this, [this] { seguirMestre(); });
        mestre->m_detalhes << QPointer<Consulta>(this);
        // The parameter takes the master's current value at once, but the detail is not opened
        // here.
        definirParametro(m_parametroMestre, mestre->valor(m_colunaMestre));
    }
}

QString Consulta::colunaDetalhe() const
{
    if (!m_mestre)
        return QString();
    // An explicit detail column counts only when the statement's columns include it.
    if (!m_colunaDetalhe.isEmpty())
        return temColuna(m_colunaDetalhe) ? m_colunaDetalhe : QString();
    // The column the statement compares with the master's parameter.
    const QString p = QRegularExpression::escape(normalizarNome(m_parametroMestre));
    // Example: with parameter ":FAZ" and the text "WHERE A.FAZENDA_ID = :FAZ", the column is
    // FAZENDA_ID; \b keeps :FAZ from matching :FAZENDA.
    const QRegularExpression re(QStringLiteral(R"((?:\w+\.)?(\w+)\s*=\s*:)") + p + QStringLiteral(R"(\b)"),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(m_linhas.join(u'\n'));
    if (!m.hasMatch())
        return QString();
    const QString c = m.captured(1).toUpper();
    return temColuna(c) ? c : QString();
}

void Consulta::seguirMestre()
{
    if (!m_mestre)
        return;
    const QVariant novo = m_mestre->valor(m_colunaMestre);
    const QVariant antigo = parametro(m_parametroMestre);
    // When the value is unchanged (both null, or equal), only the parameter is set and nothing is
    // reopened.
    if (novo.isNull() == antigo.isNull() && (novo.isNull() || novo == antigo)) {
        definirParametro(m_parametroMestre, novo);
        return;
    }
    // A closed data set only stores the value, for its next opening.
    if (!ativa()) {
        definirParametro(m_parametroMestre, novo);
        return;
    }
    // The master asks its details before it moves; should a pending row
    // still be here (the master's insert was cancelled), it keeps its rows
    // and the parameter they were read with.
    if (editando() && !resolverEdicaoPendente())
        return;
    definirParametro(m_parametroMestre, novo);
    // The result is not returned; any error of the reopening stays in m_erro.
    abrir();
}

} // namespace bovanta
