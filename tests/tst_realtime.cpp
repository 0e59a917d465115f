// Asking RealtimeKit for a real-time priority: against a fake of it on a private bus, and against
// buses that are no help. The fake only records what it is asked; the kernel's side is the real
// service's business.
#include "sound/realtime.h"

#include "processtestsupport.h"
#include "soundfixtures.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <systemd/sd-bus.h>

#include <sys/resource.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace sluchovka;
using namespace sluchovka::testing;
using namespace std::chrono_literals;

namespace {

// A bus of the test's own: a dbus-daemon with the session bus's rules.
class PrivateBus {
public:
    // Leaves the address empty when no daemon is found or none is printed, which the tests take as
    // a reason to skip rather than fail.
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        QElapsedTimer clock;
        clock.start();
        // Ends on whichever comes first: an address, ten seconds, or the daemon exiting. Waiting
        // in 100 ms slices lets the other two conditions be looked at again; a read with nothing
        // there gives an empty line, so the loop goes on.
        while (m_address.isEmpty() && clock.elapsed() < 10000 && m_daemon.state() != QProcess::NotRunning) {
            m_daemon.waitForReadyRead(100);
            m_address = m_daemon.readLine().trimmed();
        }
    }
    ~PrivateBus()
    {
        // With --nofork the daemon is this process's own child, so killing it ends the bus. The
        // wait reaps it before QProcess is destroyed.
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    const QByteArray &address() const { return m_address; }

private:
    QProcess m_daemon;
    QByteArray m_address;
};

// RealtimeKit as the program sees it: the cap it insists on, and the call it answers, granting or
// refusing. Serves the bus on a thread of its own.
class FakeRtkit {
public:
    static constexpr std::int64_t RtTimeMaxUsec = 150000;

    FakeRtkit(const QByteArray &address, bool grant) : m_grant(grant)
    {
        // The order matters: the address and the client flag must be set before the start, and the
        // object is added before the name is requested, so whoever finds the name also finds the
        // object behind it. An early failure leaves m_ok false and no thread running.
        if (sd_bus_new(&m_bus) < 0 || sd_bus_set_address(m_bus, address.constData()) < 0 ||
            sd_bus_set_bus_client(m_bus, 1) < 0 || sd_bus_start(m_bus) < 0 ||
            sd_bus_add_object_vtable(m_bus, nullptr, "/org/freedesktop/RealtimeKit1", "org.freedesktop.RealtimeKit1",
                                     Vtable, this) < 0 ||
            sd_bus_request_name(m_bus, "org.freedesktop.RealtimeKit1", 0) < 0)
            return;
        m_ok = true;
        // From here until the join in the destructor only this thread uses the connection, since
        // an sd_bus object may not be used from two threads at once.
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                // A positive result means something was handled and more may be queued, so process
                // again before sleeping.
                if (sd_bus_process(m_bus, nullptr) > 0)
                    continue;
                // The timeout is in microseconds: 20 ms at most before the stop flag is looked at
                // again on an idle bus.
                sd_bus_wait(m_bus, 20000);
            }
        });
    }
    ~FakeRtkit()
    {
        m_stop.store(true);
        // There is no thread to join if the constructor gave up early. The connection is closed
        // only after the join, because the thread is still using it until then.
        if (m_thread.joinable())
            m_thread.join();
        sd_bus_flush_close_unref(m_bus);
    }
    bool ok() const { return m_ok; }

    struct Request {
        std::uint64_t thread = 0;
        std::uint32_t priority = 0;
    };
    // Returns a copy taken under the lock, as the bus thread may be appending.
    std::vector<Request> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    // Runs on the bus thread. A negative return makes sd-bus answer the caller with an error.
    static int makeThreadRealtime(sd_bus_message *m, void *self, sd_bus_error *error)
    {
        auto *fake = static_cast<FakeRtkit *>(self);
        Request r;
        // The format is not checked by the compiler: "t" writes 64 bits and "u" writes 32, which
        // the field types of Request must match.
        if (sd_bus_message_read(m, "tu", &r.thread, &r.priority) < 0)
            return -EINVAL;
        {
            // Recorded before the decision and before any reply, so a refused call counts too, and
            // a caller that has its answer can read the record without waiting.
            std::lock_guard lock(fake->m_mutex);
            fake->m_requests.push_back(r);
        }
        if (!fake->m_grant)
            return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "not in an active session");
        return sd_bus_reply_method_return(m, "");
    }
    static int rtTimeMax(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *, sd_bus_error *)
    {
        // "x" reads a 64-bit signed integer from the variable arguments, so the constant has to
        // stay std::int64_t.
        return sd_bus_message_append(reply, "x", RtTimeMaxUsec);
    }
    static const sd_bus_vtable Vtable[];

    bool m_grant;
    bool m_ok = false;
    sd_bus *m_bus = nullptr;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Request> m_requests;
};

