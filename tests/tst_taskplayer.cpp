// The playback of a task's notes: which notes reach the MIDI output, in which order and with which
// delay, and whether the second note's count is running. Scenarios are short scripts run
// against a recording output; the timer's tick is called directly.

#include "window/taskplayer.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <QtTest>

#include <memory>

using namespace sluchovka;

namespace {

// Every call the player makes on its output, in order: "open", "close", "on48" (a note-on
// of key 48 now), "after65 999" (key 65 in 999 ms), "cancel".
struct Recording {
    QStringList log;
    // Makes open() report failure; the call is logged all the same.
    bool refuseOpen = false;
};

// Stands in for the real output and writes each call into the Recording instead of sounding it.
// The player owns this object through a unique_ptr, while the Recording is shared with the test,
// so the log can still be read after the player has destroyed its output.
class RecordingOutput : public MidiOutput {
public:
    explicit RecordingOutput(std::shared_ptr<Recording> recording) : m_rec(std::move(recording)) {}
    bool open() override
    {
        m_rec->log << QStringLiteral("open");
        return !m_rec->refuseOpen;
    }
    void close() override { m_rec->log << QStringLiteral("close"); }
    void noteOn(int key, int velocity) override { m_rec->log << QStringLiteral("on%1").arg(key) + velocityMark(velocity); }
    void noteOnAfter(int key, int velocity, std::chrono::milliseconds delay) override
    {
        // Key and delay are parted by one space, which silentFirstKeepsTheRunningCount relies on
        // when it splits the entry to read the delay.
        m_rec->log << QStringLiteral("after%1 %2").arg(key).arg(delay.count()) + velocityMark(velocity);
    }
    void cancelPending() override { m_rec->log << QStringLiteral("cancel"); }

private:
    // Every note is struck at velocity 100; anything else shows up in the log.
    static QString velocityMark(int velocity) { return velocity == NoteVelocity ? QString() : QStringLiteral(" v%1").arg(velocity); }
    std::shared_ptr<Recording> m_rec;
};

// "22" a sounding note at AbsVyska 22 (C, MIDI 48), "-22" the same note silent, "x" no note.
std::shared_ptr<clsNota> parseNote(const QString &token)
{
    // The null pointer goes on to play() as it is, so "x" tests a missing note, as distinct from a
    // silent one.
    if (token == QLatin1String("x"))
        return nullptr;
    auto nota = std::make_shared<clsNota>();
    const bool silent = token.startsWith(QLatin1Char('-'));
    nota->setAbsVyska(static_cast<std::int16_t>(token.mid(silent ? 1 : 0).toInt()));
    nota->setSilent(silent);
    return nota;
}

// Steps are parted by semicolons and words by spaces. Empty parts are skipped, so the space after
// a semicolon does no harm: "open; play 22 32" yields "open", then "play" with two notes. A step
// needs at least one word, and "play" needs two notes after it.
void run(TaskPlayer &player, const QString &script)
{
    for (const QString &step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words[0] == QLatin1String("open")) {
            player.MidiOpen();
        } else if (words[0] == QLatin1String("close")) {
            player.MidiClose();
        } else if (words[0] == QLatin1String("tick")) {
            // Called directly, so a script need not wait 999 ms for the count to end.
            player.tmrCasovac_Timer();
        } else if (words[0] == QLatin1String("play")) {
            // These pointers own the notes for the length of the play() call; both notes are gone
            // before the next step runs.
            const auto first = parseNote(words[1]);
            const auto second = parseNote(words[2]);
            player.play(first.get(), second.get());
        } else {
            // QFAIL marks the test failed but returns from this helper only, so the caller still
            // goes on to its own checks.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

} // namespace

// Each test builds its own player and Recording, so nothing carries over. The log shows what
// reached the output, while the player's members tmrCasovac, PendingMsg and MidiOpened show the
// state left behind.
class TestTaskPlayer : public QObject {
    Q_OBJECT

private slots:
    void scenario_data();
    void scenario();
    void silentFirstKeepsTheRunningCount();
    void timerSettings();
    void timerEventEndsTheCount();
    void destructionClosesTheOutput();
    void replacedOutputServesFromTheNextOpen();
};

// The last three columns describe the player once the whole script has run, not after each step.
// pending is the waiting note's key as text, empty when there is none.
void TestTaskPlayer::scenario_data()
{
    QTest::addColumn<bool>("refuseOpen");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("timerActive");
    QTest::addColumn<QString>("pending");
    QTest::addColumn<bool>("opened");

    const QStringList none;
    // AbsVyska 22 = C (48), 32 = F (65), 24 = E (52), 26 = G (55), 71 = C eight octaves up: out
    // of MIDI range, so key 0.
    QTest::newRow("sound off sends nothing") << false << "play 22 32; tick" << none << false << "" << false;
    // A sounding first note cancels before it strikes, even with nothing waiting. The second note
    // goes to the output at once with its delay, so the tick does not have to send it.
    QTest::newRow("first at once, second 999 ms later") << false << "open; play 22 32"
        << QStringList{"open", "cancel", "on48", "after65 999"} << true << "65" << true;
    QTest::newRow("tick ends the count, sends nothing") << false << "open; play 22 32; tick; tick"
        << QStringList{"open", "cancel", "on48", "after65 999"} << false << "" << true;
    QTest::newRow("both silent cancels the waiting note") << false << "open; play 22 32; play -22 -32; tick"
        << QStringList{"open", "cancel", "on48", "after65 999", "cancel"} << false << "" << true;
    // The cancel drops key 65 before 24 (key 52) sounds, leaving just 26 (key 55) to come.
    QTest::newRow("second call replaces the waiting note") << false << "open; play 22 32; play 24 26; tick"
        << QStringList{"open", "cancel", "on48", "after65 999", "cancel", "on52", "after55 999"} << false << "" << true;
    // Without a sounding first note there is no cancel, and with no count running the delay is the
    // full 999 ms.
    QTest::newRow("silent first starts an idle count") << false << "open; play -22 26"
        << QStringList{"open", "after55 999"} << true << "55" << true;
    // The first cancel comes with the sounding first note, the second from the silent second note,
    // which also leaves no count running.
    QTest::newRow("silent second") << false << "open; play 22 -32"
        << QStringList{"open", "cancel", "on48", "cancel"} << false << "" << true;
    QTest::newRow("close while waiting: the output drops it, the tick clears") << false
        << "open; play 22 32; close; tick"
        << QStringList{"open", "cancel", "on48", "after65 999", "close"} << false << "" << false;
    // The closed player sends nothing, yet the call stops the timer. Since no tick follows,
    // PendingMsg still holds key 65.
    QTest::newRow("drawing while closed stops the count, keeps the note") << false
        << "open; play 22 32; close; play 22 32"
        << QStringList{"open", "cancel", "on48", "after65 999", "close"} << false << "65" << false;
    QTest::newRow("prima strikes the key twice") << false << "open; play 22 22"
        << QStringList{"open", "cancel", "on48", "after48 999"} << true << "48" << true;
    QTest::newRow("open twice opens once, close twice closes once") << false << "open; open; close; close"
        << QStringList{"open", "close"} << false << "" << false;
    QTest::newRow("reopen after close") << false << "open; close; open"
        << QStringList{"open", "close", "open"} << false << "" << true;
    QTest::newRow("out-of-range note still sounds key 0") << false << "open; play 71 71"
        << QStringList{"open", "cancel", "on0", "after0 999"} << true << "0" << true;
    // The player does not act on the result of open(): notes are still sent and close() still
    // reaches the output.
    QTest::newRow("refused open still counts as open") << true << "open; play 22 32; tick; close"
        << QStringList{"open", "cancel", "on48", "after65 999", "close"} << false << "" << false;
    QTest::newRow("missing first note") << false << "open; play x 32"
        << QStringList{"open", "after65 999"} << true << "65" << true;
    // Unlike a silent second note, a missing one adds no cancel of its own: the single cancel
    // comes with key 52. The count stops, but PendingMsg keeps key 65.
    QTest::newRow("missing second note cancels the waiting one") << false << "open; play 22 32; play 24 x"
        << QStringList{"open", "cancel", "on48", "after65 999", "cancel", "on52"} << false << "65" << true;
}

void TestTaskPlayer::scenario()
{
    QFETCH(bool, refuseOpen);
    QFETCH(QString, script);
    QFETCH(QStringList, log);
    QFETCH(bool, timerActive);
    QFETCH(QString, pending);
    QFETCH(bool, opened);

    auto recording = std::make_shared<Recording>();
    // Must be set before the script runs, because open() reads it when called.
    recording->refuseOpen = refuseOpen;
    TaskPlayer player;
    player.setMidiOutput(std::make_unique<RecordingOutput>(recording));

    run(player, script);

    QCOMPARE(recording->log, log);
    QCOMPARE(player.tmrCasovac.isActive(), timerActive);
    QCOMPARE(player.PendingMsg ? QString::number(player.PendingMsg->key) : QString(), pending);
    if (player.PendingMsg)
        QCOMPARE(player.PendingMsg->velocity, NoteVelocity);
    QCOMPARE(player.MidiOpened, opened);
}

// A silent first note keeps a running count: the replacing note sounds when that count ends,
// not a full interval after this call.
void TestTaskPlayer::silentFirstKeepsTheRunningCount()
{
    auto recording = std::make_shared<Recording>();
    TaskPlayer player;
    player.setMidiOutput(std::make_unique<RecordingOutput>(recording));
    run(player, QStringLiteral("open; play 22 32"));
    // The count has run for a while when the next call comes.
    QTRY_VERIFY_WITH_TIMEOUT(player.tmrCasovac.remainingTime() < 900, 2000);
    run(player, QStringLiteral("play -22 26"));
    // The entries are open, cancel, on48, after65 and the new after55; the silent first note adds
    // no cancel.
    QCOMPARE(recording->log.size(), 5);
    const QStringList last = recording->log.back().split(QLatin1Char(' '));
    QCOMPARE(last[0], QStringLiteral("after55"));
    // Below 900 proves the delay is what was left of the running count, not a fresh 999. QTimer
    // reports -1 when inactive, hence the lower bound.
    QVERIFY2(last[1].toInt() < 900 && last[1].toInt() >= 0, qPrintable(recording->log.back()));
    QVERIFY(player.tmrCasovac.isActive());
    QCOMPARE(player.PendingMsg->key, 55);
}

void TestTaskPlayer::timerSettings()
{
    TaskPlayer player;
    QCOMPARE(player.tmrCasovac.interval(), 999);
    QCOMPARE(player.tmrCasovac.timerType(), Qt::PreciseTimer);
    // A repeating timer does not stop by itself, so the tick handler has to stop it.
    QVERIFY(!player.tmrCasovac.isSingleShot());
    QVERIFY(!player.tmrCasovac.isActive());
    QVERIFY(!player.MidiOpened);
    QVERIFY(!player.PendingMsg);
    // In MIDI a note-on status is 0x90 plus the channel in the low four bits: 0x90 + 1 = 0x91.
    QCOMPARE(NoteOnStatus, 0x91);
    QCOMPARE(NoteChannel, 1);
}

void TestTaskPlayer::timerEventEndsTheCount()
{
    // The timer's own event, delivered by hand, must reach the tick handler.
    auto recording = std::make_shared<Recording>();
    TaskPlayer player;
    player.setMidiOutput(std::make_unique<RecordingOutput>(recording));
    run(player, QStringLiteral("open; play 22 32"));
    // QTimer ignores timer events with another id, so the event must carry the id of the running
    // timer; the count has to be started first.
    QTimerEvent event(player.tmrCasovac.timerId());
    // sendEvent delivers before it returns, so the checks below need no waiting.
    QCoreApplication::sendEvent(&player.tmrCasovac, &event);
    QCOMPARE(recording->log, (QStringList{"open", "cancel", "on48", "after65 999"}));
    QVERIFY(!player.tmrCasovac.isActive());
    QVERIFY(!player.PendingMsg);
}

void TestTaskPlayer::destructionClosesTheOutput()
{
    auto recording = std::make_shared<Recording>();
    {
        // The inner scope destroys the player before the log is compared; close() must come from
        // its destructor, as nothing here calls MidiClose.
        TaskPlayer player;
        player.setMidiOutput(std::make_unique<RecordingOutput>(recording));
        player.MidiOpen();
    }
    QCOMPARE(recording->log, (QStringList{"open", "close"}));
}

void TestTaskPlayer::replacedOutputServesFromTheNextOpen()
{
    auto first = std::make_shared<Recording>();
    auto second = std::make_shared<Recording>();
    TaskPlayer player;
    player.setMidiOutput(std::make_unique<RecordingOutput>(first));
    player.MidiOpen();
    // The first output is still open here, so it keeps serving until it is closed.
    player.setMidiOutput(std::make_unique<RecordingOutput>(second));
    // The first play and the close go to the old output; the open after them is the first call the
    // new one receives.
    run(player, QStringLiteral("play 22 -32; close; open; play 22 -32"));
    QCOMPARE(first->log, (QStringList{"open", "cancel", "on48", "cancel", "close"}));
    // There is no "close" yet, because the player is still alive and open at this point.
    QCOMPARE(second->log, (QStringList{"open", "cancel", "on48", "cancel"}));
}

QTEST_MAIN(TestTaskPlayer)
#include "tst_taskplayer.moc"
