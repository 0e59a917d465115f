// The window on a desktop's own palette and fonts: on a dark palette (KDE's Breeze Dark, or the
// one the platform gives, such as GTK's Adwaita-dark), at start and after the desktop switches to
// it while the program runs, everything a student reads stands out from what lies behind it, as
// WCAG 2 measures contrast, in pictures grabbed from the window; on the light palette the design's
// colours stay as they are; and a font the desktop forces on the program after it started changes
// nothing of the window.

#include "about/frmHelp.h"
#include "darkpalette.h"
#include "drilltestsupport.h"
#include "staff/WriteNoty.h"
#include "ui/appsetup.h"
#include "ui/uilook.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QtTest>

#include <cstdio>

using namespace sluchovka;
using namespace sluchovka::testing;

namespace {

// What a part of a picture shows: its most common colour (the background), the colour that stands
// out most from it (the ink: the middle of a stroke is full ink), and their contrast.
struct Figure {
    QColor ink;
    QColor back;
    double ratio = 0;
};

Figure measure(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb back = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            back = it.key();
        }
    Figure figure{QColor(back), QColor(back), 1};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(QColor(it.key()), QColor(back));
        if (ratio > figure.ratio) {
            figure.ratio = ratio;
            figure.ink = QColor(it.key());
        }
    }
    return figure;
}

QImage grabbed(QWidget &window)
{
    QApplication::processEvents();
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect placeOf(const QWidget &widget, const QWidget &window)
{
    return {widget.mapTo(&window, QPoint(0, 0)), widget.size()};
}

// The elements a student reads, measured through a task answered wrongly and one answered right.
// With `switchLater`, the window starts on the light palette and the desktop switches to
// `palette` once the first task shows; otherwise it starts on `palette`.
QMap<QString, Figure> figuresOn(const QPalette &palette, bool switchLater)
{
    const QPalette before = QApplication::palette();
    if (!switchLater)
        QApplication::setPalette(palette);
    QMap<QString, Figure> figures;
    {
        auto w = makeWindow();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return {};
        w->cmdStart_Click();
        setTask(*w, 0, 25, 1, 30, 0); // F sharp up to D, a minor sixth
        w->tmrTimer_Timer();
        if (switchLater)
            QApplication::setPalette(palette);
        WriteNoty &staff = w->staffView();
        auto own = [&w](const char *name) { return placeOf(*w->findChild<QLabel *>(QLatin1String(name)), *w); };
        QImage shot = grabbed(*w);
        figures[QStringLiteral("staff ink")] = measure(shot, placeOf(staff, *w));
        figures[QStringLiteral("clock")] = measure(shot, own("lblCasCount"));
        figures[QStringLiteral("task number")] = measure(shot, own("lblCisUkolu"));

        // Wrong: "Chyba!" and the interval's name on the button face.
        w->selectAnswer(AnswerGroup::Interval, 0);
        shot = grabbed(*w);
        const QRect staffPlace = placeOf(staff, *w);
        const auto textBand = [&] {
            const WriteNoty::PrintedLine line = staff.printedLines().front();
            return QRect(staffPlace.left(), staffPlace.top() + line.y, staffPlace.width(), 26);
        };
        figures[QStringLiteral("verdict")] = measure(shot, own("lblHodnoceni"));
        figures[QStringLiteral("staff text")] = measure(shot, textBand());
        figures[QStringLiteral("wrong counter")] = measure(shot, own("lblFalseCount"));

        // Right: the staff turns yellow with the name on it.
        while (w->drill().Prodleva() != -1)
            w->tmrTimer_Timer();
        setTask(*w, 0, 25, 1, 30, 0);
        w->selectAnswer(AnswerGroup::Quality, 1);
        w->selectAnswer(AnswerGroup::Interval, 5);
        shot = grabbed(*w);
        figures[QStringLiteral("staff text on yellow")] = measure(shot, textBand());
        figures[QStringLiteral("staff ink on yellow")] =
            measure(shot, staffPlace.adjusted(0, staff.OsnovaY() - 30, 0, 0));
        figures[QStringLiteral("right counter")] = measure(shot, own("lblRightCount"));
    }
    QApplication::setPalette(before);
    return figures;
}

const char *const kGrabArgument = "--grab-answered-window";

// The main window with a task answered right, as it looks now.
QImage answeredWindow()
{
    auto w = makeWindow();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return {};
    w->cmdStart_Click();
    setTask(*w, 0, 25, 1, 30, 0);
    w->selectAnswer(AnswerGroup::Quality, 1);
    w->selectAnswer(AnswerGroup::Interval, 5);
    return grabbed(*w);
}

QString described(const QMap<QString, Figure> &figures)
{
    QStringList lines;
    for (auto it = figures.cbegin(); it != figures.cend(); ++it)
        lines << QStringLiteral("%1: %2 on %3, %4:1")
                     .arg(it.key(), it->ink.name(), it->back.name())
                     .arg(it->ratio, 0, 'f', 2);
    return lines.join(QLatin1String("; "));
}

} // namespace

class TestDesktopLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lightLookKeepsTheDesignsColours();
    void darkPaletteReads_data();
    void darkPaletteReads();
    void switchingBackBringsTheLightLookBack();
    void helpCardCaptionsRead_data();
    void helpCardCaptionsRead();
    void desktopFontLeavesTheWindowAsItIs();
    void qt6ctFontLeavesTheWindowAsItIs();

private:
    QPalette m_light;   // the style's own light palette
    QPalette m_desktop; // what the platform gave at start
};

void TestDesktopLook::initTestCase()
{
    m_desktop = QApplication::palette();
    m_light = QApplication::style()->standardPalette();
    QApplication::setPalette(m_light);
}

void TestDesktopLook::lightLookKeepsTheDesignsColours()
{
    const QMap<QString, Figure> light = figuresOn(m_light, false);
    qInfo("light: %s", qPrintable(described(light)));
    const QColor windowText = m_light.color(QPalette::WindowText), buttonText = m_light.color(QPalette::ButtonText);
    const QMap<QString, QColor> design{
        {QStringLiteral("staff ink"), Qt::black},         {QStringLiteral("staff ink on yellow"), Qt::black},
        {QStringLiteral("staff text"), buttonText},       {QStringLiteral("staff text on yellow"), buttonText},
        {QStringLiteral("right counter"), QColor(0, 0, 192)}, {QStringLiteral("wrong counter"), QColor(255, 0, 0)},
        {QStringLiteral("verdict"), QColor(255, 0, 0)},   {QStringLiteral("clock"), windowText},
        {QStringLiteral("task number"), windowText}};
    QCOMPARE(light.keys(), design.keys());
    for (auto it = design.cbegin(); it != design.cend(); ++it) {
        // The strokes of the task number's and the verdict's small letters never cover a whole
        // pixel; the rest are exact.
        const QColor ink = light[it.key()].ink;
        const int slack = it.key() == QLatin1String("task number") || it.key() == QLatin1String("verdict") ? 16 : 0;
        const bool same = qAbs(ink.red() - it.value().red()) <= slack && qAbs(ink.green() - it.value().green()) <= slack
                          && qAbs(ink.blue() - it.value().blue()) <= slack;
        QVERIFY2(same, qPrintable(QStringLiteral("%1: %2, not %3").arg(it.key(), ink.name(), it.value().name())));
    }
    QCOMPARE(light[QStringLiteral("staff text on yellow")].back, QColor(255, 255, 0));
}

void TestDesktopLook::darkPaletteReads_data()
{
    QTest::addColumn<bool>("desktops");
    QTest::addColumn<bool>("switchLater");
    QTest::newRow("Breeze Dark at start") << false << false;
    QTest::newRow("Breeze Dark after a switch") << false << true;
    // Under a platform theme that gives a dark palette (QT_QPA_PLATFORMTHEME=gtk3
    // GTK_THEME=Adwaita:dark on X); offscreen it is the light one.
    QTest::newRow("the desktop's at start") << true << false;
    QTest::newRow("the desktop's after a switch") << true << true;
}

void TestDesktopLook::darkPaletteReads()
{
    // Staff ink at least 3:1; text at least 4.5:1, or as much as the design's own colour has on
    // the light look where that is less (the red of "Chyba!" and of the wrong-answer counter).
    QFETCH(bool, desktops);
    QFETCH(bool, switchLater);
    const QMap<QString, Figure> light = figuresOn(m_light, false);
    const QMap<QString, Figure> dark = figuresOn(desktops ? m_desktop : breezeDarkPalette(), switchLater);
    qInfo("%s", qPrintable(described(dark)));
    QCOMPARE(dark.keys(), light.keys());
    for (auto it = dark.cbegin(); it != dark.cend(); ++it) {
        const double least = it.key().startsWith(QLatin1String("staff ink")) ? 3.0 : std::min(4.5, light[it.key()].ratio);
        QVERIFY2(it->ratio >= least - 0.01,
                 qPrintable(QStringLiteral("%1: %2:1, at least %3:1 wanted").arg(it.key()).arg(it->ratio).arg(least)));
    }
    // The right answer's yellow and the wrong one's red keep their meaning.
    QCOMPARE(dark[QStringLiteral("staff text on yellow")].back, QColor(255, 255, 0));
    const QColor red = dark[QStringLiteral("verdict")].ink.toHsl();
    QVERIFY2(red.hslHue() <= 10 || red.hslHue() >= 350, qPrintable(red.name()));
    QVERIFY(red.hslSaturation() > 200);
}

