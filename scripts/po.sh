#!/usr/bin/env bash
# The message catalogues of po/ (see docs/TRANSLATING.md).
#   bash scripts/po.sh update   extracts the template po/tarvoss.pot from the sources and merges
#                               it into every po/LL.po of po/LINGUAS
#   bash scripts/po.sh check    fails when a message of the sources is missing from the template
#                               or from a catalogue, or a catalogue has a fuzzy, untranslated or
#                               ill-formed entry (run by scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v xgettext >/dev/null || { echo "po.sh: no xgettext (scripts/setup.sh installs gettext)" >&2; exit 1; }

# Texts are marked by the one translation call Tr(w, "...") and, in tables, by N_("...").
extract() {
    find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
        xgettext --files-from=- --output="$1" --language=C++ --from-code=UTF-8 \
            --keyword= --keyword=Tr:2 --keyword=N_ --add-comments=TRANSLATORS: \
            --package-name=tarvoss --copyright-holder="The Tarvoss developers" \
            --msgid-bugs-address="the Tarvoss developers" --no-wrap --sort-by-file
}

# msgcmp names a missing message by a line of its entry in the extracted template: print the message and
# where the sources use it instead.
missing() {  # ERRORS EXTRACTED
    grep -o 'sources\.pot:[0-9]*:' "$1" | tr -dc '0-9\n' | while read -r n; do
        awk -v n="$n" '/^#:/ { at = $0 } /^msgid / { id = $0 } NR == n { sub(/^#: /, "", at); print "  " id "  (" at ")"; exit }' "$2"
    done
}

languages() { sed 's/#.*//' po/LINGUAS | tr -s ' \t' '\n\n' | grep -v '^$' || true; }

case "${1:-}" in
update)
    extract po/tarvoss.pot
    for ll in $(languages); do
        if [[ -f "po/$ll.po" ]]; then
            msgmerge --quiet --update --backup=none --no-wrap "po/$ll.po" po/tarvoss.pot
        else
            msginit --no-translator --no-wrap --locale="$ll.UTF-8" --input=po/tarvoss.pot --output-file="po/$ll.po"
        fi
    done
    ;;
check)
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
    extract "$tmp/sources.pot"
    failed=0
    # msgcmp fails on a message of the sources that the other file lacks; the template's entries
    # are all untranslated, so those count.
    if ! msgcmp --use-untranslated po/tarvoss.pot "$tmp/sources.pot" 2> "$tmp/err"; then
        echo "po.sh: po/tarvoss.pot lacks messages of the sources (run: bash scripts/po.sh update):" >&2
        missing "$tmp/err" "$tmp/sources.pot" >&2
        failed=1
    fi
    for ll in $(languages); do
        po="po/$ll.po"
        [[ -f "$po" ]] || { echo "po.sh: po/LINGUAS names $ll but there is no $po" >&2; failed=1; continue; }
        # Fuzzy and untranslated entries count as missing.
        if ! msgcmp "$po" "$tmp/sources.pot" 2> "$tmp/err"; then
            echo "po.sh: $po lacks translations of messages of the sources (or has them fuzzy):" >&2
            missing "$tmp/err" "$tmp/sources.pot" >&2
            failed=1
        fi
        if ! msgfmt --check --output-file=/dev/null "$po" 2> "$tmp/err"; then
            echo "po.sh: $po does not compile cleanly:" >&2
            cat "$tmp/err" >&2
            failed=1
        fi
    done
    exit $failed
    ;;
*)
    echo "usage: bash scripts/po.sh update|check" >&2
    exit 2
    ;;
esac
