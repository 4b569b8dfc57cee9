// What a test may know about where it runs.
#pragma once

#include <string>

// The source tree (for fixtures checked in beside the tests).
std::string test_source_dir();

// The build's program data directory (generated and copied game data).
std::string test_data_dir();

// Runs a shell command line, returning its standard output; the exit status goes to *status.
std::string run_command(const std::string &command_line, int *status = nullptr);

// Makes the working directory a program directory for a test of the real program: the built
// program, the build's data linked as "data" and "xdg" for the per-user files. 0 on success.
int make_game_directory();
// The same, with a mod of the test's own beside the build's mods: "data" is then a directory
// of links to the build's data, its "mod" a directory of links plus data/mod/<mod_name>.
int make_game_directory_with_mod(const std::string &mod_name, const std::string &mod_text);
// The same with a file of the test's own in another folder of the data ("script", say); the
// shader path's record (stats.dat) that another run left in the build's data is not linked.
int make_game_directory_with_file(const std::string &folder, const std::string &name,
                                  const std::string &text);
// A mod of two turns of 20 frames: a whole match played with the space bar twice.
extern const char *const SHORT_MATCH_MOD;

// A shell line that loads the functions for driving the real program under the virtual
// display (start_game, game_window, wait_until, wait_for_window, leave_login, stop_game; see
// support/game_road.sh).
std::string game_road_helpers();

// A TCP socket listening on 127.0.0.1 at a port of the system's choice, which goes to *port,
// with room for backlog connections not yet accepted: its descriptor, or -1 (port 0) when
// none could be made.
int listen_on_loopback(int *port, int backlog = 16);

// A listener on 127.0.0.1 whose backlog is full: a connection it holds unaccepted fills it,
// so a connect to its address waits until it times out. Its sockets close with it.
class full_backlog_listener {
  public:
    full_backlog_listener();
    ~full_backlog_listener();
    full_backlog_listener(const full_backlog_listener &) = delete;
    full_backlog_listener &operator=(const full_backlog_listener &) = delete;

    // "127.0.0.1:<port>", or empty when the listener could not be made.
    const std::string &address() const { return address_; }

  private:
    int listener_ = -1;
    int held_ = -1; // the connection that fills the backlog
    std::string address_;
};

// Whole-file helpers for fixtures.
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &content);
