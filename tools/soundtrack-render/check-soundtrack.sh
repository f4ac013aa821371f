#!/bin/bash
# A countdown tick alone in a 3 s clip: exactly silent before its frame 22050, heard within 10 ms, silent
# again from frame 110250 (2 s after its start), the same on both channels; the same bytes on every run
# and on two cores; level 5 plays the song of level 1.
set -euo pipefail
tool=$1 out=$2
mkdir -p "$out"
first=$("$tool" --frames 132300 0.5,4 "$out/countdown-1.f32le")
again=$("$tool" --frames 132300 0.5,4 "$out/countdown-2.f32le")
pinned=$(taskset -c 0,1 "$tool" --frames 132300 0.5,4 "$out/countdown-3.f32le")
[ "$first" = "$again" ] && [ "$first" = "$pinned" ] || { echo "renders differ:"; echo "$first"; echo "$again"; echo "$pinned"; exit 1; }
cmp "$out/countdown-1.f32le" "$out/countdown-2.f32le"
cmp "$out/countdown-1.f32le" "$out/countdown-3.f32le"
grep -qx "frames 132300" <<<"$first" || { echo "unexpected printout: $first"; exit 1; }
samples=$(sox -t raw -r 44100 -e floating-point -b 32 -c 2 -L "$out/countdown-1.f32le" -n stat 2>&1 | awk '/Samples read/ {print $3}')
[ "$samples" = 264600 ] || { echo "sox read $samples samples"; exit 1; }
od -A n -v -t f4 -w8 "$out/countdown-1.f32le" | awk '
    { k = NR - 1; l = $1 + 0; r = $2 + 0; a = l < 0 ? -l : l
      if (l != r) { printf "frame %d: channels differ\n", k; bad = 1; exit }
      if (k < 22050 && l != 0) { printf "frame %d sounds before the cue\n", k; bad = 1; exit }
      if (k >= 22050 && k < 22491 && a > onset) onset = a
      if (k >= 110250 && l != 0) { printf "frame %d sounds past the 2 s cap\n", k; bad = 1; exit }
      n = NR }
    END { if (bad) exit 1
          if (n != 132300) { printf "%d frames\n", n; exit 1 }
          if (onset < 0.05) { printf "no sound within 10 ms of the cue (peak %g)\n", onset; exit 1 } }'
five=$(taskset -c 0,1 "$tool" --music level:5 --frames 132300 0.5,4 "$out/level5.f32le")
one=$("$tool" --music level:1 --frames 132300 0.5,4 "$out/level1.f32le")
[ "$five" = "$one" ] || { echo "level 5 and level 1 differ:"; echo "$five"; echo "$one"; exit 1; }
[ "$five" != "$first" ] || { echo "the music is not heard"; exit 1; }
echo "$first"
echo "soundtrack checks passed"
