#!/usr/bin/env bash
# Runs tests/scenarios/soak.tvs.in with a build's game (a sanitizer build: build-asan or build-fuzz)
# and samples its resident memory every few seconds into OUT/rss.txt (seconds since the start,
# kB). Ends with the memory after the first tenth of the run and at the end; memory that keeps
# growing fails.
#   scripts/soak.sh BUILD DATA OUT [FRAMES] [SECONDS_BETWEEN_SAMPLES]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
data=$2
out=$3
frames=${4:-1000000}
every=${5:-10}
mkdir -p "$out"
out=$(cd "$out" && pwd)
sed -e "s|@OUT@|$out|g" -e "s|@FRAMES@|$frames|g" tests/scenarios/soak.tvs.in > "$out/soak.tvs"
# Freed memory that AddressSanitizer holds back would count as growth: its hold stays small.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}:quarantine_size_mb=8
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/tarvoss" --headless --data "$data" --script "$out/soak.tvs" > "$out/log.txt" 2>&1 &
pid=$!
start=$(date +%s)
: > "$out/rss.txt"
while kill -0 $pid 2>/dev/null; do
    rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(( $(date +%s) - start )) $rss" >> "$out/rss.txt"
    sleep "$every"
done
wait $pid && rc=0 || rc=$?
echo "soak: exit $rc after $(( $(date +%s) - start )) s, $(wc -l < "$out/rss.txt") samples"
[ $rc -eq 0 ] || { tail -20 "$out/log.txt"; exit 1; }
# Every frame must have played its tick: an ending that stopped the play would leave the rest
# of the run on a still screen.
ticks=$(grep -o '"Ticks": *[0-9]*' "$out/soak_end.json" | grep -o '[0-9]*$' || echo 0)
echo "soak: ${ticks} ticks of play in ${frames} frames"
if [ "$ticks" -lt "$frames" ]; then
    echo "soak: the play stopped before the end"
    exit 1
fi
# Memory after the first tenth (start-up and the first battles done) against the end.
n=$(wc -l < "$out/rss.txt")
early=$(sed -n "$(( n / 10 + 2 < n ? n / 10 + 2 : n ))p" "$out/rss.txt" | cut -d' ' -f2)
late=$(tail -1 "$out/rss.txt" | cut -d' ' -f2)
peak=$(cut -d' ' -f2 "$out/rss.txt" | sort -n | tail -1)
echo "soak: resident memory ${early} kB after a tenth, ${late} kB at the end, ${peak} kB at most"
# Flat: the end within 10 % (and 20 MB) of the early figure.
if [ "$late" -gt $(( early + early / 10 + 20480 )) ]; then
    echo "soak: memory grew"
    exit 1
fi
