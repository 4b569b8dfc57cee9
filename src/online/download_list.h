// The lines of a download list and the checks every download passes.
//
// A line is "URL path MD5-text" ("#" lines are comments; the MD5 text may be left out, and
// the file is then always fetched). Its address must be https (plain http only when the
// content service's setting allows it) and its path one a download may write
// (content_paths.h); anything else is refused with a line on the standard error stream.
#pragma once

constexpr int DOWNLOAD_FIELD_SIZE = 256;
constexpr int DOWNLOAD_MD5_SIZE = 33;

// One request: where from, where to and the digest text (needs_download, content_paths.h;
// empty: always fetched).
struct download_entry {
    char url[DOWNLOAD_FIELD_SIZE];
    char path[DOWNLOAD_FIELD_SIZE];
    char md5[DOWNLOAD_MD5_SIZE];
};

// The address a download may be fetched from.
bool download_address_allowed(const char *url);

// "Refused download <what> <text>" on the standard error stream, the text shown safely.
void refuse_download(const char *what, const char *text);

// One list line: 0 with the entry filled, 1 when the line holds none (comment, too few
// fields), 2 when its address or path is refused (with a line on the standard error
// stream).
int read_download_entry(const char *line, download_entry *entry);
