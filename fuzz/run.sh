#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build (build/asan) over its seed corpus in fuzz/corpus, side by side.
#   fuzz/run.sh runs N       each target for N executions, from the seeds alone (the bounded run of make test)
#   fuzz/run.sh seconds S    each target for S seconds, growing build/asan/fuzz/corpus/NAME (make fuzz)
# Only targets named in FUZZ_TARGETS (space-separated) run when it is set; FUZZ_JOBS targets run at once (default:
# one a core). A crash, a hang (10 s on one input) or a failed check of any target gives a non-zero status once all
# have finished; the input is kept as build/asan/fuzz/crashes/NAME/crash-... .
set -euo pipefail

mode=${1:?usage: fuzz/run.sh runs N | seconds S}
amount=${2:?usage: fuzz/run.sh runs N | seconds S}
case "$mode" in
  runs | seconds) ;;
  *) echo "usage: fuzz/run.sh runs N | seconds S" >&2; exit 2 ;;
esac
[[ "$amount" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: $mode wants a whole number above 0, not '$amount'" >&2; exit 2; }
jobs=${FUZZ_JOBS:-$(nproc)}
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: FUZZ_JOBS wants a whole number above 0, not '$jobs'" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/asan/fuzz

# target, seed folder, dictionary, longest input
targets=(
  "fuzz_save save save.dict 8192"
  "fuzz_levels levels content.dict 65536"
  "fuzz_knives knives content.dict 32768"
  "fuzz_shop shop content.dict 8192"
  "fuzz_dailygifts dailygifts content.dict 4096"
  "fuzz_script script script.dict 4096"
)

# A name that is in no entry would otherwise run nothing and pass.
for wanted in ${FUZZ_TARGETS:-}; do
  known=no
  for entry in "${targets[@]}"; do [ "${entry%% *}" = "$wanted" ] && known=yes; done
  [ "$known" = yes ] || { echo "fuzz: there is no target $wanted in fuzz/run.sh" >&2; exit 1; }
done

chosen=()
for entry in "${targets[@]}"; do
  name=${entry%% *}
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  [ -x "$build/$name" ] || { echo "fuzz: $build/$name is not built (cmake --preset asan && cmake --build --preset fuzz)" >&2; exit 1; }
  chosen+=("$entry")
done

# Each run's new inputs (runs mode) and exit status live here; thrown away at the end, so the seeds stay as committed.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fuzz_one() {
  local name=$1 seeds=$2 dict=$3 maxLength=$4
  local crashes=$build/crashes/$name work
  mkdir -p "$crashes"
  local options=(-dict="$root/fuzz/$dict" -max_len="$maxLength" -timeout=10 -print_final_stats=1
                 -artifact_prefix="$crashes/")
  if [ "$mode" = runs ]; then
    work=$scratch/$name
    options+=(-runs="$amount" -seed=1)
  else
    work=$build/corpus/$name
    options+=(-max_total_time="$amount")
  fi
  mkdir -p "$work"
  local status=0
  "$build/$name" "${options[@]}" "$work" "$root/fuzz/corpus/$seeds" >"$build/$name.log" 2>&1 || status=$?
  echo "$status" >"$scratch/$name.status"
}

echo "fuzz: ${#chosen[@]} targets, $jobs at once ($mode $amount each)"
for entry in "${chosen[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  read -r name seeds dict maxLength <<<"$entry"
  fuzz_one "$name" "$seeds" "$dict" "$maxLength" &
done
wait

# The report in the table's order, whichever finished first.
failed=0
for entry in "${chosen[@]}"; do
  name=${entry%% *}
  log=$build/$name.log
  echo "== $name ($mode $amount)"
  if [ "$(cat "$scratch/$name.status" 2>/dev/null || echo missing)" != 0 ]; then
    tail -n 40 "$log" >&2
    echo "fuzz: $name failed; the input is in $build/crashes/$name, the whole log in $log" >&2
    failed=1
    continue
  fi
  grep -E '^stat::number_of_executed_units|^Done|^INFO: -max_total_time' "$log" || true
done
exit "$failed"
