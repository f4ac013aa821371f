#!/usr/bin/env bash
# capture_read_only.sh ZOOMFRAY SCRATCH: a capture into a directory that is mounted read-only while its
# frames directory stays writable fails before anything in it changes. Needs a private mount namespace
# (root, or `unshare` allowed); exits 77, skipped, where there is none.
set -euo pipefail
zoomfray=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
out="$scratch/out"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

unshare -m --propagation private true 2>/dev/null || exit 77

"$zoomfray" --capture-demo "$out" --demo-seconds 1 --demo-matches 1 --demo-fps 30 --demo-size 64x36 2>/dev/null
listing() {
    (cd "$out" && find . -printf '%P %y %s\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum)
}
listing >"$scratch/before"

status=0
unshare -m --propagation private sh -c '
    mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && mount --bind "$1/frames" "$1/frames" && mount -o remount,bind,rw "$1/frames" &&
    touch "$1/frames/writable" && rm "$1/frames/writable" && ! touch "$1/not-writable" 2>/dev/null &&
    exec "$2" --capture-demo "$1" --demo-seconds 1 --demo-matches 1 --demo-fps 30 --demo-size 64x36
' sh "$out" "$zoomfray" 2>"$scratch/err" || status=$?
[ "$status" = 1 ] || fail "exit status $status: $(cat "$scratch/err")"
[ "$(cat "$scratch/err")" = "Error: demo capture into $out: writing into directory $out failed: Read-only file system" ] ||
    fail "$(cat "$scratch/err")"
listing >"$scratch/after"
cmp -s "$scratch/before" "$scratch/after" || fail "the directory changed: $(diff "$scratch/before" "$scratch/after" | head)"
rm -rf "$scratch"
