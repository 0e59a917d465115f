// The staff view's layout and drawing: where the staff, clefs, heads, ledger lines, accidentals
// and naturals go, what a refused note leaves behind, the printed line and the background. How the
// pictures themselves look is in tst_staffdrawing.

#include "ui/messages.h"
#include "staff/WriteNoty.h"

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

void draw(WriteNoty &view, int key, const QString &first, const QString &second)
{
    const clsNota a = parseNote(first);
    const clsNota b = parseNote(second);
    view.ViewNoty(static_cast<std::int16_t>(key), &a, &b);
}

QList<const StaffImage *> allImages(const WriteNoty &view)
{
    QList<const StaffImage *> images{&view.imgOsnova, &view.imgNota[0], &view.imgNota[1]};
    for (const StaffImage *symbol : view.Symboly)
        images << symbol;
    return images;
}

// "name left,top" of every shown image but the staff, sorted.
QStringList shown(const WriteNoty &view)
{
    QStringList out;
    for (const StaffImage *image : allImages(view)) {
        if (image->Visible && image != &view.imgOsnova)
            out << QStringLiteral("%1 %2,%3").arg(image->name).arg(image->Left).arg(image->Top);
    }
    out.sort();
    return out;
}

QStringList visibility(const WriteNoty &view)
{
    QStringList out;
    for (const StaffImage *image : allImages(view))
        out << image->name + (image->Visible ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
    return out;
}

QStringList places(const WriteNoty &view)
{
    QStringList out;
    for (const StaffImage *image : allImages(view))
        out << QStringLiteral("%1 %2,%3").arg(image->name).arg(image->Left).arg(image->Top);
    return out;
}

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
    void extremeHeadsOnScreen();
    void nextDrawingReplacesThePrevious();
    void cClefMoves();
    void refused_data();
    void refused();
    void refusalKeepsWhatItMoved();

    void printTextPosition_data();
    void printTextPosition();
    void printedTextSurvivesRepaints();
    void keptTextLayoutsDrawAsDrawText_data();
    void keptTextLayoutsDrawAsDrawText();
    void backColor();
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
    QCOMPARE(view.OsnovaY, 79);
    QCOMPARE(view.imgNota[0].Top, 79 - 5);
    QCOMPARE(view.imgKey[0].Top, 79 - 18);
}

