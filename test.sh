#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build/test and runs the whole suite through CTest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps

jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWZ_SANITIZE=ON -DWZ_WERROR=ON -DWZ_BUILD_TESTS=ON -DWZ_BUILD_BENCH=OFF
cmake --build build/test -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
# Tests draw their own windows offscreen; nothing may need a display or a sound card.
export SDL_AUDIODRIVER=dummy
cd build/test
ctest --output-on-failure --timeout 900 -j "$jobs" "$@"
