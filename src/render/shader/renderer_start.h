// The shader path's start: with the "shaders" option on, init_renderer probes the GL it got,
// builds the meshes, compiles the program table, makes the render targets, fills the stain
// atlas slots with no stains in them and records one capability line in "data/stats.dat"
// for the game server. It runs at start and again after every video reset (the graphics
// freed before): everything is made anew, options switched off earlier stay off, and the
// line is recorded only when the file does not hold it yet.
// With the option off nothing runs. Main thread, GL context current.
//
// The capability line: "STAT_GRF 0;MK<version>,<GL renderer>,LINUX,REF<0|1>,FLD<0|1>,SFT<0|1>"
// (the reflection, fluid and soft-shadow options before the levels change anything), then
// the probe's marks ",NOOGL20", ",NORAYTRACER", ",NOGLARB", ",NOGLARBFS", ",NOGLARBVS" where
// they apply, then ",NOSHADER" (the probe refused; not recorded), ",FAIL\n" or ",SUCCESS\n".
#pragma once

void init_renderer();

// The probe of a driver's extension string and its OpenGL 2.0 support: 0 when the shader
// path may be tried; 1 when not (its message printed, the "shaders" option set to 0). It
// appends its marks to the capability line.
int probe_shader_extensions(const char *extensions, int has_gl20);
// The same with the current context's strings.
int probe_shader_support();

// Clears the line and starts it with the renderer string.
void build_capability_line(const char *renderer);
// Appends text to the line (cut at its capacity of 4095 characters).
void append_capability(const char *text);
const char *get_capability_line();
// Appends the line to "data/stats.dat" unless a line of the file equals it. A file that
// cannot be opened for appending is skipped.
void record_capability_line();

// 1 when the renderer string names a driver that needs power-of-two target sizes: "radeon"
// anywhere, or "ati" as a word of its own (ignoring case).
int needs_pow2_targets(const char *renderer);