void TestWriteNoty::startUp()
{
    WriteNoty view;
    QStringList names;
    for (const StaffImage *symbol : view.Symboly)
        names << symbol->name;
    QCOMPARE(names, (QStringList{"imgSharp(0)", "imgDblSharp(0)", "imgOdrazka(0)", "imgSharp(1)",
                                 "imgDblSharp(1)", "imgOdrazka(1)", "imgKey(0)", "imgKey(1)", "imgKey(2)",
                                 "imgBe(0)", "imgBe(1)", "imgBe(2)", "imgBe(3)", "imgLinka(0)",
                                 "imgLinka(1)", "imgLinka(2)", "imgLinka(3)", "imgLinka(4)", "imgLinka(5)"}));
    QCOMPARE(visibility(view).filter(QStringLiteral(" shown")), QStringList{"imgOsnova shown"});
    QCOMPARE(QSize(view.imgBe[3].Width, view.imgBe[3].Height), QSize(10, 24));
    QCOMPARE(QSize(view.imgLinka[5].Width, view.imgLinka[5].Height), QSize(24, 1));
    QCOMPARE(view.imgLinka[5].picture, view.imgLinka[0].picture);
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
    QFETCH(QSize, size);
    QFETCH(int, x);
    QFETCH(int, y);
    auto view = mainView();
    draw(*view, 0, QStringLiteral("25#"), QStringLiteral("36"));
    const int head0Top = view->imgNota[0].Top;
    const int sharpTop = view->imgSharp[0].Top;
    view->resize(size);
    QCOMPARE(view->OsnovaX, x);
    QCOMPARE(view->OsnovaY, y);
    const QStringList expected{
        QStringLiteral("imgOsnova %1,%2").arg(x).arg(y),
        QStringLiteral("imgNota(0) %1,%2").arg(x + 80).arg(head0Top),
        QStringLiteral("imgNota(1) %1,%2").arg(x + 155).arg(view->imgNota[1].Top),
        QStringLiteral("imgSharp(0) %1,%2").arg(x + 66).arg(sharpTop),
        QStringLiteral("imgDblSharp(0) %1,").arg(x + 66),
        QStringLiteral("imgOdrazka(0) %1,").arg(x + 141),
        QStringLiteral("imgSharp(1) %1,").arg(x + 141),
        QStringLiteral("imgDblSharp(1) %1,").arg(x + 141),
        QStringLiteral("imgOdrazka(1) %1,").arg(x + 127),
        QStringLiteral("imgKey(0) %1,%2").arg(x + 5).arg(y - 18),
        QStringLiteral("imgKey(1) %1,%2").arg(x + 2).arg(y),
        QStringLiteral("imgKey(2) %1,%2").arg(x + 3).arg(y + 1),
        QStringLiteral("imgBe(0) %1,").arg(x + 66),
        QStringLiteral("imgBe(1) %1,").arg(x + 52),
        QStringLiteral("imgBe(2) %1,").arg(x + 141),
        QStringLiteral("imgBe(3) %1,").arg(x + 127),
        QStringLiteral("imgLinka(0) %1,").arg(x + 77),
        QStringLiteral("imgLinka(1) %1,").arg(x + 77),
        QStringLiteral("imgLinka(2) %1,").arg(x + 77),
        QStringLiteral("imgLinka(3) %1,").arg(x + 152),
        QStringLiteral("imgLinka(4) %1,").arg(x + 152),
        QStringLiteral("imgLinka(5) %1,").arg(x + 152),
    };
    const QStringList actual = places(*view);
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(actual[i].startsWith(expected[i]), qPrintable(actual[i] + " vs " + expected[i]));
}

void TestWriteNoty::resizeStops_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("narrower than the staff") << QSize(200, 300) << -7 << 79;
    QTest::newRow("lower than two staves") << QSize(253, 81) << 19 << -1;
}

void TestWriteNoty::resizeStops()
{
    QFETCH(QSize, size);
    QFETCH(int, x);
    QFETCH(int, y);
    auto view = mainView();
    draw(*view, 1, QStringLiteral("26"), QStringLiteral("20#"));
    const QStringList before = places(*view);
    view->resize(size);
    QCOMPARE(view->OsnovaX, x);
    QCOMPARE(view->OsnovaY, y);
    QCOMPARE(places(*view), before);
}

