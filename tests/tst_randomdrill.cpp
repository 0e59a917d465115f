// A seeded random student drives the real main window and its dialogs through thousands of steps:
// clicks on any control (enabled or not), key releases with random codes and modifiers, ticks of
// both timers, both settings dialogs opened and left every way with random ticks and hostile
// texts, Start, ending sets with either answer, help and About. The window is on screen and Qt
// delivers its posted events and paints after every step, as the event loop would between two
// inputs. After every step the window must still agree with itself and with what the test worked
// out on its own: counters and the slots' states, verdicts, repeats and carry-over, each new task
// against the confirmed range and its neighbours, each shown task's answer key computed from its
// notes, the countdowns of the pauses and the answer time, the clock, the state of the controls,
// the dialogs' confirmed choices and the notes handed to the sound output.
//
// SLUCHOVKA_DRILL_STEPS sets the steps per seed, SLUCHOVKA_DRILL_SEED runs one seed only. A failure
// names the seed and the step, and the actions that led there. A long run prints its speed and
// memory after every 100,000 steps and compares its last block with its first, so that it shows
// whether anything piles up.
#include "drilltestsupport.h"
#include "processtestsupport.h"

#include "about/frmCoJe.h"
#include "about/frmHelp.h"
#include "sound/midioutput.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <QtTest>

#include <chrono>
#include <deque>
#include <optional>
#include <random>

using namespace sluchovka;
using namespace sluchovka::testing;

namespace {

const QString kQuestion = QStringLiteral("Chcete zapomenout tuto sadu příkladů?");
const QString kNotice = QStringLiteral("Tato sada příkladů byla ukončena.");
const QString kNoInterval = QStringLiteral("Vyberte, prosím, alespoň jeden druh intervalů.");
const QString kNoClef = QStringLiteral("Vyberte, prosím, alespoň jeden klíč.");
const QString kTimeUp = QStringLiteral("Časový limit vypršel!");

// ---- The test's own music arithmetic, from letters, octaves and accidentals ----------------------

namespace own {

constexpr std::array<int, 7> kFifths{0, 2, 4, -1, 1, 3, 5};         // C D E F G A H
constexpr std::array<int, 7> kMidiBase{36, 38, 40, 41, 43, 45, 47};  // C D E F G A H
constexpr std::array<int, 4> kClefBase{19, 13, 7, 11};              // the lowest place of a clef
const std::array<const char *, 10> kIntervalNames{"prima", "sekunda", "tercie", "kvarta", "kvinta",
                                                  "sexta", "septima", "oktáva", "nóna", "decima"};
const std::array<const char *, 5> kQualityNames{"zmenšená", "malá", "čistá", "velká", "zvětšená"};
const std::array<const char *, 5> kQualityHeads{"zm", "m", "č", "v", "zv"};

bool lettered(const clsNota &n) { return n.Nazev() >= 1 && n.Nazev() <= 7; }
// Diatonic steps: seven per octave, one per letter.
int height(const clsNota &n) { return n.Nazev() + 7 * n.Oktava() + 14; }
int fifths(const clsNota &n) { return kFifths[std::size_t(n.Nazev() - 1)] + 7 * n.Posuvka(); }
int midiKey(const clsNota &n)
{
    const int t = kMidiBase[std::size_t(n.Nazev() - 1)] + 12 * n.Oktava() + n.Posuvka();
    return t >= 0 && t <= 127 ? t : 0;
}
// The distance on the line of fifths from the lower note to the upper (from n1 at one height).
int delta(const clsNota &n1, const clsNota &n2)
{
    return height(n1) <= height(n2) ? fifths(n2) - fifths(n1) : fifths(n1) - fifths(n2);
}

struct Key {
    int interval = 0;
    int quality = 0;
};

Key key(const clsNota &n1, const clsNota &n2)
{
    const int d = delta(n1, n2);
    const int quality = std::abs(d) <= 1 ? 2 : d >= 6 ? 4 : d >= 2 ? 3 : d <= -6 ? 0 : 1;
    return {std::abs(height(n2) - height(n1)), quality};
}

QString name(Key k)
{
    return QString::fromUtf8(kQualityNames[std::size_t(k.quality)]) + QLatin1Char(' ') +
           QString::fromUtf8(kIntervalNames[std::size_t(k.interval)]);
}

QString abbreviation(Key k)
{
    return QStringLiteral("%1.%2").arg(QString::fromUtf8(kQualityHeads[std::size_t(k.quality)])).arg(k.interval + 1);
}

// Minutes of at least two digits, never cut: "00:05", "99:59", "100:00".
QString clock(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace own

// ---- The sound output ----------------------------------------------------------------------------

// What the output was handed; it outlives the output, which the staff view owns. It sees notes,
// not calls: only FakeMidi below knows how the output interface carries them.
struct MidiLog {
    struct Scheduled {
        int key = 0;
        long long delayMs = 0;
        bool operator==(const Scheduled &) const = default;
    };
    bool open = false;                  // opened and not closed since
    bool refuseNextOpen = false;
    int opens = 0;
    int notes = 0;
    std::vector<int> keys;              // the keys struck at once in the current step
    std::vector<Scheduled> scheduled;   // the keys asked for later in the current step
    std::optional<int> pending;         // the key the output holds back to sound later
    QString fault;

    void opened()
    {
        if (open)
            fault = QStringLiteral("opened while already open");
        open = true;
        ++opens;
    }
    void closed()
    {
        if (!open)
            fault = QStringLiteral("closed while not open");
        open = false;
        pending.reset();
    }
    // Every sound is a key at velocity 100 asked of an open output, never more than 999 ms on.
    void noteOn(int key, int velocity, std::chrono::milliseconds delay, bool later)
    {
        ++notes;
        if (!open)
            fault = QStringLiteral("key %1 asked for while not open").arg(key);
        if (velocity != 100 || key < 0 || key > 127)
            fault = QStringLiteral("key %1 at velocity %2 is no note of the drill").arg(key).arg(velocity);
        if (delay.count() < 0 || delay.count() > 999)
            fault = QStringLiteral("key %1 asked for %2 ms on").arg(key).arg(delay.count());
        if (!later) {
            keys.push_back(key);
            return;
        }
        scheduled.push_back({key, delay.count()});
        pending = key;
    }
    void cancelled()
    {
        if (!open)
            fault = QStringLiteral("a note cancelled while not open");
        pending.reset();
    }
};

// The output behind the staff view, turning the interface's calls into the log's notes.
class FakeMidi : public MidiOutput {
public:
    explicit FakeMidi(std::shared_ptr<MidiLog> log) : m_log(std::move(log)) {}

    bool open() override
    {
        m_log->opened();
        return !m_log->refuseNextOpen;
    }
    void close() override { m_log->closed(); }
    void noteOn(int key, int velocity) override { m_log->noteOn(key, velocity, std::chrono::milliseconds(0), false); }
    void noteOnAfter(int key, int velocity, std::chrono::milliseconds delay) override
    {
        m_log->noteOn(key, velocity, delay, true);
    }
    void cancelPending() override { m_log->cancelled(); }

private:
    std::shared_ptr<MidiLog> m_log;
};

// The drill gives both timers their ticks itself, at the steps it chooses; the ticks the running
// timers would bring in real time while Qt delivers the events of a step are held back here.
class TimerGate : public QObject {
public:
    void guard(QObject *timer) { timer->installEventFilter(this); }
    int heldBack = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        ++heldBack;
        return true;
    }
};

struct SlotView {
    int Stav = 0;
    int Klic = 0;
    const clsNota *Nota1 = nullptr;
    const clsNota *Nota2 = nullptr;
    bool operator==(const SlotView &) const = default;
};

struct Snapshot {
    int Aktualni = 0;
    int Prodleva = 0;
    int Sekundy = 0;
    int ZbyvaCasu = -1;
    std::vector<SlotView> ukoly;
};

bool answered(int stav) { return stav == Spravne || stav == Chybne; }

// The two slots pose the same task: clef, accidentals and heights agree.
bool sameTask(const SlotView &a, const SlotView &b)
{
    return a.Nota1 && a.Nota2 && b.Nota1 && b.Nota2 && a.Klic == b.Klic &&
           a.Nota1->Posuvka() == b.Nota1->Posuvka() && a.Nota2->Posuvka() == b.Nota2->Posuvka() &&
           own::height(*a.Nota1) == own::height(*b.Nota1) && own::height(*a.Nota2) == own::height(*b.Nota2);
}

// The method dialog's controls the drill works with, found once by their names.
struct MethodControls {
    std::array<QRadioButton *, 2> optCas{}, optZpusob{}, optZkratka{};
    std::array<QLineEdit *, 3> txtLimit{};
    QCheckBox *chkZvuk = nullptr;
    QGroupBox *fraZkratka = nullptr;
    QPushButton *cmdOK = nullptr, *cmdStorno = nullptr;

    explicit MethodControls(const frmZpusob &z)
    {
        for (int i = 0; i < 2; ++i) {
            optCas[i] = child<QRadioButton>(z, "optCas", i);
            optZpusob[i] = child<QRadioButton>(z, "optZpusob", i);
            optZkratka[i] = child<QRadioButton>(z, "optZkratka", i);
        }
        for (int i = 0; i < 3; ++i)
            txtLimit[i] = child<QLineEdit>(z, "txtLimit", i);
        chkZvuk = child<QCheckBox>(z, QStringLiteral("chkZvuk"));
        fraZkratka = child<QGroupBox>(z, QStringLiteral("fraZkratka"));
        cmdOK = child<QPushButton>(z, QStringLiteral("cmdOK"));
        cmdStorno = child<QPushButton>(z, QStringLiteral("cmdStorno"));
    }
};

struct RangeControls {
    std::array<QCheckBox *, 10> chkInterval{};
    std::array<QCheckBox *, 4> chkKeys{}, chkOmezeni{};
    std::array<QRadioButton *, 3> optSmer{};
    QPushButton *cmdOK = nullptr, *cmdStorno = nullptr;

