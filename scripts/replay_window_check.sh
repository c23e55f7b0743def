#!/usr/bin/env bash
# A game played in a real window (Xvfb, xdotool, SDL's dummy audio) is recorded as it goes and
# plays again headless to the same game: the quick start, a few clicks on the map, the run ended
# by --quit-after; the replay that --record named and the one the replays folder kept must both
# verify, and their final hash is the one the window game had at its end (the replay's close).
# Then the replay is watched in a window at 16x and as fast as the machine can, each to its end
# and the verified hash well before the run's end.
#   bash scripts/replay_window_check.sh [BUILD]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvoss-replay.XXXXXX")"
source "$root/scripts/xvfb.sh" replay_window_check

game="$build/tarvoss"
data="$build/data"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"
start_xvfb

SDL_AUDIODRIVER=dummy "$game" --data "$data" --window --record "$work/game.tvr" --quit-after 30000 >"$work/game.txt" 2>&1 &
game_pid=$!
pids+=($game_pid)
wait_for 30 xdotool search --onlyvisible --name "^Tarvoss$" || fail "no game window appeared"
wid="$(xdotool search --onlyvisible --name '^Tarvoss$' | head -1)"
# Past the title, the quick start, then a base and its construction areas and the map again.
sleep 10
for try in 1 2 3; do click_at 300 280; sleep 1; done
for xy in "400 300" "405 467" "150 200" "150 330" "650 440" "300 300" "500 200"; do
    click_at $xy
    sleep 0.7
done
wait "$game_pid" || fail "the window game failed"
pids=("${pids[@]:0:1}")
[[ -s "$work/game.tvr" ]] || fail "--record wrote no replay"
kept=("$work"/share/tarvoss/replays/*.tvr)
[[ -s "${kept[0]}" ]] || fail "the replays folder kept no replay"
for r in "$work/game.tvr" "${kept[0]}"; do
    "$game" --headless --data "$data" --replay "$r" --verify >"$work/verify.txt" 2>&1 ||
        { cat "$work/verify.txt" >&2; fail "$(basename "$r") does not play again to the same game"; }
    log "$(basename "$r"): $(tr '\n' ' ' < "$work/verify.txt")"
done
cmp -s <(grep hash "$work/verify.txt") <("$game" --headless --data "$data" --replay "$work/game.tvr" --verify | grep hash) ||
    fail "the two replays of one game end on different hashes"
verified="$(sed -n 's/^hash: //p' "$work/verify.txt")"

# Watched: the plate's speed chosen a second in, then the run ends 7 s later; 30 s of play take
# under 2 s at 16x, and less as fast as the machine can.
for speed in "16x 200" "max 244"; do
    set -- $speed
    SDL_AUDIODRIVER=dummy "$game" --data "$data" --window --replay "$work/game.tvr" --quit-after 8000 \
        >"$work/game.txt" 2>&1 &
    game_pid=$!
    pids+=($game_pid)
    wait_for 30 xdotool search --onlyvisible --name "^Tarvoss$" || fail "no window watched the replay"
    wid="$(xdotool search --onlyvisible --name '^Tarvoss$' | head -1)"
    sleep 1
    click_at "$2" 536
    wait "$game_pid" || fail "the window watching at $1 failed"
    pids=("${pids[@]:0:1}")
    line="$(grep '^replay watched:' "$work/game.txt")" || fail "the window watching at $1 said nothing of it"
    read -r _ _ position _ length _ _ hash <<<"$line"
    [[ "$position" == "$length" ]] || fail "watched at $1: $position of $length steps in the run"
    [[ "$hash" == "$verified" ]] || fail "watched at $1 to the end, hash $hash, not the verified $verified"
    log "watched at $1: $position steps to hash $hash"
done
log "passed"
