/*
 * Keeps one global table of colour rows and gives access to it by row number. The readers copy a
 * row out, cap its channels, fetch its name or hand back a pointer into the table, while
 * set_color_rgb writes to the same storage, so a change shows in every later read. Row 0 has two
 * readings: the plain readers return its stored white, while the fallback reader and
 * blend_toward_color test for it and choose another colour. The two mixing functions work on the
 * caller's arrays, and next_pow2 is plain integer arithmetic that doesn't touch the table.
 */
#include "core/base/named_colors.h"

#include <algorithm>
#include <cstring>

// A row's position is its index, and the trailing numbers must agree with the COLOR_ constants in
// the header. Inserting or removing a row in the middle would shift every later colour to a
// different index. Rows with equal values, such as red (2) and vampire (41), are still separate
// entries, so setting one leaves the other alone. The array is not const because set_color_rgb
// writes into it.
named_color named_colors[NAMED_COLOR_COUNT] = {
    {"none", {1.0f, 1.0f, 1.0f}},                  // 0
    {"white", {1.0f, 1.0f, 1.0f}},                 // 1
    {"red", {1.0f, 0.0f, 0.0f}},                   // 2
    {"dark_red", {0.58f, 0.0f, 0.0f}},             // 3
    {"blue", {0.0f, 0.0f, 1.0f}},                  // 4
    {"dark_blue", {0.16f, 0.66f, 0.86f}},          // 5
    {"purple", {1.0f, 0.0f, 1.0f}},                // 6
    {"black", {0.01f, 0.01f, 0.01f}},              // 7
    {"grey", {0.5f, 0.5f, 0.5f}},                  // 8
    {"yellow", {1.0f, 1.0f, 0.0f}},                // 9
    {"green", {0.0f, 1.0f, 0.0f}},                 // 10
    {"neptune", {0.2f, 0.6f, 1.0f}},               // 11
    {"ecto", {0.2f, 1.0f, 0.6f}},                  // 12
    {"spring", {0.6f, 1.0f, 0.2f}},                // 13
    {"violet", {0.6f, 0.2f, 1.0f}},                // 14
    {"pink", {1.0f, 0.2f, 0.6f}},                  // 15
    {"orange", {1.0f, 0.73f, 0.15f}},              // 16
    {"skin", {0.95f, 0.8f, 0.8f}},                 // 17
    {"light_orange", {1.0f, 0.9f, 0.3f}},          // 18
    {"brown", {0.4f, 0.2f, 0.0f}},                 // 19
    {"blood", {0.65f, 0.02f, 0.14f}},              // 20
    {"relax", {0.93f, 0.75f, 0.65f}},              // 21
    {"relax_active", {0.96f, 0.89f, 0.97f}},       // 22
    {"hold", {0.85f, 0.28f, 0.0f}},                // 23
    {"hold_active", {0.88f, 0.52f, 0.32f}},        // 24
    {"fracture", {0.5f, 0.5f, 1.0f}},              // 25
    {"acid", {0.7f, 1.1f, 0.1f}},                  // 26
    {"amethyst", {1.0f, 0.2f, 0.95f}},             // 27
    {"aqua", {0.0f, 0.5f, 1.0f}},                  // 28
    {"bronze", {0.8f, 0.4f, 0.2f}},                // 29
    {"demon", {0.2f, 0.2f, 0.2f}},                 // 30
    {"dragon", {1.0f, 0.2f, 0.9f}},                // 31
    {"elf", {0.6f, 0.0f, 0.9f}},                   // 32
    {"gold", {1.3f, 1.0f, 0.3f}},                  // 33
    {"marine", {0.2f, 0.2f, 0.9f}},                // 34
    {"noxious", {1.5f, 0.8f, 0.3f}},               // 35
    {"orc", {0.0f, 0.5f, 0.1f}},                   // 36
    {"quicksilver", {0.8f, 0.8f, 0.8f}},           // 37
    {"radioactive", {0.3f, 1.4f, 1.0f}},           // 38
    {"sapphire", {0.6f, 0.9f, 1.2f}},              // 39
    {"toxic", {0.3f, 1.5f, 0.3f}},                 // 40
    {"vampire", {1.0f, 0.0f, 0.0f}},               // 41
    {"chronos", {1.4f, 0.8f, 0.8f}},               // 42
    {"gaia", {0.55f, 0.45f, 0.65f}},               // 43
    {"gladiator", {0.75f, 0.65f, 0.5f}},           // 44
    {"hydra", {0.7f, 0.3f, 0.3f}},                 // 45
    {"pharos", {0.9f, 1.08f, 1.4f}},               // 46
    {"sphinx", {1.2f, 1.0f, 0.5f}},                // 47
    {"titan", {0.5f, 0.7f, 0.55f}},                // 48
    {"typhon", {0.65f, 1.0f, 1.0f}},               // 49
    {"pure", {1.3f, 1.3f, 1.3f}},                  // 50
    {"dark", {0.06f, 0.06f, 0.06f}},               // 51
    {"dusky", {0.12f, 0.12f, 0.12f}},              // 52
    {"coal", {0.18f, 0.18f, 0.18f}},               // 53
    {"ash", {0.66f, 0.66f, 0.66f}},                // 54
    {"ghostly", {0.8f, 0.8f, 0.8f}},               // 55
    {"deepblue", {0.0f, 0.0f, 0.2f}},              // 56
    {"garnet", {0.78f, 0.0f, 0.24f}},              // 57
    {"hotpink", {1.0f, 0.05f, 0.56f}},             // 58
    {"darkcerulean", {0.44f, 0.41f, 1.0f}},        // 59
    {"lightpink", {1.0f, 0.61f, 0.89f}},           // 60
    {"pumpkin", {1.0f, 0.46f, 0.09f}},             // 61
    {"azurite", {0.12f, 0.21f, 0.3f}},             // 62
    {"ivory", {0.72f, 0.76f, 0.99f}},              // 63
    {"parrot", {0.16f, 0.63f, 0.61f}},             // 64
    {"shaman", {0.39f, 0.0f, 0.0f}},               // 65
    {"sakura", {1.0f, 0.83f, 0.85f}},              // 66
    {"peach", {0.87f, 0.44f, 0.44f}},              // 67
    {"flame", {0.72f, 0.0f, 0.0f}},                // 68
    {"deep", {0.09f, 0.09f, 0.09f}},               // 69
    {"ruby", {0.67f, 0.0f, 0.0f}},                 // 70
    {"crimson", {1.39f, 0.0f, 0.0f}},              // 71
    {"nova", {0.98f, 0.74f, 0.21f}},               // 72
    {"maroon", {0.64f, 0.01f, 0.01f}},             // 73
    {"coral", {0.17f, 0.58f, 0.86f}},              // 74
    {"indigo", {0.18f, 0.58f, 0.73f}},             // 75
    {"sangria", {0.68f, 0.0f, 0.0f}},              // 76
    {"text", {0.01f, 0.01f, 0.01f}},               // 77
    {"text_bg", {1.0f, 1.0f, 1.0f}},               // 78
    {"text_sel", {0.16f, 0.66f, 0.86f}},           // 79
    {"text_disabled", {0.5f, 0.5f, 0.5f}},         // 80
    {"menu_text", {0.01f, 0.01f, 0.01f}},          // 81
    {"menu_text_bg", {1.0f, 1.0f, 1.0f}},          // 82
    {"menu_text_sel", {0.16f, 0.66f, 0.86f}},      // 83
    {"menu_text_disabled", {0.5f, 0.5f, 0.5f}},    // 84
    {"msg_notype", {0.01f, 0.01f, 0.01f}},         // 85
    {"msg_whisper", {0.0f, 0.0f, 0.0f}},           // 86
    {"msg_server", {0.5f, 0.5f, 0.5f}},            // 87
    {"msg_urlserver", {0.0f, 0.0f, 1.0f}},         // 88
    {"msg_ingame", {0.58f, 0.0f, 0.0f}},           // 89
    {"msg_gamurl", {0.0f, 0.0f, 1.0f}},            // 90
    {"msg_user", {0.01f, 0.01f, 0.01f}},           // 91
    {"msg_player", {1.4f, 0.2f, 0.0f}},            // 92
    {"msg_url", {0.16f, 0.66f, 0.86f}},            // 93
    {"msg_urlsel", {1.0f, 0.0f, 1.0f}},            // 94
    {"opal", {0.0f, 0.09f, 0.0f}},                 // 95
    {"void", {0.0f, 0.0f, 0.0f}},                  // 96
    {"antiquewhite2", {0.933f, 0.8745f, 0.8f}},    // 97
    {"cadetblue3", {0.438f, 0.773f, 0.804f}},      // 98
    {"chocolate", {0.823f, 0.412f, 0.118f}},       // 99
    {"darkgoldenrod4", {0.545f, 0.396f, 0.031f}},  // 100
    {"darkolivegreen", {0.333f, 0.4196f, 0.184f}}, // 101
    {"darkslateblue", {0.282f, 0.239f, 0.545f}},   // 102
    {"darkseagreen1", {0.561f, 0.737f, 0.561f}},   // 103
    {"darkslategrey", {0.184f, 0.31f, 0.31f}},     // 104
    {"deeppink3", {0.84f, 0.063f, 0.463f}},        // 105
    {"dodgerblue4", {0.063f, 0.306f, 0.545f}},     // 106
    {"hotpink4", {0.545f, 0.227f, 0.384f}},        // 107
    {"lemonchiffon4", {0.545f, 0.537f, 0.439f}},   // 108
    {"lightblue3", {0.678f, 0.847f, 0.902f}},      // 109
    {"midnightblue", {0.098f, 0.098f, 0.439f}},    // 110
    {"palevioletred4", {0.86f, 0.439f, 0.576f}},   // 111
    {"violetred4", {0.816f, 0.125f, 0.565f}},      // 112
    {"purple4", {0.333f, 0.102f, 0.545f}},         // 113
    {"mediumorchid4", {0.729f, 0.333f, 0.8275f}},  // 114
    {"magenta4", {0.545f, 0.0f, 0.545f}},          // 115
    {"mediumpurple3", {0.537f, 0.408f, 0.804f}},   // 116
    {"thistle4", {0.86f, 0.561f, 0.847f}},         // 117
    {"firebrick3", {0.804f, 0.149f, 0.149f}},      // 118
    {"aquamarine", {0.498f, 1.0f, 0.831f}},        // 119
    {"burlywood4", {0.871f, 0.722f, 0.529f}},      // 120
    {"lightpink4", {1.0f, 0.714f, 0.757f}},        // 121
    {"mediumspringgreen", {0.0f, 0.98f, 0.604f}},  // 122
    {"palegreen", {0.596f, 0.984f, 0.596f}},       // 123
    {"sgiolivedrab", {0.557f, 0.557f, 0.22f}},     // 124
};

