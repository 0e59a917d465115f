// The sound layer as the program reaches it: through its module, loaded at the first need, with
// nothing of the synthesiser linked into the process.
#include "sound/soundlayer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace sluchovka;

class tst_SoundModule : public QObject {
    Q_OBJECT
private slots:
    void notFoundBesideThisProgramLeavesSoundOff();
    void loadedModulePlaysANote();
};

namespace {

// True once the WAV file holds a sample that is not silence.
bool holdsSound(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 44)
        return false;
    const QByteArray data = file.readAll().mid(44);
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        if (data[i] != 0 || data[i + 1] != 0)
            return true;
    return false;
}

} // namespace

// The test program lives in tests/, where no module lies beside it: the layer found is empty, so
// the window would report no device and play nothing, as on a machine without sound.
void tst_SoundModule::notFoundBesideThisProgramLeavesSoundOff()
{
    prepareSoundLayer(); // looks on a thread of its own, which soundLayer() waits for
    const SoundLayer &layer = soundLayer();
    QVERIFY(!layer.createOutput);
    QVERIFY(!layer.deviceCount);
    QCOMPARE(leaveProcessAfterSound(3), 3);
}

void tst_SoundModule::loadedModulePlaysANote()
{
    // The first choice of a process is kept; this process already chose above, so the module is
    // loaded by a child that starts with nothing chosen.
    if (!qEnvironmentVariableIsSet("TST_SOUNDMODULE_CHILD")) {
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TST_SOUNDMODULE_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("SLUCHOVKA_AUDIO_DRIVER"), QStringLiteral("file"));
        env.insert(QStringLiteral("SLUCHOVKA_AUDIO_FILE"), dir.filePath(QStringLiteral("out.wav")));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("loadedModulePlaysANote")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(holdsSound(dir.filePath(QStringLiteral("out.wav"))));
        return;
    }
    QVERIFY(loadSoundModule(QStringLiteral(SLUCHOVKA_TEST_SOUND_MODULE)));
    const SoundLayer &layer = soundLayer();
    QVERIFY(layer.createOutput && layer.deviceCount && layer.leaveProcess);
    QVERIFY(layer.deviceCount() >= 1); // the forced file driver counts as a device
    auto output = layer.createOutput();
    QVERIFY(output);
    QVERIFY(output->open());
    const QString wav = qEnvironmentVariable("SLUCHOVKA_AUDIO_FILE");
    // The soundfont loads on the output's worker; notes struck before it is ready are lost.
    const QDeadlineTimer deadline(30000);
    while (!holdsSound(wav) && !deadline.hasExpired()) {
        output->noteOn(60, NoteVelocity);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    QVERIFY(holdsSound(wav));
    output->close();
    output.reset();
}

QTEST_GUILESS_MAIN(tst_SoundModule)
#include "tst_soundmodule.moc"
