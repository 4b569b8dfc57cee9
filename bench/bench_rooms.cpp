// The room list: a fetch of 256 rooms from a service on loopback (a server thread of the
// bench's own that sends the rooms' lines at once and closes), timed to the published index,
// with the bytes copied into the rooms' holders, against the same lines parsed from memory
// in the same run (the ratio; goal at most 2); and the screen's reads while a worker fetches
// again and again (the worst single read of a room or the index; goal at most 0.1 ms).
#include "core/lines/match_lines.h"
#include "core/state/seams.h"
#include "online/room_list.h"

#include "loopback_listener.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

typedef std::chrono::steady_clock bench_clock;

constexpr double SLOW_READ_US = 100; // the goal for the worst read

std::string rooms_lines() {
    std::string lines;
    for (int k = 0; k < ROOM_LIST_SIZE; ++k) {
        std::string n = std::to_string(k);
        lines += "MULKEVAN 30;\nSERVER 0;127.0.0.1:" + std::to_string(20000 + k) + " room" + n +
                 "\nDESC 0;the room number " + n +
                 "\nNEWGAME 0;1000 10 30 0 0 0 100 0 0 classic 0 0 0 0 0 0 1 0 2 0 0 0 0\n" +
                 "CLIENTS 0;fighter" + n + "\twatcher" + n + "\nINFO " + std::to_string(k % 8) +
                 ";" + n + " 1\n";
    }
    return lines;
}

// A service on loopback that answers every connection with the lines and closes it.
struct loopback_service {
    int listener = -1;
    std::string address;
    std::string lines;
    std::atomic<bool> running{true};
    std::thread server;

    explicit loopback_service(std::string text) : lines(std::move(text)) {
        listener = loopback_listener(8, &address);
        server = std::thread([this] { serve(); });
    }

    void serve() {
        while (running) {
            int client = accept(listener, nullptr, nullptr);
            if (client < 0) return;
            size_t sent = 0;
            while (sent < lines.size()) {
                ssize_t n = send(client, lines.data() + sent, lines.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            close(client);
        }
    }

    ~loopback_service() {
        running = false;
        shutdown(listener, SHUT_RDWR);
        close(listener);
        server.join();
    }
};

// The lines given to the room-list column one by one, then the sort, as a fetch ends.
void parse_from_memory(room_list *list, const std::vector<std::string> &lines) {
    match_line_state state;
    init_match_line_state(&state);
    for (const std::string &line : lines) parse_cmd(COLUMN_ROOM_LIST, line.c_str(), &state);
    end_match_line_state(&state);
    roomlist_sort(list);
}

std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start + 1));
    return lines;
}

void BM_RoomListFetch(benchmark::State &state) {
    set_core_room_list(&room_list_seam_slots());
    std::string text = rooms_lines();
    std::vector<std::string> lines = split_lines(text);
    loopback_service service(text);
    room_list *list = roomlist_create();
    bind_room_list(list);
    roomlist_set_address(list, service.address.c_str());
    double fetch_us = 0, memory_us = 0, copied = 0;
    for (auto _ : state) {
        int64_t before = list->bytes_copied;
        auto start = bench_clock::now();
        if (roomlist_fetch(list) != 0 || list->count != ROOM_LIST_SIZE) {
            state.SkipWithError("the fetch did not bring 256 rooms");
            break;
        }
        auto fetched = bench_clock::now();
        copied += static_cast<double>(list->bytes_copied - before);

        room_list *memory = roomlist_create();
        bind_room_list(memory);
        auto memory_start = bench_clock::now();
        parse_from_memory(memory, lines);
        auto memory_end = bench_clock::now();
        bind_room_list(list);
        roomlist_destroy(memory);

        fetch_us += std::chrono::duration<double, std::micro>(fetched - start).count();
        memory_us += std::chrono::duration<double, std::micro>(memory_end - memory_start).count();
    }
    roomlist_destroy(list);
    double n = static_cast<double>(state.iterations());
    state.counters["rooms"] = ROOM_LIST_SIZE;
    state.counters["fetch_us"] = fetch_us / n;
    state.counters["memory_us"] = memory_us / n;
    state.counters["fetch_vs_memory"] = memory_us > 0 ? fetch_us / memory_us : 0;
    state.counters["bytes_copied"] = copied / n;
}
BENCHMARK(BM_RoomListFetch)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScreenReadUnderBusyWorker(benchmark::State &state) {
    set_core_room_list(&room_list_seam_slots());
    loopback_service service(rooms_lines());
    room_list *list = roomlist_create();
    bind_room_list(list);
    roomlist_set_address(list, service.address.c_str());
    std::atomic<bool> busy{true};
    std::atomic<int> fetches{0};
    std::thread worker([&] {
        while (busy) {
            roomlist_fetch(list);
            ++fetches;
        }
    });
    double worst_us = 0, total_us = 0, reads = 0, slow = 0;
    room_info room;
    int32_t index[ROOM_LIST_SIZE];
    for (auto _ : state) {
        for (int i = 0; i < ROOM_LIST_SIZE; ++i) {
            auto start = bench_clock::now();
            room_read(list, i, &room);
            roomlist_read_index(list, index);
            double us =
                std::chrono::duration<double, std::micro>(bench_clock::now() - start).count();
            worst_us = std::max(worst_us, us);
            slow += us > SLOW_READ_US;
            total_us += us;
            ++reads;
        }
        benchmark::DoNotOptimize(room.number);
    }
    busy = false;
    worker.join();
    roomlist_destroy(list);
    state.counters["worst_read_us"] = worst_us;
    state.counters["mean_read_us"] = reads > 0 ? total_us / reads : 0;
    state.counters["reads_over_0.1ms"] = slow;
    state.counters["reads"] = reads;
    state.counters["fetches_meanwhile"] = fetches.load();
}
BENCHMARK(BM_ScreenReadUnderBusyWorker)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
