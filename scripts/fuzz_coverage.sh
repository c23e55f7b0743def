#!/usr/bin/env bash
# What the fuzz targets reach: each target's corpus run once through a build with clang's
# source-based coverage, then the line and region coverage of the files that target is about, the
# regions of the routines among them that read its input, and how often chosen lines ran (a check
# no input reached shows 0).
#   scripts/fuzz_coverage.sh BUILD CORPORA OUT [TARGET[=PROGRAM]...]
# BUILD is made with -DTV_FUZZ=ON -DTV_COVERAGE=ON. CORPORA holds a folder for each target, as
# scripts/fuzz.sh's work folder does (NAME/corpus, or NAME itself); the committed seeds are run
# with it, as the fuzzer ran them. OUT keeps the profiles and each target's annotated sources.
# PROGRAM stands in for BUILD's fuzz_NAME (an older harness built against the same libraries).
# The targets default to those listed below; TV_FUZZ_MAX_LEN overrides each one's -max_len.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/fuzz_len.sh
build=$1
corpora=$2
out=$3
shift 3
profdata=${LLVM_PROFDATA:-llvm-profdata-14}
cov=${LLVM_COV:-llvm-cov-14}
cxxfilt=${CXXFILT:-c++filt}

# A target's sources; its marks, one a line: FILE:PATTERN=WHAT (PATTERN an awk regex of the line's
# source, WHAT after the last =).
sources() {
    case $1 in
        save) echo "src/app/saves.cpp src/app/fields.h" ;;
        replay) echo "src/app/replay.cpp" ;;
        net) echo "src/net/protocol.cpp" ;;
        session) echo "src/net/session.cpp src/net/protocol.cpp" ;;
        beacon) echo "src/net/discovery.cpp" ;;
        campaign) echo "src/app/campaign.cpp" ;;
        settings) echo "src/app/settings.cpp src/platform/keyboard.cpp src/ui/screen_keys.cpp" ;;
        catalogue) echo "src/formats/catalogue.cpp" ;;
        dxg) echo "src/formats/dxg.cpp tools/dxg/sheet.cpp" ;;
        inf | mapset) echo "src/world/mapfiles.cpp src/world/mission.cpp" ;;
        maptool) echo "src/world/mapfiles.cpp tools/map/check.cpp tools/map/overview.cpp tools/map/probe.cpp" ;;
        recipe) echo "tools/map/recipe.cpp tools/map/generate.cpp" ;;
        script) echo "src/app/runner.cpp" ;;
        *) echo "" ;;
    esac
}
# The routines of those sources that read the target's input (the rest write it, or run the game).
readers() {
    case $1 in
        save) echo 'BodyReader|DecodeBody|DecodeFile|Fields<.*BodyReader|CheckShell|CheckSave|CheckFile|CheckBody|UnplayableField|OutOfRange|Known|SizeMismatch|PackedStream|ParseSummary|ReadSummary' ;;
        replay) echo 'Inflate|ReadReplay|ReplayPlayer|::Le\(|::Fits\(|ApplySet|ApplyCall' ;;
        beacon) echo 'codeAnnouncement\(|PlainText|PutText' ;;
        campaign) echo 'OnValue|ParseCampaign|CampaignText' ;;
        settings) echo 'To(Int|Flag|Place|NetText)\(|TakeValue|OnValue|FormatSettings|ParseSettings|SameName|FindKeyboardKey|FindScancode|Trim|KeyBySettingName|FormatBinding|ParseBinding|BoundTo|BindChosenKey' ;;
    esac
}
marks() {
    case $1 in
        save)
            echo "src/app/saves.cpp:^const char\* UnplayableField=a whole body decoded, its values checked"
            echo "src/app/saves.cpp:^const char\* OutOfRange=the lines of SavedRanges"
            echo "src/app/saves.cpp:if \(outside\(ReadCell=a table's cells against their line"
            echo "src/app/saves.cpp:Say\\(lang, N_\\(\"неверное значение поля=a decoded value refused naming its field"
            echo "src/app/saves.cpp:Say\\(lang, N_\\(\"лишние данные в конце=bytes after the last section refused"
            echo "src/app/saves.cpp:Say\\(lang, N_\\(\"начало игры=a damaged start of the game refused"
            echo "src/app/saves.cpp:^bool CheckShell=the shell's check"
            echo "src/app/saves.cpp:    return CheckShell\(shell, error, lang\);=the shell's check after a whole body (the last section)"
            ;;
        replay)
            echo "src/app/replay.cpp:^bool ReadReplay=a recording read"
            echo "src/app/replay.cpp:^bool ReplayPlayer::Next=its events played"
            echo "src/app/replay.cpp:^    ReplayPlayer player\\(f, \\*w.game\\);=played from its own start (as --verify plays it)"
            echo "src/app/replay.cpp:return Fail\\(\"the game hash differs\"\\);=a hash that differs"
            echo "src/app/replay.cpp:if \\(!ApplySet\\(g_=a script's write (applied or refused)"
            echo "src/app/replay.cpp:\\} else if \\(!ApplyCall\\(g_=a script's call (applied or refused)"
            echo "src/app/replay.cpp:^            outcome_ = DecideOutcome=a decision"
            echo "src/app/replay.cpp:^            closed_ = true;=the close, agreeing"
            ;;
        session)
            echo "src/net/session.cpp:^    s.StartGame\\(m\\);=the game started by the host"
            echo "src/net/session.cpp:^void Session::Ran=a tick of the lockstep played"
            ;;
    esac
}

