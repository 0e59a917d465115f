// How the staff view draws, measured in rendered images: the glyphs' anchors at every drawable
// height in every clef and at several scales, ledger and staff lines on whole device pixels,
// accidentals clear of ledger lines and heads, anti-aliased edges, the accidentals' weights, and the
// accidental icons of the answer buttons.

#include "staff/WriteNoty.h"
#include "staff/engraving.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <queue>
#include <set>

using namespace sluchovka;

namespace {

constexpr std::array<int, 4> kTopLine{32, 26, 20, 24}; // HorniLinka of each clef

std::unique_ptr<WriteNoty> mainView()
{
    auto view = std::make_unique<WriteNoty>();
    view->resize(233, 161); // OsnovaX 9, OsnovaY 79
    view->show();
    view->setBackColor(Qt::white);
    return view;
}

clsNota note(int absVyska, int posuvka)
{
    clsNota nota;
    nota.setAbsVyska(static_cast<std::int16_t>(absVyska));
    nota.setPosuvka(static_cast<std::int16_t>(posuvka));
    return nota;
}

// A rendered picture as grey levels, measured in device pixels.
QImage greys(QImage image)
{
    image.setDevicePixelRatio(1);
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// Parts of the view's drawing painted alone on white, as the view paints them: the glyphs among
// `glyphs`, and the ledger lines when asked for.
QImage renderOnly(const WriteNoty &view, qreal ratio, const std::vector<PlacedGlyph> &glyphs, bool ledgers = false)
{
    QImage shot(QSize(view.width(), view.height()) * ratio, QImage::Format_ARGB32);
    shot.setDevicePixelRatio(ratio);
    shot.fill(Qt::white);
    {
        QPainter painter(&shot);
        for (const PlacedGlyph &glyph : glyphs)
            paintPicture(painter, glyph.picture, glyph.topLeft);
        if (ledgers)
            for (const QRectF &line : view.layout().ledgerLines)
                paintRule(painter, line);
    }
    return greys(shot);
}

std::vector<PlacedGlyph> glyphsWhere(const WriteNoty &view, const std::function<bool(const PlacedGlyph &)> &keep)
{
    std::vector<PlacedGlyph> out;
    for (const PlacedGlyph &glyph : view.layout().glyphs)
        if (keep(glyph))
            out.push_back(glyph);
    return out;
}

// 0 for paper, 255 for full ink, in an image from greys().
int darkness(const QImage &image, int x, int y)
{
    if (!image.rect().contains(x, y))
        return 0;
    return 255 - image.constScanLine(y)[x];
}

// The device pixels a logical rectangle covers, wholly or in part.
QRect deviceBox(const QRectF &box, qreal ratio)
{
    const int left = int(std::floor(box.left() * ratio)), top = int(std::floor(box.top() * ratio));
    return QRect(QPoint(left, top), QPoint(int(std::ceil(box.right() * ratio)) - 1, int(std::ceil(box.bottom() * ratio)) - 1));
}
QRect deviceBox(const PlacedGlyph &glyph, qreal ratio) { return deviceBox(QRectF(glyph.box()), ratio); }

// The darkness-weighted middle row of the ink in rect, in logical pixels.
double inkMiddle(const QImage &image, const QRect &rect, qreal ratio)
{
    double sum = 0, weight = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const int d = darkness(image, x, y);
            sum += d * (y + 0.5);
            weight += d;
        }
    return weight > 0 ? sum / weight / ratio : -100;
}

// The middle row, in logical pixels, of the paper that ink encloses in rect (the inside of a
// sharp or a natural, a flat's bowl): the pixels less than half inked that cannot be reached from
// the rect's border without crossing one that is.
double holeMiddle(const QImage &image, const QRect &rect, qreal ratio)
{
    const int w = rect.width(), h = rect.height();
    QVector<bool> outside(w * h, false);
    std::queue<QPoint> queue;
    auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || outside[y * w + x]
            || darkness(image, rect.left() + x, rect.top() + y) >= 128)
            return;
        outside[y * w + x] = true;
        queue.push(QPoint(x, y));
    };
    for (int x = 0; x < w; ++x) {
        reach(x, 0);
        reach(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        reach(0, y);
        reach(w - 1, y);
    }
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop();
        reach(p.x() + 1, p.y());
        reach(p.x() - 1, p.y());
        reach(p.x(), p.y() + 1);
        reach(p.x(), p.y() - 1);
    }
    int first = -1, last = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!outside[y * w + x] && darkness(image, rect.left() + x, rect.top() + y) < 128) {
                if (first < 0)
                    first = y;
                last = y;
            }
    return first < 0 ? -100 : (rect.top() + (first + last + 1) / 2.0) / ratio;
}

