#!/usr/bin/env bash
# Builds the Debian packages from debian/ with dpkg-buildpackage in a copy of the tree (a build
# of its own, the distribution's hardening flags, the tests left to the main build), checks them
# with lintian, installs them with dpkg into an empty root and plays /usr/games/tarvoss from there.
#   bash scripts/deb_check.sh [OUT]    (OUT: where the packages are kept; a scratch folder without)
# TV_DEB_TESTS=1 builds and runs the tests inside the package build too.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvoss-deb.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "deb_check: $*" >&2; exit 1; }
jobs=$(nproc 2>/dev/null || echo 2)

# The tree as git sees it, with what is not committed yet but not what it ignores (the builds).
src="$work/tarvoss"
mkdir -p "$src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src" 2>/dev/null) \
    || fail "could not copy the tree"
if [[ "${TV_DEB_TESTS:-0}" == 1 ]]; then
    opts="parallel=$jobs" profiles=""
else
    opts="nocheck parallel=$jobs" profiles="nocheck"
fi
start=$SECONDS
(cd "$src" && DEB_BUILD_OPTIONS="$opts" DEB_BUILD_PROFILES="$profiles" \
    timeout 1500 dpkg-buildpackage -us -uc -b >"$work/build.txt" 2>&1) \
    || fail "dpkg-buildpackage failed: $(tail -40 "$work/build.txt")"
echo "deb_check: dpkg-buildpackage took $((SECONDS - start)) s on $jobs cores"
changes="$(ls "$work"/tarvoss_*.changes)"

# No error and no warning; an override stands only with its reason beside it in debian/.
lintian --pedantic --fail-on error,warning "$changes" >"$work/lintian.txt" 2>&1 \
    || fail "lintian: $(cat "$work/lintian.txt")"
! grep -E '^[EW]: ' "$work/lintian.txt" || fail "lintian reports the above"
sed 's/^/deb_check: lintian: /' "$work/lintian.txt"

[[ -z "${1:-}" ]] || { mkdir -p "$1" && cp "$work"/*.deb "$work"/*.buildinfo "$changes" "$1"/; }
bash "$root/scripts/install_check.sh" --debs "$work"/tarvoss_*.deb "$work"/tarvoss-data_*.deb
