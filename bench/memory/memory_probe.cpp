// Peak resident size of the program in the situations a student puts it in: idle after start,
// after ten whole sets, and with sound on for each installed soundfont. A peak belongs to a whole
// process, so each case runs in a process of its own:
//
//   memory_probe                 runs every case in a child process and prints one line each
//   memory_probe idle|sets|sound SOUNDFONT     runs one case and prints its peak
#include "processtestsupport.h"
#include "scriptedstudent.h"

#include "sound/fluidsynthoutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

using namespace sluchovka;
using namespace sluchovka::bench;

namespace {

// Lets the window paint and its timers run for a while, as an idle program would.
void runEventLoopFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

int runCase(const QString &which, const QString &soundfont)
{
    auto w = makeWindow(11, false);
    w->show();
    runEventLoopFor(300);

    QString note;
    if (which == QLatin1String("sets")) {
        for (int set = 0; set < 10; ++set) {
            playSet(*w);
            runEventLoopFor(20);
        }
    } else if (which == QLatin1String("sound")) {
        FluidSynthOutput::Options options;
        options.soundfonts = {soundfont.toStdString()};
        auto output = std::make_unique<FluidSynthOutput>(options);
        FluidSynthOutput *synth = output.get();
        turnSoundOn(*w, std::move(output));
        synth->waitUntilSettled();
        note = synth->isReady() ? QStringLiteral("driver ") + QString::fromStdString(synth->driverName())
                               : QStringLiteral("synthesiser not ready");
        // A few tasks sounded with the real timers, both notes each.
        w->cmdStart_Click();
        for (int task = 0; task < 3; ++task) {
            runEventLoopFor(1100);
            answer(*w, true);
            while (w->drill().Prodleva() >= 0)
                w->tmrTimer_Timer();
        }
        runEventLoopFor(1100);
    } else if (which != QLatin1String("idle")) {
        std::fprintf(stderr, "unknown case %s\n", qPrintable(which));
        return 2;
    }
    std::printf("peak_kb %ld rss_kb %ld %s\n", testing::statusValue("VmHWM"), testing::statusValue("VmRSS"), qPrintable(note));
    return 0;
}

// Runs one case in a child process and prints its line of the table.
bool runChild(const QString &label, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        std::printf("memory %s failed\n", qPrintable(label));
        return false;
    }
    const QStringList words =
        QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (words.size() < 4 || words[0] != QLatin1String("peak_kb")) {
        std::printf("memory %s failed\n", qPrintable(label));
        return false;
    }
    std::printf("memory %s peak_mb %.1f %s\n", qPrintable(label), words[1].toDouble() / 1024.0,
                qPrintable(words.mid(4).join(QLatin1Char(' '))));
    std::fflush(stdout);
    return true;
}

int runAll()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bool ok = runChild(QStringLiteral("idle"), {QStringLiteral("idle")}, env);
    ok = runChild(QStringLiteral("ten_sets"), {QStringLiteral("sets")}, env) && ok;

    // Sound on, written to a file in real time, so that no sound card is needed.
    QTemporaryDir dir;
    env.insert(QStringLiteral("SLUCHOVKA_AUDIO_DRIVER"), QStringLiteral("file"));
    env.insert(QStringLiteral("SLUCHOVKA_AUDIO_FILE"), dir.filePath(QStringLiteral("out.wav")));
    env.remove(QStringLiteral("SLUCHOVKA_SOUNDFONT"));
    for (const std::string &path : soundfontSearchList()) {
        const QString font = QString::fromStdString(path);
        ok = runChild(QStringLiteral("sound:") + QFileInfo(font).fileName(),
                      {QStringLiteral("sound"), font}, env) && ok;
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    defaultToOffscreen();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        return runAll();
    return runCase(args[1], args.size() > 2 ? args[2] : QString());
}
