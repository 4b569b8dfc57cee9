#include "core/content/game_rules.h"

#include "core/state/game_state.h"
#include "platform/paths.h"
#include "platform/string_util.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static_assert(int(RULE_COUNT) == int(RULE_MARK_COUNT), "one set mark per rule");

const rule_key rule_key_table[RULE_COUNT + 1] = {
    {RULE_MOD, "mod", "mo", RULE_TYPE_TEXT},
    {RULE_MATCHFRAMES, "matchframes", "mf", RULE_TYPE_INTEGER},
    {RULE_TURNFRAMES, "turnframes", "tf", RULE_TYPE_INTEGER},
    {RULE_FLAGS, "flags", "fl", RULE_TYPE_INTEGER},
    {RULE_DISMEMBERMENT, "dismemberment", "di", RULE_TYPE_ON_OFF},
    {RULE_FRACTURE, "fracture", "fr", RULE_TYPE_ON_OFF},
    {RULE_DISQUALIFICATION, "disqualification", "dq", RULE_TYPE_ON_OFF},
    {RULE_DQTIMEOUT, "dqtimeout", "dqt", RULE_TYPE_INTEGER},
    {RULE_DQFLAG, "dqflag", "dqf", RULE_TYPE_INTEGER},
    {RULE_DISMEMBERTHRESHOLD, "dismemberthreshold", "dt", RULE_TYPE_INTEGER},
    {RULE_FRACTURETHRESHOLD, "fracturethreshold", "ft", RULE_TYPE_INTEGER},
    // Shares the alias "dt" with dismemberthreshold, which the search meets first.
    {RULE_DOJOTYPE, "dojotype", "dt", RULE_TYPE_INTEGER},
    {RULE_DOJOSIZE, "dojosize", "ds", RULE_TYPE_INTEGER},
    {RULE_ENGAGEDISTANCE, "engagedistance", "ed", RULE_TYPE_INTEGER},
    {RULE_ENGAGEHEIGHT, "engageheight", "eh", RULE_TYPE_INTEGER},
    {RULE_ENGAGEROTATION, "engagerotation", "er", RULE_TYPE_INTEGER},
    {RULE_ENGAGESPACE, "engagespace", "es", RULE_TYPE_INTEGER},
    {RULE_ENGAGEPLAYERPOS, "engageplayerpos", "pp", RULE_TYPE_TEXT},
    {RULE_ENGAGEPLAYERROT, "engageplayerrot", "pr", RULE_TYPE_TEXT},
    {RULE_DAMAGE, "damage", "da", RULE_TYPE_INTEGER},
    {RULE_GRAVITY, "gravity", "gr", RULE_TYPE_TEXT},
    {RULE_SUMO, "sumo", "su", RULE_TYPE_ON_OFF},
    {RULE_RPG, "rpg", "rp", RULE_TYPE_INTEGER},
    {RULE_DEFAULT, "default", "de", RULE_TYPE_TEXT},
    {RULE_DESC, "desc", "des", RULE_TYPE_TEXT},
    {RULE_MOTD, "motd", "mot", RULE_TYPE_TEXT},
    {RULE_BALANCE, "balance", "bal", RULE_TYPE_INTEGER},
    {RULE_MAXCLIENTS, "maxclients", "mc", RULE_TYPE_INTEGER},
    {RULE_MINBELT, "minbelt", "min", RULE_TYPE_INTEGER},
    {RULE_MAXBELT, "maxbelt", "max", RULE_TYPE_INTEGER},
    {RULE_QUEUEJUMP, "queuejump", "qj", RULE_TYPE_INTEGER},
    {RULE_REACTIONTIME, "reactiontime", "re", RULE_TYPE_INTEGER},
    {-1, nullptr, nullptr, 0},
};

namespace {

game_rules live_rules;
game_rules freeplay_rules;
game_rules newgame_rules;
game_rules multiplayer_rules;
int32_t newgame_given[RULE_COUNT];

const char mod_dir[] = "data/mod";
const float default_gravity[3] = {0, 0, -9.82f};

} // namespace

