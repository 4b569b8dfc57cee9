// A recorder for the console's seams: the chat lines and view sizes it printed, the chat
// clears, the lines it sent, and a play context set online or offline.
#pragma once

#include <string>
#include <vector>

struct console_recorder {
    std::vector<std::string> chat; // every printed line, as UTF-8
    std::vector<int> view_lines;   // every view size set
    std::vector<std::string> sent; // lines on the current tab's connection and server commands
    int clears = 0;

    // Installs the recorders and sets the play context's multiplayer flag.
    explicit console_recorder(int multiplayer = 0);
    ~console_recorder();
    std::string joined() const; // the chat lines, each followed by "\n"
};

// Dispatches a UTF-8 line as the player types it: the dispatcher's result.
int type_line(const char *line);

// The number of open file descriptors of the process.
int open_descriptors();
