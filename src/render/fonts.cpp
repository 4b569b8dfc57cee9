#include "render/fonts.h"

#include "core/base/named_colors.h"
#include "platform/paths.h"
#include "platform/seam_table.h"
#include "platform/window/surface_util.h"
#include "render/glyph_pages.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

namespace {

// The medium font is the menus' and the screens' large text; the screens' places are made for
// a face of its size no larger than DejaVu Sans Bold at 19 points: the Setup menu's seven
// rows in its 450-pixel container, "> Mulkevan Tutorial" in a 260-pixel row, "Room Name:"
// before its field at x 150 and the file screens' "Close" and the rules' "Cancel" clear of
// the check box beside them.
font_entry fonts[FONT_COUNT] = {
    {.file = "data/fonts/mulkevan.ttf", .point_size = 58, .scale = 1, .fade = 1},
    {.file = "data/fonts/ascii.ttf", .point_size = 15, .scale = 1, .fade = 0},
    {.file = "data/fonts/mulkevan.ttf", .point_size = 19, .scale = 1, .fade = 0},
    {.file = "data/fonts/misc.ttf", .point_size = 36, .scale = 1, .fade = 1},
};

bool is_font(int font) {
    return font >= 0 && font < FONT_COUNT;
}

// The fading fonts lose half their opacity from the top row to the bottom.
constexpr float GLYPH_FADE = 0.5f;

unsigned gl_upload_glyph(int font, SDL_Surface *rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    surface_to_texture(rgba, name);
    GLint filter = font == FONT_BIG ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    queue_glyph(name, font, rgba); // without a place the glyph draws from its own texture
    return name;
}

void gl_delete_glyph(unsigned texture) {
    forget_glyph_place(texture);
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

// The quads of the text being drawn. When its first quad finds 2D texturing on (as every
// text drawer sets it), a glyph with a place is drawn from its page, 3D texturing on over the
// 2D texturing, and only a change of page binds a texture; a glyph without one is drawn from
// its own texture, 3D texturing off. The run's end puts back what drawing each glyph from its
// own texture would have left: 3D texturing off and unbound, the last glyph's own texture
// bound, the last corner's texture coordinates.
struct quad_run {
    bool started = false;
    bool from_pages = false; // 2D texturing was on at the first quad
    bool in_page = false;    // 3D texturing on
    GLuint page = 0;         // bound to the 3D target
    GLuint last_texture = 0; // the last quad's glyph texture
};
quad_run run;

// The corners from (x, y) to (x + w, y + h) with the texture's corners (0, 0) to (s, t), r
// the slice.
void glyph_quad(float x, float y, float w, float h, const glyph_place &place) {
    glBegin(GL_QUADS);
    glTexCoord3f(0, 0, place.r);
    glVertex2f(x, y);
    glTexCoord3f(place.s, 0, place.r);
    glVertex2f(x + w, y);
    glTexCoord3f(place.s, place.t, place.r);
    glVertex2f(x + w, y + h);
    glTexCoord3f(0, place.t, place.r);
    glVertex2f(x, y + h);
    glEnd();
}

void use_pages(bool on) {
    if (run.in_page == on) return;
    run.in_page = on;
    on ? glEnable(GL_TEXTURE_3D) : glDisable(GL_TEXTURE_3D);
}

void gl_draw_quad(int, const glyph_entry *glyph, float x, float y) {
    if (!run.started) run = {.started = true, .from_pages = glIsEnabled(GL_TEXTURE_2D) != 0};
    const glyph_place *place = run.from_pages ? find_glyph_place(glyph->texture) : nullptr;
    use_pages(place != nullptr);
    if (!place) {
        glBindTexture(GL_TEXTURE_2D, glyph->texture);
    } else if (place->page != run.page) {
        run.page = place->page;
        glBindTexture(GL_TEXTURE_3D, run.page);
    }
    run.last_texture = glyph->texture;
    glyph_quad(x, y, static_cast<float>(glyph->texture_width),
               static_cast<float>(glyph->texture_height), place ? *place : glyph_place{});
}

void gl_end_quads() {
    if (!run.started) return;
    use_pages(false);
    if (run.page) {
        glBindTexture(GL_TEXTURE_3D, 0);
        glBindTexture(GL_TEXTURE_2D, run.last_texture);
        glTexCoord2f(0, 1); // the last corner's, without the slice
    }
    run = {};
}

// The quad lies in the frame whose axes are the rows of the model-view rotation: the plane
// facing the viewer, whatever the camera's turn.
void gl_draw_billboard(int, const glyph_entry *glyph, const float point[3], float scale) {
    float view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    const float facing[16] = {view[0], view[4], view[8],  0, view[1], view[5], view[9], 0,
                              view[2], view[6], view[10], 0, 0,       0,       0,       1};
    float w = glyph->texture_width * scale, h = glyph->texture_height * scale;
    glPushMatrix();
    glTranslatef(point[0], point[1], point[2]);
    glMultMatrixf(facing);
    glBindTexture(GL_TEXTURE_2D, glyph->texture);
    glNormal3f(0, 0, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(0, 0, 0);
    glTexCoord2f(1, 1);
    glVertex3f(w, 0, 0);
    glTexCoord2f(1, 0);
    glVertex3f(w, h, 0);
    glTexCoord2f(0, 0);
    glVertex3f(0, h, 0);
    glEnd();
    glPopMatrix();
}

const text_sink gl_sink = {
    .upload_glyph = gl_upload_glyph,
    .delete_glyph = gl_delete_glyph,
    .draw_quad = gl_draw_quad,
    .end_quads = gl_end_quads,
    .draw_billboard = gl_draw_billboard,
};

text_sink sink = gl_sink;
const seam_reset sink_reset(sink, gl_sink);

// Steps 3 to 6 of a glyph's first use: the power-of-two RGBA copy at (1, 0), faded for the
// fading fonts, becomes the texture; the rendering itself is kept. 0, or 1 with the entry
// left empty. The copy starts at the texture's top row: one row lower, every glyph would
// reach a row below the font's height (which the widgets sized by it cut off and the chat's
// next line draws over: an underscore's row), and a glyph as high as a power of two would
// lose its bottom row to the texture's edge.
int make_glyph_texture(int font, glyph_entry &glyph, SDL_Surface *rendered) {
    glyph.width = rendered->w;
    glyph.height = rendered->h;
    glyph_texture_size(glyph.width, glyph.height, &glyph.texture_width, &glyph.texture_height);
    if (glyph.width > fonts[font].widest) fonts[font].widest = glyph.width;
    SDL_Surface *rgba =
        SDL_CreateRGBSurface(SDL_SWSURFACE, glyph.texture_width, glyph.texture_height, 32, 0xff,
                             0xff00, 0xff0000, 0xff000000);
    SDL_Rect at = {GLYPH_INSET, 0, 0, 0};
    if (!rgba || SDL_SetAlpha(rendered, 0, 0) != 0 ||
        SDL_BlitSurface(rendered, nullptr, rgba, &at) != 0) {
        std::fprintf(stderr, "%s\n", SDL_GetError());
        if (rgba) SDL_FreeSurface(rgba);
        SDL_FreeSurface(rendered);
        glyph = {.code = glyph.code};
        return 1;
    }
    if (fonts[font].fade) surface_alpha_ramp(rgba, GLYPH_FADE);
    glyph.texture = sink.upload_glyph(font, rgba);
    SDL_FreeSurface(rgba);
    glyph.surface = rendered;
    return 0;
}

void render_glyph(int font, int code) {
    if (!fonts[font].handle) return; // nothing is kept: it renders once the font is open
    glyph_entry &glyph = fonts[font].glyphs[code];
    glyph = {.code = code};
    const Uint16 text[2] = {static_cast<Uint16>(code), 0};
    SDL_Surface *rendered =
        TTF_RenderUNICODE_Blended(fonts[font].handle, text, SDL_Color{255, 255, 255, 0});
    if (!rendered) {
        std::fprintf(stderr, "%s\n", TTF_GetError());
        return;
    }
    make_glyph_texture(font, glyph, rendered);
}

void forget_glyphs(font_entry &entry) {
    for (glyph_entry &glyph : entry.glyphs) {
        if (glyph.surface) SDL_FreeSurface(glyph.surface);
        if (glyph.texture) sink.delete_glyph(glyph.texture);
        glyph = {};
    }
}

} // namespace

void set_text_sink(const text_sink *table) {
    install_seam(sink, gl_sink, table);
}

const text_sink &get_text_sink() {
    return sink;
}

void glyph_texture_size(int width, int height, int *texture_width, int *texture_height) {
    *texture_width = next_pow2(width + 1);
    *texture_height = next_pow2(height);
}

int init_font_ttf() {
    if (!TTF_WasInit() && TTF_Init() < 0) {
        std::fprintf(stderr, "SDL_ttf Init failed %s\n", TTF_GetError());
        return 1;
    }
    for (int i = 0; i < FONT_COUNT; i++) {
        font_entry &entry = fonts[i];
        if (entry.handle) continue; // still open
        entry.handle = TTF_OpenFont(data_path(entry.file), entry.point_size);
        if (!entry.handle) {
            std::fprintf(stderr, "init_font_ttf: Error with loading font %i\n", i);
            return 1;
        }
        TTF_SetFontStyle(entry.handle, TTF_STYLE_NORMAL);
        entry.line_height = TTF_FontHeight(entry.handle);
    }
    return 0;
}

void free_fonts() {
    for (font_entry &entry : fonts) {
        if (!entry.handle) continue;
        TTF_CloseFont(entry.handle);
        entry.handle = nullptr;
        entry.widest = 0;
        forget_glyphs(entry);
    }
}

const font_entry &get_font(int font) {
    return fonts[font];
}

float get_font_scale(int font) {
    return fonts[font].scale;
}

int get_font_line_height(int font) {
    int w = 0, h = 0;
    if (!is_font(font) || !fonts[font].handle || TTF_SizeText(fonts[font].handle, "A", &w, &h) != 0)
        return 0;
    return h;
}

const glyph_entry &get_glyph(int font, int code) {
    static const glyph_entry no_glyph;
    if (!is_font(font)) return no_glyph;
    if (code < 0 || code >= GLYPH_COUNT) code = GLYPH_FALLBACK;
    if (fonts[font].glyphs[code].code != code) render_glyph(font, code);
    return fonts[font].glyphs[code];
}

int measure_char(int font, int code) {
    const Uint16 text[2] = {static_cast<Uint16>(code), 0};
    int w = 0, h = 0;
    if (!is_font(font) || !fonts[font].handle ||
        TTF_SizeUNICODE(fonts[font].handle, text, &w, &h) != 0)
        return 0;
    return w;
}
