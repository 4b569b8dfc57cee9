#!/bin/sh
# waiting-game-cpu.sh <mulkevan> [seconds]: the CPU the real program uses while it waits for
# the player, with antialiasing on (the default) and off, in two states reached as a player
# reaches them (tests/support/game_road.sh): the Login screen of a first start, and a Free
# Play match waiting for the first move (Escape leaves the Login screen, Escape again opens
# the main menu, a click on "Free Play" starts the match; it waits once its status line asks
# for the move). Each state is measured in SAMPLES windows of the given seconds (1 unless
# given) after a settling second: the process's user and system time in a window (every
# rendering thread included) as a share of one core, printed as min / median / max over the
# windows. Goal for the waiting match: below half a core. Each run has its own directory
# (the program, its data tree and default customisation set linked beside it, its own
# settings and data home).
# Needs a display (run-gl.sh).
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") seconds=${2:-1}
data=$(dirname "$program")/data
road=$(cd "$(dirname "$0")/../tests/support" && pwd)/game_road.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/mkwaiting-XXXXXX")
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
tick=$(getconf CLK_TCK)
SAMPLES=5
GOAL=0.5
. "$road"

# cpu_ticks <pid>: user + system time so far, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# shares: SAMPLES windows of the game's CPU share, one a line; status 1 when it ended.
shares() {
    sleep 1
    for _ in $(seq "$SAMPLES"); do
        kill -0 "$pid" 2>/dev/null || return 1
        before=$(cpu_ticks "$pid") start=$(date +%s.%N)
        sleep "$seconds"
        after=$(cpu_ticks "$pid") end=$(date +%s.%N)
        awk -v t="$((after - before))" -v hz="$tick" -v a="$start" -v b="$end" \
            'BEGIN { printf "%.3f\n", t / hz / (b - a) }'
    done
}

# report <state> <goal or empty>: the shares read from the standard input, spread and goal.
report() {
    sort -n | awk -v s="$1" -v goal="$2" '
        { v[NR] = $1 }
        END {
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%-48s %.2f / %.2f / %.2f", s ":", v[1], m, v[NR]
            if (goal != "") printf "  (goal: median below %s, %s)", goal, m < goal ? "met" : "NOT met"
            printf "\n"
        }'
}

fail() {
    echo "waiting game: $*" >&2
    exit 1
}

echo "== waiting game at 960x540 (share of one core, min / median / max of $SAMPLES windows of ${seconds} s)"
for antialiasing in 1 0; do
    run="$work/run$antialiasing"
    mkdir -p "$run/xdg"
    cp "$program" "$run/mulkevan"
    ln -s "$(cd "$data" && pwd)" "$run/data"
    ln -s "$(cd "$data/../custom" && pwd)" "$run/custom"
    state=on
    [ "$antialiasing" = 1 ] || state=off
    cd "$run"
    start_game -antialiasing "$antialiasing"
    wait_for_window || fail "no window appeared (see $run/stderr.txt)"
    login=$(shares) || fail "the program ended on the Login screen (see $run/stderr.txt)"
    leave_login || fail "the Login screen did not close"
    start_free_play || fail "no Free Play match came to wait for its first move"
    match=$(shares) || fail "the program ended in the match (see $run/stderr.txt)"
    echo "$login" | report "Login screen, antialiasing $state" ""
    echo "$match" | report "match waiting for its move, antialiasing $state" "$GOAL"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
    cd "$work"
done
