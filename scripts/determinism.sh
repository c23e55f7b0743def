#!/usr/bin/env bash
# Compares the outputs of tests/scenarios/determinism.tvs across builds: every build must write
# the same bytes. A build with the test suite has them in BUILD/determinism/run1, written by its
# Determinism test (run the suite first); for any other build (the fuzz and Release builds have
# no tests) the script runs its game afresh. The first build's game runs once more with the C
# library told that the processor has nothing past SSE2, so that the library takes its plain
# routines, and once on an emulated processor of baseline x86-64 (qemu-x86_64 -cpu qemu64), where
# the game's own routines chosen at run time (AVX2 blends, the path search) take their baseline
# forms too.
#   scripts/determinism.sh DATA BUILD...
set -euo pipefail
cd "$(dirname "$0")/.."
data=$1
shift

play() {  # build, output folder, extra environment, command to run the game under
    local b=$1 out=$2
    rm -rf "$out"
    mkdir -p "$out"
    sed "s|@OUT@|$PWD/$out|g" tests/scenarios/determinism.tvs > "$out/determinism.tvs"
    env ${3:+"$3"} ${4:-} "$b/tarvoss" --headless --data "$data" --script "$out/determinism.tvs" > "$out/log.txt" 2>&1
}

outs=()
for b in "$@"; do
    if [ -x "$b/tests/tarvoss_device_tests" ]; then
        [ -f "$b/determinism/run1/play_120s.json" ] || { echo "determinism: run the tests of $b first"; exit 1; }
        outs+=("$b/determinism/run1")
    else
        play "$b" "$b/determinism/play"
        outs+=("$b/determinism/play")
    fi
done
play "$1" "$1/determinism/plain-isa" "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX,-AVX2,-AVX512F,-FMA,-SSE4_1,-SSE4_2,-SSSE3"
outs+=("$1/determinism/plain-isa")
if command -v qemu-x86_64 >/dev/null; then
    play "$1" "$1/determinism/baseline-cpu" "" "qemu-x86_64 -cpu qemu64"
    outs+=("$1/determinism/baseline-cpu")
else
    echo "determinism: no qemu-x86_64 (package qemu-user): the baseline processor is not compared"
fi

first=$(cd "${outs[0]}" && sha256sum play_*)
status=0
for o in "${outs[@]:1}"; do
    sums=$(cd "$o" && sha256sum play_*)
    if [ "$sums" != "$first" ]; then
        echo "determinism: $o holds other bytes than ${outs[0]}:"
        diff <(echo "$first") <(echo "$sums") || true
        status=1
    fi
done
[ $status -eq 0 ] && echo "determinism: the same bytes in ${outs[*]}"
exit $status
