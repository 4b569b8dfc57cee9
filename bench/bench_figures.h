// The figures of a Google Benchmark program: each a ratio against a baseline taken in the
// same run, printed after the program's benchmarks as its min / median / max over
// FIGURE_REPETITIONS repetitions, with its goal beside it. The machines these run on are
// shared and noisy: the ratio of one repetition compares two measurements taken side by
// side, and the spread over the repetitions shows how far one run can be trusted. A goal is
// met when the median is within it.
//
// A benchmark that gives a figure is registered with ->Apply(repeat_as_figure) and sets its
// ratio as a counter in every repetition. The table shows that benchmark's median row; the
// other benchmarks' rows are shown as Google Benchmark shows them.
#pragma once

#include <benchmark/benchmark.h>

#include <span>

enum { FIGURE_REPETITIONS = 5 };

struct bench_figure {
    const char *benchmark; // the benchmark function's name
    const char *counter;   // its ratio counter
    const char *name;      // what the ratio compares, as printed: "x / y"
    double goal;           // the ratio's upper bound
};

// At a figure benchmark's registration: its repetitions.
void repeat_as_figure(benchmark::internal::Benchmark *benchmark);

// The program's main: runs the benchmarks the command line selects (Google Benchmark's own
// options) and prints the figures of those that ran. 0, or 1 when a benchmark failed.
int run_figure_benchmarks(int argc, char **argv, std::span<const bench_figure> figures);
