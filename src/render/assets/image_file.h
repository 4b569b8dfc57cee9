// Reading an image file whole into memory for the decoders.
#pragma once

#include <cstdint>
#include <vector>

enum image_file_result {
    IMAGE_FILE_READ = 0,
    IMAGE_FILE_MISSING = 1,  // the file does not open (no line printed: callers try others)
    IMAGE_FILE_BAD_READ = 2, // it opened but could not be read to its end (a line on stderr)
};

// Reads the file at path into data (replacing what it held); an image_file_result.
int read_image_file(const char *path, std::vector<uint8_t> *data);
