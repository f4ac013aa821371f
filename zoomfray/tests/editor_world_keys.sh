#!/usr/bin/env bash
# The zoomfray program opened on a copy of level 0-1, "level.world", in a window of the X server of
# DISPLAY, driven by xdotool key events: two checkpoints and a removal, then Ctrl+S saves it with the old
# bytes in level.world1 and three checkpoints in the file;
# the old file copied over it from outside is reloaded without a question, so that one more checkpoint
# and a save give three again; Escape, Up and Return quit with status 0.
# Usage: editor_world_keys.sh ZOOMFRAY WORLDTOOL SCRATCH_DIR (run from the repository root)
set -euo pipefail
program=$1
worldtool=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
source "$(dirname "$0")/window_keys.sh"

level="$scratch/level.world"
cp assets/levels/0-1-first-steps.world "$level"
cp "$level" "$scratch/old.world"

checkpoints() {
  "$worldtool" dump "$level" | sed -n 's/^  checkpoints: //p'
}
# wait_checkpoints N: the file on disk lists N checkpoints.
wait_checkpoints() {
  local found=""
  for _ in $(seq 1 120); do
    found=$(checkpoints 2>/dev/null || true)
    [ "$found" = "$1" ] && return 0
    sleep 0.5
  done
  fail "checkpoints in level.world: '$found', not $1"
}

[ "$(checkpoints)" = 2 ] || fail "level 0-1 has $(checkpoints) checkpoints"
start_program "$program" "$level"
wait_title "level.world — Zoomfray — Level Editor"
wait_drawn

xdotool key --delay 500 c c x
wait_title "*level.world — Zoomfray — Level Editor"
xdotool key ctrl+s
wait_checkpoints 3
wait_title "level.world — Zoomfray — Level Editor"
cmp -s "$scratch/old.world" "$level"1 || fail "level.world1 does not hold the old bytes"

# Another program writes the old file back: a clean document takes it silently.
cp "$scratch/old.world" "$level"
sleep 2
xdotool key --delay 500 c ctrl+s
wait_checkpoints 3

# Saved, the world leaves without a question.
xdotool key --delay 1000 Escape Up Return
wait_exit
[ ! -s "$scratch/out" ] || fail "standard output: $(cat "$scratch/out")"
echo "ok"
