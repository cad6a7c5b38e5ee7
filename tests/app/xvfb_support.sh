# Sourced by the tests that run the real program on a virtual X display:
# the display's start and end, the program's start, and the helpers that find
# its windows and end it by a key. Sets $work (a folder removed at the end),
# $DISPLAY, $app_pid; `fail` ends the test with a message.

work=$(mktemp -d)
xvfb_pid=""
app_pid=""

# Each process is waited for, not only signalled: the next test's server may
# otherwise start while this one still holds its display's socket, and lose
# it when this one removes it on the way out.
stop_process() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    stop_process "$app_pid"
    stop_process "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts a server on a free display and waits until it answers. -noreset: a
# server resets when its last client leaves (here xdotool, before the program
# has connected), and a program that connects during the reset is turned away.
start_virtual_display() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(cat "$work/display")"
    for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
    xdotool getdisplaygeometry >/dev/null 2>&1 || fail "cannot reach display $DISPLAY"
}

# Starts the program ($1) with the settings folder $work/config.
start_program() {
    # libxkbcommon-x11 hands counted, unterminated names to strndup, which the
    # sanitizer's strict string checks take for an overflow: off for this run only.
    if [ -n "${ASAN_OPTIONS:-}" ]; then
        export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
    fi
    XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$1" >"$work/app.log" 2>&1 &
    app_pid=$!
}

# The visible window of the program with that name.
find_window() {
    for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null || true)" = "$1" ]; then
            echo "$id"
            return
        fi
    done
}

# Escape in the main window ($1) ends the program, which must end with status
# 0. Without a window manager the focus is set directly; on a loaded machine
# the first key can arrive before the program took the focus, so Escape is
# sent again while the program still runs.
end_program_by_escape() {
    local status=""
    for attempt in 1 2 3; do
        xdotool windowfocus --sync "$1" 2>/dev/null || true
        sleep 0.5
        xdotool key --clearmodifiers Escape
        for _ in $(seq 50); do
            if ! kill -0 "$app_pid" 2>/dev/null; then
                set +e
                wait "$app_pid"
                status=$?
                set -e
                app_pid=""
                break 2
            fi
            sleep 0.1
        done
        echo "Escape not taken yet (attempt $attempt)" >&2
    done
    [ -n "$status" ] || fail "Escape did not end the program"
    [ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/app.log")"
}
