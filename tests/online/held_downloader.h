// The download worker running with its queue held: every service's address is a TCP listener
// on 127.0.0.1 that never answers and "autoupdate" is on, so the worker starts with the
// updater's first transfer and stays in it (until that transfer's connect timeout, some
// seconds), and the jobs queued meanwhile wait in the downloader's queue, where a test reads
// them as the game queued them. Main thread only.
#pragma once

#include "platform/text_ring.h"
#include "platform/workers.h"

#include <string>
#include <vector>

class held_downloader {
  public:
    held_downloader();  // the services pointed at the listener, the downloader started
    ~held_downloader(); // the downloader and its worker stopped, the settings reset
    held_downloader(const held_downloader &) = delete;
    held_downloader &operator=(const held_downloader &) = delete;

    bool started() const;        // whether the downloader runs
    std::string address() const; // every service's, "https://127.0.0.1:<port>"

  private:
    int port_ = 0;
    int listener_ = -1;
    int autoupdate_ = 0; // the option before
    text_ring jobs_;
    mk_fork worker_;
    bool started_ = false;
};

// The download queue's waiting lines, in storage order (none while no downloader runs).
std::vector<std::string> waiting_download_lines();
