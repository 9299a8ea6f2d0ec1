/*
 * Sends codes from every reading source to ServicoInventario for the current inventory. It shows
 * refusals and database errors itself and emits leituraFeita when a code became present or excess.
 * lerArquivo and lerDescarga gather codes and pass them to lerCodigos; lerCodigo handles a single
 * code.
 */
#include "herd/leiturainventario.h"

#include "herd/arquivoleitor.h"
#include "core/dados/errobd.h"
#include "core/mensagens/mensagens.h"

namespace bovanta {

namespace {
constexpr unsigned MensagemSemArquivo = 70;
}

LeituraInventario::LeituraInventario(QSqlDatabase banco, QObject *pai)
    : QObject(pai), m_servico(std::move(banco))
{
}

bool LeituraInventario::tratarFalha()
{
    // A refusal message takes precedence over the database error.
    if (m_servico.ultimaRecusa())
        MostrarMensagem(false, m_servico.ultimaRecusa());
    else
        TratarErroBD(m_servico.ultimoErro());
    return false;
}

ResultadoLeitura LeituraInventario::lerCodigo(const QString &codigo)
{
    // With no inventory set, the code is reported as not found and nothing is written.
    if (m_inventario <= 0)
        return ResultadoLeitura::NaoEncontrado;
    const ResultadoLeitura r = m_servico.lerCodigo(m_inventario, codigo);
    switch (r) {
    case ResultadoLeitura::Encerrado:
    case ResultadoLeitura::Erro:
        tratarFalha();
        break;
    case ResultadoLeitura::Presente:
    case ResultadoLeitura::Excedente:
        emit leituraFeita();
        break;
    case ResultadoLeitura::NaoEncontrado:
    // A repeated or unknown code changes nothing, so no refresh is signalled.
    case ResultadoLeitura::Repetida:
        break;
    }
    return r;
}

bool LeituraInventario::lerCodigos(const QStringList &codigos)
{
    if (m_inventario <= 0)
        return false;
    const QList<ResultadoLeitura> r = m_servico.lerCodigos(m_inventario, codigos);
    // An empty result for a non-empty batch is treated as a failure. An empty batch returns true
    // without any message.
    if (r.isEmpty() && !codigos.isEmpty())
        return tratarFalha();
    if (r.contains(ResultadoLeitura::Presente) || r.contains(ResultadoLeitura::Excedente))
        emit leituraFeita();
    return true;
}

bool LeituraInventario::lerArquivo(const QString &caminho)
{
    const std::optional<QStringList> codigos = LerArquivoLeitor(caminho);
    if (!codigos) {
        MostrarMensagem(false, MensagemSemArquivo);
        return false;
    }
    return lerCodigos(*codigos);
}

bool LeituraInventario::lerDescarga()
{
    if (m_inventario <= 0)
        return false;
    // Not worth a download when nothing of it may be kept.
    if (m_servico.encerrado(m_inventario)) {
        MostrarMensagem(false, 264);
        return false;
    }
    const std::optional<QStringList> codigos = BaixarCodigosLeitor();
    // A failed download returns false with no message from this class.
    return codigos && lerCodigos(*codigos);
}

} // namespace bovanta
