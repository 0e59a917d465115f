// The staff view's layout and drawing: where the staff, clefs, heads, ledger lines, accidentals
// and naturals go, what a refused note leaves behind, the printed line, the background and what a
// screen reader is told. How the
// pictures themselves look is in tst_staffdrawing.

#include "ui/messages.h"
#include "music/notenames.h"
#include "staff/WriteNoty.h"

#include <QAccessible>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <memory>

using namespace sluchovka;

namespace {

// The main window's instance: OsnovaX 9, OsnovaY 79.
std::unique_ptr<WriteNoty> mainView()
{
    auto view = std::make_unique<WriteNoty>();
    view->resize(233, 161);
    view->show(); // delivers the pending resize
    return view;
}

// "25" AbsVyska 25, with a trailing "#", "x", "b" or "bb" for its accidental; a leading "h"
// hides it; "h" alone is a fresh hidden note and "?" a fresh visible one (no letter).
clsNota parseNote(QString token)
{
    clsNota nota;
    if (token.startsWith(QLatin1Char('h'))) {
        nota.setHide(true);
        token.remove(0, 1);
    }
    if (token.isEmpty() || token == QLatin1String("?"))
        return nota;
    int posuvka = 0;
    if (token.endsWith(QLatin1String("bb")))
        posuvka = -2;
    else if (token.endsWith(QLatin1Char('b')))
        posuvka = -1;
    else if (token.endsWith(QLatin1Char('#')))
        posuvka = 1;
    else if (token.endsWith(QLatin1Char('x')))
        posuvka = 2;
    while (!token.isEmpty() && !token.back().isDigit())
        token.chop(1);
    nota.setAbsVyska(static_cast<std::int16_t>(token.toInt()));
    nota.setPosuvka(static_cast<std::int16_t>(posuvka));
    return nota;
}

// The refusal the view returns, empty when it drew.
QString draw(WriteNoty &view, int key, const QString &first, const QString &second)
{
    const clsNota a = parseNote(first);
    const clsNota b = parseNote(second);
    return view.ViewNoty(static_cast<std::int16_t>(key), &a, &b);
}

const char *pictureName(StaffPicture picture)
{
    switch (picture) {
    case StaffPicture::Treble: return "Treble";
    case StaffPicture::CClef: return "CClef";
    case StaffPicture::Bass: return "Bass";
    case StaffPicture::Head: return "Head";
    case StaffPicture::Sharp: return "Sharp";
    case StaffPicture::DoubleSharp: return "DoubleSharp";
    case StaffPicture::Flat: return "Flat";
    case StaffPicture::DoubleFlat: return "DoubleFlat";
    case StaffPicture::Natural: return "Natural";
    case StaffPicture::None: break;
    }
    return "None";
}

// "Head(0) 89,109" for every glyph of the layout (the clef without a note), sorted.
QStringList shown(const StaffLayout &layout)
{
    QStringList out;
    for (const PlacedGlyph &glyph : layout.glyphs) {
        QString name = QString::fromLatin1(pictureName(glyph.picture));
        if (glyph.note >= 0)
            name += QStringLiteral("(%1)").arg(glyph.note);
        out << QStringLiteral("%1 %2,%3").arg(name).arg(glyph.topLeft.x()).arg(glyph.topLeft.y());
    }
    out.sort();
    return out;
}

QStringList shown(const WriteNoty &view) { return shown(view.layout()); }

// The main window's instance.
const StaffFrame kMainFrame{{9, 79}, 233};

StaffLayout layOut(int key, const QString &first, const QString &second, const StaffFrame &frame = kMainFrame)
{
    const clsNota a = parseNote(first);
    const clsNota b = parseNote(second);
    return layoutStaff(frame, static_cast<std::int16_t>(key), &a, &b);
}

// The pixel row a rule is centred on.
int ruleRow(const QRectF &rule) { return qRound(rule.center().y() - 0.5); }

// Records every message box as "title|text" and answers OK.
class MessageLog {
public:
    MessageLog()
    {
        m_previous = setMessageHandler([this](const Message &request) {
            texts << request.title + QLatin1Char('|') + request.text;
            icons << request.icon;
            return Answer::No;
        });
    }
    ~MessageLog() { setMessageHandler(m_previous); }
    QStringList texts;
    QList<MessageIcon> icons;

private:
    MessageHandler m_previous;
};

QImage render(WriteNoty &view, qreal ratio = 1)
{
    QImage image(QSize(view.width(), view.height()) * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    view.render(&image);
    return image;
}

// Whether any pixel in the rectangle differs from the colour.
int pixelsOtherThan(const QImage &image, const QRect &rect, QColor colour)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y).rgb() != colour.rgb())
                ++count;
    return count;
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestWriteNoty : public QObject {
    Q_OBJECT

private slots:
    void startUp();
    void resize_data();
    void resize();
    void resizeStops_data();
    void resizeStops();
    void drawingBeforeFirstShow();

    void drawing_data();
    void drawing();
    void ledgerLines_data();
    void ledgerLines();
    void ledgerLinesClearTheSigns_data();
    void ledgerLinesClearTheSigns();
    void extremeHeadsOnScreen();
    void nextDrawingReplacesThePrevious();
    void cClefMoves();
    void refused_data();
    void refused();

    void printTextPosition_data();
    void printTextPosition();
    void printedTextClearsTheHighestSign_data();
    void printedTextClearsTheHighestSign();
    void printedTextSurvivesRepaints();
    void keptTextLayoutsDrawAsDrawText_data();
    void keptTextLayoutsDrawAsDrawText();
    void preparedDrawingsLookAsDrawnAfresh_data();
    void preparedDrawingsLookAsDrawnAfresh();
    void backColor();

    void spokenStaff_data();
    void spokenStaff();
    void screenReaderHearsEachTask();
};

