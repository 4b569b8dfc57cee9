/*
 * Checks that recorded matches survive the way through the replay store and the text file, in both
 * directions. record_match plays a scripted match into the store, write_replay and load_replay
 * move it out and back in, and expect_playback steps the game from the store and compares the
 * bodies with those seen while recording. Later cases fill records or files by hand to pin the
 * exact text, the limits, the messages and the autosave names. The fakes keep their state in
 * file-level variables, which SetUp clears, and the files are written relative to the working
 * directory.
 */
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/lines/match_lines.h"
#include "core/match/game_step.h"
#include "core/match/match_reset.h"
#include "core/match/new_game.h"
#include "core/record/replay_store.h"
#include "core/record/replay_writer.h"
#include "core/replay/replay_file.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "headless_match.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The camera's keyframe table as the camera keeps it.
struct fake_key {
    // A slot is live when used is nonzero, so zeroing the whole table is enough to empty it.
    int used, frame;
    double target[3], eye[3];
};
fake_key keys[CAMERA_KEY_COUNT];

// Takes the first slot that is free or already holds this frame. Slots fill from the front and are
// not freed one by one, so a repeated frame meets its old slot before a free one: keys 0, 120 and
// 0 again leave two slots. With the table full, a new frame is dropped silently.
void fake_set_camera_key(int frame, const double target[3], const double eye[3]) {
    for (fake_key &k : keys) {
        if (k.used && k.frame != frame) continue;
        k.used = 1;
        k.frame = frame;
        std::memcpy(k.target, target, sizeof k.target);
        std::memcpy(k.eye, eye, sizeof k.eye);
        return;
    }
}
void fake_clear_camera_keys() {
    std::memset(keys, 0, sizeof keys);
}
// Gives 0 with the key copied out, or 1 with the outputs untouched for an index outside the table
// or an empty slot. The used slots lie at the front, so a caller counting up from 0 can stop at
// the first 1.
int fake_get_camera_key(int index, int *frame, double target[3], double eye[3]) {
    if (index < 0 || index >= CAMERA_KEY_COUNT || !keys[index].used) return 1;
    *frame = keys[index].frame;
    std::memcpy(target, keys[index].target, sizeof keys[index].target);
    std::memcpy(eye, keys[index].eye, sizeof keys[index].eye);
    return 0;
}

// Tells how many loads got as far as clearing the customisations; a load that cannot open its file
// leaves it alone.
int customs_cleared;
void count_customs_cleared() {
    ++customs_cleared;
}

// The texts sent to the HUD, in order; the second argument of print_message is not kept.
std::vector<std::string> messages;
void keep_message(const char *text, int) {
    messages.push_back(text);
}

// A mod with two moving objects and a static one.
const char objects_mod[] =
    "env_obj 1\nshape box\npos 0 0 1.5\nsides 0.4 0.4 0.4\nmass 0.3\nthrust 5 0 1 0\n"
    "env_obj 2\nshape box\npos 3 3 0.2\nsides 0.4 0.4 0.4\nmass 0.3\nflag 8\n"
    "env_obj 3\nshape sphere\npos 0.5 0.5 0.3\nsides 0.3 0 0\nmass 0.2\nforce 0 0 0.5\n";

std::string file_text(const std::string &path) {
    return read_file(path);
}

// The replay recorder, the camera, the customisations and the chat are ours: the game step
// records and plays through the real store.
class ReplayFiles : public testing::Test {
  protected:
    game_rules rules{};

    void SetUp() override {
        // The store has to exist before a match records into it. TearDown frees it, so no records
        // pass from one case to the next.
        ASSERT_EQ(alloc_replay_store(), 0);
        core_camera_seam keyframes{};
        keyframes.set_camera_key = fake_set_camera_key;
        keyframes.clear_camera_keys = fake_clear_camera_keys;
        keyframes.get_camera_key = fake_get_camera_key;
        set_core_camera(&keyframes);
        core_customs_seam customs{};
        customs.clear_all_customs = count_customs_cleared;
        set_core_customs(&customs);
        core_hud_seam hud{};
        hud.print_message = keep_message;
        set_core_hud(&hud);
        // The fakes' variables outlive the fixture object, so they are emptied here for each case.
        fake_clear_camera_keys();
        customs_cleared = 0;
        messages.clear();

        reset_game_state();
        std::memset(get_play_context(), 0, sizeof(play_context));
        // Has to follow the memset, which would put it back to 0.
        get_play_context()->own_slot = -1;
        // A match of the built-in world first: the mod's world is then built afresh even when
        // an earlier case left its name as the last mod loaded.
        init_world();
        rules_set_defaults(0, &rules);
        new_game(&rules, {.keep_freeplay_rules = true});
        // Set after new_game on purpose: the values from here on are for the match that
        // headless_start begins with these rules.
        rules.players = 2;
        rules.matchframes = 330;
        // Both kinds of break are on, with thresholds low enough for the scripted match to break
        // joints. The playback case asserts that it does, so raising them can leave it with
        // nothing to test.
        rules.flags = RULE_FLAG_DISMEMBERMENT | RULE_FLAG_FRACTURE;
        rules.dismemberthreshold = 25;
        rules.fracturethreshold = 20;
        std::filesystem::create_directories("data/mod");
        write_file("data/mod/objects.mkm", objects_mod);
        // The rules name the file alone; its directory is data/mod.
        std::strcpy(rules.mod, "objects.mkm");
    }
    void TearDown() override {
        destroy_world();
        free_replay_store();
    }

