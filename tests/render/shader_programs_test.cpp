// The program table: every row compiles and links on Mesa's software GL and is accepted by
// the reference GLSL compiler; the capability levels over chosen compile results; the probe
// over chosen extension strings; the capability line and its file.
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "render/shader/glsl_sources.h"
#include "render/shader/meshes.h"
#include "render/shader/render_targets.h"
#include "render/shader/renderer_start.h"
#include "render/shader/shader_programs.h"
#include "render_test_support.h"
#include "test_env.h"

#include <GL/glew.h>

#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Returns a reference, so a case can both read and assign the live value; options_kept puts the
// old values back afterwards.
int32_t &option(int index) {
    return option_table[index].value;
}

// A file that can't be opened gives an empty string and no error, so a missing file shows up as a
// failed text comparison in the caller.
std::string file_text(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts every option back when the case ends.
class options_kept : public testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < OPTION_COUNT; ++i) saved_[i] = option_table[i].value;
    }
    void TearDown() override {
        for (int i = 0; i < OPTION_COUNT; ++i) option_table[i].value = saved_[i];
        // The results recorded by the cases are invented handles such as 1003, not GL programs.
        // Zeroing each row keeps them out of the table when the next case in the same process
        // starts.
        for (int i = 0; i < SHADER_PROGRAM_COUNT; ++i) record_shader_result(i, 0);
    }

  private:
    int32_t saved_[OPTION_COUNT];
};

} // namespace

// Checks the GLSL without a window or GL context: each row's two stages are written to the working
// directory and handed to glslangValidator. The walk stops at the row with a null name, so the
// table has to keep that end mark.
TEST(GlslSources, TheReferenceCompilerAcceptsEveryAssembledText) {
    const shader_program_row *rows = shader_program_rows();
    int count = 0;
    for (int i = 0; rows[i].name; ++i, ++count) {
        std::string base = "row" + std::to_string(i);
        // GLSL wants #version ahead of any other statement, so it is written before the assembled
        // text. The unnamed stream is destroyed at the end of the statement, which closes and
        // flushes the file before the validator reads it.
        std::ofstream(base + ".vert") << "#version 110\n" << *rows[i].vertex;
        std::ofstream(base + ".frag") << "#version 110\n" << assemble_fragment_text(rows[i]);
        for (const char *stage : {"vert", "frag"}) {
            // Starts at a failing value, so a run that stores no exit status can't pass as a
            // success.
            int status = -1;
            std::string out = run_command(std::string("glslangValidator -S ") + stage + " " + base +
                                              "." + stage + " 2>&1",
                                          &status);
            EXPECT_EQ(status, 0) << rows[i].name << " (" << stage << ", row " << i << "):\n" << out;
        }
    }
    // Ties the length of the table to the row constants: a row added on one side only, or a null
    // name in the middle, fails here.
    EXPECT_EQ(count, SHADER_PROGRAM_COUNT);
}

TEST(GlslSources, TheRayTraceRowsTakeTheirObjectCountBeforeThePrefix) {
    // The sphere rows lie side by side in order of object count, so the first row plus 2 is the
    // one for three objects and its text has to open with the count 3.
    const shader_program_row &row = shader_program_rows()[SH_RAYTRACESPHERES_1 + 2];
    std::string text = assemble_fragment_text(row);
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test. The same form is used for the log and stats lines below.
    EXPECT_EQ(text.rfind("const int ocount = 3;", 0), 0u);
    EXPECT_NE(text.find(glsl::raytrace_prefix), std::string::npos);
    EXPECT_LT(text.find(glsl::raytrace_prefix), text.find(glsl::fs_raytracespheres));
    // A row outside the ray tracer gets neither the count nor the prefix: its assembled text
    // equals its source exactly.
    EXPECT_EQ(assemble_fragment_text(shader_program_rows()[SH_DIFF]), glsl::fs_diff);
}

