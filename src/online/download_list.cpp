/*
 * Splits a download list line into its fields and admits it only when path and address both pass.
 */
#include "online/download_list.h"

#include "online/content_paths.h"
#include "online/service_settings.h"
#include "platform/string_util.h"

#include <cstdio>
#include <cstring>

bool download_address_allowed(const char *url) {
    if (std::strncmp(url, "https://", 8) == 0) return true;
    return std::strncmp(url, "http://", 7) == 0 && service_allows_http(SERVICE_CONTENT);
}

void refuse_download(const char *what, const char *text) {
    std::fprintf(stderr, "Refused download %s %s\n", what, shown(text).text);
}

int read_download_entry(const char *line, download_entry *entry) {
    std::memset(entry, 0, sizeof *entry);
    if (!line || line[0] == '#') return 1;
    // Each width leaves one byte for the NUL. Two fields are enough: a missing digest stays empty
    // from the clearing above.
    if (std::sscanf(line, "%255s %255s %32s", entry->url, entry->path, entry->md5) < 2) return 1;
    if (!download_path_allowed(entry->path)) {
        refuse_download("to", entry->path);
        return 2;
    }
    if (!download_address_allowed(entry->url)) {
        refuse_download("from", entry->url);
        return 2;
    }
    return 0;
}
