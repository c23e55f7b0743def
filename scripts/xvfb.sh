# Sourced by the window checks: waiting with a bound, and an X server of their own. The caller
# defines `fail`, an array `pids` its clean-up ends, and `work`, its folder.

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