// Runs of inked rows in one device column: the first row and the length of each.
QList<std::pair<int, int>> inkRuns(const QImage &image, int x)
{
    QList<std::pair<int, int>> runs;
    for (int y = 0; y < image.height(); ++y) {
        if (darkness(image, x, y) == 0)
            continue;
        if (!runs.isEmpty() && runs.back().first + runs.back().second == y)
            ++runs.back().second;
        else
            runs << std::make_pair(y, 1);
    }
    return runs;
}

// A rule's rows must be fully inked over the columns, and everything above and below untouched.
bool crispRows(const QImage &image, int top, int rows, int left, int right)
{
    for (int x = left; x <= right; ++x) {
        if (darkness(image, x, top - 1) != 0 || darkness(image, x, top + rows) != 0)
            return false;
        for (int y = top; y < top + rows; ++y)
            if (darkness(image, x, y) != 255)
                return false;
    }
    return true;
}

// Device rows of a staff line (0.13 spaces) and of a ledger line (0.14 spaces).
int lineThickness(qreal ratio) { return std::max(1, qRound(1.3 * ratio)); }
int ledgerThickness(qreal ratio) { return std::max(1, qRound(1.4 * ratio)); }

// Line positions, counted in staff lines from the top line (negative above), that a note on
// half-space h below the top line needs ledger lines on: every line position beyond the staff up
// to the note.
QList<int> ledgerPositions(int h)
{
    QList<int> lines;
    for (int k = -1; 2 * k >= h; --k)
        lines << k;
    for (int k = 5; 2 * k <= h; ++k)
        lines << k;
    return lines;
}

// What is wrong with the ink around box, if anything: ink outside all of boxes, or ink within one
// device pixel of ink in any of others.
QString strayInk(const QImage &drawn, const QRect &box, const QList<QRect> &boxes, const QList<const QImage *> &others)
{
    const QRect around = box.adjusted(-3, -3, 3, 3);
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x) {
            if (darkness(drawn, x, y) == 0)
                continue;
            if (std::none_of(boxes.begin(), boxes.end(), [&](const QRect &b) { return b.contains(x, y); }))
                return QStringLiteral("has ink outside its box at %1,%2").arg(x).arg(y);
            for (const QImage *other : others)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (darkness(*other, x + dx, y + dy) != 0)
                            return QStringLiteral("touches other ink at %1,%2").arg(x).arg(y);
        }
    return {};
}


} // namespace

class TestStaffDrawing : public QObject {
    Q_OBJECT

private slots:
    void pictureBoxes_data();
    void pictureBoxes();
    void notesAtEveryHeight_data();
    void notesAtEveryHeight();
    void clefAnchors_data();
    void clefAnchors();
    void staffLinesOnDeviceRows_data();
    void staffLinesOnDeviceRows();
    void glyphsAreAntiAliased_data();
    void glyphsAreAntiAliased();
    void accidentalsAtLilyPondsWeights();
    void accidentalIcons_data();
    void accidentalIcons();
    void disabledButtonGreysItsIcon();
    void keptGlyphsMatchFreshFills_data();
    void keptGlyphsMatchFreshFills();
};

void TestStaffDrawing::pictureBoxes_data()
{
    QTest::addColumn<StaffPicture>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QPoint>("offset"); // of the box against the design's picture
    // The design's pictures (treble 29 x 76, row 48; bass 30 x 34, row 9; head 18 x 11, row 5;
    // sharp 9 x 28, row 13; double sharp 11 x 10, row 4; flat 10 x 24, row 17; natural 8 x 31, row
    // 16), grown where LilyPond's glyph at its full size reaches beyond them; the double flat stands
    // in the flat's picture. The anchors stay where the design has them.
    QTest::newRow("treble") << StaffPicture::Treble << QSize(29, 76) << 48 << QPoint(0, 0);
    QTest::newRow("cclef") << StaffPicture::CClef << QSize(28, 41) << 20 << QPoint(0, 0);
    QTest::newRow("bass") << StaffPicture::Bass << QSize(30, 36) << 11 << QPoint(0, -2);
    QTest::newRow("head") << StaffPicture::Head << QSize(20, 11) << 5 << QPoint(0, 0);
    QTest::newRow("sharp") << StaffPicture::Sharp << QSize(12, 31) << 15 << QPoint(-1, -2);
    QTest::newRow("dblsharp") << StaffPicture::DoubleSharp << QSize(12, 11) << 5 << QPoint(-1, -1);
    QTest::newRow("flat") << StaffPicture::Flat << QSize(11, 27) << 19 << QPoint(0, -2);
    QTest::newRow("double flat") << StaffPicture::DoubleFlat << QSize(17, 27) << 19 << QPoint(-6, -2);
    QTest::newRow("natural") << StaffPicture::Natural << QSize(11, 32) << 16 << QPoint(0, 0);
}

