// The open window's X11 handles, for what SDL 1.2 does not offer itself (the urgency hint,
// the window's place on the screen). Main thread only.
#pragma once

// The window's X11 handles through SDL_GetWMInfo: the display (a Display *), the top-level
// window the window manager sees, and SDL's display lock. 0, or 1 when there is no window.
struct x11_handles {
    void *display;
    unsigned long window;
    void (*lock)();
    void (*unlock)();
};
int get_x11_handles(x11_handles *out);
