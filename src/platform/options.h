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

// How an option reads on the command line.
enum option_argument : int32_t {
    OPTION_FLAG = 0,   // named alone: each mention counts the value up by one
    OPTION_NUMBER = 1, // the next argument's number becomes the value
};

struct option_row {
    const char *name;        // matched exactly and case-sensitively; null in the end row
    int32_t value;           // the live value
    option_argument has_arg; // OPTION_NUMBER when it takes a number
    // Sequence number 1 to 65, the last row -1. Nothing reads it; it stays so that a row
    // keeps its four columns of name, value, argument and number.
    int32_t id;
};

// Every option once, in row order: its index in option_table, its name, its default and its
// argument. The enum option_index and the table are both made from this list.
#define MK_OPTION_ROWS(ROW)                                                                        \
    ROW(OPT_ALTIMETER, "altimeter", 0, OPTION_NUMBER)                                              \
    ROW(OPT_SPEEDOMETER, "speedometer", 0, OPTION_NUMBER)                                          \
    ROW(OPT_HUD, "hud", 1, OPTION_NUMBER)                                                          \
    ROW(OPT_GUI, "gui", 1, OPTION_NUMBER)                                                          \
    ROW(OPT_SCORE, "score", 1, OPTION_NUMBER)                                                      \
    ROW(OPT_TIMER, "timer", 1, OPTION_NUMBER)                                                      \
    ROW(OPT_CHAT, "chat", 1, OPTION_NUMBER)                                                        \
    ROW(OPT_SPECTATOR, "spectator", 1, OPTION_NUMBER)                                              \
    ROW(OPT_DEBUG, "debug", 0, OPTION_NUMBER)                                                      \
    ROW(OPT_NAME, "name", 1, OPTION_NUMBER)                                                        \
    ROW(OPT_EMOTE, "emote", 1, OPTION_NUMBER)                                                      \
    ROW(OPT_SHOUT, "shout", 1, OPTION_NUMBER)                                                      \
    ROW(OPT_BUTTON, "button", 0, OPTION_NUMBER)                                                    \
    ROW(OPT_TEXT, "text", 1, OPTION_NUMBER)                                                        \
    ROW(OPT_HINT, "hint", 1, OPTION_NUMBER)                                                        \
    ROW(OPT_FEEDBACK, "feedback", 1, OPTION_NUMBER)                                                \
    ROW(OPT_MESSAGE, "message", 1, OPTION_NUMBER)                                                  \
    ROW(OPT_INFO, "info", 1, OPTION_NUMBER)                                                        \
    ROW(OPT_CURSOR, "cursor", 0, OPTION_NUMBER)                                                    \
    ROW(OPT_UKE, "uke", 1, OPTION_NUMBER)                                                          \
    ROW(OPT_VAMU, "vamu", 1, OPTION_NUMBER)                                                        \
    ROW(OPT_BLOOD, "blood", 1, OPTION_NUMBER)                                                      \
    ROW(OPT_SOUND, "sound", 1, OPTION_NUMBER)                                                      \
    ROW(OPT_MOUSEBUTTONS, "mousebuttons", 3, OPTION_NUMBER)                                        \
    ROW(OPT_BACKGROUNDCLICK, "backgroundclick", 1, OPTION_NUMBER)                                  \
    ROW(OPT_RUMBLE, "rumble", 0, OPTION_NUMBER)                                                    \
    ROW(OPT_SMARTCAM, "smartcam", 0, OPTION_NUMBER)                                                \
    ROW(OPT_WIDTH, "width", 960, OPTION_NUMBER)                                                    \
    ROW(OPT_HEIGHT, "height", 540, OPTION_NUMBER)                                                  \
    ROW(OPT_ANTIALIASING, "antialiasing", 1, OPTION_NUMBER)                                        \
    ROW(OPT_BENCHMARK, "benchmark", 0, OPTION_NUMBER)                                              \
    ROW(OPT_FULLSCREEN, "fullscreen", 0, OPTION_NUMBER)                                            \
    ROW(OPT_AUTOSAVE, "autosave", 1, OPTION_NUMBER)                                                \
    ROW(OPT_REMEMBERRULES, "rememberrules", 0, OPTION_NUMBER)                                      \
    ROW(OPT_JOINTSOUND, "jointsound", 0, OPTION_NUMBER)                                            \
    ROW(OPT_AUTOUPDATE, "autoupdate", 1, OPTION_NUMBER)                                            \
    ROW(OPT_BRUISE, "bruise", 1, OPTION_NUMBER)                                                    \
    ROW(OPT_MOTIONBLUR, "motionblur", 0, OPTION_NUMBER)                                            \
    ROW(OPT_BLOODSTAINS, "bloodstains", 1, OPTION_NUMBER)                                          \
    ROW(OPT_EXHIBITION, "exhibition", 0, OPTION_NUMBER)                                            \
    ROW(OPT_REFLECTION, "reflection", 1, OPTION_NUMBER)                                            \
    ROW(OPT_SMOOTHCAM, "smoothcam", 1, OPTION_NUMBER)                                              \
    ROW(OPT_FRAMERATE, "framerate", 30, OPTION_NUMBER)                                             \
    ROW(OPT_AVATAR, "avatar", 1, OPTION_NUMBER)                                                    \
    ROW(OPT_FLUID, "fluid", 1, OPTION_NUMBER)                                                      \
    ROW(OPT_SOFTSHADOW, "softshadow", 1, OPTION_NUMBER)                                            \
    ROW(OPT_AMBIENTOCCLUSION, "ambientocclusion", 1, OPTION_NUMBER)                                \
    ROW(OPT_BUMPMAPPING, "bumpmapping", 1, OPTION_NUMBER)                                          \
    ROW(OPT_DEPTHOFFIELD, "depthoffield", 0, OPTION_FLAG)                                          \
    ROW(OPT_ANAGLYPHIC, "anaglyphic", 0, OPTION_FLAG)                                              \
    ROW(OPT_SHADERS, "shaders", 0, OPTION_NUMBER)                                                  \
    ROW(OPT_NORELOAD, "noreload", 1, OPTION_FLAG)                                                  \
    ROW(OPT_EQUIPMENT, "equipment", 1, OPTION_NUMBER)                                              \
    ROW(OPT_MONEY, "money", 1, OPTION_NUMBER)                                                      \
    ROW(OPT_TURNALERT, "turnalert", 1, OPTION_NUMBER)                                              \
    ROW(OPT_BEGINNER, "beginner", 1, OPTION_NUMBER)                                                \
    ROW(OPT_ANIMATEDHEAD, "animatedhead", 0, OPTION_NUMBER)                                        \
    ROW(OPT_FLOORTEXTURE, "floortexture", 1, OPTION_NUMBER)                                        \
    ROW(OPT_FIXEDFRAMERATE, "fixedframerate", 1, OPTION_NUMBER)                                    \
    ROW(OPT_PARTICLES, "particles", 1, OPTION_NUMBER)                                              \
    ROW(OPT_TRAILS, "trails", 1, OPTION_NUMBER)                                                    \
    ROW(OPT_KEYFRAMES, "keyframes", 0, OPTION_NUMBER)                                              \
    ROW(OPT_GHOSTCACHE, "ghostcache", 0, OPTION_NUMBER)                                            \
    ROW(OPT_PLAYERCACHE, "playercache", 0, OPTION_NUMBER)                                          \
    ROW(OPT_CHATCACHE, "chatcache", 1, OPTION_NUMBER)                                              \
    ROW(OPT_RAYTRACING, "raytracing", 0, OPTION_FLAG)

