// Times what the student sees, as the X server sees it: from a key sent to a window until the
// last rectangle its repaint draws there (XDamage), for the program (xdrill) and a bare window
// that repaints all of itself on a key (xbare), interleaved round by round; counts the
// rectangles and the paint events per widget of each repaint; and reads the resident size of
// the real program at its first paint and of the drill after ten sets.
//
//   screen_runner [rounds] [memory runs]      defaults 40 and 3; needs DISPLAY
//
// Keys are sent as events to the window itself (SendEvent), so no focus changes hands between the
// two windows; Qt reads a sent key's modifiers from the event, which puts Num Lock on for the
// keypad.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printRow(const std::string &what, const std::vector<double> &values)
{
    if (values.empty()) {
        std::printf("screen %s none\n", what.c_str());
        return;
    }
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    std::printf("screen %s min %.4g median %.4g max %.4g n %zu\n", what.c_str(), *lo, median(values), *hi,
                values.size());
    std::fflush(stdout);
}

// ---- A child program with its standard input and output on pipes --------------------------

struct Child {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    std::string buffer;
    std::deque<std::string> stash; // lines read while waiting for another
};

Child spawn(const std::string &program, const std::vector<std::string> &args)
{
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        return {};
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    c.in = toChild[1];
    c.out = fromChild[0];
    return c;
}

void tell(Child &c, const std::string &line)
{
    const std::string text = line + "\n";
    if (write(c.in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::fprintf(stderr, "screen_runner: could not write to a child\n");
}

std::optional<std::string> readLine(Child &c, int timeoutMs = 10000)
{
    const auto t0 = Clock::now();
    for (;;) {
        if (const auto end = c.buffer.find('\n'); end != std::string::npos) {
            std::string line = c.buffer.substr(0, end);
            c.buffer.erase(0, end + 1);
            return line;
        }
        const int left = timeoutMs - static_cast<int>(msSince(t0));
        pollfd p{c.out, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t n = read(c.out, chunk, sizeof chunk);
        if (n <= 0)
            return std::nullopt;
        c.buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

// The first line that starts with the word; the others are kept for their own turn.
std::optional<std::string> expect(Child &c, const std::string &word)
{
    const auto matches = [&word](const std::string &line) {
        return line.rfind(word + " ", 0) == 0 || line == word;
    };
    if (const auto it = std::find_if(c.stash.begin(), c.stash.end(), matches); it != c.stash.end()) {
        std::string line = *it;
        c.stash.erase(it);
        return line;
    }
    while (auto line = readLine(c)) {
        if (matches(*line))
            return line;
        c.stash.push_back(*line);
    }
    return std::nullopt;
}

void stop(Child &c)
{
    if (c.pid <= 0)
        return;
    tell(c, "quit");
    close(c.in);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(c.pid, nullptr, WNOHANG) == c.pid) {
            c.pid = -1;
            break;
        }
        usleep(10000);
    }
    if (c.pid > 0) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, nullptr, 0);
    }
    close(c.out);
}

std::vector<long> words(const std::string &line)
{
    std::istringstream in(line);
    std::string w;
    std::vector<long> v;
    in >> w;
    while (in >> w)
        v.push_back(std::strtol(w.c_str(), nullptr, 10));
    return v;
}

std::vector<double> numbers(const std::string &line)
{
    std::istringstream in(line);
    std::string w;
    std::vector<double> v;
    in >> w;
    while (in >> w)
        v.push_back(std::strtod(w.c_str(), nullptr));
    return v;
}

// ---- The X side ------------------------------------------------------------------------------

struct Burst {
    double firstMs = -1; // key sent to the first rectangle drawn
    double lastMs = -1;  // key sent to the last rectangle drawn
    int rectangles = 0;
    long area = 0;
};

class Screen {
public:
    bool open()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(m_c, &xcb_damage_id);
        if (!ext || !ext->present)
            return false;
        m_damageEvent = ext->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_c, xcb_damage_query_version(m_c, 1, 1), nullptr));
        readKeymap();
        return true;
    }
    ~Screen()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }

    xcb_keycode_t keycode(xcb_keysym_t sym) const
    {
        const auto it = m_keycodes.find(sym);
        return it == m_keycodes.end() ? 0 : it->second;
    }

    xcb_damage_damage_t watch(xcb_window_t window)
    {
        const xcb_damage_damage_t d = xcb_generate_id(m_c);
        xcb_damage_create(m_c, d, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(m_c);
        return d;
    }

    // Sends a press and a release of the key to the window.
    void key(xcb_window_t window, xcb_keycode_t code, std::uint16_t state)
    {
        for (const std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
            xcb_key_press_event_t ev{};
            ev.response_type = type;
            ev.detail = code;
            ev.time = ++m_time;
            ev.root = m_root;
            ev.event = window;
            ev.child = XCB_NONE;
            ev.event_x = ev.root_x = 10;
            ev.event_y = ev.root_y = 10;
            ev.state = state;
            ev.same_screen = 1;
            xcb_send_event(m_c, 0, window,
                           type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char *>(&ev));
        }
        xcb_flush(m_c);
    }

    // Waits for the repaint a key started on the damage: its first rectangle within firstMs, then
    // every further one until none has come for quietMs.
    Burst burst(xcb_damage_damage_t damage, Clock::time_point t0, int firstMs = 2000, int quietMs = 25)
    {
        Burst b;
        for (;;) {
            while (xcb_generic_event_t *ev = xcb_poll_for_event(m_c)) {
                if ((ev->response_type & 0x7f) == m_damageEvent) {
                    const auto *d = reinterpret_cast<const xcb_damage_notify_event_t *>(ev);
                    if (d->damage == damage) {
                        b.lastMs = msSince(t0);
                        if (b.firstMs < 0)
                            b.firstMs = b.lastMs;
                        ++b.rectangles;
                        b.area += static_cast<long>(d->area.width) * d->area.height;
                    }
                } else if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    m_mapped.push_back(reinterpret_cast<const xcb_map_notify_event_t *>(ev)->window);
                }
                free(ev);
            }
            const double now = msSince(t0);
            const double left = b.rectangles ? b.lastMs + quietMs - now : firstMs - now;
            if (left <= 0)
                return b;
            pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left) + 1);
        }
    }

    // Throws away whatever has arrived.
    void drain(int quietMs = 50) { burst(0, Clock::now(), quietMs, 0); }

    // For windows made by a program that tells nothing: the windows mapped from now on.
    void watchMaps()
    {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
    }
    std::optional<xcb_window_t> nextMapped(int timeoutMs)
    {
        const auto t0 = Clock::now();
        while (m_mapped.empty() && msSince(t0) < timeoutMs)
            burst(0, Clock::now(), 20, 0);
        if (m_mapped.empty())
            return std::nullopt;
        const xcb_window_t w = m_mapped.front();
        m_mapped.erase(m_mapped.begin());
        return w;
    }

