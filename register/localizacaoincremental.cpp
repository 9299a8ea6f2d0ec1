#include "register/localizacaoincremental.h"

#include "core/dados/consulta.h"

namespace bovanta {

SentidoOrdem SentidoDoItem(const Consulta &consulta, int item)
{
    const int ordem = consulta.ordenacao();
    return ordem == item ? SentidoOrdem::Crescente : ordem == -item ? SentidoOrdem::Decrescente : SentidoOrdem::Outro;
}

int LocalizarIncremental(Consulta &consulta, const QString &coluna, const QString &texto, SentidoOrdem sentido)
{
    if (texto.isEmpty() || !consulta.ativa())
        return -1;
    const int c = consulta.indiceColuna(coluna);
    if (c < 0)
        return -1;
    int proximo = -1;
    for (int i = 0;; ++i) {
        if (i >= consulta.quantidadeCarregada() && consulta.buscarMais(qMax(consulta.tamanhoLote(), 500)) == 0)
            break;
        const QVariant v = consulta.valorEm(i, c);
        if (v.isNull())
            continue;
        const QString valor = v.toString();
        if (valor.startsWith(texto, Qt::CaseSensitive)) {
            consulta.irPara(i);
            return i;
        }
        const int comparacao = valor.compare(texto, Qt::CaseSensitive);
        // In ascending order every value that begins with the text comes
        // before the first greater value: that one is the nearest.
        if (sentido == SentidoOrdem::Crescente && comparacao > 0) {
            consulta.irPara(i);
            return i;
        }
        if (sentido == SentidoOrdem::Decrescente && comparacao < 0 && proximo < 0)
            proximo = i;
        // Descending: the values that begin with the text come before the
        // first smaller one, so stop there.
        if (proximo >= 0)
            break;
    }
    if (proximo < 0 && sentido != SentidoOrdem::Outro && consulta.quantidadeCarregada() > 0)
        proximo = consulta.quantidadeCarregada() - 1;   // the text lies past every value
    if (proximo >= 0) {
        consulta.irPara(proximo);
        return proximo;
    }
    return -1;
}

} // namespace bovanta
