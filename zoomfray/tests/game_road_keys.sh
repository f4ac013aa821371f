#!/usr/bin/env bash
# The zoomfray program in a window of the X server of DISPLAY, driven by xdotool key events: the window
# is titled "Zoomfray" in both of its X names, and found by that name; opened under the pointer in the
# middle of the screen, the title menu starts on Play (four rows down is Settings); the settings rows save
# the volume and the debug setting; the title menu's Quit ends the program with status 0.
# Usage: game_road_keys.sh ZOOMFRAY SCRATCH_DIR (run from the repository root, for assets/levels)
set -euo pipefail
program=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
source "$(dirname "$0")/window_keys.sh"

start_program "$program"
wait_title "Zoomfray"
wm_name=$(LC_ALL=C xprop -id "$window" WM_NAME)
[ "$wm_name" = 'WM_NAME(STRING) = "Zoomfray"' ] || fail "$wm_name"
xdotool search --name '^Zoomfray$' | grep -qx "$window" || fail "xdotool finds no window named Zoomfray"
wait_drawn

# Title: down to Settings; Settings: volume up, down to Show Debug, on. The keys of one frame reach the
# same step, where two presses of one key are one press, so they come a second apart for a loaded machine.
xdotool key --delay 1000 Down Down Down Down Return Right Down Down Down Return

save="$scratch/data/zoomfray/save.txt"
expected=$'volume 0.9\nfullscreen off\ndebug on\n'
for _ in $(seq 1 120); do
  [ -f "$save" ] && [ "$(cat "$save"; echo x)" = "${expected}x" ] && break
  sleep 0.5
done
[ "$(cat "$save"; echo x)" = "${expected}x" ] || fail "save.txt: $(cat "$save" 2>/dev/null)"

# Back to the title, up to Quit, confirm.
xdotool key --delay 1000 Escape Up Return
wait_exit
echo "ok"
