#!/bin/bash
# audio-play under SDL's disk driver: a countdown is the offline soundtrack's cue before its limiter,
# sample for sample from its first sound on; the paused title theme is 20 log10 0.3 = -10.46 dB below the
# title theme (RMS of the second second after the music's first sample, within 1.5 dB); without a device
# it prints nothing. Bad command lines are refused with one "Error: " line.
set -euo pipefail
tool=$1 render=$2 out=$3
mkdir -p "$out"
rm -f "$out"/*.f32
play() { # FILE ARGS...: a run under the disk driver writing FILE
    local file=$1
    shift
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$file" "$tool" "$@" 2>"$out/stderr" >"$out/stdout"
    [ ! -s "$out/stdout" ] || { echo "audio-play $*: printed $(cat "$out/stdout")"; exit 1; }
    if grep -v "^CRITICAL: " "$out/stderr" | grep -q .; then
        echo "audio-play $*: said $(cat "$out/stderr")"
        exit 1
    fi
}
frames() { od -A n -v -t f4 -w8 "$1"; }
# The index of the first frame with a sound, and the number of frames.
first_sound() { frames "$1" | awk '!f && ($1 != 0 || $2 != 0) { print NR - 1; f = 1 } END { if (!f) print -1 }'; }

play "$out/countdown.f32" 4
"$render" --frames 88200 0.5,4 "$out/offline.f32le" >/dev/null
live_at=$(first_sound "$out/countdown.f32")
offline_at=$(first_sound "$out/offline.f32le")
[ "$live_at" -ge 0 ] || { echo "the countdown is not heard"; exit 1; }
# The offline frames from the cue's first sound up to the clip's fade-out (the cue ends long before).
compared=$((88200 - offline_at - 17640))
paste <(frames "$out/countdown.f32" | tail -n +"$((live_at + 1))" | head -n "$compared") \
      <(frames "$out/offline.f32le" | tail -n +"$((offline_at + 1))" | head -n "$compared") |
    awk -v at="$live_at" -v compared="$compared" '
        function atanh(x) { return 0.5 * log((1 + x) / (1 - x)) }
        NF < 4 { short = 1; exit }
        { for (c = 0; c < 2; ++c) {
              live = $(1 + c) + 0; offline = atanh($(3 + c) + 0); d = live - offline; if (d < 0) d = -d
              if (d > worst) worst = d
              if (d > 1e-4) { printf "frame %d: live %g, offline %g\n", at + NR - 1, live, offline; bad = 1; exit } }
          n = NR }
        END { if (bad) exit 1
              if (short || n != compared) { print "the live countdown ends early"; exit 1 }
              printf "countdown: silence for %d frames, then %d frames as offline (largest difference %g)\n", at, n, worst } '

rms_of_second_second() { # FILE: RMS of frames [first + 44100, first + 88200)
    local at
    at=$(first_sound "$1")
    [ "$at" -ge 0 ] || { echo "no music in $1" >&2; echo 0; return; }
    sox -t raw -r 44100 -e floating-point -b 32 -c 2 -L "$1" -n trim "$((at + 44100))s" 44100s stat 2>&1 |
        awk '/RMS +amplitude/ { print $3 }'
}
play "$out/title.f32" --music title --seconds 3
play "$out/paused.f32" --music title --paused --seconds 3
loud=$(rms_of_second_second "$out/title.f32")
quiet=$(rms_of_second_second "$out/paused.f32")
peak=$(sox -t raw -r 44100 -e floating-point -b 32 -c 2 -L "$out/title.f32" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
awk -v loud="$loud" -v quiet="$quiet" -v peak="$peak" 'BEGIN {
    if (loud <= 0 || quiet <= 0) { print "the title theme is not heard"; exit 1 }
    db = 20 * log(quiet / loud) / log(10)
    printf "title: RMS %g, paused %g, %.2f dB (expected -10.46), peak %g\n", loud, quiet, db, peak
    if (db < -11.96 || db > -8.96) exit 1
    if (peak > 1) { print "the title theme clips"; exit 1 } }'

# No device: silent, and nothing said.
said=$(SDL_AUDIODRIVER=none "$tool" --music title --seconds 0.1 4 2>&1)
[ -z "$said" ] || { echo "without a device audio-play said: $said"; exit 1; }

status=0
refused() { # EXPECTED ARGS...
    local expected=$1 stdout stderr code
    shift
    stdout=$(SDL_AUDIODRIVER=none "$tool" "$@" 2>"$out/stderr") && code=0 || code=$?
    stderr=$(cat "$out/stderr")
    if [ "$code" != 1 ] || [ -n "$stdout" ] || [ "$stderr" != "$expected" ]; then
        printf 'audio-play %s: exit %s, stdout "%s", stderr "%s"; expected "%s"\n' "$*" "$code" "$stdout" "$stderr" "$expected"
        status=1
    fi
}
refused "Error: --music needs title, level:N, results or results:gold|silver|bronze, not 'loud'" --music loud
refused "Error: --music needs a value" --music
refused "Error: --seconds needs a number from 0 to 3600, not '-1'" --seconds -1
refused "Error: --seconds needs a number from 0 to 3600, not 'nan'" --seconds nan
refused "Error: unknown option --frames" --frames 10
refused "Error: cue '40': the kind needs a whole number from 0 to 39" 40
refused "Error: cue '4,256': the variant needs a whole number from 0 to 255" 4,256
refused "Error: cue '4,0,x': the scale needs a number" 4,0,x
refused "Error: cue '4,0,1,2': give KIND[,VARIANT[,SCALE]]" 4,0,1,2
refused "Error: cue '': the kind needs a whole number from 0 to 39" ""
[ "$status" = 0 ] || exit 1
rm -f "$out"/*.f32 "$out"/*.f32le
echo "audio-play checks passed"
