// The output through a real PulseAudio server, a private one with a null sink whose monitor we
// record: drop-outs while every core is busy, the time from a note-on to its first sample at the
// sink, the spacing of a task's two notes there, and the time from the server's return after a
// crash to the first sound. Skipped with a message where the pulseaudio program is not installed.
//
//   pulse_sound [seconds] [config]...   drop-out runs of `seconds` (default 60), one for each
//       configuration (see server_sound.h; by default the program's own settings); the other runs
//       with the first.
#include "pulse/server_sound.h"
#include "pulserecorder.h"
#include "soundfixtures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

using namespace sluchovka;

namespace {

// The private server as the shared runs see it.
struct PulseServer {
    testing::PrivatePulse &pulse;
    std::string driver() const { return "pulseaudio"; }
    bool start() { return pulse.start(); }
    void kill() { pulse.kill(); }
    std::unique_ptr<testing::PulseRecorder> recorder() const
    {
        return std::make_unique<testing::PulseRecorder>(pulse.address().toStdString());
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    testing::PrivatePulse pulse(dir.filePath(QStringLiteral("pulse")));
    if (!pulse.installed()) {
        std::printf("pulse_sound: skipped: pulseaudio is not installed\n");
        return 0;
    }
    const auto soundfonts = soundfontSearchList();
    if (soundfonts.empty()) {
        std::printf("pulse_sound: skipped: no soundfont installed\n");
        return 0;
    }
    if (!pulse.start()) {
        std::printf("pulse_sound: the server did not start\n");
        return 1;
    }
    qputenv("PULSE_SERVER", pulse.address());
    PulseServer server {pulse};
    return bench::runAll("pulse_sound", server, soundfonts.front(), app.arguments().mid(1));
}
