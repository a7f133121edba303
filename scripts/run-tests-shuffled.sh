#!/usr/bin/env bash
# Runs each test program of a build whole, its cases in a shuffled order, in one process: state that one case
# leaves behind for the next (which ctest's process per case would hide) shows up here as a failure. The order
# comes from a seed, printed; SHUFFLE_SEED=N replays it. Programs run side by side, JOBS at a time.
#   scripts/run-tests-shuffled.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
jobs=${JOBS:-$(nproc)}
seed=${SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}
shopt -s nullglob
programs=()
for file in "$build"/tests/test_*; do
    [[ -f $file && -x $file && $(basename "$file") != *.* ]] && programs+=("$file")
done
if [ ${#programs[@]} -eq 0 ]; then
    echo "run-tests-shuffled: no test programs in $build/tests; build them first" >&2
    exit 2
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
echo "shuffled: ${#programs[@]} test programs, seed $seed (SHUFFLE_SEED=$seed replays this order)"
# The programs run where ctest runs them, in the build's tests folder.
printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c '
    program=$(realpath "$1"); name=$(basename "$1")
    if (cd "$(dirname "$program")" && "$program" --gtest_shuffle --gtest_random_seed="$2" --gtest_brief=1) \
        >"$3/$name.log" 2>&1; then echo "shuffled: $name passed"; else echo "shuffled: $name FAILED" >"$3/$name.failed"; fi
' _ {} "$seed" "$logs"
failed=0
for mark in "$logs"/*.failed; do
    name=$(basename "$mark" .failed)
    echo "shuffled: $name failed with seed $seed:" >&2
    tail -n 60 "$logs/$name.log" >&2
    failed=1
done
[ $failed -eq 0 ] && echo "shuffled: every program passed in the order of seed $seed"
exit $failed
