#!/usr/bin/env bash
# Runs, from the top of the checkout, the commands that the README, --help, the no-display hint and a record's
# header print, as they print them; a command that takes a window ends after a screenshot. The player's own
# save folder is never touched: HOME and XDG_DATA_HOME point into a scratch folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scratch=$(mktemp -d)
had_replay=0
[ -e replay.trace ] && had_replay=1
cleanup() {
  rm -rf "$scratch"
  [ "$had_replay" = 1 ] || rm -f replay.trace
}
trap cleanup EXIT
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/.local/share
mkdir -p "$HOME"
checked=0

fail() { echo "printed commands: $*" >&2; exit 1; }
# Runs one command line as a shell would from the top of the checkout.
run() {
  echo "+ $1"
  bash -c "$1" >"$scratch/out" 2>&1 || { cat "$scratch/out" >&2; fail "'$1' failed with status $?"; }
  checked=$((checked + 1))
}

# --help and --version, and the usage line names the command as it is run.
run "./knife-game --help"
grep -q "^Usage: \./knife-game " "$scratch/out" || fail "--help does not name ./knife-game: $(head -1 "$scratch/out")"
run "./knife-game --version"

# The hint the game prints without a display: each quoted command, with its placeholders filled in.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ./knife-game play >"$scratch/hint" 2>&1 || status=$?
[ "$status" = 1 ] || fail "play without a display ended with status $status, not 1"
mapfile -t hinted < <(grep -o "'[^']*'" "$scratch/hint" | tr -d "'")
[ "${#hinted[@]}" = 2 ] || fail "the no-display hint holds ${#hinted[@]} commands, not 2: $(cat "$scratch/hint")"
script=tests/e2e/session/first_session_won.script
headless=${hinted[0]/--script FILE/--script $script}
run "${headless/--trace FILE/--trace $scratch/hinted.trace}"
[ -s "$scratch/hinted.trace" ] || fail "the hinted headless run wrote no trace"
# The window in a virtual display, recording, until its screenshot.
command -v xvfb-run >/dev/null || fail "xvfb-run is not installed (scripts/install-deps.sh installs it)"
run "${hinted[1]} --record $scratch/record.script --screenshot $scratch/window.png --after 3"
[ -s "$scratch/window.png" ] || fail "the window in the virtual display made no screenshot"

# The record's header says how to play it again.
replay=$(sed -n 's/^# A knife-game replay. Play it again with: //p' "$scratch/record.script")
[ -n "$replay" ] || fail "the record has no replay line: $(head -2 "$scratch/record.script")"
run "$replay"
[ -s replay.trace ] || fail "the replay wrote no replay.trace"

# The README's own examples.
run "./knife-game validate"
run "./knife-game simulate --mode mark --levels 1-2 --runs 1 --out $scratch/simulate"
echo "printed commands: $checked run as printed, every one with status 0"