if [ $# -eq 0 ]; then
    set -- save replay net session beacon campaign settings
fi
mkdir -p "$out"
for spec in "$@"; do
    name=${spec%%=*}
    program=$build/tests/fuzz/fuzz_$name
    [ "$spec" != "$name" ] && program=${spec#*=}
    dir=$out/$name
    rm -rf "$dir"
    mkdir -p "$dir/profiles"
    inputs=()
    if [ -d "$corpora/$name/corpus" ]; then inputs+=("$corpora/$name/corpus"); elif [ -d "$corpora/$name" ]; then inputs+=("$corpora/$name"); fi
    inputs+=("tests/fuzz/corpus/$name")
    count=$(find "${inputs[@]}" -type f | wc -l)
    # -runs=0: each input once, nothing new made.
    LLVM_PROFILE_FILE="$dir/profiles/%p.profraw" "$program" -runs=0 -timeout=30 -rss_limit_mb=4096 \
        -max_len="${TV_FUZZ_MAX_LEN:-$(fuzz_max_len "$name")}" "${inputs[@]}" >"$dir/log" 2>&1 || {
        echo "$name: the corpus did not run through (log $dir/log)"
        exit 1
    }
    "$profdata" merge -sparse -o "$dir/merged.profdata" "$dir"/profiles/*.profraw
    read -r -a files <<<"$(sources "$name")"
    echo "== $name: $count inputs ($program)"
    [ ${#files[@]} -eq 0 ] && continue
    # Columns: regions, missed, cover; functions ...; lines, missed, cover; branches ...
    "$cov" report "$program" -instr-profile="$dir/merged.profdata" "${files[@]}" |
        awk 'NR > 2 && !/^-+$/ { sub(/.*\//, "", $1); printf "  %-28s regions %6s of %6s (%7s)   lines %6s of %6s (%7s)\n", $1, $2 - $3, $2, $4, $8 - $9, $8, $10 }'
    if [ -n "$(readers "$name")" ]; then
        # -show-functions: a routine a row, its (mangled) name then nine figures (regions, lines, branches).
        # Regions alone: a routine's lines hold its lambdas' too, and each instantiation of a
        # template is a row of its own.
        "$cov" report "$program" -instr-profile="$dir/merged.profdata" -show-functions "${files[@]}" | "$cxxfilt" |
            READERS=$(readers "$name") awk 'NF > 9 && $(NF - 8) ~ /^[0-9]+$/ && $0 ~ ENVIRON["READERS"] {
                    r += $(NF - 8); rm += $(NF - 7); n++ }
                END { if (r) printf "  %-28s regions %6d of %6d (%6.2f%%)\n", "its readers (" n " rows)", r - rm, r, 100 * (r - rm) / r }'
    fi
    "$cov" show "$program" -instr-profile="$dir/merged.profdata" "${files[@]}" >"$dir/show.txt"
    while IFS= read -r mark; do
        [ -z "$mark" ] && continue
        file=${mark%%:*}
        rest=${mark#*:}
        pattern=${rest%=*}
        what=${rest##*=}
        # llvm-cov show: "  LINE|  COUNT|SOURCE", each file after its name on a line of its own
        # (none when there is one file). The pattern through the environment: awk's -v would take
        # its backslashes as escapes.
        PAT=$pattern awk -v file="$PWD/$file:" -v what="$what" -v short="$file" -v infile=$((${#files[@]} == 1)) '
            /^\/.*:$/ { infile = ($0 == file) }
            infile && match($0, /^ *[0-9]+\|/) {
                split($0, c, "|"); src = substr($0, length(c[1]) + length(c[2]) + 3)
                if (src ~ ENVIRON["PAT"]) { n = c[2]; gsub(/ /, "", n); if (n == "") n = "-"; printf "  ran %8s times  %s:%s  %s\n", n, short, c[1] + 0, what }
            }' "$dir/show.txt"
    done <<<"$(marks "$name")"
done
