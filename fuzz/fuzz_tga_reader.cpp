// Feeds arbitrary bytes to the TGA reader as a whole file, with the side limit of a typical
// driver. A decoded image holds exactly width x height pixels of its component count (none for
// an image without pixels), is square with a power-of-two side within the limit, and lays over
// white without a fault; a refused one holds no pixels. The sanitizers catch any read past the
// data.
#include "render/assets/tga_image.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t MAX_SIDE = 16384;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // An exact copy, so that a read one byte past the file is a read past the allocation.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(copy.get(), data, size);
    tga_image image;
    if (decode_tga(copy.get(), size, MAX_SIDE, &image) != 0) {
        require(image.pixels.empty());
        return 0;
    }
    require(image.width == image.height && image.width <= MAX_SIDE);
    require(image.width != 0 && (image.width & (image.width - 1)) == 0);
    if (image.pixels.empty()) return 0;
    require(image.components >= 1 && image.components <= 4);
    require(image.pixels.size() ==
            static_cast<size_t>(image.width) * image.height * image.components);
    flatten_over_white(&image);
    if (image.components == 4)
        for (size_t i = 3; i < image.pixels.size(); i += 4) require(image.pixels[i] == 255);
    return 0;
}
