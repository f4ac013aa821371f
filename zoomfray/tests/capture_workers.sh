#!/usr/bin/env bash
# capture_workers.sh ZOOMFRAY SCRATCH: a short capture of a card, a versus match and a showcase, the menu
# tour, and a generated match whose effects once left windings in the stencil that showed in a later
# frame (so a worker drawing only its share of the frames drew some frames apart from one process), each
# drawn by one render worker and by three (with several processors each, so the driver rasterises on
# threads of its own, and with one each, so it rasterises on the worker's thread): every frame, the
# soundtrack, the manifest and the printed lines the same. Then a worker killed in the middle: one error
# line, exit 1, whole frames.
set -euo pipefail
zoomfray=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cat >"$scratch/script.txt" <<'EOF'
clip card
seconds 1
title Zoomfray
fade-in 0.5
clip versus
seconds 1
fighters gummet, quillo
caption Two fighters
clip showcase
fighter pip
tail 0.3
do record
do hold right
do wait 0.4
EOF

# The first N processors this script may run on, as a list for taskset -c.
first_processors() {
    local list part chosen=()
    list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
    for part in ${list//,/ }; do
        for cpu in $(seq "${part%-*}" "${part#*-}"); do
            [ "${#chosen[@]}" -lt "$1" ] && chosen+=("$cpu")
        done
    done
    (IFS=,; echo "${chosen[*]}")
}

# Every file below DIR with its hash, in name order.
listing() {
    (cd "$1" && find . -type f -printf '%P %s\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum)
}

for road in "--capture-script $scratch/script.txt --demo-size 160x90 --demo-fps 30" \
            "--capture-menu-tour --demo-size 96x54 --demo-fps 30" \
            "--demo-seconds 4 --demo-matches 1 --demo-size 320x180 --demo-fps 30"; do
    for run in 1 3 3-on-3; do
        workers=${run%%-*}
        pin=()
        if [ "$run" = 3-on-3 ]; then
            pin=(taskset -c "$(first_processors 3)")
        fi
        out="$scratch/w$run"
        rm -rf "$out"
        # shellcheck disable=SC2086
        if [[ $road == --capture-menu-tour* ]]; then
            ZOOMFRAY_CAPTURE_WORKERS=$workers "${pin[@]}" "$zoomfray" --capture-menu-tour "$out" \
                ${road#--capture-menu-tour} 2>"$scratch/lines$run" || fail "$road, $run: $(cat "$scratch/lines$run")"
        else
            ZOOMFRAY_CAPTURE_WORKERS=$workers "${pin[@]}" "$zoomfray" --capture-demo "$out" $road \
                2>"$scratch/lines$run" || fail "$road, $run: $(cat "$scratch/lines$run")"
        fi
        listing "$out" >"$scratch/files$run"
        sed -i "s|$out|DIR|g" "$scratch/lines$run"
    done
    frames=$(find "$scratch/w1/frames" -name '*.png' | wc -l)
    [ "$frames" -gt 30 ] || fail "$road: only $frames frames"
    for run in 3 3-on-3; do
        cmp -s "$scratch/files1" "$scratch/files$run" ||
            fail "$road, $run: the outputs differ: $(diff "$scratch/files1" "$scratch/files$run" | head -5)"
        cmp -s "$scratch/lines1" "$scratch/lines$run" ||
            fail "$road, $run: the lines differ: $(diff "$scratch/lines1" "$scratch/lines$run")"
    done
done

# A worker killed while the frames are drawn ends the capture with one error line naming it. The clip is
# long enough that no worker can have drawn all its frames when the kill comes; the kill cuts it short.
out="$scratch/killed"
ZOOMFRAY_CAPTURE_WORKERS=3 "$zoomfray" --capture-demo "$out" --demo-seconds 30 --demo-matches 1 --demo-fps 30 \
    --demo-size 320x180 2>"$scratch/killed.err" &
road=$!
victim=""
for _ in $(seq 1 600); do
    if [ -d "$out/frames" ] && [ "$(find "$out/frames" -name '*.png' | wc -l)" -ge 6 ]; then
        children=$(pgrep -P "$road" || true)
        victim=$(echo "$children" | sed -n 2p)
        [ -n "$victim" ] && break
    fi
    sleep 0.05
done
[ -n "$victim" ] || fail "no worker to kill"
kill -9 "$victim"
status=0
wait "$road" || status=$?
[ "$status" = 1 ] || fail "exit status $status after a killed worker"
[ "$(wc -l <"$scratch/killed.err")" = 1 ] || fail "more than one line: $(cat "$scratch/killed.err")"
grep -Eq "^Error: demo capture into $out: render worker 1 ended before its frames were written: killed by signal 9$" \
    "$scratch/killed.err" || fail "$(cat "$scratch/killed.err")"
for child in $children; do
    ! kill -0 "$child" 2>/dev/null || fail "worker $child outlived the capture"
done
for png in "$out"/frames/*.png; do
    pngcheck -q "$png" >/dev/null || fail "$png is no whole PNG"
done
[ ! -e "$out/manifest.txt" ] || fail "a manifest after a failure"
rm -rf "$scratch"
