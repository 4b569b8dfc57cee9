// Text read off a screenshot by OCR (tesseract 5, the command-line tool), for the road tests
// that check a player can read what a screen says, and the means to compare a reading with
// the text meant, OCR's small errors allowed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A word read, and its box in the screenshot's pixels (right and bottom excluded).
struct ocr_word {
    std::string text;
    int left, top, right, bottom;
};

// The text's ink against its ground: light text (the screens' white) is read from the red
// channel with everything darker than half its range made ground, so that a mid-tone band or
// stripe behind it does not split its lines; dark text (the chat's notices in dark red, on
// the floor's tan) from the green channel with everything lighter than 60% made ground.
enum ocr_ink { LIGHT_INK, DARK_INK };

// The words of a region of the image, scaled up three times, in reading order.
std::vector<ocr_word> read_words(const std::string &image, int x, int y, int width, int height,
                                 ocr_ink ink);

// The texts of the words from first to before end, each followed by a blank.
std::string joined_words(const std::vector<ocr_word> &words, size_t first = 0,
                         size_t end = SIZE_MAX);

// The letters and digits of text, lower-cased: what a reading is compared by.
std::string reading_letters(const std::string &text);

// The fewest single-character insertions, deletions and replacements that make a into b.
int edit_distance(const std::string &a, const std::string &b);
