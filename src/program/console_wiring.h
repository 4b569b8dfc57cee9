// The wiring of the console: its seams to the chat log, the window, the renderer, the online
// services and the script host, and the core's console table (the server's "RUN" lines),
// each installed into the live table so that what others
// installed stays.
#pragma once

struct program_objects;

// The scripts' hooks are those of the host in objects.
void install_console(const program_objects &objects);
