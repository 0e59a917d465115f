// Renders the program's icon into PNG files at the hicolor theme's sizes and into one SVG, once,
// by hand after changing the design:
//
//     cmake --build BUILD --target render_icon
//     BUILD/render_icon app/icons
//
// The icon is a five-line staff on a rounded paper-coloured square with a treble clef (FreeSerif's
// Musical Symbols glyph) and two whole notes a fifth apart, the upper one in red: the interval the
// student is asked about. Below 32 pixels the clef would be a smudge, so the small sizes show only
// the staff and two filled note heads, with every line on whole pixel rows.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const char *const kFontFile = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";
constexpr char32_t kTrebleClef = 0x1D11E;
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kSmallBelow = 32;

const QColor kPaperTop(0xfd, 0xf8, 0xea);
const QColor kPaperBottom(0xee, 0xe0, 0xbd);
const QColor kRim(0x7a, 0x5c, 0x2e);
const QColor kInk(0x1f, 0x2a, 0x3c);
const QColor kAccent(0xc0, 0x28, 0x1e);

// One filled outline; a gradient from top to bottom when the two colours differ.
struct Shape {
    QPainterPath path;
    QColor top;
    QColor bottom;
};

// A whole note: an oval with a slanted oval hole, centred at c, one staff space d high.
QPainterPath wholeNote(QPointF c, qreal d, bool filled)
{
    QPainterPath note;
    note.setFillRule(Qt::OddEvenFill);
    note.addEllipse(c, 0.78 * d, 0.52 * d);
    if (!filled) {
        QPainterPath hole;
        hole.addEllipse(QPointF(0, 0), 0.30 * d, 0.42 * d);
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(-55);
        note.addPath(t.map(hole));
    }
    return note;
}

// The icon at size s, in pixels. The staff lines of the small sizes are snapped to whole rows.
std::vector<Shape> design(int s, const QPainterPath &clefGlyph)
{
    std::vector<Shape> shapes;
    const bool small = s < kSmallBelow;

    // Whole pixels for the rim, so that its straight edges stay sharp at every size.
    const int rim = std::max(1, static_cast<int>(std::lround(s / 64.0)));
    const qreal radius = s * 0.19;
    QPainterPath outer;
    outer.addRoundedRect(QRectF(0, 0, s, s), radius, radius);
    shapes.push_back({outer, kRim, kRim});
    QPainterPath paper;
    paper.addRoundedRect(QRectF(rim, rim, s - 2 * rim, s - 2 * rim), radius - rim, radius - rim);
    shapes.push_back({paper, kPaperTop, kPaperBottom});

    // Staff: five lines d apart, centred; line 0 is the top line.
    const int d = small ? (s + 2) / 6 : static_cast<int>(std::lround(s * 0.117));
    const int thickness = std::max(1, static_cast<int>(std::lround(s / 80.0)));
    // An odd leftover row goes above the staff, where the clef's head needs it.
    const int top = (s - 4 * d - thickness + 1) / 2;
    const qreal left = small ? 2.0 : s * 0.10;
    const qreal right = s - left;
    auto lineY = [&](qreal line) { return top + line * d + thickness / 2.0; };
    for (int line = 0; line < 5; ++line) {
        QPainterPath bar;
        bar.addRect(QRectF(left, top + line * d, right - left, thickness));
        shapes.push_back({bar, kInk, kInk});
    }

    // Notes on the G line and a fifth above it, on the D line.
    const qreal x1 = small ? s * 0.34 : s * 0.55;
    const qreal x2 = small ? s * 0.68 : s * 0.78;
    shapes.push_back({wholeNote(QPointF(x1, lineY(3)), d, small), kInk, kInk});
    shapes.push_back({wholeNote(QPointF(x2, lineY(1)), d, small), kAccent, kAccent});

    if (!small && !clefGlyph.isEmpty()) {
        // The clef reaches about a space and a half beyond the staff each way; its curl sits
        // on the G line.
        const QRectF box = clefGlyph.boundingRect();
        const qreal height = 7.0 * d;
        const qreal scale = height / box.height();
        QTransform t;
        t.translate(s * 0.115 + 0.1 * d, lineY(4) + 1.75 * d);
        t.scale(scale, scale);
        t.translate(-box.left(), -box.bottom());
        shapes.push_back({t.map(clefGlyph), kInk, kInk});
    }
    return shapes;
}

