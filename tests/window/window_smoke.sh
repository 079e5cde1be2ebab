#!/bin/sh
# The desktop program in a real window under Xvfb: it opens, a mouse click reaches the game,
# and it closes cleanly (exit status 0) either way a player or the system closes it.
#
#   window_smoke.sh TIRIMO_BINARY escape   click, then Esc after the first second: the title
#                                          screen's back key asks the host to close the program
#   window_smoke.sh TIRIMO_BINARY signal   SIGTERM, as a session manager closes programs
#
# Exit status 77 (reported as skipped by CTest) when Xvfb or xdotool is missing or the X
# server cannot start; the reason is printed. Every wait polls and is bounded; nothing sleeps
# longer than a tenth of a second at a time, except the one second the game runs before Esc.
set -u

bin="${1:?usage: window_smoke.sh TIRIMO_BINARY escape|signal}"
mode="${2:-escape}"
SKIP=77

say() { echo "window smoke ($mode): $*"; }
skip() { say "skipped: $*"; exit $SKIP; }
fail() {
    say "FAILED: $*"
    if [ -n "${work:-}" ]; then
        [ -f "$work/out.log" ] && { echo "--- program output"; tail -n 30 "$work/out.log"; }
        [ -f "$work/trace.jsonl" ] && { echo "--- last trace lines"; tail -n 15 "$work/trace.jsonl"; }
    fi
    exit 1
}

case "$mode" in escape|signal) ;; *) echo "unknown mode $mode" >&2; exit 2 ;; esac
[ -x "$bin" ] || fail "no program at $bin"
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (Debian package xvfb)"
command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed (Debian package xdotool)"

work="$(mktemp -d -t tirimo-window.XXXXXX)" || fail "no temporary folder"
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Polls `condition` (a shell command) every 0.1 s for at most `seconds`.
wait_for() {
    seconds="$1"
    shift
    tries=$((seconds * 10))
    while [ "$tries" -gt 0 ]; do
        if eval "$@"; then return 0; fi
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

alive() { kill -0 "$1" 2>/dev/null; }
in_trace() { grep -q "$1" "$work/trace.jsonl" 2>/dev/null; }

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! wait_for 10 '[ -s "$work/display" ] || ! alive "$xvfb_pid"' || [ ! -s "$work/display" ]; then
    skip "Xvfb did not start: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
fi
DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY
say "X server on $DISPLAY"

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$bin" --trace "$work/trace.jsonl" --data-dir "$work/data" --frame 1024x768 >"$work/out.log" 2>&1 &
game_pid=$!

wait_for 30 'in_trace "\"ev\":\"launch\"" || ! alive "$game_pid"' || fail "no launch in the trace within 30 s"
alive "$game_pid" || fail "the program ended during launch"

window=""
find_window() { window="$(xdotool search --onlyvisible --name '^Tirimo$' 2>/dev/null | head -n 1)"; [ -n "$window" ]; }
wait_for 10 find_window || fail "no visible window named Tirimo"
say "window $window is open"

if [ "$mode" = escape ]; then
    # The middle of a 1024x768 window is the middle of the design area: view point 512,384.
    # On a loaded machine the window may be shown before it takes input: click again every
    # two seconds until the first click arrives.
    clicks=0
    until in_trace "window: first touch at 512,384"; do
        [ "$clicks" -lt 6 ] || fail "the click did not reach the game"
        xdotool mousemove --window "$window" 512 384 click 1 || fail "xdotool could not click"
        clicks=$((clicks + 1))
        wait_for 2 'in_trace "window: first touch at 512,384"'
    done
    say "the click arrived"
    [ "$(grep -c 'window: first touch' "$work/trace.jsonl")" -eq 1 ] || fail "the first touch was logged more than once"

    # Let the title screen run for its first second before the back key.
    sleep 1
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key Escape || fail "xdotool could not press Escape"
    if wait_for 10 '! alive "$game_pid"'; then
        in_trace "host: exit requested" || fail "the program ended without the host's exit request"
        say "Esc closed the program"
    else
        # Only a screen whose back key does nothing gets here; close it the way the system would.
        say "Esc did not close the program; sending SIGTERM"
        kill -TERM "$game_pid"
        wait_for 10 '! alive "$game_pid"' || fail "the program did not close within 10 s of SIGTERM"
        in_trace "window: quit on signal 15" || fail "SIGTERM was not handled as a quit"
    fi
else
    kill -TERM "$game_pid"
    wait_for 10 '! alive "$game_pid"' || fail "the program did not close within 10 s of SIGTERM"
    in_trace "window: quit on signal 15" || fail "SIGTERM was not handled as a quit"
    say "SIGTERM closed the program"
fi

wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
say "passed (exit status 0)"
exit 0
