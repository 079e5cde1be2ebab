#!/bin/sh
# Plays one headless script through the real program and checks the run: exit status 0, the
# scene it should end on, and not one missing or broken asset along the way.
#
#   play_script.sh TIRIMO_BINARY SCRIPT [LAST_SCENE]
set -u
bin="${1:?usage: play_script.sh TIRIMO_BINARY SCRIPT [LAST_SCENE]}"
script="${2:?usage: play_script.sh TIRIMO_BINARY SCRIPT [LAST_SCENE]}"
last="${3:-}"
name=$(basename "$script" .txt)
work=$(mktemp -d "${TMPDIR:-/tmp}/tirimo-script-$name.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

cd "$work" || exit 1
"$bin" --headless --script "$script" --trace trace.jsonl --data-dir data > out.log 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    echo "$name: the program exited with status $status"; tail -n 20 out.log; exit 1
fi
# Asset faults are logged with these words by the texture cache, the file lookup, the audio
# engine and the skeleton and particle loaders.
faults=$(grep '"ev":"log"' trace.jsonl | grep -i -E 'missing|unknown animation|no animation|cannot decode|unreadable|refusing|refused|atlas index|atlas page|stale' || true)
if [ -n "$faults" ]; then
    echo "$name: asset faults during the run:"; echo "$faults" | head -n 20; exit 1
fi
if [ -n "$last" ]; then
    got=$(grep '"ev":"scene"' trace.jsonl | tail -n 1 | sed 's/.*"class":"\([^"]*\)".*/\1/')
    if [ "$got" != "$last" ]; then
        echo "$name: the run ended on $got, not $last"; exit 1
    fi
fi
echo "$name: played to the end ($(wc -l < trace.jsonl) trace events)"