void TestWriteNoty::drawing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("expected");

    // In the main window's instance: heads at x 89 and 164, a head's top at 74 + 5 steps below
    // the top line; accidentals at 75 (61) and 150 (136).
    QTest::newRow("F sharp then F: one natural") << 0 << "25#" << "32"
        << QStringList{"imgKey(0) 14,61", "imgNota(0) 89,109", "imgNota(1) 164,74", "imgOdrazka(0) 150,63",
                       "imgSharp(0) 75,101"};
    QTest::newRow("F double sharp then F: two naturals") << 0 << "25x" << "32"
        << QStringList{"imgDblSharp(0) 75,110", "imgKey(0) 14,61", "imgNota(0) 89,109", "imgNota(1) 164,74",
                       "imgOdrazka(0) 150,63", "imgOdrazka(1) 136,63"};
    QTest::newRow("flat cancelled") << 0 << "25b" << "32"
        << QStringList{"imgBe(0) 75,97", "imgKey(0) 14,61", "imgNota(0) 89,109", "imgNota(1) 164,74",
                       "imgOdrazka(0) 150,63"};
    QTest::newRow("double flat cancelled") << 0 << "25bb" << "32"
        << QStringList{"imgBe(0) 75,97", "imgBe(1) 61,97", "imgKey(0) 14,61", "imgNota(0) 89,109",
                       "imgNota(1) 164,74", "imgOdrazka(0) 150,63", "imgOdrazka(1) 136,63"};
    QTest::newRow("cancelled an octave lower") << 0 << "32#" << "25"
        << QStringList{"imgKey(0) 14,61", "imgNota(0) 89,74", "imgNota(1) 164,109", "imgOdrazka(0) 150,98",
                       "imgSharp(0) 75,66"};
    QTest::newRow("plain then sharp: its own sharp") << 0 << "25" << "32#"
        << QStringList{"imgKey(0) 14,61", "imgNota(0) 89,109", "imgNota(1) 164,74", "imgSharp(1) 150,66"};
    QTest::newRow("another letter gets no natural") << 0 << "25#" << "33"
        << QStringList{"imgKey(0) 14,61", "imgNota(0) 89,109", "imgNota(1) 164,69", "imgSharp(0) 75,101"};
    QTest::newRow("hidden first still cancels") << 0 << "h25#" << "32"
        << QStringList{"imgKey(0) 14,61", "imgNota(1) 164,74", "imgOdrazka(0) 150,63"};
    QTest::newRow("second hidden") << 0 << "25#" << "h32"
        << QStringList{"imgKey(0) 14,61", "imgNota(0) 89,109", "imgSharp(0) 75,101"};
    QTest::newRow("both hidden: bass clef only") << 2 << "h" << "h" << QStringList{"imgKey(2) 12,80"};
    QTest::newRow("no clef for key 4") << 4 << "h" << "h" << QStringList{};
    QTest::newRow("alto") << 1 << "26" << "20#"
        << QStringList{"imgKey(1) 11,79", "imgNota(0) 89,74", "imgNota(1) 164,104", "imgSharp(1) 150,96"};
    QTest::newRow("tenor") << 3 << "24b" << "16x"
        << QStringList{"imgBe(0) 75,62", "imgDblSharp(1) 150,115", "imgKey(1) 11,69", "imgNota(0) 89,74",
                       "imgNota(1) 164,114"};
    QTest::newRow("flats of both notes") << 0 << "30bb" << "28b"
        << QStringList{"imgBe(0) 75,72", "imgBe(1) 61,72", "imgBe(2) 150,82", "imgKey(0) 14,61",
                       "imgNota(0) 89,84", "imgNota(1) 164,94"};
    QTest::newRow("second double flat") << 2 << "20" << "13bb"
        << QStringList{"imgBe(2) 150,97", "imgBe(3) 136,97", "imgKey(2) 12,80", "imgNota(0) 89,74",
                       "imgNota(1) 164,109"};
}

void TestWriteNoty::drawing()
{
    QFETCH(int, key);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, expected);
    MessageLog messages;
    auto view = mainView();
    draw(*view, key, first, second);
    QCOMPARE(shown(*view), expected);
    QVERIFY(view->imgOsnova.Visible);
    QCOMPARE(messages.texts, QStringList{});
}

void TestWriteNoty::ledgerLines_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("steps"); // above the top staff line, negative below
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("+1 none") << 0 << 0 << 1 << QStringList{};
    QTest::newRow("+2 one") << 0 << 0 << 2 << QStringList{"imgLinka(0) 86,69"};
    QTest::newRow("+3 one") << 0 << 0 << 3 << QStringList{"imgLinka(0) 86,69"};
    QTest::newRow("+7 three") << 0 << 0 << 7
        << QStringList{"imgLinka(0) 86,69", "imgLinka(1) 86,59", "imgLinka(2) 86,49"};
    QTest::newRow("-9 none") << 0 << 0 << -9 << QStringList{};
    QTest::newRow("-10 one") << 0 << 0 << -10 << QStringList{"imgLinka(0) 86,129"};
    QTest::newRow("-11 one") << 0 << 0 << -11 << QStringList{"imgLinka(0) 86,129"};
    QTest::newRow("-15 three") << 0 << 0 << -15
        << QStringList{"imgLinka(0) 86,129", "imgLinka(1) 86,139", "imgLinka(2) 86,149"};
    QTest::newRow("second note +7, bass") << 2 << 1 << 7
        << QStringList{"imgLinka(3) 161,69", "imgLinka(4) 161,59", "imgLinka(5) 161,49"};
    QTest::newRow("second note -12, alto") << 1 << 1 << -12
        << QStringList{"imgLinka(3) 161,129", "imgLinka(4) 161,139"};
}

