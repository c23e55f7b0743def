#!/usr/bin/env bash
# Regenerates every screenshot of this folder from a built tree:
#   cmake -S . -B build && cmake --build build -j8 && bash docs/screenshots/make.sh
# BUILD=dir picks another build folder. Each scene is taken in Russian (the original, in this
# folder and ui/) and again in every language of po/LINGUAS (in LL/ and ui/LL/).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${BUILD:-$root/build}"
game="$build/tarvoss"
data="$build/data"
[[ -x "$game" ]] || { echo "make.sh: no $game (build first)" >&2; exit 1; }
[[ -d "$data" ]] || { echo "make.sh: no data folder $data (build with TV_BUILD_DATA=ON)" >&2; exit 1; }
languages=$(sed 's/#.*//' "$root/po/LINGUAS" | tr -s ' \t' '\n\n' | grep -v '^$' || true)

# The scripts of scripts/ write their screenshots into the working folder.
shots() {  # FOLDER LANG
    mkdir -p "$1"
    rm -rf "$1/saves" "$1/autosaves"  # the save folders of saves.tvs, autosave.tvs and colours.tvs
    # The replays folder of replays.tvs: the committed duel games under names of a date.
    rm -rf "$1/replays" && mkdir -p "$1/replays"
    cp "$root/tests/replays/duel_victory.tvr" "$1/replays/2024-05-02_18-30-00_duel.tvr"
    cp "$root/tests/replays/duel_defeat.tvr" "$1/replays/2024-05-01_20-15-00_duel.tvr"
    cp "$root/tests/replays/custom_duel.tvr" "$1/replays/2024-04-30_09-00-00_duel.tvr"
    touch "$1/replays/2024-05-02_18-30-00_duel.tvr.keep"
    for script in "$here"/scripts/*.tvs; do
        echo "== $2 $(basename "$script")"
        (cd "$1" && "$game" --headless --data "$data" --lang "$2" --script "$script" > /dev/null)
    done
    rm -rf "$1/saves" "$1/autosaves" "$1/replays"
}
# The screens of the committed playthrough: its pictures only, not its dumps.
playthrough() {  # FOLDER LANG
    local tmp
    tmp="$(mktemp -d)"
    sed "s|@OUT@|$tmp|g" "$root/tests/scenarios/playthrough.tvs" > "$tmp/run.tvs"
    echo "== $2 playthrough"
    "$game" --headless --data "$data" --lang "$2" --script "$tmp/run.tvs" > /dev/null
    mkdir -p "$1"
    cp "$tmp"/*.png "$1/"
    rm -rf "$tmp"
}

shots "$here" ru
playthrough "$here/ui" ru
for ll in $languages; do
    shots "$here/$ll" "$ll"
    playthrough "$here/ui/$ll" "$ll"
done
# Parts of some at twice the size with sharp pixels, as a large screen shows them.
mkdir -p "$here/x2"
zoom="$here/../assets/ingame/zoom.py"
python3 "$zoom" "$here/base.png" "$here/x2/base_flag.png" 200 20 300 225
python3 "$zoom" "$here/factory.png" "$here/x2/factory_flag.png" 250 100 300 225
python3 "$zoom" "$here/statistics.png" "$here/x2/statistics_flags.png" 140 40 200 460
python3 "$zoom" "$here/fight.png" "$here/x2/fight.png" 150 120 400 300
for png in "$here"/*.png "$here"/ui/*.png "$here"/*/*.png "$here"/ui/*/*.png; do
    [[ -f "$png" ]] || continue
    size=$(stat -c %s "$png")
    (( size < 2000000 )) || { echo "make.sh: $png is $size bytes" >&2; exit 1; }
done
ls -l "$here"/*.png "$here"/ui/*.png
