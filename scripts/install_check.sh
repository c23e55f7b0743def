#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks what a Linux desktop expects there, then plays
# the installed game from another folder (it must find its data alone), then makes the Debian
# package with cpack, unpacks it into a clean root with dpkg and starts that program too.
#   bash scripts/install_check.sh [BUILD]        (BUILD defaults to build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvoss-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "install_check: $*" >&2; exit 1; }
app_id="$(sed -n 's/^TV_APP_ID:STRING=//p' "$build/CMakeCache.txt")"
[[ -n "$app_id" ]] || fail "no TV_APP_ID in $build/CMakeCache.txt"

# A script that reaches the main menu and dumps the world: the data was read when GameState is 5.
cat > "$work/menu.tvs" <<'TVS'
ms 9500
frames 30
dump menu.json
TVS

# Plays PROGRAM headless from an unrelated folder, without TARVOSS_DATA, and checks the dump.
plays() {
    local program="$1" where="$work/elsewhere-$RANDOM"
    mkdir -p "$where"
    (cd "$where" && env -u TARVOSS_DATA "$program" --headless --script "$work/menu.tvs" >out.txt 2>err.txt) \
        || fail "$program failed: $(cat "$where/err.txt")"
    grep -q '"GameState": *5\b' "$where/menu.json" || fail "$program did not reach the main menu: $(cat "$where/err.txt")"
    ! grep -q '^error:' "$where/err.txt" || fail "$program reported: $(cat "$where/err.txt")"
}

# 1. cmake --install into a prefix, which is then moved: nothing may depend on where it was made.
cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/a prefix"
p="$work/a prefix"
for f in bin/tarvoss bin/tarvoss-map bin/tarvoss-dxg share/tarvoss/land.dxg share/tarvoss/demo_map \
         share/tarvoss/wavelist1.dxg share/tarvoss/mp3/a1.mp3 "share/applications/$app_id.desktop" \
         "share/metainfo/$app_id.metainfo.xml" share/man/man6/tarvoss.6 share/man/man1/tarvoss-map.1 \
         share/man/man1/tarvoss-dxg.1; do
    [[ -s "$p/$f" ]] || fail "the install has no $f"
done
for n in 16 24 32 48 64 128 256; do
    icon="$p/share/icons/hicolor/${n}x$n/apps/tarvoss.png"
    [[ -s "$icon" ]] || fail "the install has no $n x $n icon"
    [[ "$(identify -format '%wx%h' "$icon")" == "${n}x$n" ]] || fail "$icon is not $n x $n"
done
desktop-file-validate "$p/share/applications/$app_id.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$p/share/metainfo/$app_id.metainfo.xml" >/dev/null \
    || fail "the metainfo is not valid: $(appstreamcli validate --no-net "$p/share/metainfo/$app_id.metainfo.xml")"
grep -qF '\-\-window' "$p/share/man/man6/tarvoss.6" || fail "the manual page does not list the options"
plays "$p/bin/tarvoss"
echo "install_check: cmake --install: complete, and the moved install plays from another folder"

# 2. The Debian package: built by cpack, its dependencies resolvable here, installed by dpkg
# into an empty root, and its program (the one the desktop entry starts) plays there.
(cd "$build" && cpack -G DEB >"$work/cpack.txt" 2>&1) || fail "cpack failed: $(cat "$work/cpack.txt")"
deb="$(ls -t "$build"/tarvoss_*.deb | head -1)"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2 libsdl2-mixer libsdl2-ttf libpng libinih fonts-dejavu-core; do
    [[ "$depends" == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
done
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.txt" 2>&1 \
    || fail "the package's dependencies do not resolve: $(cat "$work/apt.txt")"
r="$work/root"
mkdir -p "$r/var/lib/dpkg/info" "$r/var/lib/dpkg/updates"
touch "$r/var/lib/dpkg/status"
dpkg --root="$r" --force-depends --force-script-chrootless -i "$deb" >"$work/dpkg.txt" 2>&1 \
    || fail "dpkg could not install the package: $(cat "$work/dpkg.txt")"
dpkg --root="$r" -s tarvoss | grep -q '^Status: install ok installed' || fail "dpkg does not list the package"
exec_line="$(sed -n 's/^Exec=//p' "$r/usr/share/applications/$app_id.desktop")"
[[ -x "$r/usr/bin/${exec_line%% *}" ]] || fail "the desktop entry starts '$exec_line', which the package does not hold"
plays "$r/usr/bin/${exec_line%% *}"
# And opens its window (a bare X server; scripts/window_check.sh plays in a managed one).
(cd "$work" && SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x768x24' \
    "$r/usr/bin/tarvoss" --window --quit-after 2000 >"$work/window.txt" 2>&1) \
    || fail "the packaged program did not run in a window: $(cat "$work/window.txt")"
echo "install_check: $(basename "$deb") installs with dpkg, its program plays and opens its window"
