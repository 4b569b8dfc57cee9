/*
 * The constructor changes process-wide settings before it starts the downloader, and the
 * destructor stops the downloader and its worker before it puts them back. Queued jobs are read
 * out through a separate function, not through the object.
 */
#include "held_downloader.h"

#include "online/downloads.h"
#include "online/service_settings.h"
#include "platform/options.h"

#include "test_env.h"

#include <unistd.h>

// port_ is declared before listener_, so its default 0 is set first and the listener's port then
// overwrites it; the other order would lose the port.
held_downloader::held_downloader() : listener_(listen_on_loopback(&port_)) {
    for (int service = 0; service < SERVICE_COUNT; ++service)
        set_service_address(online_service(service), address().c_str());
    autoupdate_ = option_table[OPT_AUTOUPDATE].value;
    option_table[OPT_AUTOUPDATE].value = 1;
    text_ring_init(&jobs_);
    // Without a listener the && skips the start, and started() answers false.
    started_ = listener_ >= 0 && start_customs_downloader(&jobs_, &worker_, "") == 0;
}

held_downloader::~held_downloader() {
    stop_customs_downloader();
    worker_.stop();
    option_table[OPT_AUTOUPDATE].value = autoupdate_;
    reset_service_settings();
    if (listener_ >= 0) close(listener_);
}

bool held_downloader::started() const {
    return started_;
}

std::string held_downloader::address() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> waiting_download_lines() {
    static char waiting[TEXT_RING_LINES][TEXT_RING_LINE_SIZE];
    const int count = copy_download_jobs(waiting, TEXT_RING_LINES);
    // Each row of the array becomes one string, read up to its terminator.
    return std::vector<std::string>(waiting, waiting + count);
}
