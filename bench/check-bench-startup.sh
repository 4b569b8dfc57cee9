#!/bin/sh
# check-bench-startup.sh <bench_startup> <mulkevan> <first_frame_probe.so> <bare_window>
# The start-up bench never waits for ever: a missing program, probe or bare window is refused
# before anything starts, and a start that does not end -- its probe did not load, or the program
# never swaps a frame -- is killed at the bench's time limit. Needs a display (run-gl.sh).
set -u
bench=$1 program=$2 probe=$3 bare=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/mkbenchcheck-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work" # the bench keeps a failed run's directory; it goes with ours

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# expect_failure <text its error output must hold> <bench arguments...>
expect_failure() {
    want=$1
    shift
    if "$bench" "$@" >"$work/out" 2>"$work/err"; then fail "bench_startup $* succeeded"; fi
    grep -qF -- "$want" "$work/err" || fail "bench_startup $*: no \"$want\" in: $(cat "$work/err")"
}

expect_failure "no readable file $work/missing.so" "$program" "$work/missing.so" "$bare"
expect_failure "no readable file $work/missing" "$work/missing" "$probe" "$bare"
expect_failure "no readable file $work" "$program" "$work" "$bare"
expect_failure "no readable file $work/missing" "$program" "$probe" "$work/missing"

echo "not a shared object" >"$work/not-a-probe.so"
expect_failure "no end within 2 s, killed" "$program" "$work/not-a-probe.so" "$bare" 2

# A program that never swaps, and leaves the number of a process it started beside it.
printf '#!/bin/sh\nsleep 600 &\necho $! >started.pid\nwait\n' >"$work/never-swaps"
chmod +x "$work/never-swaps"
expect_failure "mulkevan: no end within 2 s, killed" "$work/never-swaps" "$probe" "$bare" 2
started=$(cat "$work"/mk-bench-startup-*/started.pid)
# Killed with its group; once orphaned it is reaped by whoever adopts it, which may take a
# moment: until then it can still be seen, as a zombie.
for _ in $(seq 50); do
    state=$(awk '{print $3}' "/proc/$started/stat" 2>/dev/null) || break
    [ "$state" = Z ] && break
    sleep 0.1
done
case "${state:-gone}" in Z | gone) ;; *) fail "a killed start left its process $started running" ;; esac

expect_failure "usage:" "$program" "$probe" "$bare" 0
expect_failure "usage:" "$program" "$probe"
echo "ok"
