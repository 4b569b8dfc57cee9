// Text from outside (chat and room lines, scripts' texts) through the chat log and the text
// drawers, with the real fonts and glyphs recorded instead of drawn: every glyph drawn must
// be one of the cache's codes, every line of the log between 1 and 299 units and terminated,
// and the address of a line terminated within its buffer, and a tab marked unread one of the
// log's tabs other than the current one. The address sanitizer sees any read past a text.
#include "core/state/message_kinds.h"
#include "fuzz_workdir.h"
#include "gui/chat/chat_log.h"
#include "render/fonts.h"
#include "render/text_draw.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check_glyph(int, const glyph_entry *glyph, float, float) {
    if (glyph->code < 0 || glyph->code >= GLYPH_COUNT) std::abort();
}

const text_sink recorder = {
    .upload_glyph = [](int, SDL_Surface *) { return 1u; },
    .delete_glyph = [](unsigned) {},
    .draw_quad = check_glyph,
    .draw_billboard = [](int font, const glyph_entry *glyph, const float *,
                         float) { check_glyph(font, glyph, 0, 0); },
};

void check_lines(int tab) {
    const chat_tab &t = get_chat_tab_record(tab);
    if (t.count < 0 || t.count > CHAT_RING_LINES) std::abort();
    for (int i = 0; i < t.count; i++) {
        const chat_line &line = t.lines[(t.start + i) % CHAT_RING_LINES];
        size_t length = 0;
        while (length < CHAT_LINE_UNITS && line.text[length]) length++;
        if (length == 0 || length >= CHAT_LINE_UNITS) std::abort();
        char url[4096];
        chat_url_of(line.text, url, sizeof url);
        if (std::memchr(url, 0, sizeof url) == nullptr) std::abort();
    }
}

} // namespace

// The fuzzer has no chat line to mark: a mark must name a tab of the log other than the
// current one.
void gui_mark_chat_tab_unread(int tab) {
    if (tab < 0 || tab >= CHAT_TAB_COUNT || tab == get_chat_tab()) std::abort();
}

// Nor buttons to open, show, close or select: printing never binds or closes a tab.
int gui_open_chat_tab(const char *) {
    std::abort();
}

void gui_show_chat_tab(int, const char *) {
    std::abort();
}

void gui_close_chat_tab(int) {
    std::abort();
}

void gui_select_chat_tab(int) {
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // A data directory of our own, outside the corpus directories, whose three font files are
    // DejaVu Sans.
    if (enter_own_directory("mkfuzz-fonts") != 0 || link_fonts(MK_FONT_DIR) != 0) std::abort();
    set_text_sink(&recorder);
    if (init_font_ttf() != 0) std::abort();
    chat_create_views();
    reset_chat_wrap_limits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const int tab = data[0] % CHAT_TAB_COUNT, font = data[1] % FONT_COUNT;
    const int kind = data[1];
    std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    std::vector<wchar16> wide((text.size() + 1) / 2 + 1, 0);
    std::memcpy(wide.data(), text.data(), text.size() / 2 * 2);

    chat_print(tab, text.c_str(), kind);
    chat_add_text(tab, wide.data(), kind, 1);
    check_lines(tab);
    draw_text_codes(font, 0, 0, text.c_str());
    draw_text_rich(font, 0, 0, text.c_str());
    draw_text_rich_right(font, 0, 0, text.c_str());
    draw_text_codes_w(font, 0, 0, wide.data());
    draw_text_rich_w(font, 0, 0, wide.data());
    draw_text_3d(font, 0, 0, 0, 1, 0, 0, 64, text.c_str());
    draw_text_fixed_centered(font, 0, text.c_str());
    measure_text_codes(font, text.c_str());
    measure_text_utf8(font, text.c_str());
    measure_text_w(font, wide.data());
    if (data[0] & 0x80) chat_clear_all();
    return 0;
}
