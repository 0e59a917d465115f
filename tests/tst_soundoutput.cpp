// The output under the conditions of a student's machine: a sound server that hangs, soundfonts
// on a slow disk or with broken samples, sound turned on and off quickly, and the timing and the
// end of notes in the rendered sound.
#include "sound/fluidsynthoutput.h"
#include "window/taskplayer.h"
#include "processtestsupport.h"
#include "pulserecorder.h"
#include "soundfixtures.h"

#include <fluidsynth.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <thread>

using namespace sluchovka;
using namespace sluchovka::testing;
using namespace std::chrono_literals;

namespace {

// Longer than any frame the event loop would miss on a busy machine, far shorter than a stall.
constexpr qint64 AllowedGapMs = 100;

// Runs the event loop until `done` or `bound` ms.
template <typename F>
bool spinUntil(F done, int boundMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

bool workersDownTo(int count, int boundMs)
{
    return spinUntil([count] { return FluidSynthOutput::liveWorkers() <= count; }, boundMs);
}

// Mono sound of an output without a driver, pulled in pieces of random length as a driver's
// periods would be.
std::vector<float> pull(FluidSynthOutput &output, int frames, QRandomGenerator *random = nullptr)
{
    std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size()), sound(left.size());
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, random ? int(random->bounded(1, 1500)) : 512);
        output.render(left.data() + done, right.data() + done, n);
        done += n;
    }
    for (std::size_t i = 0; i < sound.size(); ++i)
        sound[i] = 0.5F * (left[i] + right[i]);
    return sound;
}

// Byte offset of the data of the last chunk called `id` (little-endian size before it).
qsizetype chunkData(const QByteArray &file, const char *id, quint32 *size)
{
    const qsizetype at = file.lastIndexOf(QByteArray(id, 4));
    if (at < 0)
        return -1;
    *size = qFromLittleEndian<quint32>(file.constData() + at + 4);
    return at + 8;
}

// The process side of exitsSoonAfterTheCloseRequest, as the program does it: the player turns
// sound on through the default output, and goes at the close request on standard input.
int exitProbe(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    {
        QApplication app(argc, argv);
        TaskPlayer player;
        player.MidiOpen();
        // Until a driver's start has begun (the worker and the start's thread), where one does.
        spinUntil([] { return FluidSynthOutput::liveWorkers() >= 2; }, 5000);
        std::puts("open");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
    }
    return leaveProcess(0);
}

// A copy of `source` written to `path`, the data of its chunk `chunk` ("smpl": the 16-bit
// samples, "shdr": the sample headers) passed through `change`; empty when it cannot be made.
QString changedSoundfont(const std::string &source, const QString &path, const char *chunk,
                         const std::function<void(char *, quint32)> &change)
{
    QFile in(QString::fromStdString(source));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray font = in.readAll();
    quint32 size = 0;
    const qsizetype at = chunkData(font, chunk, &size);
    if (at <= 0)
        return {};
    change(font.data() + at, size);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(font) != font.size())
        return {};
    return path;
}

} // namespace

class TestSoundOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void hangingServerLeavesTheCallerFree_data();
    void hangingServerLeavesTheCallerFree();
    void comesBackByItself_data();
    void comesBackByItself();
    void exitsSoonAfterTheCloseRequest_data();
    void exitsSoonAfterTheCloseRequest();
    void slowSoundfont_data();
    void slowSoundfont();
    void hundredFastToggles();
    void soundfontThatCannotSoundIsPassedOver_data();
    void soundfontThatCannotSoundIsPassedOver();
    void gainFor_data();
    void gainFor();
    void quietSoundfontIsRaisedOnlyToTheBound();
    void driverErrorOnItsThreadRestartsTheStream();
    void notesAskedForDuringAnOutageDoNotSoundLate();

    void secondNoteInTheSound_data();
    void secondNoteInTheSound();
    void soundOffFadesWithoutAStep();
    void destroyingFadesTheDriversSound();

