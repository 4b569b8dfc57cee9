// A fixture for the script functions' tests: a real Lua state over the built world, with an
// empty start-up script, and helpers that run Lua text and read back what it gives.
#pragma once

#include "script/script_host.h"

#include <gtest/gtest.h>

#include <string>

class script_world_test : public testing::Test {
  protected:
    script_host *host = nullptr;

    void SetUp() override;
    void TearDown() override;

    // Runs code; a Lua error fails the test with its message.
    void run(const std::string &code);
    // A Lua expression's value as text ("nil" for nil).
    std::string value_of(const std::string &expression);
    // The error a call raises ("no error" when it raises none).
    std::string error_of(const std::string &call);
};
