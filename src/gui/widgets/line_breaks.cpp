#include "gui/widgets/line_breaks.h"

#include <guichan/font.hpp>

namespace {

const char *const ELLIPSIS = "...";

bool continues_character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// Where the character that starts at at ends.
size_t character_end(const std::string &text, size_t at) {
    ++at;
    while (at < text.size() && continues_character(text[at])) ++at;
    return at;
}

// How long the longest head of line that fits the width is, in whole characters: at least
// the first character.
size_t fitting_head(const gcn::Font &font, const std::string &line, int width) {
    size_t fits = character_end(line, 0);
    while (fits < line.size()) {
        const size_t longer = character_end(line, fits);
        if (font.getWidth(line.substr(0, longer)) > width) break;
        fits = longer;
    }
    return fits;
}

// Where a line too wide for the width ends, and where the rest starts.
struct line_break {
    size_t end, next;
};

line_break next_break(const gcn::Font &font, const std::string &line, int width) {
    const size_t head = fitting_head(font, line, width);
    if (head < line.size() && line[head] == ' ') return {head, head + 1};
    const size_t blank = line.rfind(' ', head - 1);
    if (blank != std::string::npos && blank > 0) {
        // The word the head cuts moves to the next line whole when a line can hold it.
        const size_t word_end = line.find(' ', head);
        const size_t word_length =
            (word_end == std::string::npos ? line.size() : word_end) - (blank + 1);
        if (font.getWidth(line.substr(blank + 1, word_length)) <= width) return {blank, blank + 1};
    }
    return {head, head};
}

// Appends one line of the text (no line feed in it), broken to the width.
void append_broken(const gcn::Font &font, std::string rest, int width, std::string &out) {
    while (font.getWidth(rest) > width) {
        const line_break at = next_break(font, rest, width);
        out.append(rest, 0, at.end);
        rest.erase(0, at.next);
        // A blank that alone passed the width at the line's end leaves no empty line.
        if (rest.empty()) return;
        out += '\n';
    }
    out += rest;
}

} // namespace

std::string break_lines_to_width(const gcn::Font &font, const std::string &text, int width) {
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t feed = text.find('\n', start);
        if (feed == std::string::npos) {
            append_broken(font, text.substr(start), width, out);
            return out;
        }
        append_broken(font, text.substr(start, feed - start), width, out);
        out += '\n';
        start = feed + 1;
    }
}

std::string ellipsis_to_width(const gcn::Font &font, const std::string &line, int width) {
    std::string head = line;
    while (!head.empty() && font.getWidth(head + ELLIPSIS) > width) {
        size_t last = head.size() - 1;
        while (last > 0 && continues_character(head[last])) --last;
        head.erase(last);
    }
    while (!head.empty() && head.back() == ' ') head.pop_back();
    return head + ELLIPSIS;
}
