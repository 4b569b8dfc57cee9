/*
 * Holds the current world look and moves it between memory, callers and text lines. All settings
 * share one numbering: an id indexes the name table, the start values and the rows of look_values,
 * while ids from 16 up live in the named colour table instead of look. File lines are looked up by
 * name and stored through set_background, and the preset goes the same way, so the same storing
 * rules hold for both. Writing walks the table through get_shader. Until a setter or
 * apply_world_preset runs, the values in look are zero.
 */
#include "render/assets/world_shader_settings.h"

#include "core/base/named_colors.h"
#include "platform/atomic_file.h"
#include "platform/line_reader.h"
#include "platform/paths.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>

// A row's index must equal its id, and start_values needs a row at the same index. The kind column
// picks the number format in write_world_shader; set_background goes by id instead, which is why
// polar_light_dir is normalised although its kind is a colour.
const world_shader_setting world_shader_settings[WORLD_SHADER_SETTING_COUNT + 1] = {
    {0, "background_color", SHADER_COLOR},
    {1, "mirror_color", SHADER_COLOR},
    {2, "floor_color", SHADER_COLOR},
    {3, "sunshine_color", SHADER_COLOR},
    {4, "ambient_color", SHADER_COLOR},
    {5, "fog_distance", SHADER_SCALAR},
    {6, "sharp_shadow", SHADER_FLAG},
    {7, "sky_on", SHADER_FLAG},
    {8, "ambient_light_dir", SHADER_DIRECTION},
    {9, "sun_light_dir", SHADER_DIRECTION},
    {10, "sunbeam_color", SHADER_COLOR},
    {11, "sun_color", SHADER_COLOR},
    {12, "sky_color", SHADER_COLOR},
    {13, "polar_light_color", SHADER_COLOR},
    {14, "polar_light_dir", SHADER_COLOR}, // a colour row, stored as a direction
    {15, "sky_blend_power", SHADER_SCALAR},
    {16, "text", SHADER_COLOR},
    {17, "text_bg", SHADER_COLOR},
    {18, "text_sel", SHADER_COLOR},
    {19, "text_disabled", SHADER_COLOR},
    {20, "menu_text", SHADER_COLOR},
    {21, "menu_text_bg", SHADER_COLOR},
    {22, "menu_text_sel", SHADER_COLOR},
    {23, "menu_text_disabled", SHADER_COLOR},
    {24, "msg_notype", SHADER_COLOR},
    {25, "msg_whisper", SHADER_COLOR},
    {26, "msg_server", SHADER_COLOR},
    {27, "msg_urlserver", SHADER_COLOR},
    {28, "msg_ingame", SHADER_COLOR},
    {29, "msg_gamurl", SHADER_COLOR},
    {30, "msg_user", SHADER_COLOR},
    {31, "msg_player", SHADER_COLOR},
    {32, "msg_url", SHADER_COLOR},
    {33, "msg_urlsel", SHADER_COLOR},
    {-1, nullptr, {}}, // the end row
};

