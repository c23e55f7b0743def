#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks what a Linux desktop expects there, then plays
# the installed game from another folder (it must find its data alone), then makes the
# relocatable archive with cpack and plays it unpacked elsewhere with no system fonts in sight.
# With --debs, installs the Debian packages (scripts/deb_check.sh builds them) with dpkg into an
# empty root instead and plays /usr/games/tarvoss from there.
#   bash scripts/install_check.sh [BUILD]        (BUILD defaults to build)
#   bash scripts/install_check.sh --debs DEB...
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvoss-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "install_check: $*" >&2; exit 1; }
debs=()
if [[ "${1:-}" == --debs ]]; then
    shift
    for d in "$@"; do debs+=("$(realpath "$d")"); done
    ((${#debs[@]} > 0)) || fail "--debs names no package"
    app_id="$(dpkg-deb --fsys-tarfile "${debs[0]}" | tar -t | sed -n 's|^\./usr/share/applications/\(.*\)\.desktop$|\1|p')"
else
    build="$(cd "${1:-$root/build}" && pwd)"
    app_id="$(sed -n 's/^TV_APP_ID:STRING=//p' "$build/CMakeCache.txt")"
fi
[[ -n "$app_id" ]] || fail "no desktop entry's identifier"

# A script that reaches the main menu and dumps the world: the data was read when GameState is 5.
cat > "$work/menu.tvs" <<'TVS'
ms 9500
frames 30
dump menu.json
screenshot menu.png
TVS
# The same in English: the main menu's texts are listed.
cat > "$work/menu_en.tvs" <<'TVS'
ms 9500
frames 30
texts menu.texts
TVS

# Plays PROGRAM headless from an unrelated folder, without TARVOSS_DATA, and checks the dump and
# the texts drawn (none without a text face). The main menu's picture is left in $work/LAST.png.
plays() {
    local program="$1" where="$work/elsewhere-$RANDOM"
    mkdir -p "$where"
    (cd "$where" && env -u TARVOSS_DATA "$program" --headless --script "$work/menu.tvs" >out.txt 2>err.txt) \
        || fail "$program failed: $(cat "$where/err.txt")"
    grep -q '"GameState": *5\b' "$where/menu.json" || fail "$program did not reach the main menu: $(cat "$where/err.txt")"
    ! grep -q '^error:' "$where/err.txt" || fail "$program reported: $(cat "$where/err.txt")"
    cp "$where/menu.png" "$work/LAST.png"
    (cd "$where" && env -u TARVOSS_DATA "$program" --headless --lang en --script "$work/menu_en.tvs" >out.txt 2>err.txt) \
        || fail "$program --lang en failed: $(cat "$where/err.txt")"
    grep -qxF '.Conquer the world' "$where/menu.texts" || fail "$program --lang en did not draw its menu in English"
}

if ((${#debs[@]} > 0)); then
    # The Debian packages: their dependencies resolvable here, installed by dpkg into an empty
    # root, and the program the desktop entry starts plays there from /usr/games.
    depends="$(for d in "${debs[@]}"; do dpkg-deb -f "$d" Depends; done)"
    for lib in libsdl2 libsdl2-mixer libsdl2-ttf libpng libinih fonts-dejavu-extra tarvoss-data; do
        [[ "$depends" == *"$lib"* ]] || fail "the packages do not depend on $lib: $depends"
    done
    apt-get install --simulate --no-install-recommends "${debs[@]}" >"$work/apt.txt" 2>&1 \
        || fail "the packages' dependencies do not resolve: $(cat "$work/apt.txt")"
    r="$work/root"
    mkdir -p "$r/var/lib/dpkg/info" "$r/var/lib/dpkg/updates"
    touch "$r/var/lib/dpkg/status"
    dpkg --root="$r" --force-depends --force-script-chrootless -i "${debs[@]}" >"$work/dpkg.txt" 2>&1 \
        || fail "dpkg could not install the packages: $(cat "$work/dpkg.txt")"
    for d in "${debs[@]}"; do
        pkg="$(dpkg-deb -f "$d" Package)"
        dpkg --root="$r" -s "$pkg" | grep -q '^Status: install ok installed' || fail "dpkg does not list $pkg"
    done
    exec_line="$(sed -n 's/^Exec=//p' "$r/usr/share/applications/$app_id.desktop")"
    game="$r/usr/games/${exec_line%% *}"
    [[ -x "$game" ]] || fail "the desktop entry starts '$exec_line', which is not in /usr/games"
    for f in usr/share/games/tarvoss/land.dxg usr/share/man/man6/tarvoss.6.gz usr/share/man/man1/tarvoss-map.1.gz \
             usr/share/doc/tarvoss/changelog.gz usr/share/doc/tarvoss/copyright "usr/share/metainfo/$app_id.metainfo.xml"; do
        [[ -s "$r/$f" ]] || fail "the packages install no /$f"
    done
    zcat "$r/usr/share/man/man6/tarvoss.6.gz" | grep -q '^\.B P, Pause' || fail "tarvoss(6) does not list the pause key"
    plays "$game"
    # And opens its window (a bare X server; scripts/window_check.sh plays in a managed one).
    (cd "$work" && XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x768x24' \
        "$game" --window --quit-after 2000 >"$work/window.txt" 2>&1) \
        || fail "the packaged program did not run in a window: $(cat "$work/window.txt")"
    echo "install_check: the packages install with dpkg, /usr/games/tarvoss plays and opens its window"
    exit 0
fi

# 1. cmake --install into a prefix, which is then moved: nothing may depend on where it was made.
cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/a prefix"
p="$work/a prefix"
for f in bin/tarvoss bin/tarvoss-map bin/tarvoss-dxg share/tarvoss/land.dxg share/tarvoss/demo_map \
         share/tarvoss/wavelist1.dxg share/tarvoss/mp3/a1.mp3 share/tarvoss/locale/LINGUAS \
         share/tarvoss/locale/en/LC_MESSAGES/tarvoss.mo "share/applications/$app_id.desktop" \
         "share/metainfo/$app_id.metainfo.xml" share/man/man6/tarvoss.6 share/man/man1/tarvoss-map.1 \
         share/man/man1/tarvoss-dxg.1; do
    [[ -s "$p/$f" ]] || fail "the install has no $f"
done
for n in 16 24 32 48 64 128 256; do
    icon="$p/share/icons/hicolor/${n}x$n/apps/tarvoss.png"
    [[ -s "$icon" ]] || fail "the install has no $n x $n icon"
    [[ "$(identify -format '%wx%h' "$icon")" == "${n}x$n" ]] || fail "$icon is not $n x $n"
done
# Notes may stand (the validators' I: and P: lines, hints), nothing more.
desktop-file-validate "$p/share/applications/$app_id.desktop" >"$work/desktop.txt" 2>&1 \
    || fail "the desktop entry is not valid: $(cat "$work/desktop.txt")"
! grep -v ': hint: ' "$work/desktop.txt" || fail "desktop-file-validate reports the above"
appstreamcli validate --pedantic --no-net "$p/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.txt" 2>&1 \
    || fail "the metainfo is not valid: $(cat "$work/appstream.txt")"
! grep -E '^[EW]: ' "$work/appstream.txt" || fail "appstreamcli reports the above"
grep -qF '\-\-window' "$p/share/man/man6/tarvoss.6" || fail "the manual page does not list the options"
# The version and the newest release as Debian's own tools read debian/changelog.
cl_version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
cl_version="${cl_version%-*}"
cl_date="$(date -u -d "$(dpkg-parsechangelog -l "$root/debian/changelog" -S Date)" +%F)"
[[ "$("$p/bin/tarvoss" --version)" == "tarvoss $cl_version" ]] \
    || fail "--version says '$("$p/bin/tarvoss" --version)', debian/changelog $cl_version"
grep -m1 '<release ' "$p/share/metainfo/$app_id.metainfo.xml" | grep -qF "<release version=\"$cl_version\" date=\"$cl_date\">" \
    || fail "the newest AppStream release is not $cl_version of $cl_date: $(grep -m1 '<release ' "$p/share/metainfo/$app_id.metainfo.xml")"
plays "$p/bin/tarvoss"
echo "install_check: cmake --install: complete, and the moved install plays from another folder"

# 2. The relocatable archive, unpacked into a folder of another name, played with an empty
# folder in place of the system's fonts: it draws with its own copy of the face, and draws the
# same main menu as the prefix install draws with the system's (once its own copy is gone).
rm -r "$p/share/tarvoss/fonts"
plays "$p/bin/tarvoss"
cp "$work/LAST.png" "$work/prefix.png"
plays_without_fonts() { TARVOSS_FONT_DIR="$work/no fonts" plays "$@"; }
mkdir -p "$work/no fonts" "$work/unpacked"
(cd "$build" && cpack -G TGZ -B "$work/cpack" >"$work/cpack.txt" 2>&1) || fail "cpack failed: $(cat "$work/cpack.txt")"
archive="$(ls "$work"/cpack/tarvoss-*.tar.gz)"
tar -xzf "$archive" -C "$work/unpacked"
mv "$work/unpacked/$(basename "$archive" .tar.gz)" "$work/unpacked/any folder"
a="$work/unpacked/any folder"
[[ -s "$a/share/tarvoss/fonts/LICENSE" ]] || fail "the archive carries no licence of its text face"
plays_without_fonts "$a/bin/tarvoss"
cmp -s "$work/LAST.png" "$work/prefix.png" || fail "the archive's main menu differs from the prefix install's"
# Without its copy it has no face left to draw with: the check above saw the copy at work.
rm -r "$a/share/tarvoss/fonts"
if (plays_without_fonts "$a/bin/tarvoss") 2>/dev/null; then fail "the archive drew its texts without any face"; fi
echo "install_check: $(basename "$archive") plays unpacked elsewhere with its own text face, to the pixel"
