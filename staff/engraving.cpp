#include "staff/engraving.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPaintEngine>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// The font is compiled into the static library; nothing references it by symbol, so the linker
// would drop its registration without this explicit call.
static void initStaffResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(staff);
        return true;
    }();
    (void)done;
}

namespace sluchovka {

namespace {

const QString kFontResource = QStringLiteral(":/staff/NotoMusic-Regular.ttf");
// Outlines are read at this size and scaled from there: a thousand units per em.
constexpr qreal kFontPixelSize = 1000;
// The staff's line spacing; the font's glyphs are drawn for its own staff, scaled to this.
constexpr qreal kStaffSpace = 10;
// A glyph wider than its box may be narrowed to this share of its height's scale before it is made
// smaller: the natural's box was drawn for a slimmer sign than the font's. Narrowing thins the
// stems, so the sharp, the broadest sign, has a box wide enough to need none: its stems stay as
// heavy as the flat's.
constexpr qreal kMostCondensed = 0.7;
// How far outlines stay inside their allowed area, so that no edge pixel outside it gets a trace of
// ink from rounding.
constexpr qreal kInkMargin = 1.0 / 16;

enum class Anchor {
    BoxMiddle,     // the middle of the glyph's outline (a head, the double sharp)
    Hole,          // the middle of its smallest contour: the inside of a sharp or a natural, a flat's bowl
    BetweenDots,   // halfway between its two smallest contours, the F clef's dots
    FontStaffLine, // a line of the font's own five-line staff, counted from the bottom: the clefs
                   // are drawn for it (the G clef's curl on the second, the C clef's notch on the third)
};

struct Glyph {
    StaffPicture picture;
    char32_t codePoint;
    QSize box;
    int anchorRow;
    Anchor anchor;
    int fontStaffLine; // for Anchor::FontStaffLine
    // The ink ends this far right of the box's left edge. An accidental's ink ends a pixel before
    // its note's ledger lines begin (they reach 0.4 spaces beyond the head), so none touches them.
    int inkRight;
};

constexpr int kAccidentalInkRight = 10;

// The design's boxes and anchor rows; the places of the boxes are the staff view's.
constexpr std::array<Glyph, 9> kGlyphs{{
    {StaffPicture::Treble, 0x1D11E, {29, 76}, 48, Anchor::FontStaffLine, 2, 29},
    {StaffPicture::CClef, 0x1D121, {28, 41}, 20, Anchor::FontStaffLine, 3, 28},
    {StaffPicture::Bass, 0x1D122, {30, 34}, 9, Anchor::BetweenDots, 0, 30},
    {StaffPicture::Head, 0x1D15D, {18, 11}, 5, Anchor::BoxMiddle, 0, 18},
    {StaffPicture::Sharp, 0x266F, {15, 28}, 13, Anchor::Hole, 0, 15},
    {StaffPicture::DoubleSharp, 0x1D12A, {11, 10}, 4, Anchor::BoxMiddle, 0, kAccidentalInkRight},
    {StaffPicture::Flat, 0x266D, {10, 24}, 17, Anchor::Hole, 0, kAccidentalInkRight},
    // Taller than the flat: its stems rise higher above the bowls.
    {StaffPicture::DoubleFlat, 0x1D12B, {16, 29}, 21, Anchor::Hole, 0, 16},
    {StaffPicture::Natural, 0x266E, {8, 31}, 16, Anchor::Hole, 0, 8},
}};

const Glyph *glyphOf(StaffPicture picture)
{
    const auto it = std::find_if(kGlyphs.begin(), kGlyphs.end(),
                                 [picture](const Glyph &glyph) { return glyph.picture == picture; });
    return it == kGlyphs.end() ? nullptr : &*it;
}

// The contours of an outline, smallest (by the area of their bounds) first.
QList<QRectF> contourBounds(const QPainterPath &path)
{
    QList<QRectF> bounds;
    for (const QPolygonF &contour : path.toSubpathPolygons())
        bounds << contour.boundingRect();
    std::sort(bounds.begin(), bounds.end(), [](const QRectF &a, const QRectF &b) {
        return a.width() * a.height() < b.width() * b.height();
    });
    return bounds;
}

QPainterPath glyphPath(const QRawFont &font, char32_t codePoint)
{
    const QList<quint32> indexes = font.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    if (indexes.isEmpty() || indexes.front() == 0)
        return {};
    return font.pathForGlyph(indexes.front());
}

// The outline of every glyph in its box's coordinates, made once from the embedded font at the
// first paint that needs one.
class Outlines {
public:
    Outlines()
    {
        initStaffResources();
        QFile file(kFontResource);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QRawFont font(file.readAll(), kFontPixelSize, QFont::PreferNoHinting);
        if (!font.isValid())
            return;

        // The font's five-line staff: its lines from the bottom up, as the middles of its contours.
        QList<qreal> lines;
        for (const QRectF &line : contourBounds(glyphPath(font, 0x1D11A)))
            lines << line.center().y();
        std::sort(lines.begin(), lines.end(), std::greater<>());
        if (lines.size() != 5) {
            // A font whose staff is drawn otherwise: music fonts make the staff one em high,
            // standing on the baseline.
            lines.clear();
            for (int line = 0; line < 5; ++line)
                lines << -line * kFontPixelSize / 4;
        }
        const qreal fontSpace = (lines.front() - lines.back()) / 4;
        const qreal staffScale = kStaffSpace / fontSpace;

        for (std::size_t i = 0; i < kGlyphs.size(); ++i) {
            const Glyph &glyph = kGlyphs[i];
            const QPainterPath path = glyphPath(font, glyph.codePoint);
            if (path.isEmpty())
                continue;
            const QRectF bounds = path.boundingRect();
            const QList<QRectF> contours = contourBounds(path);
            qreal anchorY = bounds.center().y();
            switch (glyph.anchor) {
            case Anchor::BoxMiddle: break;
            case Anchor::Hole:
                if (contours.size() >= 2)
                    anchorY = contours.front().center().y();
                break;
            case Anchor::BetweenDots:
                if (contours.size() >= 3)
                    anchorY = (contours[0].center().y() + contours[1].center().y()) / 2;
                break;
            case Anchor::FontStaffLine: anchorY = lines[glyph.fontStaffLine - 1]; break;
            }

            // As large as the font's own staff would have it, unless the box is smaller: then as
            // large as the box allows around the anchor.
            const qreal anchorAt = glyph.anchorRow + 0.5;
            const qreal widthScale = (glyph.inkRight - 2 * kInkMargin) / bounds.width();
            const qreal scaleY = std::min({staffScale, widthScale / kMostCondensed,
                                           (anchorAt - kInkMargin) / (anchorY - bounds.top()),
                                           (glyph.box.height() - anchorAt - kInkMargin) / (bounds.bottom() - anchorY)});
            const qreal scaleX = std::min(scaleY, widthScale);
            QTransform toBox;
            toBox.translate(glyph.inkRight / 2.0, anchorAt);
            toBox.scale(scaleX, scaleY);
            toBox.translate(-bounds.center().x(), -anchorY);
            m_outlines[i] = toBox.map(path);
        }
    }

