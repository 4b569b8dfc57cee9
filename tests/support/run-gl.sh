#!/bin/sh
# Runs a test program that needs a window: on a virtual X display of its own with Mesa's
# software OpenGL and SDL's dummy audio driver. The X server picks a free display itself
# (-displayfd), so programs started side by side never race for one (xvfb-run -a looks for
# a free number before its server takes it, and under load two runs can meet on one
# display, where one of them is refused). Its screen is 1024x768 at 24 bits, or what
# MK_TEST_SCREEN says (WxHxD).
set -u
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LIBGL_ALWAYS_SOFTWARE=1

dir=$(mktemp -d "${TMPDIR:-/tmp}/mkx-XXXXXX") || exit 1
server=
# 0 while the server runs: one that has ended stays a zombie until it is waited for, and
# still answers kill -0. Read by the shell itself: no process is started for a look.
server_running() {
    read -r stat 2>/dev/null <"/proc/$server/stat" || return 1
    case "${stat##*) }" in
    Z* | X*) return 1 ;;
    esac
}
# The server gets SIGTERM and about five seconds (500 looks 0.01 s apart) to end, then
# SIGKILL: a server that hangs on its way out must not hold up a test that has passed.
STOP_WAIT_TRIES=500
stop() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        tries=0
        while server_running && [ $tries -lt $STOP_WAIT_TRIES ]; do
            tries=$((tries + 1))
            sleep 0.01
        done
        kill -KILL "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The server takes every cookie of its file at start; the client looks one up by display,
# so the same cookie is added again for the display the server chose.
export XAUTHORITY="$dir/Xauthority"
cookie=$(mcookie)
xauth -q -f "$XAUTHORITY" add :0 . "$cookie" 2>/dev/null
: >"$dir/display"
Xvfb -displayfd 3 -screen 0 "${MK_TEST_SCREEN:-1024x768x24}" -noreset -nolisten tcp \
    -auth "$XAUTHORITY" 3>"$dir/display" 2>"$dir/server.log" &
server=$!

# The display number and a line feed arrive once the server accepts connections.
tries=0
until [ "$(wc -l <"$dir/display")" -ge 1 ]; do
    if ! kill -0 "$server" 2>/dev/null || [ $tries -ge 3000 ]; then
        echo "run-gl.sh: the X server did not start:" >&2
        cat "$dir/server.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.01
done
display=":$(cat "$dir/display")"
xauth -q -f "$XAUTHORITY" add "$display" . "$cookie" 2>/dev/null

DISPLAY="$display" "$@"
