#!/usr/bin/env bash
# Runs each fuzz target for a set time, its corpus seeded from the shipped files, and prints what it
# did: executions, and crashes kept under build-fuzz/crashes/<target>/ (each becomes a fixture test).
#   scripts/fuzz.sh [seconds per target] [build dir]
set -uo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
build=${2:-build-fuzz}
export TMPDIR=${TMPDIR:-/dev/shm}
[ -d "$TMPDIR" ] && [ -w "$TMPDIR" ] || export TMPDIR=/tmp
# UBSan stops at its first report so that libFuzzer keeps it as a crash.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$PWD/cmake/lsan.supp

seed() {  # seed <target> <files...>
  local dir=$build/seeds/$1; shift
  rm -rf "$dir"; mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/$(echo "$f" | tr / _)"; done
}
seed scene_fuzz assets/scenes/*.json assets/prefabs/*.json
seed settings_fuzz assets/settings.json tests/*/*settings*.json
seed scenario_fuzz tests/e2e/*.scn tests/app/scenarios/*.scn
seed store_fuzz
MP_FUZZ_SEED=$build/seeds/store_fuzz "$build/fuzz/store_fuzz" -runs=0 >/dev/null 2>&1

status=0
printf '%-16s %10s %8s %8s\n' target executions per-sec crashes
for t in scene_fuzz settings_fuzz scenario_fuzz store_fuzz; do
  corpus=$build/corpus/$t crashes=$build/crashes/$t
  mkdir -p "$corpus" "$crashes"
  before=$(ls "$crashes" | wc -l)
  regressions=()
  [ -d "fuzz/regressions/$t" ] && regressions=("fuzz/regressions/$t")  # what it found before
  "$build/fuzz/$t" "$corpus" "$build/seeds/$t" "${regressions[@]}" -max_total_time="$secs" -timeout=10 -rss_limit_mb=4096 \
    -max_len=262144 -print_final_stats=1 -artifact_prefix="$crashes/" >"$build/$t.log" 2>&1
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$' | tail -1)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$' | tail -1)
  found=$(( $(ls "$crashes" | wc -l) - before ))
  printf '%-16s %10s %8s %8s\n' "$t" "${runs:-?}" "${rate:-?}" "$found"
  if [ "$found" -gt 0 ]; then
    status=1
    grep -m3 -E 'ERROR|SUMMARY|runtime error' "$build/$t.log" | sed 's/^/    /'
  fi
done
[ $status -eq 0 ] && echo "fuzz: no crash" || echo "fuzz: crashes kept under $build/crashes/ (make each a fixture test)"
exit $status
