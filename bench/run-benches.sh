#!/bin/sh
# Runs every benchmark program given, one after another; fails when any fails.
set -eu
for bench in "$@"; do
    echo "== $(basename "$bench")"
    "$bench" --benchmark_counters_tabular=true
done
