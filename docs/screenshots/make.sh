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
rm -rf saves  # the save folder of saves.tvs
for script in scripts/*.tvs; do
    echo "== $script"
    "$game" --headless --data "$data" --script "$script" > /dev/null
done
rm -rf saves
for png in *.png; do
    size=$(stat -c %s "$png")
    (( size < 2000000 )) || { echo "make.sh: $png is $size bytes" >&2; exit 1; }
done
ls -l *.png
