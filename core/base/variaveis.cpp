/*
 * Defines the program-wide variables the header declares. Each starts as zero, false, an empty
 * text or list, or a default-constructed (invalid) colour or date-time until it is assigned.
 */
#include "core/base/variaveis.h"

namespace bovanta {

QString PastaPrograma;
QString Pais;
QString PastaMensagens;
// Nine strings, each empty at start.
std::array<QString, 9> LinhasDocumento;
QString PrefixoTag;
QString ModoTouro;
QColor CorFuncoes, CorPainelSuperior, CorPainelInferior, CorObrigatorio,
    CorGrade, CorPadrao, CorCadastro;

QString VersaoPrograma;
bool CopiarTagAtivo = false;
// Three 8-bit counters, so each holds 0 to 255.
quint8 CopiarTagInicio = 0, CopiarTagLimite = 0, MinimoManejo = 0;
QString RotuloBrinco;
QString ConfirmaAtualizacoes;
QString CodigoFazenda;
int IdFazenda = 0;
QStringList ListaIdFazendas;

QString ModoOperacao;
QString TipoListagem;
QString SubtipoListagem;
int TipoChamada = 0;
int TipoEventoSanitario = 0;
int RetornoDialogo = 0;
// A null QChar until a key is stored.
QChar TeclaBusca;
QString TextoAuxiliar;
QString DescricaoSugerida;
QString DataAuxiliar;
QString DataInicialRelatorio, DataFinalRelatorio;
QDateTime InicioPeriodo, FimPeriodo;
QString UnidadePeso;
bool Confirmado = false;
bool EdicaoPermitida = false;
bool CancelandoEdicao = false;
bool AnimalGravado = false;
int TouroEscolhido = 0;
QString DiasGestacaoTexto;
QString TagLida;
QString IdadeTexto;
int LinhaGrade = 0;
// Date parts as unsigned 16-bit values, 0 until set.
quint16 AnoAtual = 0, MesAtual = 0, DiaAtual = 0;
QStringList ListaDataHoraInvalidas;
QString CaractereLido;

} // namespace bovanta
