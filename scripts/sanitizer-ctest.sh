#!/usr/bin/env bash
# sanitizer-ctest.sh BUILD_DIR [ctest args...]: the sanitizer run's ctest, with one narrow retry.
#
# LeakSanitizer checks for leaks at exit by stopping every thread from a tracer thread. That tracer
# can crash on its own ("Tracer caught signal 11") before it has looked at anything: the test then
# fails with no report at all. The cause seen so far (the runtime misreading a driver thread's TLS
# block) is switched off in the Makefile's ASAN_OPTIONS; for any other, such a test is run once more. A test whose output holds any real report (an AddressSanitizer error, a leak
# report, an undefined-behaviour runtime error) or any other failure is never retried, so every
# report still fails the run.
set -uo pipefail
dir=$1; shift
log=$dir/Testing/Temporary/LastTest.log
failed=$dir/Testing/Temporary/LastTestsFailed.log

ctest --test-dir "$dir" "$@" && exit 0

# The failed tests' names, one per line ("3:name" in ctest's list).
mapfile -t names < <(sed -n 's/^[0-9]*://p' "$failed" 2>/dev/null)
[ ${#names[@]} -gt 0 ] || exit 1

# One failed test's whole output in LastTest.log runs from its "Testing: name" line to "<end of output>".
output_of() {
  awk -v name="$1" '
    $0 ~ /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); on = ($0 == name); next }
    on && /^<end of output>/ { on = 0 }
    on { print }' "$log"
}

retry=()
for name in "${names[@]}"; do
  out=$(output_of "$name")
  if grep -q "Tracer caught signal" <<<"$out" &&
     ! grep -Eq "ERROR: AddressSanitizer|ERROR: LeakSanitizer: detected|runtime error:|\[  FAILED  \]" <<<"$out"; then
    retry+=("$name")
  else
    echo "sanitizer-ctest: $name failed with a report or a test failure; not retried."
    exit 1
  fi
done

echo "sanitizer-ctest: the leak checker's tracer crashed before checking in ${retry[*]}; running them once more."
# Names carry regex characters (dots, slashes): escape them, keep the anchors and alternation.
regex=$(printf '%s\n' "${retry[@]}" | sed 's/[][().*+?{}\\^$|]/\\&/g; s/^/^/; s/$/$/' | paste -sd'|')
ctest --test-dir "$dir" "$@" -R "$regex"