void TestWriteNoty::drawingBeforeFirstShow()
{
    // A window may draw its first task before it is shown: the staff is sited all the same.
    WriteNoty view;
    view.resize(233, 161);
    clsNota f;
    f.setAbsVyska(32);
    clsNota hidden;
    hidden.setHide(true);
    view.ViewNoty(0, &f, &hidden);
    QCOMPARE(view.OsnovaY(), 79);
    QCOMPARE(shown(view), (QStringList{"Head(0) 89,74", "Treble 14,61"}));
}

void TestWriteNoty::startUp()
{
    // A bare staff without a clef, in the button face.
    WriteNoty view;
    QVERIFY(view.layout().glyphs.empty());
    QCOMPARE(view.layout().staffLines.size(), std::size_t(5));
    QVERIFY(view.layout().ledgerLines.empty());
    QCOMPARE(view.BackColor(), view.palette().color(QPalette::Button));
}

void TestWriteNoty::resize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("main window") << QSize(233, 161) << 9 << 79;
    QTest::newRow("just fits") << QSize(214, 82) << 0 << 0;
    QTest::newRow("odd spare width truncates") << QSize(215, 100) << 0 << 18;
    QTest::newRow("large") << QSize(300, 200) << 43 << 118;
}

void TestWriteNoty::resize()
{
    // The staff is centred across and stands its height above the bottom; the whole drawing moves
    // with it, the tenor's C clef too.
    QFETCH(QSize, size);
    QFETCH(int, x);
    QFETCH(int, y);
    auto view = mainView();
    draw(*view, 3, QStringLiteral("22#"), QStringLiteral("30"));
    const StaffLayout before = view->layout();
    view->resize(size);
    QCOMPARE(view->OsnovaX(), x);
    QCOMPARE(view->OsnovaY(), y);
    QCOMPARE(view->layout(), layOut(3, QStringLiteral("22#"), QStringLiteral("30"), {{x, y}, size.width()}));
    QCOMPARE(view->layout().staffLines.front().topLeft() - before.staffLines.front().topLeft(), QPointF(x - 9, y - 79));
}

void TestWriteNoty::resizeStops_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("narrower than the staff") << QSize(200, 300);
    QTest::newRow("lower than two staves") << QSize(253, 81);
}

void TestWriteNoty::resizeStops()
{
    // Without room for the staff, nothing moves.
    QFETCH(QSize, size);
    auto view = mainView();
    draw(*view, 1, QStringLiteral("26"), QStringLiteral("20#"));
    const StaffLayout before = view->layout();
    view->resize(size);
    QCOMPARE(view->OsnovaX(), 9);
    QCOMPARE(view->OsnovaY(), 79);
    QCOMPARE(view->layout(), before);
}

