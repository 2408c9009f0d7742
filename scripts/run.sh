#!/usr/bin/env bash
# Installs what is missing, builds, and starts the workbench from the program
# folder (build/dist) with the example SXB program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh main
dist=build/dist
if [ -x "$dist/quorvel" ]; then
  exec "$dist/quorvel" "${@:-$PWD/$dist/lib/examples/hello.sxb}"
fi
echo "Built the program folder $dist (zelk in $dist/asm, libpelmora.so)."
echo "The workbench program is not part of this build yet."
