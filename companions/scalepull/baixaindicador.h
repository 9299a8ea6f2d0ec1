#pragma once
// Scalepull's download: the indicator's file and weighing counts, each file's
// header, then each weighing of that file; dados.txt, pesagens_balanca.txt
// and its dated copy under tmp/ in the program folder. The first file that
// cannot be written ends the download: nothing more is asked of the
// indicator, the files of this download are removed (no partial answer is
// left to be read as a whole one) and the weighings stay on the indicator.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

namespace bovanta {
namespace serial { class ConfigDispositivo; class PortaSerial; class Relogio; }

// What the window shows while the download runs.
class PainelIndicador
{
public:
    virtual ~PainelIndicador() = default;
    virtual void arquivos(int posicao, int maximo, const QString &texto) = 0;
    virtual void pesagens(int posicao, int maximo, const QString &texto) = 0;
    virtual void processarEventos() = 0;
};

enum class DesfechoIndicador {
    PortaNaoAbriu,   // nothing touched
    Recusado,        // a setting makes the download impossible; nothing touched
    Concluido,
    NaoGravou,       // a file could not be written: texto is "<file>: <reason>"
};

struct ResultadoIndicador
{
    DesfechoIndicador desfecho = DesfechoIndicador::PortaNaoAbriu;
    QString texto;
    int arquivos = 0;       // file count the indicator gave
    int pesagens = 0;       // weighings written
};

class BaixaIndicador
{
public:
    BaixaIndicador(const QString &pasta, const serial::ConfigDispositivo &config, const serial::Relogio &relogio,
                   PainelIndicador *painel);

    // 1 Portuguese, 2 Spanish (IDIOMA "es").
    int idioma() const { return m_idioma; }

    // Opens the indicator port (four attempts) and runs the whole download.
    ResultadoIndicador executar();

    // The time the dated copy is named after (tests fix it).
    std::function<QDateTime()> agora = [] { return QDateTime::currentDateTime(); };

private:
    // False when a file could not be written (r.texto names it and why).
    bool baixar(serial::PortaSerial &porta, std::uint8_t cabeca, ResultadoIndicador &r);
    bool baixarPesagensArquivo(serial::PortaSerial &porta, std::uint8_t cabeca, int primeira, int quantidade,
                               ResultadoIndicador &r);
    bool gravar(const QString &caminho, const QStringList &linhas, ResultadoIndicador &r);
    void removerGravados();

    QString m_pasta;
    const serial::ConfigDispositivo &m_config;
    const serial::Relogio &m_relogio;
    PainelIndicador *m_painel;
    int m_idioma;
    int m_precisao;
    int m_maximoPesagens = 0;
    int m_posicaoPesagens = 0;
    QStringList m_pesagens;
    QStringList m_gravados;   // the files this download wrote
};

} // namespace bovanta