    explicit RangeControls(const frmNastaveni &n)
    {
        for (int i = 0; i < 10; ++i)
            chkInterval[i] = child<QCheckBox>(n, "chkInterval", i);
        for (int k = 0; k < 4; ++k) {
            chkKeys[k] = child<QCheckBox>(n, "chkKeys", k);
            chkOmezeni[k] = child<QCheckBox>(n, "chkOmezeni", k);
        }
        for (int d = 0; d < 3; ++d)
            optSmer[d] = child<QRadioButton>(n, "optSmer", d);
        cmdOK = child<QPushButton>(n, QStringLiteral("cmdOK"));
        cmdStorno = child<QPushButton>(n, QStringLiteral("cmdStorno"));
    }
};

// The seconds in a box the way the program reads them: rounded half to even, 0 for no number.
int secondsIn(const QLineEdit *box)
{
    const std::optional<double> v = parseLimitNumber(box->text());
    return v ? int(roundHalfEven(*v)) : 0;
}

// What the method dialog's controls show, read from them here rather than through the dialog.
MethodChoice shownMethod(const MethodControls &c)
{
    MethodChoice m;
    m.recognise = c.optZpusob[0]->isChecked();
    m.timeLimit = c.optCas[1]->isChecked();
    m.limitSeconds = secondsIn(c.txtLimit[0]);
    m.pauseAfterRight = secondsIn(c.txtLimit[1]);
    m.pauseAfterWrong = secondsIn(c.txtLimit[2]);
    m.sound = c.chkZvuk->isChecked();
    m.abbreviated = c.optZkratka[1]->isChecked();
    return m;
}

RangeChoice shownRange(const RangeControls &c)
{
    RangeChoice r;
    for (std::size_t i = 0; i < 10; ++i)
        r.intervals[i] = c.chkInterval[i]->isChecked();
    for (std::size_t k = 0; k < 4; ++k)
        r.keys[k] = c.chkKeys[k]->isChecked();
    r.ascendingOnly = c.optSmer[1]->isChecked();
    r.descendingOnly = c.optSmer[2]->isChecked();
    r.majorScaleOnly = c.chkOmezeni[0]->isChecked();
    r.noDoubleAccidentals = c.chkOmezeni[1]->isChecked();
    r.noAccidentals = c.chkOmezeni[2]->isChecked();
    r.namesOnly = c.chkOmezeni[3]->isChecked();
    return r;
}

// The first field in which two method choices differ, or an empty text.
QString methodDifference(const MethodChoice &a, const MethodChoice &b)
{
    const std::pair<const char *, std::pair<int, int>> fields[] = {
        {"recognise", {a.recognise, b.recognise}},
        {"time limit", {a.timeLimit, b.timeLimit}},
        {"txtLimit(0)", {a.limitSeconds, b.limitSeconds}},
        {"txtLimit(1)", {a.pauseAfterRight, b.pauseAfterRight}},
        {"txtLimit(2)", {a.pauseAfterWrong, b.pauseAfterWrong}},
        {"sound", {a.sound, b.sound}},
        {"abbreviated", {a.abbreviated, b.abbreviated}},
    };
    for (const auto &[name, values] : fields)
        if (values.first != values.second)
            return QStringLiteral("%1 is %2, not %3").arg(QLatin1String(name)).arg(values.first).arg(values.second);
    return QString();
}

bool sameRange(const RangeChoice &a, const RangeChoice &b)
{
    return a.intervals == b.intervals && a.keys == b.keys && a.ascendingOnly == b.ascendingOnly &&
           a.descendingOnly == b.descendingOnly && a.majorScaleOnly == b.majorScaleOnly &&
           a.noDoubleAccidentals == b.noDoubleAccidentals && a.noAccidentals == b.noAccidentals &&
           a.namesOnly == b.namesOnly;
}

// The choices every run starts from.
MethodChoice initialMethod()
{
    MethodChoice m;
    m.recognise = true;
    m.timeLimit = false;
    m.limitSeconds = 5;
    m.pauseAfterRight = 1;
    m.pauseAfterWrong = 2;
    m.sound = false;
    m.abbreviated = true;
    return m;
}

RangeChoice initialRange()
{
    RangeChoice r;
    r.intervals = {false, true, true, true, true, true, true, true, false, false};
    r.keys = {true, false, false, false};
    r.majorScaleOnly = true;
    r.noDoubleAccidentals = true;
    return r;
}

// Texts a student might type or paste into a box for seconds.
const QStringList kLimitTexts = {
    QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
    QStringLiteral("0"), QStringLiteral("12"), QStringLiteral("2,5"), QStringLiteral("0.4"),
    QStringLiteral("599.5"), QStringLiteral("abc"), QStringLiteral("601"), QStringLiteral("-1"),
    QStringLiteral("1e3"), QStringLiteral("0x10"), QStringLiteral("nan"), QStringLiteral("inf"),
    QString(400, QLatin1Char('7')), QStringLiteral(" 3 "), QStringLiteral("   "),
    QStringLiteral("\u0663"), QStringLiteral("\u0661\u0662"), QString(), QStringLiteral("-0"),
    QStringLiteral(","), QStringLiteral("+4"),
};

// The resident memory of this process, in megabytes.
double residentMegabytes() { return double(statusValue("VmRSS")) / 1024.0; }

class RandomDrill {
public:
    explicit RandomDrill(std::uint64_t seed) : m_seed(seed), m_rng(seed), m_window(makeWindow(seed))
    {
        m_midi = std::make_shared<MidiLog>();
        m_window->player().setMidiOutput(std::make_unique<FakeMidi>(m_midi));
        m_window->showModal = [this](QDialog &d) { runDialog(d); };
        // Sometimes no device, sometimes a device that refuses to open.
        m_window->soundOutputPresent = [this] {
            m_midi->refuseNextOpen = chance(0.2);
            m_devices = chance(0.6) ? 1 : 0;
            return m_devices >= 1;
        };
        m_gate.guard(testing::child<QTimer>(*m_window, QStringLiteral("tmrTimer")));
        m_gate.guard(&m_window->player().tmrCasovac);
        // Keys with places to go by, as X11 and Wayland give them, or without.
        m_window->keyPlatform = chance(0.5) ? KeyPlatform::Evdev : KeyPlatform::Generic;

        // Qt 6.4 keeps the name of every picture ever put in its pixmap cache, and the style names
        // a button's pictures after its palette, which a marked answer button changes at every
        // verdict: over millions of steps the names alone would fill the heap. Without the cache
        // every paint draws afresh, so what the drill measures is the program's own memory.
        QPixmapCache::setCacheLimit(0);
        m_window->show();
        settle();
    }

    // Runs the steps; returns an empty text, or what went wrong and where.
    QString run(int steps)
    {
        QElapsedTimer blockClock;
        blockClock.start();
        for (m_step = 1; m_step <= steps; ++m_step) {
            m_boxes.requests.clear();
            m_midi->keys.clear();
            m_midi->scheduled.clear();
            const Snapshot before = snapshot();
            m_expectedValidations = 0;
            m_fault.clear();
            m_ticks = 0;
            m_staffTicked = false;
            m_replayed = false;
            m_methodApplied = false;
            m_stepClock.start();
            act();
            settle();
            QString error = m_fault;
            if (error.isEmpty())
                error = checkStep(before);
            if (error.isEmpty())
                error = checkState();
            if (!error.isEmpty())
                return failure(error);
            if (m_step % kBlock == 0) {
                blocks.push_back({1000.0 * kBlock / std::max<qint64>(1, blockClock.restart()), residentMegabytes()});
                qInfo("steps %d: %.0f steps/s, %.1f MB resident", m_step, blocks.back().stepsPerSecond, blocks.back().megabytes);
            }
        }
        m_step = steps + 1;
        const QString error = closeMainWindow();
        return error.isEmpty() ? QString() : failure(error);
    }

    static constexpr int kBlock = 100000;
    struct Block {
        double stepsPerSecond;
        double megabytes;
    };
    std::vector<Block> blocks;
    int completedSets = 0, brokenSets = 0, verdicts = 0, timeouts = 0, dialogExits = 0, shows = 0,
        generated = 0, longestClock = 0;
    int heldBackTicks() const { return m_gate.heldBack; }
    int notes() const { return m_midi->notes; }

private:
    // What the event loop does between two inputs: the posted events (layout, updates and so the
    // paints, deferred deletes) and whatever the window system sent. Bounded, so that a runaway
    // stream of events could not stall the drill.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- Random choices ------------------------------------------------------------------------

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    template <typename T> const T &pickOf(const QList<T> &list) { return list[pick(int(list.size()))]; }

    void note(const QString &what)
    {
        m_log.push_back(QStringLiteral("%1: %2").arg(m_step).arg(what));
        if (m_log.size() > 16)
            m_log.pop_front();
    }

    QString failure(const QString &error) const
    {
        QStringList lines;
        lines << QStringLiteral("seed %1 step %2: %3").arg(m_seed).arg(m_step).arg(error)
              << QStringLiteral("last actions:");
        for (const QString &l : m_log)
            lines << QStringLiteral("  ") + l;
        return lines.join(QLatin1Char('\n'));
    }

    frmSluchovka &w() { return *m_window; }

    // A key code biased toward the keys the window knows. Esc is rare in a set the student means
    // to finish, so that some sets run to their end.
    // A key as any keyboard may bring it: mostly the drill's own keys, sometimes on another key's
    // place (an input tool's key map), sometimes any key at all.
    KeyStroke randomKeyStroke()
    {
        KeyStroke key;
        const double r = std::uniform_real_distribution<double>(0, 1)(m_rng);
        if (r < 0.02) {
            key.key = m_patient && !chance(0.03) ? Qt::Key_1 : Qt::Key_Escape;
        } else if (r < 0.07) {
            key.key = chance(0.7) ? Qt::Key_Q : Qt::Key_R;
        } else if (r < 0.75) {
            const int k = pick(10 + 26 + 10);
            key.key = k < 10 ? Qt::Key_0 + k : k < 36 ? Qt::Key_A + (k - 10) : Qt::Key_0 + (k - 36);
            if (k >= 36)
                key.modifiers = Qt::KeypadModifier;
        } else {
            // Latin-1 keys, the Czech number row's letters among them, on any place.
            key.key = 0x20 + pick(0xE0);
        }
        if (chance(0.3))
            key.scanCode = quint32(pick(128));
        return key;
    }

