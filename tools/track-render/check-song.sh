#!/bin/bash
# The offline song render gives the same bytes on every run and on two cores, and sox reads it as
# 44100 Hz stereo float of the printed length and peak.
set -euo pipefail
tool=$1 doc=$2 out=$3
mkdir -p "$out"
first=$("$tool" "$doc" "$out/song-1.f32le")
again=$("$tool" --song arena "$doc" "$out/song-2.f32le")
pinned=$(taskset -c 0,1 "$tool" "$doc" "$out/song-3.f32le")
[ "$first" = "$again" ] && [ "$first" = "$pinned" ] || { echo "renders differ:"; echo "$first"; echo "$again"; echo "$pinned"; exit 1; }
cmp "$out/song-1.f32le" "$out/song-2.f32le"
cmp "$out/song-1.f32le" "$out/song-3.f32le"
frames=$(sed -n 's/^frames //p' <<<"$first")
peak=$(sed -n 's/^peak //p' <<<"$first")
stat=$(sox -t raw -r 44100 -e floating-point -b 32 -c 2 "$out/song-1.f32le" -n stat 2>&1)
samples=$(awk '/Samples read/ {print $3}' <<<"$stat")
max=$(awk '/Maximum amplitude/ {print $3}' <<<"$stat")
min=$(awk '/Minimum amplitude/ {print $3}' <<<"$stat")
[ "$samples" = $((frames * 2)) ] || { echo "sox read $samples samples, expected $((frames * 2))"; exit 1; }
awk -v p="$peak" -v a="$max" -v b="$min" 'BEGIN { m = (a > -b) ? a : -b; d = m - p; if (d < 0) d = -d; exit !(d < 1e-5 && p > 0.05 && p <= 1.0) }' \
    || { echo "sox peak $max / $min, printed $peak"; exit 1; }
# 32 beats at 152 bpm are 12.63 s; release tails and echoes may add a little.
awk -v f="$frames" 'BEGIN { exit !(f >= 556973 && f < 44100 * 16) }' || { echo "unexpected length $frames"; exit 1; }
echo "frames $frames peak $peak: identical three times"
