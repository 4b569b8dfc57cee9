// A text broken into lines no wider than a width, as a toolkit font measures them, for the
// widgets that show a text of any length in a room of fixed width (a multi-line text box).
//
// The line feeds of the text stay. A line wider than the width is broken at the last blank
// before which it fits, the blank giving way to a line feed; a word wider than the whole
// width (a long address) starts where it stands and is broken after its last character that
// fits, so that it fills its lines. Every line keeps at least one character, however narrow
// the width. Characters are UTF-8 sequences and are never split; every other byte stays as
// it is. Nothing is dropped but the blanks that became line feeds, and a blank that alone
// made a line too wide at its end (it leaves no empty line).
#pragma once

#include <string>

namespace gcn {
class Font;
}

std::string break_lines_to_width(const gcn::Font &font, const std::string &text, int width);

// The line with "..." at its end, cut back (by whole characters, and past the blanks before
// the cut) until it fits the width.
std::string ellipsis_to_width(const gcn::Font &font, const std::string &line, int width);
