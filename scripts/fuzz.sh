#!/usr/bin/env bash
# Runs the libFuzzer harnesses of the fuzz build (scripts/build.sh fuzz).
#   fuzz.sh TARGET [MINUTES]   one target for MINUTES (default 10)
#   fuzz.sh --ci [SECONDS]     every target for SECONDS (default 20), two at
#                              a time; what the test command runs
#   fuzz.sh --list             the targets
# A run fails on a crash, a sanitizer report, a leak, an input that takes
# more than 10 s or a run above 2 GB. New inputs that reach new code are kept
# in build-fuzz/fuzz-work/TARGET/corpus (the seeds stay in fuzz/corpus/TARGET);
# a failing input is saved in build-fuzz/fuzz-work/TARGET/findings/.
# FUZZ_WORKERS=N runs N processes for one target (libFuzzer's fork mode);
# FUZZ_BIN and FUZZ_WORK name other folders for the programs and the work
# (a long run from a copy of the programs while the build goes on).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin=${FUZZ_BIN:-$root/build-fuzz/fuzz}
work=${FUZZ_WORK:-$root/build-fuzz/fuzz-work}

targets() {
  for f in "$bin"/*_fuzz; do
    [ -x "$f" ] && basename "$f" _fuzz
  done
}

# Per-target dictionary and largest input tried.
dict_of() {
  case "$1" in
    tokenizer | xb_import | label_translator) echo xb.dict ;;
    translator) echo sxb.dict ;;
    assembler) echo asm.dict ;;
  esac
}
max_len_of() {
  case "$1" in
    tokenizer | translator | assembler | vxr | data_file) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

# run_target TARGET SECONDS: one run; prints a summary line, returns 0 when
# nothing was found.
run_target() {
  local t=$1 secs=$2
  # libFuzzer takes 0 as "for ever"
  if ! [[ $secs =~ ^[0-9]+$ ]] || [ "$secs" -lt 1 ]; then
    echo "fuzz: the run time must be a whole number of at least 1" >&2
    return 2
  fi
  local exe=$bin/${t}_fuzz dir=$work/$t
  if [ ! -x "$exe" ]; then
    echo "fuzz: no target $t (build it with scripts/build.sh fuzz)" >&2
    return 2
  fi
  mkdir -p "$dir/corpus" "$dir/findings"
  # The harnesses write their files below TMPDIR; memory-backed when possible.
  local tmp
  if [ -w /dev/shm ]; then tmp=$(mktemp -d /dev/shm/quorvel-fuzz-XXXXXX); else tmp=$(mktemp -d "$dir/tmp-XXXXXX"); fi
  local args=(-max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048
              -max_len="$(max_len_of "$t")" -print_final_stats=1 -artifact_prefix="$dir/findings/")
  local d
  d=$(dict_of "$t")
  [ -n "$d" ] && args+=(-dict="$root/fuzz/$d")
  if [ "${FUZZ_WORKERS:-1}" -gt 1 ]; then args+=(-fork="$FUZZ_WORKERS" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0); fi
  local seeds=()
  [ -d "$root/fuzz/corpus/$t" ] && seeds=("$root/fuzz/corpus/$t")
  TMPDIR=$tmp ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$exe" "${args[@]}" "$dir/corpus" "${seeds[@]}" >"$dir/log.txt" 2>&1
  local rc=$?
  rm -rf "$tmp"
  local execs cov
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$dir/log.txt" | tail -1 | grep -o '[0-9]*$')
  cov=$(grep -oE '(cov|ft): [0-9]+' "$dir/log.txt" | tail -2 | tr '\n' ' ')
  if [ $rc -eq 0 ]; then
    echo "fuzz $t: ok, ${execs:-?} runs in ${secs}s, ${cov}corpus $(ls "$dir/corpus" | wc -l) files"
    return 0
  fi
  echo "fuzz $t: FAILED (exit $rc) after ${execs:-?} runs; log $dir/log.txt"
  grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|ALARM|==[0-9]+== ERROR: libFuzzer)' "$dir/log.txt" | head -5
  grep -E 'Test unit written to' "$dir/log.txt" | head -3
  echo "  reproduce: $exe FILE; then add the input to fuzz/corpus/$t/ and a regression test under tests/"
  return 1
}

case "${1:-}" in
  --list) targets ;;
  --ci)
    secs=${2:-20}
    status=0
    running=0
    for t in $(targets); do
      if [ $running -ge 2 ]; then
        wait -n || status=1
        running=$((running - 1))
      fi
      run_target "$t" "$secs" &
      running=$((running + 1))
    done
    while [ $running -gt 0 ]; do
      wait -n || status=1
      running=$((running - 1))
    done
    [ $status -eq 0 ] && echo "fuzz: every target ran clean" || echo "fuzz: SOME TARGETS FAILED"
    exit $status
    ;;
  "" | -*)
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
  *)
    minutes=${2:-10}
    [[ $minutes =~ ^[0-9]+$ ]] || { echo "fuzz: MINUTES must be a whole number" >&2; exit 2; }
    run_target "$1" $((minutes * 60))
    ;;
esac
