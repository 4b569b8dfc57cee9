/*
 * Keeps the camera keyframes in a fixed table and turns them into one target and eye per frame.
 * Keys are stored in the order they arrive; build_camera_path sorts them and fills a second table,
 * which get_camera_path_entry reads. A key stored later shows in the path only after the next
 * build. Used slots stay packed from slot 0, and has_camera_keys, key_count and the sort all rely
 * on that.
 */
#include "render/camera/camera_keys.h"

#include "core/base/float_copy.h"
#include "core/base/interp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

camera_key keys[CAMERA_KEY_SLOTS];
camera_path_entry path[CAMERA_PATH_FRAMES];

// Keys in use: those before the first free slot.
int key_count() {
    int n = 0;
    while (n < CAMERA_KEY_SLOTS && keys[n].used) ++n;
    return n;
}

// Value v (0..2 target, 3..5 eye) of a key.
float key_value(const camera_key &key, int v) {
    return v < 3 ? key.target[v] : key.eye[v - 3];
}

} // namespace

int set_camera_key(int frame, const float target[3], const float eye[3]) {
    if (frame < 0 || frame > CAMERA_KEY_LAST_FRAME) {
        std::fprintf(stderr, "invalid keyframe %i\n", frame);
        return 1;
    }
    // Used slots come before the free ones, so a key of the same frame is met and overwritten
    // before a free slot can be taken. That keeps the frames of the used keys distinct.
    for (camera_key &key : keys) {
        if (key.used && key.frame != frame) continue;
        key.used = 1;
        key.frame = frame;
        std::copy(target, target + 3, key.target);
        std::copy(eye, eye + 3, key.eye);
        return 0;
    }
    return 1;
}

int set_camera_key(int frame, const double target[3], const double eye[3]) {
    return set_camera_key(frame, floats<3>(target).v, floats<3>(eye).v);
}

void clear_camera_keys() {
    std::memset(keys, 0, sizeof keys);
    std::memset(path, 0, sizeof path);
}

int has_camera_keys() {
    return keys[0].used;
}

int get_camera_key(int index, int *frame, double target[3], double eye[3]) {
    if (index < 0 || index >= CAMERA_KEY_SLOTS || !keys[index].used) return 1;
    *frame = keys[index].frame;
    std::copy(keys[index].target, keys[index].target + 3, target);
    std::copy(keys[index].eye, keys[index].eye + 3, eye);
    return 0;
}

void build_camera_path() {
    int count = key_count();
    // Only the used slots are sorted: the free ones hold frame 0 and would otherwise move to the
    // front.
    std::sort(keys, keys + count,
              [](const camera_key &a, const camera_key &b) { return a.frame < b.frame; });
    std::memset(path, 0, sizeof path);
    for (int j = 0; j < count; ++j) {
        const camera_key *near[4];
        // With three keys, j = 1 takes keys 1, 2, 2, 2.
        for (int i = 0; i < 4; ++i) near[i] = &keys[std::min(j + i, count - 1)];
        int first = keys[j].frame;
        // Distinct sorted frames make span at least 1, so t never divides by zero. Keys at 10 and
        // 20 give span 10, and frame 13 gets t = 0.3. The last key fills just its own frame, or
        // nothing at frame 2048, which is past the table.
        int span = j + 1 < count ? keys[j + 1].frame - first : 1;
        for (int k = 0; k < span && first + k < CAMERA_PATH_FRAMES; ++k) {
            camera_path_entry &entry = path[first + k];
            float t = static_cast<float>(k) / span;
            for (int v = 0; v < 6; ++v) {
                float value = interp_cubic4(key_value(*near[0], v), key_value(*near[1], v),
                                            key_value(*near[2], v), key_value(*near[3], v), t);
                (v < 3 ? entry.target[v] : entry.eye[v - 3]) = value;
            }
            entry.used = 1;
        }
    }
}

int get_camera_path_entry(int frame, float target[3], float eye[3]) {
    if (frame < 0 || frame >= CAMERA_PATH_FRAMES || !path[frame].used) return 1;
    std::copy(path[frame].target, path[frame].target + 3, target);
    std::copy(path[frame].eye, path[frame].eye + 3, eye);
    return 0;
}
