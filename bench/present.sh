#!/usr/bin/env bash
# CPU time of the whole program per presented frame, in a window under Xvfb (Mesa's software
# OpenGL), for each scale mode at 1x and 2x: `perf stat` of a run of FRAMES frames less that of a
# run of 50, divided by the difference. Prints: scale mode ms-per-frame.
#   bash bench/present.sh [GAME [FRAMES [RUNS]]]     (the minimum of RUNS runs; env passes on)
# BY_TIME=1: runs of FRAMES x 20 ms instead (a game that does not count its frames; at 50 frames
# a second the same frames while the game keeps up).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/tarvoss}"
frames="${2:-500}"
runs="${3:-3}"
data="$(dirname "$game")/data"
[[ -d "$data" ]] || data="$root/build/data"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvoss-present.XXXXXX")"
Xvfb -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.txt" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")" SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" XDG_STATE_HOME="$work/state"
# CPU milliseconds of one run of $1 frames.
cpu() {
    local quit=60000
    [[ -n "${BY_TIME:-}" ]] && quit=$(($1 * 20))
    TARVOSS_QUIT_AFTER_PRESENTS="$1" perf stat -x, -e task-clock -o "$work/stat" \
        "$game" --window="$scale" --scale-mode "$mode" --data "$data" --quit-after "$quit" >/dev/null 2>&1
    awk -F, '/task-clock/ {print $1}' "$work/stat"
}
min() { sort -g | head -1; }
for scale in 1 2; do
    for mode in smooth sharp integer; do
        short="$(for _ in $(seq "$runs"); do cpu 50; done | min)"
        long="$(for _ in $(seq "$runs"); do cpu "$frames"; done | min)"
        awk -v s="$scale" -v m="$mode" -v a="$short" -v b="$long" -v n="$frames" \
            'BEGIN { printf "%dx %-8s %.3f ms a frame\n", s, m, (b - a) / (n - 50) }'
    done
done
