#!/usr/bin/env bash
# Compares the outputs of tests/scenarios/determinism.tvs across builds: every build must write
# the same bytes. A build whose test suite ran has them in BUILD/determinism/run1; for any other
# build (the fuzz build has no tests) the script runs its game.
#   scripts/determinism.sh DATA BUILD...
set -euo pipefail
cd "$(dirname "$0")/.."
data=$1
shift
first=""
status=0
for b in "$@"; do
    out="$b/determinism/run1"
    if [ ! -f "$out/play_120s.json" ]; then
        mkdir -p "$out"
        sed "s|@OUT@|$PWD/$out|g" tests/scenarios/determinism.tvs > "$out/determinism.tvs"
        "$b/tarvoss" --headless --data "$data" --script "$out/determinism.tvs" > "$out/log.txt" 2>&1
    fi
    sums=$(cd "$out" && sha256sum play_*)
    if [ -z "$first" ]; then
        first=$sums
        firstBuild=$b
    elif [ "$sums" != "$first" ]; then
        echo "determinism: $b writes other bytes than $firstBuild:"
        diff <(echo "$first") <(echo "$sums") || true
        status=1
    fi
done
[ $status -eq 0 ] && echo "determinism: the same bytes in $*"
exit $status
