#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, running and
# testing Quorvel needs, and only those that are missing. Safe to run again.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git
  # tests and benchmarks
  googletest libbenchmark-dev
  # i386 builds of the Qt-free targets
  g++-multilib
  # the workbench: Qt 6 Widgets and Network, QScintilla, QtKeychain, X11 + XTest
  qt6-base-dev libqscintilla2-qt6-dev qtkeychain-qt6-dev libgl-dev
  libx11-dev libxtst-dev
  # GUI and secret-store tests: virtual X server, D-Bus session, keyring
  xvfb xauth dbus dbus-x11 gnome-keyring
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "deps: installing ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
