#!/usr/bin/env bash
# Tries the README's commands as a newcomer meets them, on a fresh minimal Debian of the chosen
# release, for a maintainer before a release (it is no part of the test command):
#
#   1. a root made by debootstrap (minbase, with git and nothing else), an ordinary user without
#      sudo, and the branch checked out into the user's home by git clone;
#   2. the user runs scripts/run.sh in a login shell (su -l: the release's own login umask, 0002
#      on Debian 13, where a user's group is the user's own; a minimal Debian 12 gives 0022, and
#      SLUCHOVKA_TRY_UMASK=0002 sets that for every command of the user's): it must stop with
#      the line to run as root, and a failing status; root runs that line, and the user runs
#      scripts/run.sh again: the main window must open (on an X server of this script's own);
#   3. the user runs scripts/test.sh, which must stop the same way for the test tools; root runs
#      that line, and the user's scripts/test.sh must pass, both stages;
#   4. where the release's FluidSynth has its PipeWire driver (the build then has
#      pipewire_sound), root installs PipeWire and WirePlumber without PipeWire's pulse server,
#      and the user's pipewire_sound plays through a PipeWire server of its own: the output must
#      start on FluidSynth's PipeWire driver and sound again after the server is killed and
#      started again (its drop-outs and the notes' spacing are reported);
#   5. the user makes the Debian package as the README says (cd build && cpack -G DEB), in the
#      same login shell; it goes into a second fresh root with apt install ./<package>.deb, an
#      ordinary user starts it (the main window must open), and apt purge must leave nothing of it
#      behind.
#
# It prints what each step cost: wall time, packages installed and disk. Screenshots of the
# windows and the package are kept in the output folder.
#
#   sudo scripts/try-release.sh RELEASE [MIRROR]     e.g. trixie, bookworm
#
# Needs root, debootstrap, Xvfb, xdotool and ImageMagick on this machine (Debian packages
# debootstrap xvfb xdotool imagemagick) and about 8 GB of disk. What is tried is the branch as
# committed, not the working tree. The mirror is the first Debian one this machine's apt uses
# unless named. SLUCHOVKA_ROOTS names where the roots go (/tmp/sluchovka-roots; never inside a
# checkout), SLUCHOVKA_TRY_OUT the output folder (/tmp/sluchovka-try-RELEASE);
# SLUCHOVKA_KEEP_ROOTS=1 keeps the roots for a look afterwards (unmounted).
set -euo pipefail

release=${1:?usage: $0 RELEASE [MIRROR]}
src=$(cd "$(dirname "$0")/.." && pwd)
branch=$(git -C "$src" rev-parse --abbrev-ref HEAD)
mirror=${2:-$({ grep -rhoE '^(URIs:|deb)[[:space:]]+https?://[^[:space:]]+/debian/?([[:space:]]|$)' \
                  /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null || true; } |
              awk 'NR == 1 { print $2 }')}