private:
    void readKeymap()
    {
        const xcb_setup_t *setup = xcb_get_setup(m_c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
            m_c, xcb_get_keyboard_mapping(m_c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
        if (!map)
            return;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
        const int per = map->keysyms_per_keycode;
        for (int k = 0; k < count; ++k)
            for (int j = 0; j < per; ++j) {
                const xcb_keysym_t s = syms[k * per + j];
                if (s && !m_keycodes.count(s))
                    m_keycodes[s] = static_cast<xcb_keycode_t>(setup->min_keycode + k);
            }
        free(map);
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    std::uint8_t m_damageEvent = 0;
    std::map<xcb_keysym_t, xcb_keycode_t> m_keycodes;
    std::vector<xcb_window_t> m_mapped;
    xcb_timestamp_t m_time = 1;
};

constexpr xcb_keysym_t kKey0 = 0x30;      // XK_0; XK_1..XK_9 follow
constexpr xcb_keysym_t kKeypad0 = 0xffb0; // XK_KP_0
constexpr xcb_keysym_t kF9 = 0xffc6;
constexpr std::uint16_t kNumLock = XCB_MOD_MASK_2;

// The top-row digit that answers interval index i (1..9, then 0 for the decima).
xcb_keysym_t intervalKey(int i) { return kKey0 + (i == 9 ? 0 : i + 1); }
// The keypad digit that answers quality index q: 2, 4, 5, 6, 8.
xcb_keysym_t qualityKey(int q)
{
    static constexpr int kDigits[5] = {2, 4, 5, 6, 8};
    return kKeypad0 + kDigits[q];
}

// Which widgets painted in a repaint, and how often over the rounds.
struct PaintTally {
    std::vector<double> totals;
    std::map<std::string, int> rounds; // widget -> rounds it painted in
    void add(const std::string &line)
    {
        std::istringstream in(line);
        std::string w;
        double total = 0;
        in >> w >> total;
        totals.push_back(total);
        while (in >> w)
            if (const auto eq = w.rfind('='); eq != std::string::npos)
                ++rounds[w.substr(0, eq)];
    }
    void print(const std::string &what) const
    {
        printRow("paint_events_" + what, totals);
        std::printf("screen widgets_%s rounds %zu", what.c_str(), totals.size());
        for (const auto &[name, n] : rounds)
            std::printf(" %s=%d", name.c_str(), n);
        std::printf("\n");
    }
};

// The buttons that repainted with no change of look, over the rounds.
struct Unchanged {
    std::vector<double> counts;
    std::map<std::string, int> rounds;
    void add(const std::string &line)
    {
        std::istringstream in(line);
        std::string w;
        in >> w;
        int n = 0;
        while (in >> w) {
            ++rounds[w];
            ++n;
        }
        counts.push_back(n);
    }
    void print(const std::string &what) const
    {
        printRow("unchanged_buttons_repainted_" + what, counts);
        std::printf("screen unchanged_%s rounds %zu", what.c_str(), counts.size());
        for (const auto &[name, n] : rounds)
            std::printf(" %s=%d", name.c_str(), n);
        std::printf("\n");
    }
};

// In-process paint time per widget, as the median over the rounds it painted in.
struct Costs {
    std::map<std::string, std::vector<double>> us;
    void add(const std::string &line)
    {
        std::istringstream in(line);
        std::string w;
        in >> w;
        while (in >> w)
            if (const auto eq = w.rfind('='); eq != std::string::npos)
                us[w.substr(0, eq)].push_back(std::strtod(w.c_str() + eq + 1, nullptr));
    }
    void print(const std::string &what) const
    {
        std::printf("screen paint_us_by_widget_%s", what.c_str());
        for (const auto &[name, v] : us)
            std::printf(" %s=%.0f", name.c_str(), median(v));
        std::printf("\n");
    }
};

struct Series {
    std::vector<double> ms, rectangles, area, handleUs, paintUs, spreadMs, passes;
    PaintTally paints;
    Unchanged unchanged;
    Costs costs;
    void add(const Burst &b)
    {
        ms.push_back(b.lastMs);
        spreadMs.push_back(b.lastMs - b.firstMs);
        rectangles.push_back(b.rectangles);
        area.push_back(static_cast<double>(b.area));
    }
};

struct Target {
    Child child;
    xcb_window_t window = 0;
    xcb_damage_damage_t damage = 0;
    int width = 0, height = 0;
};

bool startTarget(Screen &x, Target &t, const std::string &program, const std::vector<std::string> &args)
{
    t.child = spawn(program, args);
    const auto ready = expect(t.child, "ready");
    if (!ready)
        return false;
    const std::vector<long> v = words(*ready);
    if (v.size() < 3)
        return false;
    t.window = static_cast<xcb_window_t>(v[0]);
    t.width = static_cast<int>(v[1]);
    t.height = static_cast<int>(v[2]);
    t.damage = x.watch(t.window);
    return true;
}

// Sends the key and waits for its repaint; then asks which widgets painted.
Burst press(Screen &x, Target &t, xcb_keysym_t sym, std::uint16_t state, Series &into)
{
    const auto t0 = Clock::now();
    x.key(t.window, x.keycode(sym), state);
    const Burst b = x.burst(t.damage, t0);
    into.add(b);
    tell(t.child, "paints");
    if (const auto line = expect(t.child, "paints"))
        into.paints.add(*line);
    if (const auto line = expect(t.child, "unchanged"))
        into.unchanged.add(*line);
    if (const auto line = expect(t.child, "costs"))
        into.costs.add(*line);
    if (const auto line = expect(t.child, "phases")) {
        const std::vector<double> v = numbers(*line);
        if (v.size() >= 2 && v[0] >= 0 && v[1] >= 0) {
            into.handleUs.push_back(v[0]);
            into.paintUs.push_back(v[1]);
        }
        if (v.size() >= 3)
            into.passes.push_back(v[2]);
    }
    return b;
}

struct Memory {
    std::vector<double> hwm, rss;
    void add(const std::vector<long> &v)
    {
        if (v.size() >= 2) {
            hwm.push_back(static_cast<double>(v[0]) / 1024.0);
            rss.push_back(static_cast<double>(v[1]) / 1024.0);
        }
    }
    void print(const std::string &what) const
    {
        printRow("memory_" + what + "_peak_mb", hwm);
        printRow("memory_" + what + "_rss_mb", rss);
    }
};

std::vector<long> procStatus(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    long hwm = -1, rss = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            hwm = std::stol(line.substr(6));
        if (line.rfind("VmRSS:", 0) == 0)
            rss = std::stol(line.substr(6));
    }
    return {hwm, rss};
}

// Plays ten whole sets on the drill by keys, every seventh answer wrong, as fast as it takes them.
bool playTenSets(Screen &x, Target &drill)
{
    tell(drill.child, "start");
    auto task = expect(drill.child, "task");
    int ended = 0;
    for (int shown = 1; task && ended < 10; ++shown) {
        const std::vector<long> v = words(*task);
        if (v.size() < 3)
            return false;
        if (v[0] == 0) {
            ++ended;
            if (ended == 10)
                break;
            tell(drill.child, "start");
            task = expect(drill.child, "task");
            continue;
        }
        const int interval = static_cast<int>(v[1]);
        if (shown % 7 == 0) {
            x.key(drill.window, x.keycode(intervalKey((interval + 1) % 10)), 0);
        } else {
            x.key(drill.window, x.keycode(intervalKey(interval)), 0);
            x.key(drill.window, x.keycode(qualityKey(static_cast<int>(v[2]))), kNumLock);
        }
        x.key(drill.window, x.keycode(kF9), 0);
        task = expect(drill.child, "task");
        x.drain(0);
    }
    return ended == 10;
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    const int memoryRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::string dir = argv[0];
    dir = dir.substr(0, dir.rfind('/') + 1);
    // Qt wants a private runtime folder and says so on every start without one.
    char runtime[] = "/tmp/screen-runner-XXXXXX";
    if (!getenv("XDG_RUNTIME_DIR") && mkdtemp(runtime))
        setenv("XDG_RUNTIME_DIR", runtime, 1);
    else
        runtime[0] = 0;
    struct RemoveAtExit {
        const char *dir;
        ~RemoveAtExit() { if (*dir) rmdir(dir); }
    } removeRuntime{runtime};

    Screen x;
    if (!x.open()) {
        std::printf("screen: no X display with the DAMAGE extension\n");
        return 1;
    }
    for (const xcb_keysym_t sym : {kF9, kKey0, kKeypad0 + 2})
        if (!x.keycode(sym)) {
            std::printf("screen: the keyboard map lacks a key the drill needs\n");
            return 1;
        }

    Memory firstPaint, afterSets, realFirstPaint;
    Target drill, bare;
    if (!startTarget(x, drill, dir + "xdrill", {})) {
        std::printf("screen: the drill did not paint\n");
        return 1;
    }
    tell(drill.child, "mem");
    if (const auto m = expect(drill.child, "mem"))
        firstPaint.add(words(*m));
    if (!startTarget(x, bare, dir + "xbare", {std::to_string(drill.width), std::to_string(drill.height)})) {
        std::printf("screen: the bare window did not paint\n");
        return 1;
    }
    x.drain(200);
    tell(drill.child, "start");
    auto task = expect(drill.child, "task");
    x.drain(100);
    // The paints of the start are not part of any round.
    for (Target *t : {&drill, &bare}) {
        tell(t->child, "paints");
        // The report is four lines; all of them belong to the start.
        for (const char *word : {"paints", "unchanged", "costs", "phases"})
            expect(t->child, word);
    }

    Series bareKey, select, right, wrong, tick;
    std::vector<double> rightRatio, wrongRatio, tickRatio, selectRatio;
    for (int round = 0; round < rounds && task; ++round) {
        const std::vector<long> v = words(*task);
        if (v.size() < 3 || v[0] == 0)
            break;
        const int interval = static_cast<int>(v[1]);
        const int quality = static_cast<int>(v[2]);

        // The bare window gets the same key just before, so that both go the same way through
        // the toolkit (a keypad key with Num Lock costs more than a digit).
        const Burst b1 = press(x, bare, intervalKey(interval), 0, bareKey);
        if (round % 2 == 0) {
            const Burst s = press(x, drill, intervalKey(interval), 0, select);
            selectRatio.push_back(s.lastMs / b1.lastMs);
            const Burst b3 = press(x, bare, qualityKey(quality), kNumLock, bareKey);
            const Burst r = press(x, drill, qualityKey(quality), kNumLock, right);
            rightRatio.push_back(r.lastMs / b3.lastMs);
        } else {
            const Burst w = press(x, drill, intervalKey((interval + 1) % 10), 0, wrong);
            wrongRatio.push_back(w.lastMs / b1.lastMs);
        }
        const Burst b2 = press(x, bare, kF9, 0, bareKey);
        const Burst t = press(x, drill, kF9, 0, tick);
        tickRatio.push_back(t.lastMs / b2.lastMs);
        task = expect(drill.child, "task");
    }

    printRow("key_bare_ms", bareKey.ms);
    printRow("key_select_ms", select.ms);
    printRow("key_verdict_right_ms", right.ms);
    printRow("key_verdict_wrong_ms", wrong.ms);
    printRow("key_tick_next_task_ms", tick.ms);
    printRow("ratio_select/bare", selectRatio);
    printRow("ratio_verdict_right/bare", rightRatio);
    printRow("ratio_verdict_wrong/bare", wrongRatio);
    printRow("ratio_tick_next_task/bare", tickRatio);
    printRow("rectangles_bare", bareKey.rectangles);
    printRow("rectangles_select", select.rectangles);
    printRow("rectangles_verdict_right", right.rectangles);
    printRow("rectangles_verdict_wrong", wrong.rectangles);
    printRow("rectangles_tick_next_task", tick.rectangles);
    printRow("pixels_bare", bareKey.area);
    printRow("pixels_verdict_right", right.area);
    printRow("pixels_verdict_wrong", wrong.area);
    printRow("pixels_tick_next_task", tick.area);
    for (const auto &[what, series] : {std::pair<const char *, Series *>{"bare", &bareKey}, {"select", &select},
                                       {"verdict_right", &right}, {"verdict_wrong", &wrong},
                                       {"tick_next_task", &tick}}) {
        printRow(std::string("inprocess_handling_us_") + what, series->handleUs);
        printRow(std::string("inprocess_paint_pass_us_") + what, series->paintUs);
        series->unchanged.print(what);
        series->costs.print(what);
        printRow(std::string("first_to_last_rectangle_ms_") + what, series->spreadMs);
        printRow(std::string("paint_passes_") + what, series->passes);
    }
    bareKey.paints.print("bare");
    select.paints.print("select");
    right.paints.print("verdict_right");
    wrong.paints.print("verdict_wrong");
    tick.paints.print("tick_next_task");

    stop(bare.child);
    stop(drill.child);

    // Memory: the drill at its first paint and after ten sets, each run in a fresh process.
    for (int run = 0; run < memoryRuns; ++run) {
        Target t;
        if (!startTarget(x, t, dir + "xdrill", {})) {
            std::printf("screen: the drill did not paint\n");
            return 1;
        }
        if (run > 0) {
            tell(t.child, "mem");
            if (const auto m = expect(t.child, "mem"))
                firstPaint.add(words(*m));
        }
        if (playTenSets(x, t)) {
            tell(t.child, "mem");
            if (const auto m = expect(t.child, "mem"))
                afterSets.add(words(*m));
        } else {
            std::printf("screen: ten sets did not end\n");
        }
        stop(t.child);
        x.drain(0);
    }

    // The real program, which tells nothing: its first window mapped, then the first rectangle
    // drawn in it, then 100 ms for that paint to end.
    const std::string program = dir + "../../sluchovka";
    if (access(program.c_str(), X_OK) == 0) {
        x.watchMaps();
        for (int run = 0; run < memoryRuns; ++run) {
            Child c = spawn(program, {});
            const auto window = x.nextMapped(10000);
            if (window) {
                const xcb_damage_damage_t d = x.watch(*window);
                const Burst b = x.burst(d, Clock::now(), 3000, 100);
                if (b.rectangles)
                    realFirstPaint.add(procStatus(c.pid));
            }
            kill(c.pid, SIGTERM);
            waitpid(c.pid, nullptr, 0);
            close(c.in);
            close(c.out);
            x.drain(0);
        }
    }
    firstPaint.print("drill_first_paint");
    afterSets.print("drill_after_ten_sets");
    realFirstPaint.print("program_first_paint");
    return 0;
}
