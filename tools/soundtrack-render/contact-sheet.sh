#!/bin/bash
# A contact sheet of every cue kind (variant 0) alone in a 1.5 s clip: one sox spectrogram each, tiled
# 8 by 5 with ImageMagick's montage into OUT_DIR/cues.png.
# usage: contact-sheet.sh SOUNDTRACK_RENDER OUT_DIR
set -euo pipefail
tool=$1 out=$2
mkdir -p "$out"
names=(Tick Confirm Back Start Countdown Go Jump AirJump Land HardLand WallJump Slide PushOff Dash DashEnd
       GroundDash KickOver Kick Spin Bounce Skid LayerSwitch BellZap ZapWhoosh Launch Impact Knockback
       SpecialSwing ZapChimes FormPulseSpecial Swing HeavySwing Hit Hurt Checkpoint Out Finish Medal
       FormChange FormPulse)
tiles=()
for kind in "${!names[@]}"; do
    raw="$out/cue-$kind.f32le"
    "$tool" --frames 66150 "0.1,$kind" "$raw" >/dev/null
    png=$(printf '%s/cue-%02d.png' "$out" "$kind")
    sox -t raw -r 44100 -e floating-point -b 32 -c 2 -L "$raw" -n remix 1 rate 22050 \
        spectrogram -x 240 -y 160 -z 90 -t "$kind ${names[$kind]}" -o "$png"
    tiles+=("$png")
done
montage "${tiles[@]}" -tile 8x5 -geometry +2+2 "$out/cues.png"
echo "$out/cues.png"
