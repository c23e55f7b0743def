#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while, two at a time, each over its committed seed
# corpus; new inputs and any finding go to a work folder, never into the repository. Fails when
# a target finds a crash, a hang or a leak, and names the input that shows it.
#   scripts/fuzz.sh BUILD SECONDS [PARALLEL] [WORK]
# BUILD is a build made with -DTV_FUZZ=ON (see scripts/test.sh); WORK keeps the grown corpora
# between runs (default BUILD/fuzz-work). TV_FUZZ_TARGETS names a file listing the targets to run,
# one a line (default: every target of the build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
parallel=${3:-2}
work=${4:-$build/fuzz-work}
mkdir -p "$work"

source scripts/fuzz_len.sh
run_one() {
    local name=$1 len
    len=$(fuzz_max_len "$name")
    mkdir -p "$work/$name/corpus" "$work/$name/findings"
    # -timeout: one input of any target finishes in well under a second; 30 s is a hang.
    if "$build/tests/fuzz/fuzz_$name" "$work/$name/corpus" "tests/fuzz/corpus/$name" \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=$len -print_final_stats=1 \
        -artifact_prefix="$work/$name/findings/" >"$work/$name/log" 2>&1; then
        echo "fuzz $name: $(grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units)' "$work/$name/log" | tr '\n' ' ')"
    else
        echo "fuzz $name: FINDING (log $work/$name/log)"
        grep -E 'ERROR|SUMMARY|Test unit written' "$work/$name/log" | head -5
        return 1
    fi
}
export -f run_one fuzz_max_len
export build seconds work
# A coverage build (scripts/fuzz_coverage.sh) would leave its profile in the repository.
export LLVM_PROFILE_FILE=${LLVM_PROFILE_FILE:-/dev/null}

status=0
xargs -P "$parallel" -I{} bash -c 'run_one {}' < "${TV_FUZZ_TARGETS:-$build/fuzz_targets.txt}" || status=1
exit $status
