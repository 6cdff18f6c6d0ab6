#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Zebrine and runs every test: unit
# and widget tests, the real X server and sound server tests, end to end
# runs of the program, 200 kills of the program mid-save, all but the kills again
# under AddressSanitizer and UndefinedBehaviorSanitizer, each fuzz target over its
# seeds and a fixed number of runs (the same result every time: scripts/fuzz.sh),
# and a check that every C++ file is formatted. Then the same
# tests, but for the kills, the sanitizers and the fuzzing, and Debian 13's own
# desktops, in a Debian 13 root (scripts/debian13.sh). On Debian 13 itself the
# first part is the whole run. After the first build, the sanitizer, Debian 13 and
# fuzzing builds go on in the background while the tests run.
#   ZEB_SKIP_SANITIZE=1, ZEB_SKIP_FUZZ=1,
#   ZEB_SKIP_DEBIAN13=1                   leave those steps out
#   ZEB_FUZZ_RUNS=N                       fuzz runs per target after its seeds
set -uo pipefail
cd "$(dirname "$0")/.."
# Each step's time, for the closing table: where a run's minutes go.
t_start=$(date +%s)
t_step=$t_start
times=()
step_done() {
  local now
  now=$(date +%s)
  times+=("$(printf '%5d s  %s' $((now - t_step)) "$1")")
  t_step=$now
}
bash scripts/deps.sh || exit 1
step_done "packages"
work=$(mktemp -d /tmp/zebrine-test.XXXXXX)
sanitize=0
[ "${ZEB_SKIP_SANITIZE:-0}" != 1 ] && sanitize=1
fuzz=0
[ "${ZEB_SKIP_FUZZ:-0}" != 1 ] && fuzz=1
debian13=0
if [ "${ZEB_SKIP_DEBIAN13:-0}" != 1 ] && grep -q '^VERSION_CODENAME=bookworm$' /etc/os-release; then
  debian13=1
  # Making the Debian 13 root and installing its packages mostly waits on the
  # network and the disk, so it goes on while Debian 12 builds. Its unpacking would
  # take a core from the build, which is what the run waits on: it gets the time
  # the build leaves.
  (nice -n 19 bash scripts/debian13.sh -- true >"$work/root.log" 2>&1; echo $? >"$work/root.rc") &
  root_job=$!
fi
ZEB_BUILD_DIR=build bash scripts/build.sh || exit 1
step_done "build"

# The other builds (sanitizers, Debian 13, fuzzing) go on one after another in the
# background while the tests run: much of a test's time waits on a desktop or a
# clock, and a build at the lowest priority takes only the cores the tests leave.
# Each build's result lands in $work/<name>.rc, its output in $work/<name>.log.
background_step() {
  local name=$1 t0
  shift
  t0=$(date +%s)
  "$@" >"$work/$name.log" 2>&1
  echo $? >"$work/$name.rc"
  echo "$(($(date +%s) - t0)) s  $name (in the background)" >>"$work/background-times"
}
# Waits for the result of the background step $1, which the process $2 makes;
# returns it, or a failure when that process ended without one.
await() {
  while [ ! -s "$work/$1.rc" ]; do
    if ! kill -0 "$2" 2>/dev/null; then
      [ -s "$work/$1.rc" ] && break
      echo "== $1 ended with no result"
      return 1
    fi
    sleep 2
  done
  return "$(cat "$work/$1.rc")"
}
debian13_build() {
  if ! await root "$root_job"; then
    cat "$work/root.log"
    echo "== the Debian 13 root could not be made or set up"
    return 1
  fi
  bash scripts/debian13.sh -- env ZEB_BUILD_DIR=build-debian13 bash scripts/build.sh -DZEB_BUILD_BENCH=OFF
}
(
  renice -n 19 -p "$BASHPID" >/dev/null
  [ $sanitize = 1 ] && background_step asan env ZEB_BUILD_DIR=build-asan bash scripts/build.sh \
    -DZEB_SANITIZE=ON -DZEB_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  # Debian 13's build waits for its root, and the fuzzing need not.
  if [ $debian13 = 1 ] && [ ! -s "$work/root.rc" ] && [ $fuzz = 1 ]; then
    background_step fuzz bash scripts/fuzz.sh
    fuzz=0
  fi
  [ $debian13 = 1 ] && background_step debian13-build debian13_build
  [ $fuzz = 1 ] && background_step fuzz bash scripts/fuzz.sh
  true
) </dev/null &
background=$!
source scripts/services.sh
zeb_start_x
zeb_start_sound