namespace {

constexpr int LINE_SIZE = 256; // 255 characters and the terminator
constexpr int NAME_SIZE = 33;  // "%32s" and the terminator

// Indexed by id. Scalars and flags use the first float alone, so row 5 is a fog distance of 46 and
// row 7 turns the sky on.
const float start_values[WORLD_SHADER_SETTING_COUNT][3] = {
    {1, 1, 1},
    {0.2f, 0.2f, 0.2f},
    {0.75f, 0.8f, 0.85f},
    {0, 0, 0},
    {1, 1, 1},
    {46, 0, 0},
    {0, 0, 0},
    {1, 0, 0},
    {0, 0.707107f, 0.707107f},
    {0, 0.967822f, 0.251634f},
    {0, 0.5f, 1},
    {2, 2, 2},
    {0.6f, 0.3f, 0.1f},
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
    {0.01f, 0.01f, 0.01f},
    {1, 1, 1},
    {0.16f, 0.66f, 0.86f},
    {0.5f, 0.5f, 0.5f},
    {0.01f, 0.01f, 0.01f},
    {1, 1, 1},
    {0.16f, 0.66f, 0.86f},
    {0.5f, 0.5f, 0.5f},
    {0.01f, 0.01f, 0.01f},
    {0.1f, 0.1f, 0.5f},
    {0.5f, 0.5f, 0.5f},
    {0, 0, 1},
    {0.58f, 0, 0},
    {0, 0, 1},
    {0.01f, 0.01f, 0.01f},
    {0.4f, 0.2f, 0},
    {0.16f, 0.66f, 0.86f},
    {1, 0, 1},
};

world_look look;

int named_color_of(unsigned id) {
    return static_cast<int>(id) + WS_NAMED_COLOR_OFFSET;
}

// The world's own floats of id: colours and directions of three or four floats, and the two
// scalars; null for the flags and the text colours.
float *look_values(unsigned id) {
    // The order must follow world_shader_id, since id is the index. The two nulls keep the places
    // of flags 6 and 7, and the list ends at 15, so text ids fail the size test below.
    float *const rows[] = {look.background_color,
                           look.mirror_color,
                           look.floor_color,
                           look.sunshine_color,
                           look.ambient_color,
                           &look.fog_distance,
                           nullptr,
                           nullptr,
                           look.ambient_light_dir,
                           look.sun_light_dir,
                           look.sunbeam_color,
                           look.sun_color,
                           look.sky_color,
                           look.polar_light_color,
                           look.polar_light_dir,
                           &look.sky_blend_power};
    return id < std::size(rows) ? rows[id] : nullptr;
}

// Both get_shader and set_background ask this first and return on a flag, so they never use the
// null rows of look_values.
int *look_flag(unsigned id) {
    return id == WS_SHARP_SHADOW ? &look.sharp_shadow : id == WS_SKY_ON ? &look.sky_on : nullptr;
}

bool is_direction(unsigned id) {
    return id == WS_AMBIENT_LIGHT_DIR || id == WS_SUN_LIGHT_DIR || id == WS_POLAR_LIGHT_DIR;
}

bool is_scalar(unsigned id) {
    return id == WS_FOG_DISTANCE || id == WS_SKY_BLEND_POWER;
}

// Normalised in double precision, so that neither very large nor very small finite values
// overflow or vanish on the way.
void store_direction(float *to, float x, float y, float z) {
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // A zero vector gets the factor 0 instead of a division by zero and so stays zero. For (0, 3,
    // 4) the length is 5 and k is 0.2, giving (0, 0.6, 0.8).
    const double k = length > 0 ? 1 / length : 0;
    to[0] = static_cast<float>(x * k), to[1] = static_cast<float>(y * k),
    to[2] = static_cast<float>(z * k);
}

} // namespace

int find_world_shader_setting(const char *name) {
    // The null name of the end row stops the walk. The name passed in must not be null, as strcmp
    // reads it.
    for (const world_shader_setting *row = world_shader_settings; row->name; ++row)
        if (std::strcmp(row->name, name) == 0) return row->id;
    return -1;
}

const world_look *get_world_look() {
    return &look;
}

int get_shader(unsigned id, float *a, float *b, float *c, float *d) {
    // A negative id turns into a huge unsigned value and is refused here as well; the cast prints
    // it as negative again.
    if (id >= WORLD_SHADER_SETTING_COUNT) {
        std::fprintf(stderr, "get_shader : no such id %i\n", static_cast<int>(id));
        return 1;
    }
    if (int *flag = look_flag(id)) {
        *a = static_cast<float>(*flag);
        return 0;
    }
    const float *v = id >= WS_TEXT ? get_color(named_color_of(id)) : look_values(id);
    *a = v[0];
    // Outputs that an id has no value for stay untouched, so a caller that reads all four must set
    // them beforehand.
    if (is_scalar(id)) return 0;
    *b = v[1], *c = v[2];
    // Only ids 0 to 4 store an alpha. Ids 8 to 14 have three floats, so they get the constant 1
    // rather than a read past their array.
    if (id < WS_FOG_DISTANCE)
        *d = v[3];
    else if (id < WS_TEXT)
        *d = 1;
    return 0;
}

