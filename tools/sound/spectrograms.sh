#!/usr/bin/env bash
# Redraws docs/assets/sound/: spectrograms of the seven effects the game plays and of every track.
# Usage: tools/sound/spectrograms.sh [build dir]   (after the data folder has been built)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
wav=$(mktemp -d)
trap 'rm -rf "$wav"' EXIT
"$build/tools/sound/tarvoss-sound" --out "$build/data" --wav "$wav" >/dev/null
out=docs/assets/sound
mkdir -p "$out"
declare -A fx=([01]=unit_blown_apart [02]=demolition_blast [07]=rocket_launch [09]=machine_gun_burst
               [13]=nuke_launch [14]=laser [15]=cannon)
for i in "${!fx[@]}"; do
  sox "$wav/fx$i.wav" -n spectrogram -x 600 -y 257 -t "effect $i: ${fx[$i]}" -o "$out/fx${i}_${fx[$i]}.png"
done
for t in a1 b1 b2 b3 b4 b5 b6 b7 b8; do
  sox "$wav/$t.wav" -n remix - spectrogram -x 900 -y 257 -z 90 -t "mp3/$t.mp3" -o "$out/$t.png"
done
echo "spectrograms in $out"
