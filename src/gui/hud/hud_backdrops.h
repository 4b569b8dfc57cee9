// The 2D backdrops of the menu states, in window pixels (begin_2d / end_2d around them):
//   state 10                       the ABOUT screen
//   states 15, 16, 19 to 21, 28, 29 the menu figure: the splatter, the background, the
//                                  wobbling logo and the header, centred on the window
// Every other state has none. Main thread only.
#pragma once

// 1 when the menu state has a backdrop.
int state_has_backdrop(int state);
// The state's backdrop; nothing for a state without one.
void draw_state_backdrop(int state);
// The current menu state's backdrop in the window's projection, then the mouse cursor.
void draw_menu_backdrop();

void draw_menu_figure();
// The ABOUT screen; its picture's wobble grows a little at every drawing.
void draw_about_screen();

// The ABOUT screen's lines.
extern const char *const ABOUT_LINES[3];
extern const char *const ABOUT_VERSION_LINE;
