#!/usr/bin/env bash
# Checks that the C++ files the project's style covers are formatted as
# .clang-format says (clang-format --dry-run). Prints the files that are not
# and exits non-zero then. "scripts/check_format.sh --fix" formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
# The folders and files the style covers; more join as they are formatted.
COVERED=(
  workbench tests/workbench
  common/file_names.h common/file_names.cpp tests/common/file_names_test.cpp
  language/sxb_options.h language/sxb_options.cpp
  language/tokenizer_options.h language/tokenizer_options.cpp
  tests/language/typed_options_test.cpp tests/layers
  fuzz tests/fuzz
)
mapfile -t files < <(find "${COVERED[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    bad=1
  fi
done
if [ $bad -ne 0 ]; then
  echo "=== format check FAILED (scripts/check_format.sh --fix formats them) ==="
  exit 1
fi
echo "format check: ${#files[@]} files formatted"
