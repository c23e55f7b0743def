#!/usr/bin/env bash
# Installs the Debian packages the project needs, when they are missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev fonts-dejavu-core fonts-dejavu-extra
  libpng-dev zlib1g-dev libdeflate-dev libxxhash-dev libinih-dev libcli11-dev nlohmann-json3-dev libmpg123-dev
  libenet-dev nftables iproute2
  libfluidsynth-dev fluid-soundfont-gm libmp3lame-dev
  libgtest-dev libbenchmark-dev
  gettext
  clang libclang-rt-14-dev python3 qemu-user
  xvfb xauth
  help2man desktop-file-utils appstream dpkg-dev debhelper lintian
  openbox xdotool x11-apps x11-utils imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
