/*
 * Reads a file in 64 KiB chunks, so its size needn't be known beforehand.
 */
#include "render/assets/image_file.h"

#include <cstdio>

int read_image_file(const char *path, std::vector<uint8_t> *data) {
    data->clear();
    std::FILE *file = std::fopen(path, "rb");
    if (!file) return IMAGE_FILE_MISSING;
    uint8_t chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        data->insert(data->end(), chunk, chunk + got);
    // fread gives 0 both at the end and on an error; ferror separates them and must be asked
    // before fclose.
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (!failed) return IMAGE_FILE_READ;
    std::fprintf(stderr, "%s could not be read\n", path);
    data->clear();
    return IMAGE_FILE_BAD_READ;
}
