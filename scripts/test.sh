#!/usr/bin/env bash
# Installs what is missing, checks the formatting of the files the style
# covers, builds the four variants and runs every test:
# the x86-64 build (GUI tests on the offscreen platform, X11 tests under Xvfb,
# secret-store tests in a private D-Bus session), the Qt-free targets with
# AddressSanitizer + UndefinedBehaviorSanitizer, the Qt-free targets as i386,
# and a short run of every fuzz target (about 20 seconds each).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=$(nproc)
status=0

run_ctest() {  # dir, label
  local dir=$1 name=$2
  echo "=== tests: $name ==="
  if ! (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300); then
    echo "=== FAILED: $name ==="
    status=1
  fi
}

# The style of the files .clang-format covers.
echo "=== format check ==="
if ! bash scripts/check_format.sh; then
  status=1
fi

for variant in main sanitize i386 fuzz; do
  echo "=== build: $variant ==="
  bash scripts/build.sh "$variant"
done

# The main build's tests run inside a virtual X server and a private D-Bus
# session so that the X11 and keyring tests have what they need.
if command -v xvfb-run >/dev/null && command -v dbus-run-session >/dev/null; then
  export -f run_ctest
  echo "=== tests: main (Xvfb + D-Bus session) ==="
  # The tests that drive a real X server or keyring daemon wait on real time,
  # so they run after the others, one at a time, on an idle machine.
  if ! xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
       bash -c "cd build && ctest --output-on-failure -j $jobs --timeout 300 -LE 'x11|keyring' &&
                ctest --output-on-failure --timeout 300 -L 'x11|keyring'"; then
    echo "=== FAILED: main ==="
    status=1
  fi
else
  run_ctest build main
fi
run_ctest build-sanitize sanitize
run_ctest build-i386 i386

echo "=== fuzz: every target briefly ==="
if ! bash scripts/fuzz.sh --ci 20; then
  echo "=== FAILED: fuzz ==="
  status=1
fi

if [ $status -ne 0 ]; then
  echo "SOME TESTS FAILED"
fi
exit $status
