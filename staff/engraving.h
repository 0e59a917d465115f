#pragma once

#include <QColor>
#include <QIcon>
#include <QPoint>
#include <QSize>

class QPainter;

namespace sluchovka {

// What one of the staff's pictures shows. The staff and the ledger line are rules; the others are
// glyphs of the music font compiled into the program, so the staff looks the same whatever fonts
// a computer has.
enum class StaffPicture { None, Staff, Ledger, Treble, CClef, Bass, Head, Sharp, DoubleSharp, Flat, Natural };

// The picture's box in logical pixels (the staff 214 x 41, a sharp 9 x 28, ...); an empty size for
// None.
QSize pictureSize(StaffPicture picture);

// Paints the picture in colour ink with its box's top left corner at topLeft, in the painter's
// logical coordinates. Rules fall on whole device pixels at any scale (one device pixel thick at
// scale 1, about one logical pixel elsewhere); glyphs are anti-aliased outlines, drawn at the
// painter's device resolution, each placed so that its anchor (a head's middle, a sharp's middle,
// a flat's bowl, the treble clef's curl, ...) lies on the middle of its anchor row, and its ink
// stays inside its box.
void paintPicture(QPainter &painter, StaffPicture picture, QPoint topLeft, const QColor &ink = Qt::black);
// The same, always filling the outlines anew: paintPicture draws a kept copy of this where that
// gives the same pixels.
void paintPictureAfresh(QPainter &painter, StaffPicture picture, QPoint topLeft, const QColor &ink = Qt::black);

// The row of the picture's box whose middle its anchor lies on; -1 for the staff and the ledger.
int anchorRow(StaffPicture picture);

// The picture of an accidental for an answer button, drawn from the staff's own glyphs: -2 two
// flats side by side, -1 a flat, 1 a sharp, 2 a double sharp; a null icon for anything else. Its
// ink is the palette's button text colour, and its disabled one when the button is disabled, as
// the button's own text would be. A button that is down (checked) draws it in `checkedInk` when
// one is given: a button that marks its choice in its own text colour marks its glyph alike.
QIcon accidentalIcon(int posuvka, const QColor &checkedInk = QColor());
// The icon's size as it was designed (23 x 24 for two flats, 10 x 24 for a flat, ...).
QSize accidentalIconSize(int posuvka);

} // namespace sluchovka
