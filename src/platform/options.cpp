#include "platform/options.h"

#include <cstdlib>
#include <cstring>

option_row option_table[OPTION_COUNT + 1] = {
    {"altimeter", 0, 1, 1},
    {"speedometer", 0, 1, 2},
    {"hud", 1, 1, 3},
    {"gui", 1, 1, 4},
    {"score", 1, 1, 5},
    {"timer", 1, 1, 6},
    {"chat", 1, 1, 7},
    {"spectator", 1, 1, 8},
    {"debug", 0, 1, 9},
    {"name", 1, 1, 10},
    {"emote", 1, 1, 11},
    {"shout", 1, 1, 12},
    {"button", 0, 1, 13},
    {"text", 1, 1, 14},
    {"hint", 1, 1, 15},
    {"feedback", 1, 1, 16},
    {"message", 1, 1, 17},
    {"info", 1, 1, 18},
    {"cursor", 0, 1, 19},
    {"uke", 1, 1, 20},
    {"vamu", 1, 1, 21},
    {"blood", 1, 1, 22},
    {"sound", 1, 1, 23},
    {"mousebuttons", 3, 1, 24},
    {"backgroundclick", 1, 1, 25},
    {"rumble", 0, 1, 26},
    {"smartcam", 0, 1, 27},
    {"width", 960, 1, 28},
    {"height", 540, 1, 29},
    {"antialiasing", 1, 1, 30},
    {"benchmark", 0, 1, 31},
    {"fullscreen", 0, 1, 32},
    {"autosave", 1, 1, 33},
    {"rememberrules", 0, 1, 34},
    {"jointsound", 0, 1, 35},
    {"autoupdate", 1, 1, 36},
    {"bruise", 1, 1, 37},
    {"motionblur", 0, 1, 38},
    {"bloodstains", 1, 1, 39},
    {"exhibition", 0, 1, 40},
    {"reflection", 1, 1, 41},
    {"smoothcam", 1, 1, 42},
    {"framerate", 30, 1, 43},
    {"avatar", 1, 1, 44},
    {"fluid", 1, 1, 45},
    {"softshadow", 1, 1, 46},
    {"ambientocclusion", 1, 1, 47},
    {"bumpmapping", 1, 1, 48},
    {"depthoffield", 0, 0, 49},
    {"anaglyphic", 0, 0, 50},
    {"shaders", 0, 1, 51},
    {"noreload", 1, 0, 52},
    {"equipment", 1, 1, 53},
    {"money", 1, 1, 54},
    {"turnalert", 1, 1, 55},
    {"beginner", 1, 1, 56},
    {"animatedhead", 0, 1, 57},
    {"floortexture", 1, 1, 58},
    {"fixedframerate", 1, 1, 59},
    {"particles", 1, 1, 60},
    {"trails", 1, 1, 61},
    {"keyframes", 0, 1, 62},
    {"ghostcache", 0, 1, 63},
    {"playercache", 0, 1, 64},
    {"chatcache", 1, 1, 65},
    {"raytracing", 0, 0, -1},
    {nullptr, 0, 0, 0},
};

int find_option(const char *name) {
    if (!name) return -1;
    for (int i = 0; i < OPTION_COUNT; ++i)
        if (std::strcmp(option_table[i].name, name) == 0) return i;
    return -1;
}

bool apply_option_argument(int argc, const char *const *argv, int index) {
    if (!argv || index < 0 || index >= argc || !argv[index] || !argv[index][0]) return false;
    int found = find_option(argv[index] + 1);
    if (found < 0) return false;
    option_row &row = option_table[found];
    if (!row.has_arg)
        ++row.value;
    else if (index + 1 < argc && argv[index + 1])
        row.value = std::atoi(argv[index + 1]);
    return true;
}
