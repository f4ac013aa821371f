#!/usr/bin/env bash
# demo-encode.sh DIR [OUT]: muxes a capture directory's frames and soundtrack into one video, H.264
# (yuv420p) and AAC, at the frame rate and size of its manifest. OUT defaults to DIR/demo.mp4.
set -euo pipefail

fail() {
    echo "demo-encode: $*" >&2
    exit 1
}

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "Usage: tools/demo-encode.sh DIR [OUT]" >&2
    exit 1
fi
dir=$1
out=${2:-$dir/demo.mp4}
manifest="$dir/manifest.txt"
soundtrack="$dir/soundtrack.f32le"
frames="$dir/frames"

command -v ffmpeg >/dev/null 2>&1 || fail "ffmpeg is not installed (scripts/setup installs it)"
[ -f "$manifest" ] || fail "missing $manifest"
[ -f "$soundtrack" ] || fail "missing $soundtrack"

# The header line: fps=N size=WxH seed=N clips=N frames=N
header=$(head -n 1 -- "$manifest")
if [[ ! "$header" =~ ^fps=([0-9]+)\ size=([0-9]+)x([0-9]+)\ seed=[0-9]+\ clips=[0-9]+\ frames=([0-9]+)$ ]]; then
    fail "$manifest does not begin with a capture header: $header"
fi
fps=${BASH_REMATCH[1]}
width=${BASH_REMATCH[2]}
height=${BASH_REMATCH[3]}
count=${BASH_REMATCH[4]}
[ "$count" -gt 0 ] || fail "$manifest lists no frames"

# Every frame the manifest counts, numbered from 0 with at least six digits.
for ((i = 0; i < count; i++)); do
    printf -v frame '%s/%06d.png' "$frames" "$i"
    [ -f "$frame" ] || fail "missing $frame"
done

# ffmpeg reads a leading "-" as an option and "%" in the frame pattern as a number.
safe() {
    case $1 in
    -*) printf './%s' "$1" ;;
    *) printf '%s' "$1" ;;
    esac
}
pattern="$(safe "$frames")"
pattern="${pattern//%/%%}/%06d.png"

ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f image2 -framerate "$fps" -start_number 0 -i "$pattern" \
    -f f32le -ar 44100 -ac 2 -i "$(safe "$soundtrack")" \
    -map 0:v:0 -map 1:a:0 \
    -c:v libx264 -pix_fmt yuv420p -s "${width}x${height}" -r "$fps" \
    -c:a aac -b:a 192k \
    -movflags +faststart \
    "$(safe "$out")" || fail "ffmpeg could not encode $out"
echo "wrote $out"
