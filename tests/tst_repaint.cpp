// The main window repaints what changed and nothing else: its buttons and frames drawn from kept
// pictures look exactly like Qt's own, whatever sequence of looks they go through, and a press, a verdict
// or a new task repaints exactly the answer buttons whose look changes.
#include "drilltestsupport.h"

#include "window/cachedwidgets.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSet>
#include <QTest>

#include <cstdlib>
#include <map>

using namespace sluchovka;
using namespace sluchovka::testing;

namespace {

// The looks an answer button takes in a drill.
enum Look { Ready, Off, Checked, Marked, MarkedOff };

// Sets everything the looks differ in, also what this look leaves plain, so any look can follow
// any other with nothing left over: from MarkedOff to Ready the check, the bold font, the colours
// and the disabled state all go.
void giveLook(QPushButton &b, Look look)
{
    // Must come before setChecked(), which a button that is not checkable ignores.
    b.setCheckable(true);
    b.setChecked(look == Checked || look == Marked || look == MarkedOff);
    b.setEnabled(look != Off && look != MarkedOff);
    QFont f = b.font();
    f.setBold(look == Marked || look == MarkedOff);
    b.setFont(f);
    if (look == Marked || look == MarkedOff) {
        QPalette pal = b.palette();
        // A widget takes its colours from the group of its present state: MarkedOff is drawn from
        // Disabled, and a button in a window without the focus from Inactive. The mark has to be
        // in all three to show.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            pal.setColor(group, QPalette::Button, QColor(255, 255, 0));
            pal.setColor(group, QPalette::ButtonText, QColor(255, 0, 0));
        }
        b.setPalette(pal);
    } else {
        // A default palette sets no colour of its own, so the button inherits its colours again
        // and the mark is gone.
        b.setPalette(QPalette());
    }
}

// Counts the paint events of the window's answer buttons.
class PaintCounter : public QObject {
public:
    // A filter on the application sees the events of all widgets, so the buttons need not be known
    // here. The window is held by reference and must outlive the counter.
    explicit PaintCounter(QWidget &window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    QSet<QString> painted;
    bool counting = true;

protected:
    // Only watches: returning false lets each event go on to its widget, so counting does not
    // alter what is drawn. The names go into a set, so a button painted twice in a step counts
    // once.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (counting && event->type() == QEvent::Paint) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && w->window() == &m_window && w->objectName().startsWith(QLatin1String("opt")))
                painted.insert(w->objectName());
        }
        return false;
    }

private:
    QWidget &m_window;
};

// Empty where the two pictures agree to within rounding: the style stretches a frame's border
// from a picture of its own, and where that lands on the kept picture rather than the window, its
// half-covered edge pixels round one level apart. A stale title or state differs far more.
QString differenceOf(const QImage &kept, const QImage &qts)
{
    // Checked first, because the loop reads both pictures at the coordinates of the first.
    if (kept.size() != qts.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
            // Colours may differ by one level but alpha by none: red 200 against 201 passes, 200
            // against 202 is reported. The first differing pixel ends the search.
            const QRgb a = kept.pixel(x, y);
            const QRgb b = qts.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                std::abs(qBlue(a) - qBlue(b)) > 1 || qAlpha(a) != qAlpha(b))
                return QStringLiteral("at %1,%2: %3 against %4").arg(x).arg(y).arg(a, 8, 16).arg(b, 8, 16);
        }
    return {};
}

// Pictures of the answer buttons on show, under the same object names that PaintCounter collects,
// so that the two can be compared. grab() itself sends paint events to the buttons, so a counter
// must be off meanwhile.
std::map<QString, QImage> looksOf(frmSluchovka &w)
{
    std::map<QString, QImage> out;
    for (AnswerGroup group : kAnswerGroups)
        for (QPushButton *b : answerButtons(w, group))
            if (b->isVisibleTo(&w))
                out[b->objectName()] = b->grab().toImage();
    return out;
}

} // namespace

