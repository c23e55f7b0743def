#!/usr/bin/env bash
# Regenerates every screenshot of this folder from a built tree:
#   cmake -S . -B build && cmake --build build -j8 && bash docs/screenshots/make.sh
# BUILD=dir picks another build folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${BUILD:-$root/build}"
game="$build/tarvoss"
data="$build/data"
[[ -x "$game" ]] || { echo "make.sh: no $game (build first)" >&2; exit 1; }
[[ -d "$data" ]] || { echo "make.sh: no data folder $data (build with TV_BUILD_DATA=ON)" >&2; exit 1; }
cd "$here"
for script in scripts/*.tvs; do
    echo "== $script"
    "$game" --headless --data "$data" --script "$script" > /dev/null
done
# Parts of some at twice the size with sharp pixels, as a large screen shows them.
mkdir -p x2
zoom=../assets/ingame/zoom.py
python3 "$zoom" base.png x2/base_flag.png 200 20 300 225
python3 "$zoom" factory.png x2/factory_flag.png 250 100 300 225
python3 "$zoom" statistics.png x2/statistics_flags.png 140 40 200 460
python3 "$zoom" fight.png x2/fight.png 150 120 400 300
for png in *.png x2/*.png; do
    size=$(stat -c %s "$png")
    (( size < 2000000 )) || { echo "make.sh: $png is $size bytes" >&2; exit 1; }
done
ls -l *.png x2/*.png
