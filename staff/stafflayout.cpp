#include "staff/stafflayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace sluchovka {

namespace {

using namespace staffgeometry;

// Per clef index: the height of a note on the top line and the clef's glyph with its place against
// the staff's top left corner. Alto and tenor share the C clef, 10 pixels higher for the tenor.
struct ClefPlace {
    int topLine;
    StaffPicture picture;
    QPoint at;
};
constexpr std::array<ClefPlace, 4> kClefs{{
    {32, StaffPicture::Treble, {5, -18}},
    {26, StaffPicture::CClef, {2, 0}},
    {20, StaffPicture::Bass, {3, 1}},
    {24, StaffPicture::CClef, {2, -10}},
}};

constexpr int kStep = LineGap / 2;
constexpr int kBottomLine = 4 * LineGap;
constexpr int kHighestStep = 7; // above the top line: three ledger lines and a space
constexpr int kLowestStep = 15; // below the top line
// Each of the two notes has its own column, against the staff's left edge.
constexpr std::array<int, 2> kHeadX{80, 155};
constexpr std::array<int, 2> kAccidentalX{kHeadX[0] - AccidentalColumn, kHeadX[1] - AccidentalColumn};
// Only the second note has naturals, the second one a column further left.
constexpr std::array<int, 2> kNaturalX{kHeadX[1] - AccidentalColumn, kHeadX[1] - 2 * AccidentalColumn};
// Tops of the accidentals' design pictures against the head's top, so that each one's anchor row
// meets the head's middle row; a double flat stands where the design's flat next to the head does.
constexpr int kHeadMiddle = 5;
constexpr int kSharpRise = 8;
constexpr int kDoubleSharpDrop = 1;
constexpr int kFlatRise = 12;
constexpr int kNaturalRise = 11;
// A ledger line that a sign reaches (or comes this near to, up or down) stops this far short of
// the sign's ink, as LilyPond shortens it.
constexpr qreal kLedgerClearance = 0.18 * LineGap;

// A rule of the given thickness centred on the middle of pixel row `row`.
QRectF rule(qreal left, qreal right, int row, qreal thickness)
{
    return {left, row + 0.5 - thickness / 2, right - left, thickness};
}

// A glyph whose design picture has its top left corner at `designPlace`: its box, grown where the
// glyph outgrows the picture, is placed so that its anchor stays where the design has it.
PlacedGlyph placed(StaffPicture picture, QPoint designPlace, int note)
{
    return {picture, designPlace + designOffset(picture), note};
}

void placeAccidental(StaffLayout &layout, int note, int posuvka, QPoint head)
{
    const int x = head.x() - kHeadX[static_cast<std::size_t>(note)] + kAccidentalX[static_cast<std::size_t>(note)];
    switch (posuvka) {
    case 1: layout.glyphs.push_back(placed(StaffPicture::Sharp, {x, head.y() - kSharpRise}, note)); break;
    case 2: layout.glyphs.push_back(placed(StaffPicture::DoubleSharp, {x, head.y() + kDoubleSharpDrop}, note)); break;
    case -1: layout.glyphs.push_back(placed(StaffPicture::Flat, {x, head.y() - kFlatRise}, note)); break;
    case -2: layout.glyphs.push_back(placed(StaffPicture::DoubleFlat, {x, head.y() - kFlatRise}, note)); break;
    default: break;
    }
}

// The top of the highest ink the drawing puts on the view; the text keeps clear of it.
qreal highestInk(const StaffLayout &layout)
{
    qreal top = 1e9;
    for (const PlacedGlyph &glyph : layout.glyphs) {
        const QRectF ink = inkBounds(glyph.picture);
        top = std::min(top, glyph.topLeft.y() + (ink.isEmpty() ? 0 : ink.top()));
    }
    for (const QRectF &line : layout.ledgerLines)
        top = std::min(top, line.top());
    return top;
}

StaffLayout refused(const QString &why)
{
    StaffLayout layout;
    layout.refusal = why;
    return layout;
}

} // namespace

std::vector<PlacedGlyph> StaffLayout::glyphsOf(int note) const
{
    std::vector<PlacedGlyph> out;
    std::copy_if(glyphs.begin(), glyphs.end(), std::back_inserter(out),
                 [note](const PlacedGlyph &glyph) { return glyph.note == note; });
    return out;
}

PlacedGlyph StaffLayout::head(int note) const
{
    for (const PlacedGlyph &glyph : glyphs)
        if (glyph.note == note && glyph.picture == StaffPicture::Head)
            return glyph;
    return {};
}

StaffPicture StaffLayout::clef() const
{
    for (const PlacedGlyph &glyph : glyphs)
        if (glyph.note == -1)
            return glyph.picture;
    return StaffPicture::None;
}

