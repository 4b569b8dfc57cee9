// The fixtures of the script functions' tests: a real Lua state over the built world, with an
// empty start-up script, and helpers that run Lua text and read back what it gives. The
// world and host alone (script_world_test), or on a window with the renderer's resources
// (script_render_fixture.h).
#pragma once

#include "script/script_host.h"
#include "script/script_state.h"

#include <gtest/gtest.h>

#include <string>

// The world, the host and the helpers, for a fixture to start and end.
class script_world {
  protected:
    script_host *host = nullptr;

    // Writes the empty start-up script, builds the world and opens the host.
    void open_world();
    void close_world();

    // Runs code; a Lua error fails the test with its message.
    void run(const std::string &code);
    // A Lua expression's value as text ("nil" for nil).
    std::string value_of(const std::string &expression);
    // The error a call raises ("no error" when it raises none).
    std::string error_of(const std::string &call);
};

class script_world_test : public testing::Test, protected script_world {
  protected:
    void SetUp() override { open_world(); }
    void TearDown() override { close_world(); }
};