    Qt::KeyboardModifiers randomModifiers()
    {
        if (chance(0.75))
            return Qt::NoModifier;
        Qt::KeyboardModifiers m;
        if (chance(0.5)) m |= Qt::ShiftModifier;
        if (chance(0.4)) m |= Qt::ControlModifier;
        if (chance(0.4)) m |= Qt::AltModifier;
        if (chance(0.1)) m |= Qt::MetaModifier;
        if (chance(0.2)) m |= Qt::KeypadModifier;
        return m;
    }

    static AnswerGroup poleOf(int i) { return std::array{AnswerGroup::Interval, AnswerGroup::Quality, AnswerGroup::Letter, AnswerGroup::Accidental}[i]; }
    static const char *poleName(AnswerGroup p)
    {
        switch (p) {
        case AnswerGroup::Interval: return "optInterval";
        case AnswerGroup::Quality: return "optVelikost";
        case AnswerGroup::Letter: return "optTon";
        case AnswerGroup::Accidental: return "optPosuvka";
        }
        return "?";
    }
    static int poleSize(AnswerGroup p) { return std::array{10, 5, 7, 5}[static_cast<int>(p)]; }

    // ---- One step --------------------------------------------------------------------------------

    void act()
    {
        // A patient student mostly knows the answer, so that sets of new tasks come up.
        if (m_patient && w().drill().waitingForAnswer() && chance(0.3)) {
            knowingAnswer(true);
            return;
        }
        // A held set is mostly taken up again soon.
        if (w().drill().Prodleva() == -2 && chance(0.1)) {
            clickButton(testing::child<QPushButton>(w(), "cmdZastav"), "cmdZastav");
            return;
        }
        const int r = pick(1000);
        if (r < 300) {
            note(QStringLiteral("tick"));
            m_ticks = 1;
            w().tmrTimer_Timer();
        } else if (r < 340) {
            // The staff's timer brings its tick only while it runs.
            if (!w().player().tmrCasovac.isActive())
                return;
            note(QStringLiteral("staff tick"));
            m_staffTicked = true;
            w().player().tmrCasovac_Timer();
        } else if (r < 345) {
            thinkLong();
        } else if (r < 440) {
            // Any array, any index, a few outside the array.
            const AnswerGroup p = poleOf(pick(4));
            const int i = pick(poleSize(p) + 2) - 1;
            note(QStringLiteral("selectAnswer %1(%2)").arg(QLatin1String(poleName(p))).arg(i));
            w().selectAnswer(p, i);
        } else if (r < 520) {
            clickAnswerButton();
        } else if (r < 600) {
            knowingAnswer();
        } else if (r < 790) {
            KeyStroke key = randomKeyStroke();
            key.modifiers |= randomModifiers();
            note(QStringLiteral("KeyUp %1 scan %2 mods %3").arg(key.key, 0, 16).arg(key.scanCode)
                     .arg(int(key.modifiers), 0, 16));
            m_replayed = key.key == Qt::Key_R;
            w().KeyUp(key);
        } else if (r < 820) {
            realKeyRelease();
        } else if (r < 850) {
            clickButton(testing::child<QPushButton>(w(), "cmdStart"), "cmdStart");
        } else if (r < 880) {
            clickButton(testing::child<QPushButton>(w(), "cmdZastav"), "cmdZastav");
        } else if (r < 885) {
            if (!m_patient || chance(0.05))
                clickButton(testing::child<QPushButton>(w(), "cmdEndSession"), "cmdEndSession");
        } else if (r < 920) {
            clickButton(testing::child<QPushButton>(w(), "cmdZpusob"), "cmdZpusob");
        } else if (r < 955) {
            clickButton(testing::child<QPushButton>(w(), "cmdRozsah"), "cmdRozsah");
        } else if (r < 965) {
            note(QStringLiteral("menu Klávesové zkratky"));
            testing::child<QAction>(w(), "mnuShortKey")->trigger();
        } else if (r < 985) {
            leaveHelp();
        } else {
            note(QStringLiteral("menu O programu"));
            testing::child<QAction>(w(), "mnuAbout")->trigger();
        }
    }

    void clickButton(QPushButton *b, const char *name)
    {
        // The message box of ending a set is answered either way.
        m_boxes.answer = chance(0.5) ? Answer::Yes : Answer::No;
        note(QStringLiteral("click %1%2 (answer %3)")
                 .arg(QLatin1String(name), b->isEnabled() ? QString() : QStringLiteral(" disabled"))
                 .arg(m_boxes.answer == Answer::Yes ? "Yes" : "No"));
        const bool idle = w().drill().Aktualni() == 0;
        b->click();
        if (idle && w().drill().Aktualni() != 0)
            m_patient = chance(0.5);
    }

    // A mouse click reaches only a button the student can see; disabled ones ignore it.
    void clickAnswerButton()
    {
        const AnswerGroup p = poleOf(pick(4));
        QPushButton *b = testing::findAnswerButton(w(), p, pick(poleSize(p)));
        if (!b->isVisibleTo(&w()))
            return;
        note(QStringLiteral("click %1%2").arg(b->text().isEmpty() ? QLatin1String(poleName(p)) : b->text(),
                                             b->isEnabled() && b->parentWidget()->isEnabled()
                                                 ? QString() : QStringLiteral(" disabled")));
        b->click();
    }

    // A task left waiting for minutes at a time, so that the clock passes the hour and the
    // hundredth minute within a set. Only without a time limit, where such a wait is possible.
    void thinkLong()
    {
        if (!w().drill().waitingForAnswer() || m_method.timeLimit)
            return;
        m_ticks = 1 + pick(7200);
        note(QStringLiteral("%1 ticks without an answer").arg(m_ticks));
        for (int t = 0; t < m_ticks; ++t)
            w().tmrTimer_Timer();
    }

    // The right answer in one of the frames, by the test's own key, so that right verdicts happen
    // too.
    void knowingAnswer(bool whole = false)
    {
        if (!w().drill().slotInRange() || w().drill().Prodleva() != -1)
            return;
        const Ukol &task = w().drill().Ukoly(w().drill().Aktualni());
        if (!task.Nota1 || !task.Nota2)
            return;
        // Mostly one frame, sometimes the whole answer at once.
        const bool both = whole || chance(0.4);
        if (m_method.recognise) {
            const own::Key key = own::key(*task.Nota1, *task.Nota2);
            const bool interval = chance(0.5);
            if (interval || both) {
                note(QStringLiteral("right interval"));
                w().selectAnswer(AnswerGroup::Interval, key.interval);
            }
            if (!interval || both) {
                note(QStringLiteral("right quality"));
                w().selectAnswer(AnswerGroup::Quality, key.quality);
            }
        } else {
            const bool letter = chance(0.5);
            if (letter || both) {
                note(QStringLiteral("right letter"));
                w().selectAnswer(AnswerGroup::Letter, task.Nota2->Nazev() - 1);
            }
            if (!letter || both) {
                note(QStringLiteral("right accidental"));
                w().selectAnswer(AnswerGroup::Accidental, task.Nota2->Posuvka() + 2);
            }
        }
    }

    // A key release as the window system delivers it, to whichever control has the focus.
    void realKeyRelease()
    {
        static const std::array<Qt::Key, 8> kExtra{Qt::Key_Escape, Qt::Key_Q, Qt::Key_B, Qt::Key_S,
                                                   Qt::Key_F1, Qt::Key_Space, Qt::Key_Return,
                                                   Qt::Key_Eacute};
        const int k = pick(10 + 26 + int(kExtra.size()));
        Qt::Key key = k < 10 ? Qt::Key(Qt::Key_0 + k)
                     : k < 36 ? Qt::Key(Qt::Key_A + (k - 10))
                              : kExtra[std::size_t(k - 36)];
        if (key == Qt::Key_Escape && m_patient)
            key = Qt::Key_1;
        const Qt::KeyboardModifiers mods = randomModifiers();
        QWidget *target = w().focusWidget() ? w().focusWidget() : &w();
        note(QStringLiteral("key release %1 mods %2 to %3").arg(key, 0, 16).arg(int(mods), 0, 16)
                 .arg(target->metaObject()->className()));
        m_boxes.answer = chance(0.5) ? Answer::Yes : Answer::No;
        m_replayed = key == Qt::Key_R;
        // Pressed, then released, as a key comes; Space only released, since its press would
        // push the focused button down, which no key of the drill does.
        if (key != Qt::Key_Space) {
            QKeyEvent press(QEvent::KeyPress, key, mods, QString());
            QSpontaneKeyEvent::setSpontaneous(&press);
            QApplication::sendEvent(target, &press);
        }
        QKeyEvent release(QEvent::KeyRelease, key, mods, QString());
        QSpontaneKeyEvent::setSpontaneous(&release);
        QApplication::sendEvent(target, &release);
    }

    void leaveHelp()
    {
        frmHelp *help = w().helpWindow();
        if (!help || help->isHidden())
            return;
        switch (pick(3)) {
        case 0:
            note(QStringLiteral("help: Pokračovat"));
            help->cmdOK->click();
            break;
        case 1:
            note(QStringLiteral("help: Esc"));
            QTest::keyClick(help, Qt::Key_Escape);
            break;
        default:
            note(QStringLiteral("help: close box"));
            closeBox(*help);
            // The card goes away on its close box; let it be deleted as the event loop would.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            break;
        }
        if (w().helpWindow() && !w().helpWindow()->isHidden())
            m_fault = QStringLiteral("the help card is still shown after it was left");
    }

    // The close box: the window system asks the window to close, and the widget sees a
    // spontaneous close event, as from the title bar or Alt+F4.
    static bool closeBox(QWidget &window)
    {
        QCloseEvent event;
        if (QWindow *handle = window.windowHandle()) {
            QApplication::sendEvent(handle, &event);
        } else {
            QSpontaneKeyEvent::setSpontaneous(&event);
            QApplication::sendEvent(&window, &event);
        }
        return event.isAccepted();
    }

