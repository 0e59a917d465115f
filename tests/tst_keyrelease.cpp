// Keys act on release, and only a key whose press came to the main window: the release of the Esc
// or Enter that closed another window, and the releases auto-repeat sends while a key is held, do
// nothing more. Driven by real key events, delivered where the window system delivers them.
#include "drilltestsupport.h"

#include "about/frmCoJe.h"
#include "about/frmHelp.h"
#include "settings/frmZpusob.h"
#include "sound/midioutput.h"
#include "window/frmSouhrn.h"
#include "window/setcompanion.h"

#include <QCheckBox>
#include <QtTest>

using namespace sluchovka;
using namespace sluchovka::testing;

namespace {

class CountingOutput : public MidiOutput {
public:
    explicit CountingOutput(int *struck) : m_struck(struck) {}
    bool open() override { return true; }
    void close() override {}
    void noteOn(int, int) override { ++*m_struck; }
    void noteOnAfter(int, int, std::chrono::milliseconds) override {}
    void cancelPending() override {}

private:
    int *m_struck;
};

enum class Other { Summary, Help, About };

} // namespace

class TestKeyRelease : public QObject {
    Q_OBJECT
private slots:
    void init() { m_boxes.emplace(); }
    void cleanup() { m_boxes.reset(); }
    void releaseAfterAnotherWindowDoesNothing_data();
    void releaseAfterAnotherWindowDoesNothing();
    void pressAndReleaseHereAct();
    void pressTakenByAButtonStillActs();
    void releaseOfAnotherKeyDoesNothing();
    void heldReplayKeyActsOnce_data();
    void heldReplayKeyActsOnce();

private:
    std::optional<MessageRecorder> m_boxes;
};

void TestKeyRelease::releaseAfterAnotherWindowDoesNothing_data()
{
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("key");
    QTest::newRow("Esc closes the summary") << int(Other::Summary) << int(Qt::Key_Escape);
    QTest::newRow("Enter closes the summary") << int(Other::Summary) << int(Qt::Key_Return);
    QTest::newRow("Esc closes the help card") << int(Other::Help) << int(Qt::Key_Escape);
    QTest::newRow("Enter closes the help card") << int(Other::Help) << int(Qt::Key_Return);
    QTest::newRow("Enter closes About") << int(Other::About) << int(Qt::Key_Return);
}

void TestKeyRelease::releaseAfterAnotherWindowDoesNothing()
{
    QFETCH(int, other);
    QFETCH(int, key);
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    QDialog *dialog = nullptr;
    switch (Other(other)) {
    case Other::Summary:
        w->companion().showSummary();
        dialog = w->companion().summaryWindow();
        break;
    case Other::Help:
        w->mnuShortKey_Click();
        dialog = w->helpWindow();
        break;
    case Other::About:
        // Shown as the program shows it, modal; the key is pressed inside its loop.
        w->showModal = [&dialog](QDialog &d) {
            dialog = &d;
            QTimer::singleShot(0, &d, [&d] { QTest::keyPress(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Return); });
            d.exec();
        };
        w->mnuAbout_Click();
        break;
    }
    QVERIFY(dialog);
    if (Other(other) != Other::About) {
        QVERIFY(dialog->isVisible());
        QTest::keyPress(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key(key));
    }
    QTRY_VERIFY(!dialog->isVisible());
    // The press closed the other window; its release comes to the main one.
    QWidget *target = w->focusWidget() ? w->focusWidget() : w.get();
    QTest::keyRelease(target, Qt::Key(key));
    QVERIFY2(m_boxes->requests.empty(), qPrintable(m_boxes->texts().join(QLatin1Char('|'))));
    QVERIFY(button(*w, "cmdEndSession")->isEnabled());
    QCOMPARE(w->drill().Aktualni(), 1);
    QVERIFY(w->drill().waitingForAnswer());
}

void TestKeyRelease::pressAndReleaseHereAct()
{
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    setTask(*w, 0, 22, 0, 24, 0); // velká tercie
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.get(), Qt::Key_3);
    QCOMPARE(w->drill().Reseni().Splneno, 1);
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.get(), Qt::Key_Escape);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Chcete zapomenout tuto sadu příkladů?")});
    QVERIFY(!button(*w, "cmdEndSession")->isEnabled());
}

// With Num Lock off the keypad's 6 is an arrow, which a focused button takes to move the focus:
// its press is still this window's, and its release answers.
void TestKeyRelease::pressTakenByAButtonStillActs()
{
    auto w = makeWindow();
    w->keyPlatform = KeyPlatform::Evdev;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    setTask(*w, 0, 22, 0, 24, 0); // velká tercie
    w->selectAnswer(AnswerGroup::Interval, 2);
    QPushButton *focused = button(*w, "cmdEndSession");
    QTRY_VERIFY(focused->hasFocus());
    constexpr quint32 kKeypad6 = 77 + 8;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::KeypadModifier, kKeypad6, 0, 0);
    QApplication::sendEvent(focused, &press);
    QVERIFY(press.isAccepted()); // the button moved the focus
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::KeypadModifier, kKeypad6, 0, 0);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    QCOMPARE(label(*w, "lblRightCount")->text(), QStringLiteral("1"));
}

void TestKeyRelease::releaseOfAnotherKeyDoesNothing()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    setTask(*w, 0, 22, 0, 24, 0);
    // Shift+1 gives "!" as it goes down; with Shift let go first, the release is the 1's. Shift
    // and 1 together answer nothing, whichever comes up first.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!"));
    QApplication::sendEvent(w.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QApplication::sendEvent(w.get(), &release);
    QVERIFY(!answerButton(*w, AnswerGroup::Interval, 0)->isChecked());
    QCOMPARE(w->drill().Reseni().Splneno, 0);
}

void TestKeyRelease::heldReplayKeyActsOnce_data()
{
    QTest::addColumn<bool>("sound");
    QTest::newRow("sound on") << true;
    QTest::newRow("sound off") << false;
}

void TestKeyRelease::heldReplayKeyActsOnce()
{
    QFETCH(bool, sound);
    int struck = 0;
    auto w = makeWindow();
    w->player().setMidiOutput(std::make_unique<CountingOutput>(&struck));
    w->soundOutputPresent = [] { return true; };
    child<QCheckBox>(w->Zpusob(), QStringLiteral("chkZvuk"))->setChecked(sound);
    chooseMode(*w, false);
    w->cmdStart_Click();
    setTask(*w, 0, 22, 0, 24, 0);
    struck = 0;
    const QString firstTold = w->companion().announcer()->text();
    // Some other text in between, so that telling the task again shows.
    w->companion().announcer()->announce(QString());
    QWidget *target = w->focusWidget() ? w->focusWidget() : w.get();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    QApplication::sendEvent(target, &press);
    for (int i = 0; i < 5; ++i) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"), true);
        QApplication::sendEvent(target, &up);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"), true);
        QApplication::sendEvent(target, &down);
    }
    QCOMPARE(struck, 0);
    QCOMPARE(w->companion().announcer()->text(), QString());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    QApplication::sendEvent(target, &release);
    // The first note at once, the second one queued behind it: one replay.
    QCOMPARE(struck, sound ? 1 : 0);
    QCOMPARE(w->companion().announcer()->text(), firstTold);
    // A second release without a press is no second replay.
    QApplication::sendEvent(target, &release);
    QCOMPARE(struck, sound ? 1 : 0);
}

QTEST_MAIN(TestKeyRelease)
#include "tst_keyrelease.moc"
