#include "sound/fluidsynthoutput.h"

#include "processtestsupport.h"
#include "soundfixtures.h"

#include <QtTest>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>

using namespace sluchovka;
using sluchovka::testing::ScopedEnv;
using sluchovka::testing::firstSound;
using sluchovka::testing::peakOf;

namespace {

double dbfs(double level) { return 20.0 * std::log10(std::max(level, 1e-12)); }

std::vector<float> mono(const std::vector<float> &stereo)
{
    std::vector<float> out(stereo.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = 0.5F * (stereo[2 * i] + stereo[2 * i + 1]);
    return out;
}

void fft(std::vector<std::complex<double>> &a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const auto w = std::polar(1.0, -2.0 * std::numbers::pi / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

constexpr std::size_t SpectrumWindow = 8192;

// Magnitudes of the Hann-windowed samples [from, from + SpectrumWindow), zero-padded for fine bins.
std::vector<double> spectrum(const std::vector<float> &x, std::size_t from)
{
    constexpr std::size_t Size = 8 * SpectrumWindow;
    std::vector<std::complex<double>> a(Size);
    for (std::size_t i = 0; i < SpectrumWindow && from + i < x.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(SpectrumWindow - 1));
        a[i] = double(x[from + i]) * hann;
    }
    fft(a);
    std::vector<double> magnitude(Size / 2);
    for (std::size_t k = 0; k < magnitude.size(); ++k)
        magnitude[k] = std::abs(a[k]);
    return magnitude;
}

// The fundamental by a harmonic product spectrum: the largest bin of a piano note is often a
// higher harmonic, the product over its harmonics is largest at the fundamental.
double fundamentalHz(const std::vector<double> &magnitude, double rate)
{
    constexpr int Harmonics = 4;
    const double binHz = rate / double(2 * magnitude.size());
    const auto lowest = std::size_t(40.0 / binHz);
    const auto highest = std::size_t(2500.0 / binHz);
    // Below the strongest partial by more than 30 dB is no fundamental: this keeps the product
    // from settling an octave low on a high note, whose upper partials are faint.
    const double floor = 0.03 * *std::max_element(magnitude.begin(), magnitude.end());
    std::size_t best = lowest;
    double bestScore = -1e300;
    for (std::size_t k = lowest; k <= highest; ++k) {
        if (magnitude[k] < floor)
            continue;
        double score = 0.0;
        for (int h = 1; h <= Harmonics; ++h) {
            // A little room around each harmonic for the stretched partials of a piano string.
            const std::size_t centre = k * std::size_t(h);
            const std::size_t reach = 4 * std::size_t(h);
            double m = 0.0;
            for (std::size_t j = centre - reach; j <= centre + reach && j < magnitude.size(); ++j)
                m = std::max(m, magnitude[j]);
            score += std::log(m + 1e-9);
        }
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    // The room above makes the product flat near its top; the fundamental's own peak is sharp.
    std::size_t peak = best;
    for (std::size_t k = best - best / 32; k <= best + best / 32; ++k)
        if (magnitude[k] > magnitude[peak])
            peak = k;
    return double(peak) * binHz;
}

// Mono sound of the synthesiser given note-ons at frames, rendered to `frames` in all.
std::vector<float> renderNoteOns(SoundfontSynth &synth, const std::vector<std::pair<int, int>> &noteOns, int frames)
{
    std::vector<float> sound;
    int done = 0;
    for (const auto &[frame, key] : noteOns) {
        const auto part = synth.renderFloat(frame - done);
        sound.insert(sound.end(), part.begin(), part.end());
        synth.noteOn(NoteChannel, key, NoteVelocity);
        done = frame;
    }
    const auto part = synth.renderFloat(frames - done);
    sound.insert(sound.end(), part.begin(), part.end());
    return sound;
}

double midiNumberOf(double hz) { return 69.0 + 12.0 * std::log2(hz / 440.0); }

// Points stderr at a file for as long as it lives, so a test sees what the libraries would have
// printed on the terminal.
class StderrCapture {
public:
    StderrCapture() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        restore();
        std::fclose(m_file);
    }
    QByteArray text()
    {
        restore();
        std::fseek(m_file, 0, SEEK_SET);
        QByteArray out;
        char buf[512];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, m_file)) > 0;)
            out.append(buf, qsizetype(n));
        return out;
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    std::FILE *m_file;
    int m_saved = -1;
};

bool machineHasAudioOutput()
{
    return std::filesystem::exists("/dev/snd") || !qEnvironmentVariableIsEmpty("PULSE_SERVER");
}

} // namespace

