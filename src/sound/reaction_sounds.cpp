/*
 * Turns what changes on the fighters from frame to frame (limb speed, injury, ground contact, head
 * damage, blood) into sounds. Each frame plays requested sounds first, then each fighter's swoosh
 * or pain and hit or impact, and last head hits and blood. The periodic checks compare a total
 * with the one from their previous check, so they need a call on every frame. The rows last played
 * and the last blood amount are shared by the fighters.
 */
#include "sound/reaction_sounds.h"

#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/state/game_state.h"
#include "core/state/player_slot.h"
#include "sound/sound_effects.h"

#include <cmath>

// Rows in these tables run from the highest threshold down, because the lookup takes the first one
// the value exceeds. The row with sound -1 ends the table.
const sound_threshold splash_sounds[] = {
    {42, 2500, 0, 0.5f}, {41, 2000, 0, 0.5f}, {40, 1600, 0, 0.4f}, {39, 1300, 0, 0.3f},
    {38, 1000, 0, 0.2f}, {37, 900, 0, 0.2f},  {36, 800, 0, 0.2f},  {35, 700, 0, 0.2f},
    {34, 600, 0, 0.1f},  {-1, 0, 0, 0},
};

const sound_threshold hit_sounds[] = {
    {15, 8000, 1, 1.0f}, {14, 4000, 1, 1.0f}, {13, 2000, 0, 1.0f},
    {12, 1000, 0, 1.0f}, {11, 500, 0, 0.5f},  {-1, 0, 0, 0},
};

const sound_threshold pain_sounds[] = {
    {7, 100000, 0, 1.0f}, {6, 80000, 0, 1.0f}, {5, 50000, 0, 1.0f},
    {4, 10000, 0, 1.0f},  {3, 3200, 0, 0.5f},  {2, 2500, 0, 0.3f},
    {1, 1200, 0, 0.3f},   {0, 800, 0, 0.3f},   {-1, 0, 0, 0},
};

const sound_threshold impact_sounds[] = {
    {17, 50, 1, 1.0f}, {16, 20, 0, 1.0f}, {19, 10, 0, 1.0f}, {18, 5, 0, 0.2f},
    {21, 3, 0, 0.2f},  {20, 2, 0, 0.2f},  {-1, 0, 0, 0},
};

