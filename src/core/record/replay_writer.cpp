/*
 * Turns the recorded match into a text replay of keyword lines and puts it on disk.
 * write_replay_stream fixes the order: header, match description, frames with changes, camera
 * keys. write_replay wraps that in an atomic file write, and autosave_replay first builds a file
 * name from the fighters' names and results. The writing steps don't stop on an error; the
 * stream's error flag is read once at the end. Everything comes from the live game state, rules
 * and replay store, so these must still hold the match being saved.
 */
#include "core/record/replay_writer.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/content/rpg_stats.h"
#include "core/record/replay_store.h"
#include "core/sim/engage.h"
#include "core/sim/joint_breaks.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/string_util.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

constexpr int PATH_SIZE = 256;
// An array and not a pointer, because sizeof is used for its length below: 5 here with the
// terminator, and 10 for the directory.
constexpr const char REPLAY_SUFFIX[] = ".rpl";
constexpr const char AUTOSAVE_DIR[] = "autosave/";

// The fighters the match has: 1 or 2.
int match_fighters() {
    // Never below 1, because the score line and the autosave name use fighter 0 in any case.
    return std::max(1, match_fighter_count());
}

// A value truncated to an integer as the file shows it; one that is not a number, or lies
// beyond the integers, gives 0 or the nearest integer.
int truncated(float value) {
    // Converting a float outside int's range is undefined in C++, so these tests come before the
    // cast. As a float, 2147483647 rounds up to 2147483648, so >= catches the first value that
    // doesn't fit. 12.9 gives 12 and -3.7 gives -3.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return int(value);
}

// One replay file being written, its lines ended with CR LF. A failed write shows in the
// stream's error flag.
struct replay_writer {
    // Borrowed: the writer neither opens nor closes it.
    FILE *file;

    // The attribute counts the hidden this pointer as argument 1, so the format is 2 and its
    // values start at 3.
    void add(const char *format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        std::vfprintf(file, format, args);
        va_end(args);
    }
    // Text from the match (names, emotes): a line end inside it would split the line.
    void add_text(const char *text) {
        // Goes out character by character and not through add, where a % in a name would be read
        // as a format. A CR LF inside the text becomes two blanks.
        for (const char *p = text; *p; ++p) std::fputc(*p == '\r' || *p == '\n' ? ' ' : *p, file);
    }
    void end_line() { std::fputs("\r\n", file); }
    // Text that already holds whole lines ending in line feeds.
    void add_lines(const char *text) {
        // Carriage returns are dropped and each line feed becomes CR LF, so text that already uses
        // CR LF doesn't get a second CR. Text without a final line feed leaves its line open.
        for (const char *p = text; *p; ++p) {
            if (*p == '\r') continue;
            if (*p == '\n')
                end_line();
            else
                std::fputc(*p, file);
        }
    }
    bool ok() const { return std::ferror(file) == 0; }
};

const char *fighter_name(int i, int names_from_bout_list) {
    return names_from_bout_list == 1 ? get_bout(i)->name : get_player(i)->name;
}

void write_header(replay_writer &w, int names_from_bout_list) {
    const game_state *game = get_game_state();
    int n = match_fighters();
    w.add("#!/usr/bin/mulkevan");
    w.end_line();
    w.add("#made with mulkevan-%s", REPLAY_MADE_WITH_VERSION);
    w.end_line();
    w.add("#SCORE %i", truncated(get_player(0)->points));
    for (int i = 1; i < n; ++i) w.add(" %i", truncated(get_player(i)->points));
    w.end_line();
    int winner = -1;
    // The first entry that isn't -1 supplies the number; the names come from every slot whose
    // entry is set. Winners {-1, 1} give 1 and fighter 1's name; with both at -1 the line is -1
    // without a name.
    for (int i = 0; i < n && winner < 0; ++i)
        if (game->winners[i] != -1) winner = game->winners[i];
    w.add("#WIN %i", winner);
    for (int i = 0; i < n; ++i) {
        if (game->winners[i] == -1) continue;
        w.add(" ");
        w.add_text(fighter_name(i, names_from_bout_list));
    }
    w.end_line();
}

