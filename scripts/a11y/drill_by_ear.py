#!/usr/bin/python3
"""Answers a whole set of Sluchovka with the keyboard alone, reading everything it needs from the
accessibility tree, as a student with a screen reader does: the task from the staff's description
(and in construct mode the interval to build from the prompt), the answer buttons by their names,
the verdict from the notification the window shows for it. Keys go to the window through the
platform's own tools (xdotool on X11; wtype, or a keyboard of a real layout, on Wayland).

Run under a session bus with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on the display the program shows
on; scripts/a11y-check.sh sets all that up. Prints what the tree showed and exits non-zero at the
first thing a screen reader could not have read.
"""
import argparse
import itertools
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# --- Notes in Czech words, as the staff tells them --------------------------------------------

LETTERS = "cdefgah"
TONES = [
    ["ceses", "ces", "c", "cis", "cisis"],
    ["deses", "des", "d", "dis", "disis"],
    ["eses", "es", "e", "eis", "eisis"],
    ["feses", "fes", "f", "fis", "fisis"],
    ["geses", "ges", "g", "gis", "gisis"],
    ["asas", "as", "a", "ais", "aisis"],
    ["heses", "b", "h", "his", "hisis"],
]
TONE = {name: (letter, acc - 2) for letter, row in enumerate(TONES) for acc, name in enumerate(row)}
OCTAVES = ["subkontra", "kontra", "velké", "malé", "jednočárkované", "dvoučárkované",
           "tříčárkované", "čtyřčárkované", "pětičárkované"]
OCTAVE = {name: i - 3 for i, name in enumerate(OCTAVES)}
CLEFS = ["houslový klíč", "altový klíč", "basový klíč", "tenorový klíč"]
STEPS = [0, 2, 4, 5, 7, 9, 11]
INTERVALS = ["prima", "sekunda", "tercie", "kvarta", "kvinta", "sexta", "septima", "oktáva", "nóna",
             "decima"]
QUALITIES = ["zmenšená", "malá", "čistá", "velká", "zvětšená"]
ACCIDENTALS = ["dvojité béčko", "béčko", "bez posuvky", "křížek", "dvojitý křížek"]
KEYPAD = [2, 4, 5, 6, 8]  # the keypad digit of quality / accidental 0..4


def parse_note(words):
    """'fis jednočárkované' -> (letter 0..6, accidental -2..2, octave)."""
    tone, _, octave = words.partition(" ")
    letter, acc = TONE[tone.lower()]
    return letter, acc, OCTAVE[octave]


def note_words(letter, acc, octave):
    tone = TONES[letter][acc + 2]
    if octave < 0:
        tone = tone.capitalize()
    return f"{tone} {OCTAVES[octave + 3]}"


def short_name(letter, acc):
    """The name the verdict gives a note: 'Es', 'B', 'Fis'."""
    return TONES[letter][acc + 2].capitalize()


def interval_of(n1, n2):
    """(interval index, quality index) from the first note to the second, either direction."""
    d1, d2 = n1[2] * 7 + n1[0], n2[2] * 7 + n2[0]
    p1, p2 = n1[2] * 12 + STEPS[n1[0]] + n1[1], n2[2] * 12 + STEPS[n2[0]] + n2[1]
    steps, semis = d2 - d1, p2 - p1
    if steps < 0 or (steps == 0 and semis < 0):
        steps, semis = -steps, -semis
    simple, octaves = steps % 7, steps // 7
    diff = semis - (STEPS[simple] + 12 * octaves)
    if simple in (0, 3, 4):
        quality = {-1: 0, 0: 2, 1: 4}[diff]
    else:
        quality = {-2: 0, -1: 1, 0: 3, 1: 4}[diff]
    return steps, quality


