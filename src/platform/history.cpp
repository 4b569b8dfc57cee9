/*
 * Keeps the console's past lines in one ring shared by the whole program, and loads and saves them
 * as text. Typed and loaded lines alike enter through history_add, which masks the arguments of
 * secret commands before storing. The ring, and so the file written from it, therefore receives
 * the masked form, and new code should add lines the same way.
 */
#include "platform/history.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/string_util.h"
#include "platform/text_ring.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

text_ring history = {};

// The console commands whose arguments are secret, by name and alias, and how many of their
// arguments stay readable (the login keeps its user name).
const struct {
    const char *word;
    int readable_arguments;
} secret_commands[] = {
    {"login", 1}, {"lo", 1}, {"password", 0}, {"pass", 0}, {"pa", 0},
};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

const char *skip_blanks(const char *p) {
    while (is_blank(*p)) ++p;
    return p;
}

const char *skip_word(const char *p) {
    while (*p && !is_blank(*p)) ++p;
    return p;
}

// The number of arguments of text that stay readable when its first word (with or without
// a leading "/") is a secret command, else -1.
int readable_arguments(const char *text) {
    const char *word = skip_blanks(text);
    if (*word == '/') ++word;
    size_t length = static_cast<size_t>(skip_word(word) - word);
    // Comparing lengths first demands the whole word: "/LOGIN" matches "login" in any case, but
    // "log" and "passwords" match nothing.
    for (const auto &command : secret_commands)
        if (length == std::strlen(command.word) && strncasecmp(word, command.word, length) == 0)
            return command.readable_arguments;
    return -1;
}

} // namespace

void history_mask_secrets(const char *text, char *masked, int size) {
    if (!masked || size <= 0) return;
    if (!text) text = "";
    int readable = readable_arguments(text);
    if (readable < 0) {
        n_strncpyz(masked, text, size);
        return;
    }
    const char *end = skip_word(skip_blanks(text));
    // Moves end past the arguments that may be shown. If there are fewer, it rests on the
    // terminator and nothing gets masked.
    for (int i = 0; i < readable; ++i) end = skip_word(skip_blanks(end));
    size_t kept = static_cast<size_t>(end - text);
    if (kept > static_cast<size_t>(size) - 1) kept = static_cast<size_t>(size) - 1;
    std::memcpy(masked, text, kept);
    masked[kept] = 0;
    // "/login bob pw" keeps its first 10 characters and becomes "/login bob ****"; "/login bob"
    // has nothing left to hide and stays as it is. The count passed to strncat leaves room for the
    // terminator, so a small buffer shortens the mask.
    if (*skip_blanks(end)) std::strncat(masked, " ****", static_cast<size_t>(size) - 1 - kept);
}

void history_add(const char *text) {
    if (!text || !*text) return;
    char masked[TEXT_RING_LINE_SIZE];
    history_mask_secrets(text, masked, sizeof masked);
    text_ring_push_drop(&history, masked);
}

int history_get_recent(char *buffer, int size, int n) {
    return text_ring_get_recent(&history, buffer, size, n);
}

int history_get_line(char *buffer, int size, int n) {
    return text_ring_get(&history, buffer, size, n);
}

void history_clear() {
    text_ring_init(&history);
}

void load_history_stream(FILE *file) {
    char line[TEXT_RING_LINE_SIZE];
    int length = 0;
    // The end of the file also closes a line, so a last line without a newline is kept. c stays an
    // int so that byte 0xFF is not mistaken for EOF.
    for (int c = std::getc(file);; c = std::getc(file)) {
        if (c == '\n' || c == EOF) {
            line[length] = 0;
            history_add(str_trim(line));
            length = 0;
            if (c == EOF) break;
        } else if (length < TEXT_RING_LINE_SIZE - 1) {
            line[length++] = static_cast<char>(c);
        }
    }
}

int load_history() {
    FILE *file = std::fopen(data_path(HISTORY_FILE), "rb");
    if (!file) {
        std::fputs("failed to open history.log\n", stderr);
        return 1;
    }
    load_history_stream(file);
    std::fclose(file);
    return 0;
}

bool save_history_stream(FILE *file) {
    char line[TEXT_RING_LINE_SIZE];
    for (int n = 0; n < TEXT_RING_LINES; ++n) {
        history_get_line(line, sizeof line, n);
        // history_add refuses empty text, so an empty line is taken as the end of the stored ones.
        if (!line[0]) break;
        std::fprintf(file, "%s\r\n", line);
    }
    // The stream remembers an earlier failed fprintf, so one check after the loop is enough;
    // replace_file's own flush then catches errors in bytes still buffered here.
    return std::ferror(file) == 0;
}

int save_history() {
    atomic_write_result result = replace_file(HISTORY_FILE, save_history_stream);
    if (result == ATOMIC_WRITTEN) return 0;
    // A name the new file cannot take (a directory, say) is a file that would not open.
    std::fputs(result == ATOMIC_NOT_WRITTEN ? "failed to write history.log\n"
                                            : "failed to open history.log\n",
               stderr);
    return 1;
}