class TestFluidSynth : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void deviceCount_data();
    void deviceCount();
    void driverOrder_data();
    void driverOrder();
    void soundfontOrder_data();
    void soundfontOrder();

    void unusableSoundfontIsSilentAndALaterOpenWorks_data();
    void unusableSoundfontIsSilentAndALaterOpenWorks();
    void openTwiceAndCloseWhileLoading();
    void failingDriverIsSilentAndQuiet();

    void renderedInterval_data();
    void renderedInterval();
    void overlappingNotesDoNotClip_data();
    void overlappingNotesDoNotClip();

private:
    // What the program plays: the first of the search, FluidR3 where installed. Its piano notes
    // all start at their note-on; TimGM6mb's samples begin with up to 8 ms of silence, different
    // for each key, which the timing of an interval would take for ours.
    std::string m_soundfont;
    // Any soundfont will do, and a small one copies quickly.
    std::string m_smallSoundfont;
    QTemporaryDir m_dir;
};

void TestFluidSynth::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qunsetenv("SLUCHOVKA_SOUNDFONT");
    qunsetenv("SLUCHOVKA_AUDIO_DRIVER");
    const auto list = soundfontSearchList();
    if (list.empty())
        return;
    m_soundfont = list.front();
    const auto small = std::find(list.begin(), list.end(), std::string("/usr/share/sounds/sf2/TimGM6mb.sf2"));
    m_smallSoundfont = small != list.end() ? *small : list.front();
}

void TestFluidSynth::deviceCount_data()
{
    QTest::addColumn<QByteArray>("driver");
    QTest::addColumn<int>("expected");
    QTest::newRow("no sound card") << QByteArray() << 0;
    QTest::newRow("forced file") << QByteArray("file") << 1;
    QTest::newRow("forced alsa") << QByteArray("alsa") << 1;
    QTest::newRow("unknown name is unset") << QByteArray("no-such-driver") << 0;
}

void TestFluidSynth::deviceCount()
{
    QFETCH(QByteArray, driver);
    QFETCH(int, expected);
    if (expected == 0 && machineHasAudioOutput())
        QSKIP("this machine has an audio output");
    ScopedEnv env("SLUCHOVKA_AUDIO_DRIVER", driver);
    QCOMPARE(audioOutputDeviceCount(), expected);
}

void TestFluidSynth::driverOrder_data()
{
    QTest::addColumn<QByteArray>("forced");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no server") << QByteArray() << false << QStringList{"alsa"};
    // A server's socket is there: never straight to the card, which the server may hold.
    QTest::newRow("a pulse server") << QByteArray() << true << QStringList{"pulseaudio"};
    QTest::newRow("forced file") << QByteArray("file") << true << QStringList{"file"};
    QTest::newRow("forced alsa") << QByteArray("alsa") << true << QStringList{"alsa"};
    QTest::newRow("unknown name is unset") << QByteArray("no-such-driver") << false << QStringList{"alsa"};
}

void TestFluidSynth::driverOrder()
{
    QFETCH(QByteArray, forced);
    QFETCH(bool, server);
    QFETCH(QStringList, expected);
    if (machineHasAudioOutput())
        QSKIP("this machine has a sound server or card of its own");
    std::optional<testing::FakeServer> pulse;
    if (server)
        pulse.emplace(testing::FakeServer::NeverAnswers, m_dir.filePath(QStringLiteral("order-native")));
    ScopedEnv env("SLUCHOVKA_AUDIO_DRIVER", forced);
    ScopedEnv address("PULSE_SERVER", pulse ? pulse->address() : QByteArray());
    std::vector<std::string> want;
    for (const QString &name : expected)
        want.push_back(name.toStdString());
    QCOMPARE(audioDriverSearchList(), want);
}

