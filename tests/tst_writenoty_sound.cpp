// The staff view's playback: which note-on messages reach the MIDI output, to which handle, in
// which order, and whether the second note's timer is running. Scenarios are short scripts run
// against a recording output; the timer's tick is called directly.

#include "staff/WriteNoty.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <QtTest>

#include <memory>

using namespace sluchovka;

namespace {

// The script's record outlives the output that writes it: each test keeps one shared_ptr and the
// output holds another, so the log can still be read after the view has destroyed its output.
struct Recording {
    QStringList log;
    // What open() hands back. A scenario sets it to 0 to play a failed open.
    std::uint32_t handle = 7;
};

// Turns a message back into its key by trying noteOnMessage on all 128 keys, so the expected logs
// don't depend on the byte layout; noteOnBytes pins that separately. Key 48 reads "on48", while a
// bare 0x91 would read "0x00000091".
QString describe(std::uint32_t message)
{
    // Every message the view sends should be a note-on; anything else shows up raw.
    for (int key = 0; key < 128; ++key) {
        if (message == static_cast<std::uint32_t>(noteOnMessage(static_cast<std::uint8_t>(key))))
            return QStringLiteral("on%1").arg(key);
    }
    return QStringLiteral("0x%1").arg(message, 8, 16, QLatin1Char('0'));
}

class RecordingOutput : public MidiOutput {
public:
    explicit RecordingOutput(std::shared_ptr<Recording> recording) : m_rec(std::move(recording)) {}
    std::uint32_t open() override
    {
        m_rec->log << QStringLiteral("open");
        return m_rec->handle;
    }
    void sendShortMessage(std::uint32_t handle, std::uint32_t message) override
    {
        m_rec->log << QStringLiteral("send %1 %2").arg(handle).arg(describe(message));
    }
    void close(std::uint32_t handle) override { m_rec->log << QStringLiteral("close %1").arg(handle); }

private:
    std::shared_ptr<Recording> m_rec;
};

// "22" a sounding note at AbsVyska 22 (C, MIDI 48), "-22" the same note silent, "x" no note.
std::shared_ptr<clsNota> parseNote(const QString &token)
{
    // The null travels through first.get() or second.get() into ViewNoty, which is how the
    // "missing" rows are played.
    if (token == QLatin1String("x"))
        return nullptr;
    auto nota = std::make_shared<clsNota>();
    const bool silent = token.startsWith(QLatin1Char('-'));
    // The minus is only the silence mark and is cut off before the number is read: "-22" gives
    // AbsVyska 22 with silent set, never a negative pitch.
    nota->setAbsVyska(static_cast<std::int16_t>(token.mid(silent ? 1 : 0).toInt()));
    nota->setSilent(silent);
    return nota;
}

// Plays the steps in order, with no event loop between them, so a started timer cannot fire by
// itself and only a "tick" step delivers the waiting note.
void run(WriteNoty &view, const QString &script)
{
    for (const QString &step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words[0] == QLatin1String("open")) {
            view.MidiOpen();
        } else if (words[0] == QLatin1String("close")) {
            view.MidiClose();
        } else if (words[0] == QLatin1String("tick")) {
            // Called whether or not the timer is running, which lets a script tick twice or tick
            // after a close.
            view.tmrCasovac_Timer();
        } else if (words[0] == QLatin1String("view")) {
            // The notes live only until this step ends. A later tick must therefore work from what
            // the view has stored, not from these pointers.
            const auto first = parseNote(words[1]);
            const auto second = parseNote(words[2]);
            view.ViewNoty(0, first.get(), second.get());
        } else {
            // QFAIL records the failure and returns from run only; the calling test continues with
            // its own checks.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

} // namespace

// Qt Test finds the tests through the private slots and runs a slot once for each row that its
// namesake ending in _data supplies.
class TestWriteNotySound : public QObject {
    Q_OBJECT

private slots:
    void scenario_data();
    void scenario();
    void noteOnBytes_data();
    void noteOnBytes();
    void timerSettings();
    void timerEventDeliversTheSecondNote();
    void destructionClosesTheOutput();
    void replacedOutputServesFromTheNextOpen();
};

void TestWriteNotySound::scenario_data()
{
    // The values in each row must follow this column order and these exact types, hence the 7u for
    // a uint handle.
    QTest::addColumn<uint>("handle");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("timerActive");
    QTest::addColumn<QString>("pending");
    QTest::addColumn<bool>("opened");

    const QStringList none;
    // AbsVyska 22 = C (48), 32 = F (65), 24 = E (52), 26 = G (55), 71 = C eight octaves up: out
    // of MIDI range, so key 0.
    QTest::newRow("sound off sends nothing") << 7u << "view 22 32; tick" << none << false << "0" << false;
    QTest::newRow("first at once, second waits") << 7u << "open; view 22 32"
        << QStringList{"open", "send 7 on48"} << true << "on65" << true;
    // The first tick sends on65, clears the message and stops the timer, so the second tick adds
    // nothing to the log.
    QTest::newRow("tick sends the second once") << 7u << "open; view 22 32; tick; tick"
        << QStringList{"open", "send 7 on48", "send 7 on65"} << false << "0" << true;
    QTest::newRow("both silent cancels the waiting note") << 7u << "open; view 22 32; view -22 -32; tick"
        << QStringList{"open", "send 7 on48"} << false << "0" << true;
    // The second view sends on52 and puts on55 in place of on65, so the tick sends on55 and on65
    // is never heard.
    QTest::newRow("second call replaces the waiting note") << 7u << "open; view 22 32; view 24 26; tick"
        << QStringList{"open", "send 7 on48", "send 7 on52", "send 7 on55"} << false << "0" << true;
    QTest::newRow("silent first keeps the running count") << 7u << "open; view 22 32; view -22 26"
        << QStringList{"open", "send 7 on48"} << true << "on55" << true;
    QTest::newRow("silent first starts an idle timer") << 7u << "open; view -22 26"
        << QStringList{"open"} << true << "on55" << true;
    QTest::newRow("silent second") << 7u << "open; view 22 -32"
        << QStringList{"open", "send 7 on48"} << false << "0" << true;
    // Closing leaves the timer, the message and the old handle as they were, so the tick still
    // sends to 7.
    QTest::newRow("close while waiting: tick goes to the closed handle") << 7u << "open; view 22 32; close; tick"
        << QStringList{"open", "send 7 on48", "close 7", "send 7 on65"} << false << "0" << false;
    // The second view sends nothing and stores nothing: the on65 left at the end comes from the
    // first one.
    QTest::newRow("drawing while closed stops the timer, keeps the message") << 7u
        << "open; view 22 32; close; view 22 32"
        << QStringList{"open", "send 7 on48", "close 7"} << false << "on65" << false;
    QTest::newRow("prima strikes the key twice") << 7u << "open; view 22 22; tick"
        << QStringList{"open", "send 7 on48", "send 7 on48"} << false << "0" << true;
    QTest::newRow("open twice opens once, close twice closes once") << 7u << "open; open; close; close"
        << QStringList{"open", "close 7"} << false << "0" << false;
    QTest::newRow("reopen after close") << 7u << "open; close; open"
        << QStringList{"open", "close 7", "open"} << false << "0" << true;
    // 71 lies 49 staff steps above 22, which is seven octaves of seven steps: 48 + 84 = 132, past
    // the top key 127.
    QTest::newRow("out-of-range note still sends key 0") << 7u << "open; view 71 71; tick"
        << QStringList{"open", "send 7 on0", "send 7 on0"} << false << "0" << true;
    // Handle 0 is used like any other: the notes and the close all go to it.
    QTest::newRow("failed open still counts as open") << 0u << "open; view 22 32; tick; close"
        << QStringList{"open", "send 0 on48", "send 0 on65", "close 0"} << false << "0" << false;
    QTest::newRow("missing first note") << 7u << "open; view x 32"
        << QStringList{"open"} << true << "on65" << true;
    // The first note, on52, still sounds and the timer stops, but on65 from the earlier view stays
    // stored.
    QTest::newRow("missing second note leaves the waiting one") << 7u << "open; view 22 32; view 24 x"
        << QStringList{"open", "send 7 on48", "send 7 on52"} << false << "on65" << true;
}

void TestWriteNotySound::scenario()
{
    QFETCH(uint, handle);
    QFETCH(QString, script);
    QFETCH(QStringList, log);
    QFETCH(bool, timerActive);
    QFETCH(QString, pending);
    QFETCH(bool, opened);

    auto recording = std::make_shared<Recording>();
    recording->handle = handle;
    WriteNoty view;
    view.setMidiOutput(std::make_unique<RecordingOutput>(recording));

    run(view, script);

    // Compared while the view is still alive, because destroying an open view would add a "close"
    // to the log.
    QCOMPARE(recording->log, log);
    QCOMPARE(view.tmrCasovac.isActive(), timerActive);
    QCOMPARE(view.PendingMsg <= 0 ? QStringLiteral("0") : describe(static_cast<std::uint32_t>(view.PendingMsg)),
             pending);
    QCOMPARE(view.MidiOpened, opened);
    // The handle survives a close, so it is expected whenever the script opened at all, and 0 only
    // when it never did.
    QCOMPARE(view.MidiHandle, recording->log.contains(QLatin1String("open")) ? handle : 0u);
}

void TestWriteNotySound::noteOnBytes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    // The bytes run from the lowest up: status 0x91, key 0x3C (60), velocity 0x64.
    QTest::newRow("middle C") << 60 << 0x00643C91;
    // The same layout in decimal: 0x640091 = 6553600 + 145.
    QTest::newRow("key 0") << 0 << 6553745;
    QTest::newRow("top key") << 127 << 0x00647F91;
}

void TestWriteNotySound::noteOnBytes()
{
    QFETCH(int, key);
    QFETCH(int, value);
    QCOMPARE(noteOnMessage(static_cast<std::uint8_t>(key)), value);
}

void TestWriteNotySound::timerSettings()
{
    WriteNoty view;
    QCOMPARE(view.tmrCasovac.interval(), 999);
    QCOMPARE(view.tmrCasovac.timerType(), Qt::PreciseTimer);
    // A repeating timer goes on firing until it is stopped, so sending the second note has to stop
    // it.
    QVERIFY(!view.tmrCasovac.isSingleShot());
    QVERIFY(!view.tmrCasovac.isActive());
    QVERIFY(!view.MidiOpened);
    QCOMPARE(view.MidiHandle, 0u);
    QCOMPARE(view.PendingMsg, 0);
}

void TestWriteNotySound::timerEventDeliversTheSecondNote()
{
    // The timer's own event, delivered by hand, must reach the tick handler.
    auto recording = std::make_shared<Recording>();
    WriteNoty view;
    view.setMidiOutput(std::make_unique<RecordingOutput>(recording));
    run(view, QStringLiteral("open; view 22 32"));
    // A timer has a valid id only while it runs, so the script must leave a note waiting before
    // this line.
    QTimerEvent event(view.tmrCasovac.timerId());
    // sendEvent delivers at once, sparing the test the 999 ms wait.
    QCoreApplication::sendEvent(&view.tmrCasovac, &event);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(recording->log, (QStringList{"open", "send 7 on48", "send 7 on65"}));
    QVERIFY(!view.tmrCasovac.isActive());
}

void TestWriteNotySound::destructionClosesTheOutput()
{
    auto recording = std::make_shared<Recording>();
    {
        // The inner block ends the view's life before the log is read.
        WriteNoty view;
        view.setMidiOutput(std::make_unique<RecordingOutput>(recording));
        view.MidiOpen();
    }
    QCOMPARE(recording->log, (QStringList{"open", "close 7"}));
}

void TestWriteNotySound::replacedOutputServesFromTheNextOpen()
{
    auto first = std::make_shared<Recording>();
    auto second = std::make_shared<Recording>();
    // A different handle shows in the log which output's open() supplied it.
    second->handle = 9;
    WriteNoty view;
    view.setMidiOutput(std::make_unique<RecordingOutput>(first));
    view.MidiOpen();
    // Swapped while the first output is open: that one keeps serving, and also gets the close,
    // before the second is opened.
    view.setMidiOutput(std::make_unique<RecordingOutput>(second));
    run(view, QStringLiteral("view 22 -32; close; open; view 22 -32"));
    QCOMPARE(first->log, (QStringList{"open", "send 7 on48", "close 7"}));
    // The second view is left open, and the log is read before its destructor can add "close 9".
    QCOMPARE(second->log, (QStringList{"open", "send 9 on48"}));
}

// Creates the application object that Qt's timers and event delivery need.
QTEST_MAIN(TestWriteNotySound)
#include "tst_writenoty_sound.moc"
