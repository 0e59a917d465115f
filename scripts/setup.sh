#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and builds
# into build/: everything, or only the targets named in SLUCHOVKA_BUILD_TARGETS. Safe to run
# again: it builds incrementally.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev qt6-translations-l10n
  libfluidsynth-dev libasound2-dev libsystemd-dev fluid-soundfont-gm timgm6mb-soundfont
  dbus-daemon
  libbenchmark-dev
  fonts-dejavu-core fonts-liberation2 fonts-noto-core
  appstream desktop-file-utils lintian
  clang-14 libclang-rt-14-dev
)
if [[ ${SLUCHOVKA_EXTRA_PACKAGES:-} ]]; then
  read -r -a extra <<<"$SLUCHOVKA_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${SLUCHOVKA_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja ${SLUCHOVKA_CMAKE_ARGS:-} >/dev/null
targets=()
if [[ ${SLUCHOVKA_BUILD_TARGETS:-} ]]; then
  read -r -a names <<<"$SLUCHOVKA_BUILD_TARGETS"
  targets=(--target "${names[@]}")
fi
cmake --build "$build_dir" --parallel "${targets[@]}"
