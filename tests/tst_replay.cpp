// R plays the task on show again, as it was first played: from the show until the next task.
#include "drilltestsupport.h"

#include "settings/frmZpusob.h"
#include "sound/midioutput.h"
#include "staff/WriteNoty.h"

#include <QCheckBox>
#include <QtTest>

using namespace sluchovka;
using namespace sluchovka::testing;

namespace {

// Keeps what the staff view asked to sound: a key at once, or a key and its delay.
class RecordingOutput : public MidiOutput {
public:
    explicit RecordingOutput(QStringList *log) : m_log(log) {}
    bool open() override { return true; }
    void close() override {}
    void noteOn(int key, int) override { *m_log << QString::number(key); }
    void noteOnAfter(int key, int, std::chrono::milliseconds delay) override
    {
        *m_log << QStringLiteral("%1 after %2").arg(key).arg(delay.count());
    }
    void cancelPending() override {}

private:
    QStringList *m_log;
};

} // namespace

class TestReplay : public QObject {
    Q_OBJECT
private slots:
    void init() { m_boxes.emplace(); }
    void cleanup() { m_boxes.reset(); }
    void replaysFromTheShowToTheNextTask_data();
    void replaysFromTheShowToTheNextTask();
    void nothingWithoutSoundOrATask();

private:
    std::unique_ptr<frmSluchovka> soundWindow(bool construct, QStringList *log)
    {
        auto w = makeWindow();
        w->player().setMidiOutput(std::make_unique<RecordingOutput>(log));
        w->soundOutputPresent = [] { return true; };
        child<QCheckBox>(w->Zpusob(), QStringLiteral("chkZvuk"))->setChecked(true);
        chooseMode(*w, construct);
        return w;
    }
    std::optional<MessageRecorder> m_boxes;
};

void TestReplay::replaysFromTheShowToTheNextTask_data()
{
    QTest::addColumn<bool>("construct");
    QTest::newRow("recognise") << false;
    QTest::newRow("construct, the second note drawn silent after the verdict") << true;
}

void TestReplay::replaysFromTheShowToTheNextTask()
{
    QFETCH(bool, construct);
    QStringList log;
    auto w = soundWindow(construct, &log);
    w->cmdStart_Click();
    setTask(*w, 0, 22, 0, 24, 0); // C and E: keys 48 and 52
    const QStringList asShown{QStringLiteral("48"), QStringLiteral("52 after 999")};
    QCOMPARE(log.mid(log.size() - 2), asShown);
    log.clear();

    w->KeyUp({Qt::Key_R});
    QCOMPARE(log, asShown);
    // After a wrong verdict, in the pause, and while the set is held: the same notes.
    w->selectAnswer(construct ? AnswerGroup::Letter : AnswerGroup::Interval, 0);
    QCOMPARE(w->drill().Aktualni(), 2);
    log.clear();
    w->KeyUp({Qt::Key_R, Qt::ShiftModifier});
    QCOMPARE(log, asShown);
    w->cmdZastav_Click();
    QVERIFY(w->drill().held());
    log.clear();
    w->KeyUp({Qt::Key_R});
    QCOMPARE(log, asShown);
    // What is drawn stays: the revealed note in construct mode, the printed name.
    QCOMPARE(w->staffView().layout().head(1).picture, StaffPicture::Head);
    QCOMPARE(w->staffView().printedLines().size(), std::size_t(1));
}

void TestReplay::nothingWithoutSoundOrATask()
{
    QStringList log;
    auto w = soundWindow(false, &log);
    log.clear();
    w->KeyUp({Qt::Key_R}); // before the first set
    QVERIFY(log.isEmpty());
    w->cmdStart_Click();
    m_boxes->answer = Answer::No;
    w->KeyUp({Qt::Key_Escape});
    log.clear();
    w->KeyUp({Qt::Key_R}); // after the set ended
    QVERIFY(log.isEmpty());

    auto silent = makeWindow();
    QStringList silentLog;
    silent->player().setMidiOutput(std::make_unique<RecordingOutput>(&silentLog));
    silent->cmdStart_Click();
    silent->KeyUp({Qt::Key_R});
    QVERIFY(silentLog.isEmpty());
}

QTEST_MAIN(TestReplay)
#include "tst_replay.moc"
