/*
 * Keeps a table of off-screen colour targets, switches drawing between them and the window, and
 * picks the shader program for a draw entry. create_render_targets fills the table in a fixed
 * order, so a target's index follows from what was added before it, and the blur passes address
 * theirs by constant index. For depth of field, capture_focus_depth must have copied the depth
 * before draw_depth_of_field copies the colour, blurs it through two targets and draws it to the
 * window. The texture names held here are deleted by free_render_resources.
 */
#include "render/shader/render_targets.h"

#include "core/base/vector_math.h"
#include "platform/options.h"
#include "render/shader/background_uniforms.h"
#include "render/shader/draw_list_entry.h"
#include "render/shader/meshes.h"
#include "render/shader/pow2_sizes.h"
#include "render/shader/shader_programs.h"
#include "render/shader/uniforms.h"
#include "render/texture.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

namespace {

render_target targets[RENDER_TARGET_CAPACITY];
int target_count;
// The index last bound through bind_render_target, which skips the framebuffer switch when asked
// for the same one again.
int current_target = NO_TARGET_BOUND;
int stain_index = 1;
int anaglyph_index = -1;

unsigned sky_name, sun_name;
unsigned dof_depth_texture, dof_color_texture;
unsigned eyes[2];

constexpr int SCREEN_BANDS = 16;
constexpr float BAND_HEIGHT = 0.125f;
constexpr float SCREEN_DEPTH = 0.1f;

// The draw-mode bits the program choice reads.
constexpr int MODE_TEXTURED = 8;
constexpr int MODE_GENERATED_TEXCOORDS = 0x100;

int32_t &option(int index) {
    return option_table[index].value;
}

bool gl_failed() {
    return glGetError() != GL_NO_ERROR;
}

void delete_target(render_target &t) {
    if (t.texture) glDeleteTextures(1, &t.texture);
    if (t.framebuffer) glDeleteFramebuffersEXT(1, &t.framebuffer);
    t = {};
}

// Adds a target; on failure releases from mark and reports it.
bool add_or_release(int width, int height, int mark) {
    if (add_render_target(width, height) == 0) return true;
    release_render_targets_from(mark);
    return false;
}

void make_texture_once(unsigned &name) {
    // An existing name returns without being bound, so callers bind it themselves before they copy
    // into it.
    if (name) return;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    set_linear_repeat();
}

void delete_texture(unsigned &name) {
    if (name) glDeleteTextures(1, &name);
    // Zero makes a second delete do nothing and lets make_texture_once create the texture afresh.
    name = 0;
}

// "rotmat": the entry's scaled rotation seen from its unturned one, as rows of a 4 x 4.
void set_rotmat(unsigned program, const draw_list_entry &entry) {
    mat3 r, u;
    for (int i = 0; i < 9; ++i) {
        r.m[i] = entry.rotation[i];
        u.m[i] = entry.base_rotation[i];
    }
    mat3 product = mat3_mul(r, u);
    // The 3 x 3 product goes into the upper left of the 4 x 4, so element 5 (row 1, column 2)
    // lands at 6. GL_TRUE below has GL transpose these rows into its column order.
    float m[16] = {};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) m[4 * row + col] = product.m[3 * row + col];
    m[15] = 1;
    glUniformMatrix4fv(glGetUniformLocation(program, "rotmat"), 1, GL_TRUE, m);
}

// Returns the program passed in when the entry has neither a usable bump map nor a colour image.
// The colour image sits on unit 1 beside a bump map, but on unit 0 when it is alone.
unsigned choose_textured_program(const draw_list_entry &entry, unsigned program) {
    const program_slots &slots = get_program_slots();
    bool generated = (entry.mode & MODE_GENERATED_TEXCOORDS) != 0;
    const unsigned bump = texture_image_name(entry.bump);
    const unsigned colour = texture_image_name(entry.image);
    if (bump && option(OPT_BUMPMAPPING)) {
        program = generated ? slots.prog_difftex_tcgen_bump : slots.prog_difftex_bump;
        bind_texture_unit(0, bump);
        // Uniform calls act on the program in use, so it has to be current before the samplers are
        // set; the branch without bump sets none and leaves this to the caller.
        glUseProgram(program);
        set_uniform_1i(program, "texture1", 0);
        set_uniform_1i(program, "texture0", 1);
        if (colour) bind_texture_unit(1, colour);
        set_uniform_1i(program, "use_texture0", colour ? 1 : 0);
    } else if (colour) {
        program = generated ? slots.prog_difftex_tcgen : slots.prog_difftex;
        bind_texture_unit(0, colour);
    }
    return program;
}

