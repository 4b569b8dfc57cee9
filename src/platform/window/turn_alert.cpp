/*
 * Raises and drops the X11 urgency hint, with one flag remembering whether the alert still runs,
 * so that repeated flash calls do nothing once it has been cleared.
 */
#include "platform/window/turn_alert.h"

#include "platform/window/x11_handles.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

bool alert_on = false;

void set_urgency(bool urgent) {
    x11_handles x;
    if (get_x11_handles(&x) != 0) return;
    Display *display = static_cast<Display *>(x.display);
    x.lock();
    // The existing hints are read and one bit changed, so the window's other hints survive.
    XWMHints *hints = XGetWMHints(display, x.window);
    if (!hints) hints = XAllocWMHints();
    if (hints) {
        if (urgent)
            hints->flags |= XUrgencyHint;
        else
            hints->flags &= ~XUrgencyHint;
        XSetWMHints(display, x.window, hints);
        XFree(hints);
        XFlush(display);
    }
    x.unlock();
}

} // namespace

void start_turn_alert() {
    set_urgency(true);
    alert_on = true;
}

void flash_turn_alert() {
    if (alert_on) set_urgency(true);
}

void clear_turn_alert() {
    alert_on = false;
    set_urgency(false);
}