void TestDesktopLook::helpCardCaptionsRead_data()
{
    QTest::addColumn<bool>("switchLater");
    QTest::newRow("Breeze Dark at start") << false;
    QTest::newRow("Breeze Dark while the card is open") << true;
}

void TestDesktopLook::helpCardCaptionsRead()
{
    // The card's red captions: the design's red on the light card, a red that reads at 4.5:1 on a
    // dark one, also when the desktop switches while the card is open.
    QFETCH(bool, switchLater);
    const auto captionOf = [](frmHelp &card) { return measure(grabbed(card), placeOf(*card.Label1, card)); };
    // A bold caption's strokes cover whole pixels, bar a little blending at their edges.
    const auto designRed = [](const QColor &ink) {
        return qAbs(ink.red() - 255) <= 16 && ink.green() <= 16 && ink.blue() <= 16;
    };
    frmHelp light;
    light.show();
    QVERIFY2(designRed(captionOf(light).ink), qPrintable(captionOf(light).ink.name()));

    if (!switchLater)
        QApplication::setPalette(breezeDarkPalette());
    frmHelp card;
    card.show();
    if (switchLater)
        QApplication::setPalette(breezeDarkPalette());
    const Figure dark = captionOf(card);
    QApplication::setPalette(m_light);
    QVERIFY2(dark.ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1").arg(dark.ink.name(), dark.back.name()).arg(dark.ratio)));
    const QColor red = dark.ink.toHsl();
    QVERIFY2(red.hslHue() <= 10 || red.hslHue() >= 350, qPrintable(red.name()));
    QVERIFY2(designRed(captionOf(light).ink), qPrintable(captionOf(light).ink.name()));
}

void TestDesktopLook::switchingBackBringsTheLightLookBack()
{
    // Dark and back again while a task shows: the window looks as it did, with no restart.
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    setTask(*w, 2, 15, 0, 17, -1);
    const QImage before = grabbed(*w);
    QApplication::setPalette(breezeDarkPalette());
    QVERIFY(grabbed(*w) != before);
    QApplication::setPalette(m_light);
    QCOMPARE(grabbed(*w), before);
}

void TestDesktopLook::desktopFontLeavesTheWindowAsItIs()
{
    // A desktop may set the application's font after the program has started; the window keeps
    // its own faces and sizes, so that every caption stays whole. A second window made after the
    // change looks exactly as the first did before it.
    const QFont before = QApplication::font();
    const QImage first = answeredWindow();
    QFont forced(QStringLiteral("DejaVu Serif"));
    forced.setPointSize(14);
    QApplication::setFont(forced);
    QCOMPARE(answeredWindow(), first);
    QApplication::setFont(before);
}

void TestDesktopLook::qt6ctFontLeavesTheWindowAsItIs()
{
    // The same under qt6ct with a large serif face (tests/support/qt6ct-serif), in a child process
    // of this program: qt6ct sets the face when the application starts, where the buttons' kept
    // pictures would pick it up.
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("sluchovka-qt6ct-%1.png").arg(QCoreApplication::applicationPid()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("qt6ct"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral(SLUCHOVKA_QT6CT_CONFIG));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kGrabArgument), path});
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitCode(), 0);
    const QString theme = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    const QImage there(path);
    QFile::remove(path);
    if (theme != QLatin1String("qt6ct-style"))
        QSKIP("qt6ct's platform theme is not installed");
    QVERIFY(!there.isNull());
    QCOMPARE(there.convertToFormat(QImage::Format_RGB32), answeredWindow());
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // As the program sets itself up: its face is the application's too.
    setUpApplication();
    if (argc == 3 && qstrcmp(argv[1], kGrabArgument) == 0) {
        QApplication::setPalette(QApplication::style()->standardPalette());
        if (!answeredWindow().save(QString::fromLocal8Bit(argv[2])))
            return 1;
        // qt6ct's theme brings its own style, which tells that it came.
        std::fputs(qPrintable(QApplication::style()->name()), stdout);
        return 0;
    }
    TestDesktopLook test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktoplook.moc"