    // ---- The dialogs, shown modally through the window's seam ---------------------------------

    enum Way { OkButton, EnterKey, StornoButton, EscKey, CloseBox };

    Way randomWay() { return Way(pick(5)); }
    static const char *wayName(Way way)
    {
        return std::array{"Pokračovat", "Enter", "Storno", "Esc", "close box"}[way];
    }

    // Leaves by the way chosen; returns whether a close event was accepted.
    bool leave(QDialog &d, QPushButton *ok, QPushButton *storno, Way way)
    {
        ++dialogExits;
        switch (way) {
        case OkButton: ok->click(); break;
        case EnterKey: QTest::keyClick(&d, Qt::Key_Return); break;
        case StornoButton: storno->click(); break;
        case EscKey: QTest::keyClick(&d, Qt::Key_Escape); break;
        case CloseBox: return closeBox(d);
        }
        return false;
    }

    void runDialog(QDialog &d)
    {
        d.show();
        settle();
        if (auto *z = qobject_cast<frmZpusob *>(&d))
            driveZpusob(*z);
        else if (auto *n = qobject_cast<frmNastaveni *>(&d))
            driveNastaveni(*n);
        else if (auto *a = qobject_cast<frmCoJe *>(&d))
            driveAbout(*a);
        if (!d.isHidden()) {
            if (m_fault.isEmpty())
                m_fault = QStringLiteral("%1 is still shown after it was left").arg(d.windowTitle());
            d.hide();
        }
    }

    void typeInto(QLineEdit *box, const QString &text)
    {
        if (chance(0.5)) {
            // Typed key by key, replacing what is selected.
            box->selectAll();
            for (const QChar c : text) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &release);
            }
        } else if (!box->isReadOnly()) {
            // Pasted over the whole text.
            box->selectAll();
            box->insert(text);
        }
    }

    const MethodControls &methodControls(frmZpusob &z)
    {
        if (!m_methodControls)
            m_methodControls.emplace(z);
        return *m_methodControls;
    }

    const RangeControls &rangeControls(frmNastaveni &n)
    {
        if (!m_rangeControls)
            m_rangeControls.emplace(n);
        return *m_rangeControls;
    }

    void driveZpusob(frmZpusob &z)
    {
        note(QStringLiteral("method dialog opened"));
        const MethodControls &c = methodControls(z);
        const int actions = pick(8);
        for (int a = 0; a < actions; ++a) {
            switch (pick(6)) {
            case 0: c.optCas[pick(2)]->click(); break;
            case 1: c.optZpusob[pick(2)]->click(); break;
            case 2: c.optZkratka[pick(2)]->click(); break;
            case 3: c.chkZvuk->click(); break;
            default: {
                const int i = pick(3);
                const QString text = pickOf(kLimitTexts);
                note(QStringLiteral("  txtLimit(%1) <- \"%2\"").arg(i).arg(text.left(12)));
                typeInto(c.txtLimit[i], text);
                const QString now = c.txtLimit[i]->text();
                const std::optional<double> v = parseLimitNumber(now);
                if (!now.isEmpty() && (!v || *v < 0 || *v > 600))
                    m_fault = QStringLiteral("txtLimit(%1) holds \"%2\"").arg(i).arg(now.left(20));
                break;
            }
            }
        }
        // What Pokračovat has to confirm: the controls, with a box below 1 made 1.
        MethodChoice chosen = shownMethod(c);
        for (int *seconds : {&chosen.limitSeconds, &chosen.pauseAfterRight, &chosen.pauseAfterWrong})
            *seconds = std::max(1, *seconds);

        const Way way = randomWay();
        note(QStringLiteral("  method dialog: %1").arg(QLatin1String(wayName(way))));
        if (leave(z, c.cmdOK, c.cmdStorno, way))
            m_fault = QStringLiteral("the method dialog accepted the close box");
        const bool confirmed = way == OkButton || way == EnterKey;
        if (confirmed)
            m_method = chosen;
        if (const QString d = methodDifference(shownMethod(c), m_method); !d.isEmpty())
            m_fault = QStringLiteral("method dialog, after %1: %2").arg(QLatin1String(wayName(way)), d);
        // What the drill runs with is what the dialog's controls show.
        if (const QString d = methodDifference(w().drill().method(), m_method); !d.isEmpty())
            m_fault = QStringLiteral("the drill's method, after %1: %2").arg(QLatin1String(wayName(way)), d);
        // Short pauses and limits keep the sets moving; long ones are tried now and then.
        if (confirmed && chance(0.97) && (m_method.pauseAfterRight > 3 || m_method.pauseAfterWrong > 3)) {
            c.txtLimit[1]->setText(QStringLiteral("1"));
            c.txtLimit[2]->setText(QStringLiteral("2"));
            z.cmdOK_Click();
            m_method.pauseAfterRight = 1;
            m_method.pauseAfterWrong = 2;
        }
        // The window applies the drill's choice however the dialog was left.
        m_methodApplied = true;
    }

    static bool anyTicked(const std::array<bool, 10> &flags)
    {
        return std::find(flags.begin(), flags.end(), true) != flags.end();
    }

    QString nastaveniFault(const RangeControls &c) const
    {
        for (int j = 1; j < 4; ++j)
            if (c.chkOmezeni[j]->isChecked() && !c.chkOmezeni[j - 1]->isChecked())
                return QStringLiteral("restrictions not nested: %1 ticked, %2 clear").arg(j).arg(j - 1);
        int smer = 0;
        for (auto *o : c.optSmer)
            smer += o->isChecked();
        if (smer != 1)
            return QStringLiteral("%1 directions selected").arg(smer);
        return QString();
    }

    void driveNastaveni(frmNastaveni &n)
    {
        note(QStringLiteral("range dialog opened"));
        const RangeControls &c = rangeControls(n);
        for (int attempt = 0;; ++attempt) {
            // Now and then a narrow range, one interval in one clef, where a new task often meets
            // its neighbour's twin and the generator must draw again.
            if (attempt == 0 && chance(0.3)) {
                const int interval = pick(10), clef = pick(4);
                for (int i = 0; i < 10; ++i)
                    if (c.chkInterval[i]->isChecked() != (i == interval))
                        c.chkInterval[i]->click();
                for (int k = 0; k < 4; ++k)
                    if (c.chkKeys[k]->isChecked() != (k == clef))
                        c.chkKeys[k]->click();
                note(QStringLiteral("  narrow range: interval %1, clef %2").arg(interval).arg(clef));
            }
            const int actions = pick(attempt == 0 ? 8 : 4);
            for (int a = 0; a < actions; ++a) {
                switch (pick(4)) {
                case 0: c.chkInterval[pick(10)]->click(); break;
                case 1: c.chkKeys[pick(4)]->click(); break;
                case 2: c.chkOmezeni[pick(4)]->click(); break;
                default: c.optSmer[pick(3)]->click(); break;
                }
                if (const QString f = nastaveniFault(c); !f.isEmpty())
                    m_fault = QStringLiteral("range dialog while open: ") + f;
            }
            const RangeChoice ticked = shownRange(c);
            const bool anyKey = std::find(ticked.keys.begin(), ticked.keys.end(), true) != ticked.keys.end();
            const bool valid = anyTicked(ticked.intervals) && anyKey;

            // After a few refusals the student gives up with Storno.
            const Way way = attempt < 4 ? randomWay() : StornoButton;
            note(QStringLiteral("  range dialog: %1").arg(QLatin1String(wayName(way))));
            const std::size_t boxes = m_boxes.requests.size();
            if (leave(n, c.cmdOK, c.cmdStorno, way))
                m_fault = QStringLiteral("the range dialog accepted the close box");

            if (way == CloseBox && !valid) {
                // Refused with a message; the dialog stays open with the current ticks.
                ++m_expectedValidations;
                const QString expected = anyTicked(ticked.intervals) ? kNoClef : kNoInterval;
                if (m_boxes.requests.size() != boxes + 1 || m_boxes.requests.back().text != expected ||
                    m_boxes.requests.back().title != QStringLiteral("Nevhodná akce uživatele"))
                    m_fault = QStringLiteral("range dialog close box without a choice: no \"%1\"").arg(expected);
                if (n.isHidden())
                    m_fault = QStringLiteral("range dialog closed without a valid choice");
                if (!sameRange(shownRange(c), ticked))
                    m_fault = QStringLiteral("range dialog changed its ticks when it refused to close");
                continue;
            }
            const bool confirmed = way == OkButton || way == EnterKey;
            if (n.result() != (confirmed ? QDialog::Accepted : QDialog::Rejected))
                m_fault = QStringLiteral("range dialog result %1 after %2").arg(n.result()).arg(QLatin1String(wayName(way)));
            if (confirmed)
                m_range = ticked;
            if (!sameRange(shownRange(c), m_range))
                m_fault = QStringLiteral("range dialog does not hold its confirmed choice after %1")
                              .arg(QLatin1String(wayName(way)));
            if (!sameRange(w().drill().range(), m_range))
                m_fault = QStringLiteral("the drill's range differs from the dialog's controls after %1")
                              .arg(QLatin1String(wayName(way)));
            return;
        }
    }

    void driveAbout(frmCoJe &a)
    {
        note(QStringLiteral("About opened"));
        if (chance(0.5)) {
            QTest::keyClick(&a, Qt::Key_Escape);
            if (a.isHidden())
                m_fault = QStringLiteral("Esc closed the About dialog");
        }
        a.cmdOK->click();
    }

    // ---- Invariants ------------------------------------------------------------------------------

    Snapshot snapshot()
    {
        Snapshot s;
        const Drill &d = w().drill();
        s.Aktualni = d.Aktualni();
        s.Prodleva = d.Prodleva();
        s.Sekundy = d.Sekundy();
        s.ZbyvaCasu = d.ZbyvaCasu();
        for (int n = 1; n <= d.Ukoly().size(); ++n) {
            const Ukol &u = d.Ukoly(n);
            s.ukoly.push_back({u.Stav, u.Klic, u.Nota1.get(), u.Nota2.get()});
        }
        return s;
    }