game_rules *get_live_rules() {
    return &live_rules;
}
game_rules *get_freeplay_rules() {
    return &freeplay_rules;
}
game_rules *get_newgame_rules() {
    return &newgame_rules;
}
game_rules *get_multiplayer_rules() {
    return &multiplayer_rules;
}
int32_t *get_newgame_given() {
    return newgame_given;
}

int find_rule_id(const char *key) {
    if (!key) return -1;
    for (const rule_key *row = rule_key_table; row->key; ++row)
        if (std::strcmp(row->key, key) == 0 || std::strcmp(row->alias, key) == 0) return row->id;
    return -1;
}

namespace {

bool is_server_setting(int id) {
    return id >= RULE_DESC && id <= RULE_QUEUEJUMP;
}

// Decimal like atoi, in a range far wider than int32 (strtoll stops at its own limits), so
// that a number beyond int32 can be told apart.
long long read_wide_int(const char *text) {
    return std::strtoll(text, nullptr, 10);
}

bool fits_int32(long long value) {
    return value >= INT32_MIN && value <= INT32_MAX;
}

// Decimal like atoi, clamped to the int32 range.
int32_t read_int(const char *text) {
    long long value = read_wide_int(text);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The fighters a record places: its players count, or 2 when that is outside 1..2.
int fighter_count(const game_rules *rules) {
    return rules->players >= 1 && rules->players <= 2 ? rules->players : 2;
}

// The next comma-separated item at *cursor, empty items skipped, with *cursor moved past
// it; null at the end of the text. An item ends at its comma, which the number readers stop
// at, so items are read in place.
const char *next_item(const char **cursor) {
    const char *p = *cursor;
    while (*p == ',') ++p;
    if (!*p) {
        *cursor = p;
        return nullptr;
    }
    const char *start = p;
    while (*p && *p != ',') ++p;
    *cursor = p;
    return start;
}

// Hands each of the first limit items of text to take with its index (take(index, item)):
// the count of all the text's items. The one walk of the list readers and their fit checks.
template <typename Take> int for_each_item(const char *text, int limit, Take &&take) {
    int items = 0;
    const char *cursor = text;
    while (const char *item = next_item(&cursor)) {
        if (items < limit) take(items, item);
        ++items;
    }
    return items;
}

// The turn list without the game state's hint: what a record alone needs.
void fill_turnframes(const char *text, game_rules *rules) {
    n_strncpyz(rules->turnframes_text, text ? text : "", sizeof rules->turnframes_text);
    int count =
        for_each_item(rules->turnframes_text, TURNFRAMES_MAX, [rules](int index, const char *item) {
            int32_t frames = read_int(item);
            rules->turnframes[index] = frames < 1 ? 1 : frames;
        });
    if (count > TURNFRAMES_MAX) count = TURNFRAMES_MAX;
    if (count == 0) rules->turnframes[count++] = 1;
    rules->turnframes_count = count;
    // Entries past the count stay zero, so equal lists give equal records.
    std::memset(rules->turnframes + count, 0,
                sizeof rules->turnframes[0] * (TURNFRAMES_MAX - count));
}

} // namespace

void parse_turnframes(const char *text, game_rules *rules) {
    fill_turnframes(text, rules);
    get_game_state()->first_turn_length = rules->turnframes[0];
}

namespace {

// Reads the comma-separated values of text into the fighters' x, y, z in order through store
// (index = fighter * 3 + axis), keeping the text in engage_text. True when the text held
// exactly three values for every fighter.
bool read_engage_list(const char *text, game_rules *rules,
                      void (*store)(game_rules *, int index, const char *item)) {
    n_strncpyz(rules->engage_text, text ? text : "", sizeof rules->engage_text);
    rules->players = fighter_count(rules);
    int wanted = rules->players * 3;
    int items =
        for_each_item(rules->engage_text, wanted,
                      [rules, store](int index, const char *item) { store(rules, index, item); });
    return items == wanted;
}

void store_position(game_rules *rules, int index, const char *item) {
    rules->engage_pos[index / 3][index % 3] = std::strtof(item, nullptr);
}

void store_rotation(game_rules *rules, int index, const char *item) {
    rules->engage_rot[index / 3][index % 3] = read_int(item);
}

} // namespace

void parse_engage_positions(const char *text, game_rules *rules) {
    rules->engage_set = read_engage_list(text, rules, store_position) ? 1 : 0;
}

void parse_engage_rotations(const char *text, game_rules *rules) {
    if (!read_engage_list(text, rules, store_rotation)) rules->engage_set = 0;
}

int parse_engage_values(const char *payload, int fighter, game_rules *rules) {
    if (!payload || fighter < 0 || fighter > 1) return 0;
    rules->engage_set = 1;
    float *pos = rules->engage_pos[fighter];
    int32_t *rot = rules->engage_rot[fighter];
    int read = std::sscanf(payload, "%f %f %f %i %i %i", &pos[0], &pos[1], &pos[2], &rot[0],
                           &rot[1], &rot[2]);
    return read < 0 ? 0 : read;
}

namespace {

// Up to three blank-separated numbers of text into read: how many were read (0..3).
int read_gravity_numbers(const char *text, float read[3]) {
    int count = std::sscanf(text, "%f %f %f", &read[0], &read[1], &read[2]);
    return count < 0 ? 0 : count;
}

// Three numbers are the gravity; fewer give the built-in one.
void read_gravity(const char *text, float gravity[3]) {
    float read[3];
    if (read_gravity_numbers(text, read) < 3) std::memcpy(read, default_gravity, sizeof read);
    std::memcpy(gravity, read, sizeof read);
}

// A mod name is taken when it is "classic" or a plain name; from outside, the file must also
// exist under "data/mod/", and the name is stored as the file is named there.
int take_mod(const char *name, game_rules *rules, rule_source source) {
    char path[RULE_TEXT_SIZE];
    if (std::strcmp(name, "classic") != 0) {
        if (!check_plain_name(name, MK_FILE_NAME_MAX, "mod name")) return 1;
        if (source == RULE_FROM_OUTSIDE) {
            if (resolve_data_file(mod_dir, name, path, sizeof path) != 0) return 1;
            name = path + sizeof mod_dir; // past "data/mod/"
        }
    }
    n_strncpyz(rules->mod, name, sizeof rules->mod);
    return 0;
}

// The integer field that a rule id reads and writes as a plain number, or null.
const int32_t *integer_field(const game_rules *rules, int id) {
    switch (id) {
    case RULE_MATCHFRAMES:
        return &rules->matchframes;
    case RULE_FLAGS:
        return &rules->flags;
    case RULE_DQTIMEOUT:
        return &rules->dqtimeout;
    case RULE_DQFLAG:
        return &rules->dqflag;
    case RULE_DISMEMBERTHRESHOLD:
        return &rules->dismemberthreshold;
    case RULE_FRACTURETHRESHOLD:
        return &rules->fracturethreshold;
    case RULE_DOJOTYPE:
        return &rules->dojotype;
    case RULE_DOJOSIZE:
        return &rules->dojosize;
    case RULE_ENGAGEDISTANCE:
        return &rules->engagedistance;
    case RULE_ENGAGEHEIGHT:
        return &rules->engageheight;
    case RULE_ENGAGEROTATION:
        return &rules->engagerotation;
    case RULE_ENGAGESPACE:
        return &rules->engagespace;
    case RULE_DAMAGE:
        return &rules->damage;
    case RULE_REACTIONTIME:
        return &rules->reactiontime;
    default:
        return nullptr;
    }
}

// The flag bit behind an on/off rule, or 0.
int32_t flag_bit(int id) {
    switch (id) {
    case RULE_DISMEMBERMENT:
        return RULE_FLAG_DISMEMBERMENT;
    case RULE_FRACTURE:
        return RULE_FLAG_FRACTURE;
    case RULE_DISQUALIFICATION:
        return RULE_FLAG_DISQUALIFICATION;
    default:
        return 0;
    }
}

// True when each of the first limit comma-separated items of text passes fits, the items
// that the list parsers store.
bool items_fit(const char *text, int limit, bool (*fits)(const char *item)) {
    bool all_fit = true;
    for_each_item(text, limit,
                  [&all_fit, fits](int, const char *item) { all_fit = all_fit && fits(item); });
    return all_fit;
}

bool int_item_fits(const char *item) {
    return fits_int32(read_wide_int(item));
}

bool turn_length_fits(const char *item) {
    long long frames = read_wide_int(item);
    return fits_int32(frames) && frames >= 1;
}

bool float_item_fits(const char *item) {
    return std::isfinite(std::strtof(item, nullptr));
}

// As read_gravity reads it: three numbers are stored only when all three fit a float; fewer
// give the built-in gravity.
bool gravity_fits(const char *text) {
    float read[3];
    if (read_gravity_numbers(text, read) < 3) return true;
    return std::isfinite(read[0]) && std::isfinite(read[1]) && std::isfinite(read[2]);
}

} // namespace

bool rule_value_fits(int id, const char *value, const game_rules *rules) {
    if (!value || !rules) return false;
    if (integer_field(rules, id) || flag_bit(id) || id == RULE_SUMO) {
        long long number = read_wide_int(value);
        return fits_int32(number) && (id != RULE_MATCHFRAMES || number >= 1);
    }
    switch (id) {
    case RULE_TURNFRAMES:
        return items_fit(value, TURNFRAMES_MAX, turn_length_fits);
    case RULE_ENGAGEPLAYERPOS:
        return items_fit(value, fighter_count(rules) * 3, float_item_fits);
    case RULE_ENGAGEPLAYERROT:
        return items_fit(value, fighter_count(rules) * 3, int_item_fits);
    case RULE_GRAVITY:
        return gravity_fits(value);
    default:
        return true;
    }
}

int apply_rule(int id, const char *value, game_rules *rules, rule_source source) {
    if (!rules) return 1;
    if (!value) value = "";
    if (const int32_t *field = integer_field(rules, id)) {
        *const_cast<int32_t *>(field) = read_int(value);
        return 0;
    }
    if (int32_t bit = flag_bit(id)) {
        if (read_int(value) == 1)
            rules->flags |= bit;
        else
            rules->flags &= ~bit;
        return 0;
    }
    switch (id) {
    case RULE_MOD:
        return take_mod(value, rules, source);
    case RULE_TURNFRAMES:
        parse_turnframes(value, rules);
        return 0;
    case RULE_ENGAGEPLAYERPOS:
        parse_engage_positions(value, rules);
        return 0;
    case RULE_ENGAGEPLAYERROT:
        parse_engage_rotations(value, rules);
        return 0;
    case RULE_GRAVITY:
        read_gravity(value, rules->gravity);
        return 0;
    case RULE_SUMO: {
        int32_t sumo = read_int(value);
        rules->sumo = sumo == 0 || sumo == 1 ? sumo : 0;
        return 0;
    }
    case RULE_RPG:
        // The per-player RPG values are never switched on by a rule text.
        if (source == RULE_FROM_OUTSIDE) rules->rpg = 0;
        return 0;
    case RULE_DEFAULT:
        rules_set_defaults(std::strcmp(value, "multi") == 0 ? 1 : 0, rules);
        return 0;
    default:
        return 1;
    }
}

namespace {

// The rules a "default" statement sets by value, each only while its mark is clear (the
// rest of the defaults it sets outright).
const int marked_default_rules[] = {
    RULE_MATCHFRAMES,
    RULE_TURNFRAMES,
    RULE_ENGAGEDISTANCE,
    RULE_ENGAGEHEIGHT,
    RULE_ENGAGEROTATION,
    RULE_FLAGS,
    RULE_SUMO,
    RULE_DAMAGE,
    RULE_DQTIMEOUT,
    RULE_GRAVITY,
    RULE_DOJOTYPE,
    RULE_DOJOSIZE,
    RULE_DISMEMBERTHRESHOLD,
    RULE_FRACTURETHRESHOLD,
    RULE_RPG,
};

// Copies the value of one of those rules.
void copy_rule_value(int id, const game_rules *from, game_rules *to) {
    if (const int32_t *field = integer_field(from, id)) {
        *const_cast<int32_t *>(integer_field(to, id)) = *field;
        return;
    }
    switch (id) {
    case RULE_TURNFRAMES:
        std::memcpy(to->turnframes, from->turnframes, sizeof to->turnframes);
        to->turnframes_count = from->turnframes_count;
        std::memcpy(to->turnframes_text, from->turnframes_text, sizeof to->turnframes_text);
        break;
    case RULE_GRAVITY:
        std::memcpy(to->gravity, from->gravity, sizeof to->gravity);
        break;
    case RULE_SUMO:
        to->sumo = from->sumo;
        break;
    case RULE_RPG:
        to->rpg = from->rpg;
        break;
    default:
        break;
    }
}

} // namespace

int set_rule(const char *key, const char *value, game_rules *rules) {
    int id = find_rule_id(key);
    if (id < 0) return 1;
    if (is_server_setting(id)) {
        std::fprintf(stderr, "No such option %s\n", key);
        return 1;
    }
    const play_context *context = get_play_context();
    const int32_t *marks =
        context->replay_mode != REPLAY_OFF ? newgame_given : context->rule_set_marks;
    if (marks[id]) return 0;
    if (id != RULE_DEFAULT) {
        apply_rule(id, value, rules, RULE_FROM_OUTSIDE);
        return 0;
    }
    // A mod's "default" line cannot undo what a replay states or the settings remembered.
    const game_rules before = *rules;
    apply_rule(id, value, rules, RULE_FROM_OUTSIDE);
    for (int marked : marked_default_rules)
        if (marks[marked]) copy_rule_value(marked, &before, rules);
    return 0;
}

int set_rule_both(const char *key, const char *value, game_rules *rules) {
    int result = set_rule(key, value, rules);
    if (result == 0) set_rule(key, value, get_newgame_rules());
    return result;
}

void rules_set_defaults(int multi, game_rules *rules) {
    n_strncpyz(rules->mod, "classic", sizeof rules->mod);
    rules->server_value_1 = 0;
    rules->matchframes = multi ? 120 : 500;
    fill_turnframes("10", rules);
    rules->opening_frames = 0;
    rules->opening_turnframes = 0;
    if (multi && rules->reactiontime == 0) rules->reactiontime = 20;
    rules->engagedistance = 100;
    rules->engageheight = 0;
    rules->engagerotation = 0;
    rules->flags =
        multi ? RULE_FLAG_DISMEMBERMENT | RULE_FLAG_DISQUALIFICATION : RULE_FLAG_DISMEMBERMENT;
    rules->sumo = 0;
    rules->damage = 0;
    rules->dqtimeout = 0;
    std::memcpy(rules->gravity, default_gravity, sizeof rules->gravity);
    rules->dojotype = 0;
    rules->dojosize = 0;
    rules->dismemberthreshold = 100;
    rules->fracturethreshold = 0;
    rules->rpg = 0;
    rules->teams = 0;
    rules->server_value_4 = 1;
    rules->players = 2;
}

namespace {

// Appends formatted text to buffer (capacity size), cutting it to fit.
void append_text(char *buffer, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void append_text(char *buffer, size_t size, const char *format, ...) {
    size_t used = std::strlen(buffer);
    if (used + 1 >= size) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer + used, size - used, format, args);
    va_end(args);
}

} // namespace

const char *rule_value_text(int mode, int id, const game_rules *rules) {
    static char text[RULE_TEXT_SIZE];
    text[0] = 0;
    if (const int32_t *field = id == RULE_REACTIONTIME ? nullptr : integer_field(rules, id)) {
        append_text(text, sizeof text, "%i", *field);
        return text;
    }
    if (int32_t bit = flag_bit(id)) {
        append_text(text, sizeof text, "%i", rules->flags & bit ? 1 : 0);
        return text;
    }
    switch (id) {
    case RULE_MOD:
        append_text(text, sizeof text, "%.255s", rules->mod);
        break;
    case RULE_TURNFRAMES: {
        int count = rules->turnframes_count;
        if (count > TURNFRAMES_MAX) count = TURNFRAMES_MAX;
        append_text(text, sizeof text, "%i", rules->turnframes[0]);
        for (int i = 1; i < count; ++i) append_text(text, sizeof text, ",%i", rules->turnframes[i]);
        break;
    }
    case RULE_ENGAGEPLAYERPOS:
        if (rules->engage_set != 1) break;
        for (int f = 0; f < fighter_count(rules); ++f) {
            const float *pos = rules->engage_pos[f];
            append_text(text, sizeof text, f ? ",%.2f,%.2f,%.2f" : "%.2f,%.2f,%.2f", pos[0], pos[1],
                        pos[2]);
        }
        break;
    case RULE_ENGAGEPLAYERROT:
        for (int f = 0; f < fighter_count(rules); ++f) {
            const int32_t *rot = rules->engage_rot[f];
            append_text(text, sizeof text, f ? ",%i,%i,%i" : "%i,%i,%i", rot[0], rot[1], rot[2]);
        }
        break;
    case RULE_GRAVITY:
        append_text(text, sizeof text, "%.2f %.2f %.2f", rules->gravity[0], rules->gravity[1],
                    rules->gravity[2]);
        break;
    case RULE_SUMO:
        append_text(text, sizeof text, "%i", rules->sumo);
        break;
    case RULE_RPG:
        append_text(text, sizeof text, "%i", rules->rpg);
        break;
    case RULE_DEFAULT:
        append_text(text, sizeof text, "%s", mode == 1 ? "multi" : "single");
        break;
    default:
        append_text(text, sizeof text, "none");
        break;
    }
    return text;
}

const char *rule_text_by_name(const char *key, int mode, const game_rules *rules) {
    int id = find_rule_id(key);
    return id < 0 ? "none" : rule_value_text(mode, id, rules);
}

namespace {

// The turn list as the line carries it: as given, unless that text would not stay one word
// (empty or holding a blank), which would shift every later field; then the list itself.
void newgame_turn_list(const game_rules *rules, char *out, size_t size) {
    const char *text = rules->turnframes_text;
    bool one_word = text[0] != 0;
    for (const char *p = text; *p && one_word; ++p)
        if (std::isspace(static_cast<unsigned char>(*p))) one_word = false;
    n_strncpyz(out, one_word ? text : rule_value_text(0, RULE_TURNFRAMES, rules), size);
}

} // namespace

const char *format_newgame(int number, const game_rules *rules) {
    static char line[NEWGAME_LINE_SIZE];
    const game_rules *r = rules;
    char turn_list[RULE_TEXT_SIZE];
    newgame_turn_list(r, turn_list, sizeof turn_list);
    std::snprintf(line, sizeof line,
                  "NEWGAME %i;%i %.255s %i %i %i %i %i %i %i %.255s %i %i %i %i %i %i %i %i %i %i "
                  "%i %i %i %i %i %f %f %f %i %i\n",
                  number, r->matchframes, turn_list, r->reactiontime, r->opening_frames,
                  r->opening_turnframes, r->flags, r->engagedistance, r->damage, r->sumo, r->mod,
                  r->server_value_1, r->dojosize, r->dismemberthreshold, r->fracturethreshold,
                  r->engageheight, r->server_value_2, r->server_value_4, r->batchframes, r->players,
                  r->engagerotation, r->teams, r->engagespace, r->dqtimeout, r->server_value_3,
                  r->dojotype, r->gravity[0], r->gravity[1], r->gravity[2], r->dqflag, r->rpg);
    return line;
}

namespace {

// The rule that each "NEWGAME" payload field states, -1 for fields that state none.
const int8_t newgame_field_rule[] = {
    RULE_MATCHFRAMES,
    RULE_TURNFRAMES,
    -1,
    -1,
    -1,
    RULE_FLAGS,
    RULE_ENGAGEDISTANCE,
    RULE_DAMAGE,
    RULE_SUMO,
    RULE_MOD,
    -1,
    RULE_DOJOSIZE,
    RULE_DISMEMBERTHRESHOLD,
    RULE_FRACTURETHRESHOLD,
    RULE_ENGAGEHEIGHT,
    -1,
    -1,
    -1,
    -1,
    RULE_ENGAGEROTATION,
    -1,
    RULE_ENGAGESPACE,
    RULE_DQTIMEOUT,
    -1,
    RULE_DOJOTYPE,
    RULE_GRAVITY,
    RULE_GRAVITY,
    RULE_GRAVITY,
    RULE_DQFLAG,
    -1,
};

} // namespace

enum { NEWGAME_FIELD_COUNT = sizeof newgame_field_rule };
static_assert(NEWGAME_FIELD_COUNT == 30, "the NEWGAME payload has 30 fields");

int parse_newgame(const char *payload, game_rules *rules, newgame_scope scope) {
    rules_set_defaults(0, rules);
    game_rules *r = rules;
    // The two words go through buffers of their own, so that the record's text fields are
    // copied whole (zero-filled after the text) and a short line keeps their defaults.
    char turns[RULE_TEXT_SIZE] = {};
    char mod[RULE_TEXT_SIZE] = {};
    int read = std::sscanf(
        payload ? payload : "",
        "%i %255s %i %i %i %i %i %i %i %255s %i %i %i %i %i %i %i %i %i %i %i %i %i %i %i %f %f "
        "%f %i %i",
        &r->matchframes, turns, &r->reactiontime, &r->opening_frames, &r->opening_turnframes,
        &r->flags, &r->engagedistance, &r->damage, &r->sumo, mod, &r->server_value_1, &r->dojosize,
        &r->dismemberthreshold, &r->fracturethreshold, &r->engageheight, &r->server_value_2,
        &r->server_value_4, &r->batchframes, &r->players, &r->engagerotation, &r->teams,
        &r->engagespace, &r->dqtimeout, &r->server_value_3, &r->dojotype, &r->gravity[0],
        &r->gravity[1], &r->gravity[2], &r->dqflag, &r->rpg);
    if (read < 0) read = 0;
    if (read > 9) n_strncpyz(r->mod, mod, sizeof r->mod);

    r->players = fighter_count(r);
    r->server_value_4 = 1; // read for its place in the line only
    if (r->teams < 2 || r->teams >= r->players) r->teams = 0;
    const char *turn_list = read > 1 ? turns : r->turnframes_text;

    if (scope == NEWGAME_ROOM) {
        fill_turnframes(turn_list, r);
        return read;
    }
    play_context *context = get_play_context();
    if (context->replay_mode != REPLAY_OFF) {
        std::memset(newgame_given, 0, sizeof newgame_given);
        for (int field = 0; field < read && field < NEWGAME_FIELD_COUNT; ++field)
            if (newgame_field_rule[field] >= 0) newgame_given[newgame_field_rule[field]] = 1;
    }
    if (read < 26) context->rule_set_marks[RULE_GRAVITY] = 1;
    if (read < 27) context->rule_set_marks[RULE_DQFLAG] = 1;
    parse_turnframes(turn_list, r);
    return read;
}
