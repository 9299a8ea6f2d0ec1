#pragma once
// The shared state of the main program, gathered in one place. Zero or empty
// at program start unless said. Windows read and write these by name.
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

namespace bovanta {

// Loaded by CarregarConfiguracoes.
extern QString PastaPrograma;        // program folder, ends with "/"
extern QString Pais;                 // "br", "co" or anything else (legacy texts)
extern QString PastaMensagens;       // PastaPrograma + "MSG_PT/" for "br", else + "MSG_ES/"
extern std::array<QString, 9> LinhasDocumento;
extern QString PrefixoTag;
extern QString ModoTouro;
extern QColor CorFuncoes, CorPainelSuperior, CorPainelInferior, CorObrigatorio,
    CorGrade, CorPadrao, CorCadastro;

// Set at start-up, login and by the parameters window.
extern QString VersaoPrograma;
extern bool CopiarTagAtivo;
extern quint8 CopiarTagInicio, CopiarTagLimite, MinimoManejo;
extern QString RotuloBrinco;
extern QString ConfirmaAtualizacoes;
extern QString CodigoFazenda;
extern int IdFazenda;
extern QStringList ListaIdFazendas;

// Handed between windows.
extern QString ModoOperacao;
extern QString TipoListagem;
extern QString SubtipoListagem;
extern int TipoChamada;
extern int TipoEventoSanitario;
extern int RetornoDialogo;
extern QChar TeclaBusca;
extern QString TextoAuxiliar;
extern QString DescricaoSugerida;
extern QString DataAuxiliar;
extern QString DataInicialRelatorio, DataFinalRelatorio;
extern QDateTime InicioPeriodo, FimPeriodo;
extern QString UnidadePeso;
extern bool Confirmado;
extern bool EdicaoPermitida;
extern bool CancelandoEdicao;
extern bool AnimalGravado;
extern int TouroEscolhido;
extern QString DiasGestacaoTexto;
extern QString TagLida;
extern QString IdadeTexto;
extern int LinhaGrade;
extern quint16 AnoAtual, MesAtual, DiaAtual;
extern QStringList ListaDataHoraInvalidas;
extern QString CaractereLido;

} // namespace bovanta
