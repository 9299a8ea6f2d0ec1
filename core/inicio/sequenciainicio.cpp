#include "core/inicio/sequenciainicio.h"
#include "core/dados/comandobd.h"

#include "core/base/arquivoini.h"
#include "core/base/erros.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QDir>

namespace bovanta {

int LerConfiguracoesIniciais(const ArquivoIni &ini)
{
    const QString secao = QStringLiteral("copia_tag");
    CopiarTagInicio = static_cast<quint8>(qBound(0, ini.readInteger(secao, QStringLiteral("inicio"), 1), 255));
    CopiarTagLimite = static_cast<quint8>(qBound(0, ini.readInteger(secao, QStringLiteral("limite"), 15), 15));
    MinimoManejo = static_cast<quint8>(qBound(0, ini.readInteger(secao, QStringLiteral("min_manejo"), 0), 255));
    CopiarTagAtivo = true;
    return ini.readInteger(QStringLiteral("janelas"), QStringLiteral("legenda"), 0);
}

QString LocalizarArquivoDispositivo(const QString &pastaPrograma)
{
    const QDir pasta(pastaPrograma);
    const auto arquivos = pasta.entryList(QDir::Files);
    for (const QString &nome : arquivos) {
        if (nome.compare(QLatin1String(NomeArquivoDispositivo), Qt::CaseInsensitive) == 0)
            return pasta.filePath(nome);
    }
    return QString();
}

FimInicio ExecutarInicio(const QString &pastaPrograma, const PassosInicio &passos)
{
    auto rodar = [](const auto &passo, auto &&...args) {
        if (passo)
            passo(std::forward<decltype(args)>(args)...);
    };
    const auto parar = [&passos] { return passos.interrompido && passos.interrompido(); };

    const ArquivoIni ini(pastaPrograma + QStringLiteral("configuracoes.ini"));
    const int legenda = LerConfiguracoesIniciais(ini);

    if (LocalizarArquivoDispositivo(pastaPrograma).isEmpty()) {
        rodar(passos.mostrarErro,
              TextoIdioma(1103).arg(QLatin1String(NomeArquivoDispositivo), QDir::toNativeSeparators(pastaPrograma)));
        return FimInicio::SemArquivoDispositivo;
    }

    if (parar())
        return FimInicio::Interrompido;
    try {
        rodar(passos.carregarConfiguracoes);
    } catch (const ErroBovanta &e) {
        // What could not be read keeps its default; the rest was loaded.
        rodar(passos.mostrarErro, e.texto());
    }
    if (legenda >= 0 && legenda <= 4)
        rodar(passos.restaurarLegenda, legenda);

    if (parar())
        return FimInicio::Interrompido;
    QString erro;
    if (passos.conectarBanco && !passos.conectarBanco(erro)) {
        rodar(passos.mostrarErro, erro);
        return FimInicio::SemConexao;
    }
    if (parar())
        return FimInicio::Interrompido;
    rodar(passos.lerParametros);
    rodar(passos.prepararJanela);

    if (parar())
        return FimInicio::Interrompido;
    QString login, fazenda;
    int idFazenda = 0;
    if (passos.executarLogin && !passos.executarLogin(login, fazenda, idFazenda))
        return parar() ? FimInicio::Interrompido : FimInicio::LoginCancelado;
    if (parar())
        return FimInicio::Interrompido;
    rodar(passos.aplicarLogin, login, fazenda, idFazenda);
    rodar(passos.avisarSomenteLeitura);
    rodar(passos.registrarQuantidade);
    if (parar())
        return FimInicio::Interrompido;
    rodar(passos.abrirLista);
    return parar() ? FimInicio::Interrompido : FimInicio::Completo;
}

} // namespace bovanta

#include "core/dados/conexao.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"
#include "core/mensagens/mensagens.h"

#include <QSqlQuery>

namespace bovanta {

int IdDaFazenda(TdmBovanta &dm, const QString &codigo)
{
    ComandoBD q(dm.cnBD());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ID_ORIGEM_DESTINO FROM ORIGEM_DESTINOS "
                             "WHERE CODIGO = :P00 AND MOSTRAR_DADOS = 'S' ORDER BY ID_ORIGEM_DESTINO"));
    q.bindValue(QStringLiteral(":P00"), codigo);
    if (q.exec() && q.next())
        return q.value(0).toInt();
    return 0;
}

void LigarPassosBanco(PassosInicio &passos, TdmBovanta &dm)
{
    passos.conectarBanco = [&dm](QString &erro) {
        if (!dm.ConectarBanco()) {
            erro = dm.erro();
            return false;
        }
        // Another Firebird database (another program's, another schema) opens
        // as well; what follows would only fail on statements it cannot prepare.
        QSqlDatabase bd = dm.cnBD();
        const QString falta = TabelaFazendaFaltante(bd);
        if (!falta.isEmpty())
            erro = TextoIdioma(1104).arg(QDir::toNativeSeparators(bd.databaseName()), falta);
        // Two users' saves are kept apart only by read committed transactions
        // that wait a while for a held row: without them the program stops.
        else if (ConferirTransacoes(bd, erro))
            return true;
        bd.close();
        return false;
    };
    passos.lerParametros = [&dm] {
        if (dm.qrCON->abrir() && !dm.qrCON->vazia()) {
            RotuloBrinco = dm.qrCON->valor(QStringLiteral("LABEL_BRINCO")).toString();
            ConfirmaAtualizacoes = dm.qrCON->valor(QStringLiteral("CONFIRMA_ATUALIZACOES")).toString();
        }
    };
    passos.aplicarLogin = [&dm](const QString &, const QString &fazenda, int idFazenda) {
        CodigoFazenda = fazenda;
        // The login names the own farm by its key; the code is only a fallback
        // for callers that have nothing else.
        IdFazenda = idFazenda > 0 ? idFazenda : IdDaFazenda(dm, fazenda);
    };
    passos.avisarSomenteLeitura = [&dm] {
        if (BancoSomenteLeitura(dm.cnBD()))
            MostrarMensagem(false, MensagemBancoSomenteLeitura);
    };
    passos.registrarQuantidade = [&dm] {
        // A read-only farm keeps no count of the day (that is a write, and
        // it was said once already), but the status bar counts its animals
        // all the same.
        if (BancoSomenteLeitura(dm.cnBD()))
            dm.atualizarQuantidade();
        else
            dm.ExecutarQtdAni(IdFazenda);
    };
}

} // namespace bovanta
