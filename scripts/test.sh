#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite on the offscreen platform; then builds the suite
# again with clang under AddressSanitizer (leak checking included) and UndefinedBehaviorSanitizer
# and runs it there, where any report fails its test. Safe to run again: both builds are
# incremental; warnings are errors in both. SLUCHOVKA_SKIP_SANITIZERS=1 runs the first stage only.
set -euo pipefail
cd "$(dirname "$0")/.."
# The run command configures build/ without the tests; they are turned back on here.
SLUCHOVKA_CMAKE_ARGS="-DSLUCHOVKA_WERROR=ON -DSLUCHOVKA_BUILD_TESTS=ON -DSLUCHOVKA_BUILD_BENCH=ON ${SLUCHOVKA_CMAKE_ARGS:-}" \
  scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

[[ ${SLUCHOVKA_SKIP_SANITIZERS:-} == 1 ]] && exit 0

# The clang the set-up installed: the release's own.
n=$(scripts/setup.sh --sanitizer-clang)
asan_dir=${SLUCHOVKA_ASAN_BUILD_DIR:-build-asan}
# The compilers are taken at the first configure and kept in the cache after that.
CC=clang-$n CXX=clang++-$n cmake -S . -B "$asan_dir" -G Ninja \
  -DSLUCHOVKA_SANITIZE=ON -DSLUCHOVKA_WERROR=ON -DSLUCHOVKA_BUILD_BENCH=OFF >/dev/null
cmake --build "$asan_dir" --parallel

# Any report ends the test program with a failing status. The suppressions name only allocations
# inside a system library that the program cannot free (tests/lsan.supp says what and where);
# everything of the program's own is reported. The tests that start the synthesiser add the slow
# unwinder, whose stacks reach those functions past glib (tests/CMakeLists.txt).
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1"
export LSAN_OPTIONS="exitcode=23:suppressions=$PWD/tests/lsan.supp"
export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-$n
ctest --test-dir "$asan_dir" --output-on-failure --parallel "$(nproc)"
