#!/usr/bin/env bash
# Configures and builds one variant: build.sh <variant>
#   main      everything, x86-64 (build/)
#   sanitize  Qt-free targets with ASan + UBSan (build-sanitize/)
#   i386      Qt-free targets, -m32 (build-i386/)
#   fuzz      libFuzzer harnesses with ASan + UBSan, clang (build-fuzz/)
set -euo pipefail
cd "$(dirname "$0")/.."
variant=${1:-main}
jobs=$(nproc)
case "$variant" in
  main)     dir=build;          flags=(-DQUORVEL_QT_FREE=OFF -DQUORVEL_SANITIZE=OFF -DQUORVEL_M32=OFF) ;;
  sanitize) dir=build-sanitize; flags=(-DQUORVEL_QT_FREE=ON -DQUORVEL_SANITIZE=ON) ;;
  i386)     dir=build-i386;     flags=(-DQUORVEL_M32=ON) ;;
  fuzz)     dir=build-fuzz;     flags=(-DQUORVEL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "unknown variant $variant" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