void write_description(replay_writer &w, int names_from_bout_list) {
    const play_context *play = get_play_context();
    const game_rules *rules = get_live_rules();
    int n = match_fighters();
    w.add("VERSION %i", 0);
    w.end_line();
    w.add("FIGHTNAME 0; ");
    w.add_text(play->fight_name);
    w.end_line();
    for (int i = 0; i < n; ++i) {
        w.add("BOUT %i; ", i);
        w.add_text(fighter_name(i, names_from_bout_list));
        w.end_line();
    }
    w.add("AUTHOR 0; ");
    w.add_text(play->author);
    w.end_line();
    // The formatted rpg, teams and newgame texts bring their own line ends, so they go through
    // add_lines and need no end_line.
    if (rules->rpg != 0)
        for (int i = 0; i < n; ++i) w.add_lines(format_rpg_line(i, get_rpg_stats(i)));
    if (rules->engage_set == 1)
        for (int i = 0; i < n; ++i) {
            const float *p = rules->engage_pos[i];
            const int32_t *r = rules->engage_rot[i];
            w.add("ENGAGE %i; %f %f %f %i %i %i", i, p[0], p[1], p[2], r[0], r[1], r[2]);
            w.end_line();
        }
    if (rules->teams > 1) {
        char teams[NEWGAME_LINE_SIZE];
        format_teams_line(teams, sizeof teams, rules);
        w.add_lines(teams);
    }
    w.add_lines(format_newgame(play->multiplayer, rules));
}

// Reads groups * size doubles lying end to end, which is how the nested record arrays are laid
// out: with size 3, group 2 starts at value 6. The format needs as many conversions as size, and
// any size but 3 is treated as 4. Also ends the line the caller opened with its keyword.
void write_vectors(replay_writer &w, const char *format, const double *values, int groups,
                   int size) {
    for (int g = 0; g < groups; ++g) {
        const double *v = values + g * size;
        if (size == 3)
            w.add(format, v[0], v[1], v[2]);
        else
            w.add(format, v[0], v[1], v[2], v[3]);
    }
    w.end_line();
}

// Lists the joints of one kind, so a record with both kinds gives two lines: for fighter 0, joint
// 3 dismembered and joint 5 fractured become "CRUSH 0; 3" and "FRACT 0; 5".
void write_break_list(replay_writer &w, const char *keyword, const replay_frame &r, int i,
                      int kind) {
    w.add("%s %i;", keyword, i);
    for (int j = 0; j < JOINT_COUNT; ++j)
        if (r.breaks[i][j] == kind) w.add(" %i", j);
    w.end_line();
}

void write_fighter(replay_writer &w, const replay_frame &r, int i) {
    // Looked up before the line is opened, so no JOINT line appears without pairs. Each pair is a
    // joint number and its state: joint 4 with state 1 gives "JOINT 0; 4 1".
    bool any_state = false;
    for (int j = 0; j < JOINT_COUNT; ++j) any_state = any_state || r.joint_states[i][j] != 0;
    if (any_state) {
        w.add("JOINT %i;", i);
        for (int j = 0; j < JOINT_COUNT; ++j)
            if (r.joint_states[i][j] != 0) w.add(" %i %i", j, r.joint_states[i][j]);
        w.end_line();
    }
    // One request is enough for the line, and it then carries both hands, left first, with 0 for
    // the idle one.
    if (r.grips_a[i] != 0 || r.grips_b[i] != 0) {
        w.add("GRIP %i; %i %i", i, r.grips_a[i], r.grips_b[i]);
        w.end_line();
    }
    // The bits decide which body lines are written, so a record holding only some of the arrays
    // doesn't put out zeros for the others.
    int bits = r.kind_bits[i];
    if (bits & REPLAY_POSITIONS) {
        w.add("POS %i;", i);
        write_vectors(w, " %.8f %.8f %.8f", &r.positions[i][0][0], BODY_COUNT, 3);
    }
    if (bits & REPLAY_QUATERNIONS) {
        w.add("QAT %i;", i);
        // Plain %f keeps six decimals against the positions' eight. The rounded quaternion may be
        // slightly off unit length, which the engine's normalising makes up for when it is set on
        // a body.
        write_vectors(w, " %f %f %f %f", &r.quaternions[i][0][0], BODY_COUNT, 4);
    }
    if (bits & REPLAY_LINEAR_VELOCITIES) {
        w.add("LINVEL %i;", i);
        write_vectors(w, " %f %f %f", &r.linear_velocities[i][0][0], BODY_COUNT, 3);
    }
    if (bits & REPLAY_ANGULAR_VELOCITIES) {
        w.add("ANGVEL %i;", i);
        write_vectors(w, " %f %f %f", &r.angular_velocities[i][0][0], BODY_COUNT, 3);
    }
    if (bits & REPLAY_DISMEMBERMENTS) write_break_list(w, "CRUSH", r, i, BREAK_DISMEMBER);
    if (bits & REPLAY_FRACTURES) write_break_list(w, "FRACT", r, i, BREAK_FRACTURE);
    if (bits & REPLAY_EMOTE) {
        char emote[REPLAY_EMOTE_SIZE];
        // Cut to 31 characters again because the record's field has room for more.
        n_strncpyz(emote, r.emotes[i], REPLAY_EMOTE_MAX + 1);
        w.add("EMOTE %i;", i);
        w.add_text(emote);
        w.end_line();
    }
}

