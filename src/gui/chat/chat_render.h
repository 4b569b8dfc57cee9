// Drawing the chat log (chat_log.h): the visible lines of the current tab in the chat font,
// each in its kind's colour (its own "^NN" codes apply), and the cached images that spare
// drawing the glyphs every frame. The "chatcache" option picks the cache:
//   0  none: the lines are drawn, blended, every frame;
//   1  copy textures: the lines are drawn into the frame being built, copied out of its
//      bottom-left corner (512 pixels square, and two 256-pixel squares beside it when the
//      window is wider than 768 pixels), and the frame is cleared again for the scene;
//   2  overlay surface: the glyphs' own images are copied onto a 1024-pixel surface that
//      becomes one texture covering the window's bottom 512 rows;
//   3  framebuffer texture: the lines are drawn into a 1024-pixel texture of their own.
// The cache is rebuilt only while the log's redraw flag is set. With the "chat" option 0
// nothing is drawn in any mode. A framebuffer that cannot be completed prints "error" and
// falls back to mode 0 for good. Main thread only, with the window's GL context current.
#pragma once

enum chat_cache_mode {
    CHAT_CACHE_NONE = 0,
    CHAT_CACHE_COPY = 1,
    CHAT_CACHE_OVERLAY = 2,
    CHAT_CACHE_FRAMEBUFFER = 3,
};

// The visible lines of the current tab, from x at each row's own y (y is not used).
void draw_chat_lines(float x, float y, int blend);
// Ring index n of the current tab at (x, y), blended; nothing outside the ring.
void draw_chat_line(int n, float x, float y);

// Rebuilds the cached image when the log asks for it; at the start of each frame's drawing,
// before the scene.
void refresh_chat_view();
// The chat as the frame's 2D pass shows it, by the cache mode; inside begin_2d / end_2d.
void draw_chat_overlay();
// The three displays of the cached image.
void draw_chat_copy();
void draw_overlay_top();
void draw_overlay_image_top();

// The cache's resources: each is made when its mode's cache is first rebuilt (by
// refresh_chat_view, also after a video reset), and all are freed with the other render
// resources; safe to free twice.
void create_overlay_surface();
void free_overlay_surface();
int create_chat_render_target(); // 0, or 1 when no complete framebuffer can be made
void free_chat_render_target();
void create_chat_copy_textures();
void free_chat_copy_textures();
// The renderer's chat overlay slots: init frees whatever an earlier window made and asks for
// the cache to be rebuilt; free frees all three.
void init_chat_overlay();
void free_chat_overlay();
