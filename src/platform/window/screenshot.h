// Screenshots and frame files. Pixels are read from the back buffer (the frame being drawn;
// after a swap, the last frame drawn where the driver keeps it, as Mesa does), tightly
// packed whatever the window width, so any width reads exactly width x height x 3 bytes.
// A file inside one of the program's own directories gets its missing directories first
// (make_program_dir_for). Main
// thread only, with the GL context current.
#pragma once

struct SDL_Surface;

// Writes the colour buffer, surface's size, as a 24-bit BMP file: 0, or -1 when the image
// cannot be made or the file cannot be opened or written.
int write_bmp(const char *path, SDL_Surface *surface);

// Writes the colour buffer, the "width" x "height" options' size, as a binary PPM file
// ("P6\n%d %d\n255\n" and the rows from the top): 0, or 1 with "cannot open %s for
// writing" (or "cannot write %s") on the standard error stream.
int write_ppm(const char *path);

// The formats a frame file is written in (the script API's file types).
enum frame_format { FRAME_BMP = 0, FRAME_PPM = 1 };

// Kind FRAME_BMP: write_bmp of the window; FRAME_PPM: write_ppm; the result of that writer.
// Any other kind: -1.
int save_frame(const char *path, int kind);

// Names the shot by the local time as "%02i-%02i-%02i-%02i" (day of the month, hour,
// minute, second), writes "screenshots/screenshot-<name>.bmp" and, through the scene
// exporter, "raytrace/screenshot-<name>.pov", then reports in the chat: "Wrote <bmp> <pov>"
// when both were written; a file that was not written is named after "Failed to write" (or
// "failed to write") instead, so a failure is never reported as written. 0 when both were
// written, else 1.
int take_screenshot();
