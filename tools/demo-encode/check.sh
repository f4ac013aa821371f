#!/usr/bin/env bash
# check.sh ZOOMFRAY ENCODE SCRATCH: captures two 1 s clips at 30 fps and 320x180 into SCRATCH, muxes them with
# ENCODE and checks the video with ffprobe; then the script's refusals of incomplete directories.
set -euo pipefail
zoomfray=$1
encode=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
out="$scratch/a capture"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$zoomfray" --capture-demo "$out" --demo-seconds 1 --demo-matches 2 --demo-fps 30 --demo-size 320x180 2>/dev/null
bash "$encode" "$out" >/dev/null

# One H.264 stream of 320x180 yuv420p at 30 fps and one AAC stream, both 2 s long within a frame.
probe() {
    ffprobe -v error -select_streams "$1" -show_entries stream="$2" -of default=noprint_wrappers=1:nokey=1 \
        "$out/demo.mp4"
}
[ "$(probe v codec_name)" = h264 ] || fail "video codec $(probe v codec_name)"
[ "$(probe v width),$(probe v height)" = 320,180 ] || fail "video size $(probe v width)x$(probe v height)"
[ "$(probe v pix_fmt)" = yuv420p ] || fail "pixel format $(probe v pix_fmt)"
[ "$(probe v r_frame_rate)" = 30/1 ] || fail "frame rate $(probe v r_frame_rate)"
[ "$(probe a codec_name)" = aac ] || fail "audio codec $(probe a codec_name)"
[ "$(probe a sample_rate),$(probe a channels)" = 44100,2 ] || fail "audio $(probe a sample_rate) Hz, $(probe a channels) channels"
for stream in v a; do
    duration=$(probe "$stream" duration)
    awk -v d="$duration" 'BEGIN { exit !(d > 2 - 1/30 && d < 2 + 1/30) }' ||
        fail "stream $stream lasts $duration s"
done

# A named output; a missing file is one line and exit 1, and no video is made.
bash "$encode" "$out" "$scratch/named.mp4" >/dev/null
[ -s "$scratch/named.mp4" ] || fail "no named output"

refuses() { # DIR EXPECTED-LINE
    local got status=0
    got=$(bash "$encode" "$1" 2>&1 >/dev/null) || status=$?
    [ "$status" -eq 1 ] || fail "exit status $status for $1"
    [ "$got" = "$2" ] || fail "refusal of $1: '$got', expected '$2'"
    [ ! -e "$1/demo.mp4" ] || fail "a video was made in $1"
}
broken="$scratch/broken"
cp -r "$out" "$broken"
rm -f "$broken/demo.mp4"
rm "$broken/frames/000037.png"
refuses "$broken" "demo-encode: missing $broken/frames/000037.png"
rm "$broken/soundtrack.f32le"
refuses "$broken" "demo-encode: missing $broken/soundtrack.f32le"
printf 'not a manifest\n' >"$broken/manifest.txt"
touch "$broken/soundtrack.f32le"
refuses "$broken" "demo-encode: $broken/manifest.txt does not begin with a capture header: not a manifest"
rm "$broken/manifest.txt"
refuses "$broken" "demo-encode: missing $broken/manifest.txt"
refuses "$scratch/nothing" "demo-encode: missing $scratch/nothing/manifest.txt"
rm -rf "$scratch"
echo "demo-encode: all checks passed"
