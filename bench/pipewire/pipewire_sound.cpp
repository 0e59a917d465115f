// The output through FluidSynth's own PipeWire driver and a PipeWire server of our own (with
// WirePlumber and no pulse server) with a null sink we record: drop-outs while every core is
// busy, note-on to the sink, the spacing of a task's two notes, and the return after the server
// is killed and started again. Built where FluidSynth has its PipeWire driver; skipped with a
// message where pipewire or wireplumber is not installed.
//
//   pipewire_sound [seconds] [config]...   as pulse_sound (see server_sound.h)
#include "pulse/server_sound.h"
#include "pipewirefixtures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

using namespace sluchovka;

namespace {

struct PipeWireServer {
    testing::PrivatePipeWire &pipewire;
    std::string driver() const { return "pipewire"; }
    bool start() { return pipewire.start(); }
    void kill() { pipewire.kill(); }
    std::unique_ptr<testing::PipeWireRecorder> recorder() const
    {
        auto recorder = std::make_unique<testing::PipeWireRecorder>();
        // Until WirePlumber has linked it to the sink.
        for (int i = 0; i < 100 && recorder->size() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return recorder;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString runtime = dir.filePath(QStringLiteral("pipewire"));
    testing::PrivatePipeWire pipewire(runtime);
    if (!pipewire.installed()) {
        std::printf("pipewire_sound: skipped: pipewire or wireplumber is not installed\n");
        return 0;
    }
    const auto soundfonts = soundfontSearchList();
    if (soundfonts.empty()) {
        std::printf("pipewire_sound: skipped: no soundfont installed\n");
        return 0;
    }
    if (!pipewire.start()) {
        std::printf("pipewire_sound: the server did not start\n");
        return 1;
    }
    // This process and the output's driver find the server here, and no PulseAudio server.
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("PIPEWIRE_RUNTIME_DIR", runtime.toLocal8Bit());
    qunsetenv("PULSE_SERVER");
    PipeWireServer server {pipewire};
    return bench::runAll("pipewire_sound", server, soundfonts.front(), app.arguments().mid(1));
}