// A blur pass: program with its texture unit 0 and filter switch.
void use_gaussian(float filter_switch) {
    unsigned program = get_program_slots().prog_gaussian;
    glUseProgram(program);
    // The size given is the window's, whichever target is being drawn into or sampled.
    glUniform2f(glGetUniformLocation(program, "WinCoord"), static_cast<float>(option(OPT_WIDTH)),
                static_cast<float>(option(OPT_HEIGHT)));
    set_uniform_1i(program, "texture0", 0);
    set_uniform_1f(program, "FilterSwitch", filter_switch);
}

// Binds target n's colour texture on unit 0 with 2D texturing on.
void bind_target_texture(int n) {
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, targets[n].texture);
}

} // namespace

void clear_gl_errors() {
    enum { MOST_ERRORS_KEPT = 64 }; // a lost context keeps answering; never wait on it
    for (int i = 0; i < MOST_ERRORS_KEPT && gl_failed(); ++i) {
    }
}

int add_render_target(int width, int height) {
    if (target_count >= RENDER_TARGET_CAPACITY) return 1;
    int index = target_count;
    std::fprintf(stderr, "Buffer %i is dimensions %i %i\n", index, width, height);
    render_target &t = targets[index];
    glGenFramebuffersEXT(1, &t.framebuffer);
    glGenTextures(1, &t.texture);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, t.framebuffer);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at the border from mixing in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              t.texture, 0);
    // Renderbuffer 0 leaves the depth attachment empty: targets hold colour alone, and depth
    // testing has no effect while one is bound.
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 0);
    bool failed = gl_failed();
    // Incomplete (an unsupported size or format) fails like an allocation error: a driver may
    // refuse a target without raising a GL error, and then every draw into it is lost and its
    // texture is read undefined, so the passes would show garbage instead of going without.
    failed =
        glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT || failed;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    t.width = width;
    t.height = height;
    // Counted even after a failure, so that releasing from the caller's mark also deletes the
    // half-made framebuffer and texture. A full table returns earlier and adds nothing.
    ++target_count;
    return failed ? 1 : 0;
}

int create_render_targets() {
    // Starts at index 0 without deleting anything, so targets from an earlier call must have been
    // freed before.
    target_count = 0;
    anaglyph_index = -1;
    // An error left over from earlier GL calls would otherwise be taken for a failure of the first
    // target.
    clear_gl_errors();
    // A quarter of the window each way: 1280 by 720 gives 320 by 180. This target and the stain
    // atlas are required, so a failure of either releases from 0.
    if (!add_or_release(option(OPT_WIDTH) / 4, option(OPT_HEIGHT) / 4, 0))
        return TARGETS_REQUIRED_FAILED;
    stain_index = target_count;
    if (!add_or_release(STAIN_ATLAS_SIDE, STAIN_ATLAS_SIDE, 0)) return TARGETS_REQUIRED_FAILED;
    // Optional targets start here, at index 2; a failure further down releases from this mark and
    // keeps the two required ones.
    int mark = target_count;
    if (option(OPT_DEPTHOFFIELD)) {
        for (int i = 0; i < 2; ++i) {
            if (!add_or_release(option(OPT_WIDTH), option(OPT_HEIGHT), mark)) {
                option(OPT_DEPTHOFFIELD) = 0;
                return TARGETS_OPTIONAL_FAILED;
            }
        }
    }
    if (option(OPT_ANAGLYPHIC)) {
        anaglyph_index = target_count;
        if (!add_or_release(option(OPT_WIDTH), option(OPT_HEIGHT), mark)) {
            anaglyph_index = -1;
            // The mark lies before the depth-of-field pair, so a failed anaglyph target takes that
            // pair with it, and the effect has to be switched off too.
            option(OPT_DEPTHOFFIELD) = 0;
            return TARGETS_OPTIONAL_FAILED;
        }
    }
    return TARGETS_MADE;
}

// Deletes from the last target down to mark and lowers the count to it. A negative mark counts as
// 0, and one at or past the count deletes nothing, but the message is printed in either case.
void release_render_targets_from(int mark) {
    if (mark < 0) mark = 0;
    for (int i = target_count - 1; i >= mark; --i) delete_target(targets[i]);
    if (mark < target_count) target_count = mark;
    std::fputs("Insufficient Video Memory. Abort.\n", stderr);
}

void free_render_targets() {
    for (int i = 0; i < target_count; ++i) delete_target(targets[i]);
    target_count = 0;
    anaglyph_index = -1;
    // If an old index were kept, a new target with that index would seem bound already and
    // bind_render_target would skip its framebuffer.
    current_target = NO_TARGET_BOUND;
}

int render_target_count() {
    return target_count;
}