void TestWriteNoty::drawing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("expected");

    // In the main window's instance: heads at x 89 and 164, a head's top at 74 + 5 steps below
    // the top line; accidentals in the design's pictures at 75 and 150, naturals at 150 (136),
    // each box moved by as much as LilyPond's glyph outgrows the picture up or to the left (the
    // sharp's one pixel left and two up, the double flat's six left: it stands in the flat's
    // picture).
    QTest::newRow("F sharp then F: one natural") << 0 << "25#" << "32"
        << QStringList{"Head(0) 89,109", "Head(1) 164,74", "Natural(1) 150,63", "Sharp(0) 74,99", "Treble 14,61"};
    QTest::newRow("F double sharp then F: two naturals") << 0 << "25x" << "32"
        << QStringList{"DoubleSharp(0) 74,109", "Head(0) 89,109", "Head(1) 164,74", "Natural(1) 136,63",
                       "Natural(1) 150,63", "Treble 14,61"};
    QTest::newRow("flat cancelled") << 0 << "25b" << "32"
        << QStringList{"Flat(0) 75,95", "Head(0) 89,109", "Head(1) 164,74", "Natural(1) 150,63", "Treble 14,61"};
    QTest::newRow("double flat cancelled") << 0 << "25bb" << "32"
        << QStringList{"DoubleFlat(0) 69,95", "Head(0) 89,109", "Head(1) 164,74", "Natural(1) 136,63",
                       "Natural(1) 150,63", "Treble 14,61"};
    QTest::newRow("cancelled an octave lower") << 0 << "32#" << "25"
        << QStringList{"Head(0) 89,74", "Head(1) 164,109", "Natural(1) 150,98", "Sharp(0) 74,64", "Treble 14,61"};
    QTest::newRow("plain then sharp: its own sharp") << 0 << "25" << "32#"
        << QStringList{"Head(0) 89,109", "Head(1) 164,74", "Sharp(1) 149,64", "Treble 14,61"};
    QTest::newRow("another letter gets no natural") << 0 << "25#" << "33"
        << QStringList{"Head(0) 89,109", "Head(1) 164,69", "Sharp(0) 74,99", "Treble 14,61"};
    QTest::newRow("hidden first still cancels") << 0 << "h25#" << "32"
        << QStringList{"Head(1) 164,74", "Natural(1) 150,63", "Treble 14,61"};
    QTest::newRow("second hidden") << 0 << "25#" << "h32"
        << QStringList{"Head(0) 89,109", "Sharp(0) 74,99", "Treble 14,61"};
    QTest::newRow("both hidden: bass clef only") << 2 << "h" << "h" << QStringList{"Bass 12,78"};
    QTest::newRow("no clef for key 4") << 4 << "h" << "h" << QStringList{};
    QTest::newRow("no clef for key -1") << -1 << "h" << "h" << QStringList{};
    QTest::newRow("alto") << 1 << "26" << "20#"
        << QStringList{"CClef 11,79", "Head(0) 89,74", "Head(1) 164,104", "Sharp(1) 149,94"};
    QTest::newRow("tenor") << 3 << "24b" << "16x"
        << QStringList{"CClef 11,69", "DoubleSharp(1) 149,114", "Flat(0) 75,60", "Head(0) 89,74", "Head(1) 164,114"};
    QTest::newRow("flats of both notes") << 0 << "30bb" << "28b"
        << QStringList{"DoubleFlat(0) 69,70", "Flat(1) 150,80", "Head(0) 89,84", "Head(1) 164,94", "Treble 14,61"};
    QTest::newRow("second double flat") << 2 << "20" << "13bb"
        << QStringList{"Bass 12,78", "DoubleFlat(1) 144,95", "Head(0) 89,74", "Head(1) 164,109"};
}

void TestWriteNoty::drawing()
{
    QFETCH(int, key);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, expected);
    MessageLog messages;
    const StaffLayout layout = layOut(key, first, second);
    QCOMPARE(shown(layout), expected);
    QVERIFY(layout.refusal.isEmpty());
    QCOMPARE(layout.staffLines.size(), std::size_t(5));
    // Every accidental and natural has its anchor on its head's middle row, and ends left of the
    // head's ledger lines; the clef comes first.
    for (const PlacedGlyph &glyph : layout.glyphs) {
        if (glyph.note < 0) {
            QCOMPARE(layout.glyphs.front(), glyph);
            continue;
        }
        QCOMPARE(glyph.anchor().y(), layout.head(glyph.note).anchor().y());
        if (glyph.picture != StaffPicture::Head)
            QVERIFY(glyph.topLeft.x() + inkBounds(glyph.picture).right()
                    <= layout.head(glyph.note).topLeft.x() + inkBounds(StaffPicture::Head).left() - 3.5);
    }
    QCOMPARE(messages.texts, QStringList{});

    // The view shows exactly that.
    auto view = mainView();
    draw(*view, key, first, second);
    QCOMPARE(view->layout(), layout);
}

