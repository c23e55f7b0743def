#!/usr/bin/env bash
# Checks that every include runs down the layers and that the catalogues hold every message of
# the sources, then builds and runs every test: the normal build (with the data folder and its
# content checks), the install, its archive, the Debian packages and a real window, then the
# whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer, then every fuzz target
# for a minute (clang, two at a time), and compares the determinism scenario's outputs across
# the builds (and a Debug build of the game and the Debian package's).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/check_layers.sh
bash scripts/setup.sh
bash scripts/po.sh check
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure
# The installed game and its archive, the Debian packages built from debian/ and installed, then
# the installed game in a real window.
bash scripts/install_check.sh build
timeout 900 bash scripts/deb_check.sh build-deb
timeout 120 bash scripts/window_check.sh build
TV_NO_WM=1 timeout 120 bash scripts/window_check.sh build
# A game played in that window, recorded as it went, verified headless.
timeout 180 bash scripts/replay_window_check.sh build
# Two windows of one network game, in a network namespace of their own (skipped where none can be made).
timeout 120 bash scripts/net_window_check.sh build || { rc=$?; [[ $rc == 77 ]] || exit $rc; }

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The data folder is not made again: the tests that play the real game read the normal build's.
# At -O1, as the sanitizers' own advice goes: their checks stay whole and the scenario tests run
# about three times faster than at -O0.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
  -DTV_SANITIZE=ON -DTV_BUILD_DATA=OFF -DTV_BUILD_BENCH=OFF -DTV_DATA_DIR="$PWD/build/data" >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --output-on-failure

# The fuzz build: clang, every library instrumented, the sanitizers on; no tests, no data.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_FUZZ=ON -DTV_BUILD_TESTS=OFF \
  -DTV_BUILD_DATA=OFF -DTV_BUILD_BENCH=OFF -DTV_DATA_DIR="$PWD/build/data" >/dev/null
cmake --build build-fuzz -j "$jobs"
# From the committed seeds alone each time, so that a grown corpus cannot lengthen the run.
rm -rf build-fuzz/fuzz-ci
bash scripts/fuzz.sh build-fuzz "${TV_FUZZ_SECONDS:-60}" 2 build-fuzz/fuzz-ci

# The game alone in Debug (-O0, no sanitizers), and the Debian package's game (-O3 with the
# distribution's hardening flags), for the comparison of the builds' play.
cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug -DTV_BUILD_TESTS=OFF -DTV_BUILD_DATA=OFF -DTV_BUILD_BENCH=OFF \
  -DTV_DATA_DIR="$PWD/build/data" >/dev/null
cmake --build build-debug -j "$jobs" --target tarvoss
rm -rf build-deb/root build-deb/game
dpkg-deb -x "$(ls build-deb/tarvoss_*_*.deb)" build-deb/root
mkdir -p build-deb/game
ln -s ../root/usr/games/tarvoss build-deb/game/tarvoss
bash scripts/determinism.sh build/data build build-deb/game build-debug build-asan build-fuzz
