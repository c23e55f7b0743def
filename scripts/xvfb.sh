# Sourced by the window checks after they make their folder `work`:
#   source scripts/xvfb.sh NAME
# Their log and failure lines under NAME, the processes in `pids` ended and the folder removed at
# exit (TV_KEEP_WORK keeps it), waiting with a bound, an X server of their own and a click in
# the game's window.
check_name="${1:?usage: source xvfb.sh NAME}"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    [[ -n "${TV_KEEP_WORK:-}" ]] || rm -rf "$work"
}
trap cleanup EXIT
log() { echo "$check_name: $*"; }
# What the games wrote (game.txt, or game-NAME.txt for each of several) goes with the failure.
fail() {
    echo "$check_name: $*" >&2
    local f
    for f in "$work"/game.txt "$work"/game-*.txt; do [[ -f "$f" ]] && sed "s/^/  $(basename "$f" .txt): /" "$f" >&2; done
    exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local limit="$1" t=0
    shift
    until "$@" >/dev/null 2>&1; do
        sleep 0.2
        t=$((t + 1))
        ((t < limit * 5)) || return 1
    done
}

# The X server picks a free display itself and writes its number; DISPLAY names it after.
#   start_xvfb [SCREEN]   (default 1280x1024x24)
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp 3>"$work/display" >"$work/xvfb.txt" 2>&1 &
    pids+=($!)
    wait_for 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"
    export DISPLAY=":$(head -1 "$work/display")"
}

# A click at (X, Y) inside the game's window, $wid, the pointer let settle first.
click_at() {
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.3
    xdotool click 1
}