void TestStaffDrawing::pictureBoxes()
{
    QFETCH(StaffPicture, picture);
    QFETCH(QSize, size);
    QFETCH(int, anchor);
    QFETCH(QPoint, offset);
    QCOMPARE(pictureSize(picture), size);
    QCOMPARE(anchorRow(picture), anchor);
    QCOMPARE(designOffset(picture), offset);

    // Its ink stays inside the box, at every scale; a glyph has plenty of it.
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        const QSize margin(8, 8);
        QImage image((size + 2 * margin) * ratio, QImage::Format_ARGB32);
        image.fill(Qt::white);
        image.setDevicePixelRatio(ratio);
        {
            QPainter painter(&image);
            paintPicture(painter, picture, QPoint(margin.width(), margin.height()));
        }
        image = greys(image);
        const QRect inside = deviceBox(QRectF(QPointF(margin.width(), margin.height()), size), ratio);
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (darkness(image, x, y) > 0) {
                    QVERIFY2(inside.contains(x, y), qPrintable(QStringLiteral("scale %1: ink at %2,%3").arg(ratio).arg(x).arg(y)));
                    ++ink;
                }
        QVERIFY(ink >= 20 * ratio);
    }
}

void TestStaffDrawing::notesAtEveryHeight_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<qreal>("ratio");
    const char *const clefs[] = {"treble", "alto", "bass", "tenor"};
    for (int key = 0; key < 4; ++key)
        for (qreal ratio : {1.0, 1.5, 2.0})
            QTest::addRow("%s at %g", clefs[key], ratio) << key << ratio;
}

