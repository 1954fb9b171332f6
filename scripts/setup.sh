#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Camlyn needs.
# Idempotent and quick when everything is already present.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # Qt 6 (Widgets, PrintSupport, Svg, DBus, UiTools)
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev qt6-tools-dev qt6-tools-dev-tools
  libqt6opengl6-dev libxkbcommon-dev libgl-dev qt6-qpa-plugins qt6-image-formats-plugins
  # GStreamer: capture, preview, recording, sound
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-tools
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-libav gstreamer1.0-x gstreamer1.0-alsa
  # pictures
  libjpeg62-turbo-dev libjpeg-turbo-progs libpng-dev libexif-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core dbus ffmpeg poppler-utils
  openbox libvips-tools xdg-utils ccache
  # checks of the desktop entry, the software-centre description and the file type
  desktop-file-utils appstream libxml2-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
