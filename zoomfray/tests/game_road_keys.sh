#!/usr/bin/env bash
# The zoomfray program in a window of the X server of DISPLAY, driven by xdotool key events: the window
# is titled "Zoomfray"; the settings rows save the volume and the debug setting; the title menu's Quit
# ends the program with status 0.
# Usage: game_road_keys.sh ZOOMFRAY SCRATCH_DIR (run from the repository root, for assets/levels)
set -euo pipefail
program=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"

fail() {
  echo "FAIL: $*" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

XDG_DATA_HOME="$scratch/data" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/sound.f32" \
  "$program" 2>"$scratch/err" &
pid=$!

window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Zoomfray$' | head -n 1) ||
  fail "no window titled Zoomfray"
title=$(LC_ALL=C xprop -id "$window" WM_NAME)
[ "$title" = 'WM_NAME(STRING) = "Zoomfray"' ] || fail "title: $title"

# Keys are taken once frames are drawn: wait for a screen with more than a few colours.
for _ in $(seq 1 240); do
  colours=$(import -window "$window" "$scratch/shot.png" 2>/dev/null && convert "$scratch/shot.png" -format %k info: || echo 0)
  [ "$colours" -gt 16 ] && break
  sleep 0.5
done
[ "$colours" -gt 16 ] || fail "nothing drawn in the window"

xdotool windowfocus --sync "$window"
# Xvfb's pointer rests in the middle of the screen, over a title row it picked when the window opened:
# over the Play row (x 440 to 880, y 230 to 282 at 1280x720), then off every row.
xdotool mousemove --sync 660 256
sleep 0.5
xdotool mousemove --sync 1279 719
sleep 1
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
for _ in $(seq 1 120); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
  fail "still running after Quit"
fi
wait "$pid" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$scratch/err")"
echo "ok"
