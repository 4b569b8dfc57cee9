// The four fonts by number, as the fonts (fonts.h), their glyph pages (glyph_pages.h) and the
// scripts name them.
#pragma once

enum font_id {
    FONT_BIG = 0,     // the scripts' BIG; fades toward the bottom, nearest filtering
    FONT_SMALL = 1,   // the chat's and the GUI's font
    FONT_MEDIUM = 2,  // the 3D texts
    FONT_SYMBOLS = 3, // fades toward the bottom
    FONT_COUNT = 4,
};
