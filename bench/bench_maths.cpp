// The 4 x 4 matrix work of the bump-mapped meshes: mat4_mul's affine fast paths and
// mat4_inverse, each timed against the full (non-affine) product in the same run. The counter
// "vs_full" is the time of the benchmarked work over the time of as many full products,
// measured alternately batch by batch so both see the same machine state.
#include "core/base/mat4.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr int batch = 256;

struct operands {
    std::vector<mat4> a, b;
};

operands make_operands(bool a_affine, bool b_affine) {
    std::mt19937 random(4096);
    std::uniform_real_distribution<float> element(-2, 2);
    auto make = [&](bool affine) {
        mat4 m;
        for (float &x : m.m) x = element(random);
        if (affine) m.m[3] = m.m[7] = m.m[11] = 0, m.m[15] = 1;
        return m;
    };
    operands in;
    for (int i = 0; i < batch; ++i) {
        in.a.push_back(make(a_affine));
        in.b.push_back(make(b_affine));
    }
    return in;
}

template <class Work> double seconds_of(Work work) {
    auto start = std::chrono::steady_clock::now();
    work();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs work (one batch) against a batch of full products each iteration.
template <class Work> void time_against_full_product(benchmark::State &state, Work work) {
    operands full = make_operands(false, false);
    std::vector<mat4> out(batch);
    auto full_products = [&] {
        for (int i = 0; i < batch; ++i) out[i] = mat4_mul(full.a[i], full.b[i]);
        benchmark::DoNotOptimize(out.data());
    };
    double work_total = 0, full_total = 0;
    for (auto _ : state) {
        full_total += seconds_of(full_products);
        double seconds = seconds_of(work);
        work_total += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["vs_full"] = work_total / full_total;
}

void bm_mat4_mul(benchmark::State &state, bool a_affine, bool b_affine) {
    operands in = make_operands(a_affine, b_affine);
    std::vector<mat4> out(batch);
    time_against_full_product(state, [&] {
        for (int i = 0; i < batch; ++i) out[i] = mat4_mul(in.a[i], in.b[i]);
        benchmark::DoNotOptimize(out.data());
    });
}

void bm_mat4_inverse(benchmark::State &state) {
    operands in = make_operands(false, false);
    std::vector<mat4> out(batch);
    time_against_full_product(state, [&] {
        for (int i = 0; i < batch; ++i) out[i] = mat4_inverse(in.a[i]);
        benchmark::DoNotOptimize(out.data());
    });
}

} // namespace

BENCHMARK_CAPTURE(bm_mat4_mul, affine_by_affine, true, true)->UseManualTime();
BENCHMARK_CAPTURE(bm_mat4_mul, affine_by_general, true, false)->UseManualTime();
BENCHMARK_CAPTURE(bm_mat4_mul, general_by_affine, false, true)->UseManualTime();
BENCHMARK_CAPTURE(bm_mat4_mul, general_by_general, false, false)->UseManualTime();
BENCHMARK(bm_mat4_inverse)->UseManualTime();