void TestWriteNoty::ledgerLines_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("steps"); // above the top staff line, negative below
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("+1 none") << 0 << 0 << 1 << QList<int>{};
    QTest::newRow("+2 one") << 0 << 0 << 2 << QList<int>{69};
    QTest::newRow("+3 one") << 0 << 0 << 3 << QList<int>{69};
    QTest::newRow("+7 three") << 0 << 0 << 7 << QList<int>{69, 59, 49};
    QTest::newRow("-9 none") << 0 << 0 << -9 << QList<int>{};
    QTest::newRow("-10 one") << 0 << 0 << -10 << QList<int>{129};
    QTest::newRow("-11 one") << 0 << 0 << -11 << QList<int>{129};
    QTest::newRow("-15 three") << 0 << 0 << -15 << QList<int>{129, 139, 149};
    QTest::newRow("second note +7, bass") << 2 << 1 << 7 << QList<int>{69, 59, 49};
    QTest::newRow("second note -12, alto") << 1 << 1 << -12 << QList<int>{129, 139};
    QTest::newRow("tenor +4") << 3 << 1 << 4 << QList<int>{69, 59};
}

void TestWriteNoty::ledgerLinesClearTheSigns_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("sharp") << "34#" << "h";
    QTest::newRow("flat") << "34b" << "h";
    QTest::newRow("double sharp") << "35x" << "h";
    QTest::newRow("double flat") << "17bb" << "h";
    QTest::newRow("natural") << "h18b" << "18";
    QTest::newRow("two naturals") << "h38x" << "38";
    QTest::newRow("sharp over three lines") << "39#" << "h";
    QTest::newRow("flat under three lines") << "17b" << "h";
}

void TestWriteNoty::ledgerLinesClearTheSigns()
{
    // Every sign's ink ends 0.35 spaces before its head's, as LilyPond sets them; a ledger line
    // the sign reaches stops 0.18 spaces short of its ink (LilyPond: 0.14 to 0.18), and one it
    // does not reach keeps its full 0.4 spaces beyond the head.
    QFETCH(QString, first);
    QFETCH(QString, second);
    const StaffLayout layout = layOut(0, first, second);
    const int note = first.startsWith(QLatin1Char('h')) ? 1 : 0;
    const qreal headLeft = layout.head(note).topLeft.x() + inkBounds(StaffPicture::Head).left();
    QVERIFY(!layout.ledgerLines.empty());
    QRectF signs;
    for (const PlacedGlyph &glyph : layout.glyphsOf(note))
        if (glyph.picture != StaffPicture::Head) {
            const QRectF ink = inkBounds(glyph.picture).translated(glyph.topLeft);
            signs = signs.isNull() ? ink : signs.united(ink);
        }
    QVERIFY(!signs.isNull());
    QCOMPARE(headLeft - signs.right(), 3.5);
    bool shortened = false;
    for (const QRectF &line : layout.ledgerLines) {
        const bool reached = signs.top() < line.bottom() + 1.8 && signs.bottom() > line.top() - 1.8;
        shortened = shortened || reached;
        QCOMPARE(line.left(), reached ? signs.right() + 1.8 : headLeft - 4);
    }
    QVERIFY(shortened);
}

void TestWriteNoty::ledgerLines()
{
    // On every line position between the staff and the note, 0.14 spaces thick and reaching 0.4
    // spaces beyond the head's ink on either side.
    QFETCH(int, key);
    QFETCH(int, slot);
    QFETCH(int, steps);
    QFETCH(QList<int>, rows);
    const QString note = QString::number(topLineHeight(static_cast<std::int16_t>(key)) + steps);
    const StaffLayout layout = layOut(key, slot == 0 ? note : QStringLiteral("h"), slot == 0 ? QStringLiteral("h") : note);
    const PlacedGlyph head = layout.head(slot);
    QCOMPARE(head.topLeft.y(), 74 - 5 * steps);
    QList<int> actual;
    const QRectF ink = inkBounds(StaffPicture::Head).translated(head.topLeft);
    QVERIFY(ink.width() > 15);
    for (const QRectF &line : layout.ledgerLines) {
        actual << ruleRow(line);
        QCOMPARE(line.height(), 1.4);
        QCOMPARE(ink.left() - line.left(), 4.0);
        QCOMPARE(line.right() - ink.right(), 4.0);
    }
    QCOMPARE(actual, rows);
}

