#!/usr/bin/env bash
# Sets up, builds the program alone (the test command builds the tests and benchmarks) and starts
# it.
set -euo pipefail
cd "$(dirname "$0")/.."
SLUCHOVKA_BUILD_TARGETS=sluchovka scripts/setup.sh
exec build/sluchovka "$@"
