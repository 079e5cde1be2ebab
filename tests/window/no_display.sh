#!/bin/sh
# The desktop program without a display: it must say so and exit with status 2, not play on
# unseen in SDL's off-screen window until it is killed.
#
#   no_display.sh TIRIMO_BINARY
set -u
bin="${1:?usage: no_display.sh TIRIMO_BINARY}"
work="$(mktemp -d -t tirimo-nodisplay.XXXXXX)" || exit 1
trap 'rm -rf "$work"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    timeout 30 "$bin" --data-dir "$work/data" >"$work/out.log" 2>&1
status=$?
if [ "$status" -eq 124 ]; then
    echo "no display: the program played on for 30 s without a window"; exit 1
fi
[ "$status" -eq 2 ] || { cat "$work/out.log"; echo "no display: exit status $status, not 2"; exit 1; }
grep -q "there is no display" "$work/out.log" || { cat "$work/out.log"; echo "no display: no plain message"; exit 1; }
echo "no display: $(grep 'no display' "$work/out.log")"
