#!/usr/bin/env bash
# Records the campaign's replays again: for every mission NN a won game (NN-win.tvs) and a lost
# one (NN-lose.tvs) into NN-win.rep and NN-lose.rep, each script started with `record`. Every
# script names a progress folder of its own in the working folder (`campaign progress`), so that a
# won mission is never kept in the player's campaign.ini.
#   bash tests/replays/campaign/make.sh [BUILD]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for s in "$here"/*.tvs; do
    name="$(basename "$s" .tvs)"
    { echo "record $here/$name.rep"; cat "$s"; } > "$work/$name.tvs"
    (cd "$work" && "$build/tarvoss" --headless --data "$build/data" --script "$name.tvs" > "$work/$name.log" 2>&1) ||
        { cat "$work/$name.log"; exit 1; }
    echo "make.sh: $name.rep $("$build/tarvoss" --headless --data "$build/data" --replay "$here/$name.rep" --verify | grep result)"
done
