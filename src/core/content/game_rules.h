// The rules of a match: the game_rules record, the rule_key table by which each rule is read
// and written as text, the two default sets, and the two match lines that carry rules
// ("NEWGAME", all rules in one line; "ENGAGE", one fighter's start placement).
//
// Everything here is main-thread data, with one exception: parse_newgame with NEWGAME_ROOM
// fills only the record it is given, so the room-list worker may call it on a room's record.
#pragma once

#include <cstdint>

enum {
    RULE_COUNT = 32,         // rows of the rule_key table
    RULE_TEXT_SIZE = 256,    // text fields of the record and rule_value_text's buffer
    TURNFRAMES_MAX = 32,     // entries of the turn-length list
    NEWGAME_LINE_SIZE = 2048 // format_newgame's buffer: the match-line limit
};

// One plain record, zero-filled before it is filled and copied whole, so that two records
// compare byte for byte.
struct game_rules {
    int32_t matchframes;
    int32_t turnframes[TURNFRAMES_MAX];   // turn k lasts entry k modulo the count; each >= 1
    int32_t turnframes_count;             // 1 to 32
    char turnframes_text[RULE_TEXT_SIZE]; // the list as given, written back into "NEWGAME"
    int32_t batchframes;                  // online: turn length after a committed batch; 0 off
    int32_t opening_frames;               // online: below this frame turns are opening turns
    int32_t opening_turnframes;           // online: the opening turns' length
    int32_t reactiontime;                 // seconds to commit an online turn
    int32_t engagedistance;               // hundredths
    int32_t engageheight;
    int32_t engagerotation;           // degrees
    int32_t engagespace;              // between bystanders in team matches
    char engage_text[RULE_TEXT_SIZE]; // the last engageplayerpos/engageplayerrot text
    float engage_pos[2][3];           // per fighter x, y, z when engage_set is 1
    int32_t engage_rot[2][3];         // per fighter, degrees
    uint8_t engage_set;               // 1 when engage_pos holds a complete set
    int32_t damage;                   // 0 to the opponent, 1 to anyone, 2 to the player
    int32_t flags;                    // RULE_FLAG_* bits
    int32_t sumo;                     // 0 classic, 1 sumo
    char mod[RULE_TEXT_SIZE];         // file name under "data/mod/", or "classic"
    int32_t server_value_1;
    int32_t dojotype; // 0 square, 1 round
    int32_t dojosize; // hundredths; 0 no dojo
    int32_t server_value_3;
    int32_t dismemberthreshold; // percent of the joints' thresholds
    int32_t fracturethreshold;  // percent of the joints' thresholds
    int32_t players;            // 1 or 2
    int32_t server_value_4;
    int32_t teams; // 0 unless at least 2 and fewer than players
    int32_t team[2];
    int32_t server_value_2;
    int32_t dqtimeout; // frames of grace outside the dojo
    float gravity[3];
    int32_t dqflag; // 1 immediate disqualification outside the dojo
    int32_t rpg;
};

enum {
    RULE_FLAG_DISQUALIFICATION = 1,
    RULE_FLAG_DISMEMBERMENT = 2,
    RULE_FLAG_NO_GRIPPING = 4,
    RULE_FLAG_FRACTURE = 8,
};

// Rule ids: the rows of the rule_key table.
enum rule_id {
    RULE_MOD,
    RULE_MATCHFRAMES,
    RULE_TURNFRAMES,
    RULE_FLAGS,
    RULE_DISMEMBERMENT,
    RULE_FRACTURE,
    RULE_DISQUALIFICATION,
    RULE_DQTIMEOUT,
    RULE_DQFLAG,
    RULE_DISMEMBERTHRESHOLD,
    RULE_FRACTURETHRESHOLD,
    RULE_DOJOTYPE,
    RULE_DOJOSIZE,
    RULE_ENGAGEDISTANCE,
    RULE_ENGAGEHEIGHT,
    RULE_ENGAGEROTATION,
    RULE_ENGAGESPACE,
    RULE_ENGAGEPLAYERPOS,
    RULE_ENGAGEPLAYERROT,
    RULE_DAMAGE,
    RULE_GRAVITY,
    RULE_SUMO,
    RULE_RPG,
    RULE_DEFAULT,
    RULE_DESC, // RULE_DESC to RULE_QUEUEJUMP: server settings the client neither stores nor shows
    RULE_MOTD,
    RULE_BALANCE,
    RULE_MAXCLIENTS,
    RULE_MINBELT,
    RULE_MAXBELT,
    RULE_QUEUEJUMP,
    RULE_REACTIONTIME,
};

// How the Game Rules screen and the script API show and pass a value.
enum rule_type { RULE_TYPE_TEXT, RULE_TYPE_ON_OFF, RULE_TYPE_INTEGER };

