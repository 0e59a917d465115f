// The program at a scale factor of 2, as on a high-density screen: the window keeps the layout it
// has at scale 1, the staff is drawn at the device's resolution (crisp, not a blurred
// enlargement), and the window icon has enough pixels for the ratio.

#include "dialogtestsupport.h"
#include "drilltestsupport.h"
#include "settings/frmZpusob.h"
#include "staff/WriteNoty.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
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

// The staff as it must look in device pixels at ratio 2: the view drawn on its own into an image of
// that ratio. With `enlarged`, its picture at ratio 1 blown up smoothly instead, which is what a
// view ignoring the ratio would leave on the screen.
QImage expectedStaff(WriteNoty &view, bool enlarged = false)
{
    const qreal ratio = enlarged ? 1 : 2;
    QImage image(view.size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    view.render(&image);
    if (enlarged)
        image = image.scaled(view.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(1);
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
    void staffIsDrawnAtDeviceResolution_data();
    void staffIsDrawnAtDeviceResolution();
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

void TestHiDpi::staffIsDrawnAtDeviceResolution_data()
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

void TestHiDpi::staffIsDrawnAtDeviceResolution()
{
    QFETCH(int, clef);
    QFETCH(int, abs1);
    QFETCH(int, pos1);
    QFETCH(int, abs2);
    QFETCH(int, pos2);

    MessageRecorder boxes;
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    setTask(*w, clef, abs1, pos1, abs2, pos2);
    QVERIFY2(boxes.requests.empty(), qPrintable(boxes.texts().join(QLatin1Char('|'))));
    WriteNoty &view = w->staffView();
    QVERIFY(view.printedLines().empty()); // the comparison covers pictures only
    QVERIFY(view.layout().clef() != StaffPicture::None);

    const QImage expected = expectedStaff(view);
    // A smooth enlargement of the staff drawn at scale 1 would not pass for the real thing.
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
    w.show();
    // The icon comes just after the window's first frame.
    QTRY_VERIFY(!w.windowIcon().isNull());
    const QIcon icon = w.windowIcon();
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
