/*
 * Holds the X connection in a function-local static, so later calls reuse it.
 */
#include "window_test_support.h"

#include <X11/Xlib.h>

void keep_display_connected() {
    static Display *keeper = XOpenDisplay(nullptr);
    (void)keeper;
}
