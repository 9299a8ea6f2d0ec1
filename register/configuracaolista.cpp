/*
 * Holds the single table of reference list configurations and the two lookups on it: protege and
 * protecao decide whether a row is shielded from deletion, and UsoDeColuna and ConfiguracaoBase
 * are the builders that montar uses to assemble one ConfiguracaoLista per list window.
 * ConfiguracoesListas builds the table once, on its first call, and keeps it for the rest of the
 * program. ConfiguracaoDaLista finds an entry by window class. Pointers returned by either lookup
 * point into that table, so they stay valid for as long as the program runs.
 */
#include "register/configuracaolista.h"
#include "core/base/textos.h"

namespace bovanta {

bool ProtecaoLinha::protege(const QVariant &chave, const QString &codigoLinha) const
{
    // A null key never matches any of the key kinds. For example, ChaveAte with valor 4 protects
    // keys 4, 3, 2 and so on, while ChaveAbaixo with valor 100 protects 99 and below but not 100.
    switch (tipo) {
    case ChaveAte:
        return !chave.isNull() && chave.toLongLong() <= valor;
    case ChaveAbaixo:
        return !chave.isNull() && chave.toLongLong() < valor;
    case ChaveIgual:
        return !chave.isNull() && chave.toLongLong() == valor;
    case CodigoIgual:
        // Only the row's code is trimmed, so a code stored with trailing blanks, such as "NIF  ",
        // still matches the configured "NIF".
        return codigoLinha.trimmed() == codigo;
    }
    return false;
}

const ProtecaoLinha *ConfiguracaoLista::protecao(const QVariant &chaveLinha, const QString &codigo) const
{
    // The first matching protection wins, so the order of protecoes decides which message is
    // shown. The pointer returned points into this configuration's own vector.
    for (const ProtecaoLinha &p : protecoes)
        if (p.protege(chaveLinha, codigo))
            return &p;
    return nullptr;
}

UsoRegistro UsoDeColuna(const char *tabela, const char *coluna)
{
    // The names are read as Latin-1, so they must be plain ASCII column and table names.
    return {QString::fromLatin1(tabela), QString::fromLatin1(coluna)};
}

ConfiguracaoLista ConfiguracaoBase(const char *classe, const char *tabela, const char *componente, const char *chave,
                                   int titulo, int tarefa)
{
    ConfiguracaoLista c;
    c.classe = QString::fromLatin1(classe);
    c.tabela = QString::fromLatin1(tabela);
    c.componente = QString::fromLatin1(componente);
    c.chave = QString::fromLatin1(chave);
    c.textoTitulo = titulo;
    // The editor's caption starts out the same as the list's caption. An entry replaces it where
    // its editor needs its own, as LABORATORIOS does with 761.
    c.textoTituloEditor = titulo;
    c.tarefa = tarefa;
    return c;
}

namespace {

// Short names for the table below.
constexpr auto uso = &UsoDeColuna;
constexpr auto base = &ConfiguracaoBase;

std::vector<ConfiguracaoLista> montar()
{
    // Each block below starts from base(), overrides only what differs from the defaults, and is
    // then pushed. The push order is the order that ConfiguracoesListas returns.
    std::vector<ConfiguracaoLista> t;

    {
        auto c = base("TfmLOTES", "LOTES", "qrLOT", "ID_LOTE", 155, 4);
        c.usos = {uso("ANIMAIS", "FG_ID_LOTE"), uso("ANIMAIS", "FG_ID_LOTE_INICIAL"),
                  uso("PESAGENS", "FG_ID_LOTE"), uso("COBERTURAS", "FG_ID_LOTE"),
                  uso("MOVIMENTACOES", "FG_ID_LOTE_ANTERIOR"), uso("MOVIMENTACOES", "FG_ID_LOTE_ATUAL")};
        c.colunaAnimal = QStringLiteral("FG_ID_LOTE");
        c.retornaChave = true;
        c.lookup = QStringLiteral("qrLOT");
        t.push_back(c);
    }
    {
        auto c = base("TfmEras", "ERAS", "qrERA", "ID_ERAS", 795, 0);
        // The fields are filled in declaration order: tipo, valor, codigo, mensagem. Here keys up
        // to and including 4 are refused with message 92.
        c.protecoes = {{ProtecaoLinha::ChaveAte, 4, {}, 92}};
        c.usos = {uso("ANIMAIS", "FG_ID_ERAS")};
        c.colunaAnimal = QStringLiteral("FG_ID_ERAS");
        c.lookup = QStringLiteral("qrERA");
        t.push_back(c);
    }
    {
        auto c = base("TfmMOTIVOS_APARTACOES", "MOTIVOS_APARTACOES", "qrMTV", "ID_MOTIVO_APARTACAO", 162, 0);
        c.usos = {uso("ANIMAIS", "FG_ID_MOTIVO_APARTE")};
        c.mensagemPergunta = 59;
        c.colunaAnimal = QStringLiteral("FG_ID_MOTIVO_APARTE");
        c.lookup = QStringLiteral("qrMTV");
        t.push_back(c);
    }
    {
        auto c = base("TfmREGIMES", "REGIMES_ALIMENTARES", "qrREG", "ID_REGIME", 160, 5);
        c.editor = EditorLista::Dieta;
        c.usos = {uso("ANIMAIS", "FG_ID_REGIME_ALIMENTAR"), uso("PESAGENS", "FG_ID_REGIME_ALIMENTAR"),
                  uso("MOVIMENTACOES", "FG_ID_REGIME_ANTERIOR"), uso("MOVIMENTACOES", "FG_ID_REGIME_ATUAL")};
        // The diet's composition rows are deleted together with the diet in one transaction. They
        // are not a reason to refuse the delete.
        c.dependentes = {uso("COMPOSICOES_REGIMES", "FG_ID_REGIME")};
        c.colunaAnimal = QStringLiteral("FG_ID_REGIME_ALIMENTAR");
        c.retornaChave = true;
        c.lookup = QStringLiteral("qrREG");
        c.dicaSelecionar = 248;
        t.push_back(c);
    }
    {
        auto c = base("TfmPELAGENS", "PELAGENS", "qrPEL", "ID_PELAGEM", 158, 6);
        c.usos = {uso("ANIMAIS", "FG_ID_PELAGEM")};
        c.colunaAnimal = QStringLiteral("FG_ID_PELAGEM");
        c.lookup = QStringLiteral("qrPEL");
        t.push_back(c);
    }
    {
        auto c = base("TfmGRAUS_DE_SANGUE", "GRAUS_DE_SANGUE", "qrGRS", "ID_GRSANGUE", 29, 11);
        c.usos = {uso("ANIMAIS", "FG_ID_GRAU_SANGUE")};
        c.colunaAnimal = QStringLiteral("FG_ID_GRAU_SANGUE");
        c.lookup = QStringLiteral("qrGRS");
        t.push_back(c);
    }
    {
        auto c = base("TfmCATEGORIAS", "CATEGORIAS", "qrCAT", "ID_CATEGORIA", 154, 12);
        // Every category with a key below 100 is kept, and the refusal is message 72.
        c.protecoes = {{ProtecaoLinha::ChaveAbaixo, 100, {}, 72}};
        c.usos = {uso("ANIMAIS", "FG_ID_CATEGORIA"), uso("ANIMAIS", "FG_ID_CATEGORIA_INICIAL"),
                  uso("PESAGENS", "FG_ID_CATEGORIA"), uso("MOVIMENTACOES", "FG_ID_CATEGORIA_ANTERIOR"),
                  uso("MOVIMENTACOES", "FG_ID_CATEGORIA_ATUAL"), uso("DADOS_SANITARIOS", "ID_CATEGORIA_ANTERIOR")};
        c.colunaAnimal = QStringLiteral("FG_ID_CATEGORIA");
        c.lookup = QStringLiteral("qrCAT");
        // For this table, a null key rather than a null CODIGO tells that there is no current row.
        c.semLinhaPelaChave = true;
        t.push_back(c);
    }
    {
        auto c = base("TfmREBANHOS", "REBANHOS", "qrREB", "ID_REBANHO", 157, 7);
        c.usos = {uso("ANIMAIS", "FG_ID_REBANHO"), uso("MOVIMENTACOES", "FG_ID_REBANHO_ANTERIOR"),
                  uso("MOVIMENTACOES", "FG_ID_REBANHO_ATUAL")};
        c.colunaAnimal = QStringLiteral("FG_ID_REBANHO");
        c.lookup = QStringLiteral("qrREB");
        t.push_back(c);
    }
    {
        auto c = base("TfmRACAS", "RACAS", "qrRAC", "ID_RACA", 166, 8);
        c.editor = EditorLista::Raca;
        // Keys 98 and 99 and the row coded NIF are each protected, with 176 for key 98 and 92 for
        // the other two. A row that matches more than one gets the first message in this list.
        c.protecoes = {{ProtecaoLinha::ChaveIgual, 98, {}, 176},
                       {ProtecaoLinha::ChaveIgual, 99, {}, 92},
                       {ProtecaoLinha::CodigoIgual, 0, QStringLiteral("NIF"), 92}};
        c.usos = {uso("COMPOSICOES_RACIAIS", "FG_ID_RACA"), uso("ANIMAIS", "FG_ID_RACA"),
                  uso("MATRIZ_CRUZAMENTO_RACAS", "FG_ID_RACA_PAI"), uso("MATRIZ_CRUZAMENTO_RACAS", "FG_ID_RACA_MAE"),
                  uso("MATRIZ_CRUZAMENTO_RACAS", "FG_ID_RACA_CRIA"), uso("FAZENDAS", "FG_ID_RACA")};
        c.retornaChave = true;
        t.push_back(c);
    }
    {
        auto c = base("TfmLOCAIS", "LOCAIS", "qrLOC", "ID_LOCAL", 156, 3);
        c.usos = {uso("ANIMAIS", "FG_ID_LOCAL"), uso("PESAGENS", "FG_ID_LOCAL"),
                  uso("MOVIMENTACOES", "FG_ID_LOCAL_ANTERIOR"), uso("MOVIMENTACOES", "FG_ID_LOCAL_ATUAL")};
        c.colunaAnimal = QStringLiteral("FG_ID_LOCAL");
        c.retornaChave = true;
        c.lookup = QStringLiteral("qrLOC");
        t.push_back(c);
    }
    {
        auto c = base("TfmSITUACOES_PESAGENS", "SITUACOES_PESAGENS", "qrSIP", "ID_SITUACAO_PESAGEM", 164, 0);
        c.protecoes = {{ProtecaoLinha::ChaveIgual, 1, {}, 92}};
        c.usos = {uso("PESAGENS", "FG_ID_SITUACAO_PESAGEM"), uso("PRODUCAO_LEITE", "FG_SITUACAO")};
        c.mensagemUso = 217;
        c.retornaChave = true;
        t.push_back(c);
    }
    {
        auto c = base("TfmINSUMOS", "INSUMOS", "qrINS", "ID_INSUMO", 770, 0);
        c.usos = {uso("COMPOSICOES_REGIMES", "FG_ID_INSUMO")};
        // With somenteMenu set, the window has no select mode, and selecionar refuses.
        c.somenteMenu = true;
        t.push_back(c);
    }
    {
        auto c = base("TfmLABORATORIOS", "LABORATORIOS", "qrLAB", "ID_LABORATORIO", 762, 0);
        c.editor = EditorLista::Laboratorio;
        c.textoTituloEditor = 761;
        c.usos = {uso("DADOS_SANITARIOS", "FG_ID_LABORATORIO")};
        c.somenteMenu = true;
        t.push_back(c);
    }
    {
        auto c = base("TfmCAUSAS_MORTIS", "CAUSAS_MORTIS", "qrMOR", "ID_CAUSAS_MORTIS", 165, 113);
        c.usos = {uso("DADOS_SANITARIOS", "FG_ID_CAUSA_MORTIS"), uso("ANIMAIS", "FG_ID_CAUSA_MORTE")};
        c.mensagemUso = 215;
        c.somenteMenu = true;
        t.push_back(c);
    }
    {
        auto c = base("TfmSITUACOES_CRIAS", "SITUACOES_PARTOS", "qrCCP", "ID_SITUACAO", 446, 0);
        c.protecoes = {{ProtecaoLinha::ChaveIgual, 1, {}, 92}};
        c.usos = {uso("PARTOS", "FG_ID_SITUACAO")};
        c.mensagemUso = 216;
        c.somenteMenu = true;
        t.push_back(c);
    }
    {
        auto c = base("TfmTIPOS_PARTOS", "TIPOS_DE_PARTOS", "qrTIP", "ID_PARTO", 161, 0);
        c.protecoes = {{ProtecaoLinha::ChaveAbaixo, 100, {}, 92}};
        c.usos = {uso("PARTOS", "FG_ID_TIPO_PARTO")};
        c.somenteMenu = true;
        c.semLinhaPelaChave = true;
        // The fixed caption and hint take the place of the numbered texts. The hint is the text of
        // 308 as it reads when the table is first built, so it does not follow a later language
        // change.
        c.legendaSelecionarFixa = QStringLiteral("Selecionar");
        c.dicaSelecionarFixa = TextoIdioma(308);
        t.push_back(c);
    }
    return t;
}

} // namespace

const std::vector<ConfiguracaoLista> &ConfiguracoesListas()
{
    // A function-local static is initialised exactly once, and that initialisation is thread-safe,
    // so montar runs only on the first call.
    static const std::vector<ConfiguracaoLista> tabela = montar();
    return tabela;
}

const ConfiguracaoLista *ConfiguracaoDaLista(const QString &classe)
{
    // The search is a linear, case-sensitive match on the window class, and the first entry with
    // that class is returned.
    for (const ConfiguracaoLista &c : ConfiguracoesListas())
        if (c.classe == classe)
            return &c;
    return nullptr;
}

} // namespace bovanta
