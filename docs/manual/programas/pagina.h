#pragma once
// The manual's page, shared by the program that photographs the windows and
// the one that lays out the PDF. A picture is drawn at its own size, 96
// pixels to the inch, so that at 100 % a PDF viewer shows it as the screen
// showed the window: the windows are photographed no wider than the text.
namespace bovanta::manual {

// A4, in millimetres.
constexpr double LarguraPaginaMm = 210;
constexpr double MargemLadoMm = 10, MargemTopoMm = 18, MargemBaseMm = 14;

// The width of the text, in pixels of 96 to the inch: the widest picture
// drawn at its own size.
constexpr int LarguraTextoPx = int((LarguraPaginaMm - 2 * MargemLadoMm) / 25.4 * 96);

} // namespace bovanta::manual