    static bool waiting(const Snapshot &s) { return s.Aktualni >= 1 && s.Aktualni <= 100 && s.Prodleva == -1; }

    // What one step did: the message boxes it showed, the verdict it gave, the slots it changed,
    // the countdowns, the task it showed and the notes it sounded.
    QString checkStep(const Snapshot &before)
    {
        const Snapshot after = snapshot();
        int questions = 0, notices = 0, validations = 0;
        for (const Message &r : m_boxes.requests) {
            if (r.text == kQuestion && r.title == QStringLiteral("Ukončení sady příkladů") && r.kind == Message::Kind::Question && r.defaultAnswer == Answer::No)
                ++questions;
            else if (r.text == kNotice && r.title == QStringLiteral("Sluchovka") && r.kind == Message::Kind::Notice)
                ++notices;
            else if (r.text == kNoInterval || r.text == kNoClef)
                ++validations;
            else
                return QStringLiteral("unexpected message box \"%1\" titled \"%2\", style %3")
                    .arg(r.text, r.title).arg(int(r.kind));
        }
        if (validations != m_expectedValidations)
            return QStringLiteral("%1 validation messages, expected %2").arg(validations).arg(m_expectedValidations);

        const bool wasRunning = before.Aktualni != 0;
        const bool isRunning = after.Aktualni != 0;
        if (questions > 1 || notices > 1 || (questions && notices))
            return QStringLiteral("%1 questions and %2 notices in one step").arg(questions).arg(notices);
        if (wasRunning && !isRunning && questions + notices != 1)
            return QStringLiteral("the set ended without its message box");
        if ((questions || notices) && !(wasRunning && !isRunning))
            return QStringLiteral("an end-of-set message box while the set goes on");
        if (notices && before.Aktualni != 101)
            return QStringLiteral("the set was announced over at task %1").arg(before.Aktualni);

        // The clock counts the ticks that find a task waiting, and nothing else.
        const int seconds = !wasRunning && isRunning ? 0 : before.Sekundy + (waiting(before) ? m_ticks : 0);
        const bool timeUp = m_ticks == 1 && waiting(before) && before.ZbyvaCasu == 1;
        m_shown = waiting(after) && !(waiting(before) && before.Aktualni == after.Aktualni);
        if (after.Sekundy != seconds)
            return QStringLiteral("the clock went from %1 to %2 seconds").arg(before.Sekundy).arg(after.Sekundy);
        longestClock = std::max(longestClock, after.Sekundy);
        if (m_started && testing::child<QLabel>(w(), "lblCasCount")->text() != own::clock(after.Sekundy))
            return QStringLiteral("the clock shows %1 after %2 seconds")
                .arg(testing::child<QLabel>(w(), "lblCasCount")->text()).arg(after.Sekundy);

        if (const QString e = checkCountdowns(before, after); !e.isEmpty())
            return e;

        QString error;
        if (!wasRunning && isRunning) {
            error = checkStart(before, after);
        } else if (wasRunning && !isRunning) {
            if (notices)
                ++completedSets;
            else
                ++brokenSets;
            if (questions && (m_boxes.answer == Answer::Yes) != w().drill().Ukoly().empty())
                error = QStringLiteral("the set %1 after answering %2")
                    .arg(w().drill().Ukoly().empty() ? "was forgotten" : "was kept",
                         m_boxes.answer == Answer::Yes ? "Yes" : "No");
            else if (!w().drill().Ukoly().empty() && after.ukoly != before.ukoly)
                error = QStringLiteral("ending the set changed its slots");
        } else if (!wasRunning) {
            if (after.ukoly != before.ukoly)
                error = QStringLiteral("the kept set changed while idle");
        } else if (after.ukoly.size() != 100 || before.ukoly.size() != 100) {
            error = QStringLiteral("a running set holds %1 ukoly").arg(after.ukoly.size());
        } else {
            const int advance = after.Aktualni - before.Aktualni;
            if (advance == 0) {
                // Only the task coming up may get its notes generated.
                for (int n = 1; n <= 100 && error.isEmpty(); ++n) {
                    const SlotView &b = before.ukoly[n - 1], &a = after.ukoly[n - 1];
                    if (!(a == b) && (n != after.Aktualni || b.Stav != Volny || a.Stav != Volny))
                        error = QStringLiteral("slot %1 changed from state %2 to %3 without a verdict")
                            .arg(n).arg(b.Stav).arg(a.Stav);
                }
            } else if (advance != 1) {
                error = QStringLiteral("Aktualni went from %1 to %2").arg(before.Aktualni).arg(after.Aktualni);
            } else {
                error = checkVerdict(before, after, timeUp);
            }
        }
        if (error.isEmpty() && m_shown)
            error = checkShow(before, after);
        if (error.isEmpty())
            error = checkSound(before, after);
        return error;
    }

    // Each tick takes exactly one second off the pause or the answer time; the task times out on
    // the tick that finds one second left, and on no other step.
    QString checkCountdowns(const Snapshot &before, const Snapshot &after)
    {
        const bool timeoutShown = testing::child<QLabel>(w(), "lblHodnoceni")->text() == kTimeUp &&
                                  !testing::child<QLabel>(w(), "lblHodnoceni")->isHidden();
        const bool verdict = after.Aktualni == before.Aktualni + 1 && before.Aktualni != 0;
        if (verdict && timeoutShown != (m_ticks == 1 && before.ZbyvaCasu == 1))
            return QStringLiteral("a verdict %1 the time-out text with %2 second(s) left on a %3")
                .arg(timeoutShown ? "with" : "without").arg(before.ZbyvaCasu).arg(m_ticks ? "tick" : "step without a tick");
        if (before.Aktualni == 0)
            return QString();
        if (m_ticks == 0) {
            // Outside a tick the answer time only starts (at a show) or stops (verdict, end).
            if (after.ZbyvaCasu != before.ZbyvaCasu && after.ZbyvaCasu != -1 && !m_shown)
                return QStringLiteral("ZbyvaCasu went from %1 to %2 without a tick").arg(before.ZbyvaCasu).arg(after.ZbyvaCasu);
            if (before.Prodleva > 0 && after.Prodleva > 0 && after.Prodleva != before.Prodleva)
                return QStringLiteral("the pause went from %1 to %2 without a tick").arg(before.Prodleva).arg(after.Prodleva);
            return QString();
        }
        if (before.Prodleva > 0) {
            if (after.Prodleva != before.Prodleva - 1 || after.Aktualni != before.Aktualni)
                return QStringLiteral("a tick in the pause took Prodleva from %1 to %2 (task %3 to %4)")
                    .arg(before.Prodleva).arg(after.Prodleva).arg(before.Aktualni).arg(after.Aktualni);
        } else if (before.Prodleva == 0) {
            const bool ended = before.Aktualni == 101 && after.Aktualni == 0;
            if (!ended && !(waiting(after) && after.Aktualni == before.Aktualni))
                return QStringLiteral("the tick at the end of the pause did not show task %1").arg(before.Aktualni);
        } else if (before.Prodleva == -2) {
            if (after.Prodleva != -2 || after.Aktualni != before.Aktualni || after.ZbyvaCasu != before.ZbyvaCasu)
                return QStringLiteral("a tick changed a held set");
        } else if (before.ZbyvaCasu > 1) {
            if (after.ZbyvaCasu != before.ZbyvaCasu - m_ticks || after.Aktualni != before.Aktualni)
                return QStringLiteral("a tick took the answer time from %1 to %2").arg(before.ZbyvaCasu).arg(after.ZbyvaCasu);
        } else if (before.ZbyvaCasu == 1) {
            if (after.Aktualni != before.Aktualni + 1 || after.ZbyvaCasu != -1)
                return QStringLiteral("the last second of the answer time ran out without a verdict");
        } else if (after.ZbyvaCasu != before.ZbyvaCasu || after.Aktualni != before.Aktualni) {
            return QStringLiteral("a tick without answer time changed ZbyvaCasu to %1 or gave a verdict").arg(after.ZbyvaCasu);
        }
        return QString();
    }

    QString checkStart(const Snapshot &before, const Snapshot &after)
    {
        if (after.Aktualni != 1 || after.ukoly.size() != 100)
            return QStringLiteral("Start shows task %1 of %2").arg(after.Aktualni).arg(after.ukoly.size());
        m_right = m_wrong = 0;
        m_started = true;
        // The last repeats of the missed tasks of a broken-off set go into slots 2, 4, 6...
        std::vector<SlotView> expected(100);
        int position = 0;
        if (before.ukoly.size() == 100)
            for (const SlotView &old : before.ukoly)
                if (old.Stav == Prenest) {
                    position += 2;
                    if (position > 100)
                        position = 1;
                    expected[position - 1] = old;
                    expected[position - 1].Stav = Opakovat;
                }
        for (int n = 1; n <= 100; ++n) {
            const SlotView &a = after.ukoly[n - 1];
            const SlotView &e = expected[n - 1];
            // A free first slot has just been filled by the generator.
            if (n == 1 && e.Stav == Volny ? a.Stav != Volny : !(a == e))
                return QStringLiteral("after Start slot %1 holds state %2, expected %3").arg(n).arg(a.Stav).arg(e.Stav);
        }
        return QString();
    }

