#!/bin/sh
# waiting-game-cpu.sh <mulkevan> [seconds]: the CPU the real program uses while its default
# match waits for the player's input, with antialiasing on (the default) and off: the
# process's user and system time (every rendering thread included) over a few seconds after
# its start has settled, as a share of one core. Goal: below half a core. Each run has its own
# directory (the program, its data tree and default customisation set linked beside it, its
# own settings and data home).
# Needs a display (run-gl.sh).
set -eu
program=$1 seconds=${2:-5}
data=$(dirname "$program")/data
work=$(mktemp -d "${TMPDIR:-/tmp}/mkwaiting-XXXXXX")
trap 'rm -rf "$work"' EXIT
tick=$(getconf CLK_TCK)

# cpu_ticks <pid>: user + system time so far, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

for antialiasing in 1 0; do
    run="$work/run$antialiasing"
    mkdir -p "$run/xdg"
    cp "$program" "$run/mulkevan"
    ln -s "$(cd "$data" && pwd)" "$run/data"
    ln -s "$(cd "$data/../custom" && pwd)" "$run/custom"
    (cd "$run" && XDG_DATA_HOME="$run/xdg" HOME="$run" SDL_AUDIODRIVER=dummy \
        exec ./mulkevan -antialiasing "$antialiasing" >/dev/null 2>&1) &
    pid=$!
    sleep 4
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "waiting game: the program ended before it could be measured" >&2
        exit 1
    fi
    before=$(cpu_ticks "$pid") start=$(date +%s.%N)
    sleep "$seconds"
    after=$(cpu_ticks "$pid") end=$(date +%s.%N)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    state=on
    [ "$antialiasing" = 1 ] || state=off
    awk -v t="$((after - before))" -v hz="$tick" -v a="$start" -v b="$end" -v s="$state" \
        'BEGIN { printf "waiting game at 960x540, antialiasing %s: %.2f of a core (goal below 0.5)\n", s, t / hz / (b - a) }'
done
