/*
 * Keeps the blood stains of the floor in one atlas texture, divided into square slots. A floor
 * cell and a colour together make a patch, which owns one slot; a splat is cut into a piece for
 * each cell it touches and queued in pending. draw_stains adds the queued pieces to the atlas and
 * then draws the patches on the floor with their slots as texture. init_floor_patches must run
 * before the first splat, since it places the slots. The patch map and the holders mirror each
 * other and have to change together.
 */
#include "render/shader/floor_stains.h"

#include "core/base/ranmar.h"
#include "platform/options.h"
#include "render/shader/render_targets.h"
#include "render/shader/shader_programs.h"
#include "render/shader/uniforms.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Shifts cell numbers so that negative ones down to -16384 also fit an unsigned 16-bit half of the
// code.
constexpr int CELL_CODE_BIAS = 16384;
constexpr uint32_t CELL_CODE_MASK = 0xffff;
constexpr float SLOT_STEP = 1.0f / ATLAS_SLOTS_PER_SIDE;
// Adding SLOT_STEP again and again leaves a small rounding error, so the end of a row is met
// within this margin and not by equality.
constexpr float SLOT_FILL_TOLERANCE = 0.001f;
constexpr float ATLAS_PER_WORLD = SLOT_STEP / FLOOR_CELL_SIDE; // 0.0651042
// Draws the floor's texture coordinates in from the slot's edge, so that filtering does not pick
// up the neighbouring slot's stain.
constexpr float SLOT_INSET = 1.0f / 2048;
constexpr float SPLAT_HALF_SIDE = 1.3f; // of the radius
// Splat coordinates from atlas offsets: 7.68 = 0.5 / 0.0651042, so the square's edge lies at
// 0.5 in them.
constexpr float SPLAT_SCALE = 7.68f;
constexpr float SPLAT_OFFSET = 0.03f; // the stain program's second sample
constexpr float ATLAS_DEPTH = 0.5f;

// The splashes: the velocity's share in the splat's stretch, at most 2 long.
constexpr float SPLASH_STRETCH = 0.2f;
constexpr float SPLASH_STRETCH_MAX = 2;
constexpr float SPLASH_GROWTH = 0.5f; // of the stretch's length, in the radius
constexpr float SPLASH_SPLAT_RADIUS = 1.2f;
constexpr int SPLASH_DROPLETS = 8;
constexpr float DROPLET_SPREAD = 2.5f;
constexpr float DROPLET_STRETCH = 2;
constexpr float DROPLET_RADIUS = 0.4f;

// Two colours in one cell are two keys and take two slots. Sorting by colour first puts patches of
// one colour next to each other in the vertex list.
struct floor_patch_key {
    uint32_t cell, color;
    bool operator<(const floor_patch_key &o) const {
        return color != o.color ? color < o.color : cell < o.cell;
    }
};
struct floor_patch {
    int id;
    int i, j; // the cell
};
struct patch_holder {
    bool used;
    floor_patch_key key;
};

std::map<floor_patch_key, floor_patch> patches;
// Ids start at 1, so entry 0 stays unused and the largest id, FLOOR_PATCH_CAPACITY, must be below
// ATLAS_SLOT_COUNT.
patch_holder holders[ATLAS_SLOT_COUNT]; // by id: the key that holds it
// The id given out last, or 0 when none has been.
int counter;
float slots[ATLAS_SLOT_COUNT][2];
std::vector<floor_patch_vertex> patch_vertices;
bool patches_changed; // the list is rebuilt when it is next read, once for many new patches
// The splats wait here until the next draw_stains empties the list. It grows with them rather
// than holding a fixed 128 entries: one splash alone adds at least 54 vertices (nine splats,
// six in each cell a splat covers) and a hard hit lands several in one frame, so a fixed list
// would drop stains.
std::vector<pending_stain_vertex> pending;

int32_t option(int index) {
    return option_table[index].value;
}

// The next id, 1 again past the last, forgetting the patch that held it.
int take_patch_id() {
    // Ids are handed out in a ring: after the last one the next patch takes id 1, and with it the
    // slot of the oldest patch.
    if (counter >= FLOOR_PATCH_CAPACITY) {
        std::fputs("Floor patch buffer overflow\n", stderr);
        counter = 0;
    }
    const int id = ++counter;
    // The old patch has to leave the map here, or two patches would show the same slot.
    if (holders[id].used) patches.erase(holders[id].key);
    holders[id] = {false, {0, 0}};
    return id;
}