    QString checkVerdict(const Snapshot &before, const Snapshot &after, bool timeUp)
    {
        const int a = before.Aktualni;
        if (before.Prodleva != -1)
            return QStringLiteral("a verdict on task %1 while Prodleva was %2").arg(a).arg(before.Prodleva);
        const SlotView &was = before.ukoly[a - 1], &is = after.ukoly[a - 1];
        if (answered(was.Stav))
            return QStringLiteral("task %1 got a second verdict").arg(a);
        if (!answered(is.Stav))
            return QStringLiteral("Aktualni advanced past task %1 without a verdict").arg(a);
        if (is.Nota1 != was.Nota1 || is.Nota2 != was.Nota2 || is.Klic != was.Klic)
            return QStringLiteral("the verdict on task %1 changed its notes").arg(a);
        if (timeUp && is.Stav != Chybne)
            return QStringLiteral("task %1 timed out with a right verdict").arg(a);
        ++verdicts;
        if (is.Stav == Spravne) {
            ++m_right;
            if (w().drill().Reseni().Splneno != 2)
                return QStringLiteral("a right verdict with %1 points").arg(w().drill().Reseni().Splneno);
        } else {
            ++m_wrong;
            timeouts += timeUp ? 1 : 0;
        }
        const int pause = is.Stav == Spravne ? m_method.pauseAfterRight : m_method.pauseAfterWrong;
        if (after.Prodleva != pause || after.ZbyvaCasu != -1)
            return QStringLiteral("after the verdict on task %1 Prodleva %2 and ZbyvaCasu %3, expected the pause %4 and -1")
                .arg(a).arg(after.Prodleva).arg(after.ZbyvaCasu).arg(pause);

        // A miss on task a <= 98 puts repeats at a+2, a+5, a+9, a+17, the last that fits as Prenest.
        std::vector<SlotView> expected = before.ukoly;
        expected[a - 1] = is;
        if (is.Stav == Chybne && a <= 98) {
            static constexpr std::array<int, 4> kOffsets{2, 5, 9, 17};
            for (std::size_t k = 0; k < kOffsets.size(); ++k) {
                const bool last = k + 1 == kOffsets.size() || a + kOffsets[k + 1] > 100;
                expected[a + kOffsets[k] - 1] = {last ? Prenest : Opakovat, is.Klic, is.Nota1, is.Nota2};
                if (last)
                    break;
            }
        }
        for (int n = 1; n <= 100; ++n)
            if (!(after.ukoly[n - 1] == expected[n - 1]))
                return QStringLiteral("after the verdict on task %1 slot %2 holds state %3, expected %4")
                    .arg(a).arg(n).arg(after.ukoly[n - 1].Stav).arg(expected[n - 1].Stav);
        return QString();
    }

    // A task has just been shown: its answer key, its prompt, its answer time and, when it is
    // new, its place in the range and among its neighbours.
    QString checkShow(const Snapshot &before, const Snapshot &after)
    {
        ++shows;
        const int a = after.Aktualni;
        const SlotView &slot = after.ukoly[a - 1];
        if (!slot.Nota1 || !slot.Nota2 || !own::lettered(*slot.Nota1) || !own::lettered(*slot.Nota2))
            return QStringLiteral("task %1 shown without two notes").arg(a);
        const SlotView empty;
        const SlotView &was = before.ukoly.size() == 100 && before.Aktualni != 0 ? before.ukoly[a - 1] : empty;
        const bool fresh = slot.Stav == Volny && (slot.Nota1 != was.Nota1 || slot.Nota2 != was.Nota2 || !was.Nota1);
        if (slot.Stav == Volny && !fresh)
            return QStringLiteral("free slot %1 shown again without a new task").arg(a);
        if (fresh) {
            ++generated;
            if (const QString e = checkGenerated(after, a); !e.isEmpty())
                return e;
        }

        const own::Key key = own::key(*slot.Nota1, *slot.Nota2);
        const Drill &d = w().drill();
        if (key.interval > 9)
            return QStringLiteral("task %1 spans %2 steps").arg(a).arg(key.interval);
        if (d.Reseni().Interval != key.interval || d.Reseni().Velikost != key.quality || d.Reseni().Splneno != 0 ||
            d.Reseni().Popis != own::name(key))
            return QStringLiteral("task %1 has the answer %2/%3 \"%4\" with %5 points, its notes make %6/%7 \"%8\"")
                .arg(a).arg(d.Reseni().Interval).arg(d.Reseni().Velikost).arg(d.Reseni().Popis).arg(d.Reseni().Splneno)
                .arg(key.interval).arg(key.quality).arg(own::name(key));
        if (testing::child<QLabel>(w(), "lblCisUkolu")->text() != QString::number(a))
            return QStringLiteral("task %1 shown under the number %2").arg(a).arg(testing::child<QLabel>(w(), "lblCisUkolu")->text());
        if (!m_method.recognise) {
            const int h1 = own::height(*slot.Nota1), h2 = own::height(*slot.Nota2);
            QString prompt = m_method.abbreviated ? own::abbreviation(key) : own::name(key);
            QString arrow;
            if (h1 != h2 && m_method.abbreviated)
                arrow = h1 < h2 ? QStringLiteral("\u21E7") : QStringLiteral("\u21E9");
            else if (h1 != h2)
                prompt += h1 < h2 ? QStringLiteral(" stoupající") : QStringLiteral(" klesající");
            const QString shownPrompt = testing::child<QLabel>(w(), "lblZadani")->text();
            const QString shownArrow = testing::child<QLabel>(w(), "lblSipka")->text();
            if (shownPrompt != prompt || shownArrow != arrow)
                return QStringLiteral("task %1 asks \"%2%3\", its notes make \"%4%5\"").arg(a).arg(shownPrompt, shownArrow, prompt, arrow);
        }
        const int time = m_method.timeLimit ? m_method.limitSeconds : -1;
        if (after.ZbyvaCasu != time)
            return QStringLiteral("task %1 shown with ZbyvaCasu %2, the answer time is %3").arg(a).arg(after.ZbyvaCasu).arg(time);
        return QString();
    }

    // A new task lies in the confirmed range, on the staff, and is not the task before it nor the
    // prepared one after it; only a prima or oktáva of the major-scale cases is let through
    // unchanged.
    QString checkGenerated(const Snapshot &after, int a)
    {
        const SlotView &slot = after.ukoly[a - 1];
        const clsNota &n1 = *slot.Nota1, &n2 = *slot.Nota2;
        const int h1 = own::height(n1), h2 = own::height(n2);
        const int interval = std::abs(h2 - h1);
        const auto none = [](const auto &ticks) { return std::find(ticks.begin(), ticks.end(), true) == ticks.end(); };
        const QString task = QStringLiteral("new task %1 (clef %2, steps %3%4 to %5%6)").arg(a).arg(slot.Klic)
                                 .arg(h1).arg(n1.Posuvka() ? QStringLiteral("/%1").arg(n1.Posuvka()) : QString())
                                 .arg(h2).arg(n2.Posuvka() ? QStringLiteral("/%1").arg(n2.Posuvka()) : QString());
        if (interval > 9 || !(m_range.intervals[std::size_t(interval)] || (none(m_range.intervals) && interval == 1)))
            return task + QStringLiteral(": an interval the range does not allow");
        if (slot.Klic < 0 || slot.Klic > 3 || !(m_range.keys[std::size_t(slot.Klic)] || (none(m_range.keys) && slot.Klic == 1)))
            return task + QStringLiteral(": a clef the range does not allow");
        if ((m_range.ascendingOnly && h2 < h1) || (m_range.descendingOnly && h2 > h1))
            return task + QStringLiteral(": against the direction asked");
        const int base = own::kClefBase[std::size_t(slot.Klic)];
        if (h1 - base < 0 || h1 - base > 20 || h2 - base < 0 || h2 - base > 20)
            return task + QStringLiteral(": off the generated places of its clef");
        const bool scale = m_range.majorScaleOnly && !m_range.noAccidentals;
        const int widest = m_range.noAccidentals ? 0 : scale && m_range.noDoubleAccidentals ? 1 : 2;
        const int d = own::delta(n1, n2);
        if (std::abs(n1.Posuvka()) > widest || std::abs(n2.Posuvka()) > widest)
            return task + QStringLiteral(": accidentals beyond %1").arg(widest);
        if (std::abs(d) > (scale || m_range.noAccidentals ? 6 : 12))
            return task + QStringLiteral(": %1 apart on the line of fifths").arg(d);
        const bool unchecked = scale && (interval == 0 || interval == 7);
        if (unchecked && d != 0)
            return task + QStringLiteral(": an impure prima or oktáva");
        if (!unchecked && a > 1 && sameTask(slot, after.ukoly[a - 2]))
            return task + QStringLiteral(": the same as the task before it");
        if (!unchecked && a < 100 && after.ukoly[a].Stav != Volny && sameTask(slot, after.ukoly[a]))
            return task + QStringLiteral(": the same as the prepared task after it");
        return QString();
    }

