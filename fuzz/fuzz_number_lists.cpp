// Feeds arbitrary text to every number-list reader and token reader, and the same bytes read
// as an int32 block to the micro-unit decoders. The destinations are small and exactly as
// large as the readers are told, so AddressSanitizer reports any write past them.
#include "platform/micro_units.h"
#include "platform/number_lists.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void read_text(const char *text) {
    int32_t ints[3];
    parse_int_list(text, 3, ints);
    int32_t pairs[2 * 2];
    parse_int_pairs(text, 2, pairs);
    double doubles[3];
    parse_double_list(text, 3, doubles);
    float floats[3];
    parse_float_list(text, 3, floats);
    double triples[2 * 3];
    parse_double_triples(text, 2, triples);
    double quads[2 * 4];
    parse_double_quads(text, 2, quads);
    double exact[5];
    parse_doubles_n(text, 5, exact);

    // Walk the whole text with each token reader; every successful read moves forward.
    int error = 0;
    int32_t value = 0;
    for (const char *rest = text; !error;) rest = next_int_token(rest, &value, &error);
    error = 0;
    float real = 0;
    for (const char *rest = text; !error;) rest = next_float_token(rest, &real, &error);
}

void read_block(const uint8_t *data, size_t size) {
    std::vector<int32_t> block(size / 4);
    if (!block.empty()) std::memcpy(block.data(), data, block.size() * 4);
    int held = static_cast<int>(block.size());
    const int32_t *list = block.empty() ? nullptr : block.data();
    double vec3[2 * 3];
    micro_to_vec3(list, held, vec3, 2);
    double quat[2 * 4];
    micro_to_quat(list, held, quat, 2);
    double position[3], quaternion[4], angular[3], linear[3];
    for (int k = 0; k < held; k += 13) {
        decode_body_state(list + k, held - k, position, quaternion, angular, linear);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    read_text(text.data());
    read_block(data, size);
    return 0;
}