int set_background(unsigned id, float a, float b, float c) {
    if (id >= WORLD_SHADER_SETTING_COUNT) {
        std::fprintf(stderr, "set_background : no such id %i\n", static_cast<int>(id));
        return 1;
    }
    if (int *flag = look_flag(id)) {
        *flag = a != 0;
        return 0;
    }
    if (id >= WS_TEXT) {
        const float rgb[3] = {a, b, c};
        set_color_rgb(named_color_of(id), rgb);
        return 0;
    }
    float *v = look_values(id);
    if (is_scalar(id)) {
        *v = a;
    } else if (is_direction(id)) {
        store_direction(v, a, b, c);
    } else {
        v[0] = a, v[1] = b, v[2] = c;
        // The limit matters: for a three-float row such as sunbeam_color, v[3] would lie outside
        // the array.
        if (id < WS_FOG_DISTANCE) v[3] = 1;
    }
    return 0;
}

// Storing through set_background gives the directions unit length and the first five colours their
// alpha, which the start table does not hold.
void apply_world_preset() {
    for (unsigned id = 0; id < WORLD_SHADER_SETTING_COUNT; ++id)
        set_background(id, start_values[id][0], start_values[id][1], start_values[id][2]);
}

void apply_world_shader_line(const char *line) {
    if (line[0] == '#') return;
    // Every line starts from nothing, so a short or blank line brings nothing of the last.
    char name[NAME_SIZE] = {};
    float v[4] = {};
    // sscanf stops at the first item it cannot read, so "fog_distance x" still counts one item and
    // stores 0. A blank line gives EOF, which is below 1. A name is cut at 32 characters.
    if (std::sscanf(line, "%32s %f %f %f %f", name, &v[0], &v[1], &v[2], &v[3]) < 1) return;
    const int id = find_world_shader_setting(name);
    if (id >= 0) set_background(id, v[0], v[1], v[2]);
}

void read_world_shader_stream(std::FILE *file) {
    char line[LINE_SIZE];
    while (read_bounded_line(file, line, sizeof line)) apply_world_shader_line(line);
}

int read_world_shader_file(const char *path) {
    // Binary mode keeps a CR in the line, but sscanf takes it as white space, so it does not join
    // a name or number.
    std::FILE *file = std::fopen(data_path(path), "rb");
    if (!file) {
        std::fprintf(stderr, "Unable to open %s", path);
        return 1;
    }
    read_world_shader_stream(file);
    std::fclose(file);
    return 0;
}

bool write_world_shader(std::FILE *file) {
    for (const world_shader_setting *row = world_shader_settings; row->name; ++row) {
        float v[4] = {};
        get_shader(row->id, &v[0], &v[1], &v[2], &v[3]);
        int written;
        if (row->kind == SHADER_FLAG)
            written = std::fprintf(file, "%s %i\r\n", row->name, static_cast<int>(v[0]));
        else if (row->kind == SHADER_SCALAR)
            written = std::fprintf(file, "%s %.2f\r\n", row->name, v[0]);
        else
            written = std::fprintf(file, "%s %.2f %.2f %.2f\r\n", row->name, v[0], v[1], v[2]);
        if (written < 0) return false;
    }
    return true;
}

int export_world_shader(const char *path) {
    const atomic_write_result result = replace_file(data_path(path), write_world_shader);
    // Copied at once, because a later library call may change errno before the message is built.
    const int error = errno;
    if (result == ATOMIC_WRITTEN) return 0;
    std::fprintf(stderr,
                 result == ATOMIC_NOT_OPENED ? "Unable to open %s %s\n" : "Unable to write %s %s\n",
                 path, std::strerror(error));
    return 1;
}
