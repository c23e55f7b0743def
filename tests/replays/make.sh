#!/usr/bin/env bash
# Records the committed replays again (after a change that plays the game otherwise on purpose):
# the custom games of this folder and the scenarios named below, each with `record` before its
# first line. The replays' test (tests/scenarios/replay_test.cpp) verifies every NAME.tvr here.
#   bash tests/replays/make.sh [BUILD]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
record() {  # name, script file
    { echo "record $here/$1.tvr"; sed "s|@OUT@|$work|g" "$2"; } > "$work/$1.tvs"
    (cd "$work" && "$build/tarvoss" --headless --data "$build/data" --script "$1.tvs" > "$work/$1.log" 2>&1) ||
        { cat "$work/$1.log"; exit 1; }
    echo "make.sh: $1.tvr"
}
for s in "$here"/custom_*.tvs; do record "$(basename "$s" .tvs)" "$s"; done
record quick_start "$root/tests/scenarios/playthrough.tvs"
record duel_victory "$root/tests/scenarios/duel_victory.tvs"
record duel_defeat "$root/tests/scenarios/duel_defeat.tvs"
record speed "$root/tests/scenarios/speed.tvs"