def build_interval(n1, interval, quality, up):
    """The note `interval`/`quality` above (or below) n1."""
    sign = 1 if up else -1
    d = n1[2] * 7 + n1[0] + sign * interval
    letter, octave = d % 7, d // 7
    simple, octaves = interval % 7, interval // 7
    ref = STEPS[simple] + 12 * octaves
    if simple in (0, 3, 4):
        semis = ref + {0: -1, 2: 0, 4: 1}[quality]
    else:
        semis = ref + {0: -2, 1: -1, 3: 0, 4: 1}[quality]
    target = n1[2] * 12 + STEPS[n1[0]] + n1[1] + sign * semis
    acc = target - (octave * 12 + STEPS[letter])
    return letter, acc, octave


def parse_prompt(text):
    """'čistá kvarta stoupající' -> (interval, quality, up); quality None when only named."""
    words = text.split()
    up = words[-1] == "stoupající"
    if words[-1] not in ("stoupající", "klesající"):
        raise ValueError(f"no direction in the prompt {text!r}")
    if len(words) == 3:
        return INTERVALS.index(words[1]), QUALITIES.index(words[0]), up
    return INTERVALS.index(words[0]), None, up


def parse_staff(text, notes_expected):
    parts = text.split("; ")
    if parts[0] not in CLEFS:
        raise ValueError(f"no clef in the staff's description {text!r}")
    notes = [parse_note(n) for n in parts[1].split(", ")] if len(parts) > 1 else []
    if len(notes) != notes_expected:
        raise ValueError(f"{len(notes)} notes told, {notes_expected} shown: {text!r}")
    return parts[0], notes, parts[2:]


# --- Keys -------------------------------------------------------------------------------------

# The Czech layout's number row, unshifted: what a physical Czech keyboard types at 1 .. 0.
CZ_NUMBER_ROW = ["plus", "ecaron", "scaron", "ccaron", "rcaron", "zcaron", "yacute", "aacute",
                 "iacute", "eacute"]


class Keys:
    """Sends keys in one of these ways:
    xdotool      X11, by symbol, as xdotool types it in the server's layout;
    xdotool-cz   X11 with the Czech layout: the number row as its Czech symbols, which sit on
                 the number row's places in that layout (the place is what the server sends);
    wtype        Wayland, wtype's own key map: digits typed after junk letters ("x3", "xy5"),
                 the keypad as KP_ symbols;
    layout-cz    Wayland, a virtual keyboard with the real Czech key map, keys sent by place.
    """

    def __init__(self, style, layout_keys):
        self.style = style
        self.layout_keys = layout_keys
        self.junk = itertools.cycle(["", "x", "xy"])
        self.sent = []
        # On Wayland a Czech keyboard stays on the seat all the time, as a physical one does;
        # wtype's keyboards come and go beside it.
        self.board = None
        if style in ("wtype", "layout-cz"):
            self.board = subprocess.Popen([layout_keys, "-l", "cz", "-"], stdin=subprocess.PIPE,
                                          stdout=subprocess.PIPE, text=True)

    def close(self):
        if self.board:
            self.board.stdin.close()
            self.board.wait(5)

    def _place(self, name):
        self.sent.append(f"cz keyboard {name}")
        self.board.stdin.write(name + "\n")
        self.board.stdin.flush()
        if self.board.stdout.readline().strip() != "ok":
            raise Failure(f"the Czech keyboard did not press {name}")

    def _run(self, argv):
        self.sent.append(" ".join(argv))
        subprocess.run(argv, check=True)

    def digit(self, d):
        pos = (d - 1) % 10  # the place on the number row: 1 .. 9, then 0
        if self.style == "xdotool":
            self._run(["xdotool", "key", str(d)])
        elif self.style == "xdotool-cz":
            self._run(["xdotool", "key", CZ_NUMBER_ROW[pos]])
        elif self.style == "wtype":
            self._run(["wtype", next(self.junk) + str(d)])
        else:
            self._place(f"AE{pos + 1:02d}")

    def keypad(self, d):
        if self.style.startswith("xdotool"):
            self._run(["xdotool", "key", f"KP_{d}"])
        elif self.style == "wtype":
            self._run(["wtype", "-k", f"KP_{d}"])
        else:  # the keypad's place, Num Lock off: KP_Begin, KP_Left ...
            self._place(f"KP{d}")

    def letter(self, ch):
        if self.style.startswith("xdotool"):
            self._run(["xdotool", "key", ch])
        elif self.style == "wtype":
            self._run(["wtype", ch])
        else:
            self._place(f"sym:{ch}")

    def named(self, name, modifier=None):
        if self.style.startswith("xdotool"):
            self._run(["xdotool", "key", f"{modifier}+{name}" if modifier else name])
        elif modifier:
            self._run(["wtype", "-M", modifier, "-k", name, "-m", modifier])
        else:
            self._run(["wtype", "-k", name])


