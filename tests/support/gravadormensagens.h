#pragma once
// Test helper: stands in for the message boxes. Records every numbered
// message and every plain text box, answers from a script, never blocks.
//
//   GravadorMensagens gravador;          // installed until it goes out of scope
//   gravador.respostas = {6, 7};         // answers of the next yes/no or OK boxes
//   ... code under test ...
//   ASSERT_EQ(gravador.chamadas.size(), 1u);
//   EXPECT_EQ(gravador.chamadas[0].numero, 41u);
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QString>
#include <deque>
#include <memory>
#include <vector>

namespace bovanta {

class GravadorMensagens
{
public:
    struct Chamada
    {
        bool pergunta = false;
        unsigned numero = 0;
        QString extra;
    };
    struct Texto
    {
        AcaoErro::Tipo tipo = AcaoErro::CaixaErro;
        QString texto;
    };

private:
    struct Estado
    {
        std::deque<int> respostas;
        int respostaPadraoPergunta = RespostaNao;
        std::vector<Chamada> chamadas;
        std::vector<Texto> textos;
    };
    // First member: the public references below point into it.
    std::shared_ptr<Estado> estado_;

public:
    GravadorMensagens() : estado_(std::make_shared<Estado>())
    {
        anterior_ = InstalarApresentador(std::make_shared<Apresentador>(estado_));
        auto estado = estado_;
        anteriorTexto_ = InstalarMostradorTexto([estado](AcaoErro::Tipo tipo, const QString &texto) {
            estado->textos.push_back({tipo, texto});
        });
    }
    ~GravadorMensagens()
    {
        InstalarApresentador(anterior_);
        InstalarMostradorTexto(anteriorTexto_);
    }
    GravadorMensagens(const GravadorMensagens &) = delete;
    GravadorMensagens &operator=(const GravadorMensagens &) = delete;

    // Answers given in order; when they run out, the OK box answers 1 and
    // the yes/no box answers respostaPadraoPergunta.
    std::deque<int> &respostas = estado_->respostas;
    int &respostaPadraoPergunta = estado_->respostaPadraoPergunta;
    std::vector<Chamada> &chamadas = estado_->chamadas;
    std::vector<Texto> &textos = estado_->textos;

    // The numbers shown, in order.
    std::vector<unsigned> numeros() const
    {
        std::vector<unsigned> n;
        for (const Chamada &c : estado_->chamadas)
            n.push_back(c.numero);
        return n;
    }
    void limpar()
    {
        estado_->chamadas.clear();
        estado_->textos.clear();
    }

private:
    class Apresentador : public ApresentadorMensagens
    {
    public:
        explicit Apresentador(std::shared_ptr<Estado> e) : estado_(std::move(e)) {}
        int mostrar(bool pergunta, unsigned numero, const QString &extra) override
        {
            estado_->chamadas.push_back({pergunta, numero, extra});
            if (!estado_->respostas.empty()) {
                const int r = estado_->respostas.front();
                estado_->respostas.pop_front();
                return r;
            }
            return pergunta ? estado_->respostaPadraoPergunta : RespostaOK;
        }

    private:
        std::shared_ptr<Estado> estado_;
    };

    std::shared_ptr<ApresentadorMensagens> anterior_;
    MostradorTexto anteriorTexto_;
};

} // namespace bovanta