QBrush brushFor(const Shape &shape)
{
    if (shape.top == shape.bottom)
        return shape.top;
    const QRectF box = shape.path.boundingRect();
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, shape.top);
    gradient.setColorAt(1, shape.bottom);
    return gradient;
}

QImage renderPng(int s, const QPainterPath &clefGlyph)
{
    QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Shape &shape : design(s, clefGlyph)) {
        painter.setBrush(brushFor(shape));
        painter.drawPath(shape.path);
    }
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString svgPathData(const QPainterPath &path)
{
    QString d;
    QTextStream out(&d);
    out.setRealNumberPrecision(5);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: out << 'M' << e.x << ' ' << e.y; break;
        case QPainterPath::LineToElement: out << 'L' << e.x << ' ' << e.y; break;
        case QPainterPath::CurveToElement: out << 'C' << e.x << ' ' << e.y; break;
        case QPainterPath::CurveToDataElement: out << ' ' << e.x << ' ' << e.y; break;
        }
    }
    return d;
}

// The large design written out as SVG paths, so that the scalable icon is the same drawing.
bool writeSvg(const QString &file, const QPainterPath &clefGlyph)
{
    constexpr int s = 256;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&f);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << s << "\" height=\"" << s
        << "\" viewBox=\"0 0 " << s << ' ' << s << "\">\n";
    int gradients = 0;
    for (const Shape &shape : design(s, clefGlyph)) {
        QString fill = shape.top.name();
        if (shape.top != shape.bottom) {
            const QString id = QStringLiteral("g%1").arg(gradients++);
            const QRectF box = shape.path.boundingRect();
            out << "  <defs><linearGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\""
                << box.top() << "\" x2=\"0\" y2=\"" << box.bottom() << "\">"
                << "<stop offset=\"0\" stop-color=\"" << shape.top.name() << "\"/>"
                << "<stop offset=\"1\" stop-color=\"" << shape.bottom.name() << "\"/>"
                << "</linearGradient></defs>\n";
            fill = QStringLiteral("url(#%1)").arg(id);
        }
        out << "  <path fill=\"" << fill << '"';
        if (shape.path.fillRule() == Qt::OddEvenFill)
            out << " fill-rule=\"evenodd\"";
        out << " d=\"" << svgPathData(shape.path) << "\"/>\n";
    }
    out << "</svg>\n";
    return out.status() == QTextStream::Ok && f.flush();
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

    // The glyph outline is read large and scaled down by the design.
    const QRawFont font(QString::fromLatin1(kFontFile), 400);
    const QList<quint32> glyphs = font.isValid()
        ? font.glyphIndexesForString(QString::fromUcs4(&kTrebleClef, 1))
        : QList<quint32>();
    if (glyphs.isEmpty() || glyphs.front() == 0) {
        std::fprintf(stderr, "cannot read the treble clef from %s\n", kFontFile);
        return 1;
    }
    const QPainterPath clef = font.pathForGlyph(glyphs.front());

    bool ok = true;
    for (int s : kSizes) {
        const QString file = dir.filePath(QStringLiteral("sluchovka-%1.png").arg(s));
        if (!renderPng(s, clef).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ok = false;
        }
    }
    const QString svg = dir.filePath(QStringLiteral("sluchovka.svg"));
    if (!writeSvg(svg, clef)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(svg));
        ok = false;
    }
    return ok ? 0 : 1;
}