    // A whole local match: the scripted turns, two emotes, three camera keys. Every frame's
    // bodies are kept.
    headless_result record_match() {
        headless_result all{};
        // The playback cases assert game_over on the result, so a match that did not start or
        // finish stops them before they compare anything.
        if (headless_start(&rules) != 0) return all;
        set_fight_name("a test fight");
        set_author("tests");
        std::vector<headless_turn> script = headless_script(40, 15);
        // Played one turn at a time so that emotes can be set between turns. The loop also ends
        // with the match, even if turns of the script are left over.
        for (size_t t = 0; t < script.size() && !get_game_state()->game_over; ++t) {
            // The blanks around the text are there to be trimmed: the file is expected to hold
            // "EMOTE 0;watch this".
            if (t == 2) set_player_emote(0, "  watch this  ", 5);
            if (t == 5) set_player_emote(1, "ouch", 5);
            headless_result part = headless_play({script[t]}, true);
            // Frames and frame counts add up over the turns. Points, injury and game_over are
            // running values of the match, so those of the latest turn replace the earlier ones.
            all.frames.insert(all.frames.end(), part.frames.begin(), part.frames.end());
            all.frames_played += part.frames_played;
            all.game_over = part.game_over;
            for (int f = 0; f < FIGHTER_COUNT; ++f) {
                all.points[f] = part.points[f];
                all.injury[f] = part.injury[f];
            }
        }
        // The coordinates have at most two decimals, as many as a CAM line holds, so they pass
        // through the file without rounding. Target and eye differ, so swapping them would show.
        const double t1[3] = {0, 0, 1}, e1[3] = {2.5, -3.25, 1.5};
        const double t2[3] = {0.5, 0.25, 1}, e2[3] = {-1, 4, 2.75};
        fake_set_camera_key(0, t1, e1);
        fake_set_camera_key(120, t2, e2);
        fake_set_camera_key(250, t1, e2);
        return all;
    }

    // Plays the store from its first record as replay mode does, comparing each frame's
    // bodies with the recording: exactly, or within tolerance.
    void expect_playback(const headless_result &recorded, double tolerance) {
        // The reset comes first so that it cannot undo the mode, cursor and counters set after it.
        // With no input awaited and no frames left over, the first game_step takes up record 0.
        ASSERT_EQ(reset_match(0), 0);
        game_state *game = get_game_state();
        get_play_context()->replay_mode = REPLAY_PLAYING;
        game->replay_cursor = 0;
        game->waiting_for_input = 0;
        game->frames_left = 0;
        int checked = 0;
        for (const headless_frame &want : recorded.frames) {
            game_step(0);
            headless_frame got = headless_snapshot();
            // A failing ASSERT returns from this helper alone; the calling case still goes on to
            // its own checks.
            ASSERT_EQ(got.frame, want.frame);
            for (int f = 0; f < FIGHTER_COUNT; ++f)
                for (int b = 0; b < BODY_COUNT; ++b) {
                    const headless_body &g = got.bodies[f][b], &w = want.bodies[f][b];
                    for (int k = 0; k < 3; ++k) {
                        // With a tolerance of 0 this demands equal values.
                        ASSERT_NEAR(g.position[k], w.position[k], tolerance)
                            << "frame " << want.frame << " fighter " << f << " body " << b;
                        // Velocities get a thousand times the room of positions: 1e-4 there allows
                        // 0.1 here. A tolerance of 0 stays 0, so the exact comparison is not
                        // loosened.
                        ASSERT_NEAR(g.linear_velocity[k], w.linear_velocity[k], tolerance * 1000);
                    }
                    for (int k = 0; k < 4; ++k)
                        ASSERT_NEAR(g.quaternion[k], w.quaternion[k], tolerance)
                            << "frame " << want.frame;
                }
            ++checked;
        }
        EXPECT_EQ(checked, int(recorded.frames.size()));
        EXPECT_EQ(game->replay_cursor, game->recorded_frames) << "every record was played";
    }

    static int broken_joints(int fighter) {
        int n = 0;
        // Adds 1 for a joint in a state other than JOINT_INTACT, whether dismembered or fractured.
        for (const joint_record &j : get_player(fighter)->joints) n += j.broken != JOINT_INTACT;
        return n;
    }
};