void write_objects(replay_writer &w, const replay_frame &r) {
    int objects[ENV_OBJECT_COUNT];
    // The number of rows comes from the mod that is live now, not from the record. Without moving
    // objects the four lines are left out, as they would carry no values.
    int count = list_moving_objects(objects);
    if (r.object_state != OBJECTS_RECORDED || count == 0) return;
    w.add("EPOS 0;");
    write_vectors(w, " %.8f %.8f %.8f", &r.object_positions[0][0], count, 3);
    w.add("EQAT 0;");
    write_vectors(w, " %.8f %.8f %.8f %.8f", &r.object_quaternions[0][0], count, 4);
    w.add("EANGVEL 0;");
    write_vectors(w, " %.8f %.8f %.8f", &r.object_angular_velocities[0][0], count, 3);
    w.add("ELINVEL 0;");
    write_vectors(w, " %.8f %.8f %.8f", &r.object_linear_velocities[0][0], count, 3);
}

void write_frames(replay_writer &w) {
    int n = match_fighters();
    int recorded = get_game_state()->recorded_frames;
    for (int k = 0; k < recorded && k < REPLAY_FRAME_COUNT; ++k) {
        const replay_frame *r = get_replay_frame(k);
        if (!r) break;
        bool changed = false;
        // One changed fighter is enough for the FRAME line, which carries the values of every
        // fighter in the match; below it, only fighters with changes write lines of their own.
        for (int i = 0; i < n; ++i) changed = changed || r->change_counts[i] != 0;
        // A record without changes writes nothing: lines without their FRAME line would
        // fill the frame before them when read back.
        if (!changed) continue;
        w.add("FRAME %i;", r->frame);
        // All injuries come first, then all points. Injuries 10.5 and 20 with points 20 and 10 at
        // frame 100 give "FRAME 100; 10 20 20 10".
        for (int i = 0; i < n; ++i) w.add(" %i", truncated(r->injury[i]));
        for (int i = 0; i < n; ++i) w.add(" %i", truncated(r->points[i]));
        w.end_line();
        for (int i = 0; i < n; ++i)
            if (r->change_counts[i] != 0) write_fighter(w, *r, i);
        write_objects(w, *r);
    }
}

void write_camera_keys(replay_writer &w) {
    for (int k = 0; k < CAMERA_KEY_COUNT; ++k) {
        int frame = 0;
        double target[3], eye[3];
        // Keys fill the table from its start: the first empty slot ends them. A key at frame 0
        // is written wherever it stands (a replay may list it after later ones).
        if (core_camera.get_camera_key(k, &frame, target, eye) != 0) return;
        // The eye goes before the target here, the reverse of the order in which get_camera_key
        // fills them.
        w.add("CAM %i; %.2f %.2f %.2f %.2f %.2f %.2f", frame, eye[0], eye[1], eye[2], target[0],
              target[1], target[2]);
        w.end_line();
    }
}

