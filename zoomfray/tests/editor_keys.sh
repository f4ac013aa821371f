#!/usr/bin/env bash
# The level editor of the zoomfray program in a window of the X server of DISPLAY, driven by xdotool key
# events: the Level Editor row opens an untitled world; J and K print the abilities and the ground kinds;
# "+" and K on the new empty layer print nothing; "-" and four undos; Escape leaves the world, clean
# again, for the title screen without a question, whose Quit ends the program with status 0.
# Usage: editor_keys.sh ZOOMFRAY SCRATCH_DIR (run from the repository root, for assets/levels)
set -euo pipefail
program=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
source "$(dirname "$0")/window_keys.sh"

start_program "$program"
wait_title "Zoomfray"
wait_drawn

# Title: down to Level Editor, open it.
xdotool key --delay 1000 Down Down Down Return
wait_title "Untitled — Zoomfray — Level Editor"

xdotool key --delay 500 j k k k
expected='Abilities:
- jump: on => off
- dash: on
- flip: on
- turn: on
- salto: on
Ground kind: Solid
Ground kind: Flip
Ground kind: Open'
wait_output "$expected"
wait_title "*Untitled — Zoomfray — Level Editor"

# A new empty layer and K on it: nothing more; back to layer 0 and undo the four steps.
xdotool key --delay 500 plus k minus ctrl+z ctrl+z ctrl+z ctrl+z
sleep 1
[ "$(cat "$scratch/out")" = "$expected" ] || fail "standard output: $(cat "$scratch/out")"
wait_title "Untitled — Zoomfray — Level Editor"

# A world with unsaved changes would ask first, and no dialog can answer here: the Quit is reached only
# when the undos left it clean.
xdotool key Escape
wait_title "Zoomfray"
xdotool key --delay 1000 Up Return
wait_exit
echo "ok"
