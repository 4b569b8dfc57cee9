/*
 * Builds the shader programs from one table and turns the outcome into the slots that the passes
 * draw with. compile_shader_table issues every row, collects the results, then lets
 * compute_shader_levels read the compiled flags and apply_shader_levels refill the slots. The
 * shared option table steers this and is changed by it: a feature whose programs did not link has
 * its option cleared. The basic slots are filled first, because the soft-shadow and
 * ambient-occlusion steps replace some of them with better programs. The handles array owns the
 * programs; slots hold copies, and lighting models point at slots.
 */
#include "render/shader/shader_programs.h"

#include "platform/options.h"
#include "render/shader/glsl_sources.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

namespace {

using namespace glsl;

// Takes the source pointers by reference because the row stores their addresses. The arguments
// must therefore be named variables that outlive the table, never temporaries. apply_ground_level
// also depends on this, as it recognises its rows by the address of vs_ground.
constexpr shader_program_row row(const char *name, const char *const &vertex,
                                 const char *const &fragment, int flags) {
    return {"", name, nullptr, &fragment, &vertex, flags, 0};
}
// A row whose fragment text gets the shared ray-tracing prefix and, if given, a define of its own.
// The define is what tells rows of the same name apart, such as the six of "sh_raytracespheres".
constexpr shader_program_row traced(const char *name, const char *const &vertex,
                                    const char *const &fragment, int flags,
                                    const char *define = "") {
    return {define, name, &raytrace_prefix, &fragment, &vertex, flags, 0};
}

// The order is fixed: the SH_ constants index this table and handles alike, so a new row needs its
// constant at the same place. The last row, with a null name, ends the loops. Flags decide which
// feature a row counts for; "sh_difftex_ao12_shiny" has none, so a failed link there switches
// nothing off.
shader_program_row rows[SHADER_PROGRAM_COUNT + 1] = {
    row("sh_diff", vs_object, fs_diff, ROW_BASIC),
    row("sh_difftex", vs_objecttex, fs_difftex, ROW_BASIC),
    row("sh_ground", vs_ground, fs_ground, ROW_BASIC),
    row("sh_copy", vs_copy, fs_copy, ROW_BASIC),
    row("sh_ghost", vs_ghost, fs_ghost, ROW_BASIC),
    row("sh_simp", vs_object, fs_simp, ROW_BASIC),
    row("sh_simptex", vs_objecttex, fs_simptex, ROW_BASIC),
    row("sh_topsimptex", vs_objecttex, fs_topsimptex, ROW_BASIC),
    row("sh_simpd", vs_object, fs_simpd, ROW_BASIC),
    row("sh_simpdtex", vs_objecttex, fs_simpdtex, ROW_BASIC),
    row("sh_stain", vs_stain, fs_stain, ROW_BASIC),
    row("sh_staincopy", vs_copy, fs_staincopy, ROW_BASIC),
    row("sh_ground_ao4", vs_ground, fs_ground_ao4, ROW_AO4),
    row("sh_ground_ao6", vs_ground, fs_ground_ao6, ROW_AO6),
    row("sh_ground_ao12", vs_ground, fs_ground_ao12, ROW_AO12),
    row("sh_diff_ao4", vs_object, fs_diff_ao4, ROW_AO4),
    row("sh_diff_ao6", vs_object, fs_diff_ao6, ROW_AO6),
    row("sh_diff_ao12", vs_object, fs_diff_ao12, ROW_AO12),
    row("sh_difftex_ao4", vs_objecttex, fs_difftex_ao4, ROW_AO4),
    row("sh_difftex_ao6", vs_objecttex, fs_difftex_ao6, ROW_AO6),
    row("sh_difftex_ao12", vs_objecttex, fs_difftex_ao12, ROW_AO12),
    row("sh_difftex_tcgen", vs_tcgen, fs_difftex, ROW_TCGEN),
    row("sh_difftex_tcgen_ao4", vs_tcgen, fs_difftex_ao4, ROW_TCGEN | ROW_AO4),
    row("sh_difftex_tcgen_ao6", vs_tcgen, fs_difftex_ao6, ROW_TCGEN | ROW_AO6),
    row("sh_difftex_tcgen_ao12", vs_tcgen, fs_difftex_ao12, ROW_TCGEN | ROW_AO12),
    row("sh_difftex_bump", vs_bump, fs_difftex_bump, ROW_BUMP),
    row("sh_difftex_ao4_bump", vs_bump, fs_difftex_ao4_bump, ROW_BUMP | ROW_AO4),
    row("sh_difftex_ao6_bump", vs_bump, fs_difftex_ao6_bump, ROW_BUMP | ROW_AO6),
    row("sh_difftex_ao12_bump", vs_bump, fs_difftex_ao12_bump, ROW_BUMP | ROW_AO12),
    row("sh_difftex_tcgen_bump", vs_bump_tcgen, fs_difftex_bump, ROW_TCGEN | ROW_BUMP),
    row("sh_difftex_tcgen_ao4_bump", vs_bump_tcgen, fs_difftex_ao4_bump,
        ROW_TCGEN | ROW_BUMP | ROW_AO4),
    row("sh_difftex_tcgen_ao6_bump", vs_bump_tcgen, fs_difftex_ao6_bump,
        ROW_TCGEN | ROW_BUMP | ROW_AO6),
    row("sh_difftex_tcgen_ao12_bump", vs_bump_tcgen, fs_difftex_ao12_bump,
        ROW_TCGEN | ROW_BUMP | ROW_AO12),
    row("sh_blood", vs_blood, fs_blood, ROW_BLOOD_LEVEL_4),
    row("sh_blood_1", vs_blood, fs_blood_1, ROW_BLOOD_LEVEL_1),
    row("sh_shadow", vs_shadow, fs_shadow, ROW_BASIC | ROW_SHADOW),
    row("sh_shadow_floor", vs_shadow_floor, fs_shadow_floor, ROW_BASIC | ROW_SHADOW),
    row("sh_combine", vs_screen, fs_combine, ROW_MOTION_BLUR),
    row("sh_smooth", vs_screen, fs_smooth, ROW_MOTION_BLUR),
    row("sh_final", vs_screen, fs_final, ROW_MOTION_BLUR),
    row("sh_bumpmap", vs_screen, fs_bumpmap, ROW_BUMPMAP),
    row("sh_depthfilter", vs_screen, fs_depthfilter, ROW_DEPTH_OF_FIELD),
    row("sh_gaussian", vs_screen, fs_gaussian, ROW_DEPTH_OF_FIELD),
    row("sh_anaglyph", vs_screen, fs_anaglyph, ROW_ANAGLYPH),
    row("sh_texture", vs_screen, fs_texture, ROW_ANAGLYPH),
    traced("sh_raytrace", vs_raytrace, fs_raytrace, ROW_RAYTRACE),
    traced("sh_reflection", vs_reflection, fs_reflection, ROW_RAYTRACE),
    traced("sh_capsulereflection", vs_capsulereflection, fs_reflection, ROW_RAYTRACE),
    traced("sh_refbackground", vs_object, fs_refbackground, ROW_RAYTRACE),
    traced("sh_diff_ao12_shiny", vs_object, fs_diff_ao12_shiny, ROW_RAYTRACE),
    traced("sh_difftex_ao12_shiny", vs_objecttex, fs_difftex_ao12_shiny, 0),
    traced("sh_raytracespheres", vs_object, fs_raytracespheres, ROW_RAYTRACE,
           "const int ocount = 1;"),
    traced("sh_raytracespheres", vs_object, fs_raytracespheres, ROW_RAYTRACE,
           "const int ocount = 2;"),
    traced("sh_raytracespheres", vs_object, fs_raytracespheres, ROW_RAYTRACE,
           "const int ocount = 3;"),
    traced("sh_raytracespheres", vs_object, fs_raytracespheres, ROW_RAYTRACE,
           "const int ocount = 4;"),
    traced("sh_raytracespheres", vs_object, fs_raytracespheres, ROW_RAYTRACE,
           "const int ocount = 5;"),
    traced("sh_raytracespheres", vs_object, fs_raytracespheres, ROW_RAYTRACE,
           "const int ocount = 6;"),
    traced("sh_raytracecylinders", vs_object, fs_raytracecylinders, ROW_RAYTRACE,
           "const int ocount = 1;"),
    traced("sh_raytracecylinders", vs_object, fs_raytracecylinders, ROW_RAYTRACE,
           "const int ocount = 2;"),
    traced("sh_raytracecylinders", vs_object, fs_raytracecylinders, ROW_RAYTRACE,
           "const int ocount = 3;"),
    traced("sh_raytracecylinders", vs_object, fs_raytracecylinders, ROW_RAYTRACE,
           "const int ocount = 4;"),
    traced("sh_raytraceboxes", vs_object, fs_raytraceboxes, ROW_RAYTRACE, "const int ocount = 1;"),
    traced("sh_raytraceboxes", vs_object, fs_raytraceboxes, ROW_RAYTRACE, "const int ocount = 2;"),
    {"", nullptr, nullptr, nullptr, nullptr, 0, 0},
};

// The linked program of each row, 0 when it did not link or was freed. Programs are deleted
// through this array, so a slot's copy must not be deleted separately.
unsigned handles[SHADER_PROGRAM_COUNT];
program_slots slots;
int basic_ok;
// The occluder count of the ground program in use (4, 6 or 12), or 0 for the plain one.
int ground_level;
// Holds the flag of the best blood row that linked, ROW_BLOOD_LEVEL_4 or ROW_BLOOD_LEVEL_1, or 0;
// it is not a level number.
int blood;

// The forms of one ambient-occlusion level.
struct ao_level_row {
    int flag; // ROW_AO4, ROW_AO6 or ROW_AO12; 0 ends the table
    int count;
    // Row numbers for row_program, not program handles.
    int diff, difftex, difftex_tcgen, difftex_bump, difftex_tcgen_bump;
};
const ao_level_row ao_levels[] = {
    {ROW_AO12, 12, SH_DIFF_AO12, SH_DIFFTEX_AO12, SH_DIFFTEX_TCGEN_AO12, SH_DIFFTEX_AO12_BUMP,
     SH_DIFFTEX_TCGEN_AO12_BUMP},
    {ROW_AO6, 6, SH_DIFF_AO6, SH_DIFFTEX_AO6, SH_DIFFTEX_TCGEN_AO6, SH_DIFFTEX_AO6_BUMP,
     SH_DIFFTEX_TCGEN_AO6_BUMP},
    {ROW_AO4, 4, SH_DIFF_AO4, SH_DIFFTEX_AO4, SH_DIFFTEX_TCGEN_AO4, SH_DIFFTEX_AO4_BUMP,
     SH_DIFFTEX_TCGEN_AO4_BUMP},
    {0, 0, 0, 0, 0, 0, 0},
};

// Points at the slots instead of copying them, so a model selected earlier picks up whatever
// program a later apply_shader_levels puts there.
const lighting_model lighting_models[] = {
    {"default", &slots.prog_diff, &slots.prog_difftex, &slots.prog_difftex_bump},
    {nullptr, nullptr, nullptr, nullptr},
};
// Null until a model is selected. It outlives free_shader_programs; the slots it points at then
// read 0.
const lighting_model *current_model;

int32_t &option(int index) {
    return option_table[index].value;
}

// Flag 0 gives null, which is how callers learn that no level linked.
const ao_level_row *find_ao_level(int flag) {
    for (const ao_level_row *r = ao_levels; r->flag; ++r)
        if (r->flag == flag) return r;
    return nullptr;
}

// True when every row that test accepts has linked.
template <class Test> bool all_compiled(Test test) {
    // A test that accepts no row at all yields true, so a wrong flag in a test would pass as
    // support.
    for (const shader_program_row *r = rows; r->name; ++r)
        if (test(r->flags) && !r->compiled) return false;
    return true;
}

// The largest (flags & mask) among the linked rows that test accepts.
template <class Test> int best_compiled(int mask, Test test) {
    int best = 0;
    // Levels are compared by flag value, so a better level must have the larger flag. The result
    // is 0 when nothing fits.
    for (const shader_program_row *r = rows; r->name; ++r)
        if (r->compiled && test(r->flags) && (r->flags & mask) > best) best = r->flags & mask;
    return best;
}

// Issued but not yet checked. The fragment shader is kept beside its program so that its log can
// still be read after the link.
struct pending_program {
    GLuint program;
    GLuint fragment;
};

GLuint compiled_shader(GLenum kind, const char *text) {
    GLuint shader = glCreateShader(kind);
    // The GL copies the source here, so the caller's string may go away as soon as this returns.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// Creates, compiles, attaches and links without reading any status, so that a driver that
// compiles in the background keeps going while the next program is issued.
pending_program start_shader_program(const char *vertex, const std::string &fragment_text) {
    GLuint program = glCreateProgram();
    GLuint vertex_shader = compiled_shader(GL_VERTEX_SHADER, vertex);
    GLuint fragment_shader = compiled_shader(GL_FRAGMENT_SHADER, fragment_text.c_str());
    glAttachShader(program, vertex_shader);
    glAttachShader(program, fragment_shader);
    glLinkProgram(program);
    glDeleteShader(vertex_shader); // freed with its program
    return {program, fragment_shader};
}

// Prints the fragment log, reads the link status: the program, or 0 (then deleted).
unsigned finish_shader_program(pending_program pending, const char *name) {
    enum { LOG_SIZE = 10000 };
    static char log[LOG_SIZE];
    GLsizei length = 0;
    // The first question about a shader can make the driver finish its work, so this belongs after
    // all programs have been issued. A log longer than the buffer is cut.
    glGetShaderInfoLog(pending.fragment, LOG_SIZE, &length, log);
    if (length > 0) std::printf("fragment program: %s\n%s\n", name, log);
    // Only marks the shader while it is attached; it goes away together with the program.
    glDeleteShader(pending.fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(pending.program, GL_LINK_STATUS, &linked);
    // A shader that failed to compile makes the link fail as well, so this one status covers both
    // stages.
    if (linked != GL_TRUE) {
        std::fputs("failed:\n", stdout);
        glDeleteProgram(pending.program);
        return 0;
    }
    return pending.program;
}

void ask_for_parallel_compiles() {
    // The largest value asks for as many compiler threads as the implementation allows. With
    // neither extension nothing is requested and the compile runs as it otherwise would.
    const GLuint all_threads = 0xFFFFFFFFu;
    if (GLEW_KHR_parallel_shader_compile && glMaxShaderCompilerThreadsKHR)
        glMaxShaderCompilerThreadsKHR(all_threads);
    else if (GLEW_ARB_parallel_shader_compile && glMaxShaderCompilerThreadsARB)
        glMaxShaderCompilerThreadsARB(all_threads);
}

// Has no range check, unlike shader_program, so it is for SH_ constants and indices taken from the
// table itself.
unsigned row_program(int row) {
    return handles[row];
}

void fill_basic_slots() {
    slots.prog_simp = row_program(SH_SIMP);
    slots.prog_simpd = row_program(SH_SIMPD);
    slots.prog_simptex = row_program(SH_SIMPTEX);
    slots.prog_simpdtex = row_program(SH_SIMPDTEX);
    slots.prog_diff = row_program(SH_DIFF);
    slots.prog_difftex = row_program(SH_DIFFTEX);
    slots.prog_ground = row_program(SH_GROUND);
    slots.prog_copy = row_program(SH_COPY);
    slots.prog_ghost = row_program(SH_GHOST);
    slots.prog_topsimptex = row_program(SH_TOPSIMPTEX);
    slots.prog_stain = row_program(SH_STAIN);
    slots.prog_staincopy = row_program(SH_STAINCOPY);
    slots.prog_shadow = row_program(SH_SHADOW);
    slots.prog_shadow_floor = row_program(SH_SHADOW_FLOOR);
    // This row is not among the basic ones, so the slot can be 0 even when the basic programs are
    // fine.
    slots.prog_difftex_tcgen = row_program(SH_DIFFTEX_TCGEN);
}

// On failure the slots keep the zeros from apply_shader_levels, and the cleared option keeps the
// shader path off.
void apply_basic_level() {
    if (!option(OPT_SHADERS)) return;
    if (basic_ok) {
        fill_basic_slots();
        return;
    }
    option(OPT_SHADERS) = 0;
    std::fputs("Unable to support shaders at all. You might want to try updating your graphics "
               "driver if you have not done so.\n",
               stderr);
}

// Replaces the basic ground program with the linked vs_ground row of the largest flags. If
// sh_ground_ao12 did not link, the choice falls to the largest of the others.
void apply_ground_level() {
    ground_level = 0;
    if (!option(OPT_SOFTSHADOW)) return;
    int best = -1;
    for (int i = 0; rows[i].name; ++i) {
        if (!rows[i].compiled || rows[i].vertex != &vs_ground || rows[i].flags <= best) continue;
        best = rows[i].flags;
        slots.prog_ground = row_program(i);
    }
    const ao_level_row *level = find_ao_level(best & ROW_AO_MASK);
    // Non-zero only when the chosen flags are exactly one ambient-occlusion flag; for the plain
    // ground row the lookup finds nothing and the level stays 0.
    if (level && best == level->flag) ground_level = level->count;
}

void apply_blood_level() {
    if (!option(OPT_FLUID)) return;
    if (blood == ROW_BLOOD_LEVEL_4) {
        std::fputs("Fluid blood supported (level 4 of 4)\n", stderr);
        slots.prog_blood = row_program(SH_BLOOD);
    } else if (blood == ROW_BLOOD_LEVEL_1) {
        std::fputs("Fluid blood supported (level 1 of 4)\n", stderr);
        slots.prog_blood = row_program(SH_BLOOD_1);
    } else {
        std::fputs("Fluid blood not supported (level 0 of 4)\n", stderr);
        option(OPT_FLUID) = 0;
    }
}

// This step and the next two split the work by option: bump mapping alone, ambient occlusion
// alone, or both. At most one of them acts in a run, even if it clears its options, since the
// others need an option that was off or is now off.
void apply_bump_alone() {
    if (!option(OPT_BUMPMAPPING) || option(OPT_AMBIENTOCCLUSION)) return;
    // Exact comparison keeps the ambient-occlusion forms out, so a failed one of those does not
    // cost plain bump mapping.
    if (all_compiled([](int f) { return f == ROW_BUMP || f == (ROW_BUMP | ROW_TCGEN); })) {
        std::fputs("Bumpmapping supported\n", stderr);
        slots.prog_difftex_bump = row_program(SH_DIFFTEX_BUMP);
        slots.prog_difftex_tcgen_bump = row_program(SH_DIFFTEX_TCGEN_BUMP);
    } else {
        std::fputs("Bumpmapping not supported\n", stderr);
        option(OPT_BUMPMAPPING) = 0;
    }
}

void apply_ao_alone() {
    if (!option(OPT_AMBIENTOCCLUSION) || option(OPT_BUMPMAPPING)) return;
    // The level is judged by the rows with generated texture coordinates and no bump map. If
    // sh_difftex_tcgen_ao6 is the best that linked, the flag is ROW_AO6, the message says 6 and
    // the three slots take the AO6 forms. Plain sh_difftex_tcgen passes the test but adds 0 under
    // the mask.
    int flag = best_compiled(ROW_AO_MASK, [](int f) { return (f & ROW_TCGEN) && !(f & ROW_BUMP); });
    const ao_level_row *level = find_ao_level(flag);
    if (!level) {
        std::fputs("Ambient Occlusion not supported (level 0 of 12)\n", stderr);
        option(OPT_AMBIENTOCCLUSION) = 0;
        return;
    }
    std::fprintf(stderr, "Ambient Occlusion supported (level %d of 12)\n", level->count);
    slots.prog_diff = row_program(level->diff);
    slots.prog_difftex = row_program(level->difftex);
    slots.prog_difftex_tcgen = row_program(level->difftex_tcgen);
}

void apply_ao_and_bump() {
    if (!option(OPT_AMBIENTOCCLUSION) || !option(OPT_BUMPMAPPING)) return;
    // As in apply_ao_alone, but judged by the rows that also carry a bump map.
    int flag = best_compiled(ROW_AO_MASK, [](int f) { return (f & ROW_TCGEN) && (f & ROW_BUMP); });
    const ao_level_row *level = find_ao_level(flag);
    if (!level) {
        std::fputs("Ambient Occlusion + Bumpmapping (together) not supported (level 0 of 12) - "
                   "try enabling 1 by 1\n",
                   stderr);
        // Both go off together, and the basic programs already in the slots stay in use.
        option(OPT_AMBIENTOCCLUSION) = 0;
        option(OPT_BUMPMAPPING) = 0;
        return;
    }
    std::fprintf(stderr, "Ambient Occlusion + Bumpmapping supported (level %d of 12)\n",
                 level->count);
    slots.prog_diff = row_program(level->diff);
    slots.prog_difftex = row_program(level->difftex);
    slots.prog_difftex_bump = row_program(level->difftex_bump);
    slots.prog_difftex_tcgen = row_program(level->difftex_tcgen);
    slots.prog_difftex_tcgen_bump = row_program(level->difftex_tcgen_bump);
}

// One optional effect: when its option is on and every row test accepts has linked, the
// supported message and its slots filled; otherwise the other message, the slots 0 and the
// option off.
struct effect_row {
    int option;
    // Doubles as the end mark: the loop over effects stops at the row where it is null.
    bool (*test)(int flags);
    const char *supported, *unsupported;
    // Member pointers let one loop in apply_effect fill different slots; program[i] is the row for
    // slot[i], so both lists must keep the same order.
    unsigned program_slots::*slot[3]; // null ends
    int program[3];
};

const effect_row effects[] = {
    {OPT_MOTIONBLUR,
     [](int f) { return (f & ROW_MOTION_BLUR) != 0; },
     "Motion blur -might- be supported! Attempting to init...\n",
     "Motion Blur not supported!\n",
     {&program_slots::prog_combine, &program_slots::prog_smooth, &program_slots::prog_final},
     {SH_COMBINE, SH_SMOOTH, SH_FINAL}},
    {OPT_DEPTHOFFIELD,
     [](int f) { return f == ROW_DEPTH_OF_FIELD; },
     "Depth of field supported!\n",
     "Depth of field not supported!\n",
     {&program_slots::prog_depthfilter, &program_slots::prog_gaussian, nullptr},
     {SH_DEPTHFILTER, SH_GAUSSIAN, 0}},
    {OPT_ANAGLYPHIC,
     [](int f) { return f == ROW_ANAGLYPH; },
     "Anaglyphic rendering supported!\n",
     "Anaglyphic rendering not supported!\n",
     {&program_slots::prog_anaglyph, &program_slots::prog_texture, nullptr},
     {SH_ANAGLYPH, SH_TEXTURE, 0}},
    {-1, nullptr, nullptr, nullptr, {nullptr, nullptr, nullptr}, {0, 0, 0}},
};

// With the option off nothing is printed and the slots keep the 0 from the reset.
void apply_effect(const effect_row &effect) {
    if (!option(effect.option)) return;
    bool supported = all_compiled(effect.test);
    std::fputs(supported ? effect.supported : effect.unsupported, stderr);
    for (int i = 0; i < 3 && effect.slot[i]; ++i)
        slots.*effect.slot[i] = supported ? row_program(effect.program[i]) : 0;
    if (!supported) option(effect.option) = 0;
}

} // namespace

// The live table, not a copy: changing a compiled flag here changes what compute_shader_levels
// decides.
shader_program_row *shader_program_rows() {
    return rows;
}

// The order matters: a define such as "const int ocount = 3;" has to stand before the code that
// uses it. No line break is put between the parts.
std::string assemble_fragment_text(const shader_program_row &row) {
    std::string text = row.define;
    if (row.prefix) text += *row.prefix;
    text += *row.fragment;
    return text;
}

// A row out of range gives the same 0 as one that did not link, so callers need one test.
unsigned shader_program(int row) {
    return row >= 0 && row < SHADER_PROGRAM_COUNT ? handles[row] : 0;
}

// Needs the sphere rows to stand together in rising order of ocount: count 3 reads
// SH_RAYTRACESPHERES_1 + 2, the row built with ocount = 3. The cylinder and box lookups work the
// same way.
unsigned raytrace_spheres_program(int count) {
    return count >= 1 && count <= RAYTRACE_SPHERES_MAX ? handles[SH_RAYTRACESPHERES_1 + count - 1]
                                                       : 0;
}

unsigned raytrace_cylinders_program(int count) {
    return count >= 1 && count <= RAYTRACE_CYLINDERS_MAX
               ? handles[SH_RAYTRACECYLINDERS_1 + count - 1]
               : 0;
}

unsigned raytrace_boxes_program(int count) {
    return count >= 1 && count <= RAYTRACE_BOXES_MAX ? handles[SH_RAYTRACEBOXES_1 + count - 1] : 0;
}

// Sets handle and compiled flag together, so a row counts as compiled exactly when its handle is
// non-zero. The previous program is not deleted, so free_shader_programs has to run before the
// table is compiled again.
void record_shader_result(int row, unsigned program) {
    if (row < 0 || row >= SHADER_PROGRAM_COUNT) return;
    handles[row] = program;
    rows[row].compiled = program != 0;
}

// Builds one program outside the table. It is not stored in handles, so the caller has to delete
// it. The temporary row points at the parameters, which is fine because it is used up before the
// return.
unsigned compile_shader_program(const char *vertex, const char *prefix, const char *fragment,
                                const char *name, const char *define) {
    shader_program_row one = {
        define ? define : "", name, prefix ? &prefix : nullptr, &fragment, &vertex, 0, 0};
    return finish_shader_program(start_shader_program(vertex, assemble_fragment_text(one)), name);
}

int compile_shader_table() {
    ask_for_parallel_compiles();
    pending_program pending[SHADER_PROGRAM_COUNT];
    // Every program is issued before the first result is read; asking inside this loop would make
    // each program wait for the one before it.
    for (int i = 0; rows[i].name; ++i)
        pending[i] = start_shader_program(*rows[i].vertex, assemble_fragment_text(rows[i]));
    for (int i = 0; rows[i].name; ++i)
        record_shader_result(i, finish_shader_program(pending[i], rows[i].name));
    compute_shader_levels();
    apply_shader_levels();
    // Only the basic rows decide the result; a missing optional program costs its feature and not
    // the shader path.
    return basic_ok ? 0 : 1;
}

void compute_shader_levels() {
    // Tests the bit rather than the whole value, so the two shadow rows, which carry ROW_SHADOW as
    // well, are required too.
    basic_ok = all_compiled([](int f) { return (f & ROW_BASIC) != 0; });
    // Can only turn ray tracing off. The message below therefore also appears when the option was
    // off beforehand.
    if (!all_compiled([](int f) { return f == ROW_RAYTRACE; })) option(OPT_RAYTRACING) = 0;
    if (!option(OPT_RAYTRACING)) std::fputs("Raytracing not supported\n", stderr);
    // The mask alone picks out the blood rows, so the test may accept everything.
    blood = best_compiled(ROW_BLOOD_MASK, [](int) { return true; });
}

void apply_shader_levels() {
    // Starting from zeros means a slot is filled only if a step below chose a program for it in
    // this run.
    slots = {};
    apply_basic_level();
    apply_ground_level();
    apply_blood_level();
    apply_bump_alone();
    apply_ao_alone();
    apply_ao_and_bump();
    for (const effect_row *effect = effects; effect->test; ++effect) apply_effect(*effect);
}

const program_slots &get_program_slots() {
    return slots;
}

int basic_programs_ok() {
    return basic_ok;
}

int ground_ao_level() {
    return ground_level;
}

// A null or unknown name returns 1 and leaves the current model as it was.
int select_lighting_model(const char *name) {
    for (const lighting_model *model = lighting_models; model->name; ++model) {
        if (name && std::strcmp(model->name, name) == 0) {
            current_model = model;
            return 0;
        }
    }
    return 1;
}

const lighting_model *current_lighting_model() {
    return current_model;
}

void free_shader_programs() {
    for (int i = 0; i < SHADER_PROGRAM_COUNT; ++i) {
        if (handles[i]) glDeleteProgram(handles[i]);
        // Clears the compiled flag with the handle, so a deleted program cannot count as support
        // later. Calling this twice does no harm, as empty rows are not deleted again.
        record_shader_result(i, 0);
    }
    slots = {};
    basic_ok = 0;
    ground_level = 0;
    blood = 0;
}
