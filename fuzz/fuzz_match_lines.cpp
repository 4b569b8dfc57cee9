// Feeds arbitrary bytes to the match-line interpreter: the first byte picks the column
// (replay, game server, room list), the rest is split into lines at line feeds, and after a
// line that announces a binary block the bytes that follow are handed over as that block
// (as many as its count asks for, or what is left). Then checks that the interpreter's
// state and the records the lines fill stay inside their tables.
#include "core/content/players.h"
#include "core/lines/match_lines.h"
#include "core/match/received_values.h"
#include "core/record/replay_store.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "fuzz_workdir.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void start_once() {
    static bool started = false;
    if (started) return;
    started = true;
    // A directory of the process's own: whatever a line or a replay names (a mod, say) is
    // looked up in the same place on every run.
    if (enter_own_directory("mkfuzz-lines") != 0) std::abort();
    if (alloc_replay_store() != 0) std::abort();
    init_world();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    start_once();
    if (size == 0) return 0;
    int column = data[0] % COLUMN_COUNT;
    match_line_state state;
    init_match_line_state(&state);
    size_t at = 1;
    while (at < size) {
        if (state.pending) {
            size_t left = size - at;
            int count = match_block_count(data + at, left < 4 ? int(left) : 4);
            size_t wanted = count > 0 ? size_t(count) * 4 : 4;
            size_t block = wanted < left ? wanted : left;
            parse_cmd_block(column, data + at, int(block), &state);
            require(state.pending == 0);
            at += block;
            continue;
        }
        size_t end = at;
        while (end < size && data[end] != '\n') ++end;
        std::string line(reinterpret_cast<const char *>(data + at), end - at);
        if (end < size) line += '\n';
        parse_cmd(column, line.c_str(), &state);
        require(state.row >= -1 && state.row < CMD_KEYWORD_COUNT);
        require(!state.pending || column != COLUMN_ROOM_LIST);
        require(state.frame_index >= 0 && state.frame_index <= REPLAY_FRAME_COUNT);
        at = end + 1;
    }
    const game_state *game = get_game_state();
    require(game->players >= 0 && game->players <= FIGHTER_COUNT);
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        const received_values *received = get_received_values(i);
        require(received->batch_index >= 0 && received->batch_index < BATCH_TURN_CAPACITY);
        for (int j = 0; j < JOINT_COUNT; ++j)
            require(get_player(i)->queued_states[j] >= MOTOR_NONE &&
                    get_player(i)->queued_states[j] <= MOTOR_RELAX);
    }
    end_match_line_state(&state);
    require(state.pending_rules == nullptr);
    return 0;
}