// What the recording holds, so that the cases below test what they claim.
struct store_summary {
    // The first four count per record and fighter, not per joint: a record in which both fighters
    // fracture adds 2 to fract, one with three fractures on one fighter adds 1. objects is a sum
    // of object_state, so the case asks just whether it is above 0.
    int crush = 0, fract = 0, grips = 0, emotes = 0, objects = 0;
};

store_summary summarise_store() {
    store_summary s;
    for (int k = 0; k < get_game_state()->recorded_frames; ++k) {
        const replay_frame *r = get_replay_frame(k);
        for (int f = 0; f < FIGHTER_COUNT; ++f) {
            s.crush += (r->kind_bits[f] & REPLAY_DISMEMBERMENTS) != 0;
            s.fract += (r->kind_bits[f] & REPLAY_FRACTURES) != 0;
            s.grips += r->grips_a[f] != 0 || r->grips_b[f] != 0;
            s.emotes += (r->kind_bits[f] & REPLAY_EMOTE) != 0;
        }
        s.objects += r->object_state;
    }
    return s;
}

TEST_F(ReplayFiles, AMatchPlaysBackFromTheStoreBitForBit) {
    headless_result recorded = record_match();
    ASSERT_EQ(recorded.game_over, 1);
    store_summary s = summarise_store();
    ASSERT_GT(s.crush + s.fract, 0) << "the match breaks joints";
    ASSERT_GT(s.grips, 0);
    // record_match sets one emote per fighter, and each has to end up in a single record.
    ASSERT_EQ(s.emotes, 2);
    ASSERT_GT(s.objects, 0);
    // Taken before the playback, which resets the match and with it the joints counted here.
    int broken[2] = {broken_joints(0), broken_joints(1)};

    // No text lies between this recording and its playback, so there is no rounding to allow for.
    expect_playback(recorded, 0);
    EXPECT_EQ(broken_joints(0), broken[0]) << "the breaks are played back";
    EXPECT_EQ(broken_joints(1), broken[1]);
    EXPECT_EQ(get_player(0)->points, recorded.points[0]);
    EXPECT_EQ(get_player(1)->injury, recorded.injury[1]);
}

TEST_F(ReplayFiles, WriteLoadWriteGivesTheSameFileAndThePlaybackFollowsTheRecording) {
    headless_result recorded = record_match();
    ASSERT_EQ(recorded.game_over, 1);
    // Kept aside because the load further down overwrites the count.
    const int frames = get_game_state()->recorded_frames;
    std::filesystem::create_directories("replay");
    ASSERT_EQ(write_replay("replay/first.rpl", 0), 0);

    // Every line ends in CR LF, and the lines the match needs are there.
    int status = -1;
    // The script splits at CR LF, drops the empty piece after the last one and rejects a lone CR
    // or LF inside a line. It then prints a count per first word, so three lines starting with CAM
    // come out as CAM=3.
    std::string out = run_command("python3 -c \"import sys,collections\n"
                                  "data=open('replay/first.rpl','rb').read()\n"
                                  "assert data.endswith(b'\\r\\n')\n"
                                  "lines=data.split(b'\\r\\n')[:-1]\n"
                                  "assert all(b'\\n' not in l and b'\\r' not in l for l in lines)\n"
                                  "c=collections.Counter(l.split(b' ')[0] for l in lines)\n"
                                  "print(' '.join('%s=%d'%(k.decode(),c[k]) for k in sorted(c)))\"",
                                  &status);
    ASSERT_EQ(status, 0) << out;
    // Where the count is known it is part of the text, such as three camera keys and two emotes;
    // the other kinds just have to occur.
    for (const char *kind :
         {"ANGVEL=", "CAM=3", "EANGVEL=", "ELINVEL=", "EMOTE=2", "EPOS=", "EQAT=", "FIGHTNAME=1",
          "FRAME=", "GRIP=", "JOINT=", "LINVEL=", "NEWGAME=1", "POS=", "QAT=", "VERSION=1"})
        EXPECT_NE(out.find(kind), std::string::npos) << kind << " in " << out;
    // Which kind of break the match brings is left open, so either line will do.
    EXPECT_TRUE(out.find("CRUSH=") != std::string::npos || out.find("FRACT=") != std::string::npos);

    const std::string text = file_text("replay/first.rpl");
    // rfind with position 0 can match at the start alone, which makes this a prefix test.
    EXPECT_EQ(text.rfind("#!/usr/bin/mulkevan\r\n#made with mulkevan-3.9-beta2\r\n#SCORE ", 0), 0u);
    EXPECT_NE(text.find("\r\nEMOTE 0;watch this\r\n"), std::string::npos);
    // A CAM line gives the eye before the target: key 120 has the eye -1, 4, 2.75 and the target
    // 0.5, 0.25, 1.
    EXPECT_NE(text.find("\r\nCAM 120; -1.00 4.00 2.75 0.50 0.25 1.00\r\n"), std::string::npos);

    // Load it, play it to its end, write it again.
    ASSERT_EQ(load_replay("replay/first.rpl"), 0);
    EXPECT_EQ(get_game_state()->recorded_frames, frames);
    EXPECT_EQ(customs_cleared, 1);
    // The playback is more than a check. The header's score and winner are not part of the store,
    // so the second file can equal the first once the loaded match has been played to its end. The
    // tolerance covers the rounding to the file's decimals.
    expect_playback(recorded, 1e-4);
    ASSERT_EQ(write_replay("replay/second.rpl", 0), 0);
    // cmp prints nothing and succeeds on equal files, so the output is just the echoed word.
    EXPECT_EQ(run_command("cmp replay/first.rpl replay/second.rpl && echo same"), "same\n");
}

