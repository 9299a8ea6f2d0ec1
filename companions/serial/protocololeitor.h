#pragma once
// Constants of the reader link, in one place. The reader simulator of the
// tests follows them too.
#include <cstdint>

namespace bovanta::serial {

// Head byte sent before every command when the device settings give no
// CABECA (two decimal digits "25" give the byte 0x25).
inline constexpr std::uint8_t CabecaPadrao = 0x25;

// The reader's one-byte answer to a head byte: its bitwise complement
// (0x25 is answered with 0xDA, 0x37 with 0xC8).
constexpr std::uint8_t respostaCabeca(std::uint8_t cabeca)
{
    return static_cast<std::uint8_t>(~cabeca);
}

// Port numbers 1 to 99 are used; 100 or more is refused before any device is touched.
inline constexpr int PortaMaxima = 99;

// Defaults of the device settings.
inline constexpr int PortaPadrao = 3;
inline constexpr int PortaBalancaPadrao = 1;
inline constexpr int BaudPadrao = 19200;
inline constexpr int EsperaConexaoPadrao = 800; // ms after the port opens
// Longest pause after the port opens that the settings may ask for (ms): a
// reader is awake within a second or two; a larger value is a typing mistake
// that would leave the program asleep for hours with the port held.
inline constexpr int EsperaConexaoMaxima = 60000;
inline constexpr int PrecisaoPadrao = 100;

// Port time-outs (ms): a read waits at most PrazoLeitura + MultiplicadorPorByte
// per byte asked, and at most PrazoIntervalo between two bytes; a write the same.
inline constexpr int PrazoLeituraMs = 5000;
inline constexpr int PrazoIntervaloMs = 5000;
inline constexpr int MultiplicadorPorByteMs = 5;

// The handshake waits this long for the answer to the head byte (tested after each read).
inline constexpr int PrazoCabecaMs = 3000;

// How long a caller keeps reading reply frames after a command.
inline constexpr int LimiteRespostaMs = 1000;       // download, probe, eraser
inline constexpr int LimiteRespostaLongoMs = 3000;  // one-tag reader, indicator

// Attempts of opening the port before the program takes its port-error path.
inline constexpr int TentativasAbertura = 4;

// Size of the reply-frame buffer: byte 0 the count received, byte 1 the
// length byte L, then L - 1 payload bytes. A length byte that does not fit
// (L > TamanhoQuadro - 1) is a framing error.
inline constexpr int TamanhoQuadro = 64;

// Pacing of uploads: the reader asks for each block with this byte.
inline constexpr std::uint8_t PedidoBloco = '+';

} // namespace bovanta::serial