struct rule_key {
    int32_t id;
    const char *key;
    const char *alias;
    int32_t type;
};

// 32 rows in id order, then an end row {-1, nullptr, nullptr, 0}.
extern const rule_key rule_key_table[RULE_COUNT + 1];

// The row id of a key or alias (exact, case-sensitive; row by row, the key before the alias,
// the first match wins), or -1.
int find_rule_id(const char *key);

// In replay mode, per rule id: 1 when the replay's "NEWGAME" line stated that rule, so that
// set_rule leaves it alone. (Outside replay mode the play context's set marks guard instead.)
int32_t *get_newgame_given();

// Where a value handed to apply_rule comes from. An outside value (server, replay, mod,
// console) names a mod only when that file exists under "data/mod/"; the settings file names
// it by a plain name alone. An "rpg" value from the settings file changes nothing.
enum rule_source { RULE_FROM_OUTSIDE, RULE_FROM_SETTINGS };

// Applies one value by rule id to the record, with no marks consulted. 0 when the value was
// taken, 1 when it was refused (a mod name) or the id names no stored rule.
int apply_rule(int id, const char *value, game_rules *rules, rule_source source);

// True when value is one the rule can hold: every number in it that the rule stores fits its
// field (int32 or float, and a finite float), and a match length or turn length is at least
// 1. Values without numbers (a mod name, "default") always fit. The settings file's rules
// pass this before they are applied; values from anywhere else are taken as apply_rule
// takes them.
bool rule_value_fits(int id, const char *value, const game_rules *rules);

// Looks up the key; unless the rule is guarded by its mark, applies the value. 0 for a known
// key (taken or not), 1 for an unknown key, and 1 with "No such option %s\n" on the standard
// error stream for a server-only key.
int set_rule(const char *key, const char *value, game_rules *rules);

// set_rule on the record and, when it returns 0, on the new-game working copy too.
int set_rule_both(const char *key, const char *value, game_rules *rules);

// Loads the single (multi 0) or the multi (multi 1) default set by writing the fields
// directly; engagespace, the engage placement, batchframes, team, dqflag and server values 2
// and 3 keep what they held.
void rules_set_defaults(int multi, game_rules *rules);

// One rule as text in a static buffer that the next call overwrites; "none" for the server
// settings, reactiontime and any id outside the table. mode is the caller's multiplayer flag
// and only matters for "default".
const char *rule_value_text(int mode, int id, const game_rules *rules);

// find_rule_id, then rule_value_text; "none" for an unknown key.
const char *rule_text_by_name(const char *key, int mode, const game_rules *rules);

// "20,30,40": keeps the text, reads up to 32 comma-separated turn lengths (each at least 1;
// no number at all gives one turn of 1 frame) and stores the first as the game state's turn
// length for the ghost preview.
void parse_turnframes(const char *text, game_rules *rules);

// Comma-separated x, y, z per fighter: engage_set becomes 1 only when the text holds exactly
// three values for every fighter. The values read are kept either way.
void parse_engage_positions(const char *text, game_rules *rules);

// The same for the rotations (integers); a count that is not exact clears engage_set.
void parse_engage_rotations(const char *text, game_rules *rules);

// An "ENGAGE" payload "x y z rx ry rz" for fighter 0 or 1 (any other index is ignored and
// reads nothing). Sets engage_set; returns the number of fields read.
int parse_engage_values(const char *payload, int fighter, game_rules *rules);

// The "NEWGAME" line (with its line feed) for the record, number being the caller's; in a
// static NEWGAME_LINE_SIZE buffer that the next call overwrites.
const char *format_newgame(int number, const game_rules *rules);

// Whose rules a "NEWGAME" payload fills. NEWGAME_MATCH: the rules of the match to be played
// (main thread); in replay mode the given-marks record the fields the line carried, a short
// line sets the set marks of gravity and dqflag, and the first turn length goes to the game
// state. NEWGAME_ROOM: a room's record in the room list; nothing outside the record changes.
enum newgame_scope { NEWGAME_MATCH, NEWGAME_ROOM };

// Loads the single defaults into the record, then the payload's fields over them (text fields
// are single words of at most 255 characters; the mod name is kept as given, for the mod
// loader to check); players outside 1..2 become 2. Returns the number of fields read.
int parse_newgame(const char *payload, game_rules *rules, newgame_scope scope);

// The static records, zero-filled at start: the match being played, the player's free-play
// rules, the new-game working copy that a mod's gamerule block fills, and the online rules.
game_rules *get_live_rules();
game_rules *get_freeplay_rules();
game_rules *get_newgame_rules();
game_rules *get_multiplayer_rules();