    // The output opens and closes as the confirmed method says; a shown task strikes its first
    // note at once and hands its second to the output to sound 999 ms later, while the staff's
    // timer runs the same count; nothing else sounds, and a second note still waiting is dropped
    // only by a task drawn silent, the end of a set or the output closing.
    QString checkSound(const Snapshot &before, const Snapshot &after)
    {
        if (m_methodApplied) {
            if (!m_method.sound)
                m_soundOn = false;
            else if (m_devices >= 1)
                m_soundOn = true;
        }
        if (m_midi->open != m_soundOn)
            return QStringLiteral("the output is %1, the confirmed sound is %2 with %3 device(s)")
                .arg(m_midi->open ? "open" : "closed", m_method.sound ? "on" : "off").arg(m_devices);
        if (!m_soundOn)
            m_secondNote.reset();
        const std::vector<int> &keys = m_midi->keys;
        const std::vector<MidiLog::Scheduled> &later = m_midi->scheduled;
        const auto struck = [&keys, &later] {
            QStringList l;
            for (int k : keys)
                l << QString::number(k);
            for (const MidiLog::Scheduled &n : later)
                l << QStringLiteral("%1 after %2 ms").arg(n.key).arg(n.delayMs);
            return l.join(QLatin1Char(','));
        };
        const QTimer &timer = w().player().tmrCasovac;
        if (m_shown) {
            const SlotView &slot = after.ukoly[after.Aktualni - 1];
            m_onShow = {own::midiKey(*slot.Nota1), own::midiKey(*slot.Nota2)};
        } else if (after.Aktualni == 0) {
            m_onShow.reset();
        }
        // R sounds the task on show again as it was first played, from its show to the next.
        if (m_replayed && m_soundOn && m_onShow) {
            const auto [first, second] = *m_onShow;
            if (keys != std::vector<int>{first} || later != std::vector<MidiLog::Scheduled>{{second, 999}})
                return QStringLiteral("R asked for [%1], expected %2 at once and %3 after 999 ms")
                    .arg(struck()).arg(first).arg(second);
            m_secondNote = second;
            return QString();
        }
        if (m_shown && m_soundOn) {
            const SlotView &slot = after.ukoly[after.Aktualni - 1];
            const int first = own::midiKey(*slot.Nota1);
            const int second = own::midiKey(*slot.Nota2);
            if (keys != std::vector<int>{first} || later != std::vector<MidiLog::Scheduled>{{second, 999}})
                return QStringLiteral("task %1 shown with [%2] asked for, expected %3 at once and %4 after 999 ms")
                    .arg(after.Aktualni).arg(struck()).arg(first).arg(second);
            // The count starts afresh at the show, within this step.
            if (!timer.isActive() || timer.interval() != 999 || timer.remainingTime() + m_stepClock.elapsed() + 2 < 999)
                return QStringLiteral("task %1 shown, but the staff's count of 999 ms is not running (timer %2, %3 of %4 ms left)")
                    .arg(after.Aktualni).arg(timer.isActive() ? "running" : "stopped").arg(timer.remainingTime()).arg(timer.interval());
            m_secondNote = second;
            return QString();
        }
        if (!keys.empty() || !later.empty())
            return QStringLiteral("[%1] asked for without a task shown with the sound on").arg(struck());
        if (m_staffTicked) {
            // The output sounds the waiting note in its own time; the staff's tick only ends the count.
            if (m_secondNote && m_midi->pending != m_secondNote)
                return QStringLiteral("the second note %1 was no longer waiting when its count ended").arg(*m_secondNote);
            if (m_secondNote && timer.isActive())
                return QStringLiteral("the staff's timer runs on after the second note");
            m_secondNote.reset();
            m_midi->pending.reset();
            return QString();
        }
        // Drawing the revealed second note of a constructed interval and the empty staff at the
        // end of a set sound nothing and cancel a second note still waiting.
        const bool verdict = after.Aktualni == before.Aktualni + 1 && before.Aktualni != 0;
        const bool ended = before.Aktualni != 0 && after.Aktualni == 0;
        if ((verdict && !m_method.recognise) || ended) {
            m_secondNote.reset();
            if (timer.isActive())
                return QStringLiteral("the staff's timer still runs after the notes were drawn silent");
            if (m_midi->pending)
                return QStringLiteral("the output still holds key %1 after the notes were drawn silent").arg(*m_midi->pending);
        }
        if (m_secondNote && (!timer.isActive() || m_midi->pending != m_secondNote))
            return QStringLiteral("the second note was dropped by a step that drew nothing");
        return QString();
    }

    static bool drawable(const clsNota &nota, int clef)
    {
        const int place = nota.VyskaVKlici(clef);
        return nota.Nazev() >= 1 && nota.Nazev() <= 7 && nota.Posuvka() >= -2 && nota.Posuvka() <= 2 &&
               place >= -2 && place <= 20;
    }

    // Right and wrong answers as the test counted them, on the counters, in the model and in the
    // slots: every slot before Aktualni has its verdict and no slot from Aktualni on has one,
    // whatever repeats were written ahead of it.
    QString checkCounts()
    {
        const Drill &d = w().drill();
        const QString right = testing::child<QLabel>(w(), "lblRightCount")->text();
        const QString wrong = testing::child<QLabel>(w(), "lblFalseCount")->text();
        if (right != QString::number(m_right) || wrong != QString::number(m_wrong))
            return QStringLiteral("counters show %1 and %2, verdicts given %3 right and %4 wrong")
                .arg(right, wrong).arg(m_right).arg(m_wrong);
        if (d.Aktualni() != 0 && (d.rightCount() != m_right || d.wrongCount() != m_wrong))
            return QStringLiteral("the model counts %1 right and %2 wrong, verdicts given %3 and %4")
                .arg(d.rightCount()).arg(d.wrongCount()).arg(m_right).arg(m_wrong);
        if (d.Aktualni() != 0 && m_right + m_wrong != d.Aktualni() - 1)
            return QStringLiteral("%1 right and %2 wrong before task %3").arg(m_right).arg(m_wrong).arg(d.Aktualni());
        if (d.Ukoly().size() != 100 || !m_started)
            return QString();
        int rightSlots = 0, wrongSlots = 0;
        for (int n = 1; n <= 100; ++n) {
            const int stav = d.Ukoly(n).Stav;
            rightSlots += stav == Spravne;
            wrongSlots += stav == Chybne;
            if (d.Aktualni() != 0 && answered(stav) != (n < d.Aktualni()))
                return QStringLiteral("slot %1 in state %2 with task %3 on show").arg(n).arg(stav).arg(d.Aktualni());
        }
        if (rightSlots != m_right || wrongSlots != m_wrong)
            return QStringLiteral("%1 right and %2 wrong slots for %3 right and %4 wrong verdicts")
                .arg(rightSlots).arg(wrongSlots).arg(m_right).arg(m_wrong);
        return QString();
    }

    // Whatever the step was, the window must be in one of the states of its state table.
    QString checkState()
    {
        frmSluchovka &f = w();
        if (const QString e = checkCounts(); !e.isEmpty())
            return e;
        if (f.drill().Aktualni() < 0 || f.drill().Aktualni() > 101)
            return QStringLiteral("Aktualni is %1").arg(f.drill().Aktualni());
        if (!f.drill().Ukoly().empty() && f.drill().Ukoly().size() != 100)
            return QStringLiteral("the set holds %1 slots").arg(f.drill().Ukoly().size());
        for (int n = 1; n <= f.drill().Ukoly().size(); ++n) {
            const Ukol &u = f.drill().Ukoly(n);
            if (u.Stav < Volny || u.Stav > Prenest)
                return QStringLiteral("slot %1 in state %2").arg(n).arg(u.Stav);
            if (u.Stav != Volny && (!u.Nota1 || !u.Nota2))
                return QStringLiteral("slot %1 in state %2 without notes").arg(n).arg(u.Stav);
            if (u.Nota1 || u.Nota2) {
                if (u.Klic < 0 || u.Klic > 3 || !u.Nota1 || !u.Nota2)
                    return QStringLiteral("slot %1 with clef %2 and a missing note").arg(n).arg(u.Klic);
                if (!drawable(*u.Nota1, u.Klic) || !drawable(*u.Nota2, u.Klic))
                    return QStringLiteral("slot %1 holds a note that does not fit clef %2").arg(n).arg(u.Klic);
            }
        }
        if (!m_midi->fault.isEmpty())
            return QStringLiteral("MIDI: ") + m_midi->fault;

        frmZpusob &z = f.Zpusob();
        frmNastaveni &r = f.Nastaveni();
        if (const QString e = checkDialogsHidden(z, r); !e.isEmpty())
            return e;

        const bool recognise = m_method.recognise;
        if (testing::child<QGroupBox>(f, "fraIntervaly")->isHidden() != !recognise || testing::child<QGroupBox>(f, "fraNoty")->isHidden() != recognise ||
            testing::child<QGroupBox>(f, "fraVelikost")->isHidden() != !(recognise && !m_range.namesOnly) ||
            testing::child<QGroupBox>(f, "fraPosuvky")->isHidden() != !(!recognise && !m_range.noAccidentals))
            return QStringLiteral("the answer frames shown do not follow the mode and restrictions");
        const bool limited = m_method.timeLimit;
        if (testing::child<TimeBar>(f, "picTiming")->isHidden() == limited)
            return QStringLiteral("the time bar is %1 with the limit %2")
                .arg(limited ? "hidden" : "shown", limited ? "on" : "off");
        const int limit = m_method.limitSeconds;
        if (limited && f.drill().KrokCasu() != testing::child<TimeBar>(f, "picTiming")->innerHeight() / limit + 1)
            return QStringLiteral("KrokCasu %1 for a limit of %2").arg(f.drill().KrokCasu()).arg(limit);
        if (f.drill().ProdlevaSpravne() != m_method.pauseAfterRight || f.drill().ProdlevaChybne() != m_method.pauseAfterWrong)
            return QStringLiteral("pauses %1 and %2, confirmed %3 and %4").arg(f.drill().ProdlevaSpravne())
                .arg(f.drill().ProdlevaChybne()).arg(m_method.pauseAfterRight).arg(m_method.pauseAfterWrong);

        const bool idleButtons = testing::child<QPushButton>(f, "cmdZpusob")->isEnabled() && testing::child<QPushButton>(f, "cmdRozsah")->isEnabled() && testing::child<QPushButton>(f, "cmdStart")->isEnabled();
        const bool anyFrame = testing::child<QGroupBox>(f, "fraIntervaly")->isEnabled() || testing::child<QGroupBox>(f, "fraVelikost")->isEnabled() ||
                              testing::child<QGroupBox>(f, "fraNoty")->isEnabled() || testing::child<QGroupBox>(f, "fraPosuvky")->isEnabled();
        const bool allFrames = testing::child<QGroupBox>(f, "fraIntervaly")->isEnabled() && testing::child<QGroupBox>(f, "fraVelikost")->isEnabled() &&
                               testing::child<QGroupBox>(f, "fraNoty")->isEnabled() && testing::child<QGroupBox>(f, "fraPosuvky")->isEnabled();
        if (f.drill().Aktualni() == 0) {
            if (!idleButtons || testing::child<QPushButton>(f, "cmdZastav")->isEnabled() || testing::child<QPushButton>(f, "cmdEndSession")->isEnabled() || anyFrame)
                return QStringLiteral("idle, but the buttons or frames are not as between sets");
            if (f.clockTicking())
                return QStringLiteral("idle, but the timer runs");
            if (f.drill().Prodleva() != -1 && !(f.drill().Prodleva() == 0 && !m_started))
                return QStringLiteral("idle with Prodleva %1").arg(f.drill().Prodleva());
            if (f.drill().ZbyvaCasu() != -1)
                return QStringLiteral("idle with ZbyvaCasu %1").arg(f.drill().ZbyvaCasu());
            return QString();
        }

        if (f.drill().Ukoly().size() != 100)
            return QStringLiteral("a set runs without its 100 slots");
        if (!allFrames || !testing::child<QPushButton>(f, "cmdEndSession")->isEnabled() || testing::child<QPushButton>(f, "cmdZpusob")->isEnabled() ||
            testing::child<QPushButton>(f, "cmdRozsah")->isEnabled() || testing::child<QPushButton>(f, "cmdStart")->isEnabled())
            return QStringLiteral("a set runs, but the buttons or frames are not as in a set");
        if (!f.clockTicking())
            return QStringLiteral("a set runs without its timer");
        const QString caption = testing::child<QPushButton>(f, "cmdZastav")->text();

        // The arrays of the mode whose frames the student can see.
        std::vector<AnswerGroup> shown;
        for (AnswerGroup p : {AnswerGroup::Interval, AnswerGroup::Quality, AnswerGroup::Letter, AnswerGroup::Accidental})
            if (!testing::answerFrame(f, p)->isHidden())
                shown.push_back(p);

        if (f.drill().Prodleva() == -1) {
            if (f.drill().Aktualni() > 100)
                return QStringLiteral("waiting for an answer to task %1").arg(f.drill().Aktualni());
            const Ukol &task = f.drill().Ukoly(f.drill().Aktualni());
            if (answered(task.Stav) || !task.Nota1)
                return QStringLiteral("waiting for an answer to task %1 in state %2").arg(f.drill().Aktualni()).arg(task.Stav);
            if (testing::child<QPushButton>(f, "cmdZastav")->isEnabled() || caption != QStringLiteral("Pozastavit"))
                return QStringLiteral("waiting, but cmdZastav is %1 \"%2\"")
                    .arg(testing::child<QPushButton>(f, "cmdZastav")->isEnabled() ? "enabled" : "disabled", caption);
            if (f.drill().Reseni().Splneno < 0 || f.drill().Reseni().Splneno > 1)
                return QStringLiteral("waiting with %1 points").arg(f.drill().Reseni().Splneno);
            if (limited ? f.drill().ZbyvaCasu() < 1 || f.drill().ZbyvaCasu() > limit : f.drill().ZbyvaCasu() != -1)
                return QStringLiteral("waiting with ZbyvaCasu %1, limit %2").arg(f.drill().ZbyvaCasu()).arg(limited ? limit : -1);
            bool answerable = false;
            for (AnswerGroup p : shown)
                for (int i = 0; i < poleSize(p); ++i) {
                    const QPushButton *b = testing::findAnswerButton(f, p, i);
                    answerable |= b->isEnabled() && !b->isChecked();
                }
            if (!answerable)
                return QStringLiteral("task %1 waits, but no button is left to answer it").arg(f.drill().Aktualni());
            return QString();
        }

        if (f.drill().Prodleva() < -2 || (f.drill().Prodleva() > 0 && f.drill().Prodleva() > std::max(f.drill().ProdlevaSpravne(), f.drill().ProdlevaChybne())))
            return QStringLiteral("Prodleva is %1").arg(f.drill().Prodleva());
        if (f.drill().Aktualni() < 2 || !answered(f.drill().Ukoly(f.drill().Aktualni() - 1).Stav))
            return QStringLiteral("pausing before task %1, but the task before has no verdict").arg(f.drill().Aktualni());
        if (f.drill().ZbyvaCasu() != -1)
            return QStringLiteral("answer time %1 runs in the pause").arg(f.drill().ZbyvaCasu());
        if (!testing::child<QPushButton>(f, "cmdZastav")->isEnabled())
            return QStringLiteral("in the pause cmdZastav is disabled");
        // The window sets the caption back at the end of a set, so only a hold shows "Pokračovat".
        if ((f.drill().Prodleva() == -2) != (caption == QStringLiteral("Pokračovat")))
            return QStringLiteral("Prodleva %1 with cmdZastav \"%2\"").arg(f.drill().Prodleva()).arg(caption);
        for (AnswerGroup p : shown)
            for (int i = 0; i < poleSize(p); ++i)
                if (testing::findAnswerButton(f, p, i)->isEnabled())
                    return QStringLiteral("after the verdict %1(%2) is still enabled").arg(QLatin1String(poleName(p))).arg(i);
        return QString();
    }

