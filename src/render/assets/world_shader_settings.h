// The 34 world-shader ("look") settings: the colours, fog, shadow and sky switches and light
// directions of the shader path's world, and the GUI and chat text colours. Each is a row of
// the settings table (its id is its row), read with get_shader and written with
// set_background; apply_world_preset puts back the start values. The text colours (ids 16 to
// 33) are rows 77 to 94 of the named colour table (core/base/named_colors.h).
//
// World-shader files: text lines, "#" first for a comment, otherwise a setting name and up to
// four numbers ("fog_distance 60"); missing numbers count as 0, the fourth is dropped, a name
// the table does not hold is skipped. Readers take LF or CR LF; the writer ends every line
// with CR LF. Ids above 33 print a line and change nothing. Window-free; main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

enum world_shader_kind : int32_t {
    SHADER_COLOR = 0,
    SHADER_FLAG = 1,
    SHADER_SCALAR = 2,
    SHADER_DIRECTION = 3,
};

enum world_shader_id {
    WS_BACKGROUND_COLOR = 0,
    WS_MIRROR_COLOR,
    WS_FLOOR_COLOR,
    WS_SUNSHINE_COLOR,
    WS_AMBIENT_COLOR,
    WS_FOG_DISTANCE,
    WS_SHARP_SHADOW,
    WS_SKY_ON,
    WS_AMBIENT_LIGHT_DIR,
    WS_SUN_LIGHT_DIR,
    WS_SUNBEAM_COLOR,
    WS_SUN_COLOR,
    WS_SKY_COLOR,
    WS_POLAR_LIGHT_COLOR,
    WS_POLAR_LIGHT_DIR,
    WS_SKY_BLEND_POWER,
    WS_TEXT, // the first text colour: named colour 77
    WS_MSG_URLSEL = 33,
    WORLD_SHADER_SETTING_COUNT = 34,
};

// The named colour of a text setting: id + 61 (text 77 ... msg_urlsel 94).
constexpr int WS_NAMED_COLOR_OFFSET = 61;

struct world_shader_setting {
    int id;           // the row index; -1 in the end row
    const char *name; // null in the end row
    world_shader_kind kind;
};

// Rows 0 to 33 and the end row.
extern const world_shader_setting world_shader_settings[WORLD_SHADER_SETTING_COUNT + 1];

// The row id of the exact (case-sensitive) name, or -1.
int find_world_shader_setting(const char *name);

// The world's settings as the shader passes read them (ids 0 to 15).
struct world_look {
    float background_color[4], mirror_color[4], floor_color[4], sunshine_color[4],
        ambient_color[4]; // alpha always 1
    float fog_distance;
    int sharp_shadow, sky_on;                     // 0 or 1
    float ambient_light_dir[3], sun_light_dir[3]; // unit length, or zero
    float sunbeam_color[3], sun_color[3], sky_color[3], polar_light_color[3];
    float polar_light_dir[3]; // unit length, or zero
    float sky_blend_power;
};
const world_look *get_world_look();

// Fills the values of id: ids 0 to 4 r, g, b, a; 5 and 15 the first float only; 6 and 7 the
// first with 0 or 1; 8 to 14 x, y, z and 1; 16 to 33 r, g, b. Returns 0, or 1 for an id above
// 33 ("get_shader : no such id %i\n" on stderr).
int get_shader(unsigned id, float *a, float *b, float *c, float *d);

// Stores a, b, c as the id's kind says: colours as they are (ids 0 to 4 with alpha 1), the
// flags as 1 for any value but 0, the fog and the blend power from a alone, the directions
// (ids 8, 9 and 14) normalised with zero staying zero. Returns 0, or 1 for an id above 33
// ("set_background : no such id %i\n" on stderr).
int set_background(unsigned id, float a, float b, float c);

// Every setting to its start value (no rebuild of anything that shows them).
void apply_world_preset();

// One line of a world-shader file applied (a comment, a blank line or an unknown name does
// nothing).
void apply_world_shader_line(const char *line);

// Reads world-shader lines from file to its end and applies each; the rest of a line longer
// than 255 characters is dropped.
void read_world_shader_stream(std::FILE *file);

// Reads the world-shader file at path (through data_path) line by line and applies each.
// Returns 0, or 1 when it does not open ("Unable to open %s" on stderr, no line end).
int read_world_shader_file(const char *path);

// Writes every setting, one line each in table order: colours and directions "%s %.2f %.2f
// %.2f", flags "%s %i", scalars "%s %.2f". False when a write failed.
bool write_world_shader(std::FILE *file);

// write_world_shader into the file at path (through data_path), which is replaced whole or
// left as it was. Returns 0, or 1 after "Unable to open %s %s\n" (path, the system's error)
// or "Unable to write %s %s\n" on stderr.
int export_world_shader(const char *path);
