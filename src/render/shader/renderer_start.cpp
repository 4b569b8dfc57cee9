/*
 * Runs the shader start as a chain of steps that stops at the first refusal, while one static
 * buffer collects the text of the capability line. build_capability_line has to come before the
 * probe, because it overwrites the buffer and the later steps append to it. The option table is
 * both input and result: a refused step clears OPT_SHADERS there, and the shaders-active flag is
 * raised from that option at the very end.
 */
#include "render/shader/renderer_start.h"

#include "core/base/named_colors.h"
#include "core/base/version.h"
#include "platform/options.h"
#include "platform/paths.h"
#include "platform/setup_settings.h"
#include "render/shader/floor_stains.h"
#include "render/shader/meshes.h"
#include "render/shader/pow2_sizes.h"
#include "render/shader/render_targets.h"
#include "render/shader/shader_programs.h"
#include "render/shader/sky_and_lights.h"

#include <GL/glew.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int CAPABILITY_LINE_SIZE = 4096;
char capability_line[CAPABILITY_LINE_SIZE];

const char *const CLIENT_VERSION = MK_VERSION_TEXT "-beta2";
// The platform's name in the line, where the Windows build wrote ",WIN32".
const char *const PLATFORM_MARK = ",LINUX";
const char *const STATS_FILE = "data/stats.dat";

// Returns a reference, so a step can switch an option off by assigning to the call.
int32_t &option(int index) {
    return option_table[index].value;
}

// glGetString gives null on an error; the empty text keeps strstr and the "%s" formatting from
// being handed a null pointer.
const char *gl_text(GLenum name) {
    const char *text = reinterpret_cast<const char *>(glGetString(name));
    return text ? text : "";
}

void append_switch(const char *mark, int index) {
    append_capability(mark);
    append_capability(option(index) ? "1" : "0");
}

// Without the cast a byte above 127 could reach isalnum as a negative number, which is undefined.
bool is_word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// "ati" standing alone between non-letters, in lower-cased text. Anywhere in the text it would
// also match words of other vendors' strings ("Corporation", "Emulation") and give their
// drivers power-of-two targets they do not need.
bool has_word_ati(const char *lower) {
    for (const char *at = std::strstr(lower, "ati"); at; at = std::strstr(at + 1, "ati")) {
        bool starts = at == lower || !is_word_char(at[-1]);
        // at[3] is readable because the match covers three characters, so at worst it is the
        // terminator, which counts as a boundary. Digits count as word characters, so "ati9600"
        // does not match.
        if (starts && !is_word_char(at[3])) return true;
    }
    return false;
}

// The eye textures of the anaglyph: two names with linear filters and repeat wrapping.
void make_eye_textures() {
    unsigned *eyes = eye_textures();
    // Names kept from an earlier start are reused. If one of the pair is missing, just that name
    // is generated, but both get their filters set again.
    if (eyes[0] && eyes[1]) return;
    for (int i = 0; i < 2; ++i) {
        if (!eyes[i]) glGenTextures(1, &eyes[i]);
        glBindTexture(GL_TEXTURE_2D, eyes[i]);
        set_linear_repeat();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The line break ends the record; record_capability_line needs it there, since the lines it
// compares with come from fgets, which keeps theirs.
void fail_start() {
    option(OPT_SHADERS) = 0;
    append_capability(",FAIL\n");
    record_capability_line();
}

} // namespace

int needs_pow2_targets(const char *renderer) {
    char lower[CAPABILITY_LINE_SIZE];
    size_t n = 0;
    for (; renderer[n] && n + 1 < sizeof lower; ++n)
        lower[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(renderer[n])));
    lower[n] = '\0';
    return has_word_ati(lower) || std::strstr(lower, "radeon") != nullptr;
}

void build_capability_line(const char *renderer) {
    std::snprintf(capability_line, sizeof capability_line, "STAT_GRF 0;MK%s,%s", CLIENT_VERSION,
                  renderer);
    append_capability(PLATFORM_MARK);
    append_switch(",REF", OPT_REFLECTION);
    append_switch(",FLD", OPT_FLUID);
    append_switch(",SFT", OPT_SOFTSHADOW);
}