class TestRepaint : public QObject {
    Q_OBJECT
private slots:
    void keptPicturesLookLikeQtsButton_data();
    void keptPicturesLookLikeQtsButton();
    void keptPicturesLookLikeQtsFrame_data();
    void keptPicturesLookLikeQtsFrame();
    void keptPicturesLookLikeQtsLabel_data();
    void keptPicturesLookLikeQtsLabel();
    void onlyButtonsWhoseLookChangesRepaint_data();
    void onlyButtonsWhoseLookChangesRepaint();
};

void TestRepaint::keptPicturesLookLikeQtsButton_data()
{
    QTest::addColumn<QList<int>>("looks");
    QTest::addColumn<bool>("onWindowBackground"); // a command button, whose pictures carry the background
    QTest::addColumn<QStringList>("captions");    // at each step; none: "Sekunda" throughout
    QTest::newRow("ready, off, ready") << QList<int>{Ready, Off, Ready} << false << QStringList();
    // Reaches Ready from MarkedOff and from Off, and Off from Ready and from MarkedOff, so a
    // picture left from the look before would show.
    QTest::newRow("a drill's round twice") << QList<int>{Ready, Marked, MarkedOff, Ready, Off, Ready, Marked,
                                                          MarkedOff, Off, Ready} << false << QStringList();
    QTest::newRow("checked without the mark") << QList<int>{Checked, Ready, Checked} << false << QStringList();
    QTest::newRow("on the window's background: ready, off, ready") << QList<int>{Ready, Off, Ready} << true
                                                                  << QStringList();
    QTest::newRow("on the window's background: checked, ready") << QList<int>{Checked, Ready} << true
                                                               << QStringList();
    // cmdZastav: only its caption changes between a hold and going on.
    QTest::newRow("the caption alone changes") << QList<int>{Ready, Ready, Ready, Ready} << true
                                               << QStringList{"Pozastavit", "Pokračovat", "Pozastavit", "Pokračovat"};
}

// Takes a plain button and a cached one of the same size through the same looks and compares them
// at each step, pixel for pixel, with no rounding allowed. A row that has captions needs one for
// each look.
void TestRepaint::keptPicturesLookLikeQtsButton()
{
    QFETCH(QList<int>, looks);
    QFETCH(bool, onWindowBackground);
    QFETCH(QStringList, captions);
    QWidget host;
    host.setAutoFillBackground(true);
    QPushButton plain(QStringLiteral("Sekunda"), &host);
    CachedButton kept(QStringLiteral("Sekunda"), &host);
    // Both away from the pointer, which the offscreen screen keeps at its corner, and neither
    // takes the focus, which the first button of a window would get and show.
    plain.setGeometry(20, 30, 65, 25);
    kept.setGeometry(20, 70, 65, 25);
    plain.setFocusPolicy(Qt::NoFocus);
    kept.setFocusPolicy(Qt::NoFocus);
    if (onWindowBackground)
        kept.setOnWindowBackground();
    host.resize(110, 110);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    for (int step = 0; step < looks.size(); ++step) {
        const int look = looks[step];
        // In the row where the look stays Ready, this is the only change: a picture chosen by
        // state alone would still say "Pozastavit" at step 1, where the plain button says
        // "Pokračovat".
        if (!captions.isEmpty()) {
            plain.setText(captions[step]);
            kept.setText(captions[step]);
        }
        giveLook(plain, static_cast<Look>(look));
        giveLook(kept, static_cast<Look>(look));
        // Over the window's background, as the screen shows them.
        QCOMPARE(host.grab(kept.geometry()).toImage(), host.grab(plain.geometry()).toImage());
    }
}

void TestRepaint::keptPicturesLookLikeQtsFrame_data()
{
    QTest::addColumn<QList<bool>>("enabled"); // at each step
    QTest::addColumn<QStringList>("titles");  // at each step
    QTest::newRow("on, off, on") << QList<bool>{true, false, true} << QStringList{"Velikost", "Velikost", "Velikost"};
    QTest::newRow("the title alone changes") << QList<bool>{true, true, true}
                                             << QStringList{"Velikost", "Posuvky", "Velikost"};
}