class programs_gl : public gl_window_test {
  protected:
    void TearDown() override {
        // Programs, meshes and targets are names in the window's GL context, so they are released
        // before the base class takes the window down.
        free_render_resources();
        gl_window_test::TearDown();
    }
};

TEST_F(programs_gl, EveryRowCompilesAndLinksOnSoftwareGL) {
    // Compile failures are reported on stdout, as the next case shows. Capturing it lets this case
    // demand an empty log, so a driver complaint that still leaves a program behind would be
    // noticed too.
    testing::internal::CaptureStdout();
    int result = compile_shader_table();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    const shader_program_row *rows = shader_program_rows();
    for (int i = 0; i < SHADER_PROGRAM_COUNT; ++i) {
        EXPECT_EQ(rows[i].compiled, 1) << rows[i].name << " (row " << i << ")";
        EXPECT_NE(shader_program(i), 0u) << rows[i].name;
    }
    EXPECT_EQ(log, "");
    EXPECT_EQ(basic_programs_ok(), 1);
    EXPECT_NE(get_program_slots().prog_simp, 0u);
    EXPECT_NE(raytrace_spheres_program(6), 0u);
    // The sphere programs run from one to six objects; a count past the last row gives 0, not the
    // handle of whichever row follows.
    EXPECT_EQ(raytrace_spheres_program(7), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(programs_gl, AFragmentThatDoesNotCompileIsLoggedAndGivesNoProgram) {
    testing::internal::CaptureStdout();
    // The undeclared name makes the fragment stage fail while the vertex stage is a real one, so
    // the log has to blame the fragment program and give the name passed in.
    unsigned program =
        compile_shader_program(glsl::vs_screen, nullptr, "void main() { nonsense; }", "sh_bad", "");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(program, 0u);
    EXPECT_EQ(log.rfind("fragment program: sh_bad\n", 0), 0u) << log;
    EXPECT_NE(log.find("failed:\n"), std::string::npos);
}

namespace {

// The first three fields are the input: the extension string, whether OpenGL 2.0 is present and
// the ray tracing option. The rest is what the probe must give back: its return value, the text
// added to the capability line and the exact stderr output.
struct probe_case {
    const char *extensions;
    int has_gl20;
    int raytracing;
    int refused;
    const char *marks;
    const char *message;
};

// Marks come in a fixed order and are written even when the probe refuses. A missing ARB extension
// alone is no refusal: OpenGL 2.0, or one ARB shader extension as in the fourth row, is enough
// beside framebuffer objects. When both the shader and framebuffer extensions are missing, as in
// the last row, only the shader message appears.
const probe_case probe_cases[] = {
    {"GL_ARB_shader_objects GL_ARB_fragment_shader GL_ARB_vertex_shader GL_EXT_framebuffer_object",
     1, 0, 0, ",NORAYTRACER", ""},
    {"GL_ARB_shader_objects GL_ARB_fragment_shader GL_ARB_vertex_shader GL_EXT_framebuffer_object",
     1, 1, 0, "", ""},
    {"GL_EXT_framebuffer_object", 1, 0, 0, ",NORAYTRACER,NOGLARB,NOGLARBFS,NOGLARBVS", ""},
    {"GL_ARB_vertex_shader GL_EXT_framebuffer_object", 0, 1, 0, ",NOOGL20,NOGLARB,NOGLARBFS", ""},
    {"GL_ARB_shader_objects", 0, 0, 1, ",NOOGL20,NORAYTRACER,NOGLARBFS,NOGLARBVS",
     "GL_EXT_framebuffer_object not supported. Abort.\n"},
    {"GL_EXT_framebuffer_object GL_NV_fragment_program", 0, 0, 1,
     ",NOOGL20,NORAYTRACER,NOGLARB,NOGLARBFS,NOGLARBVS", "No shader extension found. Abort"},
    {"", 0, 1, 1, ",NOOGL20,NOGLARB,NOGLARBFS,NOGLARBVS", "No shader extension found. Abort"},
};

// The REF, FLD and SFT digits follow the reflection, fluid and soft shadow options. The cases
// using this text don't set those three, so it holds only while they start out switched on.
const char *const LINE_START = "STAT_GRF 0;MK3.9-beta2,Test GL,LINUX,REF1,FLD1,SFT1";

} // namespace

class probe : public options_kept {};

TEST_F(probe, AppendsItsMarksAndRefusesWithTheExactMessages) {
    for (const probe_case &c : probe_cases) {
        option(OPT_SHADERS) = 1;
        option(OPT_RAYTRACING) = c.raytracing;
        // Starts the line afresh for each row; otherwise the marks of the previous row would still
        // be in it, since the probe appends.
        build_capability_line("Test GL");
        testing::internal::CaptureStderr();
        int refused = probe_shader_extensions(c.extensions, c.has_gl20);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.extensions;
        EXPECT_EQ(refused, c.refused) << c.extensions;
        EXPECT_EQ(option(OPT_SHADERS), c.refused ? 0 : 1) << c.extensions;
        EXPECT_EQ(std::string(get_capability_line()), std::string(LINE_START) + c.marks)
            << c.extensions;
    }
}

TEST_F(probe, TheLineTakesTheSwitchesAsTheyAre) {
    option(OPT_REFLECTION) = 0;
    // The line holds on or off, not the level: a fluid setting of 2 is still written as FLD1.
    option(OPT_FLUID) = 2;
    option(OPT_SOFTSHADOW) = 0;
    build_capability_line("Mesa llvmpipe");
    EXPECT_STREQ(get_capability_line(),
                 "STAT_GRF 0;MK3.9-beta2,Mesa llvmpipe,LINUX,REF0,FLD1,SFT0");
}

TEST_F(probe, TheStatsFileGetsEachDifferentLineOnce) {
    // mkdir fails when the directory exists, so this also requires that the case starts in a
    // working directory without "data".
    ASSERT_EQ(mkdir("data", 0755), 0);
    build_capability_line("Test GL");
    append_capability(",SUCCESS\n");
    record_capability_line();
    record_capability_line();
    std::string one = std::string(LINE_START) + ",SUCCESS\n";
    EXPECT_EQ(file_text("data/stats.dat"), one);
    build_capability_line("Test GL");
    append_capability(",FAIL\n");
    // The second text differs only in its ending, yet it is added after the first, which stays in
    // place; recording it again adds nothing.
    record_capability_line();
    record_capability_line();
    EXPECT_EQ(file_text("data/stats.dat"), one + LINE_START + ",FAIL\n");
}

// "Radeon" counts in any letter case and position, but "ATI" only as a separate word.
// "compatibility", "emulation" and "Corporation" all contain the letters "ati" and must give 0,
// which a plain substring search would get wrong.
TEST(Pow2Targets, FollowRadeonAnywhereAndAtiAsAWord) {
    struct row {
        const char *renderer;
        int needs;
    } rows[] = {
        {"ATI Radeon X1600", 1},
        {"AMD RADEON HD 7700", 1},
        {"Mesa DRI R200 (ATI)", 1},
        {"ati", 1},
        {"llvmpipe (LLVM 15.0.6)", 0},
        {"GL compatibility profile", 0},
        {"Software emulation", 0},
        {"Intel(R) HD Graphics 620", 0},
        {"Corporation", 0},
    };
    for (const row &r : rows) EXPECT_EQ(needs_pow2_targets(r.renderer), r.needs) << r.renderer;
}

namespace {

// The compile results: every row linked except the listed ones, each linked row with a
// handle of its own.
void set_results(std::initializer_list<int> failing) {
    // The whole table is filled first and the failing rows are zeroed afterwards; the other order
    // would overwrite the failures. Filling each row also clears whatever an earlier call in the
    // same case left behind.
    for (int i = 0; i < SHADER_PROGRAM_COUNT; ++i) record_shader_result(i, 1000 + i);
    for (int row : failing) record_shader_result(row, 0);
}

// Runs the two steps in the order they depend on and returns the messages of both as one text, so
// cases can compare the complete log. The options may be changed by the run, which matters to a
// case that calls this twice.
std::string run_levels() {
    testing::internal::CaptureStderr();
    compute_shader_levels();
    apply_shader_levels();
    return testing::internal::GetCapturedStderr();
}

// Must use the same base as set_results. Since each row has its own number, a slot compared with
// handle(row) shows which row was chosen, not merely that one was.
unsigned handle(int row) {
    return 1000 + row;
}

} // namespace

class levels : public options_kept {
  protected:
    void SetUp() override {
        // The base class saves the options first; changing them before this call would make the
        // changed values the ones put back.
        options_kept::SetUp();
        option(OPT_SHADERS) = 1;
        option(OPT_SOFTSHADOW) = 1;
        option(OPT_FLUID) = 1;
        option(OPT_AMBIENTOCCLUSION) = 1;
        option(OPT_BUMPMAPPING) = 1;
        option(OPT_RAYTRACING) = 1;
    }
};

// Ray tracing that works prints nothing, so the log holds just the fluid and the combined ambient
// occlusion lines. The exact comparison also catches a message for an option that is off.
TEST_F(levels, EverythingLinkedGivesTheHighestForms) {
    set_results({});
    std::string log = run_levels();
    const program_slots &s = get_program_slots();
    EXPECT_EQ(basic_programs_ok(), 1);
    EXPECT_EQ(s.prog_ground, handle(SH_GROUND_AO12));
    EXPECT_EQ(ground_ao_level(), 12);
    EXPECT_EQ(s.prog_diff, handle(SH_DIFF_AO12));
    EXPECT_EQ(s.prog_difftex_bump, handle(SH_DIFFTEX_AO12_BUMP));
    EXPECT_EQ(s.prog_difftex_tcgen_bump, handle(SH_DIFFTEX_TCGEN_AO12_BUMP));
    EXPECT_EQ(s.prog_blood, handle(SH_BLOOD));
    EXPECT_EQ(s.prog_simp, handle(SH_SIMP));
    EXPECT_EQ(s.prog_depthfilter, 0u); // its option is off
    EXPECT_EQ(option(OPT_RAYTRACING), 1);
    EXPECT_EQ(log, "Fluid blood supported (level 4 of 4)\n"
                   "Ambient Occlusion + Bumpmapping supported (level 12 of 12)\n");
}

TEST_F(levels, TogetherFailingSwitchesBothOffThoughEachAloneWouldRun) {
    // Only the rows combining both effects with generated texture coordinates fail; the rows for
    // each effect alone stay linked. One missing member still brings the combined level to 0, and
    // the choice falls to plain SH_DIFF instead of keeping either effect.
    set_results({SH_DIFFTEX_TCGEN_AO4_BUMP, SH_DIFFTEX_TCGEN_AO6_BUMP, SH_DIFFTEX_TCGEN_AO12_BUMP});
    std::string log = run_levels();
    EXPECT_EQ(option(OPT_AMBIENTOCCLUSION), 0);
    EXPECT_EQ(option(OPT_BUMPMAPPING), 0);
    EXPECT_NE(log.find("Ambient Occlusion + Bumpmapping (together) not supported (level 0 of 12) - "
                       "try enabling 1 by 1\n"),
              std::string::npos);
    EXPECT_EQ(get_program_slots().prog_diff, handle(SH_DIFF));
}

TEST_F(levels, OnlyThePlainGroundGivesNoFloorOccluders) {
    set_results({SH_GROUND_AO4, SH_GROUND_AO6, SH_GROUND_AO12});
    run_levels();
    EXPECT_EQ(get_program_slots().prog_ground, handle(SH_GROUND));
    EXPECT_EQ(ground_ao_level(), 0);
    // The ground's level is separate from the soft shadow option: losing its occlusion rows leaves
    // the option on. That lets the second run below test the step from 12 to 6 without setting the
    // option again.
    EXPECT_EQ(option(OPT_SOFTSHADOW), 1);
    set_results({SH_GROUND_AO12});
    run_levels();
    EXPECT_EQ(get_program_slots().prog_ground, handle(SH_GROUND_AO6));
    EXPECT_EQ(ground_ao_level(), 6);
}

TEST_F(levels, EachLevelFallsBackOrSwitchesItsOptionOff) {
    option(OPT_BUMPMAPPING) = 0;
    option(OPT_DEPTHOFFIELD) = 2; // on, though not 1
    option(OPT_ANAGLYPHIC) = 1;
    option(OPT_MOTIONBLUR) = 1;
    // Each failing row touches a group. Without SH_DIFFTEX_TCGEN_AO12 the untextured program drops
    // to level 6 as well, though SH_DIFF_AO12 linked, because the group shares one level. One
    // missing box row likewise switches ray tracing off although the sphere rows linked.
    set_results({SH_BLOOD, SH_DIFFTEX_TCGEN_AO12, SH_GAUSSIAN, SH_FINAL, SH_RAYTRACEBOXES_1});
    std::string log = run_levels();
    const program_slots &s = get_program_slots();
    EXPECT_EQ(s.prog_blood, handle(SH_BLOOD_1));
    EXPECT_EQ(s.prog_diff, handle(SH_DIFF_AO6));
    EXPECT_EQ(s.prog_difftex_tcgen, handle(SH_DIFFTEX_TCGEN_AO6));
    // The depth filter row itself linked, but depth of field needs its whole set, so its slot
    // stays empty once the option is switched off.
    EXPECT_EQ(s.prog_depthfilter, 0u);
    EXPECT_EQ(s.prog_gaussian, 0u);
    EXPECT_EQ(s.prog_anaglyph, handle(SH_ANAGLYPH));
    EXPECT_EQ(s.prog_combine, 0u);
    EXPECT_EQ(option(OPT_DEPTHOFFIELD), 0);
    EXPECT_EQ(option(OPT_MOTIONBLUR), 0);
    EXPECT_EQ(option(OPT_RAYTRACING), 0);
    EXPECT_EQ(log, "Raytracing not supported\n"
                   "Fluid blood supported (level 1 of 4)\n"
                   "Ambient Occlusion supported (level 6 of 12)\n"
                   "Motion Blur not supported!\n"
                   "Depth of field not supported!\n"
                   "Anaglyphic rendering supported!\n");
}

TEST_F(levels, AFailedBasicRowTurnsTheShadersOff) {
    // With these options off, no supported or unsupported message of theirs can mix with the one
    // text expected below.
    option(OPT_FLUID) = 0;
    option(OPT_SOFTSHADOW) = 0;
    option(OPT_AMBIENTOCCLUSION) = 0;
    option(OPT_BUMPMAPPING) = 0;
    set_results({SH_SHADOW_FLOOR});
    std::string log = run_levels();
    EXPECT_EQ(basic_programs_ok(), 0);
    EXPECT_EQ(option(OPT_SHADERS), 0);
    // The simple program's own row linked, yet its slot is 0: one failed basic row empties the
    // slots instead of leaving a partial set for drawing.
    EXPECT_EQ(get_program_slots().prog_simp, 0u);
    EXPECT_EQ(log, "Unable to support shaders at all. You might want to try updating your graphics "
                   "driver if you have not done so.\n");
}

class renderer_start_gl : public programs_gl {
  protected:
    void SetUp() override {
        programs_gl::SetUp();
        // The stats file is written inside "data", which has to exist first. A failed assertion in
        // SetUp makes the framework skip the test body.
        ASSERT_EQ(mkdir("data", 0755), 0);
    }
};

TEST_F(renderer_start_gl, WithTheShadersOffNothingRunsOrIsWritten) {
    option(OPT_SHADERS) = 0;
    init_renderer();
    EXPECT_EQ(shaders_active(), 0);
    EXPECT_EQ(render_target_count(), 0);
    EXPECT_EQ(access("data/stats.dat", F_OK), -1);
}

TEST_F(renderer_start_gl, OnSoftwareGLItStartsAndRecordsItsLineOnceAcrossAVideoReset) {
    testing::internal::CaptureStdout();
    init_renderer();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(shaders_active(), 1);
    EXPECT_EQ(render_target_count(), 2);
    std::string line = file_text("data/stats.dat");
    std::string start = "STAT_GRF 0;MK3.9-beta2,";
    EXPECT_EQ(
        line.rfind(start + reinterpret_cast<const char *>(glGetString(GL_RENDERER)) + ",LINUX,", 0),
        0u)
        << line;
    ASSERT_GT(line.size(), 9u);
    EXPECT_EQ(line.substr(line.size() - 9), ",SUCCESS\n");
    // A copy, not a reference: the reset fills the same slots again, and a reference would compare
    // the new values with themselves.
    program_slots before = get_program_slots();

    // The video reset: a new window and context, the graphics freed and made again.
    window_import_seam window = {};
    // These hooks limit the reset to the shader renderer. GLEW is started again because the entry
    // points have to be fetched for the new context, and that must come before init_renderer makes
    // its first GL calls.
    window.free_graphics = free_render_resources;
    window.init_graphics = [] {
        glewExperimental = GL_TRUE;
        glewInit();
        init_renderer();
        return 0;
    };
    set_window_import(&window);
    ASSERT_EQ(reinit_video(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(shaders_active(), 1);
    // The restart builds the same line, so recording it must leave the file unchanged.
    EXPECT_EQ(file_text("data/stats.dat"), line);
    const program_slots &after = get_program_slots();
    // Reads the structure as a row of unsigned values, which works only while every member is an
    // unsigned handle. Only zero against non-zero is compared, since the new context may hand out
    // different names for the same programs.
    const auto *a = reinterpret_cast<const unsigned *>(&before);
    const auto *b = reinterpret_cast<const unsigned *>(&after);
    for (size_t i = 0; i < sizeof before / sizeof(unsigned); ++i)
        EXPECT_EQ(a[i] != 0, b[i] != 0) << "slot " << i;
    for (int i = 0; i < SHADER_PROGRAM_COUNT; ++i)
        EXPECT_EQ(glIsProgram(shader_program(i)), GL_TRUE) << i;
}

TEST_F(renderer_start_gl, AShadowTargetThatCannotBeMadeFailsTheStart) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // The shadow target is a quarter of the width option: with a largest texture of 16384 the
    // option becomes 131072 and the target 32768. Deriving it from the driver's limit makes the
    // case fail the same way on any driver. The open window keeps its size.
    option(OPT_WIDTH) = 8 * largest; // a shadow target twice the largest texture
    testing::internal::CaptureStderr();
    init_renderer();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Insufficient Video Memory. Abort.\n"), std::string::npos);
    EXPECT_EQ(option(OPT_SHADERS), 0);
    EXPECT_EQ(shaders_active(), 0);
    std::string line = file_text("data/stats.dat");
    ASSERT_GT(line.size(), 6u);
    // The failed start is recorded as well, so the line ends in the six characters of ",FAIL\n"
    // where a good start has the nine of ",SUCCESS\n".
    EXPECT_EQ(line.substr(line.size() - 6), ",FAIL\n");
}

namespace {

// Draws the finest sphere mesh with the current program: its model transform in texture
// matrix 0 turns local z onto screen x and scales by 100 about the window's middle, under an
// orthographic camera.
void draw_sphere_in_middle() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, so the scale of 100 gives a sphere 100 pixels in radius.
    glOrtho(0, TEST_WIDTH, 0, TEST_HEIGHT, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    // Columns: local x to screen -z, local y to screen y, local z to screen x.
    const GLfloat model[16] = {
        0, 0, -100, 0, 0, 100, 0, 0, 100, 0, 0, 0, TEST_WIDTH / 2, TEST_HEIGHT / 2, 0, 1};
    // The matrix is read column by column: local (0, 0, 1) lands on (580, 270, 0), and local (-1,
    // 0, 0) on the side facing the viewer at the middle pixel. It is a pure turn with a scale,
    // without mirroring, so the triangles keep their winding.
    glLoadMatrixf(model);
    glMatrixMode(GL_MODELVIEW);
    const vertex_buffer &mesh = get_mesh(MESH_SPHERE, 3)->render;
    vertex_buffer_bind_textured(mesh);
    // The null pointer means offset 0 in the bound index buffer, so the mesh has to be bound
    // before this call.
    glDrawElements(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_SHORT, nullptr);
    vertex_buffer_unbind();
    glFinish();
}

} // namespace

TEST_F(programs_gl, TheDiffuseProgramLightsAndStretchesAMeshFromItsBuffers) {
    ASSERT_EQ(compile_shader_table(), 0);
    build_meshes();
    unsigned program = shader_program(SH_DIFF);
    // glUniform calls act on the program in use, so this comes before the values are set.
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "globalcolor"), 1, 0.5f, 0, 1);
    glUniform3f(glGetUniformLocation(program, "lightdir"), 0, 0, 1); // towards the viewer
    struct row {
        float stretch;
        int lit_x; // a column that is lit only when stretched
        bool lit;
    } rows[] = {{0, TEST_WIDTH / 2 + 150, false}, {1, TEST_WIDTH / 2 + 150, true}};
    // The unstretched sphere ends at column 580, so column 630 stays black; with a stretch of 1
    // along local z, which lies along screen x, it has to reach past 630. The middle keeps its
    // brightness in both rows.
    for (const row &r : rows) {
        glUniform4f(glGetUniformLocation(program, "konstant"), r.stretch, 0, 0, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_sphere_in_middle();
        rgb middle = read_pixel(TEST_WIDTH / 2, TEST_HEIGHT / 2);
        EXPECT_NEAR(middle.r, 255, 3); // facing the light: the half-Lambert term is 1
        EXPECT_NEAR(middle.g, 128, 3);
        EXPECT_EQ(middle.b, 0);
        EXPECT_EQ(read_pixel(r.lit_x, TEST_HEIGHT / 2).r > 0, r.lit) << "stretch " << r.stretch;
    }
    // Lit from the side, the middle gets the term's floor of 0.7.
    glUniform4f(glGetUniformLocation(program, "konstant"), 0, 0, 0, 0);
    glUniform3f(glGetUniformLocation(program, "lightdir"), 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_sphere_in_middle();
    // The normal at the middle points at the viewer, at right angles to this light, so red is 0.7
    // x 255 = 178.5.
    EXPECT_NEAR(read_pixel(TEST_WIDTH / 2, TEST_HEIGHT / 2).r, 179, 3);
    glUseProgram(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(programs_gl, TheTexturedBindingFeedsTheBumpProgramsTangents) {
    ASSERT_EQ(compile_shader_table(), 0);
    build_meshes();
    unsigned program = shader_program(SH_DIFFTEX_BUMP);
    glUseProgram(program);
    GLint tangent = glGetAttribLocation(program, "tangent");
    // The location is -1 when the linked program doesn't use the attribute, and the queries below
    // would then be given a meaningless index.
    ASSERT_GE(tangent, 0);
    vertex_buffer_bind_textured(get_mesh(MESH_BOX, 0)->render);
    GLint enabled = 0, stride = 0;
    glGetVertexAttribiv(static_cast<GLuint>(tangent), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(static_cast<GLuint>(tangent), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    EXPECT_EQ(enabled, GL_TRUE);
    // The attribute must step by a whole interleaved vertex; a different stride would read
    // tangents out of neighbouring fields.
    EXPECT_EQ(stride, TEXTURED_STRIDE);
    // An enabled attribute array is context state and would stay on for later draws, so the case
    // switches it off itself.
    glDisableVertexAttribArray(static_cast<GLuint>(tangent));
    vertex_buffer_unbind();
    glUseProgram(0);
}
