#!/usr/bin/env bash
# Answers whole sets with the keyboard alone while reading everything from the accessibility tree,
# as Orca reads it through AT-SPI: on X11 (Xvfb, keys from xdotool, the US and the Czech layout)
# and on Wayland (a headless sway, keys from wtype's own key map and from a virtual keyboard with
# the real Czech key map, sent by place). Each run starts the program, answers its set right and
# sometimes wrongly on purpose, and fails at the first thing a screen reader could not have read:
# a task not told, a button without its name, a verdict not announced or announced twice.
#
#   scripts/a11y-check.sh [x11|wayland|all] [RUN...]
#
# RUN names one run (x11-us, x11-cz, x11-cz-construct, wayland-wtype, wayland-wtype-construct,
# wayland-cz, wayland-cz-construct); all of a platform's runs by default. SLUCHOVKA_A11Y_TASKS=N
# answers N tasks of each set instead of the whole 100. Installs what it misses, as the other
# scripts do. Not part of the test command: it needs real displays and takes minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [[ ${1:-} != inner-* ]]; then
  SLUCHOVKA_EXTRA_PACKAGES="xvfb xauth xdotool x11-xkb-utils x11-utils at-spi2-core python3-pyatspi python3-gi
    sway wtype libwayland-dev libxkbcommon-dev libwayland-bin" \
  SLUCHOVKA_BUILD_TARGETS=sluchovka scripts/setup.sh
fi

work=${SLUCHOVKA_A11Y_DIR:-/tmp/sluchovka-a11y}
tasks=${SLUCHOVKA_A11Y_TASKS:-100}
python=/usr/bin/python3 # Debian's, which has pyatspi
drill=("$python" "$root/scripts/a11y/drill_by_ear.py" --program "$root/build/sluchovka" --tasks "$tasks")

# The virtual keyboard with a real layout: a small Wayland client built here.
build_layout_keys() {
  local out=$work/layout-keys
  mkdir -p "$out"
  wayland-scanner client-header scripts/a11y/virtual-keyboard-unstable-v1.xml \
    "$out/virtual-keyboard-unstable-v1-client-protocol.h"
  wayland-scanner private-code scripts/a11y/virtual-keyboard-unstable-v1.xml "$out/protocol.c"
  cc -Wall -Wextra -O1 -I"$out" -o "$out/layout-keys" scripts/a11y/layout-keys.c "$out/protocol.c" \
    $(pkg-config --cflags --libs wayland-client xkbcommon)
}

# Starts the accessibility bus before the program, which looks for it only as it starts.
start_registry() {
  "$python" -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'
}

run_one() {
  local name=$1
  shift
  echo "=== $name"
  if "${drill[@]}" "$@"; then
    echo "=== $name: passed"
  else
    echo "=== $name: FAILED"
    return 1
  fi
}

inner_x11() {
  shift
  local runs=("$@")
  ((${#runs[@]})) || runs=(x11-us x11-cz x11-cz-construct)
  Xvfb :91 -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null &
  xvfb=$!
  trap 'kill $xvfb' EXIT
  export DISPLAY=:91 QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  start_registry
  # -noreset: the server would otherwise forget the layout when its last client leaves.
  # No window manager: the window is given the focus once it maps, and again after a message
  # box closes (a window manager gives it back to the owner).
  local focus='xdotool search --sync --name "Šprtání" windowfocus --sync'
  local status=0
  for run in "${runs[@]}"; do
    case $run in
      x11-us) setxkbmap us; run_one "$run" --keys xdotool --focus "$focus" || status=1 ;;
      x11-cz)
        setxkbmap cz
        # xdotool types a symbol the layout has on the key that holds it, so the number row's
        # Czech letters arrive as the places of 1 .. 0: the same key codes a Czech keyboard sends.
        xkbcomp -xkb "$DISPLAY" - 2>/dev/null | grep -A2 -E 'key <AE(0[1-9]|10)>' | grep symbols \
          | sed 's/^ */    layout: /'
        run_one "$run" --keys xdotool-cz --focus "$focus" || status=1 ;;
      x11-cz-construct) setxkbmap cz; run_one "$run" --keys xdotool-cz --mode construct --focus "$focus" || status=1 ;;
      *) echo "unknown run $run"; status=1 ;;
    esac
  done
  setxkbmap us
  return $status
}

inner_wayland() {
  shift
  local runs=("$@")
  ((${#runs[@]})) || runs=(wayland-wtype wayland-wtype-construct wayland-cz wayland-cz-construct)
  export XDG_RUNTIME_DIR=$work/run-$(id -u)
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export HOME=$work/home-$(id -u)
  mkdir -p "$HOME"
  cat >"$work/sway.conf" <<'EOF'
output * resolution 1024x768
input * xkb_layout cz
EOF
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  sway=$!
  trap 'kill $sway' EXIT
  for _ in $(seq 100); do
    WAYLAND_DISPLAY=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* 2>/dev/null | grep -v lock | head -n1) || true
    [[ $WAYLAND_DISPLAY ]] && break
    sleep 0.1
  done
  export WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  unset DISPLAY
  start_registry
  local keys=$work/layout-keys/layout-keys
  local status=0
  for run in "${runs[@]}"; do
    case $run in
      wayland-wtype) run_one "$run" --keys wtype --layout-keys "$keys" || status=1 ;;
      wayland-wtype-construct) run_one "$run" --keys wtype --layout-keys "$keys" --mode construct || status=1 ;;
      wayland-cz) run_one "$run" --keys layout-cz --layout-keys "$keys" || status=1 ;;
      wayland-cz-construct) run_one "$run" --keys layout-cz --layout-keys "$keys" --mode construct || status=1 ;;
      *) echo "unknown run $run"; status=1 ;;
    esac
  done
  return $status
}

case ${1:-all} in
  inner-x11) inner_x11 "$@"; exit ;;
  inner-wayland) inner_wayland "$@"; exit ;;
esac

what=${1:-all}
shift || true
mkdir -p "$work"
chmod 755 "$work"
status=0
if [[ $what == x11 || $what == all ]]; then
  dbus-run-session -- "$0" inner-x11 "$@" || status=1
fi
if [[ $what == wayland || $what == all ]]; then
  build_layout_keys
  if [[ $(id -u) -eq 0 ]]; then
    # sway refuses to run as root: the Wayland runs go as nobody, the program read from here.
    chown -R nobody:nogroup "$work"
    runuser -u nobody -- env SLUCHOVKA_A11Y_DIR="$work" SLUCHOVKA_A11Y_TASKS="$tasks" \
      dbus-run-session -- "$0" inner-wayland "$@" || status=1
  else
    dbus-run-session -- "$0" inner-wayland "$@" || status=1
  fi
fi
exit $status