void TestStaffDrawing::notesAtEveryHeight()
{
    QFETCH(int, key);
    QFETCH(qreal, ratio);
    auto view = mainView();
    const int top = kTopLine[static_cast<std::size_t>(key)];
    // Accidentals of both notes, and the two naturals that cancel a double flat.
    const std::pair<int, int> accidentals[] = {{1, -2}, {2, -1}, {-2, 0}, {-1, 1}, {0, 2}};
    const auto isHead = [](const PlacedGlyph &glyph) { return glyph.picture == StaffPicture::Head; };
    const auto isSign = [](const PlacedGlyph &glyph) { return glyph.note >= 0 && glyph.picture != StaffPicture::Head; };

    for (int p = top - 15; p <= top + 7; ++p) {
        const int h = top - p; // half-spaces below the top line
        const double middle = view->OsnovaY() + 5 * h + 0.5; // of its line or space
        for (const auto &[first, second] : accidentals) {
            const QString where = QStringLiteral("p %1, accidentals %2 %3").arg(p).arg(first).arg(second);
            const clsNota a = note(p, first), b = note(p, second);
            view->ViewNoty(static_cast<std::int16_t>(key), &a, &b);
            const QImage heads = renderOnly(*view, ratio, glyphsWhere(*view, isHead));
            const QImage ledgers = renderOnly(*view, ratio, {}, true);
            for (int slot = 0; slot < 2; ++slot) {
                const PlacedGlyph head = view->layout().head(slot);
                const double headMiddle = inkMiddle(heads, deviceBox(head, ratio), ratio);
                QVERIFY2(qAbs(headMiddle - middle) <= 0.5,
                         qPrintable(QStringLiteral("%1: head %2 at %3, not %4").arg(where).arg(slot).arg(headMiddle).arg(middle)));

                // The ledger lines, each on its line position, 0.14 spaces thick and crisp where
                // they pass the head's ink on either side (a sign beside it shortens it to 0.17
                // spaces left of the head).
                const QRectF headInk = inkBounds(StaffPicture::Head).translated(head.topLeft);
                QList<int> expected = ledgerPositions(h);
                std::sort(expected.begin(), expected.end()); // top down, as the runs are found
                const auto runs = inkRuns(ledgers, int(headInk.center().x() * ratio));
                QVERIFY2(runs.size() == expected.size(),
                         qPrintable(QStringLiteral("%1: %2 ledger lines at note %3").arg(where).arg(runs.size()).arg(slot)));
                for (int i = 0; i < runs.size(); ++i) {
                    const double lineMiddle = view->OsnovaY() + 10 * expected[i] + 0.5;
                    const auto [start, rows] = runs[i];
                    QVERIFY2(qAbs((start + rows / 2.0) / ratio - lineMiddle) <= 0.5, qPrintable(where));
                    QCOMPARE(rows, ledgerThickness(ratio));
                    QVERIFY2(crispRows(ledgers, start, rows, int(std::ceil((headInk.left() - 1) * ratio)),
                                       int((headInk.right() + 4) * ratio) - 1), qPrintable(where));
                }
            }

            // Each accidental's anchor on the head's middle, its ink inside its box and at least
            // one device pixel clear of every head and ledger line.
            const std::vector<PlacedGlyph> signs = glyphsWhere(*view, isSign);
            const QImage drawn = renderOnly(*view, ratio, signs);
            QList<QRect> boxes;
            for (const PlacedGlyph &sign : signs)
                boxes << deviceBox(sign, ratio);
            for (const PlacedGlyph &sign : signs) {
                const QRect box = deviceBox(sign, ratio);
                const double anchor = sign.picture == StaffPicture::DoubleSharp ? inkMiddle(drawn, box, ratio)
                                                                                : holeMiddle(drawn, box, ratio);
                // The view's bottom edge cuts the signs of the lowest notes; a natural's hole may
                // then lie open and cannot be measured.
                const bool cut = box.bottom() >= drawn.height();
                const QString name = QStringLiteral("sign %1 of note %2").arg(int(sign.picture)).arg(sign.note);
                if (!cut || anchor > -100)
                    QVERIFY2(qAbs(anchor - middle) <= 0.5,
                             qPrintable(QStringLiteral("%1: %2 at %3, head at %4").arg(where, name).arg(anchor).arg(middle)));
                const QString stray = strayInk(drawn, box, boxes, {&heads, &ledgers});
                QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("%1: %2 %3").arg(where, name, stray)));
            }
        }
    }
}

void TestStaffDrawing::clefAnchors_data()
{
    // The C clef's notch is the middle of its ink and lies on the line of C; the F clef's dots lie
    // either side of the F line (second from the top), evenly.
    QTest::addColumn<int>("key");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("line"); // of the staff, from the top
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        QTest::addRow("alto at %g", ratio) << 1 << ratio << 2;
        QTest::addRow("tenor at %g", ratio) << 3 << ratio << 1;
        QTest::addRow("bass at %g", ratio) << 2 << ratio << 1;
    }
}

void TestStaffDrawing::clefAnchors()
{
    QFETCH(int, key);
    QFETCH(qreal, ratio);
    QFETCH(int, line);
    auto view = mainView();
    clsNota hidden;
    hidden.setHide(true);
    view->ViewNoty(static_cast<std::int16_t>(key), &hidden, &hidden);
    const PlacedGlyph clef = view->layout().glyphsOf(-1).front();
    const QImage image = renderOnly(*view, ratio, {clef});
    const QRect box = deviceBox(clef, ratio);
    const double lineMiddle = view->OsnovaY() + 10 * line + 0.5;
    if (key != 2) {
        QVERIFY2(qAbs(inkMiddle(image, box, ratio) - lineMiddle) <= 0.5, qPrintable(QString::number(inkMiddle(image, box, ratio))));
        return;
    }
    // The dots are the ink in the clef's rightmost columns.
    int column = box.right();
    while (column > box.left() && inkRuns(image, column).isEmpty())
        --column;
    const QRect dots(column - int(2 * ratio), box.top(), int(2 * ratio) + 1, box.height());
    const double above = inkMiddle(image, QRect(dots.left(), box.top(), dots.width(), int(lineMiddle * ratio) - box.top()), ratio);
    const double below = inkMiddle(image, QRect(dots.left(), int(lineMiddle * ratio), dots.width(), box.bottom() - int(lineMiddle * ratio)), ratio);
    QVERIFY2(qAbs((above + below) / 2 - lineMiddle) <= 0.5, qPrintable(QStringLiteral("%1 %2").arg(above).arg(below)));
    QVERIFY2(lineMiddle - above > 2 && below - lineMiddle > 2, qPrintable(QStringLiteral("%1 %2").arg(above).arg(below)));
}

