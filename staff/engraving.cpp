#include "staff/engraving.h"

#include <QResource>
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

const QString kFontResource = QStringLiteral(":/staff/emmentaler-20.otf");
// Outlines are read at this size and scaled from there: a thousand units per em.
constexpr qreal kFontPixelSize = 1000;
// LilyPond's font is drawn for a staff four spaces to the em, with every glyph's origin on the
// staff position it stands for: a head's and an accidental's on the note's line or space, a clef's
// on the line it names.
constexpr qreal kFontSpace = kFontPixelSize / 4;
// The staff's line spacing: every glyph is drawn at the font's own size for it, one scale across
// and down, so each keeps the proportions and the weights the font gives it.
constexpr qreal kStaffSpace = 10;
constexpr qreal kStaffScale = kStaffSpace / kFontSpace;
// How far outlines stay inside their box, so that no edge pixel outside it gets a trace of ink
// from rounding.
constexpr qreal kInkMargin = 1.0 / 32;
// An accidental's ink ends this far before its head's ink, as LilyPond sets every sign.
constexpr qreal kAccidentalGap = 0.35 * kStaffSpace;

enum class Placement {
    Centred, // in the design's box (the clefs)
    Left,    // at its left edge, less the margin: a head
    BeforeHead, // an accidental: its ink ends kAccidentalGap before the ink of a head AccidentalColumn to its right
};

struct Glyph {
    StaffPicture picture;
    char32_t codePoint; // Unicode's
    char32_t fontCode;  // LilyPond's, in the font's private use area
    QSize designBox;    // the design's picture size, which a glyph at its full size may outgrow
    int designAnchorRow;
    Placement placement;
};

// The design's boxes and anchor rows; the places of the boxes are the staff view's.
constexpr std::array<Glyph, 9> kGlyphs{{
    {StaffPicture::Treble, 0x1D11E, 0xE085, {29, 76}, 48, Placement::Centred},
    {StaffPicture::CClef, 0x1D121, 0xE07F, {28, 41}, 20, Placement::Centred},
    {StaffPicture::Bass, 0x1D122, 0xE083, {30, 34}, 9, Placement::Centred},
    {StaffPicture::Head, 0x1D15D, 0xE0E8, {18, 11}, 5, Placement::Left},
    {StaffPicture::Sharp, 0x266F, 0xE013, {9, 28}, 13, Placement::BeforeHead},
    {StaffPicture::DoubleSharp, 0x1D12A, 0xE01C, {11, 10}, 4, Placement::BeforeHead},
    {StaffPicture::Flat, 0x266D, 0xE021, {10, 24}, 17, Placement::BeforeHead},
    // Stands where the design's flat next to the head stands; the font's double flat is two of
    // its flats, so it is as heavy as one.
    {StaffPicture::DoubleFlat, 0x1D12B, 0xE02A, {10, 24}, 17, Placement::BeforeHead},
    {StaffPicture::Natural, 0x266E, 0xE01D, {8, 31}, 16, Placement::BeforeHead},
}};

const Glyph *glyphOf(StaffPicture picture)
{
    const auto it = std::find_if(kGlyphs.begin(), kGlyphs.end(),
                                 [picture](const Glyph &glyph) { return glyph.picture == picture; });
    return it == kGlyphs.end() ? nullptr : &*it;
}

QPainterPath glyphPath(const QRawFont &font, char32_t codePoint)
{
    const QList<quint32> indexes = font.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    if (indexes.isEmpty() || indexes.front() == 0)
        return {};
    return font.pathForGlyph(indexes.front());
}

// A glyph made ready to paint: its outline in the coordinates of its box, which is the design's
// box grown wherever the full-size glyph reaches beyond it, and where that box lies against the
// design's.
struct Outline {
    QPainterPath path;
    QRect box; // against the design box's top left corner
};

// The outline of every glyph, made once from the embedded font at the first paint that needs one.
class Outlines {
public:
    Outlines()
    {
        initStaffResources();
        // Read in place where the font is stored uncompressed (as the build stores it): the
        // resource lives as long as the program, so the font needs no copy of its own.
        const QResource resource(kFontResource);
        if (!resource.isValid())
            return;
        const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
                                    ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                                              static_cast<qsizetype>(resource.size()))
                                    : resource.uncompressedData();
        const QRawFont font(data, kFontPixelSize, QFont::PreferNoHinting);
        if (!font.isValid())
            return;

        for (std::size_t i = 0; i < kGlyphs.size(); ++i) {
            const Glyph &glyph = kGlyphs[i];
            const QPainterPath path = glyphPath(font, glyph.fontCode);
            if (path.isEmpty())
                continue;
            const QRectF bounds = path.boundingRect();
            qreal x = 0; // where the font's origin goes, against the design box's left edge
            switch (glyph.placement) {
            case Placement::Centred:
                x = glyph.designBox.width() / 2.0 - bounds.center().x() * kStaffScale;
                break;
            case Placement::Left: x = kInkMargin - bounds.left() * kStaffScale; break;
            case Placement::BeforeHead:
                x = AccidentalColumn + kInkMargin - kAccidentalGap - bounds.right() * kStaffScale;
                break;
            }
            QTransform toDesign;
            toDesign.translate(x, glyph.designAnchorRow + 0.5);
            toDesign.scale(kStaffScale, kStaffScale);
            const QPainterPath placed = toDesign.map(path);
            const QRectF ink = placed.boundingRect().adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
            const QRect box = QRect(QPoint(0, 0), glyph.designBox)
                                  .united(QRect(QPoint(int(std::floor(ink.left())), int(std::floor(ink.top()))),
                                                QPoint(int(std::ceil(ink.right())) - 1, int(std::ceil(ink.bottom())) - 1)));
            m_outlines[i] = {placed.translated(-box.topLeft()), box};
        }
    }

    const Outline *of(StaffPicture picture) const
    {
        const Glyph *glyph = glyphOf(picture);
        return glyph ? &m_outlines[static_cast<std::size_t>(glyph - kGlyphs.data())] : nullptr;
    }

private:
    std::array<Outline, kGlyphs.size()> m_outlines;
};

const Outlines &outlines()
{
    static const Outlines made;
    return made;
}

} // namespace

QSize pictureSize(StaffPicture picture)
{
    const Outline *outline = outlines().of(picture);
    return outline && !outline->path.isEmpty() ? outline->box.size()
                                               : glyphOf(picture) ? glyphOf(picture)->designBox : QSize();
}

QPoint designOffset(StaffPicture picture)
{
    const Outline *outline = outlines().of(picture);
    return outline ? outline->box.topLeft() : QPoint();
}

char32_t codePoint(StaffPicture picture)
{
    const Glyph *glyph = glyphOf(picture);
    return glyph ? glyph->codePoint : 0;
}

QRectF inkBounds(StaffPicture picture)
{
    const Outline *outline = outlines().of(picture);
    return outline ? outline->path.boundingRect() : QRectF();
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
    return glyph ? glyph->designAnchorRow - designOffset(picture).y() : -1;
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
    const Outline *outline = outlines().of(picture);
    if (!outline || outline->path.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.translate(topLeft);
    painter.drawPath(outline->path);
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