// A name from a match made into a plain name: characters outside letters, digits and
// _ - . [ ] become "_", and so do a leading "." or "-" and the second of two dots.
void make_plain_name(const char *name, char *out, size_t size) {
    size_t n = 0;
    // One character is written for each one read. The n + 1 < size test keeps a byte for the
    // terminator, so size must be at least 1.
    for (const char *p = name; *p && n + 1 < size && n < MK_PLAIN_NAME_MAX; ++p, ++n) {
        char c = *p;
        // Looks at the character already written, not at the one read, so a replaced dot no longer
        // counts as a dot: "a...b" becomes "a._.b".
        if (!is_plain_name_char(c) || (n == 0 && (c == '.' || c == '-')) ||
            (c == '.' && n > 0 && out[n - 1] == '.'))
            c = '_';
        out[n] = c;
    }
    out[n] = '\0';
}

// "autosave/<names>-<numbers>.rpl" into path; 1 when a fighter has no name.
int autosave_path(char *path, size_t size) {
    int n = match_fighters();
    std::string stem;
    for (int i = 0; i < n; ++i) {
        const char *name = get_player(i)->name;
        // Returns before path is filled, so the caller must not read it after a 1.
        if (name[0] == '\0') return 1;
        char plain[PLAYER_NAME_SIZE];
        make_plain_name(name, plain, sizeof plain);
        if (i > 0) stem += "_vs_";
        stem += plain;
    }
    char number[64];
    if (n == 2) {
        // The injuries stand crosswise to the names: with A at 30 and B at 120 the stem is
        // "A_vs_B-120_30". %.0f rounds, while the file's own lines truncate, so 12.7 is 13 here
        // and 12 there.
        std::snprintf(number, sizeof number, "-%.0f", double(get_player(1)->injury));
        stem += number;
        std::snprintf(number, sizeof number, "_%.0f", double(get_player(0)->injury));
        stem += number;
    } else {
        // A lone fighter has no opponent's injury to show, so the points take its place. Even the
        // largest float has 39 digits, which fits the buffer.
        std::snprintf(number, sizeof number, "-%.0f", double(get_player(0)->points));
        stem += number;
    }
    // The suffix's four characters are set aside first. The cut then falls on the end of the stem,
    // so long names cost the numbers before anything else.
    size_t room = MK_FILE_NAME_MAX - (sizeof REPLAY_SUFFIX - 1);
    if (stem.size() > room) stem.resize(room);
    // A cut that ends in a dot would meet the suffix's dot and make an unplain name.
    while (!stem.empty() && stem.back() == '.') stem.pop_back();
    std::snprintf(path, size, "%s%s%s", AUTOSAVE_DIR, stem.c_str(), REPLAY_SUFFIX);
    return 0;
}

void message(const char *text) {
    core_hud.print_message(text, MSG_INGAME);
}

} // namespace

bool write_replay_stream(FILE *file, int names_from_bout_list) {
    replay_writer w{file};
    write_header(w, names_from_bout_list);
    write_description(w, names_from_bout_list);
    write_frames(w);
    write_camera_keys(w);
    // Covers writes up to this point. Text still in the stream's buffer can fail later, when it is
    // flushed or closed, and that doesn't show here.
    return w.ok();
}

// Gives 0 on success, which is what autosave_replay tests for; the lambda's bool carries a failed
// write to write_file_atomic.
int write_replay(const char *path, int names_from_bout_list) {
    return write_file_atomic(
        path, [&](FILE *file) { return write_replay_stream(file, names_from_bout_list); });
}

void autosave_replay() {
    if (get_play_context()->replay_save_flag == 0) return;
    char path[PATH_SIZE];
    if (autosave_path(path, sizeof path) != 0) {
        message("Failed to save replay. players struct lack names");
        return;
    }
    // Stays 1 when the name check turns the name down, so that case is reported as a failed save
    // too.
    int result = 1;
    // The check is for a bare file name, so the nine characters of "autosave/" are skipped: sizeof
    // is 10 with the terminator, less 1.
    if (check_plain_name(path + sizeof AUTOSAVE_DIR - 1, MK_FILE_NAME_MAX, "replay file name")) {
        // Set before the write because write_description puts the fight name into the FIGHTNAME
        // line.
        set_fight_name("vs");
        // The 0 takes names from the players, the same ones the file name was built from.
        result = write_replay(path, 0);
    }
    if (result != 0)
        message(format_message("Failed to save replay to %s error %i", path, result));
    else
        message(format_message("> %s", path));
}
