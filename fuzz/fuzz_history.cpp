// Feeds arbitrary bytes to the console history's reader as the file "history.log", saves the
// history and reads the saved text into an empty history again. The lines the history keeps
// are never empty, never longer than 255 characters and hold no line feed; the saved text is
// exactly those lines, oldest first, each ended with CR LF; and read back it gives the same
// lines. Files are read and written in memory.
#include "platform/history.h"
#include "platform/text_ring.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// Empties the history and reads size bytes at data into it as the history file.
void read_history(const void *data, size_t size) {
    history_clear();
    FILE *file = fmemopen(const_cast<void *>(data), size, "rb");
    if (!file) std::abort();
    load_history_stream(file);
    std::fclose(file);
}

// The history's lines, oldest first.
std::vector<std::string> history_lines() {
    std::vector<std::string> lines;
    char line[TEXT_RING_LINE_SIZE];
    for (int n = 0; n < TEXT_RING_LINES; ++n) {
        history_get_line(line, sizeof line, n);
        if (!line[0]) break;
        lines.push_back(line);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    read_history(data, size);
    const std::vector<std::string> lines = history_lines();
    std::string expected;
    for (const std::string &line : lines) {
        require(line.size() < size_t(TEXT_RING_LINE_SIZE) && line.find('\n') == std::string::npos);
        expected += line + "\r\n";
    }

    char *saved = nullptr;
    size_t saved_size = 0;
    FILE *out = open_memstream(&saved, &saved_size);
    if (!out) std::abort();
    require(save_history_stream(out));
    require(std::fclose(out) == 0);
    const std::string text(saved, saved_size);
    std::free(saved);
    require(text == expected);

    read_history(text.data(), text.size());
    require(history_lines() == lines);
    return 0;
}
