// The shader path's GLSL program table: 63 rows, each a vertex source, an optional prefix and
// a fragment source (glsl_sources.h) with an optional define put first, and the feature flags
// by which the capability levels group the rows. compile_shader_table compiles and links every
// row (all compiles are issued before any status is read, so a driver may compile them side
// by side), marks the rows that linked, derives the levels from them and fills the program
// slots the drawing code binds; a slot holding 0 means that effect is off. Options the driver
// cannot carry are switched off (0) here and stay off. Messages go to the standard error
// stream, except the fragment compile log and "failed:\n", which go to the standard output.
// Main thread, GL context current.
#pragma once

#include <string>

enum shader_row_flag {
    ROW_BASIC = 0x1,
    ROW_SHADOW = 0x2,
    ROW_MOTION_BLUR = 0x4,
    ROW_BLOOD_LEVEL_1 = 0x8,
    ROW_BLOOD_LEVEL_4 = 0x10,
    ROW_AO4 = 0x20,
    ROW_AO6 = 0x40,
    ROW_AO12 = 0x80,
    ROW_AO_MASK = 0xE0,
    ROW_BLOOD_MASK = 0x18,
    ROW_TCGEN = 0x100,
    ROW_BUMP = 0x200,
    ROW_BUMPMAP = 0x400,
    ROW_DEPTH_OF_FIELD = 0x800,
    ROW_ANAGLYPH = 0x1000,
    ROW_RAYTRACE = 0x2000,
};

// The rows by number.
enum shader_row {
    SH_DIFF = 0,
    SH_DIFFTEX,
    SH_GROUND,
    SH_COPY,
    SH_GHOST,
    SH_SIMP,
    SH_SIMPTEX,
    SH_TOPSIMPTEX,
    SH_SIMPD,
    SH_SIMPDTEX,
    SH_STAIN,
    SH_STAINCOPY,
    SH_GROUND_AO4,
    SH_GROUND_AO6,
    SH_GROUND_AO12,
    SH_DIFF_AO4,
    SH_DIFF_AO6,
    SH_DIFF_AO12,
    SH_DIFFTEX_AO4,
    SH_DIFFTEX_AO6,
    SH_DIFFTEX_AO12,
    SH_DIFFTEX_TCGEN,
    SH_DIFFTEX_TCGEN_AO4,
    SH_DIFFTEX_TCGEN_AO6,
    SH_DIFFTEX_TCGEN_AO12,
    SH_DIFFTEX_BUMP,
    SH_DIFFTEX_AO4_BUMP,
    SH_DIFFTEX_AO6_BUMP,
    SH_DIFFTEX_AO12_BUMP,
    SH_DIFFTEX_TCGEN_BUMP,
    SH_DIFFTEX_TCGEN_AO4_BUMP,
    SH_DIFFTEX_TCGEN_AO6_BUMP,
    SH_DIFFTEX_TCGEN_AO12_BUMP,
    SH_BLOOD,
    SH_BLOOD_1,
    SH_SHADOW,
    SH_SHADOW_FLOOR,
    SH_COMBINE,
    SH_SMOOTH,
    SH_FINAL,
    SH_BUMPMAP,
    SH_DEPTHFILTER,
    SH_GAUSSIAN,
    SH_ANAGLYPH,
    SH_TEXTURE,
    SH_RAYTRACE,
    SH_REFLECTION,
    SH_CAPSULEREFLECTION,
    SH_REFBACKGROUND,
    SH_DIFF_AO12_SHINY,
    SH_DIFFTEX_AO12_SHINY,
    SH_RAYTRACESPHERES_1,                              // to _6: rows 51 to 56
    SH_RAYTRACECYLINDERS_1 = SH_RAYTRACESPHERES_1 + 6, // to _4: rows 57 to 60
    SH_RAYTRACEBOXES_1 = SH_RAYTRACECYLINDERS_1 + 4,   // to _2: rows 61 and 62
    SHADER_PROGRAM_COUNT = SH_RAYTRACEBOXES_1 + 2,     // 63
};
constexpr int RAYTRACE_SPHERES_MAX = 6;
constexpr int RAYTRACE_CYLINDERS_MAX = 4;
constexpr int RAYTRACE_BOXES_MAX = 2;

struct shader_program_row {
    const char *define;          // put first into the fragment text; "" for none
    const char *name;            // null in the end row
    const char *const *prefix;   // between the define and the fragment source, or null
    const char *const *fragment; // fragment source
    const char *const *vertex;   // vertex source
    int flags;                   // shader_row_flag bits
    int compiled;                // 1 once the row's program linked
};

// The 63 rows and the end row (no name). The compiled marks are the table's only state.
shader_program_row *shader_program_rows();

// The fragment text of a row as it is compiled: the define, the prefix (when the row has one)
// and the fragment source.
std::string assemble_fragment_text(const shader_program_row &row);

// The linked program of a row, or 0 (also for a number outside the table).
unsigned shader_program(int row);
// The ray-trace families by object count (spheres 1..6, cylinders 1..4, boxes 1..2); 0
// outside.
unsigned raytrace_spheres_program(int count);
unsigned raytrace_cylinders_program(int count);
unsigned raytrace_boxes_program(int count);
// Stores a row's linked program (0 = it did not link) and its compiled mark.
void record_shader_result(int row, unsigned program);

// Compiles and links one program from its texts (prefix may be null). Returns the program,
// or 0 when it did not link.
unsigned compile_shader_program(const char *vertex, const char *prefix, const char *fragment,
                                const char *name, const char *define);

// Compiles every row, then compute_shader_levels and apply_shader_levels. 0 when the basic
// programs linked, 1 otherwise.
int compile_shader_table();
void compute_shader_levels();
void apply_shader_levels();

// The program slots the drawing code binds.
struct program_slots {
    unsigned prog_simp, prog_simpd, prog_simptex, prog_simpdtex, prog_topsimptex;
    unsigned prog_diff, prog_difftex, prog_difftex_tcgen;
    unsigned prog_difftex_bump, prog_difftex_tcgen_bump;
    unsigned prog_ground;
    unsigned prog_copy, prog_ghost, prog_stain, prog_staincopy, prog_shadow, prog_shadow_floor;
    unsigned prog_blood;
    unsigned prog_combine, prog_smooth, prog_final;
    unsigned prog_depthfilter, prog_gaussian;
    unsigned prog_anaglyph, prog_texture;
};
const program_slots &get_program_slots();

// Derived by the levels: 1 when every ROW_BASIC row linked; the floor occluders the floor
// pass uploads (0, 4, 6 or 12).
int basic_programs_ok();
int ground_ao_level();

// The lighting models: each names the diffuse, textured and bump-mapped slots the sky and
// sun passes draw with. One model, "default".
struct lighting_model {
    const char *name; // null in the end row
    const unsigned *diffuse;
    const unsigned *textured;
    const unsigned *bumped;
};
// Makes the model of that name current: 0, or 1 (nothing changes) for an unknown name.
int select_lighting_model(const char *name);
// The current model; null until one is selected.
const lighting_model *current_lighting_model();

// Deletes every program and clears the compiled marks, the slots and the levels.
void free_shader_programs();
