#!/usr/bin/env bash
# Takes the in-game robot screenshots of this folder from a built tree.
# Usage: docs/assets/ingame/make.sh [BUILD_DIR]   (default build; needs BUILD_DIR/tarvoss and BUILD_DIR/data)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../../build}" && pwd)
python3 "$here/gen_scripts.py"
cd "$here"  # the scripts write their screenshots next to themselves
for script in *.tvs; do
  "$build/tarvoss" --headless --data "$build/data" --script "$script"
done
# Parts of some at twice the size with sharp pixels, as a large screen shows them.
mkdir -p x2
for g in grass earth sand stone snow; do python3 zoom.py ground_$g.png x2/ground_$g.png 200 150 400 300; done
python3 zoom.py roads_a.png x2/roads_a.png 280 130 400 300
python3 zoom.py fire_frames_late_foot1.png x2/fire_frames_late_foot1.png 0 150 400 300
python3 zoom.py fire_frames_late_b_foot1.png x2/fire_frames_late_b_foot1.png 0 60 400 300
python3 zoom.py battle_foot1_b.png x2/battle_foot1_b.png 200 150 400 300
ls -l "$here"/*.png "$here"/x2/*.png | awk '$5 > 2000000 { print "too large: " $9; bad = 1 } END { exit bad }'