namespace {

// Hits play on the channel of the fighter's own index, so fighter 0's hits share channel 0 with
// the impacts.
enum {
    REQUEST_CHANNEL = 6,
    SPLASH_CHANNEL = 6,
    IMPACT_CHANNEL = 0,
    HEAD_CHANNEL = 4,
    LIMB_CHANNEL_BASE = 2, // swooshes and pain: fighter i's channel is i + 2
    REQUEST_BACKLOG_MAX = 10,
    SOUND_SWOOSH_HAND = 23,
    SOUND_SWOOSH_FOOT = 24,
    SOUND_HEAD_LIGHT = 8,
    SOUND_HEAD_MEDIUM = 9,
    SOUND_HEAD_HARD = 10,
};

// How often each check runs, in match frames.
enum {
    SWOOSH_PERIOD = 10,
    PAIN_PERIOD = 20,
    HIT_PERIOD = 3,
    IMPACT_PERIOD = 2,
    SPLASH_PERIOD = 4,
    FIRST_FRAME = 1, // the choice state starts over here
};

// The limbs whose swing swooshes, in the order they are checked: a later choice wins.
struct swoosh_limb {
    int body;
    int sound;
    double speed; // the summed speed above which it swooshes
};

const swoosh_limb swoosh_limbs[] = {
    {L_FOOT, SOUND_SWOOSH_FOOT, 1000},
    {R_FOOT, SOUND_SWOOSH_FOOT, 1000},
    {L_HAND, SOUND_SWOOSH_HAND, 1500},
    {R_HAND, SOUND_SWOOSH_HAND, 1500},
};

// A window's speed sum to a swing speed.
constexpr double SWOOSH_SCALE = 16.666666521794266;
constexpr double IMPACT_SCALE = 0.5;

// A splash after a dry spell sounds louder.
constexpr double FIRST_SPLASH_AMOUNT = 10;
constexpr double FIRST_SPLASH_BONUS = 100;

// Head hits by the head damage gathered in a hit period, hardest first.
struct head_hit {
    double damage;
    int sound;
    int interrupt;
};

const head_hit head_hits[] = {
    {100, SOUND_HEAD_HARD, SOUND_INTERRUPT},
    {30, SOUND_HEAD_MEDIUM, SOUND_INTERRUPT},
    {5, SOUND_HEAD_LIGHT, SOUND_WAIT},
};

// The rows played last, never played twice in a row, and the blood seen by the last splash
// check.
int last_impact_row = NO_SOUND_ROW;
int last_pain_row = NO_SOUND_ROW;
double last_blood_amount = 0;

bool every(int frame, int period) {
    return frame % period == 0;
}

double speed_of(dBodyID body) {
    if (!body) return 0;
    const dReal *v = dBodyGetLinearVel(body);
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// 1 when a swoosh played.
int play_swoosh_sounds(player_slot *p, int channel, int frame) {
    int chosen = -1;
    for (int limb = 0; limb < 4; ++limb) {
        p->limb_speed[limb] += speed_of(p->bodies[swoosh_limbs[limb].body]);
        if (!every(frame, SWOOSH_PERIOD)) continue;
        // The gain over the previous window counts, not the speed itself, so a limb that stays
        // fast is silent. Sums of 5 and then 70 give 65 * 16.67 = 1083: enough for a foot (1000),
        // not for a hand (1500).
        double swing = (p->limb_speed[limb] - p->limb_speed_prev[limb]) * SWOOSH_SCALE;
        if (swing > swoosh_limbs[limb].speed) chosen = swoosh_limbs[limb].sound;
        p->limb_speed_prev[limb] = p->limb_speed[limb];
        p->limb_speed[limb] = 0;
    }
    if (chosen < 0) return 0;
    sound_play(channel, chosen, SOUND_INTERRUPT, 1.0f, SOUND_ONCE, SOUND_LOGGED);
    return 1;
}

void play_pain_sounds(player_slot *p, int channel, int frame) {
    if (!every(frame, PAIN_PERIOD)) return;
    int row = play_threshold_sound(channel, last_pain_row, p->injury - p->injury_snapshot_20,
                                   pain_sounds, SOUND_ONCE, SOUND_LOGGED);
    // A silent check keeps the old row, which stays blocked until a different row plays.
    if (row != NO_SOUND_ROW) last_pain_row = row;
    p->injury_snapshot_20 = p->injury;
}

// The row that played, or NO_SOUND_ROW.
int play_hit_sounds(player_slot *p, int channel, int frame) {
    if (!every(frame, HIT_PERIOD)) return NO_SOUND_ROW;
    double rise = p->injury - p->injury_snapshot_3;
    p->injury_snapshot_3 = p->injury;
    return play_threshold_sound(channel, NO_SOUND_ROW, rise, hit_sounds, SOUND_ONCE, SOUND_LOGGED);
}

void play_impact_sounds(player_slot *p, int frame) {
    if (!every(frame, IMPACT_PERIOD)) return;
    // An impulse of 50 after 20 gives 30 * 0.5 = 15, which picks row 2, sound 19. Steady contact
    // gives about 0 and no sound.
    double value = (p->ground_impulse - p->ground_impulse_prev) * IMPACT_SCALE;
    int row = play_threshold_sound(IMPACT_CHANNEL, last_impact_row, value, impact_sounds,
                                   SOUND_ONCE, SOUND_LOGGED);
    if (row != NO_SOUND_ROW) last_impact_row = row;
    p->ground_impulse_prev = p->ground_impulse;
    p->ground_impulse = 0;
}

// 1 when a head hit played.
int play_head_hit(player_slot *p) {
    double damage = p->head_impact - p->head_impact_snapshot;
    p->head_impact_snapshot = p->head_impact;
    for (const head_hit &hit : head_hits) {
        // The bound itself is not enough: damage of exactly 30 gets the light sound.
        if (damage <= hit.damage) continue;
        sound_play(HEAD_CHANNEL, hit.sound, hit.interrupt, 1.0f, SOUND_ONCE, SOUND_LOGGED);
        return 1;
    }
    return 0;
}

// Fighter 1 first; fighter 0 only when fighter 1's head was not hit.
void play_head_hit_sounds(int frame) {
    if (!every(frame, HIT_PERIOD)) return;
    // Returning early leaves fighter 0's snapshot untaken, so its head damage carries into the
    // next check.
    for (int i = FIGHTER_COUNT - 1; i >= 0; --i)
        if (play_head_hit(get_player(i))) return;
}

void play_blood_splash(int frame) {
    if (!every(frame, SPLASH_PERIOD)) return;
    double amount = get_blood_amount();
    double value = amount - last_blood_amount;
    // An amount of 550 after none becomes 650 and passes the 600 row; without the bonus it would
    // be silent.
    if (last_blood_amount == 0 && amount > FIRST_SPLASH_AMOUNT) value += FIRST_SPLASH_BONUS;
    play_threshold_sound(SPLASH_CHANNEL, NO_SOUND_ROW, value, splash_sounds, SOUND_ONCE,
                         SOUND_LOGGED);
    last_blood_amount = amount;
    set_blood_amount(0);
}

// A match's first frame: no row played yet (so the first hard impact is heard), no blood
// seen.
void start_over() {
    last_impact_row = NO_SOUND_ROW;
    last_pain_row = NO_SOUND_ROW;
    last_blood_amount = 0;
    set_blood_amount(0);
}

} // namespace

int play_threshold_sound(int channel, int skip, double value, const sound_threshold *table,
                         int loop, int log) {
    if (value < 1) return NO_SOUND_ROW;
    for (int row = 0; table[row].sound >= 0; ++row) {
        if (!(table[row].threshold < value)) continue;
        // The search ends here instead of going on to a softer row. With pain row 5 played last, a
        // rise of 3000 passes 2500, picks row 5 again and plays nothing.
        if (row == skip) return NO_SOUND_ROW;
        sound_play(channel, table[row].sound, table[row].interrupt, table[row].volume, loop, log);
        return row;
    }
    return NO_SOUND_ROW;
}

void play_requested_sounds() {
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        player_slot *p = get_player(i);
        if (p->sound_requests == p->played_sounds) continue;
        // One sound answers all waiting requests: requested_sound for a backlog of up to 10,
        // SOUND_SLOWDOWN beyond that.
        int sound = p->sound_requests - p->played_sounds > REQUEST_BACKLOG_MAX ? SOUND_SLOWDOWN
                                                                               : p->requested_sound;
        sound_play(REQUEST_CHANNEL, sound, SOUND_INTERRUPT, 1.0f, SOUND_ONCE, SOUND_LOGGED);
        p->played_sounds = p->sound_requests;
    }
}

void play_reaction_sounds(game_state *game) {
    // Ghost mode also leaves the sums and snapshots as they are, and a first frame in it does not
    // start over.
    if (game->ghost_mode != GHOST_OFF) return;
    int frame = game->frame_counter;
    if (frame == FIRST_FRAME) start_over();
    play_requested_sounds();
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        player_slot *p = get_player(i);
        // Both checks fall due on frames divisible by 20. A swoosh then skips the pain check and
        // its injury snapshot, so that rise still counts at the next one.
        if (!play_swoosh_sounds(p, LIMB_CHANNEL_BASE + i, frame))
            play_pain_sounds(p, LIMB_CHANNEL_BASE + i, frame);
        // When a hit plays on a frame where the impact check is due too, ground_impulse is not
        // cleared and goes into the next impact check.
        if (play_hit_sounds(p, i, frame) == NO_SOUND_ROW) play_impact_sounds(p, frame);
    }
    play_head_hit_sounds(frame);
    play_blood_splash(frame);
}
