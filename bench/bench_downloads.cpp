// The online services' work off the main thread:
// - MD5 of one 64 MB file, against the system's md5sum on the same file in the same run. The
//   counter "vs_md5sum" is md5sum's time over ours (at least 0.8 is the goal).
// - 128 queued small downloads from our own HTTPS peer on 127.0.0.1, through the real download
//   worker: jobs per second, the process's CPU time while they run, and its CPU time in the
//   second after they are done (the worker sleeps then: it must not spin).
#include "https_peer.h"
#include "online/downloads.h"
#include "online/service_settings.h"
#include "platform/dirs.h"
#include "platform/md5.h"
#include "platform/text_ring.h"
#include "platform/workers.h"
#include "test_env.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t MD5_FILE_BYTES = 64u << 20;
constexpr int DOWNLOAD_JOBS = 128;

// Wall time on the monotonic clock, so sleeps and waits inside work count and a change of the
// system clock does not.
template <class Work> double seconds_of(Work work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// User plus system time of all the process's threads, the download worker's included; child
// processes are not counted. For example 1 s and 250000 us give 1.25.
double process_cpu_seconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A scratch directory that is the current one while the object lives.
struct scratch_dir {
    std::string path;
    std::string home;
    // mkdtemp writes the chosen name over the X's in place, so path then holds the real directory.
    // The old directory is kept in home for the destructor; the relative file names used by the
    // benchmarks depend on the chdir.
    scratch_dir() {
        char cwd[4096];
        home = getcwd(cwd, sizeof cwd) ? cwd : "/";
        const char *tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/mkbench-XXXXXX";
        if (!mkdtemp(path.data()) || chdir(path.c_str()) != 0) std::abort();
    }
    // Leaves the directory before removing it, so the process is not left with a deleted current
    // directory.
    ~scratch_dir() {
        if (chdir(home.c_str()) != 0) std::abort();
        run_command("rm -rf '" + path + "'");
    }
};

void BM_Md5File(benchmark::State &state) {
    scratch_dir scratch;
    std::string content(MD5_FILE_BYTES, '\0');
    std::mt19937_64 random(64);
    // The fixed seed gives the same bytes in every run. The size is a multiple of 8, so whole
    // words fill the string to its end.
    for (size_t i = 0; i + 8 <= content.size(); i += 8) {
        uint64_t word = random();
        std::memcpy(&content[i], &word, 8);
    }
    write_file("big.bin", content);
    content.clear();
    double ours = 0, theirs = 0;
    char hex[MD5_HEX_SIZE] = "";
    for (auto _ : state) {
        // Opening the file and forming the hex digits count as our time, as they do for the
        // command below.
        ours += seconds_of([&] {
            FILE *file = std::fopen("big.bin", "rb");
            uint8_t digest[MD5_DIGEST_SIZE];
            if (!file || md5_file(file, digest) != 0) std::abort();
            std::fclose(file);
            md5_digest_hex(digest, hex);
        });
        std::string reference;
        // This time also holds the start of the command's process. Its output begins with the 32
        // hex digits, which are all that is compared.
        theirs += seconds_of([&] { reference = run_command("md5sum big.bin"); });
        if (reference.compare(0, 32, hex) != 0) state.SkipWithError("digests differ");
    }
    double megabytes = double(MD5_FILE_BYTES) / (1 << 20) * double(state.iterations());
    state.counters["MB_per_s"] = megabytes / ours;
    state.counters["md5sum_MB_per_s"] = megabytes / theirs;
    state.counters["vs_md5sum"] = theirs / ours;
}
// Real time, because md5sum works in a process of its own, whose CPU time would not show in this
// thread's.
BENCHMARK(BM_Md5File)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_QueuedDownloads(benchmark::State &state) {
    scratch_dir scratch;
    setenv("XDG_DATA_HOME", (scratch.path + "/home").c_str(), 1);
    init_data_dirs();
    run_command("mkdir -p served/cp");
    for (int i = 0; i < DOWNLOAD_JOBS; ++i)
        write_file("served/cp/t" + std::to_string(i) + ".png",
                   std::string(2048, char('a' + i % 26)));
    https_peer peer("{\"root\": " + json_text(scratch.path + "/served") + "}");
    if (!peer.running()) {
        state.SkipWithError("the peer did not start");
        return;
    }
    // Every service is pointed at the local peer, and its certificate authority set, before the
    // downloader starts.
    for (int service = 0; service < SERVICE_COUNT; ++service)
        set_service_address(online_service(service), peer.address().c_str());
    set_https_ca_file(test_certs().authority.c_str());

    double seconds = 0, busy_cpu = 0, idle_cpu = 0;
    int round = 0;
    for (auto _ : state) {
        text_ring jobs;
        text_ring_init(&jobs);
        mk_fork worker;
        start_customs_downloader(&jobs, &worker, "");
        // Keeps the worker's start-up work out of both the timed stretch and the CPU reading.
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the updater's lists
        // A new folder each round: with the old one, the wait below would find the last file of
        // the round before and end at once.
        std::string folder = "custom/r" + std::to_string(round++);
        std::string last = folder + "/t" + std::to_string(DOWNLOAD_JOBS - 1) + ".png";
        double cpu_before = process_cpu_seconds();
        seconds += seconds_of([&] {
            for (int i = 0; i < DOWNLOAD_JOBS; ++i) {
                std::string name = "t" + std::to_string(i) + ".png";
                // A job is one line of source, destination and a 1, parted by spaces: round 0
                // queues "<address>/cp/t5.png custom/r0/t5.png 1" for its sixth file.
                queue_customs_download(
                    (peer.address() + "/cp/" + name + " " + folder + "/" + name + " 1").c_str());
            }
            // The last file queued stands for the whole batch, which relies on jobs being finished
            // in queue order. Sleeping between looks keeps this thread's share of the measured CPU
            // time small.
            while (access(last.c_str(), F_OK) != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
        // Read before the idle second, so it parts the CPU time of the downloads from that of the
        // sleeping worker.
        double cpu_done = process_cpu_seconds();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        idle_cpu += process_cpu_seconds() - cpu_done;
        busy_cpu += cpu_done - cpu_before;
        // The downloader holds the addresses of jobs and worker, locals of this iteration, so it
        // is stopped before they go out of scope.
        stop_customs_downloader();
        worker.stop();
    }
    double runs = double(state.iterations());
    // Three rounds taking 1.5 s in total give 128 * 3 / 1.5 = 256 jobs per second.
    state.counters["jobs_per_s"] = DOWNLOAD_JOBS * runs / seconds;
    state.counters["cpu_ms_per_run"] = 1000 * busy_cpu / runs;
    state.counters["idle_cpu_ms_per_s"] = 1000 * idle_cpu / runs;
    free_data_dirs();
}
// The time in the benchmark's own row includes the start-up wait and the idle second, so the
// counters are the measure of the downloads.
BENCHMARK(BM_QueuedDownloads)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
