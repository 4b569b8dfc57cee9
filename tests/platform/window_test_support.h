// What the window tests share: a fixture that opens the window through init_sdl and closes
// it again, the environment put back after a test changed it, the window's X11 id, and
// outside looks at it through xprop and identify.
#pragma once

#include "platform/options.h"
#include "platform/window/window.h"
#include "platform/window/window_hooks.h"
#include "platform/window/x11_handles.h"
#include "test_env.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

// Keeps one connection to the X display for the rest of the test program, so that the
// virtual X server never loses its last client between two windows (it would reset and
// refuse the next window's connections for a moment).
void keep_display_connected();

class window_test : public testing::Test {
  protected:
    void SetUp() override {
        keep_display_connected();
        option_table[OPT_FULLSCREEN].value = 0;
    }
    void TearDown() override {
        if (SDL_WasInit(SDL_INIT_VIDEO)) shutdown_sdl();
        option_table[OPT_FULLSCREEN].value = 0;
    }
};

// Puts one environment variable back, set or unset, as it was when the guard was made.
class env_guard {
  public:
    explicit env_guard(const char *name) : name_(name) {
        const char *value = std::getenv(name);
        was_set_ = value != nullptr;
        if (value) value_ = value;
    }
    ~env_guard() {
        if (was_set_)
            setenv(name_.c_str(), value_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    env_guard(const env_guard &) = delete;
    env_guard &operator=(const env_guard &) = delete;

  private:
    std::string name_;
    bool was_set_;
    std::string value_;
};

// Sets the variable, or unsets it for null.
inline void set_env(const char *name, const char *value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

inline unsigned long test_window_id() {
    x11_handles x;
    return get_x11_handles(&x) == 0 ? x.window : 0;
}

// xprop's text for one property of the window.
inline std::string window_property(const char *property) {
    char command[128];
    std::snprintf(command, sizeof command, "xprop -id %lu %s", test_window_id(), property);
    return run_command(command);
}

// One pixel of an image file as "r,g,b" (0..255), read by ImageMagick.
inline std::string image_pixel(const std::string &path, int x, int y) {
    char format[256];
    std::snprintf(format, sizeof format,
                  "%%[fx:round(255*p{%d,%d}.r)],%%[fx:round(255*p{%d,%d}.g)],"
                  "%%[fx:round(255*p{%d,%d}.b)]",
                  x, y, x, y, x, y);
    return run_command("identify -format '" + std::string(format) + "' " + path);
}
