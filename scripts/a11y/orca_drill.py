#!/usr/bin/python3
"""Answers a whole set of Sluchovka by keys alone from what Orca speaks, as a blind student does:
the task from Orca's words (its number, clef and notes, in construct mode the interval to build),
the keys through xdotool, the verdict from Orca's words again. Reads Orca's speech from its debug
log ("SPEECH OUTPUT:" lines) as Orca writes it, and counts:

  - tasks whose clef and notes were spoken before the first key;
  - in construct mode, tasks whose interval to build was spoken;
  - verdicts spoken exactly once, with the right answer after a wrong one;
  - R spoken again with sound off;
  - the summary read line by line with the Down arrow, and Esc closing it leaving the set running;
  - anything spoken that is a raw symbol or an English word.

Run by scripts/orca-check.sh, which starts Xvfb, openbox, the accessibility bus,
speech-dispatcher's silent module and Orca; prints the figures and exits non-zero when one of
them falls short.
"""
import argparse
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drill_by_ear import (CLEFS, INTERVALS, KEYPAD, LETTERS, QUALITIES, build_interval,  # noqa: E402
                          interval_of, parse_note, parse_prompt, short_name)

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)?(?:ACSS|\{|$|None)")
# Letters of Czech and English, digits, and the punctuation a synthesiser pauses at.
ALLOWED = re.compile(r"[0-9A-Za-zÁČĎÉĚÍŇÓŘŠŤÚŮÝŽáčďéěíňóřšťúůýž .,:;!?()–-]*")
# Orca's own words left untranslated, and English words a control could carry.
# ("dialog", "menu", "panel" and "text" are Czech too.)
ENGLISH = {"button", "push", "radio", "label", "selected", "checked", "unchecked", "frame",
           "window", "item", "heading", "read", "only", "unavailable", "toggle", "press",
           "not", "the", "of", "and", "alert", "notification", "image", "graphic", "filler", "level",
           "screen", "reader", "off", "editable", "focused", "page", "table", "row", "column"}


NOTIFICATION = "oznámení "


class Failure(Exception):
    pass


class Speech:
    """What Orca has spoken so far, read from its debug log as it grows."""

    def __init__(self, path):
        self.path = path
        self.file = None
        self.said = []
        self.raw = []
        self.rest = ""

    def poll(self):
        if self.file is None:
            if not os.path.exists(self.path):
                return
            self.file = open(self.path, encoding="utf-8", errors="replace")
        chunk = self.file.read()
        if not chunk:
            return
        text = self.rest + chunk
        lines = text.split("\n")
        self.rest = lines.pop()
        for line in lines:
            m = SPEECH.search(line)
            if m and m.group(1).strip():
                text = m.group(1).strip()
                self.raw.append(text)
                # Orca says the role before a notification's text; the words after it count.
                self.said.append(text[len(NOTIFICATION):] if text.startswith(NOTIFICATION) else text)

    def mark(self):
        self.poll()
        return len(self.said)

    def since(self, mark):
        self.poll()
        return self.said[mark:]

    def wait(self, what, predicate, since, seconds=10.0):
        """The first utterance after `since` for which predicate holds; None at the deadline."""
        deadline = time.monotonic() + seconds
        while True:
            for i, text in enumerate(self.since(since)):
                if predicate(text):
                    return since + i, text
            if time.monotonic() > deadline:
                return None, None
            time.sleep(0.02)

    def quiet(self, seconds):
        """Waits until Orca has said nothing new for `seconds`."""
        last = self.mark()
        settled = time.monotonic()
        while time.monotonic() - settled < seconds:
            time.sleep(0.05)
            now = self.mark()
            if now != last:
                last, settled = now, time.monotonic()


def key(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


class Drill:
    def __init__(self, args):
        self.args = args
        self.construct = args.mode == "construct"
        self.speech = Speech(args.speech_log)
        self.counts = dict(tasks=0, told_before_key=0, prompt_told=0, verdicts_once=0,
                           wrong=0, wrong_with_answer=0, replay_asked=0, replay_told=0,
                           summary_lines=0, summary_downs=0)
        self.notes = []

    def log(self, text):
        print(text, flush=True)

    def focus_main(self):
        subprocess.run(["xdotool", "search", "--sync", "--name", "Šprtání", "windowactivate", "--sync"],
                       check=True, stdout=subprocess.DEVNULL)

    def run(self):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        self.process = subprocess.Popen([self.args.program], env=env)
        try:
            return self.drive()
        finally:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()

    def drive(self):
        mark = self.speech.mark()
        self.focus_main()
        at, text = self.speech.wait("the main window", lambda t: "Šprtání hudebních intervalů" in t, mark, 30)
        if at is None:
            raise Failure("Orca did not speak the main window")
        self.speech.quiet(0.5)
        if self.construct:
            self.choose_construct_mode()
        mark = self.speech.mark()
        key("alt+s")
        for n in range(1, self.args.tasks + 1):
            mark = self.answer_task(n, mark)
        self.end_of_set(mark)
        return self.report()

    def choose_construct_mode(self):
        mark = self.speech.mark()
        key("alt+z")
        at, _ = self.speech.wait("the method dialog", lambda t: "Nastavení způsobu testování" in t, mark)
        if at is None:
            raise Failure("Orca did not speak the method dialog")
        mark = self.speech.mark()
        key("alt+v")
        at, _ = self.speech.wait("Vytvářet intervaly", lambda t: "Vytvářet intervaly" in t, mark)
        if at is None:
            raise Failure("Orca did not speak 'Vytvářet intervaly'")
        mark = self.speech.mark()
        key("Return")
        self.speech.wait("the main window again", lambda t: "Šprtání hudebních intervalů" in t, mark, 5)
        self.speech.quiet(0.5)
        self.log("orca: method dialog: 'Vytvářet intervaly' by Alt+V, confirmed by Enter")

    def task_words(self, n, text):
        """'Příklad 5: houslový klíč; fis jednočárkované, a jednočárkované.' -> clef, notes, prompt."""
        head = f"Příklad {n}: "
        if not text.startswith(head) or not text.endswith("."):
            raise Failure(f"task {n}: spoken {text!r}")
        parts = text[len(head):-1].split("; ")
        if parts[0] not in CLEFS:
            raise Failure(f"task {n}: no clef in {text!r}")
        notes = [parse_note(x) for x in parts[1].split(", ")]
        prompt = parts[2] if len(parts) > 2 else None
        return parts[0], notes, prompt

    def answer_task(self, n, mark):
        is_task = lambda t: t.startswith(f"Příklad {n}:")
        at, told = self.speech.wait(f"task {n}", is_task, mark, 15)
        if at is None:
            raise Failure(f"task {n} was not spoken: heard {self.speech.since(mark)[-5:]}")
        # Spoken before any key of this task: the keys below wait for it.
        self.counts["tasks"] += 1
        clef, notes, prompt = self.task_words(n, told)
        if len(notes) != (1 if self.construct else 2):
            raise Failure(f"task {n}: {len(notes)} notes spoken: {told!r}")
        self.counts["told_before_key"] += 1
        if self.construct:
            if not prompt:
                raise Failure(f"task {n}: no interval to build in {told!r}")
            self.counts["prompt_told"] += 1
            interval, quality, up = parse_prompt(prompt)
            target = build_interval(notes[0], interval, quality if quality is not None else 2, up)
            answer = f"tón {short_name(target[0], target[1])}, {QUALITIES[quality]} {INTERVALS[interval]}"
        else:
            interval, quality = interval_of(notes[0], notes[1])
            answer = f"{QUALITIES[quality]} {INTERVALS[interval]}"
        after = at + 1

        # R now and then, sound off: the task spoken again.
        if n % 10 == 7:
            self.counts["replay_asked"] += 1
            key("r")
            again, _ = self.speech.wait(f"task {n} again", lambda t: t == told, after, 5)
            if again is not None:
                self.counts["replay_told"] += 1
                after = again + 1
            else:
                self.log(f"task {n}: R said nothing")
        # Once, Tab through the first buttons of the answer frame: its name said once, on entering.
        if n == 20:
            after = self.tab_through_buttons()
        # Halfway, the summary walked with Down and put away with Esc: the set goes on.
        if n == 50:
            after = self.walk_summary(after, mid_set=True)

        wrong = n % 5 == 3
        keys_at = self.speech.mark()
        if self.construct:
            if wrong:
                key(LETTERS[(target[0] + 1) % 7])
            else:
                key(LETTERS[target[0]] if n % 2 else str(target[0] + 1))
                key(f"KP_{KEYPAD[target[1] + 2]}")
        else:
            if wrong:
                key(str((interval + 2) % 10 + 1 if interval != 8 else 1))
            else:
                key(str((interval + 1) % 10))
                key(f"KP_{KEYPAD[quality]}")
        is_verdict = lambda t: t.startswith(("Správně:", "Chyba!", "Časový limit vypršel!"))
        vat, verdict = self.speech.wait(f"the verdict of task {n}", is_verdict, keys_at, 10)
        if vat is None:
            raise Failure(f"task {n}: no verdict spoken; heard {self.speech.since(keys_at)}")
        expected = f"Chyba! Správně je {answer}." if wrong else f"Správně: {answer}."
        if wrong:
            self.counts["wrong"] += 1
            if verdict == expected:
                self.counts["wrong_with_answer"] += 1
        if verdict != expected:
            self.log(f"task {n}: verdict {verdict!r}, expected {expected!r}")
        # Until the next task is spoken, no verdict again.
        if n < self.args.tasks:
            nat, _ = self.speech.wait(f"task {n + 1}", lambda t: t.startswith(f"Příklad {n + 1}:"), vat, 15)
            between = self.speech.since(keys_at)[: (nat - keys_at) if nat is not None else None]
        else:
            self.speech.quiet(1.0)
            between = self.speech.since(keys_at)
            nat = None
        verdicts = [t for t in between if is_verdict(t)]
        if len(verdicts) == 1:
            self.counts["verdicts_once"] += 1
        else:
            self.log(f"task {n}: verdicts spoken {verdicts}")
        self.log(f"task {n:3}: heard {told!r} -> {'wrong' if wrong else 'right'} -> heard {verdict!r}")
        return nat if nat is not None else self.speech.mark()

    def tab_through_buttons(self):
        frame = "Název tónu" if self.construct else "Název intervalu"
        heard = []
        for _ in range(3):
            mark = self.speech.mark()
            key("Tab")
            self.speech.wait("a button", lambda t: not re.match(r"Příklad \d+: ", t), mark, 3)
            self.speech.quiet(0.3)
            heard.append(" ".join(self.speech.since(mark)))
        said = sum(h.count(frame) for h in heard)
        self.counts["frame_name_said"] = said
        self.log(f"orca: Tab x3 into the answer buttons: {heard}")
        return self.speech.mark()

    def walk_summary(self, after, mid_set):
        mark = self.speech.mark()
        key("ctrl+s")
        at, _ = self.speech.wait("the summary", lambda t: "Souhrn sady" in t, mark, 10)
        if at is None:
            raise Failure("Orca did not speak the summary")
        self.speech.quiet(0.5)
        lines = []
        for _ in range(6):
            mark = self.speech.mark()
            key("Down")
            self.counts["summary_downs"] += 1
            # A set still running (a short check) may tell its next task meanwhile.
            at, line = self.speech.wait("a line", lambda t: not re.match(r"Příklad \d+: ", t), mark, 3)
            self.speech.quiet(0.2)
            if at is not None:
                lines.append(line)
                if re.fullmatch(r"(Intervaly|Velikosti|Klíče|Chybné příklady|Žádné\.|"
                                r"\S+: správně \d+, chybně \d+|Příklad \d+, .*)", line):
                    self.counts["summary_lines"] += 1
        self.log(f"orca: summary{' halfway' if mid_set else ''}, Down x6: {lines}")
        mark = self.speech.mark()
        key("Escape")
        self.speech.wait("the main window", lambda t: "Šprtání" in t or "Ukončit sadu" in t, mark, 5)
        self.speech.quiet(1.0)
        asked = [t for t in self.speech.since(mark) if "zapomenout" in t]
        if asked:
            raise Failure(f"Esc closing the summary asked {asked}")
        return self.speech.mark()

    def end_of_set(self, mark):
        if self.args.tasks == 100:
            at, _ = self.speech.wait("the end-of-set notice", lambda t: "Tato sada příkladů byla ukončena." in t,
                                     mark, 15)
            if at is None:
                raise Failure(f"the end of the set was not spoken; heard {self.speech.since(mark)}")
            key("Return")
            self.speech.quiet(1.0)
        self.focus_main()
        self.walk_summary(self.speech.mark(), mid_set=False)

    def report(self):
        self.speech.poll()
        said = self.speech.raw
        symbols = sorted({t for t in said if not ALLOWED.fullmatch(t)})
        english = sorted({t for t in said
                          if {w.strip(".,:;!?()").lower() for w in t.split()} & ENGLISH})
        c = self.counts
        self.log(f"ORCA {self.args.mode}: tasks {c['tasks']}; clef and notes spoken before the first key "
                 f"{c['told_before_key']}/{c['tasks']}"
                 + (f"; interval to build spoken {c['prompt_told']}/{c['tasks']}" if self.construct else "")
                 + f"; verdicts spoken once {c['verdicts_once']}/{c['tasks']}; wrong answers {c['wrong']}, "
                 f"their right answer spoken {c['wrong_with_answer']}/{c['wrong']}; R with sound off "
                 f"{c['replay_told']}/{c['replay_asked']}; summary lines read by Down "
                 f"{c['summary_lines']}/{c['summary_downs']}; the frame's name said over three Tabs "
                 f"{c.get('frame_name_said', 0)} time(s); utterances {len(said)}, with raw symbols "
                 f"{len(symbols)}, with English words {len(english)}")
        for t in symbols:
            self.log(f"  raw symbol in {t!r}")
        for t in english:
            self.log(f"  English word in {t!r}")
        ok = (c["told_before_key"] == c["tasks"] == self.args.tasks
              and (not self.construct or c["prompt_told"] == c["tasks"])
              and c["verdicts_once"] == c["tasks"] and c["wrong_with_answer"] == c["wrong"]
              and c["replay_told"] == c["replay_asked"] and c["summary_lines"] == c["summary_downs"]
              and c.get("frame_name_said", 1) == 1
              and not symbols and not english)
        self.log("PASS" if ok else "FAIL")
        return 0 if ok else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--speech-log", required=True, help="Orca's debug log, written line by line")
    parser.add_argument("--mode", choices=["recognise", "construct"], default="recognise")
    parser.add_argument("--tasks", type=int, default=100, help="tasks to answer; 100 is the whole set")
    args = parser.parse_args()
    try:
        sys.exit(Drill(args).run())
    except Failure as e:
        print(f"FAIL: {e}", flush=True)
        sys.exit(1)


if __name__ == "__main__":
    main()
