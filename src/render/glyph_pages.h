// Glyph pages: a second copy of the glyphs' textures that flat text draws from, so that the
// glyphs of a text share a texture and its quads draw together. On software OpenGL each
// change of texture costs about as much as drawing a glyph; a text drawn from its glyphs' own
// textures pays it at every glyph.
//
// A page is a 3D texture of square slices, filtered as its font's glyphs (font 0 nearest, the
// others linear). Each glyph takes one slice of a page of its font as wide and as high as the
// larger side of its texture (every glyph of a font has the same height; few are wider than
// high): its texture fills the slice, repeated across it (and down it) as often as it fits,
// just as the texture repeats itself beyond its edges. A slice is drawn with the texture
// coordinates s and t from 0 to the glyph texture's part of the slice's width and height, and
// r at the slice's centre, so the texels read and their weights are the glyph texture's own:
// a quad drawn at the glyph texture's size, unturned, as flat text is in window pixels, shows
// the same pixels, byte for byte, wherever it lies. Billboards keep the glyphs' own textures.
//
// A page holds a fixed number of slices (a power of two, so that each centre is an exact r);
// a freed slice is used again and an empty page is deleted. Without 3D textures (no OpenGL
// 1.2 entry points) no glyph has a place and text draws from the glyphs' own textures, as a
// glyph without a place always does. Placing a glyph leaves the bound 3D texture as it was.
// Main thread only, with the GL context current.
#pragma once

struct SDL_Surface;

// Where a glyph's copy lies: the page's GL name, the far corner's s and t, and the slice's r.
struct glyph_place {
    unsigned page = 0;
    float s = 1, t = 1, r = 0;
};

// Keeps a copy of the glyph's texture image (its 32-bit RGBA surface, of the texture's size,
// powers of two) under the GL name of its own texture, for place_queued_glyphs to copy into a
// slice of a page of its font. A page that the frame being drawn has drawn from would have to
// wait for the frame to be finished before it could change: a glyph made while a frame is
// drawn waits for the next frame's start, and draws from its own texture until then. 0, or 1
// when it will have no place (no 3D textures, another surface, or a side above 256).
int queue_glyph(unsigned texture, int font, SDL_Surface *rgba);
// Copies every queued glyph into its slice: at each frame's start (render_frame), when the
// last frame is finished.
void place_queued_glyphs();
// The place of the glyph with that texture, or null when it has none (yet).
const glyph_place *find_glyph_place(unsigned texture);
// Frees the glyph's slice (or its queued copy), and its page once that is empty.
void forget_glyph_place(unsigned texture);
