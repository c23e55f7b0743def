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
ls -l "$here"/*.png | awk '$5 > 2000000 { print "too large: " $9; bad = 1 } END { exit bad }'
