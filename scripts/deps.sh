#!/usr/bin/env bash
# Installs the Debian packages Splinter builds and runs with; does nothing when all are present.
# --fuzz installs only what the libFuzzer targets add (scripts/fuzz), --style the layout and lint
# tools (scripts/format, scripts/tidy), --package the Debian tools and the X server that
# scripts/package checks the package with.
set -euo pipefail
if [ "${1:-}" = "--fuzz" ]; then
  packages=(clang-14 libfuzzer-14-dev)
elif [ "${1:-}" = "--style" ]; then
  packages=(clang-format-14 clang-tidy-14)
elif [ "${1:-}" = "--package" ]; then
  packages=(dpkg-dev lintian desktop-file-utils appstream xvfb xauth xdotool openbox imagemagick)
else
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev libspdlog-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-comfortaa fonts-dejavu-core clang-14 ccache
  python3 librsvg2-bin
)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "${missing[@]}"
fi
