#!/usr/bin/env bash
# Runs every committed scenario script against a build and lists a checksum of everything the
# runs write (dumps, cells and screenshots), so two trees can be compared file for file:
#   bash scripts/outputs.sh build /tmp/before > /tmp/before.sha
#   ...change...
#   bash scripts/outputs.sh build /tmp/after > /tmp/after.sha && diff /tmp/before.sha /tmp/after.sha
# Scripts with @OUT@ write into their own folder under OUTDIR; the others run in a copy of their
# folder, as their make.sh runs them. SKIP_LONG=1 leaves out the runs of several game weeks.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: outputs.sh BUILD OUTDIR}" && pwd)"
out="${2:?usage: outputs.sh BUILD OUTDIR}"
game="$build/tarvoss"
data="$build/data"
rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

mapfile -t scripts < <(cd "$root" && git ls-files '*.tvs' | sort)
pids=()
for rel in "${scripts[@]}"; do
    case "$rel" in *weeks*) [[ -n "${SKIP_LONG:-}" ]] && continue ;; esac
    dir="$out/$(dirname "$rel")/$(basename "$rel" .tvs)"
    mkdir -p "$dir"
    sed "s|@OUT@|$dir|g" "$root/$rel" > "$dir/run.tvs"
    (cd "$dir" && "$game" --headless --data "$data" --script run.tvs > stdout.txt 2> stderr.txt \
        || echo "exit $?" >> stderr.txt) &
    pids+=($!)
    if (( ${#pids[@]} >= $(nproc) )); then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
wait
cd "$out"
find . -type f ! -name run.tvs -print0 | sort -z | xargs -0 sha256sum