void TestWriteNoty::extremeHeadsOnScreen()
{
    // The highest drawable head starts at row 39, the lowest fills rows 149 to 159.
    auto view = mainView();
    view->setBackColor(Qt::white);
    draw(*view, 0, QStringLiteral("39"), QStringLiteral("17"));
    const QImage shot = render(*view);
    auto inkInColumns = [&](int y, int x0) {
        for (int x = x0; x < x0 + 18; ++x)
            if (shot.pixelColor(x, y) != QColor(Qt::white))
                return true;
        return false;
    };
    QVERIFY(!inkInColumns(38, 89));
    QVERIFY(inkInColumns(39, 89));
    for (int y = 149; y <= 159; ++y)
        QVERIFY2(inkInColumns(y, 164), qPrintable(QString::number(y)));
    QVERIFY(!inkInColumns(160, 164));
}

void TestWriteNoty::nextDrawingReplacesThePrevious()
{
    auto view = mainView();
    draw(*view, 0, QStringLiteral("39x"), QStringLiteral("25bb"));
    draw(*view, 3, QStringLiteral("h"), QStringLiteral("h"));
    QCOMPARE(shown(*view), QStringList{"CClef 11,69"});
    QVERIFY(view->layout().ledgerLines.empty());
}

void TestWriteNoty::cClefMoves()
{
    auto view = mainView();
    draw(*view, 3, QStringLiteral("h"), QStringLiteral("h"));
    QCOMPARE(shown(*view), QStringList{"CClef 11,69"});
    draw(*view, 1, QStringLiteral("h"), QStringLiteral("h"));
    QCOMPARE(shown(*view), QStringList{"CClef 11,79"});
    draw(*view, 3, QStringLiteral("h"), QStringLiteral("h"));
    view->resize(300, 200); // the tenor's place on the new staff
    QCOMPARE(shown(*view), QStringList{"CClef 45,108"});
}

void TestWriteNoty::refused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("messages"); // the note model's faults, as boxes
    QTest::addColumn<QString>("refusal");      // what the view returns for its caller to show

    const QString high = QStringLiteral("Lituji, příliš vysoký tón.");
    const QString low = QStringLiteral("Lituji, příliš nízký tón.");
    QTest::newRow("treble +8") << 0 << "40" << "32" << QStringList{} << high;
    QTest::newRow("treble -16") << 0 << "16" << "32" << QStringList{} << low;
    QTest::newRow("bass +8") << 2 << "28" << "h" << QStringList{} << high;
    QTest::newRow("alto -16") << 1 << "10" << "h" << QStringList{} << low;
    QTest::newRow("second refused") << 0 << "25#" << "40" << QStringList{} << high;
    QTest::newRow("second refused in the tenor") << 3 << "22#" << "32" << QStringList{} << high;
    QTest::newRow("visible note without a letter") << 0 << "?" << "32"
        << QStringList{"Chyba|Nebyl určen název noty."} << low;
}

void TestWriteNoty::refused()
{
    // A note beyond the clef's reach is refused: the view tells its caller why, opens no box of
    // its own, and keeps the whole drawing it showed: nothing of the refused one, not even its
    // clef, mixes into it.
    QFETCH(int, key);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, messages);
    QFETCH(QString, refusal);
    reportNoteFaultsAsMessages();
    auto view = mainView();
    QCOMPARE(draw(*view, 1, QStringLiteral("26b"), QStringLiteral("19")), QString());
    const StaffLayout before = view->layout();
    const QString told = view->spokenDescription();

    MessageLog log;
    QCOMPARE(draw(*view, key, first, second), refusal);
    QCOMPARE(log.texts, messages);
    for (MessageIcon icon : log.icons)
        QCOMPARE(icon, MessageIcon::Error);
    QCOMPARE(view->layout(), before);
    QCOMPARE(view->spokenDescription(), told);

    MessageLog again;
    const StaffLayout refused = layOut(key, first, second);
    QCOMPARE(refused.refusal, refusal);
    QVERIFY(refused.glyphs.empty());
}

void TestWriteNoty::printTextPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("interval name") << QStringLiteral("zvětšená sexta");
    QTest::newRow("short") << QStringLiteral("m.3");
    QTest::newRow("empty") << QString();
    QTest::newRow("wider than the view") << QStringLiteral("příliš široký text, který se nevejde do okna");
}

void TestWriteNoty::printTextPosition()
{
    QFETCH(QString, text);
    auto view = mainView();
    const QFont font = view->font();
    QCOMPARE(font.pixelSize(), 21);
    QVERIFY(font.bold());
    const QFontMetrics metrics(font);
    for (QChar c : QStringLiteral("ěščřžýáíéůúďťňĚŠČŘŽÝÁÍÉŮÚĎŤŇ"))
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));

    view->PrintText(text);
    view->PrintText(QStringLiteral("x"));
    QCOMPARE(view->printedLines().size(), std::size_t(2));
    const WriteNoty::PrintedLine line = view->printedLines().front();
    QCOMPARE(line.text, text);
    const int spare = 233 - metrics.horizontalAdvance(text);
    QCOMPARE(line.x, spare / 2); // truncated toward zero, also when the text is too wide
    QCOMPARE(line.y, 3);
    if (spare < 0)
        QVERIFY(line.x < 0);
    view->ClearText();
    QVERIFY(view->printedLines().empty());
}

