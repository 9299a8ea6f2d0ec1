/*
 * Runs the program's start-up sequence. It reads the copy-tag and legend settings from
 * configuracoes.ini into globals and requires the device settings file in the program folder. It
 * then calls the caller's optional steps in a fixed order, stopping with a FimInicio code on a
 * missing file, a failed connection or a cancelled login. The second part binds the database steps
 * to a TdmBovanta, storing label settings and the logged farm's code and id in globals.
 */
#include "inicio/sequenciainicio.h"

#include "base/arquivoini.h"
#include "base/variaveis.h"

#include <QDir>

namespace bovanta {

int LerConfiguracoesIniciais(const ArquivoIni &ini)
{
    const QString secao = QStringLiteral("copia_tag");
    // Each value is clamped before narrowing to quint8, so an ini value of 300 becomes 255 and a
    // limite of 20 becomes 15; missing keys give 1, 15 and 0.
    CopiarTagInicio = static_cast<quint8>(qBound(0, ini.readInteger(secao, QStringLiteral("inicio"), 1), 255));
    CopiarTagLimite = static_cast<quint8>(qBound(0, ini.readInteger(secao, QStringLiteral("limite"), 15), 15));
    MinimoManejo = static_cast<quint8>(qBound(0, ini.readInteger(secao, QStringLiteral("min_manejo"), 0), 255));
    CopiarTagAtivo = true;
    // The legend index is returned unchecked; ExecutarInicio applies only 0 to 4.
    return ini.readInteger(QStringLiteral("janelas"), QStringLiteral("legenda"), 0);
}

QString LocalizarArquivoDispositivo(const QString &pastaPrograma)
{
    const QDir pasta(pastaPrograma);
    const auto arquivos = pasta.entryList(QDir::Files);
    for (const QString &nome : arquivos) {
        // Names are matched without regard to case, and the returned path uses the name as found
        // on disk.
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

    // pastaPrograma is joined with no separator, so it must end in one: "C:/Bovanta/" gives
    // "C:/Bovanta/configuracoes.ini".
    const ArquivoIni ini(pastaPrograma + QStringLiteral("configuracoes.ini"));
    const int legenda = LerConfiguracoesIniciais(ini);

    if (LocalizarArquivoDispositivo(pastaPrograma).isEmpty()) {
        rodar(passos.mostrarErro,
              QStringLiteral("O arquivo de configuração dos dispositivos %1 não foi encontrado na pasta do "
                             "programa (%2). O Bovanta não pode ser iniciado sem ele.")
                  .arg(QLatin1String(NomeArquivoDispositivo), QDir::toNativeSeparators(pastaPrograma)));
        return FimInicio::SemArquivoDispositivo;
    }

    rodar(passos.carregarConfiguracoes);
    if (legenda >= 0 && legenda <= 4)
        rodar(passos.restaurarLegenda, legenda);

    QString erro;
    // An unset connection step counts as success; an unset login step below leaves login and farm
    // empty for aplicarLogin.
    if (passos.conectarBanco && !passos.conectarBanco(erro)) {
        rodar(passos.mostrarErro, erro);
        return FimInicio::SemConexao;
    }
    rodar(passos.lerParametros);
    rodar(passos.prepararJanela);

    QString login, fazenda;
    if (passos.executarLogin && !passos.executarLogin(login, fazenda))
        return FimInicio::LoginCancelado;
    rodar(passos.aplicarLogin, login, fazenda);
    rodar(passos.registrarQuantidade);
    rodar(passos.abrirLista);
    return FimInicio::Completo;
}

} // namespace bovanta

#include "dados/dmbovanta.h"

#include <QSqlQuery>

namespace bovanta {

int IdDaFazenda(TdmBovanta &dm, const QString &codigo)
{
    QSqlQuery q(dm.cnBD());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ID_ORIGEM_DESTINO FROM ORIGEM_DESTINOS WHERE CODIGO = :P00"));
    q.bindValue(QStringLiteral(":P00"), codigo);
    if (q.exec() && q.next())
        return q.value(0).toInt();
    return 0;
}

void LigarPassosBanco(PassosInicio &passos, TdmBovanta &dm)
{
    // Each step captures dm by reference, so dm must outlive the PassosInicio that holds these
    // steps.
    passos.conectarBanco = [&dm](QString &erro) {
        const bool ok = dm.ConectarBanco();
        erro = dm.erro();
        return ok;
    };
    passos.lerParametros = [&dm] {
        if (dm.qrCON->abrir() && !dm.qrCON->vazia()) {
            RotuloBrinco = dm.qrCON->valor(QStringLiteral("LABEL_BRINCO")).toString();
            ConfirmaAtualizacoes = dm.qrCON->valor(QStringLiteral("CONFIRMA_ATUALIZACOES")).toString();
        }
    };
    passos.aplicarLogin = [&dm](const QString &, const QString &fazenda) {
        CodigoFazenda = fazenda;
        // An unknown code gives IdFazenda 0; registrarQuantidade runs after this step in
        // ExecutarInicio and uses that id.
        IdFazenda = IdDaFazenda(dm, fazenda);
    };
    passos.registrarQuantidade = [&dm] { dm.ExecutarQtdAni(IdFazenda); };
}

} // namespace bovanta
