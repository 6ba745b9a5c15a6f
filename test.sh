#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in the normal build and
# once under AddressSanitizer and UndefinedBehaviorSanitizer (all but the package's test, whose
# package of a sanitizer build would prove nothing more); then the fuzzers, and the Windows
# build's tests under Wine. Exits non-zero on any failure.
# The longest tests declare a COST, so that CTest starts them first even on a fresh machine; a
# test that hangs fails after ten minutes instead of holding up the run.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/bootstrap

# A compiler cache, when installed, is shared by every clone of the project on this machine:
# paths inside the clone are hashed relative to it.
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1

jobs=2
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF \
  -DVELMORA_WERROR=ON
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 600 --label-exclude package)

# Fuzzing: a clang build of only the libFuzzer targets, each run for a bounded time (about a
# minute in all) over a copy of its seed corpus.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
  -DVELMORA_WERROR=ON
cmake --build build-fuzz -j"$jobs"
./scripts/run_fuzzers build-fuzz 15

# Windows: the plain C++ half cross-built with MinGW-w64, its tests run under Wine, and the
# Windows velmora-cli's outputs compared with the Linux build's (build/, above).
./scripts/windows/test build build-windows