// Has static storage because sd-bus keeps a pointer to the table rather than copying it. The
// signatures here must agree with what the handlers read and append.
const sd_bus_vtable FakeRtkit::Vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("MakeThreadRealtime", "tu", "", FakeRtkit::makeThreadRealtime, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("RTTimeUSecMax", "x", FakeRtkit::rtTimeMax, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END,
};

rlim_t rtTimeHardLimit()
{
    rlimit limit {};
    ::getrlimit(RLIMIT_RTTIME, &limit);
    return limit.rlim_max;
}

} // namespace

class TestRealtime : public QObject {
    Q_OBJECT

private slots:
    void threadIds()
    {
        const pid_t self = currentThreadId();
        QVERIFY(processThreadIds().size() >= 1);
        QVERIFY(processThreadIds().front() > 0);
        std::atomic<pid_t> other {0};
        std::atomic<bool> done {false};
        std::thread t([&] {
            pthread_setname_np(pthread_self(), "test-named");
            other.store(currentThreadId());
            while (!done.load())
                std::this_thread::sleep_for(1ms);
        });
        // The name is set before the id is stored, so a non-zero id means the thread is already
        // named. It stays alive until done is set, so the lookups below still find it.
        QTRY_VERIFY_WITH_TIMEOUT(other.load() != 0 && processThreadIds(QStringLiteral("test-named").toStdString()).size() == 1, 5000);
        QCOMPARE(processThreadIds("test-named").front(), other.load());
        QVERIFY(other.load() != self);
        done.store(true);
        t.join();
        QVERIFY(processThreadIds("test-named").empty());
    }

    // Granted or refused, the call names this thread and the priority, and leaves the process
    // under the cap the service asks for.
    void askTheService_data()
    {
        QTest::addColumn<bool>("grant");
        QTest::newRow("granted") << true;
        QTest::newRow("refused") << false;
    }
    void askTheService()
    {
        QFETCH(bool, grant);
        PrivateBus bus;
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon is not installed (package dbus-daemon)");
        FakeRtkit rtkit(bus.address(), grant);
        QVERIFY(rtkit.ok());
        // The fake was given its address directly; this variable leads the code under test to the
        // same bus. Being declared last, it is restored first, then the fake disconnects, then the
        // daemon is killed.
        ScopedEnv env("DBUS_SYSTEM_BUS_ADDRESS", bus.address());

        QCOMPARE(requestRealtimeFromRtkit(currentThreadId(), SoundThreadPriority, 2000ms), grant);
        const auto requests = rtkit.requests();
        QCOMPARE(requests.size(), std::size_t(1));
        QCOMPARE(requests.front().thread, std::uint64_t(currentThreadId()));
        QCOMPARE(requests.front().priority, std::uint32_t(SoundThreadPriority));
        // At most, not equal, since the limit may already have been lower. An unlimited value is
        // the largest rlim_t and fails here.
        QVERIFY(rtTimeHardLimit() <= rlim_t(FakeRtkit::RtTimeMaxUsec));
    }

    // Without a service, or without a bus that answers, the answer is no, within the bound.
    void noHelp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no service on the bus") << QStringLiteral("bus");
        QTest::newRow("no bus") << QStringLiteral("none");
        QTest::newRow("bus with a full queue") << QStringLiteral("full");
        QTest::newRow("bus that never answers") << QStringLiteral("silent");
    }
    void noHelp()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bus"));
        std::unique_ptr<PrivateBus> bus;
        std::unique_ptr<FakeServer> server;
        // For "no bus" nothing is ever created at this path in the fresh directory, so connecting
        // fails.
        QByteArray address = "unix:path=" + path.toLocal8Bit();
        if (kind == QLatin1String("bus")) {
            bus = std::make_unique<PrivateBus>();
            if (bus->address().isEmpty())
                QSKIP("dbus-daemon is not installed (package dbus-daemon)");
            address = bus->address();
        } else if (kind != QLatin1String("none")) {
            server = std::make_unique<FakeServer>(kind == QLatin1String("full") ? FakeServer::FullQueue : FakeServer::NeverAnswers, path);
        }
        ScopedEnv env("DBUS_SYSTEM_BUS_ADDRESS", address);

        constexpr auto bound = 300ms;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!requestRealtimeFromRtkit(currentThreadId(), SoundThreadPriority, bound));
        // The 500 ms is slack for a slow machine: with a bound of 300 ms the call must be back
        // before 800 ms.
        QVERIFY2(clock.elapsed() < bound.count() + 500, qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestRealtime)
#include "tst_realtime.moc"