# --- The tree ---------------------------------------------------------------------------------


class Failure(Exception):
    pass


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


class Check:
    def __init__(self, args):
        self.args = args
        self.construct = args.mode == "construct"
        self.keys = Keys(args.keys, args.layout_keys)
        self.events = []  # (kind, source, value)
        self.result = None
        self.right = self.wrong = 0
        self.task_mark = 0
        self.heard_at_verdict = 0

    def log(self, text):
        print(text, flush=True)

    # Events as Orca receives them.
    def on_event(self, event):
        try:
            if event.type.startswith("object:state-changed:showing"):
                if event.source.getRole() == pyatspi.ROLE_NOTIFICATION and event.detail1:
                    self.events.append(("announce", event.source, event.source.name))
            elif event.type.startswith("object:property-change:accessible-description"):
                if event.source.name == "Notová osnova":
                    self.events.append(("staff", event.source, event.source.description))
        except Exception as e:  # an object gone meanwhile
            self.events.append(("error", None, str(e)))

    def find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def frames(self):
        return [self.app.getChildAtIndex(i) for i in range(self.app.childCount)]

    def frame_titled(self, title):
        for f in self.frames():
            if f is not None and f.name == title and showing(f):
                return f
        return None

    def index_window(self):
        main = self.frame_titled("Šprtání hudebních intervalů")
        if not main:
            raise Failure("the main window is not in the tree")
        nodes = list(walk(main))
        by_desc = {n.description: n for n in nodes if n.getRole() == pyatspi.ROLE_LABEL and n.description}
        self.staff = next(n for n in nodes if n.getRole() == pyatspi.ROLE_IMAGE and n.name == "Notová osnova")
        self.number = by_desc["Číslo příkladu v sadě"]
        self.right_count = by_desc["Počet správných odpovědí v sadě"]
        self.wrong_count = by_desc["Počet chybných odpovědí v sadě"]
        self.clock = by_desc["Celkový uplynulý čas sady v minutách a sekundách"]
        self.prompt = by_desc["Interval, který máte vytvořit"]
        self.verdict = by_desc["Hodnocení odpovědi"]
        self.notification = next(n for n in nodes if n.getRole() == pyatspi.ROLE_NOTIFICATION)
        self.panels = {n.name: n for n in nodes if n.getRole() == pyatspi.ROLE_PANEL and n.name}
        self.log("tree: staff %r, counters %r/%r, clock %r, task number %r" % (
            self.staff.name, self.right_count.name, self.wrong_count.name, self.clock.name, self.number.name))
        # Each number is labelled by its caption.
        for node, caption in ((self.right_count, "Správně:"), (self.wrong_count, "Chybně:"),
                              (self.clock, "Celkový uplynulý čas:")):
            labels = [r.getTarget(0).name for r in node.getRelationSet()
                      if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
            if labels != [caption]:
                raise Failure(f"{node.description!r} is labelled by {labels}, not {caption!r}")
        self.log("tree: the counters and the clock are labelled by their captions")

    def buttons(self, panel):
        p = self.panels[panel]
        return [p.getChildAtIndex(i) for i in range(p.childCount)]

    def check_button_names(self):
        groups = [("Název intervalu", INTERVALS), ("Velikost", QUALITIES)] if not self.construct else \
            [("Název tónu", [c.upper() for c in LETTERS]), ("Posuvky", ACCIDENTALS)]
        for panel, names in groups:
            got = [b.name for b in self.buttons(panel)]
            if got != names:
                raise Failure(f"buttons of {panel!r} read {got}, not {names}")
            if not showing(self.panels[panel]):
                raise Failure(f"the frame {panel!r} is not showing")
            # As the client keeps them: a frame shown by a change of mode tells its buttons too,
            # or a screen reader's flat review passes them over as hidden.
            hidden = [b.name for b in self.buttons(panel)
                      if not (showing(b) and b.getState().contains(pyatspi.STATE_VISIBLE))]
            if hidden:
                raise Failure(f"buttons of {panel!r} not showing and visible: {hidden}")
            roles = {b.getRoleName() for b in self.buttons(panel)}
            self.log(f"tree: {panel}: {', '.join(got)} ({'/'.join(sorted(roles))})")

    def answer_panels(self):
        return ["Název tónu", "Posuvky"] if self.construct else ["Název intervalu", "Velikost"]

    def announcements(self):
        """The verdicts spoken unasked; the tasks are told by announcements of their own."""
        return [e for e in self.events if e[0] == "announce" and not e[2].startswith("Příklad ")]

    def task_told(self, n, since):
        return [e[2] for e in self.events[since:] if e[0] == "announce" and e[2].startswith(f"Příklad {n}:")]

    # --- The drill, step by step; each yield is a condition the main loop waits for -------

    def wait(self, what, condition, seconds=15):
        return (what, condition, time.monotonic() + seconds)

    def run(self):
        self.process = subprocess.Popen([self.args.program])
        self.pid = self.process.pid
        self.steps = self.drive()
        self.pending = None
        GLib.timeout_add(25, self.tick)
        pyatspi.Registry.start()
        self.keys.close()
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
        return self.result

    def tick(self):
        try:
            while True:
                if self.pending:
                    what, condition, deadline = self.pending
                    if not condition():
                        if time.monotonic() > deadline:
                            raise Failure(f"timed out waiting for {what}")
                        return True
                self.pending = next(self.steps)
        except StopIteration:
            self.result = 0
        except (Failure, ValueError, KeyError) as e:
            self.log(f"FAIL: {e}")
            self.log("keys sent last: " + " | ".join(self.keys.sent[-6:]))
            self.result = 1
        pyatspi.Registry.stop()
        return False

    def drive(self):
        yield self.wait("the program in the tree", lambda: self.find_app() is not None, 30)
        self.app = self.find_app()
        yield self.wait("the main window", lambda: self.frame_titled("Šprtání hudebních intervalů") is not None, 30)
        self.index_window()
        self.refocus()
        if self.construct:
            yield from self.choose_construct_mode()
        self.keys.named("s", "alt")  # Start
        yield self.wait("the first task", lambda: self.number.name == "1")
        self.check_button_names()
        for n in range(1, self.args.tasks + 1):
            yield from self.answer_task(n)
        yield from self.end_of_set()

    def choose_construct_mode(self):
        self.keys.named("z", "alt")
        yield self.wait("the method dialog", lambda: self.frame_titled("Nastavení způsobu testování") is not None)
        dialog = self.frame_titled("Nastavení způsobu testování")
        option = next(n for n in walk(dialog) if n.getRole() == pyatspi.ROLE_RADIO_BUTTON
                      and n.name == "Vytvářet intervaly")
        self.keys.named("v", "alt")
        yield self.wait("Vytvářet intervaly selected", lambda: checked(option))
        self.keys.named("Return")
        yield self.wait("the method dialog closed", lambda: self.frame_titled("Nastavení způsobu testování") is None)
        self.refocus()
        self.log("tree: method dialog: 'Vytvářet intervaly' selected with Alt+V, confirmed with Enter")

    def staff_told(self, text, since):
        return any(e[0] == "staff" and e[2] == text for e in self.events[since:])

    def answer_task(self, n):
        yield self.wait(f"task {n}", lambda: self.number.name == str(n))
        mark = len(self.events)
        description = self.staff.description
        clef, notes, texts = parse_staff(description, 1 if self.construct else 2)
        if texts:
            raise Failure(f"task {n}: the staff tells a text before the verdict: {texts}")
        if n > 1 and not self.staff_told(description, self.task_mark):
            raise Failure(f"task {n}: no description event told {description!r}")
        # Spoken unasked before the first key: number, clef and notes, the interval to build.
        expected_told = f"Příklad {n}: {description}" + (f"; {self.prompt.name}" if self.construct else "") + "."
        yield self.wait(f"task {n} told", lambda: self.task_told(n, self.task_mark), 10)
        told = self.task_told(n, self.task_mark)
        if told != [expected_told]:
            raise Failure(f"task {n}: told {told}, expected {expected_told!r}")
        self.task_mark = mark
        if self.construct:
            prompt = self.prompt.name
            interval, quality, up = parse_prompt(prompt)
            target = build_interval(notes[0], interval, quality if quality is not None else 2, up)
            answer = f"tón {short_name(target[0], target[1])}, {QUALITIES[quality]} {INTERVALS[interval]}" \
                if quality is not None else None
            asked = f"{description} | prompt {prompt!r}"
        else:
            interval, quality = interval_of(notes[0], notes[1])
            answer = f"{QUALITIES[quality]} {INTERVALS[interval]}"
            asked = description
        # Some tasks wait for a tick of the clock first: the tick must say nothing.
        if n % 9 == 4:
            clock = self.clock.name
            yield self.wait("a tick of the clock", lambda: self.clock.name != clock, 5)
        heard_before = len(self.announcements())
        first_key = len(self.keys.sent)
        wrong = n % 5 == 3
        if self.construct:
            if wrong:
                self.keys.letter(LETTERS[(target[0] + 1) % 7])
            else:
                # The note by its letter, or by its digit on the number row.
                if n % 2:
                    self.keys.letter(LETTERS[target[0]])
                else:
                    self.keys.digit(target[0] + 1)
                self.keys.keypad(KEYPAD[target[1] + 2])
        else:
            if wrong:
                self.keys.digit((interval + 2) % 10 + 1 if interval != 8 else 1)
            else:
                self.keys.digit((interval + 1) % 10)
                self.keys.keypad(KEYPAD[quality])
        yield self.wait(f"the verdict of task {n}", lambda: len(self.announcements()) > heard_before, 10)
        said = self.announcements()[-1][2]
        if wrong:
            self.wrong += 1
            expected_start = "Chyba! Správně je "
            if self.verdict.name != "Chyba!" or not showing(self.verdict):
                raise Failure(f"task {n}: the verdict label reads {self.verdict.name!r}")
        else:
            self.right += 1
            expected_start = "Správně: "
        if not said.startswith(expected_start) or (answer and said != f"{expected_start}{answer}."):
            raise Failure(f"task {n}: announced {said!r}, expected {expected_start}{answer}.")
        after = self.staff.description
        if self.construct:
            revealed = note_words(*target)
            if revealed not in after:
                raise Failure(f"task {n}: the note {revealed!r} is not told after the verdict: {after!r}")
        if not wrong:
            # The answer's buttons are down, one in each frame, as the tree tells.
            pressed = {p: [b.name for b in self.buttons(p) if checked(b)] for p in self.answer_panels()}
            expected = ({"Název tónu": [LETTERS[target[0]].upper()], "Posuvky": [ACCIDENTALS[target[1] + 2]]}
                        if self.construct else
                        {"Název intervalu": [INTERVALS[interval]], "Velikost": [QUALITIES[quality]]})
            if pressed != expected:
                raise Failure(f"task {n}: the buttons down are {pressed}, not {expected}")
        if self.right_count.name != str(self.right) or self.wrong_count.name != str(self.wrong):
            raise Failure(f"task {n}: counters read {self.right_count.name}/{self.wrong_count.name}")
        self.log(f"task {n:3}: {asked} -> keys [{' | '.join(self.keys.sent[first_key:])}]"
                 f" -> heard {said!r}; staff now {after!r}")
        self.heard_at_verdict = len(self.announcements())
        # The pause and the next task say nothing more.
        if n < self.args.tasks:
            yield self.wait(f"task {n + 1}", lambda: self.number.name == str(n + 1))
            if len(self.announcements()) != self.heard_at_verdict:
                raise Failure(f"after task {n}: more announcements: {self.announcements()[self.heard_at_verdict - 1:]}")

    def end_of_set(self):
        if self.args.tasks == 100:
            yield self.wait("the end-of-set notice", lambda: self.notice() is not None, 10)
            notice = self.notice()
            texts = [x.name for x in walk(notice) if x.getRole() == pyatspi.ROLE_LABEL and x.name]
            self.log(f"tree: notice {notice.getRoleName()} {notice.name!r}: {texts}")
            if "Tato sada příkladů byla ukončena." not in texts:
                raise Failure(f"the end-of-set notice reads {texts}")
            self.keys.named("Return")
            yield self.wait("the notice closed", lambda: self.notice() is None)
            self.refocus()
            if len(self.announcements()) != self.heard_at_verdict:
                raise Failure("the end of the set announced more")
        self.keys.named("s", "ctrl")
        yield self.wait("the summary", lambda: self.frame_titled("Souhrn sady") is not None)
        summary = self.frame_titled("Souhrn sady")
        text_node = next(x for x in walk(summary) if x.name == "Souhrn sady" and x.getRole() != pyatspi.ROLE_DIALOG
                         and x.getRole() != pyatspi.ROLE_FRAME)
        text = text_node.queryText().getText(0, -1)
        self.log("tree: summary (%s):\n  %s" % (text_node.getRoleName(), text.replace("\n", "\n  ")))
        total = f"Celkem: správně {self.right}, chybně {self.wrong}."
        if total not in text:
            raise Failure(f"the summary does not say {total!r}")
        self.keys.named("Escape")
        yield self.wait("the summary closed", lambda: self.frame_titled("Souhrn sady") is None)
        self.log(f"PASS: {self.args.tasks} tasks by keys ({self.keys.style}), {self.right} right and "
                 f"{self.wrong} wrong, each verdict announced once; {len(self.announcements())} announcements")

    def refocus(self):
        """Without a window manager (X11 here), a closed dialog gives the focus back to no one."""
        if self.args.focus:
            subprocess.run(self.args.focus, shell=True, check=True)

    def notice(self):
        for f in self.frames():
            if f is not None and showing(f) and f.name == "Sluchovka":
                return f
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--mode", choices=["recognise", "construct"], default="recognise")
    parser.add_argument("--keys", choices=["xdotool", "xdotool-cz", "wtype", "layout-cz"], default="xdotool")
    parser.add_argument("--layout-keys", default="layout-keys", help="the Czech virtual keyboard client")
    parser.add_argument("--tasks", type=int, default=100, help="tasks to answer; 100 is the whole set")
    parser.add_argument("--focus", help="a shell command that gives the window the keyboard focus")
    args = parser.parse_args()
    check = Check(args)
    # Names are listened to as well, though no check reads their events: the client keeps its
    # copy of an object's name fresh only while somebody listens for their changes, as Orca does.
    for kind in ("object:state-changed:showing", "object:property-change:accessible-description",
                 "object:property-change:accessible-name"):
        pyatspi.Registry.registerEventListener(check.on_event, kind)
    sys.exit(check.run())


if __name__ == "__main__":
    main()