void append_capability(const char *text) {
    size_t used = std::strlen(capability_line);
    // The text never fills more than size - 1 characters, so the remaining size is at least 1 and
    // the result stays terminated even when it is cut.
    std::snprintf(capability_line + used, sizeof capability_line - used, "%s", text);
}

const char *get_capability_line() {
    return capability_line;
}

void record_capability_line() {
    const char *path = data_path(STATS_FILE);
    if (std::FILE *in = std::fopen(path, "rb")) {
        // As large as capability_line, so the longest line that can be recorded still comes back
        // in a single fgets and can compare equal.
        char line[CAPABILITY_LINE_SIZE];
        while (std::fgets(line, sizeof line, in)) {
            if (std::strcmp(line, capability_line) == 0) {
                std::fclose(in);
                return;
            }
        }
        std::fclose(in);
    }
    // Also reached when the file could not be read; append mode creates it if it is missing.
    std::FILE *out = std::fopen(path, "ab");
    if (!out) return;
    std::fputs(capability_line, out);
    std::fclose(out);
}

int probe_shader_extensions(const char *extensions, int has_gl20) {
    // Counts OpenGL 2.0 and the three ARB extensions alike, and one of the four is enough. A
    // driver with 2.0 and none of the ARB names ends at 1 and goes on, with three marks in its
    // line.
    int found = has_gl20 ? 1 : 0;
    if (!has_gl20) append_capability(",NOOGL20");
    if (!option(OPT_RAYTRACING)) append_capability(",NORAYTRACER");
    static const struct {
        const char *extension, *missing;
    } wanted[] = {
        {"GL_ARB_shader_objects", ",NOGLARB"},
        {"GL_ARB_fragment_shader", ",NOGLARBFS"},
        {"GL_ARB_vertex_shader", ",NOGLARBVS"},
        {nullptr, nullptr},
    };
    for (int i = 0; wanted[i].extension; ++i) {
        if (std::strstr(extensions, wanted[i].extension))
            ++found;
        else
            append_capability(wanted[i].missing);
    }
    if (found == 0) {
        std::fputs("No shader extension found. Abort", stderr);
        option(OPT_SHADERS) = 0;
        return 1;
    }
    if (!std::strstr(extensions, "GL_EXT_framebuffer_object")) {
        std::fputs("GL_EXT_framebuffer_object not supported. Abort.\n", stderr);
        option(OPT_SHADERS) = 0;
        return 1;
    }
    return 0;
}

int probe_shader_support() {
    return probe_shader_extensions(gl_text(GL_EXTENSIONS), GLEW_VERSION_2_0 ? 1 : 0);
}

void init_renderer() {
    if (!option(OPT_SHADERS)) return;
    const char *renderer = gl_text(GL_RENDERER);
    set_pow2_targets(needs_pow2_targets(renderer));
    build_capability_line(renderer);
    if (probe_shader_support() != 0) {
        option(OPT_SHADERS) = 0;
        set_shaders_active(0);
        append_capability(",NOSHADER");
        return;
    }
    // Flags left by earlier GL calls are dropped, so that a later error check does not pick them
    // up.
    clear_gl_errors();
    // Stays clear until every required step is done; draw_scene returns at once meanwhile, also
    // after a failed start.
    set_shaders_active(0);
    build_meshes();
    if (compile_shader_table() != 0) {
        fail_start();
        return;
    }
    // The floor pass binds the shadow target and the stain atlas every frame; without them it
    // would clear and draw over the window's own picture. So the shader path stays off, and
    // the start counts as failed, as when the basic programs fail.
    if (create_render_targets() == TARGETS_REQUIRED_FAILED) {
        fail_start();
        return;
    }
    build_sky_textures();
    init_floor_patches();
    clear_blood();
    select_lighting_model("default");
    // Tested after the compile, because apply_effect clears this option when the anaglyph programs
    // do not link.
    if (option(OPT_ANAGLYPHIC)) make_eye_textures();
    set_shaders_active(option(OPT_SHADERS));
    append_capability(",SUCCESS\n");
    record_capability_line();
}
