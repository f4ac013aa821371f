#!/usr/bin/env bash
# hostile_input.sh SCRATCH CAP COMMAND… : runs COMMAND with each hostile input in place of the argument
# "{}" and checks that every one is refused, never waited on (a 10 s guard; no tighter limit, so a
# loaded machine passes too), with one escaped "Error: " line and a failing exit status: /dev/zero, a
# FIFO without a writer, a directory, a sparse file one byte over CAP, and a name holding a line feed
# and an escape character.
set -uo pipefail
scratch="$1"
cap="$2"
shift 2
rm -rf "$scratch"
mkdir -p "$scratch/folder"
mkfifo "$scratch/fifo"
truncate -s $((cap + 1)) "$scratch/huge"
odd="$scratch/odd"$'\n'$'\e'"[2Jname"

failures=0
check() { # INPUT NAME REASON: the message holds the (escaped) NAME, then REASON
  local input="$1" name="$2" reason="$3" args=() err status started took lines
  for a in "${command[@]}"; do
    [ "$a" = "{}" ] && args+=("$input") || args+=("$a")
  done
  started=$(date +%s%N)
  err="$(timeout 10 "${args[@]}" 2>&1 >/dev/null < /dev/null)"
  status=$?
  took=$(( ($(date +%s%N) - started) / 1000000 ))
  lines=$(printf '%s\n' "$err" | wc -l)
  if [ $status -eq 0 ] || [ $status -eq 124 ] || [ "$lines" -ne 1 ] ||
     [[ "$err" != Error:* ]] || [[ "$err" != *"$name"*"$reason"* ]] || [[ "$err" == *$'\e'* ]]; then
    echo "FAILED: $(printf '%q' "$input"): status $status after $took ms, $lines lines: $err"
    failures=$((failures + 1))
  else
    echo "ok: $(printf '%q' "$input") refused in $took ms: $err"
  fi
}
command=("$@")
check /dev/zero /dev/zero "not a regular file"
check "$scratch/fifo" fifo "not a regular file"
check "$scratch/folder" folder "not a regular file"
check "$scratch/huge" huge "larger than $cap bytes"
check "$odd" 'odd\n\x1b[2Jname' ""
echo "$((5 - failures)) passed, $failures failed"
[ $failures -eq 0 ]
