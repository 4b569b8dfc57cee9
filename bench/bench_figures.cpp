/*
 * Runs the selected benchmarks through a console reporter that also gathers the ratio counters of
 * the figures. As results arrive, each is matched to a figure by its function name; the ratios of
 * single repetitions are stored under that figure's index, and the rows are thinned before the
 * standard table prints them. When all benchmarks are done, the stored ratios are sorted and
 * summed up one line per figure. A missed goal is only printed: the exit code reports errors
 * alone.
 */
#include "bench_figures.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using run = benchmark::BenchmarkReporter::Run;

benchmark::ConsoleReporter::OutputOptions console_options() {
    return isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                 : benchmark::ConsoleReporter::OO_Tabular;
}

// Needs sorted, non-empty input: five values give the one at index 2, four give the mean of those
// at 1 and 2.
double median_of(std::vector<double> sorted) {
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// The console's own table, less the single repetitions and the other aggregates of the
// figures' benchmarks, whose ratios it keeps to print them at the end.
class figure_reporter : public benchmark::ConsoleReporter {
  public:
    explicit figure_reporter(std::span<const bench_figure> figures)
        : ConsoleReporter(console_options()), figures_(figures), values_(figures.size()) {}

    bool failed() const { return failed_; }

    // With 5 repetitions a figure's benchmark shows only its median row. A failed run is shown
    // whatever it belongs to.
    void ReportRuns(const std::vector<run> &runs) override {
        std::vector<run> shown;
        for (const run &r : runs) {
            failed_ = failed_ || r.error_occurred;
            const int f = figure_of(r);
            // Aggregates carry the counters too; keeping them would mix means and medians in with
            // the measured ratios.
            if (f >= 0 && r.run_type == run::RT_Iteration && !r.error_occurred) keep(f, r);
            if (f < 0 || r.error_occurred || r.repetitions <= 1 || r.aggregate_name == "median")
                shown.push_back(r);
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (size_t f = 0; f < figures_.size(); ++f) print(figures_[f], values_[f]);
    }

  private:
    // The function name lacks the suffixes for arguments and repetitions, so it can be compared
    // whole. The first match wins; -1 means an ordinary benchmark.
    int figure_of(const run &r) const {
        for (size_t f = 0; f < figures_.size(); ++f)
            if (r.run_name.function_name == figures_[f].benchmark) return int(f);
        return -1;
    }

    void keep(int f, const run &r) {
        auto counter = r.counters.find(figures_[f].counter);
        if (counter != r.counters.end()) values_[f].push_back(counter->second.value);
    }

    static void print(const bench_figure &figure, std::vector<double> values) {
        if (values.empty()) return; // not selected, or it failed (shown in its row)
        std::sort(values.begin(), values.end());
        const double median = median_of(values);
        std::printf("%s: %.3g / %.3g / %.3g (min / median / max of %zu; goal: median <= %.3g, "
                    "%s)\n",
                    figure.name, values.front(), median, values.back(), values.size(), figure.goal,
                    median <= figure.goal ? "met" : "NOT met");
    }

    // A view only: the caller's array must outlive the reporter. values_ runs parallel to it.
    std::span<const bench_figure> figures_;
    std::vector<std::vector<double>> values_;
    bool failed_ = false;
};

} // namespace

void repeat_as_figure(benchmark::internal::Benchmark *benchmark) {
    benchmark->Repetitions(FIGURE_REPETITIONS);
}

int run_figure_benchmarks(int argc, char **argv, std::span<const bench_figure> figures) {
    benchmark::Initialize(&argc, argv);
    // An argument the library does not know ends the program with 1 before anything is run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    figure_reporter reporter(figures);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