mirror=${mirror:-http://deb.debian.org/debian}
roots=${SLUCHOVKA_ROOTS:-/tmp/sluchovka-roots}
out=${SLUCHOVKA_TRY_OUT:-/tmp/sluchovka-try-$release}

[[ $(id -u) -eq 0 ]] || { echo "$0: debootstrap and chroot need root" >&2; exit 1; }
for tool in debootstrap Xvfb xdotool import git; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
case $roots/ in "$src"/*) echo "$0: the roots must not be inside the checkout" >&2; exit 1 ;; esac

mkdir -p "$roots" "$out"
build_root=$roots/$release-build
install_root=$roots/$release-install
mounts=()
xvfb_pid=
app_pid=

cleanup() {
  local i
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  for ((i = ${#mounts[@]} - 1; i >= 0; --i)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}"
  done
  if [[ ${SLUCHOVKA_KEEP_ROOTS:-} != 1 ]]; then
    for root in "$build_root" "$install_root"; do
      # Never remove a tree that still has something mounted in it.
      if [[ -d $root ]] && ! grep -q " $root/" /proc/mounts; then rm -rf "$root"; fi
    done
  fi
}
trap cleanup EXIT

say() { printf '\n== %s\n' "$*"; }
report=$out/report.txt
: >"$report"
note() { echo "$*" | tee -a "$report"; }

new_root() {
  local root=$1 include=$2 started
  [[ -e $root ]] && { echo "$0: $root exists; remove it first" >&2; exit 1; }
  started=$SECONDS
  debootstrap --variant=minbase --include="$include" "$release" "$root" "$mirror" >"$out/$(basename "$root").log" 2>&1 ||
    { tail -n 20 "$out/$(basename "$root").log"; exit 1; }
  note "$release: debootstrap of $(basename "$root"): $((SECONDS - started)) s"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  for m in proc sys dev dev/pts tmp/.X11-unix; do
    mkdir -p "$root/$m"
    mount --bind "/$m" "$root/$m"
    mounts+=("$root/$m")
  done
}
packages_in() { chroot "$1" dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii'; }
# Megabytes the root takes, the bound-in trees left out.
disk_of() { du -smx --exclude=./tmp/.X11-unix "$1" | awk '{ print $1 }'; }

# The main window is the program's only visible window when it starts, found by its class: the
# title is no help, as Qt 6.4 sets it in a form that xdotool's name search does not match. Its
# process is killed after the shot, as closing needs a window manager the X server here does not
# run.
wait_for_window() {
  local shot=$1 bound=$2 job=${3:-} window='' deadline=$((SECONDS + $2))
  # Polled rather than waited for with --sync, so that a command that fails before it shows a
  # window (a build error) ends the try at once instead of after the whole bound.
  until window=$(xdotool search --onlyvisible --class '^sluchovka$' 2>/dev/null | head -n 1) && [[ -n $window ]]; do
    if [[ -n $job ]] && ! kill -0 "$job" 2>/dev/null; then
      echo "$0: the command ended without a main window" >&2; return 1
    fi
    ((SECONDS < deadline)) || { echo "$0: no main window within $bound s" >&2; return 1; }
    sleep 0.5
  done
  import -window root "$shot"
  app_pid=$(xdotool getwindowpid "$window")
  note "$release: main window open, shot in $shot"
}
stop_program() {
  kill "$app_pid"
  app_pid=
}

# An X server of our own; a client's leaving does not reset it.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$out/display" 2>"$out/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $out/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$out/display")

say "1. a fresh $release root with git and an ordinary user"
new_root "$build_root" git,ca-certificates
chroot "$build_root" useradd -m -s /bin/bash student
git clone -q --branch "$branch" --single-branch "$src" "$build_root/home/student/sluchovka"
chroot "$build_root" chown -R student: /home/student/sluchovka
note "$release: minimal root: $(packages_in "$build_root") packages, $(disk_of "$build_root") MB"

# A command of the user's in a login shell, as after logging in: the release's own umask and
# environment, from the checkout.
as_student() {
  chroot "$build_root" su -l student -c "${SLUCHOVKA_TRY_UMASK:+umask $SLUCHOVKA_TRY_UMASK && }cd ~/sluchovka && $1"
}
note "$release: the user's login umask: $(as_student umask)"
# Runs the line a command printed for root, and nothing else from its output.
run_root_line() {
  local log=$1 line
  line=$(grep -m 1 -E '^  apt-get update && apt-get install ' "$log" | sed 's/^  //') ||
    { cat "$log"; echo "$0: no line to run as root in $log" >&2; exit 1; }
  note "$release: root runs: $line"
  chroot "$build_root" env DEBIAN_FRONTEND=noninteractive bash -c "${line/apt-get install/apt-get install -y}" \
    >>"$out/root-lines.log" 2>&1
}

say "2. scripts/run.sh as the user"
if as_student scripts/run.sh >"$out/run-as-user.log" 2>&1; then
  echo "$0: run.sh as an ordinary user without sudo succeeded on a root without packages" >&2
  exit 1
fi
note "$release: the user without sudo is told: $(head -n 1 "$out/run-as-user.log")"
packages=$(packages_in "$build_root")
disk=$(disk_of "$build_root")
started=$SECONDS
run_root_line "$out/run-as-user.log"
as_student "DISPLAY=$DISPLAY exec scripts/run.sh" >"$out/run.log" 2>&1 &
run_job=$!
if ! wait_for_window "$out/run.png" 3600 "$run_job"; then tail -n 30 "$out/run.log"; exit 1; fi
note "$release: root's line and the user's scripts/run.sh to the main window: $((SECONDS - started)) s," \
  "$(($(packages_in "$build_root") - packages)) packages, $(($(disk_of "$build_root") - disk)) MB" \
  "(of which build/ $(du -smx "$build_root/home/student/sluchovka/build" | awk '{ print $1 }') MB)"
stop_program
wait "$run_job" || true

say "3. scripts/test.sh as the user"
if as_student scripts/test.sh >"$out/test-as-user.log" 2>&1; then
  echo "$0: test.sh as an ordinary user without sudo succeeded without the test tools" >&2
  exit 1
fi
packages=$(packages_in "$build_root")
disk=$(disk_of "$build_root")
started=$SECONDS
run_root_line "$out/test-as-user.log"
if ! as_student scripts/test.sh >"$out/test.log" 2>&1; then
  tail -n 60 "$out/test.log"
  echo "$0: scripts/test.sh failed; the whole output is in $out/test.log" >&2
  exit 1
fi
note "$release: root's line and the user's scripts/test.sh, both stages: $((SECONDS - started)) s," \
  "$(($(packages_in "$build_root") - packages)) packages, $(($(disk_of "$build_root") - disk)) MB" \
  "(of which build/ and build-asan/ $(du -smcx "$build_root"/home/student/sluchovka/build{,-asan} | awk 'END { print $1 }') MB)"
grep -E '^[0-9]+% tests passed' "$out/test.log" | sed "s/^/$release: /" | tee -a "$report"

if [[ -x $build_root/home/student/sluchovka/build/bench/pipewire_sound ]]; then
  say "4. PipeWire alone: FluidSynth's PipeWire driver"
  chroot "$build_root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    pipewire pipewire-bin wireplumber >"$out/pipewire-install.log" 2>&1
  if chroot "$build_root" dpkg-query -W -f='${Status}' pipewire-pulse 2>/dev/null | grep -q 'install ok'; then
    echo "$0: pipewire-pulse is installed; this run is meant without it" >&2
    exit 1
  fi
  as_student "SOUND_BENCH_LOAD=0 SOUND_BENCH_RUNS='dropouts spacing comeback' build/bench/pipewire_sound 20" \
    >"$out/pipewire.log" 2>&1 || true
  sed "s/^/$release: /" "$out/pipewire.log" | grep -E 'pipewire_sound (dropouts|spacing|comeback)' | tee -a "$report"
  grep -qE '^pipewire_sound dropouts ' "$out/pipewire.log" ||
    { cat "$out/pipewire.log"; echo "$0: the output did not play through FluidSynth's PipeWire driver" >&2; exit 1; }
  grep -qE '^pipewire_sound comeback .* rounds 5 .* max [0-9]+$' "$out/pipewire.log" &&
    ! grep -qE '^pipewire_sound comeback .* min -1 ' "$out/pipewire.log" ||
    { cat "$out/pipewire.log"; echo "$0: the sound did not come back after PipeWire was restarted" >&2; exit 1; }
fi

say "5. the package, made by the user, in a second fresh root"
as_student '(cd build && cpack -G DEB)' >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(basename "$build_root"/home/student/sluchovka/build/sluchovka_*.deb)
cp "$build_root/home/student/sluchovka/build/$deb" "$out/"
# Folders 0755 and files 0644 or 0755, whatever the umask of the user who made it.
if dpkg-deb --contents "$out/$deb" | awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x|lrwxrwxrwx)$/ || $2 != "root/root"' | grep .; then
  echo "$0: the package's modes follow the user's umask" >&2
  exit 1
fi
note "$release: the user's package: every mode and owner as Debian's"
new_root "$install_root" ca-certificates
cp "$out/$deb" "$install_root/root/"
chroot "$install_root" useradd -m student
packages=$(packages_in "$install_root")
disk=$(disk_of "$install_root")
started=$SECONDS
chroot "$install_root" env DEBIAN_FRONTEND=noninteractive bash -c \
  "cd /root && apt-get update -qq && apt install -y ./$deb" >"$out/install.log" 2>&1 ||
  { tail -n 30 "$out/install.log"; exit 1; }
note "$release: apt install ./$deb: $((SECONDS - started)) s," \
  "$(($(packages_in "$install_root") - packages)) packages, $(($(disk_of "$install_root") - disk)) MB"
rm "$install_root/root/$deb"
chroot "$install_root" runuser -u student -- env DISPLAY="$DISPLAY" sluchovka >"$out/installed.log" 2>&1 &
installed_job=$!
wait_for_window "$out/installed.png" 60 "$installed_job"
stop_program
wait "$installed_job" || true

chroot "$install_root" dpkg-query -L sluchovka >"$out/files"
chroot "$install_root" env DEBIAN_FRONTEND=noninteractive apt-get purge -y sluchovka >"$out/purge.log" 2>&1
left=$(chroot "$install_root" dpkg-query -W -f='${db:Status-Abbrev}' sluchovka 2>/dev/null || true)
[[ -z $left || $left == un* ]] || { echo "$0: dpkg still knows sluchovka: $left" >&2; exit 1; }
remains=()
while read -r file; do
  [[ -e $install_root$file && ! -d $install_root$file ]] && remains+=("$file")
done <"$out/files"
# Folders of its own, and whatever it made while it ran (the user's home included).
while read -r file; do remains+=("$file"); done < <(
  chroot "$install_root" find / -xdev \( -path /proc -o -path /sys -o -path /dev \) -prune -o \
    -iname '*sluchovka*' -print)
if ((${#remains[@]})); then
  printf '%s\n' "${remains[@]}"
  echo "$0: apt purge left the above behind" >&2
  exit 1
fi
note "$release: apt purge sluchovka: nothing of it remains ($(wc -l <"$out/files") paths checked)"

say "done: $release"
cat "$report"
