#!/usr/bin/env bash
# scripts/po.sh check on a copy of the tree: it passes as committed, fails on a message of the
# sources missing from the template, then on one the template has and en.po does not translate.
set -euo pipefail
root="${1:?usage: check_test.sh SOURCE_DIR}"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvoss-po.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "check_test: $*" >&2; exit 1; }
mkdir -p "$work/scripts"
cp -r "$root/src" "$root/po" "$work/"
cp "$root/scripts/po.sh" "$work/scripts/"
check() { bash "$work/scripts/po.sh" check >"$work/out.txt" 2>&1; }

check || fail "the committed catalogues fail: $(cat "$work/out.txt")"

msg="Проверочный текст"
printf '\nnamespace tv { const char* const CheckText = N_("%s"); }\n' "$msg" >> "$work/src/world/texts.cpp"
! check || fail "a message missing from the template passed"
grep -q "po/tarvoss.pot lacks" "$work/out.txt" || fail "no word of the template: $(cat "$work/out.txt")"
grep -qF "$msg" "$work/out.txt" || fail "the missing message is not named: $(cat "$work/out.txt")"

bash "$work/scripts/po.sh" update
! check || fail "a message en.po does not translate passed"
grep -q "po/en.po lacks" "$work/out.txt" || fail "no word of en.po: $(cat "$work/out.txt")"
! grep -q "po/tarvoss.pot lacks" "$work/out.txt" || fail "the updated template still lacks it"

# Translated, but fuzzy: still missing.
python3 - "$work/po/en.po" "$msg" <<'PY'
import re, sys
p, msg = sys.argv[1], sys.argv[2]
s = open(p, encoding="utf-8").read()
# msgmerge may have guessed a translation from a like message (marked fuzzy) or left it empty.
old = re.compile(r'(#, fuzzy\n)?msgid "%s"\nmsgstr ".*"\n' % re.escape(msg))
assert old.search(s), "the new entry is not in en.po"
open(p, "w", encoding="utf-8").write(old.sub(lambda m: '#, fuzzy\nmsgid "%s"\nmsgstr "Check text"\n' % msg, s, count=1))
PY
! check || fail "a fuzzy translation passed"
sed -i '/^#, fuzzy$/d' "$work/po/en.po"
check || fail "the translated message still fails: $(cat "$work/out.txt")"
echo "check_test: passes as committed, fails on a message missing from the template, from en.po, or fuzzy"