void TestWriteNoty::ledgerLines()
{
    QFETCH(int, key);
    QFETCH(int, slot);
    QFETCH(int, steps);
    QFETCH(QStringList, lines);
    const int topLine[] = {32, 26, 20, 24};
    auto view = mainView();
    const QString note = QString::number(topLine[key] + steps);
    draw(*view, key, slot == 0 ? note : QStringLiteral("h"), slot == 0 ? QStringLiteral("h") : note);
    QCOMPARE(shown(*view).filter(QStringLiteral("imgLinka")), lines);
    QCOMPARE(view->imgNota[slot].Top, 74 - 5 * steps);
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
    QCOMPARE(shown(*view), QStringList{"imgKey(1) 11,69"});
}

void TestWriteNoty::cClefMoves()
{
    auto view = mainView();
    draw(*view, 3, QStringLiteral("h"), QStringLiteral("h"));
    QCOMPARE(QPoint(view->imgKey[1].Left, view->imgKey[1].Top), QPoint(11, 69));
    draw(*view, 1, QStringLiteral("h"), QStringLiteral("h"));
    QCOMPARE(QPoint(view->imgKey[1].Left, view->imgKey[1].Top), QPoint(11, 79));
    draw(*view, 3, QStringLiteral("h"), QStringLiteral("h"));
    view->resize(300, 200); // back to the alto place of the new staff
    QCOMPARE(QPoint(view->imgKey[1].Left, view->imgKey[1].Top), QPoint(45, 118));
    draw(*view, 3, QStringLiteral("h"), QStringLiteral("h"));
    QCOMPARE(QPoint(view->imgKey[1].Left, view->imgKey[1].Top), QPoint(45, 108));
}

void TestWriteNoty::refused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("messages");

    const QString high = QStringLiteral("Sluchovka|Lituji, příliš vysoký tón.");
    const QString low = QStringLiteral("Sluchovka|Lituji, příliš nízký tón.");
    QTest::newRow("treble +8") << 0 << "40" << "32" << QStringList{high};
    QTest::newRow("treble -16") << 0 << "16" << "32" << QStringList{low};
    QTest::newRow("bass +8") << 2 << "28" << "h" << QStringList{high};
    QTest::newRow("alto -16") << 1 << "10" << "h" << QStringList{low};
    QTest::newRow("second refused") << 0 << "25#" << "40" << QStringList{high};
    QTest::newRow("visible note without a letter") << 0 << "?" << "32"
        << QStringList{"Chyba|Nebyl určen název noty.", low};
}

void TestWriteNoty::refused()
{
    QFETCH(int, key);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, messages);
    auto view = mainView();
    draw(*view, 1, QStringLiteral("26b"), QStringLiteral("19"));
    const QStringList before = visibility(*view);

    MessageLog log;
    draw(*view, key, first, second);
    QCOMPARE(log.texts, messages);
    for (MessageIcon icon : log.icons)
        QCOMPARE(icon, MessageIcon::Error);
    QCOMPARE(visibility(*view), before);
}

void TestWriteNoty::refusalKeepsWhatItMoved()
{
    // Refused at the second note of a tenor drawing: the C clef and the first head have moved
    // already, but nothing is shown or hidden.
    MessageLog log;
    auto view = mainView();
    draw(*view, 1, QStringLiteral("h"), QStringLiteral("h"));
    draw(*view, 3, QStringLiteral("22#"), QStringLiteral("32"));
    QCOMPARE(log.texts.size(), 1);
    QCOMPARE(shown(*view), QStringList{"imgKey(1) 11,69"});
    QCOMPARE(view->imgNota[0].Top, 84);
    QVERIFY(!view->imgNota[0].Visible);
    QCOMPARE(view->imgSharp[0].Top, 76);
    QVERIFY(!view->imgSharp[0].Visible);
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
    QTest::addColumn<bool>("aheadOnly"); // before was only laid out ahead, never printed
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
        view->prepareText(before);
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

QTEST_MAIN(TestWriteNoty)
#include "tst_writenoty.moc"
