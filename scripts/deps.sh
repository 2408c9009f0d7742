#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, running and
# testing Quorvel needs, and only those that are missing. Safe to run again.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git
  # tests and benchmarks; the format check; the AI client tests make their
  # certificates with the openssl command
  googletest libbenchmark-dev clang-format openssl
  # i386 builds of the Qt-free targets
  g++-multilib
  # the fuzz build: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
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

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
updated=0
install() {
  if [ $updated -eq 0 ]; then $SUDO apt-get update; updated=1; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "$@"
}

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all packages present"
else
  echo "deps: installing ${missing[*]}"
  install "${missing[@]}"
fi

# The i386 tests need a kernel that runs 32-bit programs. Where it does not
# (no IA-32 emulation), 32-bit programs run through qemu's user-mode emulator,
# registered with binfmt_misc so that programs the tests start run too.
if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  if ! command -v qemu-i386 >/dev/null; then
    echo "deps: 32-bit programs do not run here; installing qemu-user"
    install qemu-user
  fi
  binfmt=/proc/sys/fs/binfmt_misc
  [ -e $binfmt/register ] || $SUDO mount -t binfmt_misc binfmt_misc $binfmt
  if [ ! -e $binfmt/qemu-i386 ]; then
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$(command -v qemu-i386)"':F' \
      | $SUDO tee $binfmt/register >/dev/null
  fi
  /lib/ld-linux.so.2 --version >/dev/null 2>&1 || { echo "deps: cannot run 32-bit programs" >&2; exit 1; }
fi
