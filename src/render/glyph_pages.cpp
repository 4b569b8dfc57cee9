#include "render/glyph_pages.h"

#include "render/font_ids.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// A page takes as many slices as fit in PAGE_BYTES, between PAGE_SLICES_MIN and
// PAGE_SLICES_MAX: a power of two each, so that every slice's centre is an exact r.
constexpr int PAGE_BYTES = 1 << 19;  // 512 KiB
constexpr int PAGE_SLICES_MIN = 16;  // the big font's 128 x 128 slices: 1 MiB
constexpr int PAGE_SLICES_MAX = 256; // the small font's 32 x 32 slices: 128 slices, 512 KiB
constexpr int TEXEL_BYTES = 4;       // RGBA, as the glyphs' own textures
// A glyph whose texture's larger side is greater keeps to its own texture: a page of such
// slices would take more than 4 MiB for the few glyphs of that size (the bundled fonts, at
// their sizes, have none).
constexpr int PAGE_SIDE_MAX = 256;
constexpr float SLICE_CENTRE = 0.5f;

struct page {
    int font, side, slices;
    GLuint name;
    int used = 0;           // slices handed out, in order
    std::vector<int> freed; // handed out and given back
    int live() const { return used - static_cast<int>(freed.size()); }
    bool full() const { return freed.empty() && used == slices; }
};

struct placed_glyph {
    glyph_place place;
    size_t page;
    int slice;
};

std::vector<page> pages; // a deleted page leaves its row empty (name 0) for the next page
std::unordered_map<unsigned, placed_glyph> places; // by the GL name of the glyph's texture

int slices_for(int side) {
    int slices = PAGE_BYTES / (side * side * TEXEL_BYTES);
    return std::clamp(slices, PAGE_SLICES_MIN, PAGE_SLICES_MAX);
}

// Binds a page while it lives, and then the 3D texture bound before it again: a glyph made
// while a text is drawn must not change the page the text draws from.
class page_bound {
  public:
    explicit page_bound(GLuint page) {
        glGetIntegerv(GL_TEXTURE_BINDING_3D, &before_);
        glBindTexture(GL_TEXTURE_3D, page);
    }
    page_bound(const page_bound &) = delete;
    page_bound &operator=(const page_bound &) = delete;
    ~page_bound() { glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(before_)); }

  private:
    GLint before_ = 0;
};

GLuint make_page_texture(int font, int side, int slices) {
    GLuint name = 0;
    glGenTextures(1, &name);
    page_bound bound(name);
    GLint filter = font == FONT_BIG ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, side, side, slices, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    return name;
}

// The row of a page of the font and side with a free slice, made when there is none.
size_t page_with_room(int font, int side) {
    for (size_t i = 0; i < pages.size(); ++i) {
        const page &p = pages[i];
        if (p.name && p.font == font && p.side == side && !p.full()) return i;
    }
    int slices = slices_for(side);
    page made = {font, side, slices, make_page_texture(font, side, slices), 0, {}};
    auto empty = std::find_if(pages.begin(), pages.end(), [](const page &p) { return !p.name; });
    if (empty == pages.end())
        empty = pages.insert(pages.end(), made);
    else
        *empty = made;
    return static_cast<size_t>(empty - pages.begin());
}

int take_slice(page &p) {
    if (p.freed.empty()) return p.used++;
    int slice = p.freed.back();
    p.freed.pop_back();
    return slice;
}

// A glyph's texture image waiting for its slice: its rows from the top, tightly packed.
struct queued_glyph {
    unsigned texture;
    int font, width, height;
    std::vector<unsigned char> texels;
};
std::vector<queued_glyph> queued;

queued_glyph copy_of(unsigned texture, int font, SDL_Surface *rgba) {
    queued_glyph glyph = {texture, font, rgba->w, rgba->h, {}};
    const size_t row = static_cast<size_t>(rgba->w) * TEXEL_BYTES;
    glyph.texels.resize(row * static_cast<size_t>(rgba->h));
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(glyph.texels.data() + row * static_cast<size_t>(y),
                    static_cast<const unsigned char *>(rgba->pixels) + y * rgba->pitch, row);
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    return glyph;
}

// The glyph's texture over the whole slice, as often as it fits across and down.
void upload_slice(const page &p, int slice, const queued_glyph &glyph) {
    GLint alignment = 0, row_length = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    {
        page_bound bound(p.name);
        for (int y = 0; y < p.side; y += glyph.height)
            for (int x = 0; x < p.side; x += glyph.width)
                glTexSubImage3D(GL_TEXTURE_3D, 0, x, y, slice, glyph.width, glyph.height, 1,
                                GL_RGBA, GL_UNSIGNED_BYTE, glyph.texels.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
}

void place(const queued_glyph &glyph) {
    size_t row = page_with_room(glyph.font, std::max(glyph.width, glyph.height));
    page &p = pages[row];
    int slice = take_slice(p);
    upload_slice(p, slice, glyph);
    const float side = static_cast<float>(p.side);
    const glyph_place where = {
        .page = p.name,
        .s = static_cast<float>(glyph.width) / side,
        .t = static_cast<float>(glyph.height) / side,
        .r = (static_cast<float>(slice) + SLICE_CENTRE) / static_cast<float>(p.slices),
    };
    places[glyph.texture] = {where, row, slice};
}

} // namespace

int queue_glyph(unsigned texture, int font, SDL_Surface *rgba) {
    if (!GLEW_VERSION_1_2 || !rgba || rgba->format->BytesPerPixel != TEXEL_BYTES ||
        std::max(rgba->w, rgba->h) > PAGE_SIDE_MAX)
        return 1;
    forget_glyph_place(texture);
    queued.push_back(copy_of(texture, font, rgba));
    return 0;
}

void place_queued_glyphs() {
    for (const queued_glyph &glyph : queued) place(glyph);
    queued.clear();
}

const glyph_place *find_glyph_place(unsigned texture) {
    auto found = places.find(texture);
    return found == places.end() ? nullptr : &found->second.place;
}

void forget_glyph_place(unsigned texture) {
    std::erase_if(queued, [texture](const queued_glyph &g) { return g.texture == texture; });
    auto found = places.find(texture);
    if (found == places.end()) return;
    page &p = pages[found->second.page];
    p.freed.push_back(found->second.slice);
    places.erase(found);
    if (p.live() > 0) return;
    glDeleteTextures(1, &p.name);
    p = {};
}
