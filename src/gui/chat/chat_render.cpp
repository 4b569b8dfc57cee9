#include "gui/chat/chat_render.h"

#include "core/base/named_colors.h"
#include "gui/chat/chat_log.h"
#include "platform/options.h"
#include "platform/window/surface_util.h"
#include "render/current_color.h"
#include "render/draw2d.h"
#include "render/fonts.h"
#include "render/text_draw.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int OVERLAY_SIZE = 1024;
constexpr int COPY_MAIN = 512; // the bottom-left square every window caches
constexpr int COPY_SIDE = 256; // the two squares beside it
constexpr int COPY_SIDE_MIN_WIDTH = 768;
constexpr Uint32 CLEAR_WHITE = 0x00FFFFFF; // white, fully transparent

SDL_Surface *overlay = nullptr;
GLuint overlay_texture = 0;
GLuint chat_framebuffer = 0, chat_framebuffer_texture = 0, chat_depth = 0;
GLuint copy_textures[3] = {};
const int copy_sizes[3] = {COPY_MAIN, COPY_SIDE, COPY_SIDE};

int window_width() {
    return static_cast<int>(option_table[OPT_WIDTH].value);
}

int window_height() {
    return static_cast<int>(option_table[OPT_HEIGHT].value);
}

bool chat_shown() {
    return option_table[OPT_CHAT].value != 0;
}

int cache_mode() {
    return static_cast<int>(option_table[OPT_CHATCACHE].value);
}

bool has_side_squares() {
    return window_width() > COPY_SIDE_MIN_WIDTH;
}

GLuint make_texture(int size, GLint filter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

void delete_texture(GLuint &name) {
    if (name) glDeleteTextures(1, &name);
    name = 0;
}

// The window rows that can hold text: from the view's top to its last row and a glyph's
// texture below it. Everything the caches hold outside them is clear.
void text_band(float &top, float &bottom) {
    const menu_list &view = *get_chat_tab_list();
    float glyph = static_cast<float>(next_pow2(get_font(FONT_SMALL).line_height));
    top = static_cast<float>(view.top_y);
    bottom = static_cast<float>(view.top_y + view.visible * view.row_height) + glyph;
}

// A textured square, blended, white, unlit, without culling or depth; flipped for a texture
// read from the frame (its first row is the bottom). Only its part within the text's rows is
// drawn: the rest is clear, so the picture is the same and the fill far smaller.
void draw_square(GLuint texture, float x, float y, float size, bool bottom_up) {
    if (!texture) return; // a cache not made yet holds nothing to show
    float band_top, band_bottom;
    text_band(band_top, band_bottom);
    float top = std::max(y, band_top), bottom = std::min(y + size, band_bottom);
    if (top >= bottom) return;
    auto t = [&](float window_y) {
        float f = (window_y - y) / size;
        return bottom_up ? 1 - f : f;
    };
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    set_color_index(COLOR_WHITE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, t(top));
    glVertex2f(x, top);
    glTexCoord2f(1, t(top));
    glVertex2f(x + size, top);
    glTexCoord2f(1, t(bottom));
    glVertex2f(x + size, bottom);
    glTexCoord2f(0, t(bottom));
    glVertex2f(x, bottom);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}

// The rows face away from the scene's culling in the window's y-down projection.
void draw_lines_2d(int blend) {
    glDisable(GL_CULL_FACE);
    draw_chat_lines(CHAT_X, CHAT_BOTTOM_GAP, blend);
    glEnable(GL_CULL_FACE);
}

// Without alpha in the frame the copy would cover the scene: that cache then draws directly.
int usable_mode() {
    int mode = cache_mode();
    if (mode != CHAT_CACHE_COPY) return mode;
    GLint alpha_bits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alpha_bits);
    return alpha_bits > 0 ? mode : CHAT_CACHE_NONE;
}

// Mode 2's glyph: its kept image in the current colour, copied onto the overlay surface,
// whose top row lies 512 pixels above the window's bottom, one pixel in from x as the glyph's
// texture holds it, so that every mode shows the text at the same pixels.
void copy_glyph_to_overlay(int, const glyph_entry *glyph, float x, float y) {
    if (!glyph->surface || !overlay) return;
    const float *color = get_current_color();
    auto channel = [](float c) { return static_cast<Uint8>(std::clamp(c, 0.0f, 1.0f) * 255); };
    surface_recolour(glyph->surface, channel(color[0]), channel(color[1]), channel(color[2]));
    SDL_Rect at = {static_cast<Sint16>(x + GLYPH_INSET),
                   static_cast<Sint16>(y - static_cast<float>(window_height() - COPY_MAIN)), 0, 0};
    SDL_BlitSurface(glyph->surface, nullptr, overlay, &at);
}

// Without blending a glyph's quad would write its clear texels too: over the last column of
// the glyph before it and over the lower rows of the line above, where a glyph taller than
// the font's height reaches. Only the texels that hold ink are written.
void draw_lines_unblended() {
    begin_2d();
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    draw_lines_2d(0);
    glDisable(GL_ALPHA_TEST);
    end_2d();
}