// Each frame sits at the same place in a host of its own, so whole hosts can be compared, title
// and surroundings included. The titles and enabled states are read by the same step number and
// must be equally many.
void TestRepaint::keptPicturesLookLikeQtsFrame()
{
    QFETCH(QList<bool>, enabled);
    QFETCH(QStringList, titles);
    QWidget plainHost, keptHost;
    QGroupBox plain(&plainHost);
    CachedFrame kept(QString(), &keptHost);
    for (QWidget *host : {&plainHost, &keptHost}) {
        host->setAutoFillBackground(true);
        host->resize(140, 80);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
    }
    for (int step = 0; step < enabled.size(); ++step) {
        // The cast gives both entries one pointer type, without which the list in braces would not
        // compile.
        for (QGroupBox *frame : {&plain, static_cast<QGroupBox *>(&kept)}) {
            frame->setGeometry(10, 10, 120, 60);
            frame->setTitle(titles[step]);
            frame->setEnabled(enabled[step]);
        }
        const QString difference = differenceOf(keptHost.grab().toImage(), plainHost.grab().toImage());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void TestRepaint::keptPicturesLookLikeQtsLabel_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QStringList>("texts");    // at each step
    QTest::addColumn<QStringList>("prepared"); // drawn ahead at each step
    // After steps 0 and 1 the number drawn ahead is the one shown next. After step 2 "3" is ready
    // but "2" stays, and after step 3 "7" is ready but "10" comes: a prepared number must not
    // appear unless it is asked for.
    QTest::newRow("counter, numbers drawn ahead") << 32 << true << QStringList{"0", "1", "2", "2", "10"}
                                                  << QStringList{"1", "2", "3", "7", "11"};
    QTest::newRow("task number, one drawn ahead and never shown") << 11 << false << QStringList{"1", "2", "100"}
                                                                  << QStringList{"2", "9", "101"};
}

void TestRepaint::keptPicturesLookLikeQtsLabel()
{
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, prepared);
    QWidget plainHost, keptHost;
    QLabel plain(&plainHost);
    CachedLabel kept(&keptHost);
    for (QWidget *host : {&plainHost, &keptHost}) {
        host->setAutoFillBackground(true);
        host->resize(120, 60);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
    }
    for (int step = 0; step < texts.size(); ++step) {
        for (QLabel *label : {&plain, static_cast<QLabel *>(&kept)}) {
            QFont font = label->font();
            font.setPixelSize(pixels);
            font.setBold(bold);
            label->setFont(font);
            QPalette pal = label->palette();
            // Colour and alignment alternate, so a number drawn ahead meets another look when
            // shown: "1" is prepared while the label is red and left-aligned, and must appear blue
            // and centred at step 1.
            pal.setColor(QPalette::WindowText, step % 2 ? QColor(0, 0, 192) : QColor(255, 0, 0));
            label->setPalette(pal);
            label->setAlignment(step % 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            label->setGeometry(5, 5, 100, 47);
            label->setText(texts[step]);
        }
        const QString difference = differenceOf(keptHost.grab().toImage(), plainHost.grab().toImage());
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference)));
        // Comes after the check, so that it bears on the next step's picture only.
        kept.prepare(prepared[step]);
    }
}

void TestRepaint::onlyButtonsWhoseLookChangesRepaint_data()
{
    QTest::addColumn<bool>("construct");
    QTest::newRow("recognise") << false;
    QTest::newRow("construct") << true;
}

