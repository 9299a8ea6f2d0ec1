// Simulated days at the chute played on the scale deck's model: thousands
// of animals of known weight, each doing what animals do on a deck, the
// farm hand reading tags and cards in either order. No animal may be saved
// at another weight than its own without a question, and a plain day asks
// nothing.
#include "chute/balancamanejo.h"
#include "chute/tests/diasnabalanca.h"

#include <cstdio>
#include <limits>
#include <map>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

struct Contagem
{
    int animais = 0;
    int perguntas = 0;
    int perguntasSemOPeso = 0; // neither weight asked was its own
    int naoPesados = 0;        // 24, 1001: no row, and said so
    int erradosSemPergunta = 0;
};

struct Desfecho
{
    enum class Tipo { Gravado, Perguntado, NaoPesado } tipo = Tipo::NaoPesado;
    double peso = 0;
    bool certo = false;
};

// Plays a day on the model as the window does: a tag confirms the open
// weighing (its weight saved as the previous animal's), a card opens the
// weighing of the current animal. The operator answering a question takes
// the weight that is the animal's, or else weighs again (no row).
int DiaJogado = 0;

std::vector<Desfecho> jogar(const DiaSimulado &dia)
{
    ++DiaJogado;
    BalancaManejo balanca;
    std::vector<Desfecho> desfechos(dia.animais.size());
    int atual = 0;
    bool aberta = false;
    const double tolerancia = dia.divisao + 0.05;
    const auto confirmar = [&](qint64 us) {
        const AnimalSimulado &a = dia.animais[static_cast<std::size_t>(atual - 1)];
        Desfecho &d = desfechos[static_cast<std::size_t>(atual - 1)];
        const PesoDoAnimal p = balanca.peso(us);
        const auto seu = [&](double peso) { return std::fabs(peso - a.mostrado) <= tolerancia; };
        switch (p.tipo) {
        case PesoDoAnimal::Tipo::Peso:
            d = {Desfecho::Tipo::Gravado, p.peso, seu(p.peso)};
            balanca.gravado({atual, p.peso, p.us});
            break;
        case PesoDoAnimal::Tipo::DoisPesos:
            d.tipo = Desfecho::Tipo::Perguntado;
            if (seu(p.peso) || seu(p.outro)) {
                d.certo = true;
                d.peso = seu(p.peso) ? p.peso : p.outro;
                balanca.gravado({atual, d.peso, seu(p.peso) ? p.us : p.outroUs, us});
            }
            break;
        default:
            d.tipo = Desfecho::Tipo::NaoPesado;
            break;
        }
        balanca.encerrar(us);
        aberta = false;
    };
    std::size_t l = 0;
    for (const LidaSimulada &lida : dia.lidas) {
        for (; l < dia.leituras.size() && dia.leituras[l].us <= lida.us; ++l)
            balanca.receber(dia.leituras[l].us, dia.leituras[l].peso, dia.leituras[l].estavel);
        if (!lida.cartao) {
            if (aberta)
                confirmar(lida.us);
            atual = lida.animal;
        } else if (lida.animal == atual) {
            balanca.iniciar(atual, lida.us);
            aberta = true;
        }
    }
    for (; l < dia.leituras.size(); ++l)
        balanca.receber(dia.leituras[l].us, dia.leituras[l].peso, dia.leituras[l].estavel);
    if (aberta)
        confirmar(dia.leituras.back().us);
    return desfechos;
}

// The readings and reads from the tag of the animal before to the tag
// after the next one, as the table of situations writes them.
QString linhaDoTempo(const DiaSimulado &dia, int numero)
{
    qint64 de = 0, ate = std::numeric_limits<qint64>::max();
    for (const LidaSimulada &l : dia.lidas) {
        if (!l.cartao && l.animal == numero - 1)
            de = l.us;
        if (!l.cartao && l.animal == numero + 2)
            ate = std::min(ate, l.us);
    }
    QStringList passos;
    std::size_t k = 0;
    for (const LidaSimulada &l : dia.lidas) {
        for (; k < dia.leituras.size() && dia.leituras[k].us <= l.us; ++k) {
            if (dia.leituras[k].us >= de && dia.leituras[k].us <= ate)
                passos << (dia.leituras[k].estavel ? QString() : QStringLiteral("~")) + QString::number(dia.leituras[k].peso);
        }
        if (l.us >= de && l.us <= ate)
            passos << (l.cartao ? QStringLiteral("C%1") : QStringLiteral("T%1")).arg(l.animal);
    }
    QStringList animais;
    for (const AnimalSimulado &a : dia.animais) {
        if (a.numero >= numero - 2 && a.numero <= numero + 2)
            animais << QStringLiteral("%1=%2(%3)").arg(a.numero).arg(a.mostrado).arg(a.comportamento, 0, 16);
    }
    return QStringLiteral("\n  ") + animais.join(QLatin1Char(' ')) + QStringLiteral("\n  ") + passos.join(QLatin1Char(' '));
}

struct Placar
{
    std::map<unsigned, Contagem> porComportamento;
    Contagem total;
    QStringList erros;

