// The program at a scale factor of 2, as on a high-density screen: the window keeps the layout it
// has at scale 1, every picture of the staff comes from its double-size file pixel for pixel
// (crisp, not a blurred enlargement), and the window icon has enough pixels for the ratio.

#include "dialogtestsupport.h"
#include "drilltestsupport.h"
#include "settings/frmZpusob.h"
#include "staff/WriteNoty.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <cstdio>

using namespace sluchovka;
using namespace sluchovka::testing;

namespace {

const char *const kGeometryArgument = "--print-geometry";

// Every shown widget of the main window with its place in window coordinates, in creation order.
QStringList windowGeometry(frmSluchovka &w)
{
    QStringList out{QStringLiteral("window %1x%2").arg(w.width()).arg(w.height())};
    for (QWidget *child : w.findChildren<QWidget *>()) {
        if (!child->isVisibleTo(&w))
            continue;
        const QRect r(child->mapTo(&w, QPoint(0, 0)), child->size());
        out << QStringLiteral("%1 %2 %3,%4 %5x%6")
                   .arg(QString::fromLatin1(child->metaObject()->className()), child->objectName())
                   .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return out;
}

// The picture file behind a staff image, found by comparing it with the single-size pictures.
QString pictureName(const StaffImage &image)
{
    static const char *const names[] = {"staff", "treble", "cclef", "bass", "head", "ledger",
                                        "sharp", "dblsharp", "flat", "natural"};
    const QImage shown = image.picture->toImage().convertToFormat(QImage::Format_ARGB32);
    for (const char *name : names) {
        const QString n = QString::fromLatin1(name);
        if (staffPicture(n, 1).toImage().convertToFormat(QImage::Format_ARGB32) == shown)
            return n;
    }
    return {};
}

// The staff as it must look in device pixels at ratio 2: the back colour and, in drawing order,
// each shown picture at twice its place. With `enlarged`, the single-size pictures are blown up
// smoothly instead, which is what a view ignoring the ratio would leave on the screen.
QImage expectedStaff(const WriteNoty &view, bool enlarged = false)
{
    QImage image(view.size() * 2, QImage::Format_ARGB32);
    image.fill(view.BackColor());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, enlarged);
    auto draw = [&](const StaffImage &shown) {
        if (!shown.Visible || !shown.picture)
            return;
        const QString name = pictureName(shown);
        QVERIFY2(!name.isEmpty(), qPrintable(shown.name));
        painter.drawPixmap(QRect(shown.Left * 2, shown.Top * 2, shown.Width * 2, shown.Height * 2),
                           staffPicture(name, enlarged ? 1 : 2));
    };
    draw(view.imgOsnova);
    for (const StaffImage *symbol : view.Symboly)
        draw(*symbol);
    for (const StaffImage &head : view.imgNota)
        draw(head);
    return image;
}

QImage deviceImage(const QPixmap &pixmap)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace

class TestHiDpi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowKeepsItsLayout();
    void staffPicturesAreTheDoubleSizeFiles_data();
    void staffPicturesAreTheDoubleSizeFiles();
    void windowIconIsSharp();
    void methodDialogCaptionsClearOfBoxes();
};

void TestHiDpi::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestHiDpi::windowKeepsItsLayout()
{
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    const QPixmap shot = w->grab();
    QCOMPARE(shot.devicePixelRatio(), 2.0);
    QCOMPARE(shot.size(), w->size() * 2);

    // The same window at scale 1, from a child process of this program.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kGeometryArgument)});
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitCode(), 0);
    const QStringList atScaleOne =
        QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(atScaleOne.size() > 20);
    QCOMPARE(windowGeometry(*w), atScaleOne);
}

void TestHiDpi::staffPicturesAreTheDoubleSizeFiles_data()
{
    QTest::addColumn<int>("clef");
    QTest::addColumn<int>("abs1");
    QTest::addColumn<int>("pos1");
    QTest::addColumn<int>("abs2");
    QTest::addColumn<int>("pos2");

    // Each clef picture, the heads, ledger lines and every accidental with its natural sign.
    QTest::newRow("treble, sharp, natural") << 0 << 25 << 1 << 32 << 0;
    QTest::newRow("treble, ledger lines, double sharp") << 0 << 39 << 2 << 17 << 0;
    QTest::newRow("alto, flat") << 1 << 26 << -1 << 19 << 0;
    QTest::newRow("bass, double flat") << 2 << 20 << -2 << 14 << 0;
    QTest::newRow("tenor, sharp") << 3 << 22 << 1 << 32 << 0;
}

void TestHiDpi::staffPicturesAreTheDoubleSizeFiles()
{
    QFETCH(int, clef);
    QFETCH(int, abs1);
    QFETCH(int, pos1);
    QFETCH(int, abs2);
    QFETCH(int, pos2);

    MsgBoxRecorder boxes;
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    setTask(*w, clef, abs1, pos1, abs2, pos2);
    QVERIFY2(boxes.requests.empty(), qPrintable(boxes.texts().join(QLatin1Char('|'))));
    const WriteNoty &view = *(&w->staffView());
    QVERIFY(view.printedLines().empty()); // the comparison covers pictures only
    QVERIFY(std::any_of(view.imgKey.begin(), view.imgKey.end(),
                        [](const StaffImage &key) { return key.Visible; }));

    const QImage expected = expectedStaff(view);
    if (QTest::currentTestFailed())
        return;
    // A smooth enlargement of the single-size pictures would not pass for the real thing.
    QVERIFY(expectedStaff(view, true) != expected);

    // The staff on its own and as a part of the whole window's picture.
    const QPixmap own = (&w->staffView())->grab();
    QCOMPARE(own.devicePixelRatio(), 2.0);
    QCOMPARE(deviceImage(own), expected);

    const QImage window = deviceImage(w->grab());
    const QRect place(view.mapTo(w.get(), QPoint(0, 0)) * 2, view.size() * 2);
    QCOMPARE(window.copy(place), expected);
}

void TestHiDpi::windowIconIsSharp()
{
    // Large enough for a title bar at this scale without enlarging.
    const QImage picture(QStringLiteral(":/app/sluchovka.png"));
    QVERIFY(picture.width() >= 64 && picture.width() == picture.height());

    frmSluchovka w;
    const QIcon icon = w.windowIcon();
    QVERIFY(!icon.isNull());
    // A 32-pixel title-bar icon needs 64 device pixels here, drawn from the picture without enlarging it.
    const QPixmap title = icon.pixmap(QSize(32, 32));
    QCOMPARE(title.devicePixelRatio(), 2.0);
    QCOMPARE(title.size(), QSize(64, 64));
}

void TestHiDpi::methodDialogCaptionsClearOfBoxes()
{
    // Text is measured in device pixels here, so a caption may come out wider than at scale 1.
    frmZpusob dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QStringList faults = crampedCaptions(dlg);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

int main(int argc, char *argv[])
{
    const bool printGeometry = argc == 2 && qstrcmp(argv[1], kGeometryArgument) == 0;
    if (!printGeometry)
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    if (printGeometry) {
        auto w = makeWindow();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return 1;
        std::fputs(qPrintable(windowGeometry(*w).join(QLatin1Char('\n')) + QLatin1Char('\n')), stdout);
        return 0;
    }
    TestHiDpi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
