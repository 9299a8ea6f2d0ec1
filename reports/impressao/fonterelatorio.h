#pragma once
// The reports' font and the measure of their texts.
//
// Every report prints in one family, DejaVu Sans (Debian's fonts-dejavu-core,
// in scripts/packages.txt): the page model measures its texts with it, and
// the renderer draws and embeds the very same font in the preview, on the
// printer and in the PDF. Without it installed the system's sans serif
// takes its place for both, so measure and drawing still agree.
//
// Fonts are used without hinting and without kerning: a text's width is the
// sum of its characters' advances, in proportion to the size, whatever the
// resolution of the page it is drawn on.
#include "reports/impressao/layoutrelatorio.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace bovanta {

// The family the reports print in.
QString FamiliaFonteRelatorio();

// The QFont of a report font at a size in points (the size of the drawing:
// a zoomed preview passes its scaled size).
QFont FonteQt(const Fonte &fonte, double pontos);

// Widths and heights of texts in millimetres, for a report font. Advances
// are read once per character and font, so measuring is a sum.
class MedidorTexto
{
public:
    // The measurer of one font (family, size, bold, italic); kept for the
    // life of the program. For the thread that lays pages out: a measurer
    // is used by one thread at a time (another thread makes its own).
    static const MedidorTexto &de(const Fonte &fonte);

    double largura(const QString &texto) const;
    // Distance between two lines of text, and from a line's top to its baseline.
    double alturaLinha() const { return m_alturaLinha; }
    double ascendente() const { return m_ascendente; }

    // The text as it fits the width: whole when it fits, else cut and ended
    // with "…" (only the "…" when not even one character fits with it).
    QString ajustar(const QString &texto, double maximo) const;
    // Whether the text fits the width whole (ajustar leaves it as it is).
    bool cabe(const QString &texto, double maximo) const { return largura(texto) <= maximo + 1e-9; }
    // The text broken into lines that fit the width, at blanks; a word
    // wider than the width is cut with "…". Line breaks of the text are kept.
    QStringList quebrar(const QString &texto, double maximo) const;

    explicit MedidorTexto(const Fonte &fonte);

private:
    double avanco(QChar c) const;

    QFont m_fonte;
    double m_escala = 0; // mm per unit of the reference size
    double m_alturaLinha = 0;
    double m_ascendente = 0;
    double m_reticencias = 0;
    // Advances of the first 0x250 characters (Latin), -1 until read.
    mutable std::array<double, 0x250> m_avancos;
    mutable QHash<char16_t, double> m_outros; // advances of the other characters
};

} // namespace bovanta