void TestStaffDrawing::staffLinesOnDeviceRows_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("offset"); // of the view in its parent, logical pixels down
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
        for (int offset : {0, 1})
            QTest::addRow("%g, %d down", ratio, offset) << ratio << offset;
}

void TestStaffDrawing::staffLinesOnDeviceRows()
{
    // Whole device rows wherever the view sits in its window: one logical pixel down puts it
    // between device pixels at fractional scales.
    QFETCH(qreal, ratio);
    QFETCH(int, offset);
    QWidget parent;
    parent.resize(233, 161 + offset);
    QPalette white = parent.palette();
    white.setColor(QPalette::Window, Qt::white);
    parent.setPalette(white);
    auto *view = new WriteNoty(&parent);
    view->setGeometry(0, offset, 233, 161);
    view->setBackColor(Qt::white);
    parent.show();
    clsNota high = note(39, 0), low = note(17, 0);
    view->ViewNoty(0, &high, &low);

    QImage image(parent.size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    parent.render(&image);
    image = greys(image);

    // Above the first note three ledger lines, below the second three, and the staff's five, read
    // in a column where the ledger lines pass the head.
    const int y0 = view->OsnovaY() + offset;
    for (int slot = 0; slot < 2; ++slot) {
        const QRectF headInk = inkBounds(StaffPicture::Head).translated(view->layout().head(slot).topLeft);
        const auto runs = inkRuns(image, int((headInk.left() - 2) * ratio));
        QCOMPARE(runs.size(), 8);
        for (int i = 0; i < runs.size(); ++i) {
            const int line = slot == 0 ? i - 3 : i; // staff lines from the top, negative above
            const auto [start, rows] = runs[i];
            const bool onStaff = line >= 0 && line <= 4;
            QCOMPARE(rows, onStaff ? lineThickness(ratio) : ledgerThickness(ratio));
            QVERIFY2(qAbs((start + rows / 2.0) / ratio - (y0 + 10 * line + 0.5)) <= 0.5, qPrintable(QString::number(i)));
            // The staff's lines crisp between the clef and the first head, the ledger lines to
            // the left of their head.
            const int left = onStaff ? int(std::ceil((view->OsnovaX() + 45) * ratio)) : int(std::ceil((headInk.left() - 3) * ratio));
            const int right = onStaff ? int((view->OsnovaX() + 80) * ratio) - 1 : int(headInk.left() * ratio) - 2;
            QVERIFY(crispRows(image, start, rows, left, right));
        }
    }
}

void TestStaffDrawing::glyphsAreAntiAliased_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TestStaffDrawing::glyphsAreAntiAliased()
{
    // Smooth edges take many grey levels between paper and ink, in every glyph.
    QFETCH(qreal, ratio);
    auto view = mainView();
    const clsNota a = note(25, -2), b = note(25, 0);
    const clsNota c = note(33, 1), d = note(21, 2);
    const clsNota e = note(26, -1), f = note(27, 0);
    const std::pair<StaffPicture, int> wanted[] = {
        {StaffPicture::Treble, 40}, {StaffPicture::Head, 20}, {StaffPicture::DoubleFlat, 15},
        {StaffPicture::Natural, 15}, {StaffPicture::Sharp, 10}, {StaffPicture::DoubleSharp, 10},
        {StaffPicture::Flat, 15}};
    for (const auto &[picture, minimum] : wanted) {
        bool found = false;
        for (const auto &[n1, n2] : {std::pair{&a, &b}, std::pair{&c, &d}, std::pair{&e, &f}}) {
            view->ViewNoty(0, n1, n2);
            const auto glyphs = glyphsWhere(*view, [wantedPicture = picture](const PlacedGlyph &g) { return g.picture == wantedPicture; });
            if (glyphs.empty())
                continue;
            found = true;
            const QImage image = renderOnly(*view, ratio, {glyphs.front()});
            std::set<int> levels;
            const QRect box = deviceBox(glyphs.front(), ratio);
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    levels.insert(darkness(image, x, y));
            QVERIFY2(int(levels.size()) >= minimum, qPrintable(QStringLiteral("%1: %2 levels").arg(int(picture)).arg(levels.size())));
            break;
        }
        QVERIFY(found);
    }
}

void TestStaffDrawing::accidentalsAtLilyPondsWeights()
{
    // Drawn at LilyPond's own proportions and weights, measured in staff spaces at 80 pixels to
    // the space: the sharp 1.1 spaces wide (LilyPond's), and the double flat's two stems as heavy
    // as the flat's, 0.2 spaces as LilyPond draws both.
    constexpr qreal ratio = 8; // ten logical pixels to the space
    auto drawn = [](StaffPicture picture) {
        QImage image(pictureSize(picture) * ratio, QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paintPicture(painter, picture, QPoint(0, 0));
        }
        return greys(image);
    };
    // The strokes, in spaces, crossing the row a quarter of the ink's height down from its top.
    auto strokes = [&](StaffPicture picture) {
        const QImage image = drawn(picture);
        const QRectF ink = inkBounds(picture);
        const int y = int((ink.top() + ink.height() / 4) * ratio);
        QList<double> widths;
        double run = 0;
        for (int x = 0; x <= image.width(); ++x) {
            const int d = darkness(image, x, y);
            if (d >= 128)
                run += 1;
            else if (run > 0) {
                widths << run / (10 * ratio);
                run = 0;
            }
        }
        return widths;
    };
    const QList<double> flat = strokes(StaffPicture::Flat), doubleFlat = strokes(StaffPicture::DoubleFlat);
    QCOMPARE(flat.size(), 1);
    QCOMPARE(doubleFlat.size(), 2);
    QVERIFY2(qAbs(flat[0] - 0.2) <= 0.02, qPrintable(QString::number(flat[0])));
    for (double stem : doubleFlat)
        QVERIFY2(qAbs(stem - flat[0]) <= 0.1 * flat[0], qPrintable(QStringLiteral("%1 against %2").arg(stem).arg(flat[0])));
    const QRectF sharp = inkBounds(StaffPicture::Sharp);
    QVERIFY2(qAbs(sharp.width() / 10 - 1.1) <= 0.02, qPrintable(QString::number(sharp.width() / 10)));
    QVERIFY2(qAbs(sharp.height() / 10 - 3.0) <= 0.02, qPrintable(QString::number(sharp.height() / 10)));
    QCOMPARE(codePoint(StaffPicture::DoubleFlat), char32_t(0x1D12B));
}

void TestStaffDrawing::accidentalIcons_data()
{
    QTest::addColumn<int>("posuvka");
    QTest::addColumn<QSize>("size");
    QTest::newRow("double flat") << -2 << QSize(17, 27);
    QTest::newRow("flat") << -1 << QSize(11, 27);
    QTest::newRow("sharp") << 1 << QSize(12, 31);
    QTest::newRow("double sharp") << 2 << QSize(12, 11);
}

void TestStaffDrawing::accidentalIcons()
{
    // The staff's own glyphs at the device resolution asked for, in the palette's button text
    // colour, or in its disabled one for a disabled button.
    QFETCH(int, posuvka);
    QFETCH(QSize, size);
    QCOMPARE(accidentalIconSize(posuvka), size);
    const QIcon icon = accidentalIcon(posuvka);
    QVERIFY(!icon.isNull());
    const QPalette palette = QApplication::palette();
    for (qreal ratio : {1.0, 2.0}) {
        for (auto [mode, colour] : {std::pair{QIcon::Normal, palette.color(QPalette::Active, QPalette::ButtonText)},
                                    std::pair{QIcon::Disabled, palette.color(QPalette::Disabled, QPalette::ButtonText)}}) {
            const QPixmap pixmap = icon.pixmap(size, ratio, mode);
            QCOMPARE(pixmap.devicePixelRatio(), ratio);
            QCOMPARE(pixmap.size(), size * ratio);
            // The same picture as on the staff: the glyph of the accidental.
            const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            std::set<int> alphas;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    alphas.insert(qAlpha(p));
                    if (qAlpha(p) == 255)
                        QCOMPARE(QColor(p), colour);
                }
            QVERIFY(alphas.count(255) && alphas.size() >= 8);
        }
    }
    QVERIFY(accidentalIcon(0).isNull());
    QVERIFY(accidentalIcon(3).isNull());
}