// The writer's stream into memory, as open_memstream gives it.
std::string written_to_memory(int names_from_bout_list) {
    // bytes and size are valid after a flush or close, so the string is built after fclose, and
    // the buffer is then ours to free. A stream that cannot be opened gives an empty string and a
    // failed write "(failed)", which keeps the two apart.
    char *bytes = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&bytes, &size);
    if (!out) return "";
    bool ok = write_replay_stream(out, names_from_bout_list);
    std::fclose(out);
    std::string text = ok ? std::string(bytes, size) : "(failed)";
    std::free(bytes);
    return text;
}

TEST_F(ReplayFiles, AReplayInMemoryIsReadAndWrittenAsItsFileIs) {
    record_match();
    const int frames = get_game_state()->recorded_frames;
    ASSERT_EQ(write_replay("match.rpl", 0), 0);
    const std::string file = file_text("match.rpl");
    EXPECT_EQ(written_to_memory(0), file);

    // The same bytes from the file and from memory fill the store alike.
    ASSERT_EQ(load_replay("match.rpl"), 0);
    // Written from a store that was loaded but not played, so its header can differ from the
    // file's. That makes this text, and not the file, the full reference for the load from memory.
    const std::string from_file = written_to_memory(0);
    ASSERT_EQ(load_replay_data(reinterpret_cast<const unsigned char *>(file.data()), file.size(),
                               "match.rpl"),
              0);
    EXPECT_EQ(get_game_state()->recorded_frames, frames);
    // One clear for each of the two loads.
    EXPECT_EQ(customs_cleared, 2);
    EXPECT_EQ(written_to_memory(0), from_file);
    // Past the header's score and winner (not part of the store) it is the file itself.
    EXPECT_EQ(from_file.substr(from_file.find("\r\nVERSION ")),
              file.substr(file.find("\r\nVERSION ")));

    // Damage is reported under the name the bytes were given.
    const char cut[] = "VERSION 0\nFRAME 0; 0 0";
    testing::internal::CaptureStderr();
    // sizeof cut - 1 leaves out the terminating NUL. A NUL counts as a line end, so with it the
    // second line would be complete and nothing would be reported.
    EXPECT_EQ(load_replay_data(reinterpret_cast<const unsigned char *>(cut), sizeof cut - 1,
                               "from memory"),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Replay from memory: line 2 has no line end, not read\n");
    // A null pointer with size 0 is an empty replay and not a failure: the result is 0 and the
    // store counts one record.
    EXPECT_EQ(load_replay_data(nullptr, 0, nullptr), 0);
    EXPECT_EQ(get_game_state()->recorded_frames, 1);
}

TEST_F(ReplayFiles, TheWriterWritesExactlyWhatARecordHolds) {
    headless_start(&rules);
    set_player_name(0, "left");
    set_player_name(1, "right");
    // The header cuts scores toward zero: 12.9 gives 12, and -3.5 gives -3 rather than -4.
    get_player(0)->points = 12.9f;
    get_player(1)->points = -3.5f;
    game_state *game = get_game_state();
    // The -1 is passed over and the 1 gives "#WIN 1" with the name of that fighter.
    game->winners[0] = -1;
    game->winners[1] = 1;
    // The records are filled by hand, so the count the writer goes by is set by hand too.
    game->recorded_frames = 3;
    // Record 0: fighter 0 changed; no joint states and grips 0 0: no JOINT and no GRIP line.
    replay_frame *r = get_replay_frame(0);
    r->frame = 9;
    // One fighter's nonzero change count is enough to get the record written. FRAME lists both
    // injuries and then both points, cut to whole numbers: 7.9, 1, 2 and 3.99 become "7 1 2 3".
    r->change_counts[0] = 1;
    r->injury[0] = 7.9f;
    r->injury[1] = 1;
    r->points[0] = 2;
    r->points[1] = 3.99f;
    // Record 1: nothing changed: no lines at all, objects included.
    get_replay_frame(1)->frame = 10;
    get_replay_frame(1)->object_state = OBJECTS_RECORDED;
    // Record 2: everything but the bodies.
    r = get_replay_frame(2);
    r->frame = 11;
    r->change_counts[1] = 4;
    // Joint states are written as pairs of index and state with the zero states left out, here "3
    // 1 19 4".
    r->joint_states[1][3] = 1;
    r->joint_states[1][19] = 4;
    // One nonzero grip is enough for a GRIP line, which then shows both values.
    r->grips_a[1] = 0;
    r->grips_b[1] = 2;
    // A 1 puts the joint on the CRUSH line and a 2 on the FRACT line, so joints 4 and 7 share the
    // first and joint 5 has the second.
    r->breaks[1][4] = 1;
    r->breaks[1][5] = 2;
    r->breaks[1][7] = 1;
    r->kind_bits[1] = REPLAY_DISMEMBERMENTS | REPLAY_FRACTURES | REPLAY_EMOTE;
    // CR and LF would split the line in the file, so each is written as a space: two of them
    // between the words.
    std::strcpy(r->emotes[1], "two\r\nlines");
    r->object_state = OBJECTS_RECORDED;
    r->object_positions[0][0] = 1e300; // far beyond any fixed line buffer
    // Camera keys in the order a replay listed them: the frame-0 key second.
    const double target[3] = {0, 0, 1}, eye[3] = {1, 2, 3};
    fake_set_camera_key(40, target, eye);
    fake_set_camera_key(0, target, eye);
    // The 1 takes the names from the bout list, so the name after WIN is the one of bout 1 and not
    // "right".
    ASSERT_EQ(write_replay("out.rpl", 1), 0);

    const std::string text = file_text("out.rpl");
    const std::string frames = text.substr(text.find("FRAME"));
    // With %.8f, 1e300 takes 301 digits, a point and 8 decimals, 310 characters. The blank before
    // it and three zeros of 11 characters each make 344, which fits.
    char big[512];
    std::snprintf(big, sizeof big, " %.8f 0.00000000 0.00000000 0.00000000", 1e300);
    EXPECT_EQ(text.substr(0, text.find("VERSION")),
              "#!/usr/bin/mulkevan\r\n#made with mulkevan-3.9-beta2\r\n#SCORE 12 -3\r\n#WIN 1 " +
                  std::string(get_bout(1)->name) + "\r\n");
    EXPECT_NE(text.find("\r\nFIGHTNAME 0; \r\nBOUT 0; \r\nBOUT 1; \r\nAUTHOR 0; \r\n"),
              std::string::npos)
        << "names from the (empty) bout list";
    EXPECT_EQ(frames.substr(0, frames.find("EPOS")), "FRAME 9; 7 1 2 3\r\n"
                                                     "FRAME 11; 0 0 0 0\r\n"
                                                     "JOINT 1; 3 1 19 4\r\n"
                                                     "GRIP 1; 0 2\r\n"
                                                     "CRUSH 1; 4 7\r\n"
                                                     "FRACT 1; 5\r\n"
                                                     "EMOTE 1;two  lines\r\n");
    const size_t epos = frames.find("EPOS 0;");
    ASSERT_NE(epos, std::string::npos);
    // 7 is the length of "EPOS 0;", so the comparison starts at the blank before the first number.
    EXPECT_EQ(frames.substr(epos + 7, std::strlen(big)), big);
    EXPECT_EQ(frames.find("EPOS", epos + 1), std::string::npos) << "record 1 wrote no objects";
    EXPECT_NE(text.find("\r\nCAM 40; 1.00 2.00 3.00 0.00 0.00 1.00\r\n"
                        "CAM 0; 1.00 2.00 3.00 0.00 0.00 1.00\r\n"),
              std::string::npos)
        << "every key, the frame-0 one too";

    // With 0 the winner's name comes from the players instead.
    ASSERT_EQ(write_replay("out.rpl", 0), 0);
    EXPECT_NE(file_text("out.rpl").find("#WIN 1 right\r\nVERSION 0\r\n"), std::string::npos);
}

TEST_F(ReplayFiles, AllOfAFullStoreIsWrittenAndAFileOfMoreFramesFillsOnlyTheStore) {
    headless_start(&rules);
    game_state *game = get_game_state();
    for (int k = 0; k < REPLAY_FRAME_COUNT; ++k) {
        // The held joint moves on by one each frame, so neighbouring records differ and each gets
        // a FRAME line in the file.
        game->frame_counter = k;
        std::memset(get_player(0)->queued_states, 0, sizeof get_player(0)->queued_states);
        get_player(0)->queued_states[k % JOINT_COUNT] = MOTOR_HOLD;
        ASSERT_EQ(record_replay_frame_if_room(0), 1);
    }
    ASSERT_EQ(write_replay("full.rpl", 0), 0);
    std::string text = file_text("full.rpl");
    size_t count = 0;
    // The line feed in the pattern ties FRAME to the start of a line, and going on one character
    // past a hit keeps the same line from being counted twice.
    for (size_t at = text.find("\nFRAME "); at != std::string::npos;
         at = text.find("\nFRAME ", at + 1))
        ++count;
    EXPECT_EQ(count, size_t(REPLAY_FRAME_COUNT));
    testing::internal::CaptureStderr();
    ASSERT_EQ(load_replay("full.rpl"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // a full store is no excess

    // 44 more frames: the store keeps the first 256, the last record is frame 255's, and the
    // reader says once that the rest is ignored.
    for (int k = REPLAY_FRAME_COUNT; k < 300; ++k)
        text += "FRAME " + std::to_string(k) + "; 0 0 0 0\r\nJOINT 1; 2 " +
                std::to_string(1 + k % 4) + "\r\n";
    // The surplus frames set joint 2 of fighter 1 to 1 + k % 4, so to 1 for frame 256 and to no 0
    // at all. If they spilled into the last record, the joint state and the change count checked
    // at the end would not be 0.
    write_file("more.rpl", text);
    testing::internal::CaptureStderr();
    ASSERT_EQ(load_replay("more.rpl"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Replay more.rpl: more than 256 frames, the rest is ignored\n");
    EXPECT_EQ(game->recorded_frames, REPLAY_FRAME_COUNT);
    const replay_frame *last = get_replay_frame(REPLAY_FRAME_COUNT - 1);
    EXPECT_EQ(last->frame, REPLAY_FRAME_COUNT - 1);
    EXPECT_EQ(last->joint_states[1][2], 0);
    EXPECT_EQ(last->change_counts[1], 0);
}

// A damaged file keeps what came before the damage, says what failed and never crashes.
TEST_F(ReplayFiles, DamagedFilesKeepWhatCameBefore) {
    record_match();
    ASSERT_EQ(write_replay("good.rpl", 0), 0);
    const std::string good = file_text("good.rpl");
    ASSERT_EQ(load_replay("good.rpl"), 0);
    const int frames = get_game_state()->recorded_frames;
    // The damage goes in before record 3, so there have to be records on both sides of it.
    ASSERT_GT(frames, 4);
    // A copy, because the loads below overwrite the store. It is taken after a load and not after
    // the match, since the text has rounded what the match recorded.
    std::vector<replay_frame> want(get_replay_frame(0), get_replay_frame(0) + frames);

    // The text up to (not including) the FRAME line of record k.
    auto before_frame = [&](int k) {
        // Each search starts one past the last hit, so k + 1 rounds reach record k. The line feed
        // stays in the result: before_frame(3) holds the header and records 0, 1 and 2 and ends
        // ready for another line.
        size_t at = 0;
        for (int i = 0; i <= k; ++i) at = good.find("\nFRAME ", at + 1);
        return good.substr(0, at + 1);
    };
    // A binary block is a run of raw 32-bit integers in the machine's byte order. The first is the
    // number of integers, itself included.
    auto block = [](std::vector<int32_t> values) {
        return std::string(reinterpret_cast<const char *>(values.data()), values.size() * 4);
    };
    const std::string head = before_frame(3), tail = good.substr(head.size());
    // 63 values are three coordinates for 21 bodies; the integer in front makes the count 64. The
    // values are millionths, so 500000 reads back as 0.5.
    std::vector<int32_t> positions(63 + 1, 500000);
    positions[0] = 64;
    std::string nul_ended = tail;
    // The first CR LF of the tail ends the FRAME line of record 3; a single NUL takes its place.
    nul_ended.replace(nul_ended.find("\r\n"), 2, std::string(1, '\0'));
    // Lines put after head land in record 2, the one being filled there. Damage that stops the
    // reader at that point keeps records 0 to 2, hence the 3, while an overlong or unknown line is
    // passed over and the rest still loads. Block counts of 0 and 513 are refused, a count of 1 is
    // a block without values, and 64 followed by three values is cut short.
    struct damage_case {
        const char *what;
        std::string text;
        int frames_kept;     // records equal to the good load's
        int changed;         // a record the case changes on purpose (-1 none)
        const char *message; // null: no message at all
        bool names_file;     // the message names the file
    } cases[] = {
        {"a last line without a line end", good + "EMOTE 0;never", frames, -1, "has no line end",
         true},
        {"a truncated file", good.substr(0, head.size() + 40), 3, -1, "has no line end", true},
        {"a block count too large", head + "P_POS 0;\r\n" + block({513, 1, 2}) + tail, 3, -1,
         "bad binary block count", true},
        {"a block count of 0", head + "P_POS 0;\r\n" + block({0}) + tail, 3, -1,
         "bad binary block count", true},
        {"a file ending before its block", head + "P_POS 0;\r\n", 3, -1, "block after line", true},
        {"a block cut short", head + "P_POS 0;\r\n" + block({64, 1, 2, 3}), 3, -1, "cut short",
         true},
        {"an overlong line", head + "JOINT 0;" + std::string(3000, '1') + "\r\n" + tail, frames, -1,
         "longer than 2048 characters, skipped", true},
        {"an unknown keyword", head + "NOSUCHLINE 0; 1 2\r\n" + tail, frames, -1,
         "parse_cmd no op found NOSUCHLINE", false},
        {"an empty block", head + "P_POS 1;\r\n" + block({1}) + tail, frames, 2, nullptr, false},
        {"line feeds alone",
         [&] {
             std::string lf;
             for (char c : good)
                 if (c != '\r') lf += c;
             return lf;
         }(),
         frames, -1, nullptr, false},
        {"a NUL ending a line", head + nul_ended, frames, -1, nullptr, false},
        {"empty lines", head + "\r\n\n\r\n" + tail, frames, -1, nullptr, false},
    };
    for (const damage_case &c : cases) {
        write_file("damaged.rpl", c.text);
        testing::internal::CaptureStderr();
        // Damage in the contents does not fail the load: the result is 0 even where the reader
        // stops early.
        ASSERT_EQ(load_replay("damaged.rpl"), 0) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.message) {
            EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
            if (c.names_file) {
                EXPECT_NE(err.find("damaged.rpl"), std::string::npos) << c.what << ": " << err;
            }
        } else {
            EXPECT_EQ(err, "") << c.what;
        }
        // At least and not exactly, because a record the damage cut off may be counted as well.
        // Its contents are not compared.
        ASSERT_GE(get_game_state()->recorded_frames, c.frames_kept) << c.what;
        for (int k = 0; k < c.frames_kept; ++k) {
            if (k == c.changed) continue;
            // Whole records are compared, so a stray change in a field the case does not mention
            // shows too.
            EXPECT_EQ(std::memcmp(get_replay_frame(k), &want[k], sizeof(replay_frame)), 0)
                << c.what << ": record " << k;
        }
    }

    // The positions block for fighter 0 lands in the frame being filled.
    write_file("block.rpl", head + "P_POS 0;\r\n" + block(positions) + tail);
    ASSERT_EQ(load_replay("block.rpl"), 0);
    EXPECT_EQ(get_game_state()->recorded_frames, frames);
    // The block follows head and so fills record 2. Body 20, coordinate 2 is the last of the 63
    // values, which shows that the block was read to its end.
    EXPECT_DOUBLE_EQ(get_replay_frame(2)->positions[0][20][2], 0.5);
}

TEST_F(ReplayFiles, AFileThatCannotBeOpenedChangesNothing) {
    // A mark, not a recording: if a failed load touched the store's count, it would not still be
    // 5.
    get_game_state()->recorded_frames = 5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_replay("replay/missing.rpl"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open replay/missing.rpl\n");
    EXPECT_EQ(get_game_state()->recorded_frames, 5);
    EXPECT_EQ(customs_cleared, 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(write_replay("no/such/dir/x.rpl", 0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open no/such/dir/x.rpl\n");

    // A file far larger than any match is refused before it fills the memory (sparse here).
    write_file("huge.rpl", "");
    // 64 << 20 is 67108864, so the file is one byte over the limit.
    std::filesystem::resize_file("huge.rpl", (64u << 20) + 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_replay("huge.rpl"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Replay huge.rpl: larger than 64 MB, not read\n");
    EXPECT_EQ(get_game_state()->recorded_frames, 5);
}

TEST_F(ReplayFiles, MessagesQuoteNamesAndLinesWithoutTheirControlBytes) {
    testing::internal::CaptureStderr();
    // The escape byte turns into one question mark and the printable characters after it stay.
    EXPECT_EQ(load_replay("missing\x1b[2J.rpl"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open missing?[2J.rpl\n");

    // The unknown second line is reported and passed over, then the third is dropped for its
    // missing line end. The messages come in the order of the lines, and the load still gives 0.
    write_file("odd\x07.rpl", "#!/usr/bin/mulkevan\r\nNOSUCH 0;\x1b]0;title\x07\r\nEMOTE 0;x");
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_replay("odd\x07.rpl"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "parse_cmd no op found NOSUCH 0;?]0;title?\n"
              "Replay odd?.rpl: line 3 has no line end, not read\n");
}

// A write that fails part way (the file size limit) is a failure, and the old file stays.
TEST_F(ReplayFiles, AFailedWriteIsReportedAndLeavesTheOldFile) {
    record_match();
    write_file("kept.rpl", "old content\r\n");
    // The limit holds for a whole process and, with its hard part lowered too, could not be raised
    // again without privileges. In a child it leaves the other cases alone.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // write_replay can return.
        std::signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes have to be fewer than the match's replay takes, or the write would succeed.
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips the clean-up of the test framework and the inherited streams, which is the
        // parent's to do. The exit status is 0 when the write failed as expected.
        _exit(write_replay("kept.rpl", 0) == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "write_replay gave 1";
    // This holds as long as the new text does not go straight into the old file.
    EXPECT_EQ(file_text("kept.rpl"), "old content\r\n");
}

TEST_F(ReplayFiles, AutosaveNamesStayPlainAndInsideTheirDirectory) {
    headless_start(&rules);
    std::filesystem::create_directories("autosave");
    // Autosave does nothing while this flag is 0, as the end of the case shows.
    get_play_context()->replay_save_flag = 1;
    const std::string n31(31, 'n');
    // 31 characters with the dot as the 24th. After 31 letters and the 4 characters of "_vs_" it
    // is the 59th, the last before the cut.
    const std::string dotted = std::string(23, 'm') + "." + std::string(7, 'm');
    // A name is built as name0_vs_name1-injury1_injury0 with rounded injuries: 3.2 and 12.6 give
    // "13_3". Separators, blanks and control bytes become underscores, as does a dot at the start
    // or after a kept dot: "../../etc" gives "_._.__etc". The stem is cut to 59 characters, 63
    // with the suffix. Two names of 31 leave 31 + 4 + 24, so the injuries fall away, even 1e30,
    // which no int could hold.
    struct {
        const char *name0, *name1;
        float injury0, injury1;
        std::string file;
    } cases[] = {
        {"vamu", "uke", 3.2f, 12.6f, "vamu_vs_uke-13_3.rpl"},
        {"../../etc", "a/b", 0, 0, "_._.__etc_vs_a_b-0_0.rpl"},
        {".hidden", "-dash", 1, 2, "_hidden_vs__dash-2_1.rpl"},
        {"[tag] Bob", "x\\y\x01z", 0, 0, "[tag]_Bob_vs_x_y_z-0_0.rpl"},
        {n31.c_str(), n31.c_str(), 1e30f, 5,
         (n31 + "_vs_" + std::string(24, 'n')).substr(0, 59) + ".rpl"},
        // Cut right after a dot: the dot goes rather than meet the suffix's.
        {n31.c_str(), dotted.c_str(), 0, 0, n31 + "_vs_" + std::string(23, 'm') + ".rpl"},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so that the one file found below is the one just saved.
        std::filesystem::remove_all("autosave");
        std::filesystem::create_directories("autosave");
        messages.clear();
        set_player_name_raw(0, c.name0);
        set_player_name_raw(1, c.name1);
        get_player(0)->injury = c.injury0;
        get_player(1)->injury = c.injury1;
        autosave_replay();
        ASSERT_EQ(messages.size(), 1u) << c.file;
        EXPECT_EQ(messages[0], "> autosave/" + c.file);
        std::vector<std::string> made;
        // Searches from the working directory down and not just in autosave, so a file saved
        // elsewhere below it would be counted too.
        for (const auto &entry : std::filesystem::recursive_directory_iterator("."))
            if (entry.is_regular_file() && entry.path().extension() == ".rpl")
                made.push_back(entry.path().lexically_relative(".").string());
        ASSERT_EQ(made.size(), 1u) << c.file;
        EXPECT_EQ(made[0], "autosave/" + c.file);
        EXPECT_LE(c.file.size(), size_t(63));
        EXPECT_STREQ(get_play_context()->fight_name, "vs");
    }

    messages.clear();
    // One empty name is enough to refuse the save. Name 0 is still the 31 letters of the last
    // case, which the file names below rely on.
    set_player_name_raw(1, "");
    autosave_replay();
    EXPECT_EQ(messages,
              std::vector<std::string>{"Failed to save replay. players struct lack names"});

    messages.clear();
    set_player_name_raw(1, "uke");
    get_player(0)->injury = get_player(1)->injury = 0;
    std::filesystem::remove_all("autosave");
    write_file("autosave", ""); // a file where the directory would be: no save
    testing::internal::CaptureStderr();
    autosave_replay();
    // Captured to keep it out of the test output; what it says is not checked.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, std::vector<std::string>{"Failed to save replay to autosave/" + n31 +
                                                 "_vs_uke-0_0.rpl error 1"});

    // A missing "autosave/" is made by the save.
    std::filesystem::remove("autosave");
    messages.clear();
    autosave_replay();
    EXPECT_EQ(messages, std::vector<std::string>{"> autosave/" + n31 + "_vs_uke-0_0.rpl"});
    EXPECT_TRUE(std::filesystem::is_regular_file("autosave/" + n31 + "_vs_uke-0_0.rpl"));

    messages.clear();
    get_play_context()->replay_save_flag = 0;
    autosave_replay();
    EXPECT_TRUE(messages.empty());
}

} // namespace