void TestFluidSynth::soundfontOrder_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("goesFirst");
    QTest::newRow("missing file") << m_dir.filePath("missing.sf2") << false;
    QTest::newRow("directory") << m_dir.path() << false;
    QTest::newRow("readable file") << m_dir.filePath("chosen.sf2") << true;
}

void TestFluidSynth::soundfontOrder()
{
    QFETCH(QString, chosen);
    QFETCH(bool, goesFirst);
    if (goesFirst) {
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    ScopedEnv env("SLUCHOVKA_SOUNDFONT", chosen.toLocal8Bit());
    const auto list = soundfontSearchList();
    const bool listed = std::find(list.begin(), list.end(), chosen.toStdString()) != list.end();
    QCOMPARE(listed, goesFirst);
    if (goesFirst)
        QCOMPARE(list.front(), chosen.toStdString());
    // Debian's alternatives link points at one of the explicit files; each file is tried once.
    std::vector<std::filesystem::path> real;
    for (const auto &p : list)
        real.push_back(std::filesystem::canonical(p));
    std::sort(real.begin(), real.end());
    QVERIFY(std::adjacent_find(real.begin(), real.end()) == real.end());
}

void TestFluidSynth::unusableSoundfontIsSilentAndALaterOpenWorks_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no file") << false << QByteArray();
    QTest::newRow("empty file") << true << QByteArray();
    QTest::newRow("not a soundfont") << true << QByteArray("RIFF\x10\0\0\0sfbkLIST garbage", 24);
    QTest::newRow("truncated header") << true << QByteArray("RIFF\xff\xff\xff\x0fsfbkLIST\xff\xff\xff\x0fINFO", 24);
}

void TestFluidSynth::unusableSoundfontIsSilentAndALaterOpenWorks()
{
    if (m_smallSoundfont.empty())
        QSKIP("no soundfont installed");
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(QStringLiteral("font-%1.sf2").arg(QTest::currentDataTag()).replace(' ', '-'));
    QFile::remove(path);
    if (exists) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    FluidSynthOutput output({{path.toStdString()}, false});
    StderrCapture capture;
    QVERIFY(output.open());
    QVERIFY(output.waitUntilSettled());
    QVERIFY(!output.isReady());
    output.noteOn(60, NoteVelocity);
    output.close();
    QCOMPARE(capture.text(), QByteArray());

    // The user puts a real soundfont where the broken one was.
    QFile::remove(path);
    QVERIFY(QFile::copy(QString::fromStdString(m_smallSoundfont), path));
    QVERIFY(output.open());
    QVERIFY(output.waitUntilSettled());
    QVERIFY(output.isReady());
    QCOMPARE(output.soundfontPath(), path.toStdString());
    output.noteOn(60, NoteVelocity);
    output.close();
}

void TestFluidSynth::openTwiceAndCloseWhileLoading()
{
    if (m_smallSoundfont.empty())
        QSKIP("no soundfont installed");
    FluidSynthOutput output({{m_smallSoundfont}, false});
    QVERIFY(output.open());
    QVERIFY(output.open());
    output.noteOn(60, NoteVelocity); // most likely still loading: dropped
    output.close();
    output.close();
    QVERIFY(!output.isReady());
    output.noteOn(60, NoteVelocity);

    QVERIFY(output.open());
    QVERIFY(output.waitUntilSettled());
    QVERIFY(output.isReady());
    output.close();
    QVERIFY(!output.isReady());
    // The soundfont stays loaded: opening again is ready at once.
    QVERIFY(output.open());
    QVERIFY(output.waitUntilSettled());
    QVERIFY(output.isReady());
    QCOMPARE(output.soundfontPath(), m_smallSoundfont);

    // Going away in the middle of a load.
    FluidSynthOutput leaving({{m_smallSoundfont}, false});
    leaving.open();
}

void TestFluidSynth::failingDriverIsSilentAndQuiet()
{
    if (m_smallSoundfont.empty())
        QSKIP("no soundfont installed");
    if (machineHasAudioOutput())
        QSKIP("this machine has an audio output");
    StderrCapture capture;
    for (const char *driver : {"alsa", "jack", "pulseaudio", ""}) {
        ScopedEnv env("SLUCHOVKA_AUDIO_DRIVER", driver);
        FluidSynthOutput output({{m_smallSoundfont}, true});
        QVERIFY(output.open());
        QVERIFY(output.waitUntilSettled());
        QVERIFY2(!output.isReady(), driver);
        output.noteOn(60, NoteVelocity);
        output.close();
        audioOutputDeviceCount();
    }
    QCOMPARE(capture.text(), QByteArray());
}

