#!/bin/bash
# Every bad command line ends with exit status 1, one "Error: " line on standard error and nothing on
# standard output.
set -uo pipefail
tool=$1 out=$2
mkdir -p "$out"
status=0
check() {
    local expected=$1
    shift
    local stdout stderr code
    stdout=$("$tool" "$@" 2>"$out/stderr")
    code=$?
    stderr=$(cat "$out/stderr")
    if [ "$code" != 1 ] || [ -n "$stdout" ] || [ "$stderr" != "$expected" ]; then
        printf 'soundtrack-render %s: exit %s, stdout "%s", stderr "%s"; expected "%s"\n' "$*" "$code" "$stdout" "$stderr" "$expected"
        status=1
    fi
}
o="$out/x.f32le"
check "Error: missing --frames N" 0.5,4 "$o"
check "Error: missing OUT.f32le" --frames 10
check "Error: --frames needs a value" --frames
check "Error: --frames needs a whole number from 0 to 158760000, not '-1'" --frames -1 "$o"
check "Error: --frames needs a whole number from 0 to 158760000, not '158760001'" --frames 158760001 "$o"
check "Error: --frames needs a whole number from 0 to 158760000, not '1e3'" --frames 1e3 "$o"
check "Error: --music needs title, level:N, results or results:gold|silver|bronze, not 'level:x'" --music level:x --frames 10 "$o"
check "Error: --music needs title, level:N, results or results:gold|silver|bronze, not 'results:tin'" --music results:tin --frames 10 "$o"
check "Error: unknown option --seconds" --seconds 1 --frames 10 "$o"
check "Error: cue '0.5': give TIME,KIND[,VARIANT[,SCALE]]" --frames 10 0.5 "$o"
check "Error: cue '0.5,4,0,1,2': give TIME,KIND[,VARIANT[,SCALE]]" --frames 10 0.5,4,0,1,2 "$o"
check "Error: cue 'x,4': the time needs a number of seconds" --frames 10 x,4 "$o"
check "Error: cue 'nan,4': the time needs a number of seconds" --frames 10 nan,4 "$o"
check "Error: cue '0.5,40': the kind needs a whole number from 0 to 39" --frames 10 0.5,40 "$o"
check "Error: cue '0.5,-1': the kind needs a whole number from 0 to 39" --frames 10 0.5,-1 "$o"
check "Error: cue '0.5,4,256': the variant needs a whole number from 0 to 255" --frames 10 0.5,4,256 "$o"
check "Error: cue '0.5,4,0,inf': the scale needs a number" --frames 10 0.5,4,0,inf "$o"
check "Error: cue '0.5,,0': the kind needs a whole number from 0 to 39" --frames 10 0.5,,0 "$o"
mkdir -p "$out/a-directory"
check "Error: $out/a-directory: cannot write: Is a directory" --frames 10 "$out/a-directory"
[ "$status" = 0 ] && echo "every bad command line refused"
exit "$status"
