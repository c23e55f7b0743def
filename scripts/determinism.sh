#!/usr/bin/env bash
# Compares the outputs of tests/scenarios/determinism.tvs across builds: every build must write
# the same bytes. A build whose test suite ran has them in BUILD/determinism/run1; for any other
# build (the fuzz build has no tests) the script runs its game. The first build's game runs once
# more with the C library told that the processor lacks AVX, AVX2, FMA and SSE4.2, so that the
# library takes its plain routines (the game itself picks no instruction set at run time).
#   scripts/determinism.sh DATA BUILD...
set -euo pipefail
cd "$(dirname "$0")/.."
data=$1
shift

play() {  # build, output folder, extra environment
    local b=$1 out=$2
    mkdir -p "$out"
    sed "s|@OUT@|$PWD/$out|g" tests/scenarios/determinism.tvs > "$out/determinism.tvs"
    env ${3:+"$3"} "$b/tarvoss" --headless --data "$data" --script "$out/determinism.tvs" > "$out/log.txt" 2>&1
}

outs=()
for b in "$@"; do
    [ -f "$b/determinism/run1/play_120s.json" ] || play "$b" "$b/determinism/run1"
    outs+=("$b/determinism/run1")
done
play "$1" "$1/determinism/plain-isa" "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX,-AVX2,-FMA,-SSE4_2"
outs+=("$1/determinism/plain-isa")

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