    void contar(const DiaSimulado &dia)
    {
        const std::vector<Desfecho> desfechos = jogar(dia);
        for (std::size_t i = 0; i < dia.animais.size(); ++i) {
            const AnimalSimulado &a = dia.animais[i];
            const Desfecho &d = desfechos[i];
            std::vector<unsigned> chaves;
            if ((a.comportamento & ~(Ruido | Deriva | Tags50)) == Simples)
                chaves.push_back(Simples);
            for (const auto &[bit, nome] : NomesComportamentos()) {
                if (bit && (a.comportamento & bit))
                    chaves.push_back(bit);
            }
            std::vector<Contagem *> contagens{&total};
            for (unsigned k : chaves)
                contagens.push_back(&porComportamento[k]);
            for (Contagem *c : contagens) {
                ++c->animais;
                c->perguntas += d.tipo == Desfecho::Tipo::Perguntado;
                c->perguntasSemOPeso += d.tipo == Desfecho::Tipo::Perguntado && !d.certo;
                c->naoPesados += d.tipo == Desfecho::Tipo::NaoPesado;
                c->erradosSemPergunta += d.tipo == Desfecho::Tipo::Gravado && !d.certo;
            }
            if (d.tipo == Desfecho::Tipo::Gravado && !d.certo && erros.size() < 10)
                erros << QStringLiteral("day %7, order %1, division %2, animal %3 (flags %4): %5 saved for %6")
                             .arg(dia.ordem)
                             .arg(dia.divisao)
                             .arg(a.numero)
                             .arg(a.comportamento, 0, 16)
                             .arg(d.peso)
                             .arg(a.mostrado)
                             .arg(DiaJogado)
                      + (erros.size() < 6 ? linhaDoTempo(dia, a.numero) : QString());
        }
    }
};

QString porcento(int parte, int todo)
{
    return todo ? QString::number(100.0 * parte / todo, 'f', 1) + QLatin1Char('%') : QStringLiteral("-");
}

} // namespace

TEST(DiasNaBalanca, DiaSimplesNasDuasOrdensNaoPerguntaNada)
{
    // Plain days: every animal steps on, stands while it is read, steps
    // off; the deck empty between them. Each division, both orders, herds
    // of close weights and of cows with calves.
    Placar placar;
    GeradorDia gerador(9301);
    for (int ordem : {1, 2}) {
        for (double divisao : {0.1, 0.5, 1.0, 2.0}) {
            for (const auto &[minimo, maximo] : {std::pair{300.0, 450.0}, std::pair{30.0, 650.0}}) {
                for (int vez = 0; vez < 4; ++vez) {
                    ParametrosDia p;
                    p.ordem = ordem;
                    p.divisao = divisao;
                    p.pesoMinimo = minimo;
                    p.pesoMaximo = maximo;
                    p.simples = true;
                    placar.contar(gerador.gerar(p));
                }
            }
        }
    }
    EXPECT_GE(placar.total.animais, 3000);
    EXPECT_EQ(placar.total.perguntas, 0);
    EXPECT_EQ(placar.total.naoPesados, 0);
    EXPECT_EQ(placar.total.erradosSemPergunta, 0) << placar.erros.join(QLatin1Char('\n')).toStdString();
}

TEST(DiasNaBalanca, NenhumAnimalGravadoComPesoAlheioSemPergunta)
{
    // Busy days: each animal plain or doing one thing of NomesComportamentos,
    // days with noise of a division, a drifting zero, tags 50 ms apart.
    Placar placar;
    GeradorDia gerador(9302);
    int dia = 0;
    for (int ordem : {1, 2}) {
        for (double divisao : {0.5, 1.0, 2.0}) {
            for (const auto &[minimo, maximo] : {std::pair{300.0, 450.0}, std::pair{30.0, 650.0}}) {
                for (int vez = 0; vez < 24; ++vez, ++dia) {
                    ParametrosDia p;
                    p.ordem = ordem;
                    p.divisao = divisao;
                    p.pesoMinimo = minimo;
                    p.pesoMaximo = maximo;
                    p.ruido = vez % 3 == 1;
                    p.deriva = vez % 4 == 2;
                    p.tags50 = vez % 5 == 3;
                    placar.contar(gerador.gerar(p));
                }
            }
        }
    }
    EXPECT_GE(placar.total.animais, 10000);
    EXPECT_EQ(placar.total.erradosSemPergunta, 0) << placar.erros.join(QLatin1Char('\n')).toStdString();
    // The share of questions each behaviour costs, for the docs.
    std::printf("| behaviour | animals | asked | neither weight its own | not weighed (said so) |\n");
    for (const auto &[bit, nome] : NomesComportamentos()) {
        const Contagem &c = placar.porComportamento[bit];
        std::printf("| %s | %d | %s | %s | %s |\n", nome, c.animais, qPrintable(porcento(c.perguntas, c.animais)),
                    qPrintable(porcento(c.perguntasSemOPeso, c.animais)),
                    qPrintable(porcento(c.naoPesados, c.animais)));
    }
    const Contagem &t = placar.total;
    std::printf("| all | %d | %s | %s | %s |\n", t.animais, qPrintable(porcento(t.perguntas, t.animais)),
                qPrintable(porcento(t.perguntasSemOPeso, t.animais)), qPrintable(porcento(t.naoPesados, t.animais)));
}
