// What the online tests share: a per-user directory inside the case's working directory,
// the services pointed at a peer, and the settings put back afterwards.
#pragma once

#include "https_peer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class online_test : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Every service at the peer's address, verified by the test authority.
    void use_peer(const https_peer &peer);

    std::string user_dir() const; // the per-user directory, "<cwd>/home/Mulkevan"
};

// The JSON field of one request line of the peer ("" when absent).
std::string request_field(const std::string &request, const std::string &name);

// The MD5 hex digest of content, as md5sum gives it.
std::string md5_of(const std::string &content);

// The paths the peer was asked for, without their queries.
std::vector<std::string> fetched(const https_peer &peer);

// A route replying with the pieces given, for the peer's configuration.
std::string reply_route(const std::string &path, const std::string &pieces_json, int status = 200);
