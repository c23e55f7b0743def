#!/usr/bin/env bash
# Two windows of one network game, as two players meet it on a local network: inside a network
# namespace of its own (scripts/in_netns.sh: the loopback alone, so the host's beacon reaches no
# other machine), an X server (Xvfb), SDL's dummy audio and xdotool for the hands. Window A hosts,
# window B finds the game in its list of the local network's games and joins, marks itself ready
# and says a line; A changes the starting resources and starts; both then play the game.
#   bash scripts/net_window_check.sh [BUILD [LOBBY.png GAME.png]]
# The screenshots of A's lobby and of both windows in the game are copied when given.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [[ -z "${TV_IN_NETNS:-}" ]]; then
    TV_NETNS_TIMEOUT=180 exec bash "$root/scripts/in_netns.sh" bash "$0" "$@"
fi
build="$(cd "${1:-$root/build}" && pwd)"
keep_lobby="${2:-}" keep_game="${3:-}"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvoss-netwin.XXXXXX")"
source "$root/scripts/xvfb.sh" net_window_check

game="$build/tarvoss"
data="$build/data"
start_xvfb 1700x700x24

declare -A wid
start() {  # NAME X: a game of its own settings and data home, its window at X
    mkdir -p "$work/$1/config/tarvoss"
    printf '[game]\nfullscreen = 0\nwindow_x = %d\nwindow_y = 0\nwindow_w = 800\nwindow_h = 600\n' "$2" \
        >"$work/$1/config/tarvoss/settings.ini"
    XDG_CONFIG_HOME="$work/$1/config" XDG_DATA_HOME="$work/$1/share" TARVOSS_LAN_BROADCAST=127.255.255.255 \
        SDL_AUDIODRIVER=dummy "$game" --data "$data" --window --lang en >"$work/game-$1.txt" 2>&1 &
    local pid=$!
    pids+=($pid)
    # xdotool's --pid and --name together match either: the window's own pid tells them apart.
    local w t
    for t in $(seq 150); do
        for w in $(xdotool search --onlyvisible --name '^Tarvoss$' 2>/dev/null); do
            xprop -id "$w" _NET_WM_PID | grep -q "= $pid\$" && wid[$1]="$w"
        done
        [[ -n "${wid[$1]:-}" ]] && return
        sleep 0.2
    done
    fail "no window of game $1"
}
# The player's hand on window NAME: the pointer there, the window focused, then a click.
# A window without the focus draws no frames (its game goes on), so the hand focuses it first.
click() {  # NAME X Y
    xdotool windowfocus "${wid[$1]}" 2>/dev/null || true
    xdotool mousemove --window "${wid[$1]}" "$2" "$3"
    sleep 0.4
    xdotool click 1
    sleep 0.4
}
typein() {  # NAME TEXT: into the focused field of window NAME, after clearing it
    xdotool windowfocus "${wid[$1]}" 2>/dev/null || true
    xdotool key --delay 30 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    xdotool type --delay 60 "$2"
    sleep 0.4
}
shot() { import -window "${wid[$1]}" "$work/$2.png" || fail "no screenshot of window $1"; }
# Pixels (in percent) of the menus' plate that differ between two screenshots: the world behind
# it moves by itself.
differs() {
    local n
    n="$(compare -metric AE -fuzz 4% "$work/$1.png[480x300+160+200]" "$work/$2.png[480x300+160+200]" null: 2>&1 || true)"
    echo $(( ${n%%.*} * 100 / (480 * 300) ))
}

start A 0
start B 850
# A window's world stands while it has no focus, its title too: a click passes the title.
sleep 2
for n in A B; do
    click "$n" 400 560
    sleep 1
done
click A 300 330    # .Network
click A 300 230    # host a game
typein A "Anna"
click A 500 490    # host
log "A hosts"
click B 300 330
click B 300 280    # join a game
click B 400 238    # the name field
typein B "Boris"
# The host's beacon comes once a second: its line in B's list of the local network's games.
found=0
for try in 1 2 3 4 5 6 7 8 9 10; do
    sleep 1
    shot B join
    click B 300 326
    click B 500 490    # join
    shot B joined
    if (( $(differs join joined) > 10 )); then found=1; break; fi
done
((found)) || { shot A hostA; fail "B found no game on the local network to join"; }
log "B joined the game it found on the local network"
sleep 1
click B 400 490    # ready
click B 300 470    # the chat line
typein B "hello"
xdotool key Return
click A 400 377    # the starting resources
sleep 1.5
click A 100 560    # away from every item, to redraw the lobby
shot A lobby
[[ -n "$keep_lobby" ]] && cp "$work/lobby.png" "$keep_lobby"
click A 500 490    # start
sleep 6
shot A gameA
shot B gameB
(( $(differs lobby gameA) > 30 )) || fail "A's window still shows the lobby, not the game"
(( $(differs joined gameB) > 30 )) || fail "B's window still shows the lobby, not the game"
for n in A B; do grep -q "error" "$work/game-$n.txt" && fail "game $n reported an error"; done
if [[ -n "$keep_game" ]]; then
    convert "$work/gameA.png" "$work/gameB.png" +append "$keep_game"
fi
log "both windows play the game A started"
log "passed"