void TestWriteNoty::keptTextLayoutsDrawAsDrawText_data()
{
    // What the view printed and laid out before the line under test, and how it changed since.
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("aheadOnly"); // before was only drawn ahead, never printed
    QTest::addColumn<int>("fontPixels"); // 0: the view's own font
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("interval name") << QString() << false << 0 << 233 << QStringLiteral("čistá kvarta");
    QTest::newRow("another text after it") << QStringLiteral("čistá kvarta") << false << 0 << 233
                                           << QStringLiteral("zvětšená sexta");
    QTest::newRow("the same text again") << QStringLiteral("malá tercie") << false << 0 << 233
                                         << QStringLiteral("malá tercie");
    QTest::newRow("laid out ahead") << QStringLiteral("velká tercie") << true << 0 << 233
                                    << QStringLiteral("velká tercie");
    QTest::newRow("laid out ahead, then a new font") << QStringLiteral("čistá kvinta") << true << 27 << 233
                                                     << QStringLiteral("čistá kvinta");
    QTest::newRow("a new font") << QStringLiteral("velká septima") << false << 27 << 233
                                << QStringLiteral("velká septima");
    QTest::newRow("a wider view") << QStringLiteral("malá sekunda") << false << 0 << 301
                                  << QStringLiteral("malá sekunda");
    QTest::newRow("wider than the view") << QString() << false << 0 << 233
                                         << QStringLiteral("příliš široký text, který se nevejde do okna");
}

void TestWriteNoty::keptTextLayoutsDrawAsDrawText()
{
    // A printed line is drawn from the layout the view keeps for it; it must look exactly as the
    // text drawn afresh with QPainter::drawText() on its baseline, and sit where the font it has
    // now centres it.
    QFETCH(QString, before);
    QFETCH(bool, aheadOnly);
    QFETCH(int, fontPixels);
    QFETCH(int, width);
    QFETCH(QString, text);
    auto view = mainView();
    view->setBackColor(QColor(255, 255, 0));
    if (aheadOnly) {
        view->prepareDrawing(-1, nullptr, nullptr, before, {QColor(255, 255, 0)});
    } else if (!before.isNull()) {
        view->PrintText(before);
        view->grab();
        view->ClearText();
    }
    if (fontPixels) {
        QFont font = view->font();
        font.setPixelSize(fontPixels);
        view->setFont(font);
    }
    view->resize(width, 161);
    view->PrintText(text);
    const QImage kept = view->grab().toImage();
    const WriteNoty::PrintedLine line = view->printedLines().front();
    QCOMPARE(line.x, (width - view->fontMetrics().horizontalAdvance(text)) / 2);

    view->ClearText();
    QImage fresh = view->grab().toImage();
    {
        QPainter painter(&fresh);
        painter.setFont(view->font());
        painter.setPen(view->palette().color(QPalette::ButtonText));
        painter.drawText(QPoint(line.x, line.y + painter.fontMetrics().ascent()), text);
    }
    QVERIFY(kept != view->grab().toImage()); // the line has ink
    QCOMPARE(kept, fresh);
}

void TestWriteNoty::preparedDrawingsLookAsDrawnAfresh_data()
{
    // A verdict's picture is drawn ahead for the drawing on show and the text it will print. What
    // changed between then and the verdict (nothing, or one thing the picture depends on), over
    // which background, in which palette.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("yellow"); // a right verdict's background, else the button face
    QTest::addColumn<bool>("dark");
    for (const bool dark : {false, true})
        for (const bool yellow : {false, true})
            for (const char *change : {"nothing", "another text", "another palette", "another size", "other notes",
                                       "another font"})
                QTest::addRow("%s, %s, %s", change, yellow ? "yellow" : "button face", dark ? "dark" : "light")
                    << QString::fromLatin1(change) << yellow << dark;
}

