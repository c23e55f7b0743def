#!/usr/bin/env bash
# Checks that every include runs down the layers, then builds and runs every test: the normal
# build (with the data folder and its content checks), the install, the Debian package and a
# real window, then the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/check_layers.sh
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure
# The installed game and its Debian package, then the installed game in a real window.
bash scripts/install_check.sh build
timeout 120 bash scripts/window_check.sh build

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The data folder is not made again: the tests that play the real game read the normal build's.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTV_SANITIZE=ON -DTV_BUILD_DATA=OFF -DTV_BUILD_BENCH=OFF \
  -DTV_DATA_DIR="$PWD/build/data" >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --output-on-failure