const render_target *get_render_target(int n) {
    return n >= 0 && n < target_count ? &targets[n] : nullptr;
}

int stain_target_index() {
    return stain_index;
}

int anaglyph_target_index() {
    return anaglyph_index;
}

int current_render_target() {
    return current_target;
}

// Returns 1 and changes nothing when n is past the last target; a negative n selects the window.
// The viewport is set even when the target stays the same, so a repeated call restores it.
int bind_render_target(int n) {
    if (n >= target_count) return 1;
    if (n < 0) {
        if (n != current_target) {
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            current_target = n;
        }
        glViewport(0, 0, option(OPT_WIDTH), option(OPT_HEIGHT));
        return 0;
    }
    if (n != current_target) {
        // This replaces the texture on the active unit with the target's own, so a pass must bind
        // the texture it samples after switching targets.
        glBindTexture(GL_TEXTURE_2D, targets[n].texture);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, targets[n].framebuffer);
        current_target = n;
    }
    glViewport(0, 0, targets[n].width, targets[n].height);
    return 0;
}

// With identity matrices the corners are clip coordinates, and 16 bands of height 0.125 cover -1
// to 1. tw and th are the size of the sampled texture, of which the window fills the lower left
// part. The modelview and projection matrices are restored, but the active unit's texture matrix
// stays at identity.
void draw_screen_bands(int tw, int th) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // A window 800 wide in a texture 1024 wide gives 0.78125, which keeps the unused right part
    // out of the picture; equal sizes give 1.
    float s_max = static_cast<float>(option(OPT_WIDTH)) / static_cast<float>(tw);
    float t_max = static_cast<float>(option(OPT_HEIGHT)) / static_cast<float>(th);
    // The pointers below are to arrays on the stack; with a buffer bound, GL would read them as
    // offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (int i = 0; i < SCREEN_BANDS; ++i) {
        float y0 = static_cast<float>(i) * BAND_HEIGHT - 1,
              y1 = static_cast<float>(i + 1) * BAND_HEIGHT - 1;
        const float corners[6][2] = {{-1, y0}, {1, y0}, {1, y1}, {1, y1}, {-1, y1}, {-1, y0}};
        float vertices[6][3], coords[6][2];
        for (int k = 0; k < 6; ++k) {
            vertices[k][0] = corners[k][0];
            vertices[k][1] = corners[k][1];
            vertices[k][2] = SCREEN_DEPTH;
            coords[k][0] = (corners[k][0] + 1) / 2 * s_max;
            coords[k][1] = (corners[k][1] + 1) / 2 * t_max;
        }
        glVertexPointer(3, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, coords);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

uint32_t pack_color_int(float r, float g, float b) {
    auto byte = [](float c) {
        // Written as a negated test so that NaN, like zero and negative values, gives 0 rather
        // than reaching the cast.
        if (!(c > 0)) return 0u;
        return static_cast<uint32_t>(255 * (c > 1 ? 1 : c));
    };
    // Red is the lowest byte: (1, 0.5, 0) gives 255 + 256 * 127 = 32767, the half being cut from
    // 127.5.
    return byte(r) + 256 * byte(g) + 65536 * byte(b);
}