// The patch of cell (i, j) in colour; *created set when it is new.
const floor_patch &patch_of(int i, int j, uint32_t color, bool *created) {
    // created is only ever set to true, so a caller can pass one flag through many cells, having
    // cleared it first. The reference stays good while other patches are added, as std::map does
    // not move its elements, but not once its own id is taken again.
    const floor_patch_key key = {floor_cell_code(i, j), color};
    auto found = patches.find(key);
    if (found != patches.end()) return found->second;
    const int id = take_patch_id();
    holders[id] = {true, key};
    *created = true;
    return patches.emplace(key, floor_patch{id, i, j}).first->second;
}

// Appends the splat's square [centre - h, centre + h], clipped to the patch's slot.
void append_splat_part(const floor_patch &p, const float centre[3], const float direction[3],
                       float h) {
    const float *slot = slots[p.id];
    const float origin[2] = {FLOOR_CELL_SIDE * p.i, FLOOR_CELL_SIDE * p.j};
    float middle[2], low[2], high[2];
    for (int a = 0; a < 2; ++a) {
        // The centre is measured from this cell's corner and may fall outside the slot when the
        // splat spills over from a neighbour.
        middle[a] = slot[a] + (centre[a] - origin[a]) * ATLAS_PER_WORLD;
        low[a] = std::fmax(middle[a] - h * ATLAS_PER_WORLD, slot[a]);
        high[a] = std::fmin(middle[a] + h * ATLAS_PER_WORLD, slot[a] + SLOT_STEP);
        // A square that merely touches the cell's edge has no area here and adds no vertices,
        // though its patch has been made by then.
        if (!(low[a] < high[a])) return;
    }
    const float corners[PATCH_VERTEX_COUNT][2] = {
        {low[0], low[1]}, {high[0], low[1]},  {high[0], high[1]},
        {low[0], low[1]}, {high[0], high[1]}, {low[0], high[1]},
    };
    for (const float *c : corners) {
        pending_stain_vertex v;
        for (int a = 0; a < 2; ++a) {
            // The atlas runs from 0 to 1 and clip space from -1 to 1, so a corner at 0.25 goes to
            // -0.5.
            v.clip[a] = 2 * c[a] - 1;
            // Measured from the true centre and not from the clipped square, so the pieces in
            // neighbouring cells join into one splat. An uncut edge comes out at 0.5 for every h.
            v.splat[a] = (c[a] - middle[a]) * SPLAT_SCALE / h;
        }
        v.clip[2] = ATLAS_DEPTH;
        v.splat[2] = SPLAT_OFFSET;
        for (int a = 0; a < 3; ++a) v.direction[a] = direction[a];
        pending.push_back(v);
    }
}

