#!/usr/bin/env bash
# Sets up what building and running the program needs, builds the program alone into build/ (the
# test command adds the tests, the benchmarks and their tools) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
SLUCHOVKA_PACKAGES=run SLUCHOVKA_BUILD_TARGETS=sluchovka \
SLUCHOVKA_CMAKE_ARGS="-DSLUCHOVKA_BUILD_TESTS=OFF -DSLUCHOVKA_BUILD_BENCH=OFF ${SLUCHOVKA_CMAKE_ARGS:-}" \
  scripts/setup.sh
exec build/sluchovka "$@"
