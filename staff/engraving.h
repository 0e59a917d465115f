#pragma once

#include <QColor>
#include <QIcon>
#include <QPoint>
#include <QRectF>
#include <QSize>

class QPainter;

namespace sluchovka {

// How far left of its head's box the staff places an accidental's box (a natural's first one too),
// in logical pixels: the engraving sets every accidental's ink against a head that far right.
inline constexpr int AccidentalColumn = 14;

// A glyph of LilyPond's music font (Emmentaler), compiled into the program, so the staff looks the
// same whatever fonts a computer has and is engraved as LilyPond engraves it.
enum class StaffPicture { None, Treble, CClef, Bass, Head, Sharp, DoubleSharp, Flat, DoubleFlat, Natural };

// The glyph's box in logical pixels; an empty size for None. Every glyph is drawn at the font's own
// size for a staff space of ten pixels, so a box is the design's picture (a head 18 x 11, a flat
// 10 x 24, ...) grown where the glyph reaches beyond it (the head is 20 pixels wide).
QSize pictureSize(StaffPicture picture);
// Where that box's top left corner lies against the design picture's, which is where the staff
// view places it: (0, 0) where the glyph fits the design's picture, negative where it grew up or
// to the left.
QPoint designOffset(StaffPicture picture);

// The glyph's Unicode code point (U+266F for the sharp, U+1D12B for the double flat); 0 for None.
char32_t codePoint(StaffPicture picture);

// Paints the glyph in colour ink with its box's top left corner at topLeft, in the painter's
// logical coordinates: an anti-aliased outline, drawn at the painter's device resolution, placed
// so that its anchor (the staff position it stands on: a head's or an accidental's note, the line a
// clef names) lies on the middle of its anchor row, its ink inside its box. An accidental's ink
// ends 0.35 spaces before the ink of a head 14 pixels right of its design place.
void paintPicture(QPainter &painter, StaffPicture picture, QPoint topLeft, const QColor &ink = Qt::black);
// The same, always filling the outline anew: paintPicture draws a kept copy of this where that
// gives the same pixels.
void paintPictureAfresh(QPainter &painter, StaffPicture picture, QPoint topLeft, const QColor &ink = Qt::black);

// The row of the glyph's box whose middle its anchor lies on (the design's row, less the box's
// offset); -1 for None.
int anchorRow(StaffPicture picture);

// Where the glyph's ink lies in its box, in logical pixels; empty for None or a font without it.
QRectF inkBounds(StaffPicture picture);

// Fills a horizontal rule (a staff or ledger line) moved to whole device pixels: as thick as the
// rule rounds to in device pixels, never less than one, and never smeared over two half-grey rows,
// wherever the painter's device puts it.
void paintRule(QPainter &painter, const QRectF &rule, const QColor &ink = Qt::black);

// The picture of an accidental for an answer button, drawn from the staff's own glyphs: -2 a
// double flat, -1 a flat, 1 a sharp, 2 a double sharp; a null icon for anything else. Its
// ink is the palette's button text colour, and its disabled one when the button is disabled, as
// the button's own text would be. A button that is down (checked) draws it in `checkedInk` when
// one is given: a button that marks its choice in its own text colour marks its glyph alike.
QIcon accidentalIcon(int posuvka, const QColor &checkedInk = QColor());
// The icon's size: its glyph's box.
QSize accidentalIconSize(int posuvka);

} // namespace sluchovka