void write_patch(const floor_patch_key &key, const floor_patch &p, floor_patch_vertex *out) {
    // Both edges are computed from whole cell numbers, so a cell's far edge is exactly its
    // neighbour's near edge and no gap opens between patches.
    const float x0 = FLOOR_CELL_SIDE * p.i, x1 = FLOOR_CELL_SIDE * (p.i + 1);
    const float y0 = FLOOR_CELL_SIDE * p.j, y1 = FLOOR_CELL_SIDE * (p.j + 1);
    const float *slot = slots[p.id];
    const float u0 = slot[0] + SLOT_INSET, u1 = slot[0] + SLOT_STEP - SLOT_INSET;
    const float v0 = slot[1] + SLOT_INSET, v1 = slot[1] + SLOT_STEP - SLOT_INSET;
    const float corners[PATCH_VERTEX_COUNT][4] = {
        {x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
        {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1},
    };
    for (int k = 0; k < PATCH_VERTEX_COUNT; ++k) {
        floor_patch_vertex &v = out[k];
        v.position[0] = corners[k][0];
        v.position[1] = corners[k][1];
        v.position[2] = 0;
        // Unpacks the colour from the lowest byte up: 0x030201 becomes 1, 2, 3.
        for (int c = 0; c < 3; ++c) v.color[c] = static_cast<uint8_t>(key.color >> (8 * c));
        v.color[3] = 255;
        v.atlas[0] = corners[k][2];
        v.atlas[1] = corners[k][3];
    }
}

// The pending splats into the atlas, added up: their position in clip coordinates, splat
// coordinates on unit 0 and direction on unit 1.
void draw_pending_splats() {
    // When the atlas cannot be bound the list is kept, and the splats wait for the next draw.
    if (pending.empty() || bind_render_target(stain_target_index()) != 0) return;
    // The vertices are already in clip space, so both matrices are set to identity for the draw
    // and restored after it.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Plain addition, so a new splat builds on what the slot already holds.
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(get_program_slots().prog_stain);
    glColor4f(1, 0.3f, 0.2f, 1);
    const pending_stain_vertex &first = pending.front();
    constexpr int stride = sizeof(pending_stain_vertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The pointers lead straight into the vector, so nothing may be added to it before
    // glDrawArrays. They count as addresses only while no vertex buffer is bound.
    glVertexPointer(3, GL_FLOAT, stride, first.clip);
    glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(3, GL_FLOAT, stride, first.direction);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(3, GL_FLOAT, stride, first.splat);
    glDrawArrays(GL_TRIANGLES, 0, pending_stain_vertex_count());
    glClientActiveTexture(GL_TEXTURE1);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // The model-view matrix is still the current one here, so it is popped first and the
    // projection after it; the function ends in model-view mode.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    bind_render_target(WINDOW_TARGET);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glUseProgram(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    pending.clear();
}

// The patches on the floor, each showing its atlas slot.
void draw_patches() {
    const render_target *atlas = get_render_target(stain_target_index());
    // The count is asked for first because it also rebuilds an outdated list. Only when it is not
    // zero may front() be taken below.
    if (floor_patch_vertex_count() == 0 || !atlas) return;
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    const floor_patch_vertex &first = patch_vertices.front();
    constexpr int stride = sizeof(floor_patch_vertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, first.position);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, first.color);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, first.atlas);
    glDisable(GL_BLEND);
    const unsigned program = get_program_slots().prog_staincopy;
    glUseProgram(program);
    set_uniform_1i(program, "texture0", 0);
    bind_texture_unit(0, atlas->texture);
    glColor4f(1, 0, 0, 1);
    glDrawArrays(GL_TRIANGLES, 0, floor_patch_vertex_count());
    glUseProgram(0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace

// Packs both cell numbers into one key, i in the low half and j in the high: cell (0, 0) gives
// 0x40004000 and (-1, 2) gives 0x40023fff. The mask keeps an i outside the range from spilling
// into j's half.
uint32_t floor_cell_code(int i, int j) {
    return (static_cast<uint32_t>(i + CELL_CODE_BIAS) & CELL_CODE_MASK) |
           (static_cast<uint32_t>(j + CELL_CODE_BIAS) << 16);
}

int floor_cell_of(float coordinate) {
    // Rounded down and not toward zero: a coordinate just below 0 belongs to cell -1, where a
    // plain cast would put it in cell 0.
    return static_cast<int>(std::floor(coordinate / FLOOR_CELL_SIDE));
}

// Lays the slots out row by row, u running fastest. When the slot count fills the square exactly,
// v ends at 1; anything else is reported.
void init_floor_patches() {
    float u = 0, v = 0;
    for (float *slot : slots) {
        slot[0] = u;
        slot[1] = v;
        u += SLOT_STEP;
        if (u > 1 - SLOT_FILL_TOLERANCE) {
            u = 0;
            v += SLOT_STEP;
        }
    }
    if (std::fabs(v - 1) > SLOT_FILL_TOLERANCE) std::fputs("init_floor_patches bug\n", stderr);
}

const float *atlas_slot(int k) {
    return slots[k];
}

void add_stain_splash(const float position[3], const float velocity[3], float size,
                      const float color[3]) {
    float d[3];
    for (int a = 0; a < 3; ++a) d[a] = SPLASH_STRETCH * velocity[a];
    // The vertical speed counts in the length but not in the direction, so a blow straight down
    // makes a larger, round stain. A velocity of (0, 0, -10) gives length 2, no direction and a
    // radius of 2 * size.
    float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Shortens the stretch but keeps its direction: a speed of 20 gives 4, which is halved to 2.
    if (length > SPLASH_STRETCH_MAX) {
        for (float &x : d) x *= SPLASH_STRETCH_MAX / length;
        length = SPLASH_STRETCH_MAX;
    }
    const float r = (SPLASH_GROWTH * length + 1) * size;
    const float splat_direction[3] = {d[0], d[1], 0};
    add_stain_splat(position, splat_direction, SPLASH_SPLAT_RADIUS * r, color);
    ranmar &random = ranmar_of_run();
    for (int k = 0; k < SPLASH_DROPLETS; ++k) {
        // Each droplet takes two numbers from the run's shared generator, u before v. Changing
        // their number or order changes everything drawn from it afterwards.
        const float u = ranmar_next(random) - 0.5f;
        const float v = ranmar_next(random) - 0.5f;
        // The droplets scatter up to 1.25 r to either side of a point moved 2.5 r * d along the
        // splash, so a fast splash throws them well ahead of its main splat.
        const float at[3] = {position[0] + DROPLET_SPREAD * r * (u + d[0]),
                             position[1] + DROPLET_SPREAD * r * (v + d[1]), position[2]};
        const float direction[3] = {DROPLET_STRETCH * (u + d[0]), DROPLET_STRETCH * (v + d[1]), 0};
        add_stain_splat(at, direction, DROPLET_RADIUS * r, color);
    }
}

void add_stain_splat(const float centre[3], const float direction[3], float radius,
                     const float color[3]) {
    const uint32_t packed = pack_color_int(color[0], color[1], color[2]);
    const float h = SPLAT_HALF_SIDE * radius;
    if (!(h > 0)) return; // no square to splat (and no division by its size)
    // The range of cells under the square; a splat on a cell corner touches four of them and is
    // queued once for each.
    const int i0 = floor_cell_of(centre[0] - h), i1 = floor_cell_of(centre[0] + h);
    const int j0 = floor_cell_of(centre[1] - h), j1 = floor_cell_of(centre[1] + h);
    bool created = false;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            append_splat_part(patch_of(i, j, packed, &created), centre, direction, h);
    // A splat on known patches changes only the atlas, so the vertex list is rebuilt just when a
    // patch was added.
    if (created) patches_changed = true;
}

// The id is also the patch's atlas slot; 0 means there is no such patch.
int floor_patch_id(uint32_t cell, uint32_t color) {
    auto found = patches.find({cell, color});
    return found == patches.end() ? 0 : found->second.id;
}

int floor_patch_count() {
    return static_cast<int>(patches.size());
}

int floor_patch_counter() {
    return counter;
}

void rebuild_floor_patches() {
    patches_changed = false;
    patch_vertices.assign(patches.size() * PATCH_VERTEX_COUNT, floor_patch_vertex{});
    floor_patch_vertex *out = patch_vertices.data();
    for (const auto &[key, p] : patches) {
        write_patch(key, p, out);
        out += PATCH_VERTEX_COUNT;
    }
}

int floor_patch_vertex_count() {
    if (patches_changed) rebuild_floor_patches();
    return static_cast<int>(patch_vertices.size());
}

// The pointer holds until the list is next rebuilt or cleared.
const floor_patch_vertex *floor_patch_vertices() {
    if (patches_changed) rebuild_floor_patches();
    return patch_vertices.data();
}

int pending_stain_vertex_count() {
    return static_cast<int>(pending.size());
}

// Good only until the next splat is added or the list is drawn, since either may move or empty the
// storage.
const pending_stain_vertex *pending_stain_vertices() {
    return pending.data();
}

void draw_stains() {
    if (!option(OPT_BLOODSTAINS)) return;
    // The passes after the floor's find blending on or off as the floor left it.
    const GLboolean blended = glIsEnabled(GL_BLEND);
    // The splats go into the atlas first, so that the patches show them in the same frame.
    draw_pending_splats();
    draw_patches();
    if (blended)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

void clear_blood() {
    if (!option(OPT_SHADERS)) return;
    patches.clear();
    // The holders must be emptied with the map. A key left behind would, when its id came round
    // again, erase a newer patch of the same cell and colour.
    for (patch_holder &h : holders) h = {false, {0, 0}};
    counter = 0;
    patch_vertices.clear();
    patches_changed = false;
    pending.clear();
    // The lists are empty by now even if the atlas cannot be bound; only the clearing of its image
    // is then left out.
    if (bind_render_target(stain_target_index()) != 0) return;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    bind_render_target(WINDOW_TARGET);
    // The clear colour is left at white with alpha 0, whatever it was before.
    glClearColor(1, 1, 1, 0);
}
