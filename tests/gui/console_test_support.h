// A recorder for the console's seams: the chat lines and view sizes it printed, the chat
// clears, and a play context set online or offline; and the game server's end of a real
// game-server socket, where the lines the console sends arrive (the lobby's address is its
// address too).
#pragma once

#include "server_end.h"

#include <string>
#include <vector>

struct console_recorder {
    std::vector<std::string> chat;   // every printed line, as UTF-8
    std::vector<int> view_lines;     // every view size set
    std::vector<std::string> events; // what else the commands asked of the seams, as text
    int clears = 0;
    int free_tab = 1;
    int tab = 0;             // the current chat tab
    bool send_fails = false; // the game-server socket refuses every line
    int free_tab_unused = 0; // what opening a chat tab gives (-1: none is free)

    // Installs the recorders and sets the play context's multiplayer flag.
    explicit console_recorder(int multiplayer = 0);
    ~console_recorder();
    std::string joined() const; // the chat lines, each followed by "\n"
    // The lines the game server received so far, each with its line feed, and forgetting
    // them.
    const std::vector<std::string> &sent();
    void clear_sent();

  private:
    server_end server_;
    std::vector<std::string> sent_;
};

// A room list filled by its own handlers, as a fetch fills it, and bound while this lives:
// "dojo" at "10.0.0.1:2000" (2 players, 8 places, "a place"; its players "Uke" and "[ab]Bob"),
// and a room whose SERVER line gave only its address, "10.0.0.2:2000" (0 of 4).
struct room_list;
class bound_rooms {
  public:
    bound_rooms();
    ~bound_rooms(); // unbound and freed
    bound_rooms(const bound_rooms &) = delete;
    bound_rooms &operator=(const bound_rooms &) = delete;

  private:
    room_list *list_;
};

// Dispatches a UTF-8 line as the player types it: the dispatcher's result.
int type_line(const char *line);

// The number of open file descriptors of the process.
int open_descriptors();
