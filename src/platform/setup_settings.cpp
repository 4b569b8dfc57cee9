#include "platform/setup_settings.h"

#include "platform/options.h"

#include <cstdio>
#include <cstdlib>

const setup_setting setup_settings[SETUP_SETTING_COUNT + 1] = {
    {0, "mousebuttons", "Mouse Buttons", SETTING_NUMBER},
    {1, "backgroundclick", "Background Click", SETTING_ON_OFF},
    {2, "volume", "Volume", SETTING_NUMBER},
    {3, "fullscreen", "Fullscreen", SETTING_ON_OFF},
    {4, "autosave_rpl", "Autosave replays", SETTING_ON_OFF},
    {5, "rememberrules", "Remember Game Rules", SETTING_ON_OFF},
    {6, "framerate", "Frame Rate (30,60)", SETTING_NUMBER},
    {7, "shaders", "Shaders", SETTING_ON_OFF},
    {8, "fluid", "    Fluid Blood", SETTING_ON_OFF},
    {9, "reflection", "    Reflections", SETTING_ON_OFF},
    {10, "softshadow", "    Soft Shadows", SETTING_ON_OFF},
    {11, "ambientocclusion", "    Ambient Occlusion", SETTING_ON_OFF},
    {12, "bumpmapping", "    Bump-mapping", SETTING_ON_OFF},
    {13, "raytracing", "    Ray Tracing", SETTING_ON_OFF},
    {14, "noreload", "Disable Graphics Reloading", SETTING_ON_OFF},
    {15, "width", "Window Width ", SETTING_NUMBER},
    {16, "height", "Window Height", SETTING_NUMBER},
    {17, "beginner", "Beginner", SETTING_NUMBER},
    {},
};

namespace {

int32_t video_changes;
int32_t shaders_active_flag;
int32_t master_volume = 128;

void apply_no_volume(int) {}
void (*apply_volume)(int) = apply_no_volume;

int32_t &option(int index) {
    return option_table[index].value;
}

void flip(int32_t &value) {
    value = value ? 0 : 1;
}

} // namespace

void toggle_fluid() {
    flip(option(OPT_FLUID));
}
void toggle_reflection() {
    flip(option(OPT_REFLECTION));
}
void toggle_softshadow() {
    flip(option(OPT_SOFTSHADOW));
}
void toggle_ambientocclusion() {
    flip(option(OPT_AMBIENTOCCLUSION));
}
void toggle_bumpmapping() {
    flip(option(OPT_BUMPMAPPING));
}
void toggle_noreload() {
    flip(option(OPT_NORELOAD));
}

void toggle_shaders() {
    flip(option(OPT_SHADERS));
    flip(shaders_active_flag);
}

int get_fullscreen() {
    return option(OPT_FULLSCREEN);
}

int shaders_active() {
    return shaders_active_flag;
}
void set_shaders_active(int active) {
    shaders_active_flag = active;
}

int stored_master_volume() {
    return master_volume;
}
void store_master_volume(int volume) {
    master_volume = volume;
}

void set_master_volume(int volume) {
    master_volume = volume;
    apply_volume(volume);
}

void set_master_volume_hook(void (*apply)(int volume)) {
    apply_volume = apply ? apply : apply_no_volume;
}

int get_video_changes() {
    return video_changes;
}
void clear_video_changes() {
    video_changes = 0;
}

namespace {

// Option behind each setting (the volume, row 2, has none).
const int setting_option[SETUP_SETTING_COUNT] = {
    OPT_MOUSEBUTTONS, OPT_BACKGROUNDCLICK, -1,
    OPT_FULLSCREEN,   OPT_AUTOSAVE,        OPT_REMEMBERRULES,
    OPT_FRAMERATE,    OPT_SHADERS,         OPT_FLUID,
    OPT_REFLECTION,   OPT_SOFTSHADOW,      OPT_AMBIENTOCCLUSION,
    OPT_BUMPMAPPING,  OPT_RAYTRACING,      OPT_NORELOAD,
    OPT_WIDTH,        OPT_HEIGHT,          OPT_BEGINNER,
};

} // namespace

int get_setting_text(int index, char *buffer, int size) {
    if (!buffer || size < 1) return 1;
    buffer[0] = '\0';
    if (index < 0 || index >= SETUP_SETTING_COUNT) return 1;
    int value;
    if (index == 2)
        value = master_volume; // what is stored, also while sound is off or missing
    else if (index == 6)
        value = option(OPT_FRAMERATE) == 60 ? 60 : 30;
    else
        value = option(setting_option[index]);
    std::snprintf(buffer, static_cast<size_t>(size), "%i", value);
    return 0;
}

namespace {

// Sets a graphics option to on through its toggle when it differs, counting a video change
// when asked to.
void apply_toggle(int index, bool on, void (*toggle)(), bool counts) {
    if (on == (option(index) != 0)) return;
    toggle();
    if (counts) ++video_changes;
}

// Takes value into a window dimension when it lies within its bounds.
void apply_dimension(int index, int value) {
    if (!window_size_allowed(index, value)) return;
    option(index) = value;
    ++video_changes;
}

} // namespace

void set_setting_text(int index, const char *text) {
    if (index < 0 || index >= SETUP_SETTING_COUNT) return;
    int value = std::atoi(text ? text : "");
    bool on = value == 1;
    switch (index) {
    case 0:
        option(OPT_MOUSEBUTTONS) = value;
        break;
    case 1:
        option(OPT_BACKGROUNDCLICK) = value < 0 ? 0 : value > 1 ? 1 : value;
        break;
    case 2:
        set_master_volume(value);
        break;
    case 3:
        option(OPT_FULLSCREEN) = value;
        ++video_changes;
        break;
    case 6:
        option(OPT_FRAMERATE) = value == 60 ? 60 : 30;
        break;
    case 7:
        // The choice sets the option itself, not through toggle_shaders: the flag is only the
        // renderer's verdict for this run (0 before it starts or when it refused), so testing
        // against it would ignore an "off" while the path is not running and flip an option
        // already on to off, and flipping the flag on would draw through the shader path
        // before the renderer has probed the driver and compiled its programs. Its next
        // start, which the counted video change brings, turns the path on. Switching shaders
        // off ends the shader path at once.
        option(OPT_SHADERS) = on;
        if (on)
            ++video_changes;
        else
            shaders_active_flag = 0;
        break;
    case 8:
        apply_toggle(OPT_FLUID, on, toggle_fluid, true);
        break;
    case 9:
        apply_toggle(OPT_REFLECTION, on, toggle_reflection, true);
        break;
    case 10:
        apply_toggle(OPT_SOFTSHADOW, on, toggle_softshadow, true);
        break;
    case 11:
        apply_toggle(OPT_AMBIENTOCCLUSION, on, toggle_ambientocclusion, true);
        break;
    case 12:
        apply_toggle(OPT_BUMPMAPPING, on, toggle_bumpmapping, true);
        break;
    case 14:
        apply_toggle(OPT_NORELOAD, on, toggle_noreload, false);
        break;
    case 15:
        apply_dimension(OPT_WIDTH, value);
        break;
    case 16:
        apply_dimension(OPT_HEIGHT, value);
        break;
    default: // 4, 5, 13, 17: plain on/off
        option(setting_option[index]) = on;
        break;
    }
}
