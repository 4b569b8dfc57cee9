#include "core/replay/replay_file.h"

#include "core/lines/match_lines.h"
#include "core/record/replay_store.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/string_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A full match of 256 recorded frames takes a few megabytes; anything far larger is not a
// replay, and is refused before it is read into memory.
constexpr long REPLAY_MAX_BYTES = 64L << 20;

// Room is added in chunks of this while a file grows as it is read.
constexpr size_t READ_CHUNK = 65536;

enum read_result { READ_OK = 0, READ_FAILED = 1, READ_TOO_LARGE = 2 };

// The file's bytes, read into room for the size it had when opened (one byte more shows a
// file that grew meanwhile, which is then read on in chunks), up to REPLAY_MAX_BYTES.
read_result read_all(FILE *file, off_t size, std::vector<unsigned char> &bytes) {
    if (size > REPLAY_MAX_BYTES) return READ_TOO_LARGE;
    bytes.resize(size_t(size) + 1);
    size_t got = 0;
    for (size_t n; (n = std::fread(bytes.data() + got, 1, bytes.size() - got, file)) > 0;) {
        got += n;
        if (got < bytes.size()) continue;
        if (got > size_t(REPLAY_MAX_BYTES)) return READ_TOO_LARGE;
        bytes.resize(std::min(bytes.size() + READ_CHUNK, size_t(REPLAY_MAX_BYTES) + 1));
    }
    bytes.resize(got);
    return std::ferror(file) ? READ_FAILED : READ_OK;
}

// The whole file into bytes. Only a regular file is read (open_regular_file: a FIFO or a
// device, even one swapped in after an earlier look, is refused without waiting).
read_result read_whole_file(const char *path, std::vector<unsigned char> &bytes) {
    struct stat status;
    FILE *file = open_regular_file(data_path(path), O_RDONLY | O_CLOEXEC, "rb", &status);
    if (!file) return READ_FAILED;
    read_result result = read_all(file, status.st_size, bytes);
    std::fclose(file);
    return result;
}

// The bytes before the first c among the size at bytes (all of them when none is c).
size_t span_before(const unsigned char *bytes, unsigned char c, size_t size) {
    const void *found = std::memchr(bytes, c, size);
    return found ? size_t(static_cast<const unsigned char *>(found) - bytes) : size;
}

// Feeds the bytes to the interpreter; stops at the first damage, which it reports.
void read_replay_bytes(const char *path, const unsigned char *bytes, size_t size,
                       match_line_state *state) {
    size_t pos = 0;
    int line_number = 0;
    std::string line;
    while (pos < size) {
        const unsigned char *at = bytes + pos;
        const size_t left = size - pos;
        if (state->pending) {
            int count = match_block_count(at, left < 4 ? int(left) : 4);
            if (count < 0) {
                std::fprintf(stderr, "Replay %s: bad binary block count after line %d\n",
                             shown(path).text, line_number);
                return;
            }
            size_t block = size_t(count) * 4;
            if (block > left) {
                std::fprintf(stderr, "Replay %s: binary block after line %d cut short\n",
                             shown(path).text, line_number);
                return;
            }
            parse_cmd_block(COLUMN_REPLAY, at, int(block), state);
            pos += block;
            continue;
        }
        size_t end = span_before(at, '\n', left);
        end = span_before(at, '\0', end);
        if (end == left) {
            std::fprintf(stderr, "Replay %s: line %d has no line end, not read\n", shown(path).text,
                         line_number + 1);
            return;
        }
        ++line_number;
        // The line feed stays in the line; a NUL ends it without being part of it.
        size_t length = at[end] == '\n' ? end + 1 : end;
        pos += end + 1;
        if (length > MATCH_LINE_MAX) {
            std::fprintf(stderr, "Replay %s: line %d longer than %d characters, skipped\n",
                         shown(path).text, line_number, int(MATCH_LINE_MAX));
            continue;
        }
        line.assign(reinterpret_cast<const char *>(at), length);
        parse_cmd(COLUMN_REPLAY, line.c_str(), state);
    }
    if (state->pending)
        std::fprintf(stderr, "Replay %s: binary block after line %d missing\n", shown(path).text,
                     line_number);
}

} // namespace

int load_replay(const char *path) {
    std::vector<unsigned char> bytes;
    read_result read = read_whole_file(path, bytes);
    if (read == READ_TOO_LARGE) {
        std::fprintf(stderr, "Replay %s: larger than %ld MB, not read\n", shown(path).text,
                     REPLAY_MAX_BYTES >> 20);
        return 1;
    }
    if (read != READ_OK) {
        std::fprintf(stderr, "Unable to open %s\n", shown(path).text);
        return 1;
    }
    return load_replay_data(bytes.data(), bytes.size(), path);
}

int load_replay_data(const unsigned char *data, size_t size, const char *name) {
    if (!name) name = "";
    truncate_replay(0);
    core_customs.clear_all_customs();
    core_camera.clear_camera_keys();
    match_line_state state;
    init_match_line_state(&state);
    read_replay_bytes(name, data, data ? size : 0, &state);
    int filled = state.frame_index + 1;
    if (filled > REPLAY_FRAME_COUNT)
        std::fprintf(stderr, "Replay %s: more than %d frames, the rest is ignored\n",
                     shown(name).text, REPLAY_FRAME_COUNT);
    get_game_state()->recorded_frames = filled < 1                    ? 1
                                        : filled > REPLAY_FRAME_COUNT ? REPLAY_FRAME_COUNT
                                                                      : filled;
    end_match_line_state(&state);
    return 0;
}
