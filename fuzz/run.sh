#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz over its seed corpus in fuzz/corpus.
#   fuzz/run.sh runs N       each target for N executions, from the seeds alone (the bounded run of make test)
#   fuzz/run.sh seconds S    each target for S seconds, growing build/fuzz/corpus/NAME (make fuzz)
# Only targets named in FUZZ_TARGETS (space-separated) run when it is set. A crash, a hang (10 s on one input)
# or a failed check stops with a non-zero status; the input is kept as build/fuzz/crashes/NAME/crash-... .
set -euo pipefail

mode=${1:?usage: fuzz/run.sh runs N | seconds S}
amount=${2:?usage: fuzz/run.sh runs N | seconds S}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz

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

for entry in "${targets[@]}"; do
  read -r name seeds dict maxLength <<<"$entry"
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  binary=$build/fuzz/$name
  [ -x "$binary" ] || { echo "fuzz: $binary is not built (cmake --preset fuzz && cmake --build --preset fuzz)" >&2; exit 1; }
  crashes=$build/crashes/$name
  mkdir -p "$crashes"
  options=(-dict="$root/fuzz/$dict" -max_len="$maxLength" -timeout=10 -print_final_stats=1
           -artifact_prefix="$crashes/")
  if [ "$mode" = runs ]; then
    # New inputs go to a folder of their own, thrown away, so the seeds stay as committed.
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    options+=(-runs="$amount" -seed=1 "$work")
  else
    work=$build/corpus/$name
    mkdir -p "$work"
    options+=(-max_total_time="$amount" "$work")
  fi
  echo "== $name ($mode $amount)"
  log=$build/$name.log
  if ! "$binary" "${options[@]}" "$root/fuzz/corpus/$seeds" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz: $name failed; the input is in $crashes, the whole log in $log" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^Done|^INFO: -max_total_time' "$log" || true
  if [ "$mode" = runs ]; then rm -rf "$work"; trap - EXIT; fi
done
