#pragma once

#include "music/clsNota.h"
#include "staff/engraving.h"

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

namespace sluchovka {

// One glyph placed on the staff: its box's top left corner in the view's pixels, and the point
// its anchor lies on (a head's middle, a flat's bowl, the treble clef's curl).
struct PlacedGlyph {
    StaffPicture picture = StaffPicture::None;
    QPoint topLeft;
    int note = -1; // 0 or 1 for the note it belongs to, -1 for the clef

    QRect box() const { return {topLeft, pictureSize(picture)}; }
    QPointF anchor() const { return {topLeft.x() + 0.0, topLeft.y() + anchorRow(picture) + 0.5}; }
    bool operator==(const PlacedGlyph &) const = default;
};

// A line of text to print above the staff, as the view's font measures it.
struct TextToPrint {
    QString text;
    int width = 0;     // its advance, rounded to whole pixels
    int inkBottom = 0; // the lowest row of its ink, counted from the top of the print position
};

struct PlacedText {
    QString text;
    QPoint at; // the top left corner of its line
    bool operator==(const PlacedText &) const = default;
};

// Where the view stands: the top left corner of its staff (OsnovaX, OsnovaY) and its width, which
// centres the printed text.
struct StaffFrame {
    QPoint origin;
    int width = 0;
};

// Everything a drawing shows, in the view's pixels: the staff's five lines and the ledger lines as
// rectangles, the glyphs (the clef first, then each note's head and its accidentals or naturals),
// and the printed lines. A drawing that cannot be made names its refusal instead.
struct StaffLayout {
    std::vector<QRectF> staffLines;
    std::vector<QRectF> ledgerLines;
    std::vector<PlacedGlyph> glyphs;
    std::vector<PlacedText> texts;
    QString refusal; // "Lituji, příliš vysoký tón." or "Lituji, příliš nízký tón."; empty when drawn

    // The glyphs of one note (-1: the clef), in their order.
    std::vector<PlacedGlyph> glyphsOf(int note) const;
    // The note's head, or a glyph of picture None when it is not drawn.
    PlacedGlyph head(int note) const;
    // The clef's glyph (None when no clef is drawn).
    StaffPicture clef() const;
    bool operator==(const StaffLayout &) const = default;
};

// The staff's measures in logical pixels: a space of ten pixels, lines of 0.13 spaces and ledger
// lines of 0.14 spaces reaching 0.4 spaces beyond the head on each side. A ledger line is a little
// heavier than a staff line, as engravers draw it, yet rounds to the same whole device pixels at
// 1, 1.5 and 2 times: the staff's lines are never outweighed by twice.
namespace staffgeometry {
inline constexpr int Width = 214;
inline constexpr int LineGap = 10;
inline constexpr qreal LineThickness = 0.13 * LineGap;
inline constexpr qreal LedgerThickness = 0.14 * LineGap;
inline constexpr qreal LedgerExtension = 0.4 * LineGap;
inline constexpr int TextTop = 3;      // the printed line's top, where nothing drawn is higher
inline constexpr int TextClearance = 3; // at least this far above the highest glyph or ledger line
} // namespace staffgeometry

// The height of a note on the top staff line in clef Key (0 treble .. 3 tenor); 0 for an index
// that names no clef.
int topLineHeight(std::int16_t Key);

// Lays out clef Key with the two notes (either may be null, a missing note) and the printed lines.
// A hidden note is not read. A note more than 7 steps above the top line or more than 15 below it
// is refused; a visible note without a letter reports so through the note model and is refused as
// too low.
StaffLayout layoutStaff(const StaffFrame &frame, std::int16_t Key, const clsNota *Nota1, const clsNota *Nota2,
                        const std::vector<TextToPrint> &texts = {});

} // namespace sluchovka
