#!/usr/bin/env bash
# The network soak: three players of one game on the loopback address for an hour of play
# (180,000 ticks), with a tenth of the datagrams lost each way and 100 ms of delay
# (tests/net/lockstep.sh's lossy case), in a sanitizer build. Every player's resident memory is
# sampled into OUT/rss.txt (seconds since the start, pid, kB); memory that keeps growing fails,
# as in scripts/soak.sh: more than 10 % (and 20 MB) above the memory after the first tenth.
#   scripts/net_soak.sh BUILD DATA OUT [TICKS] [SECONDS_BETWEEN_SAMPLES]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "$1")"
data="$2"
out="$3"
ticks="${4:-180000}"
every="${5:-15}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}:quarantine_size_mb=8
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
: > "$out/rss.txt"
start=$(date +%s)
(
    while true; do
        for pid in $(pgrep -f -x "$build/tarvoss --headless .*" || true); do
            rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
            [[ -n "$rss" ]] && echo "$(( $(date +%s) - start )) $pid $rss" >> "$out/rss.txt"
        done
        sleep "$every"
    done
) &
sampler=$!
trap 'kill $sampler 2>/dev/null || true' EXIT
# An hour of play takes about ten minutes here under AddressSanitizer (and the replays' checks
# as long again); the players' own bound is made to match. No ending stops the play.
rc=0
TV_NET_ENDLESS=1 TV_NET_PLAYER_TIMEOUT=3300 bash tests/net/lockstep.sh "$build/tarvoss" "$data" lossy "$ticks" \
    "$build/tests/tarvoss_udp_delay" > "$out/log.txt" 2>&1 || rc=$?
kill $sampler 2>/dev/null || true
cat "$out/log.txt"
echo "net_soak: exit $rc after $(( $(date +%s) - start )) s"
[[ $rc -eq 0 ]] || exit $rc
# The players' memory: after the first tenth of the run and at its end.
status=0
for pid in $(awk '{print $2}' "$out/rss.txt" | sort -u); do
    awk -v p="$pid" '$2 == p {print $3}' "$out/rss.txt" > "$out/rss-$pid.txt"
    n=$(wc -l < "$out/rss-$pid.txt")
    (( n >= 10 )) || continue
    early=$(sed -n "$(( n / 10 + 1 ))p" "$out/rss-$pid.txt")
    last=$(tail -1 "$out/rss-$pid.txt")
    echo "net_soak: player $pid: $early kB after the first tenth, $last kB at the end ($n samples)"
    if (( last > early + early / 10 && last > early + 20480 )); then
        echo "net_soak: player $pid's memory kept growing" >&2
        status=1
    fi
done
exit $status