void TestWriteNoty::preparedDrawingsLookAsDrawnAfresh()
{
    QFETCH(QString, change);
    QFETCH(bool, yellow);
    QFETCH(bool, dark);
    QPalette darkPalette;
    darkPalette.setColor(QPalette::Button, QColor(49, 54, 59));
    darkPalette.setColor(QPalette::ButtonText, QColor(252, 252, 252));
    QPalette otherPalette;
    otherPalette.setColor(QPalette::Button, QColor(200, 220, 240));
    otherPalette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    const QString prepared = QStringLiteral("velká tercie");

    // The view as the verdict leaves it, with or without a picture drawn ahead.
    auto verdictShot = [&](bool ahead) {
        auto view = mainView();
        if (dark)
            view->setPalette(darkPalette);
        draw(*view, 0, QStringLiteral("25"), QStringLiteral("28#"));
        if (ahead) {
            const clsNota a = parseNote(QStringLiteral("25"));
            const clsNota b = parseNote(QStringLiteral("28#"));
            view->prepareDrawing(0, &a, &b, prepared,
                                 {yellow ? QColor(255, 255, 0) : view->palette().color(QPalette::Button)});
        }
        QString printed = prepared;
        if (change == QLatin1String("another text"))
            printed = QStringLiteral("malá tercie");
        else if (change == QLatin1String("another palette"))
            view->setPalette(otherPalette);
        else if (change == QLatin1String("another size"))
            view->resize(301, 161);
        else if (change == QLatin1String("other notes"))
            draw(*view, 0, QStringLiteral("25"), QStringLiteral("29"));
        else if (change == QLatin1String("another font")) {
            QFont font = view->font();
            font.setPixelSize(27);
            view->setFont(font);
        }
        if (yellow)
            view->setBackColor(QColor(255, 255, 0));
        view->PrintText(printed);
        return view->grab().toImage();
    };
    const QImage ahead = verdictShot(true);
    QCOMPARE(ahead, verdictShot(false));
}

void TestWriteNoty::printedTextSurvivesRepaints()
{
    auto view = mainView();
    const QColor yellow(255, 255, 0);
    view->setBackColor(yellow);
    const QRect band(0, 0, 233, 30); // above the treble clef and any ledger line
    QCOMPARE(pixelsOtherThan(render(*view), band, yellow), 0);

    view->PrintText(QStringLiteral("čistá kvarta"));
    draw(*view, 0, QStringLiteral("25"), QStringLiteral("28"));
    view->setBackColor(Qt::white);
    view->setBackColor(yellow);
    const QImage shot = render(*view);
    const WriteNoty::PrintedLine line = view->printedLines().front();
    const int width = view->fontMetrics().horizontalAdvance(line.text);
    // All ink of the line lies in its box, and there is plenty of it.
    QVERIFY(pixelsOtherThan(shot, band, yellow) > 100);
    QCOMPARE(pixelsOtherThan(shot, band, yellow),
             pixelsOtherThan(shot, QRect(line.x, line.y, width, 30 - line.y), yellow));
    // The text colour is the palette's button text.
    bool textColour = false;
    for (int x = line.x; x < line.x + width && !textColour; ++x)
        for (int y = line.y; y < 30 && !textColour; ++y)
            textColour = shot.pixelColor(x, y) == view->palette().color(QPalette::ButtonText);
    QVERIFY(textColour);

    view->ClearText();
    QCOMPARE(pixelsOtherThan(render(*view), band, yellow), 0);
    QVERIFY(pixelsOtherThan(render(*view), QRect(0, 30, 233, 131), yellow) > 0); // the drawing stays
}

void TestWriteNoty::backColor()
{
    auto view = mainView();
    QCoreApplication::processEvents();
    PaintCounter counter;
    view->installEventFilter(&counter);

    view->setBackColor(view->BackColor());
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    const QColor yellow(255, 255, 0);
    view->setBackColor(yellow);
    QCOMPARE(view->BackColor(), yellow);
    QCoreApplication::processEvents();
    QVERIFY(counter.paints > 0);
    const QImage shot = render(*view);
    QCOMPARE(shot.pixelColor(0, 0), yellow);
    QCOMPARE(shot.pixelColor(232, 160), yellow);

    // Qt paints nothing below a view that says it covers itself: only an opaque colour may, or a
    // partial repaint on screen would show what was there before through a translucent one.
    view->setBackColor(QColor(255, 255, 0, 128));
    QVERIFY(!view->testAttribute(Qt::WA_OpaquePaintEvent));
    view->setBackColor(yellow);
    QVERIFY(view->testAttribute(Qt::WA_OpaquePaintEvent));
}

