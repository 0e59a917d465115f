// Renders the staff view's pictures into PNG files, once, by hand:
//
//     cmake --build BUILD --target render_staff_images
//     BUILD/staff/render_staff_images staff/images
//
// Every picture is written at single and at double resolution (name.png, name@2x.png). Musical
// symbols come from FreeSerif's Musical Symbols glyphs; the staff, the ledger line and the bass
// clef's dots are drawn geometrically so that they sit exactly on the pixel rows the staff view
// relies on; the double flat is two flats side by side. Each symbol is scaled uniformly so that its anchor (the point that must line up with
// a staff line or a note head's middle) lands on the centre of its anchor row, and as large as
// the picture's box allows around that point. The result is two-colour: black or transparent.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cstdio>

namespace {

const char *const kFontFile = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";
constexpr qreal kFontPixelSize = 100; // glyph outlines are read at this size, then scaled

enum class Anchor {
    BoxMiddle,    // the middle of the glyph's bounding box
    Hole,         // the middle of the glyph's smallest inner contour (the space inside a sharp,
                  // a natural, the bowl of a flat)
    Fixed,        // a measured height in glyph units (the treble clef's curl)
    BetweenDots,  // between the two dots of the F clef; the dots are redrawn on the spaces
};

struct Symbol {
    const char *name;
    char32_t codePoint;
    int width;
    int height;
    int anchorRow;
    Anchor anchor;
    qreal fixedAnchorY = 0; // glyph units at kFontPixelSize, for Anchor::Fixed
    qreal stretchX = 1;     // widening of glyphs that are narrower than their box wants
    bool fillBox = false;   // stretched to the whole box (the note head, whose box is its size)
};

// The sizes and anchor rows are the staff view's geometry; do not change them without changing
// the placement table in WriteNoty.cpp.
const Symbol kSymbols[] = {
    {"treble", 0x1D11E, 29, 76, 48, Anchor::Fixed, -16.0},
    {"cclef", 0x1D121, 28, 41, 20, Anchor::BoxMiddle},
    {"bass", 0x1D122, 30, 34, 9, Anchor::BetweenDots},
    {"head", 0x1D15D, 18, 11, 5, Anchor::BoxMiddle, 0, 1, true},
    {"sharp", 0x266F, 9, 28, 13, Anchor::Hole},
    {"dblsharp", 0x1D12A, 11, 10, 4, Anchor::BoxMiddle},
    {"flat", 0x266D, 10, 24, 17, Anchor::Hole, 0, 1.15},
    {"natural", 0x266E, 8, 31, 16, Anchor::Hole},
};

QRectF polygonBounds(const QPolygonF &polygon) { return polygon.boundingRect(); }

qreal anchorY(const Symbol &symbol, const QPainterPath &path)
{
    const QRectF box = path.boundingRect();
    switch (symbol.anchor) {
    case Anchor::BoxMiddle: return box.center().y();
    case Anchor::Fixed: return symbol.fixedAnchorY;
    case Anchor::Hole:
    case Anchor::BetweenDots: {
        // Holes and dots are the small contours; the outline of the glyph body is the largest.
        QList<QPolygonF> contours = path.toSubpathPolygons();
        std::sort(contours.begin(), contours.end(), [](const QPolygonF &a, const QPolygonF &b) {
            const QRectF ra = a.boundingRect(), rb = b.boundingRect();
            return ra.width() * ra.height() < rb.width() * rb.height();
        });
        if (symbol.anchor == Anchor::Hole)
            return polygonBounds(contours.front()).center().y();
        return (polygonBounds(contours[0]).center().y() + polygonBounds(contours[1]).center().y()) / 2;
    }
    }
    return box.center().y();
}

// The glyph's body without its two smallest contours (the F clef's dots).
QPainterPath withoutDots(const QPainterPath &path, QList<QPolygonF> *dots)
{
    QList<QPolygonF> contours = path.toSubpathPolygons();
    std::sort(contours.begin(), contours.end(), [](const QPolygonF &a, const QPolygonF &b) {
        const QRectF ra = a.boundingRect(), rb = b.boundingRect();
        return ra.width() * ra.height() < rb.width() * rb.height();
    });
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    for (int i = 0; i < contours.size(); ++i) {
        if (i < 2)
            dots->append(contours[i]);
        else
            body.addPolygon(contours[i]);
    }
    return body;
}

// Everything at least half covered becomes black, the rest transparent.
QImage twoColour(const QImage &coverage)
{
    QImage out(coverage.size(), QImage::Format_ARGB32);
    for (int y = 0; y < coverage.height(); ++y)
        for (int x = 0; x < coverage.width(); ++x)
            out.setPixel(x, y, qAlpha(coverage.pixel(x, y)) >= 128 ? 0xFF000000u : 0x00000000u);
    return out;
}

QImage renderSymbol(const Symbol &symbol, const QPainterPath &glyph, int scale)
{
    const int w = symbol.width * scale;
    const int h = symbol.height * scale;
    // The anchor row's centre, in the picture's pixels.
    const qreal anchorAt = (symbol.anchorRow + 0.5) * scale;

    QList<QPolygonF> dots;
    const QPainterPath body = symbol.anchor == Anchor::BetweenDots ? withoutDots(glyph, &dots) : glyph;

    const QRectF box = glyph.boundingRect();
    const qreal ay = anchorY(symbol, glyph);
    const qreal above = ay - box.top();
    const qreal below = box.bottom() - ay;
    // A margin of a quarter pixel keeps the widened outline inside the box.
    const qreal margin = 0.25 * scale;
    qreal s = std::min({(w - 2 * margin) / (box.width() * symbol.stretchX),
                        (anchorAt - margin) / above, (h - anchorAt - margin) / below});
    qreal sx = s * symbol.stretchX;
    if (symbol.fillBox) {
        s = (h - 2 * margin) / box.height();
        sx = (w - 2 * margin) / box.width();
    }

    QImage coverage(w, h, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    QTransform t;
    t.translate(w / 2.0, anchorAt);
    t.scale(sx, s);
    t.translate(-box.center().x(), -ay);
    const QPainterPath placed = t.map(body);
    painter.fillPath(placed, Qt::black);
    // Thin strokes (a flat's stem is under a pixel wide) would break up at the threshold below;
    // widening every outline by a fraction of a pixel keeps them whole.
    painter.strokePath(placed, QPen(Qt::black, 0.45 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    if (symbol.anchor == Anchor::BetweenDots) {
        // The dots go exactly on the spaces either side of the F line, whatever the glyph's
        // proportions, with the glyph's own dot size.
        qreal dotRadius = 0;
        qreal dotX = 0;
        for (const QPolygonF &dot : dots) {
            const QRectF r = t.map(dot).boundingRect();
            dotRadius = std::max(dotRadius, std::max(r.width(), r.height()) / 2);
            dotX = std::max(dotX, r.center().x());
        }
        // At single size the glyph's dots shrink below a legible 3 pixels.
        dotRadius = std::max(dotRadius, 1.8 * scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(dotX, anchorAt - 5 * scale), dotRadius, dotRadius);
        painter.drawEllipse(QPointF(dotX, anchorAt + 5 * scale), dotRadius, dotRadius);
    }
    painter.end();
    return twoColour(coverage);
}

QImage renderStaff(int scale)
{
    QImage image(214 * scale, 41 * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int line = 0; line < 5; ++line)
        painter.fillRect(0, line * 10 * scale, image.width(), scale, Qt::black);
    return image;
}

QImage renderLedger(int scale)
{
    QImage image(24 * scale, scale, QImage::Format_ARGB32);
    image.fill(Qt::black);
    return image;
}

// The main window's double-flat button: two flats side by side, as the staff places them.
QImage renderDoubleFlat(const QImage &flat, int scale)
{
    QImage image(23 * scale, 24 * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(0, 0, flat);
    painter.drawImage(13 * scale, 0, flat);
    return image;
}

bool save(const QImage &image, const QDir &dir, const QString &name, int scale)
{
    const QString file = dir.filePath(scale == 1 ? name + ".png" : name + "@2x.png");
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QRawFont font(QString::fromLatin1(kFontFile), kFontPixelSize);
    if (!font.isValid()) {
        std::fprintf(stderr, "cannot load %s\n", kFontFile);
        return 1;
    }

    bool ok = true;
    for (int scale : {1, 2}) {
        ok = save(renderStaff(scale), dir, "staff", scale) && ok;
        ok = save(renderLedger(scale), dir, "ledger", scale) && ok;
        for (const Symbol &symbol : kSymbols) {
            const QList<quint32> glyphs =
                font.glyphIndexesForString(QString::fromUcs4(&symbol.codePoint, 1));
            if (glyphs.isEmpty() || glyphs.front() == 0) {
                std::fprintf(stderr, "%s has no glyph for %s\n", kFontFile, symbol.name);
                return 1;
            }
            const QPainterPath glyph = font.pathForGlyph(glyphs.front());
            const QImage image = renderSymbol(symbol, glyph, scale);
            ok = save(image, dir, symbol.name, scale) && ok;
            if (QLatin1String(symbol.name) == QLatin1String("flat"))
                ok = save(renderDoubleFlat(image, scale), dir, "dblflat", scale) && ok;
        }
    }
    return ok ? 0 : 1;
}
