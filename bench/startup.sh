#!/usr/bin/env bash
# The whole program's start to its first title frame and out, headless: RUNS runs of each program
# named (default build/tarvoss), taken in turn so that the machine's load falls on all alike,
# pinned to CORES. Prints the least and the median wall time, CPU time of every thread and page
# faults of each program.
#   bash bench/startup.sh                                   # this tree, two cores
#   CORES=6 bash bench/startup.sh /tmp/before/tarvoss build/tarvoss
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${RUNS:-30}"
cores="${CORES:-0,1}"
data="${DATA:-$root/build/data}"
(($#)) || set -- "$root/build/tarvoss"
script="$(mktemp)"
trap 'rm -f "$script" "$script".*' EXIT
printf 'frames 1\n' > "$script"
uptime
for ((i = 0; i < runs; ++i)); do
    for ((p = 1; p <= $#; ++p)); do
        taskset -c "$cores" perf stat -e task-clock,page-faults -o "$script.stat" \
            "${!p}" --headless --data "$data" --script "$script" > /dev/null
        # perf's own elapsed time runs from the program's start to its end, not perf's.
        awk '/task-clock/ { gsub(",", "", $1); cpu = $1 } /page-faults/ { gsub(",", "", $1); faults = $1 }
             /time elapsed/ { wall = $1 * 1e6 } END { print wall, cpu, faults }' "$script.stat" >> "$script.$p"
    done
done
# The least and the median of column $1 of a program's runs.
least_median() { sort -n -k"$1" "$2" | awk -v k="$1" '{ v[NR] = $k } END { print v[1], v[int((NR + 1) / 2)] }'; }
for ((p = 1; p <= $#; ++p)); do
    read -r wall_least wall_median < <(least_median 1 "$script.$p")
    read -r cpu_least cpu_median < <(least_median 2 "$script.$p")
    read -r _ faults_median < <(least_median 3 "$script.$p")
    awk -v n="${!p}" -v wl="$wall_least" -v wm="$wall_median" -v cl="$cpu_least" -v cm="$cpu_median" -v f="$faults_median" \
        'BEGIN { printf "%s: wall least %.1f median %.1f ms; CPU least %.1f median %.1f ms; page faults median %d\n", n, wl / 1000, wm / 1000, cl, cm, f }'
done
