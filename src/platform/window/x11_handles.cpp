/*
 * Copies the X11 handles out of SDL's window information.
 */
#include "platform/window/x11_handles.h"

#include <SDL.h>
#include <SDL_syswm.h>

int get_x11_handles(x11_handles *out) {
    SDL_SysWMinfo info;
    // SDL_GetWMInfo checks this version, so it must be set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return 1;
    out->display = info.info.x11.display;
    out->window = info.info.x11.wmwindow;
    out->lock = info.info.x11.lock_func;
    out->unlock = info.info.x11.unlock_func;
    // On 1 here, out has already been written.
    return out->display && out->lock && out->unlock ? 0 : 1;
}