    const QPainterPath *of(StaffPicture picture) const
    {
        const Glyph *glyph = glyphOf(picture);
        return glyph ? &m_outlines[static_cast<std::size_t>(glyph - kGlyphs.data())] : nullptr;
    }

private:
    std::array<QPainterPath, kGlyphs.size()> m_outlines;
};

const Outlines &outlines()
{
    static const Outlines made;
    return made;
}

} // namespace

QSize pictureSize(StaffPicture picture)
{
    const Glyph *glyph = glyphOf(picture);
    return glyph ? glyph->box : QSize();
}

char32_t codePoint(StaffPicture picture)
{
    const Glyph *glyph = glyphOf(picture);
    return glyph ? glyph->codePoint : 0;
}

QRectF inkBounds(StaffPicture picture)
{
    const QPainterPath *outline = outlines().of(picture);
    return outline ? outline->boundingRect() : QRectF();
}

void paintRule(QPainter &painter, const QRectF &rule, const QColor &ink)
{
    const QTransform &toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale) {
        painter.fillRect(rule, ink);
        return;
    }
    const int thickness = std::max(1, qRound(rule.height() * toDevice.m22()));
    const QPointF from = toDevice.map(QPointF(rule.left(), rule.center().y()));
    const QPointF to = toDevice.map(QPointF(rule.right(), rule.center().y()));
    const QRectF device(std::round(from.x()), std::round(from.y() - thickness / 2.0),
                        std::round(to.x()) - std::round(from.x()), thickness);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(toDevice.inverted().mapRect(device), ink);
    painter.restore();
}

int anchorRow(StaffPicture picture)
{
    const Glyph *glyph = glyphOf(picture);
    return glyph ? glyph->anchorRow : -1;
}

