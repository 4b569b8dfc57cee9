// Measuring and drawing text in the four fonts (render/fonts.h): narrow 8-bit text, 16-bit
// (UCS-2) text and UTF-8 text, at window pixels (y downwards, a glyph's top-left corner at
// x, y) or in 3D, all in the current colour (render/current_color.h).
//
// Three codes may stand in a text. The colour code "^NN" (a caret and two decimal digits)
// sets the colour to row NN of the named colours, keeping the alpha, and is not drawn; a
// caret without two digits is text; a colour code that ends the text ends the drawing. The
// font code "~N" switches rich text to font 1, 2 or 3 (other digits are consumed without a
// change). The character code "!NNN" stands in rich text for the character of code NNN
// (0 draws nothing). A code is looked for only where a glyph is due: in narrow and 16-bit
// text a colour code right after another is drawn as text, and so are the font and
// character codes; in rich text the order is font code, colour code, character code. The
// measures skip "^NN" and "~N" wherever they stand and know nothing of "!NNN".
//
// A narrow byte of 0x80 or more and a 16-bit unit of 1200 or more are drawn and measured
// as "?"; 16-bit drawing skips the byte-order marks 0xFEFF and 0xFFFE. UTF-8 text is
// decoded (bad sequences replaced) into at most 1023 units; the rest is cut. Nothing reads
// past a text's terminator.
//
// A text sets the state its glyphs draw in once, before its first glyph, and puts it back
// after its last, leaving what drawing each glyph in its own state would leave; its quads go
// to the text sink one after another, ended together (render/fonts.h). Flat text is drawn in
// the window's 2D projection, unturned and unscaled, where the glyph pages it draws from show
// the pixels of the glyphs' own textures (render/glyph_pages.h). Main thread only.
#pragma once

#include "platform/wide_text.h"

// Measures, in pixels. measure_text_w sums the glyph widths of every unit (no code
// skipped); measure_text_codes skips the colour and font codes; measure_text_utf8 decodes
// and then measures as measure_text_codes does.
float measure_text_w(int font, const wchar16 *text);
float measure_text_codes(int font, const char *text);
float measure_text_utf8(int font, const char *text);
// measure_text_w cut to an integer.
int text_width_wide(int font, const wchar16 *text);
// Where narrow text starts to stand centred on the window width.
float text_center_x(int font, const char *text);

// Narrow text with colour codes, blended; each glyph advances by the width the font library
// measures for its character.
void draw_text_codes(int font, float x, float y, const char *text);
// Ends x pixels from the window's right edge.
void draw_text_codes_right(int font, float x, float y, const char *text);
// Centred on the window width, moved by dx.
void draw_text_codes_centered(int font, float y, const char *text, float dx);
// draw_text_codes when left is not 0, else draw_text_codes_right.
void draw_text_aligned(int font, int left, float x, float y, const char *text);
// Font 1 at x, and again at x + 1 when bold is not 0.
void draw_text_bold(float x, float y, const char *text, int bold);
// Every byte in a cell as wide as the font's widest glyph so far (read once at the start),
// the row centred on the window width; no codes.
void draw_text_fixed_centered(int font, float y, const char *text);

// 16-bit text with colour codes, blended or not; each glyph advances by its width.
void draw_chat_text_w(int font, float x, float y, const wchar16 *text, int blend);
void draw_text_codes_w(int font, float x, float y, const wchar16 *text);
// The chat's lines: font 1.
void draw_text_colored(float x, float y, const wchar16 *text, int blend);

// Rich text: font, colour and character codes, in 16 bits or decoded from UTF-8; the right
// form ends x pixels from the window's right edge.
void draw_text_rich_w(int font, float x, float y, const wchar16 *text);
void draw_text_rich(int font, float x, float y, const char *utf8);
void draw_text_rich_right(int font, float x, float y, const char *utf8);

// One glyph (a code outside 0..1199 as "?"): draw_glyph binds its texture and draws its
// quad and changes nothing else; draw_glyph_2d does so in its own state (texturing on,
// depth test and lighting off, blending on when blend is not 0 and off otherwise) and
// leaves texturing off and depth test, lighting and blending on.
void draw_glyph(int font, float x, float y, int code);
void draw_glyph_2d(int font, float x, float y, int code, int blend);

// A line of billboard glyphs along (dx, dy, dz), centred on (x, y, z): each glyph's size is
// size / 128 of its pixels, colour codes apply.
void draw_text_3d(int font, float x, float y, float z, float dx, float dy, float dz, float size,
                  const char *text);

// The other names the callers know these drawers by.
inline void draw_text_left(int font, float x, float y, const char *text) {
    draw_text_codes(font, x, y, text);
}
inline void draw_text_right(int font, float x, float y, const char *text) {
    draw_text_codes_right(font, x, y, text);
}
inline void draw_text_centered(const char *text, float y, int font) {
    draw_text_codes_centered(font, y, text, 0);
}
inline void draw_text_centered_offset(const char *text, float y, int font, float dx) {
    draw_text_codes_centered(font, y, text, dx);
}
inline void draw_text_wide(int font, float x, float y, const wchar16 *text) {
    draw_text_codes_w(font, x, y, text);
}
