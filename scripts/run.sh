#!/usr/bin/env bash
# Installs what is missing, builds, and starts the workbench from the program
# folder (build/dist). Without an argument it opens the example program, copied
# once into ~/Quorvel so that a rebuild never overwrites the user's edits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh main
dist="$PWD/build/dist"
if [ $# -gt 0 ]; then
  exec "$dist/quorvel" "$@"
fi
work="${HOME:-/root}/Quorvel"
mkdir -p "$work"
if [ ! -e "$work/hello.sxb" ]; then
  cp "$dist/lib/examples/hello.sxb" "$work/hello.sxb"
fi
exec "$dist/quorvel" "$work/hello.sxb"