namespace {

// A glyph's rasterised picture, kept per picture and ink. Filling an outline is most of a staff
// view's paint (some 60 µs for a clef, two heads and their accidentals), and every verdict and
// every new task repaints the staff with the same few glyphs.
struct KeptGlyph {
    StaffPicture picture;
    QRgb ink;
    QImage image; // the box with a pixel of margin all round, premultiplied, transparent outside the ink
};
constexpr int kKeptMargin = 1;
// Inks are the staff's black and the few colours of the buttons' icons; past this the list starts
// again rather than grow.
constexpr std::size_t kMostKept = 32;

const QImage &keptGlyph(StaffPicture picture, const QColor &ink)
{
    static std::vector<KeptGlyph> kept;
    const QRgb rgba = ink.rgba();
    for (const KeptGlyph &glyph : kept)
        if (glyph.picture == picture && glyph.ink == rgba)
            return glyph.image;
    if (kept.size() >= kMostKept)
        kept.clear();
    const QSize box = pictureSize(picture);
    QImage image(box + QSize(2 * kKeptMargin, 2 * kKeptMargin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintPictureAfresh(painter, picture, QPoint(kKeptMargin, kKeptMargin), ink);
    }
    kept.push_back({picture, rgba, std::move(image)});
    return kept.back().image;
}

bool isWhole(qreal value)
{
    return value == std::floor(value);
}

// The kept picture gives exactly the pixels of a fresh fill where the glyph would land on whole
// device pixels of a 32-bit raster image, drawn over at full opacity: the fill blends its ink by
// each pixel's coverage, and that blend over transparency is the kept pixel, which then blends the
// same way.
bool keptGlyphFits(const QPainter &painter)
{
    const QTransform &toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxTranslate || !isWhole(toDevice.dx()) || !isWhole(toDevice.dy()))
        return false;
    if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return false;
    const auto format = static_cast<const QImage *>(engine->paintDevice())->format();
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
}

} // namespace

void paintPicture(QPainter &painter, StaffPicture picture, QPoint topLeft, const QColor &ink)
{
    if (glyphOf(picture) && keptGlyphFits(painter)) {
        painter.drawImage(topLeft - QPoint(kKeptMargin, kKeptMargin), keptGlyph(picture, ink));
        return;
    }
    paintPictureAfresh(painter, picture, topLeft, ink);
}

void paintPictureAfresh(QPainter &painter, StaffPicture picture, QPoint topLeft, const QColor &ink)
{
    const QPainterPath *outline = outlines().of(picture);
    if (!outline || outline->isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.translate(topLeft);
    painter.drawPath(*outline);
    painter.restore();
}

namespace {

// An accidental's icon: its staff picture, in its box.
struct IconDesign {
    StaffPicture picture;
    QSize size;
};

const IconDesign *iconDesign(int posuvka)
{
    static const std::array<IconDesign, 5> designs{{
        {StaffPicture::DoubleFlat, pictureSize(StaffPicture::DoubleFlat)},
        {StaffPicture::Flat, pictureSize(StaffPicture::Flat)},
        {StaffPicture::None, {}},
        {StaffPicture::Sharp, pictureSize(StaffPicture::Sharp)},
        {StaffPicture::DoubleSharp, pictureSize(StaffPicture::DoubleSharp)},
    }};
    if (posuvka < -2 || posuvka > 2 || posuvka == 0)
        return nullptr;
    return &designs[static_cast<std::size_t>(posuvka + 2)];
}

// Paints the accidental's glyphs for each request, at the size and device resolution asked for,
// in the palette's colour for the mode: the style asks for the disabled mode on a disabled button.
class AccidentalIconEngine : public QIconEngine {
public:
    AccidentalIconEngine(int posuvka, const QColor &checkedInk) : m_posuvka(posuvka), m_checkedInk(checkedInk) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const IconDesign *design = iconDesign(m_posuvka);
        if (!design || rect.isEmpty())
            return;
        const QSize natural = design->size;
        const QPalette palette = QGuiApplication::palette();
        const QColor ink = state == QIcon::On && m_checkedInk.isValid() ? m_checkedInk
            : mode == QIcon::Disabled ? palette.color(QPalette::Disabled, QPalette::ButtonText)
            : mode == QIcon::Selected              ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                                   : palette.color(QPalette::Active, QPalette::ButtonText);
        const qreal scale = std::min(qreal(rect.width()) / natural.width(), qreal(rect.height()) / natural.height());
        painter->save();
        painter->translate(QRectF(rect).center());
        painter->scale(scale, scale);
        painter->translate(-natural.width() / 2.0, -natural.height() / 2.0);
        paintPicture(*painter, design->picture, QPoint(0, 0), ink);
        painter->restore();
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return accidentalIconSize(m_posuvka).scaled(size, Qt::KeepAspectRatio).boundedTo(size);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Exactly the size asked for: QIcon reads the device pixel ratio off it.
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        return QPixmap::fromImage(std::move(image));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {accidentalIconSize(m_posuvka)}; }
    QString key() const override { return QStringLiteral("sluchovka-accidental"); }
    QIconEngine *clone() const override { return new AccidentalIconEngine(m_posuvka, m_checkedInk); }

private:
    int m_posuvka;
    QColor m_checkedInk;
};

} // namespace

QSize accidentalIconSize(int posuvka)
{
    const IconDesign *design = iconDesign(posuvka);
    return design ? design->size : QSize();
}

QIcon accidentalIcon(int posuvka, const QColor &checkedInk)
{
    if (!iconDesign(posuvka))
        return {};
    return QIcon(new AccidentalIconEngine(posuvka, checkedInk));
}

} // namespace sluchovka