    // Hidden dialogs hold exactly their last confirmed choice.
    QString checkDialogsHidden(frmZpusob &z, frmNastaveni &r)
    {
        if (!z.isHidden() || !r.isHidden())
            return QStringLiteral("a settings dialog is still shown");
        if (w().aboutWindow() && !w().aboutWindow()->isHidden())
            return QStringLiteral("the About dialog is still shown");
        // The controls show what was confirmed.
        const MethodControls &zc = methodControls(z);
        const MethodChoice method = shownMethod(zc);
        if (const QString d = methodDifference(method, m_method); !d.isEmpty())
            return QStringLiteral("the hidden method dialog does not show its confirmed choice: ") + d;
        if (zc.optCas[0]->isChecked() == method.timeLimit || zc.optZpusob[1]->isChecked() == method.recognise ||
            zc.optZkratka[0]->isChecked() == method.abbreviated ||
            zc.txtLimit[0]->isReadOnly() == method.timeLimit || zc.fraZkratka->isEnabled() == method.recognise)
            return QStringLiteral("the hidden method dialog's options, limit lock or label frame disagree");
        for (int i = 0; i < 3; ++i)
            if (const int v = secondsIn(zc.txtLimit[i]); v < 1 || v > 600)
                return QStringLiteral("txtLimit(%1) \"%2\" holds no confirmed number").arg(i)
                    .arg(zc.txtLimit[i]->text().left(20));
        const RangeControls &rc = rangeControls(r);
        const RangeChoice range = shownRange(rc);
        if (!sameRange(range, m_range))
            return QStringLiteral("the hidden range dialog does not show its confirmed choice");
        return nastaveniFault(rc);
    }

    // Closing the main window ends the timer, frees the set and puts every other window away.
    QString closeMainWindow()
    {
        note(QStringLiteral("main window: close box"));
        w().show();
        if (!closeBox(w()))
            return QStringLiteral("the main window refused to close");
        if (w().clockTicking() || !w().drill().Ukoly().empty())
            return QStringLiteral("the closed main window keeps its timer or its set");
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != &w() && top->isVisible())
                return QStringLiteral("%1 is still shown after the main window closed").arg(top->windowTitle());
        return QString();
    }

    const std::uint64_t m_seed;
    std::mt19937_64 m_rng;
    MessageRecorder m_boxes;
    std::unique_ptr<frmSluchovka> m_window;
    std::shared_ptr<MidiLog> m_midi;
    TimerGate m_gate;
    // The dialogs live as long as the window; their controls are looked up once.
    std::optional<MethodControls> m_methodControls;
    std::optional<RangeControls> m_rangeControls;
    // The choices confirmed so far, as the drill saw them confirmed.
    MethodChoice m_method = initialMethod();
    RangeChoice m_range = initialRange();
    std::deque<QString> m_log;
    QString m_fault;
    int m_step = 0;
    int m_expectedValidations = 0;
    int m_right = 0, m_wrong = 0;
    int m_devices = 0;               // what the device count said at the last apply
    bool m_soundOn = false;          // the output should be open
    std::optional<int> m_secondNote; // the key the staff's next tick must strike
    bool m_started = false;
    int m_ticks = 0;                 // ticks of the window's timer in this step
    bool m_staffTicked = false;      // the step was a tick of the staff's timer
    bool m_replayed = false;         // the step released R, the key that plays the task again
    std::optional<std::pair<int, int>> m_onShow; // the keys of the task on show
    bool m_methodApplied = false;    // the method dialog was closed and applied in this step
    bool m_shown = false;            // the step showed a task
    QElapsedTimer m_stepClock;       // since the step began
    bool m_patient = false;          // this set is meant to be finished
};

// The offscreen platform cannot raise the help card and says so each time; nothing else is muted.
QtMessageHandler g_previousHandler = nullptr;
void muteRaiseWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("This plugin does not support raise()"))
        return;
    g_previousHandler(type, context, message);
}

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

// A long drill runs for many minutes, past QtTest's five-minute watchdog, which reads its setting
// once before the first test function; a longer wait asked for outside is kept.
[[maybe_unused]] const bool g_longDrillWatchdog = [] {
    if (envNumber("SLUCHOVKA_DRILL_STEPS", 0) > 100000 && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(24 * 3600 * 1000));
    return true;
}();

} // namespace

class TestRandomDrill : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { g_previousHandler = qInstallMessageHandler(muteRaiseWarning); }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }
    void drill_data();
    void drill();
};

void TestRandomDrill::drill_data()
{
    QTest::addColumn<quint64>("seed");
    if (qEnvironmentVariableIsSet("SLUCHOVKA_DRILL_SEED")) {
        const quint64 seed = qEnvironmentVariable("SLUCHOVKA_DRILL_SEED").toULongLong();
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        return;
    }
    for (quint64 seed : {1u, 2u, 3u, 4u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestRandomDrill::drill()
{
    QFETCH(quint64, seed);
    const int steps = envNumber("SLUCHOVKA_DRILL_STEPS", 5000);
    RandomDrill drill(seed);
    const QString error = drill.run(steps);
    if (!error.isEmpty())
        QFAIL(qPrintable(error));
    qInfo("seed %llu: %d steps, %d tasks shown (%d new), %d verdicts (%d timed out), %d sets completed, "
          "%d broken off, %d dialog exits, %d notes sounded, clock up to %s, %d real ticks held back",
          static_cast<unsigned long long>(seed), steps, drill.shows, drill.generated, drill.verdicts,
          drill.timeouts, drill.completedSets, drill.brokenSets, drill.dialogExits, drill.notes(),
          qPrintable(own::clock(drill.longestClock)), drill.heldBackTicks());
    if (drill.blocks.size() >= 2) {
        qInfo("last block against the first: speed %.2f, memory %.2f",
              drill.blocks.back().stepsPerSecond / drill.blocks.front().stepsPerSecond,
              drill.blocks.back().megabytes / drill.blocks.front().megabytes);
    }
    // A drill that never reaches the end of a set or a verdict proves little.
    QVERIFY(drill.verdicts > 0);
}

QTEST_MAIN(TestRandomDrill)
#include "tst_randomdrill.moc"
