#!/usr/bin/env bash
# Drives the program with the real screen reader: Orca in Czech on X11 (Xvfb and openbox), its
# speech sent to speech-dispatcher's silent module and read back from Orca's debug log line by
# line as Orca writes it. Answers whole sets by keys alone (xdotool) from what Orca speaks, in
# recognise and construct mode, and prints what Orca spoke: each task before the first key, the
# interval to build, each verdict once, R with sound off, the summary line by line with Down,
# and any raw symbol or English word.
#
#   scripts/orca-check.sh [recognise|construct|all]
#
# SLUCHOVKA_ORCA_TASKS=N answers N tasks of each set instead of the whole 100. Installs what it
# misses, as the other scripts do, and makes the Czech locale Orca speaks in. Not part of the test
# command: Orca refuses to start while another Orca of the same user runs anywhere on the
# machine, so this cannot run beside other suites. Orca uses its laptop layout here, as a student
# with this program should (its desktop layout takes the numeric keypad for itself).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=${SLUCHOVKA_ORCA_DIR:-/tmp/sluchovka-orca}
tasks=${SLUCHOVKA_ORCA_TASKS:-100}
python=/usr/bin/python3 # Debian's, which has pyatspi and Orca's own modules
export PYTHONDONTWRITEBYTECODE=1 # the drill imports its sibling; no cache beside the sources

if [[ ${1:-} != inner ]]; then
  SLUCHOVKA_EXTRA_PACKAGES="xvfb xauth xdotool x11-utils openbox at-spi2-core python3-pyatspi python3-gi
    orca speech-dispatcher locales" \
  SLUCHOVKA_BUILD_TARGETS=sluchovka scripts/setup.sh
  if ! locale -a 2>/dev/null | grep -qix 'cs_CZ.utf8'; then
    if [[ $(id -u) -ne 0 ]]; then
      echo "$0: the Czech locale cs_CZ.UTF-8 is missing; as root run: sed -i 's/^# *cs_CZ.UTF-8/cs_CZ.UTF-8/' /etc/locale.gen && locale-gen" >&2
      exit 1
    fi
    sed -i 's/^# *\(cs_CZ.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^cs_CZ.UTF-8 UTF-8' /etc/locale.gen || echo 'cs_CZ.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen >/dev/null
  fi
  if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "$0: another Orca of this user runs; Orca will not start beside it" >&2
    exit 1
  fi
  rm -rf "$work"
  mkdir -p "$work"
  exec dbus-run-session -- "$0" inner "${@:-all}"
fi
shift
what=${1:-all}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export LANG=cs_CZ.UTF-8 LANGUAGE=cs LC_ALL=cs_CZ.UTF-8
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# A display no other server holds: Xvfb picks the number and tells it.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
exec 3>&-
export DISPLAY=:$(tr -d '[:space:]' <"$work/display")
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
setxkbmap us 2>/dev/null || true
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
pids+=($!)
"$python" -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'

# Speech to the silent module, its sound to ALSA's null device.
cat >"$HOME/.asoundrc" <<'CONF'
pcm.!default { type null }
ctl.!default { type hw card 0 }
CONF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
DefaultLanguage "cs"
AudioOutputMethod "alsa"
CONF
speech-dispatcher -s -t 0 >"$work/speechd.log" 2>&1 &
pids+=($!)

# Orca: Czech, speech through speech-dispatcher, the laptop layout, its debug log reopened
# line-buffered so that what it speaks can be read as it comes.
prefs=$work/orca
mkdir -p "$prefs"
log=$work/orca-debug.log
cat >"$prefs/user-settings.conf" <<'CONF'
{
  "general": {"keyboardLayout": 2, "orcaModifierKeys": ["Caps_Lock", "Shift_Lock"],
              "enableSpeech": true, "speechServerFactory": "orca.speechdispatcherfactory",
              "speechServerInfo": null, "enableBraille": false, "enableSound": false,
              "profile": ["Default", "default"], "activeProfile": ["Default", "default"],
              "startingProfile": ["Default", "default"]},
  "profiles": {"default": {"profile": ["Default", "default"]}},
  "pronunciations": {},
  "keybindings": {}
}
CONF
cat >"$prefs/orca-customizations.py" <<CONF
import orca.debug as debug
debug.debugFile = open("$log", "w", buffering=1, encoding="utf-8")
debug.debugLevel = debug.LEVEL_INFO
CONF
orca -u "$prefs" --debug --debug-file="$work/orca-start.log" >"$work/orca.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "SPEECH OUTPUT" "$log" 2>/dev/null && break; sleep 0.2; done
grep -q "SPEECH OUTPUT" "$log" || { echo "Orca did not start speaking; see $work/orca.out"; exit 1; }

status=0
for mode in recognise construct; do
  [[ $what == all || $what == "$mode" ]] || continue
  echo "=== orca $mode"
  "$python" "$root/scripts/a11y/orca_drill.py" --program "$root/build/sluchovka" --speech-log "$log" \
    --mode "$mode" --tasks "$tasks" || status=1
done
exit $status
