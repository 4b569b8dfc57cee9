// Feeds arbitrary text to the mod reader line by line, then checks that the tables it hands
// over hold only what the physics engine can take: sides that fit each shape, positive
// densities, masses and joint radii, non-zero hinge axes and object numbers in range.
#include "core/content/mod_reader.h"
#include "core/state/game_state.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void check_definition(const mod_definition &d) {
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
        for (int b = 0; b < BODY_COUNT; ++b) {
            const body_def &row = d.body_defs[slot][b];
            require(shape_sides_fit(row.shape, row.sides[0], row.sides[1], row.sides[2]));
            require(row.density > 0);
        }
        for (int j = 0; j < JOINT_COUNT; ++j) {
            const joint_def &row = d.joint_defs[slot][j];
            require(row.radius > 0);
            require(row.axis[0] != 0 || row.axis[1] != 0 || row.axis[2] != 0);
            require(row.range[0] >= row.range[1]);
            require(row.dm_threshold >= -1);
        }
    }
    for (const env_object_def &object : d.env_objects) {
        if (!object.defined) continue;
        require(shape_sides_fit(object.shape, object.sides[0], object.sides[1], object.sides[2]));
        require(object.mass > 0);
    }
    for (const env_joint_def &hinge : d.env_joints) {
        if (!hinge.defined) continue;
        require(hinge.object_a >= 0 && hinge.object_a < ENV_OBJECT_COUNT);
        require(hinge.object_b >= 0 && hinge.object_b < ENV_OBJECT_COUNT);
        require(hinge.object_a != hinge.object_b);
        require(d.env_objects[hinge.object_a].defined && d.env_objects[hinge.object_b].defined);
        require(hinge.axis[0] != 0 || hinge.axis[1] != 0 || hinge.axis[2] != 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    reset_game_state();
    // A name the check refuses: open_mod resets the rules, the tables and the parser state
    // and reads nothing, so every input starts from the same state.
    open_mod("");
    reset_mod_tables();
    std::string text(reinterpret_cast<const char *>(data), size);
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        parse_mod_cmd(text.substr(start, end - start).c_str());
        start = end + 1;
    }
    check_definition(*hookup_mod_tables());
    return 0;
}
