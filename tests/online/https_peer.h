// Our own HTTPS peer for the online tests: tests/peers/https_peer.py on 127.0.0.1 at an
// ephemeral port, with a throw-away authority and server certificate made by openssl when
// the first peer starts (kept outside the case's working directory, removed at exit).
#pragma once

#include <string>
#include <vector>

// The throw-away certificates: the authority's file that verifies the peer, and a second,
// self-signed server certificate that it does not verify.
struct test_certificates {
    std::string authority;   // the CA certificate (PEM)
    std::string server_cert; // signed by the authority, for 127.0.0.1 and localhost
    std::string server_key;
    std::string stranger_cert; // self-signed, for 127.0.0.1
    std::string stranger_key;
};

const test_certificates &test_certs();

// One running peer, answering from a JSON configuration (see https_peer.py).
class https_peer {
  public:
    explicit https_peer(const std::string &config_json, bool self_signed = false);
    ~https_peer();
    https_peer(const https_peer &) = delete;
    https_peer &operator=(const https_peer &) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string address() const; // "https://127.0.0.1:<port>"

    // The requests seen so far, one JSON line each.
    std::vector<std::string> requests() const;
    // The paths (with their queries, "?..." when there is one) of the requests seen so far.
    std::vector<std::string> request_paths() const;

  private:
    std::string dir_;
    int pid_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 on which nothing listens.
int closed_port();

// The text as a JSON string (quotes, backslashes and control bytes escaped; bytes from 0x80
// stand for themselves, which the peer reads back as Latin-1).
std::string json_text(const std::string &text);