void TestFluidSynth::renderedInterval_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("fifth up") << 60 << 67;
    QTest::newRow("third down") << 64 << 60;
    QTest::newRow("prima") << 69 << 69;
    QTest::newRow("tenth up, low") << 48 << 64;
    QTest::newRow("octave up, high") << 79 << 91;
}

// The sound the staff view makes: a note-on, and 999 ms later the next, rendered to memory. The
// second note is told from the first, still ringing, by taking away the sound of the first alone
// (the synthesiser renders the same events to the same samples).
void TestFluidSynth::renderedInterval()
{
    if (m_soundfont.empty())
        QSKIP("no soundfont installed");
    QFETCH(int, first);
    QFETCH(int, second);
    auto synth = SoundfontSynth::load({m_soundfont});
    auto firstAlone = SoundfontSynth::load({m_soundfont});
    QVERIFY(synth && firstAlone);
    const double rate = synth->sampleRate();
    const int firstAt = int(0.05 * rate);
    const int secondAt = firstAt + int(std::lround(0.999 * rate));
    const int frames = secondAt + int(0.5 * rate);

    const auto stereo = renderNoteOns(*synth, {{firstAt, first}, {secondAt, second}}, frames);
    const auto sound = mono(stereo);
    auto added = mono(renderNoteOns(*firstAlone, {{firstAt, first}}, frames));
    for (std::size_t i = 0; i < added.size(); ++i)
        added[i] = sound[i] - added[i];

    QVERIFY2(peakOf(stereo) < 1.0, qPrintable(QString::number(dbfs(peakOf(stereo)))));
    const double firstPeak = dbfs(peakOf(stereo, 0, std::size_t(secondAt) * 2));
    QVERIFY2(std::abs(firstPeak - SoundfontSynth::TargetPeakDbfs) < 3.0, qPrintable(QString::number(firstPeak)));

    // FluidSynth starts events on 64-frame blocks: up to 1.45 ms late.
    const std::size_t onsets[] = {firstSound(sound), firstSound(added)};
    const double firstDelayMs = 1000.0 * (double(onsets[0]) - firstAt) / rate;
    QVERIFY2(firstDelayMs >= 0.0 && firstDelayMs < 2.0, qPrintable(QString::number(firstDelayMs)));
    const double spacingMs = 1000.0 * double(onsets[1] - onsets[0]) / rate;
    QVERIFY2(std::abs(spacingMs - 999.0) <= 2.0, qPrintable(QString::number(spacingMs)));

    const int keys[] = {first, second};
    const std::vector<float> *heardIn[] = {&sound, &added};
    for (int i = 0; i < 2; ++i) {
        const double heard = midiNumberOf(fundamentalHz(spectrum(*heardIn[i], onsets[i] + std::size_t(0.03 * rate)), rate));
        QVERIFY2(std::abs(heard - keys[i]) < 0.5, qPrintable(QStringLiteral("note %1: %2").arg(i + 1).arg(heard)));
    }
}

void TestFluidSynth::overlappingNotesDoNotClip_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("same key") << 54 << 54;
    QTest::newRow("octave") << 60 << 72;
    QTest::newRow("high second") << 81 << 83;
    QTest::newRow("low fifth") << 36 << 43;
}

void TestFluidSynth::overlappingNotesDoNotClip()
{
    if (m_soundfont.empty())
        QSKIP("no soundfont installed");
    QFETCH(int, first);
    QFETCH(int, second);
    auto synth = SoundfontSynth::load({m_soundfont});
    QVERIFY(synth);
    synth->noteOn(NoteChannel, first, NoteVelocity);
    synth->noteOn(NoteChannel, second, NoteVelocity);
    const double peak = peakOf(synth->renderFloat(int(synth->sampleRate())));
    QVERIFY2(dbfs(peak) < -1.0, qPrintable(QString::number(dbfs(peak))));
}

QTEST_GUILESS_MAIN(TestFluidSynth)
#include "tst_fluidsynth.moc"
