// The wiring of the console, each table whole and only here: its seams to the chat log, the
// window, the renderer, the online services (the room list's records among them) and the
// script host, and the core's console table (the server's "RUN" lines).
#pragma once

// The scripts' hooks are those of the program's script host (get_scripting).
void install_console();