// Plays a set through by calling the window's own handlers and, around single actions, compares
// the buttons that got a paint event with those whose picture changed.
void TestRepaint::onlyButtonsWhoseLookChangesRepaint()
{
    QFETCH(bool, construct);
    auto w = makeWindow(3);
    if (construct)
        chooseMode(*w, true);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    // Delivers the paints still due from showing the window and starting the set, before the
    // counter exists.
    QCoreApplication::processEvents();

    PaintCounter counter(*w);
    // Each step, then the check: painted exactly the buttons that look different now.
    const auto step = [&](const char *what, const std::function<void()> &change) {
        // Off while the pictures are taken, here and after the change, since the paint events of
        // grab() would be counted as repaints.
        counter.counting = false;
        const auto before = looksOf(*w);
        counter.painted.clear();
        counter.counting = true;
        change();
        // A widget's update() only asks for a later paint; the paint must be delivered while
        // counting is still on.
        QCoreApplication::processEvents();
        counter.counting = false;
        const auto after = looksOf(*w);
        QSet<QString> changed;
        // A button without an earlier picture is not taken as changed; if it is painted all the
        // same, the sets differ.
        for (const auto &[name, image] : after)
            if (before.count(name) && before.at(name) != image)
                changed.insert(name);
        auto list = [](const QSet<QString> &s) {
            QStringList l(s.begin(), s.end());
            l.sort();
            return l.join(QLatin1Char(' '));
        };
        // Fails both ways: a button painted without a change of look, and a changed one left
        // unpainted. QFAIL returns from this lambda only, so the steps after it still run.
        if (counter.painted != changed)
            QFAIL(qPrintable(QStringLiteral("%1: painted [%2], changed [%3]")
                                 .arg(QLatin1String(what), list(counter.painted), list(changed))));
    };
    // Calls the timer's handler directly instead of waiting: for as long as Prodleva() is above
    // zero, then once more.
    const auto nextTask = [&] {
        while (w->drill().Prodleva() > 0)
            w->tmrTimer_Timer();
        w->tmrTimer_Timer();
    };
    const AnswerGroup first = construct ? AnswerGroup::Letter : AnswerGroup::Interval;
    const AnswerGroup second = construct ? AnswerGroup::Accidental : AnswerGroup::Quality;
    // Read anew at each call, as the right answer changes with the task. In construct mode the
    // name, less one, gives the button: 1 becomes button 0.
    const auto rightFirst = [&] {
        return construct ? w->drill().Ukoly(w->drill().Aktualni()).Nota2->Nazev() - 1 : w->drill().Reseni().Interval;
    };
    // In construct mode the accidental is shifted by two to give a button: -2 becomes 0 and 0
    // becomes 2.
    const auto rightSecond = [&] {
        return construct ? w->drill().Ukoly(w->drill().Aktualni()).Nota2->Posuvka() + 2 : w->drill().Reseni().Velikost;
    };
    for (int round = 0; round < 3; ++round) {
        step("first press", [&] { w->selectAnswer(first, rightFirst()); });
        step("right verdict", [&] { w->selectAnswer(second, rightSecond()); });
        step("next task", nextTask);
        // The button after the right one, wrapping at the end of the group: in a group of 7 with
        // button 6 right, this presses button 0.
        step("wrong verdict", [&] { w->selectAnswer(first, (rightFirst() + 1) % groupSize(first)); });
        step("next task after a wrong verdict", nextTask);
    }
    // Through to the last task of the set, then its verdict and the end of the set.
    MessageRecorder boxes;
    // Unchecked, just to reach task 100: the right answers are read from each task as it comes.
    while (w->drill().Aktualni() < 100) {
        w->selectAnswer(first, rightFirst());
        w->selectAnswer(second, rightSecond());
        nextTask();
    }
    // Paints still due from the loop would otherwise arrive during the next step and be counted as
    // its own.
    QCoreApplication::processEvents();
    step("first press on the last task", [&] { w->selectAnswer(first, rightFirst()); });
    step("verdict on the last task", [&] { w->selectAnswer(second, rightSecond()); });
    step("end of the set", nextTask);
    // The whole list is compared, so the message must have come exactly once since the recorder
    // was made.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Tato sada příkladů byla ukončena.")});
}

// Makes the QApplication that the widgets need and on which PaintCounter installs its filter.
QTEST_MAIN(TestRepaint)
#include "tst_repaint.moc"
