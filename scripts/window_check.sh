#!/usr/bin/env bash
# The installed game in a real window, as a player meets it: an X server (Xvfb) with a window
# manager (openbox), SDL's dummy audio driver, and xdotool for the hands. It passes the title,
# picks the quick start in the main menu and checks the map view in a screenshot of the window
# (the side bar as the headless game draws it), the window's icon, and edge scrolling: the view
# moves with the pointer on the window's edge and stays put once the pointer has left the window;
# an arrow key scrolls it too, and F12 writes a picture of 800 x 600 into the pictures folder.
#   bash scripts/window_check.sh [BUILD [SCREENSHOT]]       (TV_NO_WM=1: without the window manager)
# BUILD defaults to build; the map view's screenshot is copied to SCREENSHOT when given.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
keep="${2:-}"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvoss-window.XXXXXX")"
source "$root/scripts/xvfb.sh" window_check

cmake --install "$build" --prefix "$work/prefix" >/dev/null
# A settings file of its own: the player's could ask for full screen or another size; and a data
# home of its own for the replays every game leaves.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" XDG_PICTURES_DIR="$work/pictures"
game="$work/prefix/bin/tarvoss"

start_xvfb
# Openbox runs its start-up command once it manages windows; a window mapped before that can
# wait for ever inside SDL for the window manager to show it. TV_NO_WM=1: a bare X server.
if [[ "${TV_NO_WM:-0}" == 1 ]]; then
    log "no window manager"
else
    openbox --startup "touch $work/wm-ready" >"$work/openbox.txt" 2>&1 &
    pids+=($!)
    wait_for 20 test -e "$work/wm-ready" || fail "openbox did not start: $(cat "$work/openbox.txt")"
fi

mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && exec env -u TARVOSS_DATA SDL_AUDIODRIVER=dummy "$game" --window >"$work/game.txt" 2>&1) &
game_pid=$!
pids+=($game_pid)
wait_for 30 xdotool search --onlyvisible --name "^Tarvoss$" || { [[ -n "${TV_DEBUG:-}" ]] && gdb -batch -ex "thread apply all bt" -p "$(pgrep -P $game_pid || echo $game_pid)" 2>&1 | grep -E '^#|Thread' | head -60; }
wait_for 1 xdotool search --onlyvisible --name "^Tarvoss$" || fail "no game window appeared on $DISPLAY (windows: $(xdotool search --name . 2>&1 | tr "\n" " "))"
wid="$(xdotool search --onlyvisible --name '^Tarvoss$' | head -1)"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[[ "$WIDTH" == 800 && "$HEIGHT" == 600 ]] || fail "the window is $WIDTH x $HEIGHT, not 800 x 600"
# The icon is set just after the window opens.
wait_for 10 sh -c "xprop -id '$wid' _NET_WM_ICON | grep -q 'Icon (64 x 64)'" || fail "the window has no icon"
# A desktop ties the window to its entry by the class (the entry's StartupWMClass).
wm_class="$(sed -n 's/^StartupWMClass=//p' "$work"/prefix/share/applications/*.desktop)"
xprop -id "$wid" WM_CLASS | grep -qF "\"$wm_class\"" \
    || fail "the window's class, $(xprop -id "$wid" WM_CLASS), is not the desktop entry's '$wm_class'"
log "window $WIDTH x $HEIGHT at $X, $Y with its icon, of class $wm_class"

shot() { import -window "$wid" "$work/$1.png" || fail "no screenshot of the window"; }
# Pixels (in percent) that differ between the map areas of two screenshots, left of the side bar
# and below the top bar.
map_diff() {
    local n
    n="$(compare -metric AE -fuzz 4% "$work/$1.png[600x380+20+60]" "$work/$2.png[600x380+20+60]" null: 2>&1 || true)"
    echo $(( ${n%%.*} * 100 / (600 * 380) ))
}

# The same steps headless draw the reference of the side bar's frame (not the radar inside it).
cat > "$work/ref.tvs" <<TVS
ms 10000
mouse 300 280
frames 15
click
mouse 400 300
frames 150
screenshot $work/ref.png
TVS
(cd "$work/elsewhere" && "$game" --headless --script "$work/ref.tvs" >"$work/ref.txt" 2>&1) || fail "the headless reference failed"
# Frame pixels of the side bar that differ from the headless game's (of 9088).
sidebar_diff() {
    local strip n bad=0
    for strip in 150x16+650+450 150x16+650+584 16x150+650+450 16x150+784+450; do
        n="$(compare -metric AE -fuzz 4% "$work/$1.png[$strip]" "$work/ref.png[$strip]" null: 2>&1 || true)"
        bad=$((bad + ${n%%.*}))
    done
    echo "$bad"
}

