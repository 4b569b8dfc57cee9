/*
 * Reads words off an image through two outside programs and lets an imperfect reading be matched
 * to a known text. ImageMagick's convert crops, reduces to one channel and enlarges the region;
 * tesseract's rows are then parsed into words whose boxes are mapped back to the image's pixels. A
 * caller can join those words, strip both texts to letters and digits, and count the edits between
 * them.
 */
#include "screen_ocr.h"

#include "test_env.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

constexpr int SCALE = 3;
// The columns of tesseract's TSV output: the word rows are of level 5.
constexpr int WORD_LEVEL = 5;
enum { TSV_LEVEL = 0, TSV_LEFT = 6, TSV_TOP = 7, TSV_WIDTH = 8, TSV_HEIGHT = 9, TSV_TEXT = 11 };

std::vector<std::string> tab_fields(const std::string &line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    // getline yields no field after a trailing tab, so a row with empty text has 11 fields and
    // fails the size check in read_words.
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

} // namespace

std::vector<ocr_word> read_words(const std::string &image, int x, int y, int width, int height,
                                 ocr_ink ink) {
    const std::string scaled = image + ".ocr.png";
    const char *const channel = ink == LIGHT_INK ? "R" : "G";
    const char *const ground = ink == LIGHT_INK ? "-level 50%,100% -negate" : "-level 0%,60%";
    run_command("convert '" + image + "' -crop " + std::to_string(width) + "x" +
                std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y) +
                " +repage -channel " + channel + " -separate +channel -resize " +
                std::to_string(100 * SCALE) + "% " + ground + " '" + scaled + "'");
    std::istringstream tsv(run_command("tesseract '" + scaled + "' - --psm 4 tsv 2>/dev/null"));
    std::vector<ocr_word> words;
    std::string line;
    while (std::getline(tsv, line)) {
        const std::vector<std::string> f = tab_fields(line);
        // The level is tested before any stoi, which would throw on the column names of the
        // heading row.
        if (f.size() <= TSV_TEXT || f[TSV_LEVEL] != std::to_string(WORD_LEVEL)) continue;
        if (f[TSV_TEXT].find_first_not_of(' ') == std::string::npos) continue;
        const int left = std::stoi(f[TSV_LEFT]), top = std::stoi(f[TSV_TOP]);
        const int right = left + std::stoi(f[TSV_WIDTH]), bottom = top + std::stoi(f[TSV_HEIGHT]);
        // Left and top round down, right and bottom up, so the box loses no edge: with x 100, left
        // 10 and width 21 it runs from 103 to 111.
        words.push_back({f[TSV_TEXT], x + left / SCALE, y + top / SCALE,
                         x + (right + SCALE - 1) / SCALE, y + (bottom + SCALE - 1) / SCALE});
    }
    return words;
}

std::string joined_words(const std::vector<ocr_word> &words, size_t first, size_t end) {
    std::string text;
    for (size_t i = first; i < end && i < words.size(); ++i) text += words[i].text + " ";
    return text;
}

std::string reading_letters(const std::string &text) {
    std::string letters;
    for (unsigned char c : text)
        if (std::isalnum(c)) letters += static_cast<char>(std::tolower(c));
    return letters;
}

int edit_distance(const std::string &a, const std::string &b) {
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        // Before step j, row[j] still holds the distance for i - 1 letters of a and row[j - 1]
        // already that for i; diagonal keeps the overwritten old row[j - 1].
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}
