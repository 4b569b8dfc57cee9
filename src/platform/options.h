// The option table: every tunable of the program as a named integer.
//
// Each row's value cell is the one live variable behind that option. The command line, the
// console, the Setup screen, the settings file and the scripts all write these cells in
// place, and every subsystem reads them where it needs them, e.g.
// option_table[OPT_WIDTH].value. There is no copy, cache or change notification.
//
// The row order is fixed: code that refuses or treats rows specially does so by position
// (OPT_FLUID to OPT_SHADERS, OPT_CHATCACHE). Main-thread data.
#pragma once

#include <cstdint>

struct option_row {
    const char *name; // matched exactly and case-sensitively; null in the end row
    int32_t value;    // the live value
    int32_t has_arg;  // 1 when the option takes a number on the command line
    int32_t id;       // sequence number 1 to 65 (the last row carries -1); nothing reads it
};

// Row indices of option_table.
enum option_index {
    OPT_ALTIMETER = 0,
    OPT_SPEEDOMETER = 1,
    OPT_HUD = 2,
    OPT_GUI = 3,
    OPT_SCORE = 4,
    OPT_TIMER = 5,
    OPT_CHAT = 6,
    OPT_SPECTATOR = 7,
    OPT_DEBUG = 8,
    OPT_NAME = 9,
    OPT_EMOTE = 10,
    OPT_SHOUT = 11,
    OPT_BUTTON = 12,
    OPT_TEXT = 13,
    OPT_HINT = 14,
    OPT_FEEDBACK = 15,
    OPT_MESSAGE = 16,
    OPT_INFO = 17,
    OPT_CURSOR = 18,
    OPT_UKE = 19,
    OPT_VAMU = 20,
    OPT_BLOOD = 21,
    OPT_SOUND = 22,
    OPT_MOUSEBUTTONS = 23,
    OPT_BACKGROUNDCLICK = 24,
    OPT_RUMBLE = 25,
    OPT_SMARTCAM = 26,
    OPT_WIDTH = 27,
    OPT_HEIGHT = 28,
    OPT_ANTIALIASING = 29,
    OPT_BENCHMARK = 30,
    OPT_FULLSCREEN = 31,
    OPT_AUTOSAVE = 32,
    OPT_REMEMBERRULES = 33,
    OPT_JOINTSOUND = 34,
    OPT_AUTOUPDATE = 35,
    OPT_BRUISE = 36,
    OPT_MOTIONBLUR = 37,
    OPT_BLOODSTAINS = 38,
    OPT_EXHIBITION = 39,
    OPT_REFLECTION = 40,
    OPT_SMOOTHCAM = 41,
    OPT_FRAMERATE = 42,
    OPT_AVATAR = 43,
    OPT_FLUID = 44,
    OPT_SOFTSHADOW = 45,
    OPT_AMBIENTOCCLUSION = 46,
    OPT_BUMPMAPPING = 47,
    OPT_DEPTHOFFIELD = 48,
    OPT_ANAGLYPHIC = 49,
    OPT_SHADERS = 50,
    OPT_NORELOAD = 51,
    OPT_EQUIPMENT = 52,
    OPT_MONEY = 53,
    OPT_TURNALERT = 54,
    OPT_BEGINNER = 55,
    OPT_ANIMATEDHEAD = 56,
    OPT_FLOORTEXTURE = 57,
    OPT_FIXEDFRAMERATE = 58,
    OPT_PARTICLES = 59,
    OPT_TRAILS = 60,
    OPT_KEYFRAMES = 61,
    OPT_GHOSTCACHE = 62,
    OPT_PLAYERCACHE = 63,
    OPT_CHATCACHE = 64,
    OPT_RAYTRACING = 65,
    OPTION_COUNT = 66
};

// OPTION_COUNT rows, then an end row of zeros.
extern option_row option_table[OPTION_COUNT + 1];

// Index of the first row named exactly name (linear search from row 0), or -1.
int find_option(const char *name);

// The command-line form of an option: argv[index] is compared, past its first character
// (whatever it is), with the name of every row. A matching row that takes a number gets the
// atoi value of the next argument when there is one; that argument is not consumed and the
// caller examines it again as an argument of its own. A matching row that takes none is
// incremented by one. Returns true when a row matched.
bool apply_option_argument(int argc, const char *const *argv, int index);
