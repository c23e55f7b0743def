#!/usr/bin/env bash
# Writes the contact sheets of every image list into docs/assets/ (each PNG kept under 2 MB).
# Usage: tools/assets/contact_sheets.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
dxg=$build/tools/dxg/tarvoss-dxg
data=$build/data
out=docs/assets
mkdir -p "$out"
sheet() {  # list, png, options...
  local list=$1 png=$2
  shift 2
  "$dxg" sheet "$data/$list" "$out/$png" "$@"
}
sheet land.dxg land.png --columns 12
sheet land.dxg land_families_x2.png --first 1 --count 21 --columns 7 --zoom 2
sheet woter.dxg woter.png --columns 7
for skin in foot1 foot2; do
  for k in 1 2 3 4; do  # one chassis a sheet: 8 headings (rows) x 21 frames, half size
    sheet $skin.dxg ${skin}_chassis$k.png --first $(((k - 1) * 168)) --count 168 --columns 21 --trim
  done
done
for g in 1 2 3 4 5; do  # 8 headings (rows) x 20 firing frames
  sheet GUN.dxg GUN_weapon$g.png --first $(((g - 1) * 160)) --count 160 --columns 20 --trim
done
for g in 1 2 3 4 5; do  # heading 1 at twice the size: flash, smoke, heat, the laser's beam
  sheet GUN.dxg GUN_weapon${g}_h1_x2.png --first $(((g - 1) * 160)) --count 20 --columns 10 --trim --zoom 2
done
sheet GUN.dxg GUN_equipment.png --first 800 --count 24 --columns 8 --trim --zoom 2
sheet colors.dxg colors.png --columns 16 --trim --zoom 2
sheet objesk.dxg objesk.png --columns 10
sheet anim_objesk.dxg anim_objesk.png --columns 5
sheet ico.dxg ico.png --columns 9 --max-cell 200
sheet ico.dxg ico_small.png --first 0 --count 38 --columns 10
sheet fires1.dxg fires1.png --columns 8 --trim --zoom 2
sheet boom1.dxg boom1_big.png --first 0 --count 20 --columns 10
sheet boom1.dxg boom1_small.png --first 20 --count 100 --columns 20
sheet flag.dxg flag.png --columns 20 --zoom 2
sheet menu.dxg menu.png --columns 4 --max-cell 400
sheet car.dxg car.png --columns 4 --zoom 2 --trim
ls -l "$out"/*.png | awk '$5 > 2000000 { print "too large: " $9; bad = 1 } END { exit bad }'