void TestStaffDrawing::disabledButtonGreysItsIcon()
{
    // On a real button the glyph takes the colour its caption would take.
    const QPalette palette = QApplication::palette();
    QPushButton button;
    button.resize(49, 41);
    button.setIcon(accidentalIcon(-1));
    button.setIconSize(accidentalIconSize(-1));
    button.show();
    auto darkest = [&button] {
        const QImage image = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QColor best = Qt::white;
        for (int y = 10; y < 31; ++y)
            for (int x = 15; x < 34; ++x)
                if (qGray(image.pixel(x, y)) < qGray(best.rgb()))
                    best = image.pixelColor(x, y);
        return best;
    };
    QCOMPARE(darkest().rgb(), palette.color(QPalette::Active, QPalette::ButtonText).rgb());
    button.setEnabled(false);
    QCOMPARE(darkest().rgb(), palette.color(QPalette::Disabled, QPalette::ButtonText).rgb());

    // A button that marks its choice by being down draws the glyph in the ink it was given, enabled
    // or not, as its caption would keep its own colour.
    const QColor marked(255, 0, 0);
    button.setIcon(accidentalIcon(-1, marked));
    button.setCheckable(true);
    button.setChecked(true);
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    bool found = false;
    for (int y = 10; y < 31 && !found; ++y)
        for (int x = 15; x < 34 && !found; ++x)
            found = image.pixel(x, y) == marked.rgb();
    QVERIFY(found);
}

