// The four fonts and their glyph cache. Each font keeps one entry per character code 0 to
// 1199; a character is rendered by the font library on first use (by any measure or draw)
// into a power-of-two texture of its own, which stays until the fonts are freed. Any other
// code stands for "?". A glyph that cannot be rendered stays empty: it measures 0 and draws
// nothing. The glyph textures and the quads drawn from them go through the text sink, OpenGL
// by default; tests record instead. OpenGL's sink also copies each glyph into its font's
// glyph pages (render/glyph_pages.h), from which it draws the quads of flat text while 2D
// texturing is on, the same pixels with fewer changes of texture. Main thread only.
#pragma once

#include "render/font_ids.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

constexpr int GLYPH_COUNT = 1200;
constexpr int GLYPH_FALLBACK = '?'; // drawn for every code outside 0..1199
// The glyph's offset from its texture's left edge; its top row is the texture's top row, so a
// line of text takes the font's height from its top and a texture as high as the glyph holds
// it whole.
constexpr int GLYPH_INSET = 1;

struct glyph_entry {
    int code = 0;                   // valid when equal to the entry's own index
    SDL_Surface *surface = nullptr; // the font library's rendering, kept until the fonts are freed
    unsigned texture = 0;           // 0: empty
    int texture_width = 0, texture_height = 0;
    int width = 0, height = 0;
};

struct font_entry {
    const char *file = nullptr;
    int point_size = 0;
    float scale = 1;     // 1 for every font
    int widest = 0;      // the widest glyph rendered so far, pixels
    int line_height = 0; // the font library's font height
    int fade = 0;        // the glyphs fade to half opacity at the bottom
    TTF_Font *handle = nullptr;
    glyph_entry glyphs[GLYPH_COUNT] = {};
};

// Where glyphs go: their textures, and the quads drawn from them in the current colour.
struct text_sink {
    // Makes the texture of a glyph from its RGBA surface (font 0 with nearest filtering, the
    // others linear); the GL name, 0 for none.
    unsigned (*upload_glyph)(int font, SDL_Surface *rgba);
    void (*delete_glyph)(unsigned texture);
    // The glyph's whole texture from (x, y) to (x + texture width, y + texture height). A
    // text's quads are drawn one after another and then ended by end_quads.
    void (*draw_quad)(int font, const glyph_entry *glyph, float x, float y);
    // After a text's quads: the state is as the last quad drawn alone would leave it (its
    // glyph's texture bound, nothing else changed).
    void (*end_quads)();
    // The glyph as a billboard at point, facing the viewer, scaled by scale.
    void (*draw_billboard)(int font, const glyph_entry *glyph, const float point[3], float scale);
};

// Installs the slots of sink; its null slots, or all when sink is null, take OpenGL's.
void set_text_sink(const text_sink *sink);
const text_sink &get_text_sink();

// The texture of a glyph width x height: wider than the glyph (the smallest power of two
// above width, for the copy one texel in from the left), and the smallest power of two not
// below height.
void glyph_texture_size(int width, int height, int *texture_width, int *texture_height);

// Opens the four fonts with their point sizes (starting the font library when it is not
// started) and records each line height: 0, or 1 after "init_font_ttf: Error with loading
// font %i\n" on stderr at the first font that fails.
int init_font_ttf();
// Closes every open font and forgets its glyphs (surfaces freed, textures deleted), so that
// they render again after the next init_font_ttf.
void free_fonts();

// The font's row; font must be 0 to 3.
const font_entry &get_font(int font);
float get_font_scale(int font);
// The height of the text "A" in the font; 0 while it is closed (or for no font).
int get_font_line_height(int font);
// The glyph of code in the font, rendered first when it is not yet; codes outside 0..1199
// give the entry of "?", a font outside 0..3 an empty glyph.
const glyph_entry &get_glyph(int font, int code);
// The width of the one-character text code as the font library measures it; 0 while the
// font is closed (or for no font).
int measure_char(int font, int code);