void bind_texture_unit(int unit, unsigned name) {
    // The unit stays active after the call, so later texture binds go to it until another is
    // chosen.
    glActiveTexture(GL_TEXTURE0 + unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
}

void set_linear_repeat() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void draw_square_frame(float x, float y, float z, float d, float border) {
    // A border of 1 makes strips 0.05 wide, measured inwards: around 0 with d = 1 the lower strip
    // runs from -1 to -0.95. The strips overlap in the corners.
    float w = 0.05f * border;
    // Each strip: x from, x to, y from, y to.
    const float strips[4][4] = {
        {x - d, x + d, y - d, y - d + w},
        {x + d - w, x + d, y - d, y + d},
        {x - d, x + d, y + d - w, y + d},
        {x - d, x - d + w, y - d, y + d},
    };
    float corners[16][3];
    for (int s = 0; s < 4; ++s) {
        const float *r = strips[s];
        const float quad[4][2] = {{r[0], r[2]}, {r[1], r[2]}, {r[1], r[3]}, {r[0], r[3]}};
        for (int k = 0; k < 4; ++k) {
            corners[4 * s + k][0] = quad[k][0];
            corners[4 * s + k][1] = quad[k][1];
            corners[4 * s + k][2] = z;
        }
    }
    vertex_buffer_unbind();
    glVertexPointer(3, GL_FLOAT, 0, corners);
    glEnableClientState(GL_VERTEX_ARRAY);
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDrawArrays(GL_QUADS, 0, 16);
    // Lighting ends up on and no program in use, whatever the state was on entry.
    glEnable(GL_LIGHTING);
}

unsigned choose_entry_program(const draw_list_entry &entry, unsigned *reflection) {
    unsigned program = get_program_slots().prog_diff;
    if (entry.mode & MODE_TEXTURED) program = choose_textured_program(entry, program);
    // Stored before the ray-tracing choice, so the caller gets the ordinary program even where the
    // returned one is the background reflection program.
    if (reflection) *reflection = program;
    if (option(OPT_RAYTRACING) && entry.pass == ENTRY_OPAQUE_PASS) {
        bind_texture_unit(0, sky_name);
        program = shader_program(SH_REFBACKGROUND);
        glUseProgram(program);
        set_background_uniforms(program);
    }
    glUseProgram(program);
    const program_slots &slots = get_program_slots();
    // A slot holding 0 would match program 0, and set_rotmat would then ask for a uniform with no
    // program in use; hence the test for a nonzero program first.
    if (program &&
        (program == slots.prog_difftex_tcgen || program == slots.prog_difftex_tcgen_bump))
        set_rotmat(program, entry);
    return program;
}

// The names passed in become this code's to delete: free_render_resources deletes both and zeroes
// them.
void set_sky_textures(unsigned sky, unsigned sun) {
    sky_name = sky;
    sun_name = sun;
}

unsigned sky_texture() {
    return sky_name;
}

unsigned sun_texture() {
    return sun_name;
}

unsigned *eye_textures() {
    // Hands out the array itself, so names a caller stores in it are the ones
    // free_render_resources deletes.
    return eyes;
}

void capture_focus_depth() {
    if (!option(OPT_DEPTHOFFIELD)) return;
    make_texture_once(dof_depth_texture);
    glBindTexture(GL_TEXTURE_2D, dof_depth_texture);
    // Copies from the framebuffer bound at the time, so the scene's depth must be complete and
    // still bound when this is called.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 0, 0, pow2_width(), pow2_height(), 0);
}

void draw_depth_of_field() {
    // The option alone is not enough: without both blur targets in the table the frame is left as
    // it is.
    if (!option(OPT_DEPTHOFFIELD) || target_count <= DOF_FIRST_BLUR_TARGET) return;
    glEnable(GL_TEXTURE_2D);
    make_texture_once(dof_color_texture);
    bind_texture_unit(0, dof_color_texture);
    // The copy reads the bound framebuffer, so it has to come before the switch to the blur-amount
    // target.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, pow2_width(), pow2_height(), 0);
    bind_texture_unit(1, dof_depth_texture);
    // bind_texture_unit left unit 1 active; without this the binds that follow would replace the
    // depth texture there.
    glActiveTexture(GL_TEXTURE0);

    // The colour with its blur amount in alpha.
    bind_render_target(DOF_BLUR_AMOUNT_TARGET);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, dof_color_texture);
    unsigned filter = get_program_slots().prog_depthfilter;
    glUseProgram(filter);
    set_uniform_1i(filter, "texture0", 0);
    set_uniform_1i(filter, "depth_tex", 1);
    set_uniform_1f(filter, "focus_depth", FOCUS_DEPTH);
    set_uniform_1f(filter, "fstop", F_STOP);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // The source here is the copy of the window, whose size may be rounded up to a power of two,
    // so that size is passed instead of a target's.
    draw_screen_bands(pow2_width(), pow2_height());

    // The first blur, of the colour alone; then the second onto the frame, weighted by the
    // blur amounts. Each samples a target, so the bands take that target's size.
    const render_target &amount = targets[DOF_BLUR_AMOUNT_TARGET];
    const render_target &first = targets[DOF_FIRST_BLUR_TARGET];
    bind_render_target(DOF_FIRST_BLUR_TARGET);
    bind_target_texture(DOF_BLUR_AMOUNT_TARGET);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    use_gaussian(0.0f);
    draw_screen_bands(amount.width, amount.height);

    use_gaussian(1.0f);
    bind_render_target(WINDOW_TARGET);
    bind_target_texture(DOF_FIRST_BLUR_TARGET);
    draw_screen_bands(first.width, first.height);
    bind_render_target(WINDOW_TARGET);
    glUseProgram(0);
}

// Needs the GL context still current. Names are zeroed as they are deleted, so the textures can be
// made again after a restart.
void free_render_resources() {
    free_render_targets();
    delete_texture(sky_name);
    delete_texture(sun_name);
    delete_texture(dof_color_texture);
    delete_texture(dof_depth_texture);
    delete_texture(eyes[0]);
    delete_texture(eyes[1]);
    free_static_batch();
    free_meshes();
    free_shader_programs();
}
