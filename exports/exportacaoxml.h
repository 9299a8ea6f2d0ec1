#pragma once
// The traceability messages of one work session: the four SAG messages
// (Chile) and the seven TRAZACRUZ messages (Bolivia), as the bytes of the
// XML file. An animal belongs to a session's registration and change of
// identification when it has a weighing, a sanitary record or a covering in
// it. Rows whose animal no longer exists (a write-off, vaccination or
// movement row left behind) are skipped and counted, never the end of the
// message.
#include <QByteArray>
#include <QDate>
#include <QSqlError>
#include <QString>
#include <optional>
#include <vector>

namespace bovanta {

enum class MensagemSag { Registro, Baixa, TrocaIdent, Movimento };
enum class MensagemCruz { Registro, Baixa, Vacinas, Tratamento, TrocaIdent, Entrada, Saida };

struct ResultadoXml
{
    QByteArray conteudo; // the file's bytes
    int semAnimal = 0;   // rows skipped because their animal is missing
};

struct SessaoTrabalho
{
    int id = 0;
    QString texto; // as the session combo shows it
};

class ExportacaoXml
{
public:
    // conexao: name of the Qt SQL connection.
    explicit ExportacaoXml(QString conexao);

    // The work sessions, latest first; nullopt on a database error.
    std::optional<std::vector<SessaoTrabalho>> sessoes();

    // nullopt on a database error (ultimoErro()).
    std::optional<ResultadoXml> sag(int sessao, MensagemSag mensagem);
    // data: the typed date; an invalid date writes the date elements empty
    // (the birth date still comes from the animal).
    std::optional<ResultadoXml> cruz(int sessao, MensagemCruz mensagem, const QDate &data);

    const QSqlError &ultimoErro() const { return m_erro; }

private:
    QString m_conexao;
    QSqlError m_erro;
};

// The date typed as "dd/mm/yyyy"; an invalid date when the text does not
// convert (left blank, for one).
QDate DataDigitadaXml(const QString &texto);

} // namespace bovanta
