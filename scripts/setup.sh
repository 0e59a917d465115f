#!/usr/bin/env bash
# Installs the Debian packages a command needs (only those missing), then configures and builds
# into build/: everything, or only the targets named in SLUCHOVKA_BUILD_TARGETS. Safe to run
# again: it builds incrementally.
#
# SLUCHOVKA_PACKAGES=run asks only for what building and running the program needs; anything else
# (the default) adds the test tools. No package names a version: the sanitizer build's clang is
# the one the release offers, found by asking apt, so the same lists serve Debian 12 and 13.
#
#   scripts/setup.sh --sanitizer-clang   prints the version N of that clang (clang-N) and exits
set -euo pipefail
cd "$(dirname "$0")/.."

# A name with "|" is a choice: the first one installed, else the first apt can install.
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n qt6-wayland
  libfluidsynth-dev libasound2-dev fluid-soundfont-gm
  fonts-dejavu-core 'fonts-liberation2|fonts-liberation' lilypond-fonts
)
# The tests' small soundfont and their private sound server, Qt's private headers (the
# accessibility test turns Qt's accessibility on as a screen reader would), the benchmark library,
# the desktop-file, AppStream and package checkers (cpack's Debian generator needs dpkg-shlibdeps
# and file), and qt6ct, a desktop that forces its own font on the program.
test_packages=(
  timgm6mb-soundfont pulseaudio qt6-base-private-dev
  libbenchmark-dev qt6ct
  appstream desktop-file-utils lintian dpkg-dev file
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
installable() {
  local candidate
  candidate=$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p')
  [[ -n $candidate && $candidate != '(none)' ]]
}
choose() {
  local p
  local -a names
  IFS='|' read -r -a names <<<"$1"
  for p in "${names[@]}"; do installed "$p" && { echo "$p"; return; }; done
  for p in "${names[@]}"; do installable "$p" && { echo "$p"; return; }; done
  echo "${names[0]}"
}

# The clang of the sanitizer build: the one the release's default clang package stands for, or
# failing that the newest clang-N that comes with its sanitizer runtime and its tools (the
# symbolizer is in llvm-N), installed or offered by apt. Empty while neither is the case (on a
# machine whose apt has never fetched its package lists).
usable_clang() {
  local p
  for p in "clang-$1" "libclang-rt-$1-dev" "llvm-$1"; do
    installed "$p" || installable "$p" || return 1
  done
}
sanitizer_clang() {
  local n
  n=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
  if [[ -n $n ]] && usable_clang "$n"; then
    echo "$n"
    return
  fi
  for n in $({ apt-cache pkgnames clang-; dpkg-query -W -f='${Package}\n' 'clang-*'; } 2>/dev/null |
             sed -n 's/^clang-\([0-9][0-9]*\)$/\1/p' | sort -rnu); do
    if usable_clang "$n"; then
      echo "$n"
      return
    fi
  done
}

if [[ ${1:-} == --sanitizer-clang ]]; then
  n=$(sanitizer_clang)
  [[ -n $n ]] || { echo "$0: apt offers no clang with its sanitizer runtime" >&2; exit 1; }
  echo "$n"
  exit 0
fi

# Where the release's FluidSynth is built with PipeWire (Debian 13's, not Debian 12's), PipeWire's
# development files: the sound layer then links libpipewire to set it up for FluidSynth's driver.
pipewire_dev() {
  apt-cache depends libfluidsynth-dev 2>/dev/null |
    sed -n 's/^ *Depends: \(libpipewire-[0-9.]*-dev\)$/\1/p' | head -n 1
}

wanted() {
  local p n
  for p in "${run_packages[@]}"; do choose "$p"; done
  pipewire_dev
  if [[ ${SLUCHOVKA_EXTRA_PACKAGES:-} ]]; then echo "$SLUCHOVKA_EXTRA_PACKAGES"; fi
  [[ ${SLUCHOVKA_PACKAGES:-} == run ]] && return
  for p in "${test_packages[@]}"; do choose "$p"; done
  n=$(sanitizer_clang)
  if [[ -n $n ]]; then
    echo "clang-$n" "libclang-rt-$n-dev" "llvm-$n"
  else
    # The release's default names, until apt has package lists to ask.
    echo clang libclang-rt-dev llvm
  fi
}
missing_packages() {
  local p
  for p in $(wanted); do installed "$p" || echo "$p"; done
}

mapfile -t missing < <(missing_packages)
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    sudo=()
  elif command -v sudo >/dev/null; then
    sudo=(sudo)
  else
    {
      echo "$0: these Debian packages are missing: ${missing[*]}"
      echo "Installing them needs root, and sudo is not installed. As root (su -), run"
      echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}"
      echo "and then this command again."
    } >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  # Asked again: the lists just fetched may offer other versions than the ones before.
  mapfile -t missing < <(missing_packages)
  if ((${#missing[@]})); then
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

build_dir=${SLUCHOVKA_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja ${SLUCHOVKA_CMAKE_ARGS:-} >/dev/null
targets=()
if [[ ${SLUCHOVKA_BUILD_TARGETS:-} ]]; then
  read -r -a names <<<"$SLUCHOVKA_BUILD_TARGETS"
  targets=(--target "${names[@]}")
fi
cmake --build "$build_dir" --parallel "${targets[@]}"
