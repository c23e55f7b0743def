# shellcheck shell=bash
# The -max_len of each fuzz target, for scripts/fuzz.sh and scripts/fuzz_coverage.sh (sourced).
fuzz_max_len() {
    case $1 in
        dxg) echo 65536 ;;
        script | recipe | listjson) echo 8192 ;;
        # Above a real save (115 KB packed), so that whole files are fuzzed (its mutator repacks them).
        save) echo 262144 ;;
        # Above the committed game's replay (294 KB), so that a whole recording is read.
        replay) echo 524288 ;;
        *) echo 4096 ;;
    esac
}
