#!/usr/bin/env bash
# Runs a command in a network namespace of its own with only the loopback up, so whatever it
# sends, broadcasts too, never leaves it:  bash scripts/in_netns.sh PROGRAM ARGS...
# Exits 77 (a skip for ctest) where no namespace can be made; the command gets 60 s
# (TV_NETNS_TIMEOUT: another number).
set -euo pipefail
command -v ip >/dev/null || { echo "in_netns: no ip (iproute2) to bring the loopback up" >&2; exit 77; }
if unshare --net true 2>/dev/null; then
    enter=(unshare --net)
elif unshare --user --map-root-user --net true 2>/dev/null; then
    enter=(unshare --user --map-root-user --net)
else
    echo "in_netns: no network namespace can be made here (unshare refused)" >&2
    exit 77
fi
export TV_IN_NETNS=1
exec timeout "${TV_NETNS_TIMEOUT:-60}" "${enter[@]}" bash -c 'ip link set lo up && exec "$@"' in_netns "$@"