void get_color_rgb(int index, float rgb[3]) {
    // The size is taken from the table's array, 12 bytes with 4-byte floats. The parameter rgb is
    // really a pointer, so sizeof rgb would give the pointer's size instead.
    std::memcpy(rgb, named_colors[index].rgb, sizeof named_colors[index].rgb);
}

void get_color_rgb_or_default(int a, int b, float rgb[3]) {
    // With a = 0 and b = 7 the result is black, with a = 2 and b = 7 it is red. When both are 0
    // the result is row 0's white.
    get_color_rgb(a != COLOR_NONE ? a : b, rgb);
}

// The pointer leads into the live table, not to a copy: it stays valid for the whole run, and a
// later set_color_rgb on that row changes what it reads.
const float *get_color(int index) {
    return named_colors[index].rgb;
}

void set_color_rgb(int index, const float rgb[3]) {
    // Values are stored as given, without a range check, so channels above 1 survive.
    std::copy(rgb, rgb + 3, named_colors[index].rgb);
}

void get_color_rgb_clamped(int index, float rgb[3]) {
    // Gold (33), stored as 1.3, 1.0, 0.3, comes out as 1, 1, 0.3. Only the top is limited; a
    // negative channel would pass through.
    for (int i = 0; i < 3; i++) rgb[i] = std::min(named_colors[index].rgb[i], 1.0f);
}

