// The named colours: the one table of 125 colours by which every part of the game names a
// colour (customisations, chat lines, HUD calls, scripts, the text colour codes), and the
// readers that copy, clamp and mix them. The table is fixed data but for rows 77 to 94, the text
// and message colours, which the world-shader settings set; no reader checks an index against it,
// so callers pass 0 to 124 (the text colour codes can name only 0 to 99). Channels above 1 exist on
// purpose (they brighten lit surfaces); the clamped reader gives 0..1. Setting the drawing colour
// from the table is the renderer's (render/current_color.h).
#pragma once

#include <cstddef>

struct named_color {
    const char *name;
    float rgb[3];
};

enum named_color_index {
    COLOR_NONE = 0,
    COLOR_WHITE = 1,
    COLOR_RED = 2,
    COLOR_DARK_RED = 3,
    COLOR_BLUE = 4,
    COLOR_DARK_BLUE = 5,
    COLOR_PURPLE = 6,
    COLOR_BLACK = 7,
    COLOR_GREY = 8,
    COLOR_YELLOW = 9,
    COLOR_GREEN = 10,
    COLOR_NEPTUNE = 11,
    COLOR_ECTO = 12,
    COLOR_SPRING = 13,
    COLOR_VIOLET = 14,
    COLOR_PINK = 15,
    COLOR_ORANGE = 16,
    COLOR_SKIN = 17,
    COLOR_LIGHT_ORANGE = 18,
    COLOR_BROWN = 19,
    COLOR_BLOOD = 20,
    COLOR_RELAX = 21,
    COLOR_RELAX_ACTIVE = 22,
    COLOR_HOLD = 23,
    COLOR_HOLD_ACTIVE = 24,
    COLOR_FRACTURE = 25,
    COLOR_ACID = 26,
    COLOR_AMETHYST = 27,
    COLOR_AQUA = 28,
    COLOR_BRONZE = 29,
    COLOR_DEMON = 30,
    COLOR_DRAGON = 31,
    COLOR_ELF = 32,
    COLOR_GOLD = 33,
    COLOR_MARINE = 34,
    COLOR_NOXIOUS = 35,
    COLOR_ORC = 36,
    COLOR_QUICKSILVER = 37,
    COLOR_RADIOACTIVE = 38,
    COLOR_SAPPHIRE = 39,
    COLOR_TOXIC = 40,
    COLOR_VAMPIRE = 41,
    COLOR_CHRONOS = 42,
    COLOR_GAIA = 43,
    COLOR_GLADIATOR = 44,
    COLOR_HYDRA = 45,
    COLOR_PHAROS = 46,
    COLOR_SPHINX = 47,
    COLOR_TITAN = 48,
    COLOR_TYPHON = 49,
    COLOR_PURE = 50,
    COLOR_DARK = 51,
    COLOR_DUSKY = 52,
    COLOR_COAL = 53,
    COLOR_ASH = 54,
    COLOR_GHOSTLY = 55,
    COLOR_DEEPBLUE = 56,
    COLOR_GARNET = 57,
    COLOR_HOTPINK = 58,
    COLOR_DARKCERULEAN = 59,
    COLOR_LIGHTPINK = 60,
    COLOR_PUMPKIN = 61,
    COLOR_AZURITE = 62,
    COLOR_IVORY = 63,
    COLOR_PARROT = 64,
    COLOR_SHAMAN = 65,
    COLOR_SAKURA = 66,
    COLOR_PEACH = 67,
    COLOR_FLAME = 68,
    COLOR_DEEP = 69,
    COLOR_RUBY = 70,
    COLOR_CRIMSON = 71,
    COLOR_NOVA = 72,
    COLOR_MAROON = 73,
    COLOR_CORAL = 74,
    COLOR_INDIGO = 75,
    COLOR_SANGRIA = 76,
    COLOR_TEXT = 77,
    COLOR_TEXT_BG = 78,
    COLOR_TEXT_SEL = 79,
    COLOR_TEXT_DISABLED = 80,
    COLOR_MENU_TEXT = 81,
    COLOR_MENU_TEXT_BG = 82,
    COLOR_MENU_TEXT_SEL = 83,
    COLOR_MENU_TEXT_DISABLED = 84,
    COLOR_MSG_NOTYPE = 85,
    COLOR_MSG_WHISPER = 86,
    COLOR_MSG_SERVER = 87,
    COLOR_MSG_URLSERVER = 88,
    COLOR_MSG_INGAME = 89,
    COLOR_MSG_GAMURL = 90,
    COLOR_MSG_USER = 91,
    COLOR_MSG_PLAYER = 92,
    COLOR_MSG_URL = 93,
    COLOR_MSG_URLSEL = 94,
    COLOR_OPAL = 95,
    COLOR_VOID = 96,
    COLOR_ANTIQUEWHITE2 = 97,
    COLOR_CADETBLUE3 = 98,
    COLOR_CHOCOLATE = 99,
    COLOR_DARKGOLDENROD4 = 100,
    COLOR_DARKOLIVEGREEN = 101,
    COLOR_DARKSLATEBLUE = 102,
    COLOR_DARKSEAGREEN1 = 103,
    COLOR_DARKSLATEGREY = 104,
    COLOR_DEEPPINK3 = 105,
    COLOR_DODGERBLUE4 = 106,
    COLOR_HOTPINK4 = 107,
    COLOR_LEMONCHIFFON4 = 108,
    COLOR_LIGHTBLUE3 = 109,
    COLOR_MIDNIGHTBLUE = 110,
    COLOR_PALEVIOLETRED4 = 111,
    COLOR_VIOLETRED4 = 112,
    COLOR_PURPLE4 = 113,
    COLOR_MEDIUMORCHID4 = 114,
    COLOR_MAGENTA4 = 115,
    COLOR_MEDIUMPURPLE3 = 116,
    COLOR_THISTLE4 = 117,
    COLOR_FIREBRICK3 = 118,
    COLOR_AQUAMARINE = 119,
    COLOR_BURLYWOOD4 = 120,
    COLOR_LIGHTPINK4 = 121,
    COLOR_MEDIUMSPRINGGREEN = 122,
    COLOR_PALEGREEN = 123,
    COLOR_SGIOLIVEDRAB = 124,
    NAMED_COLOR_COUNT = 125,
};

extern named_color named_colors[NAMED_COLOR_COUNT];

// Copies the row's r, g, b.
void get_color_rgb(int index, float rgb[3]);
// The colour of index a, or of index b when a is 0 (0 means "not customised").
void get_color_rgb_or_default(int a, int b, float rgb[3]);
// The row's r, g, b in place.
const float *get_color(int index);
// Sets the row's r, g, b (the world-shader settings' text colours).
void set_color_rgb(int index, const float rgb[3]);
// The row's r, g, b, each limited to at most 1.
void get_color_rgb_clamped(int index, float rgb[3]);
// Copies the row's name into out (size bytes, always terminated when size is not 0).
void get_color_name(int index, char *out, size_t size);

// rgb = (1 - t) * rgb + t * colour; index 0 stands for pure red here, not for row 0.
void blend_toward_color(int index, float rgb[3], float t);
// out = t * a + (1 - t) * b; out = a when t is greater than 1.
void lerp_color(const float a[3], const float b[3], float t, float out[3]);

// The smallest power of two not below n (1 for n of 1 or less).
int next_pow2(int n);