void TestStaffDrawing::keptGlyphsMatchFreshFills_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRect>("clip");
    // Black first and red after it, so that a kept picture of one ink is never drawn for another;
    // a translucent ink, an odd place, a clip through the glyphs and both 32-bit formats.
    QTest::newRow("black") << QImage::Format_RGB32 << QColor(Qt::black) << QPoint(0, 0) << QRect();
    QTest::newRow("red") << QImage::Format_RGB32 << QColor(255, 0, 0) << QPoint(0, 0) << QRect();
    QTest::newRow("black again, premultiplied") << QImage::Format_ARGB32_Premultiplied << QColor(Qt::black)
                                                << QPoint(0, 0) << QRect();
    QTest::newRow("translucent") << QImage::Format_ARGB32_Premultiplied << QColor(0, 0, 128, 100)
                                 << QPoint(0, 0) << QRect();
    QTest::newRow("odd place") << QImage::Format_RGB32 << QColor(Qt::black) << QPoint(97, 53) << QRect();
    QTest::newRow("clipped") << QImage::Format_RGB32 << QColor(Qt::black) << QPoint(3, 1) << QRect(5, 4, 13, 9);
}

void TestStaffDrawing::keptGlyphsMatchFreshFills()
{
    // Every glyph drawn twice on the same busy background: once as the staff view draws it
    // (from its kept picture) and once filled afresh; the pixels must agree, with the painter
    // moved to the place as a widget's painter in a backing store is.
    QFETCH(QImage::Format, format);
    QFETCH(QColor, ink);
    QFETCH(QPoint, at);
    QFETCH(QRect, clip);
    const QList<StaffPicture> glyphs{StaffPicture::Treble, StaffPicture::CClef, StaffPicture::Bass,
                                     StaffPicture::Head, StaffPicture::Sharp, StaffPicture::DoubleSharp,
                                     StaffPicture::Flat, StaffPicture::DoubleFlat, StaffPicture::Natural};
    for (StaffPicture picture : glyphs) {
        const QSize box = pictureSize(picture);
        QImage kept(box + QSize(160, 100), format);
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x)
                kept.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256));
        QImage fresh = kept;
        for (auto [image, afresh] : {std::pair{&kept, false}, std::pair{&fresh, true}}) {
            QPainter painter(image);
            painter.translate(at);
            if (!clip.isNull())
                painter.setClipRect(clip);
            for (int i = 0; i < 3; ++i) {
                const QPoint topLeft(7 + i * (box.width() + 5), 11 + i * 13);
                if (afresh)
                    paintPictureAfresh(painter, picture, topLeft, ink);
                else
                    paintPicture(painter, picture, topLeft, ink);
            }
        }
        QVERIFY2(kept == fresh, qPrintable(QStringLiteral("picture %1").arg(static_cast<int>(picture))));
    }
}

QTEST_MAIN(TestStaffDrawing)
#include "tst_staffdrawing.moc"