void get_color_name(int index, char *out, size_t size) {
    // For size 0 the unsigned size - 1 below would wrap round to a huge count, and the terminator
    // would land outside the buffer.
    if (size == 0) return;
    std::strncpy(out, named_colors[index].name, size - 1);
    // strncpy writes no terminator when the name fills the space it was given. With size 4,
    // "dark_red" becomes "dar" plus this zero.
    out[size - 1] = '\0';
}

void blend_toward_color(int index, float rgb[3], float t) {
    static constexpr float pure_red[3] = {1, 0, 0};
    // Row 0 holds white, so without this case an index of 0 would fade the colour toward white
    // instead of red.
    const float *target = index == COLOR_NONE ? pure_red : named_colors[index].rgb;
    // t is not limited here. From white with index 0 and t = 0.25, the result is 1, 0.75, 0.75.
    for (int i = 0; i < 3; i++) rgb[i] = (1 - t) * rgb[i] + t * target[i];
}

// The weight runs the opposite way to blend_toward_color: t is the share of the first colour, so t
// = 0 gives b.
void lerp_color(const float a[3], const float b[3], float t, float out[3]) {
    // Only the upper end is capped; a negative t extrapolates beyond b.
    if (t > 1) t = 1;
    // Each channel is read before it is written and depends on no other channel, so out may be the
    // same array as a or b.
    for (int i = 0; i < 3; i++) out[i] = t * a[i] + (1 - t) * b[i];
}

// Doubles p from 1 until it reaches n: 5 goes through 1, 2, 4 to 8, while 8 stays 8. n must be at
// most 1073741824 (2 to the 30th), the largest power of two a 32-bit int can hold.
int next_pow2(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}