int topLineHeight(std::int16_t Key)
{
    return Key >= 0 && Key < static_cast<std::int16_t>(kClefs.size()) ? kClefs[static_cast<std::size_t>(Key)].topLine : 0;
}

StaffLayout layoutStaff(const StaffFrame &frame, std::int16_t Key, const clsNota *Nota1, const clsNota *Nota2,
                        const std::vector<TextToPrint> &texts)
{
    const QPoint origin = frame.origin;
    StaffLayout layout;
    for (int line = 0; line < 5; ++line)
        layout.staffLines.push_back(rule(origin.x(), origin.x() + Width, origin.y() + LineGap * line, LineThickness));

    const int topLine = topLineHeight(Key);
    if (topLine != 0) {
        const ClefPlace &clef = kClefs[static_cast<std::size_t>(Key)];
        layout.glyphs.push_back(placed(clef.picture, origin + clef.at, -1));
    }

    const QRectF headInk = inkBounds(StaffPicture::Head);
    const std::array<const clsNota *, 2> notes{Nota1, Nota2};
    for (int i = 0; i < 2; ++i) {
        const clsNota *nota = notes[static_cast<std::size_t>(i)];
        if (!nota || nota->Hide())
            continue;
        const int p = nota->AbsVyska();
        if (p - topLine > kHighestStep)
            return refused(QStringLiteral("Lituji, příliš vysoký tón."));
        if (topLine - p > kLowestStep)
            return refused(QStringLiteral("Lituji, příliš nízký tón."));

        const QPoint head(origin.x() + kHeadX[static_cast<std::size_t>(i)],
                          origin.y() + (topLine - p) * kStep - kHeadMiddle);
        const PlacedGlyph headGlyph = placed(StaffPicture::Head, head, i);
        layout.glyphs.push_back(headGlyph);

        // Ledger lines on every line position between the staff and the note; the refusals above
        // keep this to three.
        const qreal left = headGlyph.topLeft.x() + headInk.left() - LedgerExtension;
        const qreal right = headGlyph.topLeft.x() + headInk.right() + LedgerExtension;
        std::vector<QRectF> ledgers;
        for (int m = 1; m <= (p - topLine) / 2; ++m)
            ledgers.push_back(rule(left, right, origin.y() - LineGap * m, LedgerThickness));
        for (int m = 1; m <= (topLine - p - 8) / 2; ++m)
            ledgers.push_back(rule(left, right, origin.y() + kBottomLine + LineGap * m, LedgerThickness));
        const std::size_t signsFrom = layout.glyphs.size();

        // The second note on the first one's letter without an accidental cancels the first's
        // accidental with as many naturals as it had, and needs no accidental of its own. Only the
        // letters count, whatever the octaves, and whether the first note is shown or not.
        if (i == 1 && Nota1 && Nota1->Nazev() == nota->Nazev() && Nota1->Posuvka() != 0 && nota->Posuvka() == 0) {
            const int count = std::min(std::abs(static_cast<int>(Nota1->Posuvka())), static_cast<int>(kNaturalX.size()));
            for (int m = 0; m < count; ++m)
                layout.glyphs.push_back(placed(StaffPicture::Natural,
                                              {origin.x() + kNaturalX[static_cast<std::size_t>(m)], head.y() - kNaturalRise}, i));
        } else {
            placeAccidental(layout, i, nota->Posuvka(), head);
        }
        // A ledger line beside a sign that reaches it is cut back to clear the sign's ink.
        for (std::size_t g = signsFrom; g < layout.glyphs.size(); ++g) {
            const PlacedGlyph &sign = layout.glyphs[g];
            const QRectF ink = inkBounds(sign.picture).translated(sign.topLeft);
            for (QRectF &ledger : ledgers)
                if (ink.top() < ledger.bottom() + kLedgerClearance && ink.bottom() > ledger.top() - kLedgerClearance)
                    ledger.setLeft(std::max(ledger.left(), ink.right() + kLedgerClearance));
        }
        layout.ledgerLines.insert(layout.ledgerLines.end(), ledgers.begin(), ledgers.end());
    }

    // Centred by the rounded widths (a text wider than the view starts left of its edge), on the
    // top row unless that would bring its ink within the clearance of what is drawn below it.
    const int highest = static_cast<int>(std::floor(highestInk(layout)));
    for (const TextToPrint &text : texts) {
        // A row more than the clearance: the text's ink is measured in whole pixels at the view's
        // resolution, and on a denser screen it may reach half a pixel further down.
        const int y = std::min(TextTop, highest - TextClearance - 2 - text.inkBottom);
        layout.texts.push_back({text.text, {(frame.width - text.width) / 2, y}});
    }
    return layout;
}

} // namespace sluchovka