private:
    std::string m_soundfont;      // the first of the search: what the program plays
    std::string m_smallSoundfont; // quick to load
    QTemporaryDir m_dir;
    int m_workersBefore = 0;
};

void TestSoundOutput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qunsetenv("SLUCHOVKA_SOUNDFONT");
    qunsetenv("SLUCHOVKA_AUDIO_DRIVER");
    qunsetenv("PULSE_SERVER");
    const auto list = soundfontSearchList();
    if (list.empty())
        QSKIP("no soundfont installed");
    m_soundfont = list.front();
    const auto small = std::find(list.begin(), list.end(), std::string("/usr/share/sounds/sf2/TimGM6mb.sf2"));
    m_smallSoundfont = small != list.end() ? *small : list.front();
    m_workersBefore = FluidSynthOutput::liveWorkers();
}

void TestSoundOutput::hangingServerLeavesTheCallerFree_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("queue full") << int(FakeServer::FullQueue);
    QTest::newRow("accepts, never answers") << int(FakeServer::NeverAnswers);
}

void TestSoundOutput::hangingServerLeavesTheCallerFree()
{
    QFETCH(int, kind);
    FakeServer server(FakeServer::Kind(kind), m_dir.filePath(QStringLiteral("pulse-%1").arg(kind)));
    ScopedEnv env("PULSE_SERVER", server.address());
    Heartbeat heartbeat;
    QElapsedTimer clock;
    {
        QVERIFY(audioOutputDeviceCount() >= 1);
        FluidSynthOutput output({{m_smallSoundfont}, true});
        QVERIFY(output.open());
        // Long enough for the probe, the load and the driver's start to have begun.
        spinUntil([&] { return kind == FakeServer::NeverAnswers ? server.hasCaller(0) : output.waitUntilSettled(0ms); }, 5000);
        output.noteOn(60, NoteVelocity);
        output.close();
        QVERIFY(output.open());
        spinUntil([] { return false; }, 100);
        QVERIFY2(heartbeat.longestGapMs() < AllowedGapMs, qPrintable(QString::number(heartbeat.longestGapMs())));
        clock.start();
    }
    const qint64 destroyMs = clock.elapsed();
    QVERIFY2(destroyMs < 1000, qPrintable(QString::number(destroyMs)));
    // A worker left in the driver's start goes once the server is gone.
    server.shutDown();
    QVERIFY(workersDownTo(m_workersBefore, 30000));
}

void TestSoundOutput::comesBackByItself_data()
{
    QTest::addColumn<bool>("crash");
    QTest::newRow("server killed and started again") << true;
    QTest::newRow("server stopped and let go on") << false;
}

// A real server of our own goes away under a playing output and comes back: the output plays
// again with nothing done to it, within the retry and a start, and the caller never waits.
void TestSoundOutput::comesBackByItself()
{
    QFETCH(bool, crash);
    PrivatePulse pulse(m_dir.filePath(QStringLiteral("pulse-back-%1").arg(int(crash))));
    if (!pulse.installed())
        QSKIP("pulseaudio is not installed");
    QVERIFY(pulse.start());
    ScopedEnv env("PULSE_SERVER", pulse.address());
    Heartbeat heartbeat;
    QElapsedTimer clock;
    {
        FluidSynthOutput output({{m_smallSoundfont}, true});
        QVERIFY(output.open());
        QVERIFY(spinUntil([&] { return output.isReady(); }, 10000));
        QCOMPARE(output.driverName(), std::string("pulseaudio"));
        const int starts = output.driverStarts();
        output.noteOn(60, NoteVelocity);
        if (crash) {
            pulse.kill();
        } else {
            // A stream is judged by its pace once it has played a while.
            spinUntil([] { return false; }, 2500);
            pulse.pause();
        }
        QVERIFY(spinUntil([&] { return !output.isReady(); }, 5000));
        if (crash) {
            // A few failed tries while the server is away.
            spinUntil([] { return false; }, 700);
            QVERIFY(pulse.start());
        } else {
            pulse.resume();
        }
        clock.start();
        QVERIFY(spinUntil([&] { return output.isReady(); }, 2000));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(output.driverStarts() > starts);
        output.noteOn(64, NoteVelocity);
        QVERIFY2(heartbeat.longestGapMs() < AllowedGapMs, qPrintable(QString::number(heartbeat.longestGapMs())));
        clock.start();
    }
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(workersDownTo(m_workersBefore, 5000));
}

