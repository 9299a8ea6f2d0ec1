/*
 * Frees an animal's internal number by renaming it with a lettered prefix, and reads a freed
 * number back. LiberarCodigoAnimal reads the number, gives up when it is already freed, checks all
 * 26 candidates against every animal's COD_ANIMAL and TAG in one query, then writes the first free
 * candidate and the matching tag to the animal's row. The string helpers build and recognise the
 * "(X)" forms; NumeroAntesDaLiberacao and LiberadoDoNumero use them to tell which number a freed
 * animal once wore.
 */
#include "core/regras/liberacaocodigo.h"
#include "core/dados/comandobd.h"
#include "core/dados/consulta.h"
#include "core/dados/rotinasbd.h"
#include "core/mensagens/tratadorerros.h"
#include "core/base/textos.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

// Takes r by value and keeps what it already holds (codigoAnterior); a driver error with blank
// text is replaced by text 1444.
ResultadoLiberacao erro(ResultadoLiberacao r, const QSqlError &e)
{
    r.situacao = ResultadoLiberacao::ErroBanco;
    r.erro = e.text().trimmed().isEmpty() ? TextoIdioma(1444) : e.text();
    return r;
}

} // namespace

bool CodigoJaLiberado(const QString &codigo)
{
    // Needs at least three characters and an upper-case letter A to Z between the parentheses:
    // "(A)12" is freed, while "(a)12" and "(AB)" are not.
    return codigo.size() >= 3 && codigo.at(0) == u'(' && codigo.at(2) == u')' && codigo.at(1) >= u'A'
           && codigo.at(1) <= u'Z';
}

QString CodigoLiberado(const QString &codigo, QChar letra)
{
    // Keeps the characters at positions 3 to 14: "999000000000005" with 'A' gives
    // "(A)000000000005", and anything past 15 characters is dropped.
    return QLatin1Char('(') + QString(letra) + QLatin1Char(')') + codigo.mid(3, 12);
}

QString TagLiberada(const QString &codigo, QChar letra)
{
    return QLatin1Char('(') + QString(letra) + QLatin1Char(')') + codigo;
}

QString NumeroAntesDaLiberacao(const QString &codigoLiberado, const QString &tag)
{
    if (!CodigoJaLiberado(codigoLiberado) || !CodigoJaLiberado(tag) || tag.at(1) != codigoLiberado.at(1) ||
        tag == codigoLiberado)
        return {};
    // Example: freed "(A)000000000005" and tag "(A)999000000000005" give "999000000000005",
    // accepted because freeing it again with 'A' rebuilds the freed number.
    const QString numero = tag.mid(3);
    return CodigoLiberado(numero, codigoLiberado.at(1)) == codigoLiberado ? numero : QString();
}

bool LiberadoDoNumero(const QString &codigoLiberado, const QString &tag, const QString &numero)
{
    // A number that is itself freed is never the number a freed animal wore.
    if (!CodigoJaLiberado(codigoLiberado) || CodigoJaLiberado(numero))
        return false;
    const QString antes = NumeroAntesDaLiberacao(codigoLiberado, tag);
    if (!antes.isEmpty())
        return antes == numero;
    // With no number in the tag only the kept characters can be compared, so "982000000000005" and
    // "999000000000005" both match "(A)000000000005".
    return CodigoLiberado(numero, codigoLiberado.at(1)) == codigoLiberado;
}

ResultadoLiberacao LiberarCodigoAnimal(QSqlDatabase banco, int idAnimal)
{
    ResultadoLiberacao r;
    ComandoBD animal(banco);
    if (!ExecutarComValores(animal, QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = :P00"),
                            {idAnimal}))
        return erro(r, animal.lastError());
    // A missing row and an empty number both give SemAnimal with nothing changed.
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
        // Placeholders are named :C00 to :C25 by the letter's offset; the TAG list reuses the same
        // names with :T.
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
    // Both columns of each row found are taken, whichever of them matched.
    QSet<QString> tomados;
    while (usados.next()) {
        tomados.insert(usados.value(0).toString());
        tomados.insert(usados.value(1).toString());
    }
    QString livre;
    QChar letra;
    for (qsizetype i = 0; i < candidatos.size(); ++i) {
        if (!tomados.contains(candidatos.at(i))) {
            livre = candidatos.at(i);
            // The candidate's index is the letter's offset from 'A', since the candidates were
            // built in that order.
            letra = QChar(char16_t(u'A' + i));
            break;
        }
    }
    if (livre.isEmpty()) {
        r.situacao = ResultadoLiberacao::LimiteAtingido;
        return r;
    }

    const QString tag = TagLiberada(r.codigoAnterior, letra);
    ComandoBD atualizar(banco);
    if (!ExecutarComValores(atualizar,
                            QStringLiteral("UPDATE ANIMAIS SET COD_ANIMAL = :P00, TAG = :P01 WHERE ID_ANIMAL = :P02"),
                            {livre, tag, idAnimal}))
        return erro(r, atualizar.lastError());
    // The changed row is passed to Consulta by connection name and id after the update; the
    // transaction stays the caller's.
    Consulta::linhaAlteradaFora(banco.connectionName(), QStringLiteral("ANIMAIS"), idAnimal);
    r.situacao = ResultadoLiberacao::Liberado;
    r.codigoNovo = livre;
    r.tagNova = tag;
    return r;
}

QString TextoLimiteRemarcacoes(const QString &codigo)
{
    return TextoIdioma(1357) + codigo;
}

void AvisarResultadoLiberacao(const ResultadoLiberacao &r)
{
    // Every other outcome shows nothing here.
    if (r.situacao == ResultadoLiberacao::LimiteAtingido)
        MostrarTexto(AcaoErro::TextoSimples, TextoLimiteRemarcacoes(r.codigoAnterior));
}

} // namespace bovanta