void refresh_copy_textures() {
    if (!copy_textures[0]) create_chat_copy_textures();
    draw_lines_unblended();
    const int from[3][2] = {{0, 0}, {COPY_MAIN, 0}, {COPY_MAIN, COPY_SIDE}};
    int squares = has_side_squares() ? 3 : 1;
    for (int i = 0; i < squares; i++) {
        glBindTexture(GL_TEXTURE_2D, copy_textures[i]);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, from[i][0], from[i][1], copy_sizes[i],
                            copy_sizes[i]);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void refresh_overlay() {
    if (!overlay) create_overlay_surface();
    if (!overlay) return;
    SDL_FillRect(overlay, nullptr, CLEAR_WHITE);
    text_sink gl_sink = get_text_sink();
    text_sink onto_surface = gl_sink;
    onto_surface.draw_quad = copy_glyph_to_overlay;
    set_text_sink(&onto_surface);
    draw_chat_lines(CHAT_X, CHAT_BOTTOM_GAP, 0);
    set_text_sink(&gl_sink);
    surface_to_texture(overlay, overlay_texture);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// A framebuffer that cannot be used sends the chat back to direct drawing.
void give_up_framebuffer() {
    std::puts("error");
    option_table[OPT_CHATCACHE].value = CHAT_CACHE_NONE;
}

void refresh_framebuffer() {
    if (!chat_framebuffer && create_chat_render_target() != 0) {
        give_up_framebuffer();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, chat_framebuffer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_lines_unblended();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace

void draw_chat_lines(float x, float, int blend) {
    if (!chat_shown()) return;
    const menu_list &view = *get_chat_tab_list();
    const chat_tab &tab = get_chat_tab_record(get_chat_tab());
    for (int i = 0; i < view.visible; i++) {
        const chat_line &line = tab.lines[chat_row_line(i)];
        set_color_index(line.color);
        draw_text_colored(x, static_cast<float>(view.top_y + i * view.row_height), line.text,
                          blend);
    }
}

void draw_chat_line(int n, float x, float y) {
    if (n < 0 || n >= CHAT_RING_LINES) return;
    draw_text_colored(x, y, get_chat_tab_record(get_chat_tab()).lines[n].text, 1);
}

void refresh_chat_view() {
    // Hidden, the chat keeps its flag: the image is made when it is shown again.
    if (!chat_needs_redraw() || !chat_shown()) return;
    switch (usable_mode()) {
    case CHAT_CACHE_COPY:
        refresh_copy_textures();
        break;
    case CHAT_CACHE_OVERLAY:
        refresh_overlay();
        break;
    case CHAT_CACHE_FRAMEBUFFER:
        refresh_framebuffer();
        break;
    default:
        break;
    }
    clear_chat_redraw();
}

void draw_chat_overlay() {
    if (!chat_shown()) return;
    switch (usable_mode()) {
    case CHAT_CACHE_COPY:
        draw_chat_copy();
        break;
    case CHAT_CACHE_OVERLAY:
        draw_overlay_top();
        break;
    case CHAT_CACHE_FRAMEBUFFER:
        draw_overlay_image_top();
        break;
    default:
        draw_lines_2d(1);
        break;
    }
}

void draw_chat_copy() {
    float h = static_cast<float>(window_height());
    draw_square(copy_textures[0], 0, h - COPY_MAIN, COPY_MAIN, true);
    if (!has_side_squares()) return;
    draw_square(copy_textures[1], COPY_MAIN, h - COPY_SIDE, COPY_SIDE, true);
    draw_square(copy_textures[2], COPY_MAIN, h - COPY_MAIN, COPY_SIDE, true);
}

void draw_overlay_top() {
    draw_square(overlay_texture, 0, static_cast<float>(window_height() - COPY_MAIN), OVERLAY_SIZE,
                false);
}

void draw_overlay_image_top() {
    draw_square(chat_framebuffer_texture, 0, static_cast<float>(window_height() - OVERLAY_SIZE),
                OVERLAY_SIZE, true);
}

void create_overlay_surface() {
    free_overlay_surface();
    overlay = SDL_CreateRGBSurface(SDL_SWSURFACE, OVERLAY_SIZE, OVERLAY_SIZE, 32, 0xff, 0xff00,
                                   0xff0000, 0xff000000);
    glGenTextures(1, &overlay_texture);
}

void free_overlay_surface() {
    if (overlay) SDL_FreeSurface(overlay);
    overlay = nullptr;
    delete_texture(overlay_texture);
}

int create_chat_render_target() {
    free_chat_render_target();
    if (!glGenFramebuffers || !glGenRenderbuffers) return 1;
    chat_framebuffer_texture = make_texture(OVERLAY_SIZE, GL_NEAREST);
    glGenRenderbuffers(1, &chat_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, chat_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, OVERLAY_SIZE, OVERLAY_SIZE);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &chat_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, chat_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           chat_framebuffer_texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, chat_depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status == GL_FRAMEBUFFER_COMPLETE) return 0;
    free_chat_render_target();
    return 1;
}

void free_chat_render_target() {
    if (chat_framebuffer) glDeleteFramebuffers(1, &chat_framebuffer);
    if (chat_depth) glDeleteRenderbuffers(1, &chat_depth);
    chat_framebuffer = chat_depth = 0;
    delete_texture(chat_framebuffer_texture);
}

void create_chat_copy_textures() {
    free_chat_copy_textures();
    for (int i = 0; i < 3; i++) copy_textures[i] = make_texture(copy_sizes[i], GL_NEAREST);
}

void free_chat_copy_textures() {
    for (GLuint &name : copy_textures) delete_texture(name);
}

void init_chat_overlay() {
    // Each cache is made when its mode first draws into it: one mode is in use, and its
    // textures take 1.5 to 8 MB from the start on.
    free_chat_overlay();
    redraw_chat(); // a cache made before a video reset is gone
}

void free_chat_overlay() {
    free_overlay_surface();
    free_chat_render_target();
    free_chat_copy_textures();
}
