#!/usr/bin/env bash
# Tries the README's commands as a newcomer meets them, on a fresh minimal Debian of the chosen
# release, for a maintainer before a release (it is no part of the test command):
#
#   1. a root made by debootstrap (minbase, with git and nothing else) and the branch checked out
#      into it by git clone;
#   2. an ordinary user without sudo runs scripts/run.sh: it must stop with the line to run as
#      root, and a failing status;
#   3. root runs scripts/run.sh: the main window must open (on an X server of this script's own);
#      then scripts/test.sh, both stages, which must pass;
#   4. the Debian package built from that checkout goes into a second fresh root with
#      apt install ./<package>.deb, an ordinary user starts it (the main window must open), and
#      apt purge must leave nothing of it behind.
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

# The main window is the program's only one with this title; its process is killed after the
# shot, as closing needs a window manager the X server here does not run.
wait_for_window() {
  local shot=$1 bound=$2 job=${3:-} window='' deadline=$((SECONDS + $2))
  # Polled rather than waited for with --sync, so that a command that fails before it shows a
  # window (a build error) ends the try at once instead of after the whole bound.
  until window=$(xdotool search --name '^Šprtání hudebních intervalů$' 2>/dev/null | head -n 1) && [[ -n $window ]]; do
    if [[ -n $job ]] && ! kill -0 "$job" 2>/dev/null; then
      echo "$0: the command ended without a main window" >&2; return 1
    fi
    ((SECONDS < deadline)) || { echo "$0: no main window within $bound s" >&2; return 1; }
    sleep 0.5
  done
  xdotool search --sync --onlyvisible --name '^Šprtání hudebních intervalů$' >/dev/null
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

say "1. a fresh $release root with git"
new_root "$build_root" git,ca-certificates
git clone -q --branch "$branch" --single-branch "$src" "$build_root/root/sluchovka"
chroot "$build_root" useradd -m student
git clone -q --branch "$branch" --single-branch "$src" "$build_root/home/student/sluchovka"
chroot "$build_root" chown -R student: /home/student/sluchovka
note "$release: minimal root: $(packages_in "$build_root") packages, $(disk_of "$build_root") MB"

say "2. scripts/run.sh as an ordinary user without sudo"
if chroot "$build_root" runuser -u student -- /home/student/sluchovka/scripts/run.sh \
     >"$out/run-as-user.log" 2>&1; then
  echo "$0: run.sh as an ordinary user without sudo succeeded on a root without packages" >&2
  exit 1
fi
grep -q 'apt-get install' "$out/run-as-user.log" ||
  { cat "$out/run-as-user.log"; echo "$0: no line to run as root" >&2; exit 1; }
note "$release: an ordinary user without sudo is told: $(head -n 1 "$out/run-as-user.log")"

say "3a. scripts/run.sh as root"
packages=$(packages_in "$build_root")
disk=$(disk_of "$build_root")
started=$SECONDS
chroot "$build_root" env DISPLAY="$DISPLAY" HOME=/root bash -c 'cd /root/sluchovka && exec scripts/run.sh' \
  >"$out/run.log" 2>&1 &
run_job=$!
if ! wait_for_window "$out/run.png" 3600 "$run_job"; then tail -n 30 "$out/run.log"; exit 1; fi
note "$release: scripts/run.sh to the main window: $((SECONDS - started)) s," \
  "$(($(packages_in "$build_root") - packages)) packages, $(($(disk_of "$build_root") - disk)) MB" \
  "(of which build/ $(du -smx "$build_root/root/sluchovka/build" | awk '{ print $1 }') MB)"
stop_program
wait "$run_job" || true

say "3b. scripts/test.sh as root"
packages=$(packages_in "$build_root")
disk=$(disk_of "$build_root")
started=$SECONDS
if ! chroot "$build_root" env HOME=/root bash -c 'cd /root/sluchovka && scripts/test.sh' >"$out/test.log" 2>&1; then
  tail -n 60 "$out/test.log"
  echo "$0: scripts/test.sh failed; the whole output is in $out/test.log" >&2
  exit 1
fi
note "$release: scripts/test.sh, both stages: $((SECONDS - started)) s," \
  "$(($(packages_in "$build_root") - packages)) packages, $(($(disk_of "$build_root") - disk)) MB" \
  "(of which build/ and build-asan/ $(du -smcx "$build_root"/root/sluchovka/build{,-asan} | awk 'END { print $1 }') MB)"
grep -E '^(100% tests passed|[0-9]+% tests passed)' "$out/test.log" | sed "s/^/$release: /" | tee -a "$report"

say "4. the package in a second fresh root"
chroot "$build_root" bash -c 'cd /root/sluchovka/build && cpack -G DEB' >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
deb=$(basename "$build_root"/root/sluchovka/build/sluchovka_*.deb)
cp "$build_root/root/sluchovka/build/$deb" "$out/"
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
