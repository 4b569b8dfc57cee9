#!/bin/sh
# run-fuzzer.sh <fuzzer> <seed corpus dir> <seconds>
# Runs a libFuzzer target for a bounded time. New inputs go to a scratch directory, so the
# checked-in seed corpus never changes; a crash leaves its input in the scratch directory.
set -eu
fuzzer=$1 seeds=$2 seconds=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/mkfuzz-XXXXXX")
cd "$scratch"
# Crash inputs go to the scratch directory also when a target works in a directory of its own.
if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$scratch/" "$scratch" "$seeds"; then
    rm -rf "$scratch"
else
    echo "fuzzer failed; inputs kept in $scratch" >&2
    exit 1
fi