void TestSoundOutput::exitsSoonAfterTheCloseRequest_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("queue full") << int(FakeServer::FullQueue);
    QTest::newRow("accepts, never answers") << int(FakeServer::NeverAnswers);
    // A real server, stopped: the driver's start waits on it for as long as it stays stopped.
    QTest::newRow("stopped server") << -1;
}

void TestSoundOutput::exitsSoonAfterTheCloseRequest()
{
    QFETCH(int, kind);
    std::optional<FakeServer> server;
    PrivatePulse pulse(m_dir.filePath(QStringLiteral("pulse-stopped")));
    QByteArray address;
    if (kind >= 0) {
        server.emplace(FakeServer::Kind(kind), m_dir.filePath(QStringLiteral("pulse-exit-%1").arg(kind)));
        address = server->address();
    } else {
        if (!pulse.installed())
            QSKIP("pulseaudio is not installed");
        QVERIFY(pulse.start());
        pulse.pause();
        address = pulse.address();
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SLUCHOVKA_EXIT_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("SLUCHOVKA_SOUNDFONT"), QString::fromStdString(m_smallSoundfont));
    env.insert(QStringLiteral("PULSE_SERVER"), QString::fromLatin1(address));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(10000));
    if (kind == FakeServer::NeverAnswers)
        QVERIFY(server->hasCaller(10000)); // the driver waits on the server now
    QElapsedTimer clock;
    clock.start();
    child.write("quit\n");
    QVERIFY(child.waitForFinished(5000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void TestSoundOutput::slowSoundfont_data()
{
    QTest::addColumn<int>("stallLimitMs");
    QTest::addColumn<bool>("waitForTheNext");
    // A read that never ends: the load is stopped by closing, promptly.
    QTest::newRow("closed while reading") << 60000 << false;
    // A read that stalls past its bound: the next soundfont of the list plays.
    QTest::newRow("stalls past its bound") << 300 << true;
}

void TestSoundOutput::slowSoundfont()
{
    QFETCH(int, stallLimitMs);
    QFETCH(bool, waitForTheNext);
    const StalledSoundfont slow(m_dir.filePath(QStringLiteral("slow-%1.sf2").arg(stallLimitMs)));
    QVERIFY(slow.ok());

    Heartbeat heartbeat;
    FluidSynthOutput::Options options {{slow.path(), m_smallSoundfont}, false};
    options.readStallLimit = std::chrono::milliseconds(stallLimitMs);
    QElapsedTimer clock;
    {
        FluidSynthOutput output(options);
        QVERIFY(output.open());
        if (waitForTheNext) {
            QVERIFY(spinUntil([&] { return output.isReady(); }, 10000));
            QCOMPARE(output.soundfontPath(), m_smallSoundfont);
        } else {
            spinUntil([] { return false; }, 200);
            QVERIFY(!output.isReady());
            output.close();
            // Closing stops the read: the worker is free again at once.
            QVERIFY(spinUntil([&] { return output.waitUntilSettled(0ms); }, 1000));
        }
        QVERIFY2(heartbeat.longestGapMs() < AllowedGapMs, qPrintable(QString::number(heartbeat.longestGapMs())));
        clock.start();
    }
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(workersDownTo(m_workersBefore, 1000));
}

void TestSoundOutput::hundredFastToggles()
{
    // The large soundfont where installed: its load is the one that grew memory by toggles.
    FluidSynthOutput output({{m_soundfont}, false});
    QVERIFY(output.open());
    QVERIFY(output.waitUntilSettled());
    QVERIFY(output.isReady());
    output.close();
    const long threadsBefore = statusValue("Threads");
    const long rssBefore = statusValue("VmRSS");
    Heartbeat heartbeat;
    for (int round = 0; round < 100; ++round) {
        QVERIFY(output.open());
        output.noteOn(60, NoteVelocity);
        output.close();
        QCoreApplication::processEvents();
    }
    QVERIFY(output.open());
    QVERIFY(output.waitUntilSettled());
    QVERIFY(output.isReady());
    QCOMPARE(statusValue("Threads"), threadsBefore);
    // One soundfont stays loaded and is reused: nothing is loaded again.
    const long grownKb = statusValue("VmRSS") - rssBefore;
    QVERIFY2(grownKb < 8 * 1024, qPrintable(QString::number(grownKb)));
    QVERIFY2(heartbeat.longestGapMs() < AllowedGapMs, qPrintable(QString::number(heartbeat.longestGapMs())));
}

void TestSoundOutput::soundfontThatCannotSoundIsPassedOver_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("samples all zero") << "zero samples";
    QTest::newRow("sample headers out of range") << "headers out of range";
}

void TestSoundOutput::soundfontThatCannotSoundIsPassedOver()
{
    QFETCH(QString, damage);
    const bool zero = damage == QLatin1String("zero samples");
    const QString broken = changedSoundfont(
        m_smallSoundfont, m_dir.filePath(damage.replace(' ', '-') + QStringLiteral(".sf2")), zero ? "smpl" : "shdr",
        [zero](char *data, quint32 size) {
            if (zero) {
                std::fill(data, data + size, '\0');
                return;
            }
            // Each header: a name of 20 bytes, then start, end, loop start and loop end in samples.
            for (quint32 h = 0; h + 46 <= size; h += 46)
                for (int field = 0; field < 4; ++field)
                    qToLittleEndian<quint32>(0x7ffffff0U + quint32(field), data + h + 20 + 4 * field);
        });
    QVERIFY(!broken.isEmpty());

    {
        FluidSynthOutput alone({{broken.toStdString()}, false});
        alone.open();
        QVERIFY(alone.waitUntilSettled());
        QVERIFY(!alone.isReady());
    }
    FluidSynthOutput output({{broken.toStdString(), m_smallSoundfont}, false});
    output.open();
    QVERIFY(output.waitUntilSettled());
    QVERIFY(output.isReady());
    QCOMPARE(output.soundfontPath(), m_smallSoundfont);
}

void TestSoundOutput::gainFor_data()
{
    QTest::addColumn<float>("peak"); // of the test note at gain 1
    QTest::addColumn<float>("gain");
    const float target = float(std::pow(10.0, SoundfontSynth::TargetPeakDbfs / 20.0));
    QTest::newRow("at the target") << target << 1.0F;
    QTest::newRow("6 dB too loud") << 2.0F * target << 0.5F;
    QTest::newRow("12 dB too quiet") << target / 4.0F << 4.0F;
    QTest::newRow("far too quiet: the upper bound") << target / 100.0F << SoundfontSynth::MaxGain;
    QTest::newRow("silent: the upper bound") << 0.0F << SoundfontSynth::MaxGain;
    QTest::newRow("far too loud: the lower bound") << target * 100.0F << SoundfontSynth::MinGain;
}

void TestSoundOutput::gainFor()
{
    QFETCH(float, peak);
    QFETCH(float, gain);
    QVERIFY2(std::fabs(SoundfontSynth::gainFor(peak) - gain) < 1e-3F * gain,
             qPrintable(QString::number(SoundfontSynth::gainFor(peak))));
}

// A soundfont 36 dB quieter than the small one still sounds, raised by the largest gain and no
// more: its note stays quieter than the target by what the bound left.
void TestSoundOutput::quietSoundfontIsRaisedOnlyToTheBound()
{
    const QString quiet = changedSoundfont(m_smallSoundfont, m_dir.filePath(QStringLiteral("quiet.sf2")), "smpl", [](char *data, quint32 size) {
        for (quint32 i = 0; i + 1 < size; i += 2)
            qToLittleEndian<qint16>(qint16(qFromLittleEndian<qint16>(data + i) / 64), data + i);
    });
    QVERIFY(!quiet.isEmpty());
    const auto normal = SoundfontSynth::load({m_smallSoundfont});
    const auto synth = SoundfontSynth::load({quiet.toStdString()});
    QVERIFY(normal && synth);
    QCOMPARE(synth->gain(), double(SoundfontSynth::MaxGain));
    synth->noteOn(NoteChannel, 60, NoteVelocity);
    const double peakDb = 20.0 * std::log10(peakOf(synth->renderFloat(22050)));
    // At gain 1 the quiet note peaks at the target less 36 dB and the normal one's gain.
    const double expected = SoundfontSynth::TargetPeakDbfs - 20.0 * std::log10(64.0 * normal->gain() / SoundfontSynth::MaxGain);
    QVERIFY2(std::abs(peakDb - expected) < 1.5, qPrintable(QStringLiteral("%1 dBFS, expected %2").arg(peakDb).arg(expected)));
}

// An error that a driver's thread logs (as FluidSynth's PulseAudio driver does when its server
// goes) is taken for a dead stream at once: the output starts the driver again, though the file
// driver's callbacks never stopped and the stall check alone would never fire.
void TestSoundOutput::driverErrorOnItsThreadRestartsTheStream()
{
    ScopedEnv driver("SLUCHOVKA_AUDIO_DRIVER", "file");
    ScopedEnv audioFile("SLUCHOVKA_AUDIO_FILE", m_dir.filePath(QStringLiteral("error.wav")).toLocal8Bit());
    FluidSynthOutput output({{m_smallSoundfont}, true});
    output.open();
    QVERIFY(output.waitUntilSettled());
    QVERIFY(output.isReady());
    const int starts = output.driverStarts();
    // From a thread that is not the output's own, as a driver's is.
    std::thread([] { fluid_log(FLUID_ERR, "as a driver's thread would"); }).join();
    QTRY_VERIFY_WITH_TIMEOUT(output.driverStarts() > starts, int(FluidSynthOutput::StallLimit.count()));
    QTRY_VERIFY_WITH_TIMEOUT(output.isReady(), 2000);
    QCOMPARE(output.driverName(), std::string("file"));
}

// Notes asked for while the server is stopped, before the output has noticed, would all sound at
// once when the stream is back: they are dropped instead, and the notes asked for afterwards sound.
void TestSoundOutput::notesAskedForDuringAnOutageDoNotSoundLate()
{
    PrivatePulse pulse(m_dir.filePath(QStringLiteral("pulse-outage")));
    if (!pulse.installed())
        QSKIP("pulseaudio is not installed");
    QVERIFY(pulse.start());
    ScopedEnv env("PULSE_SERVER", pulse.address());
    FluidSynthOutput output({{m_smallSoundfont}, true});
    QVERIFY(output.open());
    QVERIFY(spinUntil([&] { return output.isReady(); }, 10000));
    // A stream is judged by its pace once it has played a while.
    spinUntil([] { return false; }, 2500);
    const int starts = output.driverStarts();
    pulse.pause();
    // The driver may still write what the server granted before it stopped (a period or two),
    // and that is played when the server goes on: the notes are asked for once nothing more can
    // go that way, and before the output notices the stall.
    spinUntil([] { return false; }, 150);
    QVERIFY(output.isReady()); // not noticed yet: the notes are taken
    output.noteOn(60, NoteVelocity);
    output.noteOnAfter(64, NoteVelocity, 300ms);
    QVERIFY(spinUntil([&] { return !output.isReady(); }, 5000));
    pulse.resume();
    QVERIFY(spinUntil([&] { return output.isReady() && output.driverStarts() > starts; }, 5000));

    // A piano note rings for seconds: one played at the new stream's start would still be heard.
    PulseRecorder recorder(pulse.address().toStdString());
    QVERIFY(recorder.ok());
    QVERIFY(spinUntil([&] { return recorder.size() >= std::size_t(PulseRecorder::Rate / 2); }, 5000));
    QCOMPARE(peakOf(recorder.samples()), 0.0);
    output.noteOn(67, NoteVelocity);
    QVERIFY(spinUntil([&] { return peakOf(recorder.samples()) > 0.01; }, 2000));
}

void TestSoundOutput::secondNoteInTheSound_data()
{
    QTest::addColumn<QString>("between"); // what happens 500 ms after the task is shown
    QTest::addColumn<bool>("secondSounds");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("waiting note cancelled") << "cancel" << false;
    QTest::newRow("sound off and on again") << "close-open" << false;
}

// Tasks shown at random moments against the synthesiser's blocks and the driver's periods: the
// second note starts 999 ms after the first in the sound, within 1.5 ms. It is told from the
// first, still ringing, by rendering the first alone alongside and taking it away.
void TestSoundOutput::secondNoteInTheSound()
{
    QFETCH(QString, between);
    QFETCH(bool, secondSounds);
    const double rate = FluidSynthOutput::SampleRate;
    QRandomGenerator random(20261222);
    for (int task = 0; task < 6; ++task) {
        FluidSynthOutput both({{m_soundfont}, false});
        FluidSynthOutput firstAlone({{m_soundfont}, false});
        both.open();
        firstAlone.open();
        QVERIFY(both.waitUntilSettled() && firstAlone.waitUntilSettled());
        QVERIFY(both.isReady() && firstAlone.isReady());
        const int first = 48 + int(random.bounded(30));
        const int second = first + int(random.bounded(-12, 13));

        // The same pieces for both, so that they stay sample for sample alike.
        const int before = int(random.bounded(0, 6000));
        const quint32 seed = random.generate();
        QRandomGenerator pieces1(seed), pieces2(seed);
        auto sound = pull(both, before, &pieces1);
        auto alone = pull(firstAlone, before, &pieces2);
        both.noteOn(first, NoteVelocity);
        both.noteOnAfter(second, NoteVelocity, 999ms);
        firstAlone.noteOn(first, NoteVelocity);
        const int half = int(0.5 * rate);
        auto append = [](std::vector<float> &to, const std::vector<float> &part) { to.insert(to.end(), part.begin(), part.end()); };
        append(sound, pull(both, half, &pieces1));
        append(alone, pull(firstAlone, half, &pieces2));
        if (between == QLatin1String("cancel")) {
            both.cancelPending();
        } else if (between == QLatin1String("close-open")) {
            both.close();
            both.open();
            firstAlone.close();
            firstAlone.open();
            QVERIFY(both.waitUntilSettled() && firstAlone.waitUntilSettled());
        }
        append(sound, pull(both, int(0.7 * rate), &pieces1));
        append(alone, pull(firstAlone, int(0.7 * rate), &pieces2));

        std::vector<float> added(sound.size());
        for (std::size_t i = 0; i < sound.size(); ++i)
            added[i] = sound[i] - alone[i];
        const std::size_t onsets[] = {firstSound(sound), firstSound(added)};
        QVERIFY(onsets[0] >= std::size_t(before));
        if (!secondSounds) {
            QCOMPARE(onsets[1], added.size());
            continue;
        }
        QVERIFY(onsets[1] < added.size());
        const double spacingMs = 1000.0 * double(onsets[1] - onsets[0]) / rate;
        QVERIFY2(std::abs(spacingMs - 999.0) <= 1.5, qPrintable(QString::number(spacingMs)));
    }
}

void TestSoundOutput::soundOffFadesWithoutAStep()
{
    FluidSynthOutput output({{m_soundfont}, false});
    output.open();
    QVERIFY(output.waitUntilSettled());
    const auto ms = [](double n) { return int(std::lround(n * FluidSynthOutput::SampleRate / 1000.0)); };
    output.noteOn(67, NoteVelocity);
    const auto ringing = pull(output, ms(300));
    const double level = peakOf(ringing, ringing.size() - std::size_t(ms(10)), ringing.size());
    QVERIFY(level > 0.01);
    output.close();
    const auto after = pull(output, ms(100));
    const std::size_t fade = std::size_t(NoteEngine::FadeMs / 1000.0 * FluidSynthOutput::SampleRate);
    // Down to nothing within the fade and a block...
    QCOMPARE(peakOf(after, fade + NoteEngine::BlockFrames, after.size()), 0.0);
    // ...gradually: each millisecond of the fade quieter than the one before it, the last one
    // a small part of the note's level, and no jump from sample to sample larger than the
    // note's own.
    double largestStep = 0.0;
    for (std::size_t i = ringing.size() - std::size_t(ms(10)); i < ringing.size(); ++i)
        largestStep = std::max(largestStep, double(std::fabs(ringing[i] - ringing[i - 1])));
    double fadeStep = std::fabs(after[0] - ringing.back());
    for (std::size_t i = 1; i < fade + NoteEngine::BlockFrames; ++i)
        fadeStep = std::max(fadeStep, double(std::fabs(after[i] - after[i - 1])));
    QVERIFY2(fadeStep <= largestStep, qPrintable(QStringLiteral("%1 %2").arg(fadeStep).arg(largestStep)));
    const double lastMs = peakOf(after, fade - std::size_t(ms(1)), fade);
    QVERIFY2(lastMs < 0.15 * level, qPrintable(QStringLiteral("%1 of %2").arg(lastMs).arg(level)));

    // Sound on again: a new note at full level, nothing of the old one.
    output.open();
    QVERIFY(output.waitUntilSettled());
    QVERIFY(peakOf(pull(output, ms(100))) < 1e-4);
    output.noteOn(67, NoteVelocity);
    const auto again = pull(output, ms(300));
    QVERIFY(peakOf(again, 0, again.size()) > 2.0 * level);
}

// At exit the driver's sound fades too: the file the file driver writes ends in a fade, not
// in the middle of a note.
void TestSoundOutput::destroyingFadesTheDriversSound()
{
    const QString file = m_dir.filePath(QStringLiteral("exit.wav"));
    ScopedEnv driver("SLUCHOVKA_AUDIO_DRIVER", "file");
    ScopedEnv audioFile("SLUCHOVKA_AUDIO_FILE", file.toLocal8Bit());
    {
        FluidSynthOutput output({{m_soundfont}, true});
        output.open();
        QVERIFY(output.waitUntilSettled());
        QVERIFY(output.isReady());
        QCOMPARE(output.driverName(), std::string("file"));
        output.noteOn(67, NoteVelocity);
        // A quarter of a second of the note in the file.
        QVERIFY(spinUntil([&] { return QFileInfo(file).size() > 4 * 11025 + 4 * 4410; }, 5000));
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QVERIFY(all.startsWith("RIFF") && all.mid(8, 4) == "WAVE");
    const QByteArray bytes = all.mid(44);
    QCOMPARE(bytes.size(), qsizetype(qFromLittleEndian<quint32>(all.constData() + 40))); // the header counts what follows
    std::vector<float> sound(std::size_t(bytes.size() / 4));
    for (std::size_t i = 0; i < sound.size(); ++i)
        sound[i] = qFromLittleEndian<qint16>(bytes.constData() + 4 * i) / 32768.0F;
    std::size_t last = sound.size();
    while (last > 0 && sound[last - 1] == 0.0F)
        --last;
    QVERIFY(last > 4410);
    // Silence follows the sound, and the sound's last millisecond is far below the note.
    QVERIFY(sound.size() - last > 44);
    const double note = peakOf(sound, last - 4410, last - 441);
    const double end = peakOf(sound, last - 44, last);
    QVERIFY2(end < 0.15 * note, qPrintable(QStringLiteral("%1 of %2").arg(end).arg(note)));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("SLUCHOVKA_EXIT_PROBE"))
        return exitProbe(argc, argv);
    QCoreApplication app(argc, argv);
    TestSoundOutput test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundoutput.moc"
