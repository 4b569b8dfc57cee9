#!/bin/sh
# run-gl.sh ends its X server at a bounded wait: an X server that ignores SIGTERM is killed
# and run-gl.sh still returns. A stand-in named Xvfb, first on the PATH, announces a display
# as the real one does and then sleeps, ignoring SIGTERM. The run is itself bounded, so the
# test fails (rather than hangs) when run-gl.sh would wait for ever.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/mkstop-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin"
cat >"$work/bin/Xvfb" <<'EOF'
#!/bin/sh
trap '' TERM
echo $$ >"$STAND_IN_PID"
echo 99 >&3
exec 3>&- >/dev/null 2>&1
exec sleep 600
EOF
chmod +x "$work/bin/Xvfb"

# What run-gl.sh may take at most: its wait for the server to end counts 500 looks 0.01 s
# apart, each a process of its own, which a busy machine stretches (13 s with every core
# busy), so the bound is generous; a run-gl.sh that waits for ever still meets it long before
# the stand-in's 600 s are up.
limit=120
start=$(date +%s)
PATH="$work/bin:$PATH" STAND_IN_PID="$work/pid" timeout -s KILL "$limit" \
    "$here/run-gl.sh" true
status=$?
elapsed=$(($(date +%s) - start))
stand_in=$(cat "$work/pid" 2>/dev/null)

failed=0
if [ -z "$stand_in" ]; then
    echo "the stand-in X server never started" >&2
    failed=1
elif kill -0 "$stand_in" 2>/dev/null; then
    echo "the stand-in X server $stand_in still runs after run-gl.sh" >&2
    kill -KILL "$stand_in"
    failed=1
fi
if [ "$status" -ne 0 ]; then
    echo "run-gl.sh ended with status $status after ${elapsed}s (137: stopped at ${limit}s)" >&2
    failed=1
fi
[ "$failed" -eq 0 ] && echo "run-gl.sh returned in ${elapsed}s"
exit "$failed"