// Row indices of option_table.
#define MK_OPTION_INDEX(index, name, value, argument) index,
enum option_index { MK_OPTION_ROWS(MK_OPTION_INDEX) OPTION_COUNT };
#undef MK_OPTION_INDEX

// OPTION_COUNT rows, then an end row of zeros.
extern option_row option_table[OPTION_COUNT + 1];

// Index of the first row named exactly name (linear search from row 0), or -1.
int find_option(const char *name);

// What apply_option_argument did with an argument.
enum option_result {
    OPTION_APPLIED = 0,       // a row matched: it took its number, counted up, or (a row that
                              // wants a number, last on the line) stayed as it was
    OPTION_UNKNOWN = 1,       // no row has that name
    OPTION_NOT_A_NUMBER = 2,  // the next argument is not a whole int32: the row is unchanged
    OPTION_OUT_OF_BOUNDS = 3, // a window width or height no window can have: unchanged
};

// The command-line form of an option: argv[index] is compared, past its first character
// (whatever it is), with the name of every row. A matching row that takes a number gets the
// number the next argument holds when there is one: its whole text must be a decimal int32
// (strtol, no trailing characters), and the width and height must lie within the bounds the
// Setup settings keep (window_size_allowed). That argument is not consumed and the caller
// examines it again as an argument of its own. A matching row that takes none is incremented
// by one.
option_result apply_option_argument(int argc, const char *const *argv, int index);

// Reads text as a whole decimal int32 into value: 0, or 1 when the text is empty, holds
// anything after the number or lies outside the int32 range (value unchanged).
int parse_whole_int32(const char *text, int32_t *value);

// The window sizes the Setup settings, the settings file and the command line take.
enum {
    WINDOW_WIDTH_MIN = 321,
    WINDOW_HEIGHT_MIN = 241,
    WINDOW_SIZE_MAX = 2047,
};

// False when option_index is OPT_WIDTH or OPT_HEIGHT and value lies outside its bounds
// (WINDOW_WIDTH_MIN or WINDOW_HEIGHT_MIN to WINDOW_SIZE_MAX); true for any other option.
bool window_size_allowed(int option_index, int32_t value);
