# Helpers of the scripts that drive the zoomfray program under an X server with xdotool: start it with
# its standard output in $scratch/out and the sound on SDL's disk driver, wait for its window, its title,
# its first drawn frames, its standard output and its exit. Expects $scratch; sets $pid, $window.

fail() {
  echo "FAIL: $*" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# start_program PROGRAM [ARGUMENTS...]
start_program() {
  # The pointer where Xvfb starts it, in the middle of the screen: over a title row once the window opens.
  xdotool mousemove --sync 640 360
  XDG_DATA_HOME="$scratch/data" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/sound.f32" \
    "$@" >"$scratch/out" 2>"$scratch/err" &
  pid=$!
  # By class: the title changes as the program goes on.
  window=$(timeout 120 xdotool search --sync --onlyvisible --class '^zoomfray$' | head -n 1) ||
    fail "no zoomfray window"
}

# wait_title TEXT: the window's UTF-8 name becomes exactly TEXT.
wait_title() {
  local title=""
  for _ in $(seq 1 60); do
    title=$(LC_ALL=C.UTF-8 xprop -id "$window" _NET_WM_NAME 2>/dev/null || true)
    [ "$title" = "_NET_WM_NAME(UTF8_STRING) = \"$1\"" ] && return 0
    sleep 0.5
  done
  fail "window title: $title, not \"$1\""
}

# Keys are taken once frames are drawn: wait for a screen with more than a few colours, then focus.
wait_drawn() {
  local colours=0
  for _ in $(seq 1 240); do
    colours=$(import -window "$window" "$scratch/shot.png" 2>/dev/null && convert "$scratch/shot.png" -format %k info: || echo 0)
    [ "$colours" -gt 16 ] && break
    sleep 0.5
  done
  [ "$colours" -gt 16 ] || fail "nothing drawn in the window"
  xdotool windowfocus --sync "$window"
  sleep 1
}

# wait_output TEXT: the standard output so far is exactly TEXT (with its last line break).
wait_output() {
  for _ in $(seq 1 120); do
    [ "$(cat "$scratch/out"; echo x)" = "$1"$'\n'"x" ] && return 0
    sleep 0.5
  done
  fail "standard output: $(cat "$scratch/out")"
}

wait_exit() {
  for _ in $(seq 1 120); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "still running after Quit"
  fi
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status: $(cat "$scratch/err")"
}