passed=0
failed=0
# Adds ctest's closing line in the log $1 to the totals; a run that never got
# that far counts as one failure.
count_ctest() {
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n1)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  if [ -z "$line" ]; then total=1; bad=1; fi
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}
# Runs ctest in a build folder and adds its groups to the totals.
run_ctest() {
  local dir=$1; shift
  local log
  log=$(mktemp)
  (cd "$dir" && ctest --output-on-failure -j "$(nproc)" "$@") 2>&1 | tee "$log"
  count_ctest "$log"
  rm -f "$log"
}

echo "== formatting"
if bash scripts/format-check.sh; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi

echo "== rooms"
if python3 scripts/rooms-check.py; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi

step_done "formatting and rooms"

run_ctest build
step_done "tests"

if [ $sanitize = 1 ]; then
  echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  if await asan "$background"; then
    step_done "waiting for the sanitizer build"
    # Every process the tests start, the real program included, writes its memory
    # errors into one folder, so a finding counts even where a test does not look at
    # how a child ended; an undefined-behaviour finding ends the process with an
    # error. Qt and fontconfig keep caches for the life of the process, so leaks are
    # not looked for. The kill test proves whole files, not memory: it runs once, above.
    san_logs=$PWD/build-asan/sanitizer-logs
    rm -rf "$san_logs" && mkdir -p "$san_logs"
    ASAN_OPTIONS=detect_leaks=0:log_path=$san_logs/asan \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      run_ctest build-asan -R '^(core|platform|ui|x11|sound|e2e)$'
    if compgen -G "$san_logs/*" >/dev/null; then
      echo "== sanitizer findings"
      cat "$san_logs"/*
      failed=$((failed + 1))
    fi
    step_done "sanitizer tests"
  else
    tail -n 60 "$work/asan.log"
    echo "== the sanitizer build failed"
    failed=$((failed + 1))
  fi
fi

if [ $debian13 = 1 ]; then
  echo "== Debian 13, in a root of its own"
  await debian13-build "$background"
  debian13_built=$?
  step_done "waiting for Debian 13's build"
  passed12=$passed
  failed12=$failed
  if [ $debian13_built = 0 ]; then
    log=$(mktemp)
    bash scripts/debian13.sh 2>&1 | tee "$log"
    count_ctest "$log"
    if grep -q '^debian 13 package: installed with apt, started, purged: passed$' "$log"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
    fi
    rm -f "$log"
  else
    tail -n 60 "$work/debian13-build.log"
    echo "== Debian 13's build failed"
    failed=$((failed + 1))
  fi
  step_done "Debian 13"
  echo "(Debian 12: $passed12 passed and $failed12 failed; Debian 13: $((passed - passed12)) passed and $((failed - failed12)) failed)"
fi

if [ $fuzz = 1 ]; then
  echo "== fuzz targets"
  await fuzz "$background"
  fuzz_rc=$?
  grep -E '^fuzz:' "$work/fuzz.log"
  if [ $fuzz_rc = 0 ]; then
    passed=$((passed + 1))
  else
    tail -n 60 "$work/fuzz.log"
    failed=$((failed + 1))
  fi
  step_done "waiting for the fuzzing"
fi
wait "$background"

echo "== time"
printf '%s\n' "${times[@]}"
cat "$work/background-times" 2>/dev/null
rm -rf "$work"
printf '%5d s  in all\n' $(($(date +%s) - t_start))
echo "summary: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
