#!/usr/bin/env bash
# Writes the seed inputs of every fuzz target into fuzz/corpus/TARGET/seed-* from the committed
# assets and examples. Inputs kept from fuzzing (crashes and hangs that were fixed) sit beside them
# under other names and are left alone. Run from anywhere: fuzz/seed-corpora.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
corpus="$root/fuzz/corpus"
for target in sectdoc shapes world track save trailer showcase command_line; do
  mkdir -p "$corpus/$target"
  rm -f "$corpus/$target"/seed-*
done

# A file, or several joined by NUL bytes (root first), as one input.
joined() {
  local out="$1"; shift
  local first=1
  : > "$out"
  for f in "$@"; do
    [ $first -eq 1 ] || printf '\0' >> "$out"
    cat "$f" >> "$out"
    first=0
  done
}

for w in "$root"/assets/arenas/*.world "$root"/assets/levels/*.world; do
  cp "$w" "$corpus/world/seed-$(basename "$w")"
done

for id in gummet pip zephrine; do
  joined "$corpus/shapes/seed-$id" "$root/pose-gallery/characters/$id/$id.shapes" \
    "$root/pose-gallery/characters/common/fighter-base.shapes"
done
joined "$corpus/shapes/seed-fighter" "$root/tools/shapes-info/fixtures/fighter.shapes" \
  "$root/tools/shapes-info/fixtures/base.shapes" "$root/tools/shapes-info/fixtures/arms.shapes"
joined "$corpus/shapes/seed-broken" "$root/tools/shapes-info/fixtures/broken.shapes"
joined "$corpus/shapes/seed-figure" "$root/tools/scene-render/fixtures/figure.shapes"

fixtures="$root/tools/track-render/fixtures"
info="$root/tools/track-info/fixtures"
music="$root/zoomfray/presentation/src/audio/music"
joined "$corpus/track/seed-arena-theme" "$fixtures/arena-theme.track"
joined "$corpus/track/seed-bells" "$fixtures/bells.track"
joined "$corpus/track/seed-demo" "$info/demo.track" "$info/kit.track"
joined "$corpus/track/seed-broken" "$info/broken.track"
for song in level1 title results; do
  joined "$corpus/track/seed-$song" "$music/$song.track" "$music/bank.track"
done

# Sectioned text of both kinds the reader is tried with: track and shape documents.
joined "$corpus/sectdoc/seed-demo" "$info/demo.track" "$info/kit.track"
joined "$corpus/sectdoc/seed-bells" "$fixtures/bells.track"
joined "$corpus/sectdoc/seed-fighter" "$root/tools/shapes-info/fixtures/fighter.shapes" \
  "$root/tools/shapes-info/fixtures/base.shapes"

printf 'volume 0.4\nfullscreen on\ndebug off\nfighter hoodwren\neffects Medium\narcade_best 75.5\narcade_rung 5\nbest 0-1-start 9.75\n' \
  > "$corpus/save/seed-full"
printf '  fighter\xe3\x80\x80pip  \n\teffects\xc2\xa0Medium\r\nfighter wisp extra words\nvolume nan\n' > "$corpus/save/seed-spaces"

# The worked example of docs/TRAILER_SCRIPT.md, and its showcase lines.
sed -n '/^## Worked example/,/^```$/p' "$root/docs/TRAILER_SCRIPT.md" | sed '1,/^```text$/d; /^```$/d' \
  > "$corpus/trailer/seed-worked-example"
sed -n 's/^do //p' "$corpus/trailer/seed-worked-example" > "$corpus/showcase/seed-worked-example"

printf -- '--capture-demo\0out\0--demo-seed\0007\0--demo-fps\00030' > "$corpus/command_line/seed-capture"
printf -- '--demo-list' > "$corpus/command_line/seed-list"
printf -- '--help\0--bogus' > "$corpus/command_line/seed-help"