# The title ends after two slow ticks of 4 s, then fades; ".Продолжить" in the main menu is the
# quick start. A click on the title does nothing, so a slow start-up only costs another try.
sleep 9
bad=9088
for try in 1 2 3 4 5 6 7 8; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the map view"
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
    click_at 300 280
    xdotool mousemove --window "$wid" 400 300
    sleep 3
    shot map
    bad="$(sidebar_diff map)"
    ((bad < 400)) && break
done
((bad < 400)) || fail "the window shows no side bar after $try tries ($bad of 9088 frame pixels differ from the headless game's)"
log "the map view shows the side bar after $try click(s) ($bad of 9088 frame pixels differ)"
[[ -n "$keep" ]] && cp "$work/map.png" "$keep"

# What moves by itself (cars, units, water) with the pointer still: the noise of the measure.
sleep 1
shot still
noise="$(map_diff map still)"
# The pointer on the window's right edge scrolls the view: briefly, to leave room for the next check.
xdotool mousemove --window "$wid" 799 300
sleep 0.3
xdotool mousemove --window "$wid" 400 300
sleep 0.5
shot edge
moved="$(map_diff still edge)"
((moved > noise + 20)) || fail "the pointer on the edge did not scroll the view ($moved% changed, $noise% by itself)"
log "the pointer on the window's edge scrolls the view ($moved% of the map changed, $noise% by itself)"

# Through the edge and out of the window in one move: the last position inside is on the border,
# and the view must stay where it is all the same.
xdotool mousemove --window "$wid" 799 300 mousemove $((X + WIDTH + 150)) $((Y + 300))
sleep 2
shot out
outside="$(map_diff edge out)"
((outside <= noise + 20)) || fail "the view scrolls with the pointer outside the window ($outside% changed, $noise% by itself)"
log "the view stays put with the pointer outside the window ($outside% changed, $noise% by itself)"

# The keys as a player presses them: a real key press through the X server.
xdotool mousemove --window "$wid" 400 300
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
sleep 1
shot before_key
xdotool keydown Left
sleep 0.3
xdotool keyup Left
sleep 0.5
shot after_key
moved="$(map_diff before_key after_key)"
((moved > noise + 20)) || fail "the Left key did not scroll the view ($moved% changed, $noise% by itself)"
log "the Left key scrolls the view ($moved% of the map changed, $noise% by itself)"
xdotool key F12
wait_for 10 sh -c "ls '$XDG_PICTURES_DIR'/tarvoss/tarvoss-*.png" || fail "F12 wrote no picture into $XDG_PICTURES_DIR/tarvoss"
picture="$(ls "$XDG_PICTURES_DIR"/tarvoss/tarvoss-*.png | head -1)"
[[ "$(identify -format '%m %w x %h' "$picture")" == "PNG 800 x 600" ]] || fail "F12's $picture is no PNG of 800 x 600"
log "F12 wrote $(basename "$picture")"

kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the check"

# Without a window manager there is no frame to creep, and nothing moves the window.
if [[ "${TV_NO_WM:-0}" == 1 ]]; then
    log "passed"
    exit 0
fi

# The window opens where it was when the game ended, start after start: a window manager's title
# bar must not creep into the remembered place. SIGTERM ends the game as closing the window does.
place_of() {  # the inside's place of the game's window, as "X Y"
    local w
    w="$(xdotool search --onlyvisible --name '^Tarvoss$' | head -1)"
    eval "$(xdotool getwindowgeometry --shell "$w")"
    echo "$X $Y"
}
remembered() { sed -n 's/^window_[xy] = //p' "$XDG_CONFIG_HOME/tarvoss/settings.ini" | tr '\n' ' ' | sed 's/ $//'; }
end_game() {
    kill -TERM "$game_pid"
    wait_for 10 sh -c "! kill -0 $game_pid" || fail "the game did not end on SIGTERM"
}
# Moved by the player first, so that there is a place to remember.
xdotool windowmove "$wid" 100 150
sleep 1.5
first="$(place_of)"
end_game
kept="$(remembered)"
[[ -n "$kept" ]] || fail "the moved window's place is not in the settings file"
for start in 2 3; do
    (cd "$work/elsewhere" && exec env -u TARVOSS_DATA SDL_AUDIODRIVER=dummy "$game" --window >"$work/game.txt" 2>&1) &
    game_pid=$!
    pids+=($game_pid)
    wait_for 30 xdotool search --onlyvisible --name "^Tarvoss$" || fail "no window on start $start"
    sleep 1.5
    now="$(place_of)"
    [[ "$now" == "$first" ]] || fail "start $start opened the window at $now, not where it was, $first"
    end_game
    [[ "$(remembered)" == "$kept" ]] || fail "start $start left $(remembered) in the settings file, not $kept"
done
log "the window opens where it was, $first, over two more starts"
log "passed"