void TestWriteNoty::printedTextClearsTheHighestSign_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("ratio");
    for (qreal ratio : {1.0, 2.0}) {
        QTest::addRow("double flat, descender, %g", ratio) << "39bb" << "32" << "malá septima" << ratio;
        QTest::addRow("flat, %g", ratio) << "39b" << "39" << "prima" << ratio;
        QTest::addRow("sharp, %g", ratio) << "25" << "39#" << "zvětšená sexta" << ratio;
        QTest::addRow("natural, %g", ratio) << "39#" << "39" << "zvětšená prima" << ratio;
        QTest::addRow("double sharp, accents, %g", ratio) << "39x" << "25" << "oktáva" << ratio;
        QTest::addRow("room to spare, %g", ratio) << "25bb" << "30" << "malá septima" << ratio;
    }
}

void TestWriteNoty::printedTextClearsTheHighestSign()
{
    // At least three rows of paper between the printed name's ink and the highest ink drawn below
    // it; the name keeps its place at the top when the drawing leaves room.
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, text);
    QFETCH(qreal, ratio);
    auto view = mainView();
    view->setBackColor(Qt::white);
    draw(*view, 0, first, second);
    const QImage drawing = render(*view, ratio);
    view->PrintText(text);
    const QImage printed = render(*view, ratio);
    int textBottom = -1, drawingTop = drawing.height();
    for (int y = 0; y < drawing.height(); ++y)
        for (int x = 0; x < drawing.width(); ++x) {
            if (printed.pixel(x, y) != drawing.pixel(x, y))
                textBottom = std::max(textBottom, y);
            if (drawing.pixel(x, y) != QColor(Qt::white).rgb())
                drawingTop = std::min(drawingTop, y);
        }
    QVERIFY(textBottom > 0);
    QVERIFY2(drawingTop - textBottom - 1 >= 3 * ratio,
             qPrintable(QStringLiteral("%1 rows between").arg(drawingTop - textBottom - 1)));
    if (first == QLatin1String("25bb"))
        QCOMPARE(view->printedLines().front().y, 3);
}

void TestWriteNoty::spokenStaff_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("treble") << 0 << "22" << "24" << ""
                            << "houslový klíč; c jednočárkované, e jednočárkované";
    QTest::newRow("accidentals") << 0 << "25#" << "28b" << ""
                                 << "houslový klíč; fis jednočárkované, b jednočárkované";
    QTest::newRow("low bass") << 2 << "13bb" << "7x" << "" << "basový klíč; Asas velké, Hisis kontra";
    QTest::newRow("hidden second note is not told") << 0 << "32bb" << "h25" << ""
                                                    << "houslový klíč; feses dvoučárkované";
    QTest::newRow("both hidden") << 1 << "h" << "h" << "" << "altový klíč";
    QTest::newRow("no clef") << 5 << "h" << "h" << "" << "";
    QTest::newRow("with the printed name") << 3 << "22" << "26" << "čistá kvinta"
                                           << "tenorový klíč; c jednočárkované, g jednočárkované; čistá kvinta";
}

void TestWriteNoty::spokenStaff()
{
    QFETCH(int, key);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    const clsNota a = parseNote(first);
    const clsNota b = parseNote(second);
    const std::vector<QString> texts = text.isEmpty() ? std::vector<QString>{} : std::vector<QString>{text};
    QCOMPARE(sluchovka::spokenStaff(static_cast<std::int16_t>(key), &a, &b, texts), spoken);
}

void TestWriteNoty::screenReaderHearsEachTask()
{
    // Through Qt's accessibility interface, as a screen reader reads the staff: a picture named in
    // Czech whose description follows every drawing and printed line. (Qt sends the change event
    // from the description's setter itself; an update handler sees it only where a platform's
    // accessibility bridge is active, which the offscreen platform never is.)
    auto view = mainView();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Graphic);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Notová osnova"));

    QStringList told;
    auto listen = [&] {
        const QString now = iface->text(QAccessible::Description);
        if (told.isEmpty() || told.back() != now)
            told << now;
    };
    draw(*view, 0, QStringLiteral("22"), QStringLiteral("24"));
    listen();
    view->PrintText(QStringLiteral("velká tercie"));
    listen();
    view->ClearText();
    listen();
    draw(*view, 2, QStringLiteral("13#"), QStringLiteral("h17")); // construct mode hides the second
    listen();
    {
        MessageLog refusal;
        draw(*view, 2, QStringLiteral("40"), QStringLiteral("h17"));
    }
    listen();
    QCOMPARE(told, (QStringList{
        "houslový klíč; c jednočárkované, e jednočárkované",
        "houslový klíč; c jednočárkované, e jednočárkované; velká tercie",
        "houslový klíč; c jednočárkované, e jednočárkované",
        "basový klíč; Ais velké",
    }));
}

QTEST_MAIN(TestWriteNoty)
#include "tst_writenoty.moc"
