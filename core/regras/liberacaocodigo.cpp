#include "core/regras/liberacaocodigo.h"
#include "core/dados/comandobd.h"
#include "core/dados/consulta.h"
#include "core/dados/rotinasbd.h"
#include "core/mensagens/tratadorerros.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

ResultadoLiberacao erro(ResultadoLiberacao r, const QSqlError &e)
{
    r.situacao = ResultadoLiberacao::ErroBanco;
    r.erro = e.text().trimmed().isEmpty() ? QStringLiteral("Erro no banco de dados.") : e.text();
    return r;
}

} // namespace

bool CodigoJaLiberado(const QString &codigo)
{
    return codigo.size() >= 3 && codigo.at(0) == u'(' && codigo.at(2) == u')' && codigo.at(1) >= u'A'
           && codigo.at(1) <= u'Z';
}

QString CodigoLiberado(const QString &codigo, QChar letra)
{
    return QLatin1Char('(') + QString(letra) + QLatin1Char(')') + codigo.mid(3, 12);
}

ResultadoLiberacao LiberarCodigoAnimal(QSqlDatabase banco, int idAnimal)
{
    ResultadoLiberacao r;
    ComandoBD animal(banco);
    if (!ExecutarComValores(animal, QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = :P00"),
                            {idAnimal}))
        return erro(r, animal.lastError());
    if (!animal.next() || animal.value(0).toString().isEmpty()) {
        r.situacao = ResultadoLiberacao::SemAnimal;
        return r;
    }
    r.codigoAnterior = animal.value(0).toString();
    if (CodigoJaLiberado(r.codigoAnterior)) {
        r.situacao = ResultadoLiberacao::JaLiberado;
        return r;
    }

    // The 26 candidates in one look-up, against the whole herd: a number or
    // tag that any animal holds is taken.
    QStringList candidatos;
    QStringList marcas;
    for (char16_t l = u'A'; l <= u'Z'; ++l) {
        candidatos << CodigoLiberado(r.codigoAnterior, QChar(l));
        marcas << QStringLiteral(":C%1").arg(l - u'A', 2, 10, QLatin1Char('0'));
    }
    ComandoBD usados(banco);
    usados.setForwardOnly(true);
    usados.prepare(QStringLiteral("SELECT COD_ANIMAL, TAG FROM ANIMAIS WHERE COD_ANIMAL IN (%1) OR TAG IN (%2)")
                       .arg(marcas.join(u','), QString(marcas.join(u',')).replace(u":C"_qs, u":T"_qs)));
    for (int i = 0; i < candidatos.size(); ++i) {
        usados.bindValue(marcas.at(i), candidatos.at(i));
        usados.bindValue(QString(marcas.at(i)).replace(u":C"_qs, u":T"_qs), candidatos.at(i));
    }
    if (!usados.exec())
        return erro(r, usados.lastError());
    QSet<QString> tomados;
    while (usados.next()) {
        tomados.insert(usados.value(0).toString());
        tomados.insert(usados.value(1).toString());
    }
    QString livre;
    for (const QString &c : candidatos) {
        if (!tomados.contains(c)) {
            livre = c;
            break;
        }
    }
    if (livre.isEmpty()) {
        r.situacao = ResultadoLiberacao::LimiteAtingido;
        return r;
    }

    ComandoBD atualizar(banco);
    if (!ExecutarComValores(atualizar,
                            QStringLiteral("UPDATE ANIMAIS SET COD_ANIMAL = :P00, TAG = :P01 WHERE ID_ANIMAL = :P02"),
                            {livre, livre, idAnimal}))
        return erro(r, atualizar.lastError());
    Consulta::linhaAlteradaFora(banco.connectionName(), QStringLiteral("ANIMAIS"), idAnimal);
    r.situacao = ResultadoLiberacao::Liberado;
    r.codigoNovo = livre;
    return r;
}

QString TextoLimiteRemarcacoes(const QString &codigo)
{
    return QStringLiteral("Limite máximo de remarcações atingida! =>") + codigo;
}

void AvisarResultadoLiberacao(const ResultadoLiberacao &r)
{
    if (r.situacao == ResultadoLiberacao::LimiteAtingido)
        MostrarTexto(AcaoErro::TextoSimples, TextoLimiteRemarcacoes(r.codigoAnterior));
}

} // namespace bovanta
