/*
 * Drives the replay list and the shop scene over real files that the cases write themselves. Each
 * replay carries its own author, so after a load the author in the play context tells which file
 * was taken, and "nobody" that none was. Seam calls are noted in flow.calls, where the cases see
 * whether the match restarted and what was called last. The list moves by an index into its last
 * listing, so list_replays has to run once the files exist and before stepping through them.
 */
#include "core/content/players.h"
#include "core/match/match_flow.h"
#include "core/match/new_game.h"
#include "core/match/shop_scene.h"
#include "core/record/replay_writer.h"
#include "core/replay/replay_file.h"
#include "core/replay/replay_list.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "flow_test_support.h"
#include "test_env.h"

#include "platform/dirs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using lines = std::vector<std::string>;

// The replay list over a "replay/" directory of the test's own: replays written by
// write_replay from short matches, each by its own author.
class ReplayList : public FlowTest {
  protected:
    // Owned by the fixture and lent to the list by bind_replay_listing.
    dirlist *listing = nullptr;

    void SetUp() override {
        FlowTest::SetUp();
        listing = dirlist_create();
        bind_replay_listing(listing);
    }
    void TearDown() override {
        // Unbound before it is destroyed, so that the list is not left holding a dangling pointer.
        bind_replay_listing(nullptr);
        dirlist_destroy(listing);
        // The shop case installs its own trail functions; an empty seam takes them out again for
        // the cases after it.
        core_trails_seam none{};
        set_core_trails(&none);
        FlowTest::TearDown();
    }

    void write_match(const std::string &path, const char *author) {
        std::filesystem::path directory = std::filesystem::path(path).parent_path();
        // A bare name such as outside.rpl has an empty parent path and needs no directory.
        if (!directory.empty()) std::filesystem::create_directories(directory);
        headless_start_again();
        // Goes between the start of the match and the write, so that the file carries this author.
        set_author(author);
        play_committed_turns(1);
        ASSERT_EQ(write_replay(path.c_str(), 0), 0);
    }
    void headless_start_again() {
        // An earlier load may have left the game playing a replay, and the next match is to be
        // played and recorded.
        get_play_context()->replay_mode = REPLAY_OFF;
        // new_game works on a copy, so the fixture's rules stay as they are for the next match.
        game_rules copy = rules;
        new_game(&copy, {.keep_freeplay_rules = true});
    }
    void write_list() {
        write_match("replay/a.rpl", "Ann");
        write_match("replay/b.rpl", "Bob");
        write_match("replay/c.rpl", "Cid");
        ASSERT_EQ(list_replays(), 3);
        // Replaces the author of the last match written, which would otherwise look like a loaded
        // c.rpl.
        set_author("nobody");
    }
    static std::string author() { return get_play_context()->author; }
    // What the frame update does with a shop scene due: the shop's replay, then the scene.
    static void open_due_shop() {
        get_game_state()->restart_due = RESTART_NONE;
        load_shop_replay();
        open_vamushop();
    }
};

TEST_F(ReplayList, TheListMovesBothWaysAndWrapsAtEitherEnd) {
    write_list();
    // Listing puts the index at 0 without loading that entry, so the first step forwards goes to
    // entry 1.
    ASSERT_EQ(get_replay_list_index(), 0);
    const struct {
        bool forwards;
        int index;
        const char *author;
    } steps[] = {
        {true, 1, "Bob"},  {true, 2, "Cid"},  {true, 0, "Ann"}, // the last entry wraps to 0
        {false, 2, "Cid"},                                      // entry 0 wraps to the last
        {false, 1, "Bob"}, {false, 0, "Ann"},
    };
    for (const auto &step : steps) {
        // Cleared for each step, so that the restart count covers a single move.
        flow.calls.clear();
        if (step.forwards)
            play_next_replay();
        else
            play_prev_replay();
        EXPECT_EQ(get_replay_list_index(), step.index);
        EXPECT_EQ(author(), step.author) << "entry " << step.index;
        EXPECT_EQ(get_play_context()->replay_mode, REPLAY_PLAYING) << "the replay shows";
        EXPECT_EQ(count_calls("step_recorder"), 1) << "the match restarts once";
        EXPECT_EQ(flow.calls.back(), "camera_default 0");
    }
}

TEST_F(ReplayList, AReplayByNameBecomesTheCurrentEntry) {
    write_list();
    // Nonzero beforehand, so that the 0 checked below is seen to come from the load.
    get_play_context()->committed_fighter_count = 2;
    flow.calls.clear();
    EXPECT_EQ(load_replay_by_name("c.rpl"), 0);
    EXPECT_EQ(get_replay_list_index(), 2);
    EXPECT_EQ(author(), "Cid");
    EXPECT_EQ(get_play_context()->committed_fighter_count, 0);
    EXPECT_EQ(flow.messages, lines{"4 disconnected"}) << "no game server was open";
    EXPECT_EQ(flow.calls.back(), "hide_display 16");
    // Entry 2 is the last of three, so the next one wraps to a.rpl. From the old index 0 it would
    // have been Bob's.
    play_next_replay();
    EXPECT_EQ(author(), "Ann");
}

TEST_F(ReplayList, OnlyPlainNamesUnderTheReplayDirectoryLoad) {
    write_list();
    // This file and the next do exist, so refusing them is down to the name and not to a missing
    // file.
    write_match("outside.rpl", "Eve");
    write_match("replay/sub/inner.rpl", "Ida");
    set_author("nobody");
    // The names lead out of the directory or into a subdirectory, start with a dot or a dash, are
    // empty, or hold a control byte, a backslash or two dots in a row. The last has plain
    // characters alone but is 69 long.
    const char *refused[] = {
        "../outside.rpl",
        "/etc/passwd",
        "sub/inner.rpl",
        ".a.rpl",
        "-a.rpl",
        "",
        "a\x01.rpl",
        "a\\b.rpl",
        "..",
        "a..rpl",
        "a123456789b123456789c123456789d123456789e123456789f123456789g1234.rpl",
    };
    for (const char *name : refused) {
        SCOPED_TRACE(name);
        flow.calls.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_replay_by_name(name), 1);
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors.rfind("Refusing replay name \"", 0), 0u) << errors;
        EXPECT_EQ(author(), "nobody");
        EXPECT_TRUE(flow.calls.empty()) << "nothing is closed, loaded or restarted";
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_replay_by_name(nullptr), 1);
    testing::internal::GetCapturedStderr();

    testing::internal::CaptureStderr();
    EXPECT_EQ(load_replay_by_name("missing.rpl"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open replay/missing.rpl\n");
    // The calls were last cleared before the final refused name, so this covers the null and the
    // missing name too.
    EXPECT_EQ(count_calls("step_recorder"), 0) << "the match stays as it was";
}

TEST_F(ReplayList, AFifoUnderTheReplayDirectoryIsRefusedWithoutWaiting) {
    write_list();
    // Opening a FIFO for reading normally blocks until another process opens it for writing, and
    // here none does.
    ASSERT_EQ(mkfifo("replay/x.rpl", 0644), 0);
    set_author("nobody");
    // Waiting for a writer that never comes ends the test here instead of hanging it.
    alarm(10);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_replay_by_name("x.rpl"), 1);
    alarm(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open replay/x.rpl\n");
    EXPECT_EQ(author(), "nobody");
}

TEST_F(ReplayList, AnEmptyListSaysSo) {
    // First without the directory, then with an empty one. The listing may give 0 or a negative
    // number; both mean that there is nothing to play.
    for (bool with_directory : {false, true}) {
        if (with_directory) std::filesystem::create_directories("replay");
        testing::internal::CaptureStderr();
        EXPECT_LE(list_replays(), 0);
        testing::internal::GetCapturedStderr();
        flow.calls.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_next_replay(0), 1);
        play_next_replay();
        play_prev_replay();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "replay folder is empty\nreplay folder is empty\nreplay folder is empty\n");
        EXPECT_EQ(get_replay_list_index(), 0);
        // Stepping forwards or backwards resets the camera even with nothing to load;
        // load_next_replay does not.
        EXPECT_EQ(flow.calls, (lines{"camera_default 0", "camera_default 0"}));
    }
}

TEST_F(ReplayList, AListedNameThatIsNotPlainIsNotLoaded) {
    write_match("replay/-x.rpl", "Max");
    set_author("nobody");
    // The listing takes the name in; it is refused when the entry is loaded.
    ASSERT_EQ(list_replays(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_next_replay(0), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Refusing replay name"),
              std::string::npos);
    EXPECT_EQ(load_next_replay(5), 1) << "an index outside the list";
    EXPECT_EQ(author(), "nobody");
}

TEST_F(ReplayList, BadEntriesAreSkippedInTheDirectionOfTravel) {
    write_match("replay/-x.rpl", "Max"); // a name that is refused
    write_match("replay/a.rpl", "Ann");
    write_match("replay/b.rpl", "Bob");
    write_match("replay/c.rpl", "Cid");
    write_match("replay/d.rpl", "Dan");
    // In list order the entries are -x, a, b, c and d, with the indices 0 to 4.
    ASSERT_EQ(list_replays(), 5);
    // After the listing, one entry becomes a directory (it opens but reads as no file) and
    // one is gone.
    std::filesystem::remove("replay/b.rpl");
    std::filesystem::create_directories("replay/b.rpl");
    std::filesystem::remove("replay/c.rpl");
    set_author("nobody");

    testing::internal::CaptureStderr();
    // The argument is the index tried first.
    EXPECT_EQ(load_next_replay(0), 0) << "the first entry is refused, the next one loads";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Refusing replay name \"-x.rpl\": not a plain name\n");
    EXPECT_EQ(get_replay_list_index(), 1);
    EXPECT_EQ(author(), "Ann");

    // Forwards from 1, entries 2 and 3 fail and 4 loads; from 4 the step wraps to 0, which is
    // refused, and 1 loads. The two backward steps pass the same entries in reverse.
    const struct {
        bool forwards;
        int index;
        const char *author;
    } steps[] = {
        {true, 4, "Dan"},  // past the directory and the vanished file
        {true, 1, "Ann"},  // wraps, past the refused name
        {false, 4, "Dan"}, // backwards past the refused name, wrapping
        {false, 1, "Ann"}, // backwards past the vanished file and the directory
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.author);
        flow.calls.clear();
        testing::internal::CaptureStderr();
        if (step.forwards)
            play_next_replay();
        else
            play_prev_replay();
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(errors.empty()) << "each skipped entry says why";
        EXPECT_EQ(get_replay_list_index(), step.index);
        EXPECT_EQ(author(), step.author);
        EXPECT_EQ(count_calls("step_recorder"), 1) << "the match restarts once";
    }
}

TEST_F(ReplayList, AListOfOnlyBadEntriesEnds) {
    write_match("replay/-x.rpl", "Max");
    write_match("replay/b.rpl", "Bob");
    ASSERT_EQ(list_replays(), 2);
    std::filesystem::remove("replay/b.rpl");
    set_author("nobody");
    flow.calls.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_next_replay(1), 1);
    play_next_replay();
    play_prev_replay();
    std::string errors = testing::internal::GetCapturedStderr();
    // Three calls over two bad entries give 3 * 2 = 6 lines. A search that did not stop after one
    // round would print more.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 6) << "each entry tried once a call";
    EXPECT_EQ(author(), "nobody");
    EXPECT_EQ(count_calls("step_recorder"), 0) << "the match stays as it was";
}

// At file level so that the trail lambdas, which capture nothing, can reach them.
int lifetimes[4];
int customised[4];

TEST_F(ReplayList, TheShopSceneShowsItsReplayWithLongTrails) {
    write_match("replay/system/vamushop.rpl", "Shop");
    set_author("nobody");
    core_trails_seam trails{};
    trails.trail_customised = [](int, int t) { return customised[t]; };
    trails.set_trail_colors = [](int fighter, int t, const float *first, const float *second) {
        // Notes the fourth value of both colours. to_string prints six decimals, hence the
        // 1.000000 and 0.550000 looked for below.
        flow.calls.push_back("colors " + std::to_string(fighter) + " " + std::to_string(t) + " " +
                             std::to_string(first[3]) + " " + std::to_string(second[3]));
    };
    trails.trail_lifetime = [](int, int t) { return lifetimes[t]; };
    trails.set_trail_lifetime = [](int, int t, int lifetime) { lifetimes[t] = lifetime; };
    set_core_trails(&trails);
    // Lifetimes 10 to 13 differ so that each trail can be seen to get its own back. Trail 1 alone
    // counts as customised.
    for (int t = 0; t < 4; ++t) {
        lifetimes[t] = 10 + t;
        customised[t] = t == 1;
    }
    flow.calls.clear();
    start_vamushop("data/script/shop.lua");
    EXPECT_EQ(get_game_state()->restart_due, RESTART_SHOP_SCENE);
    EXPECT_TRUE(flow.calls.empty()) << "the shop opens when the frame update acts on it";
    EXPECT_EQ(author(), "nobody");
    open_due_shop();
    EXPECT_EQ(author(), "Shop");
    EXPECT_EQ(count_calls("load_script data/script/shop.lua"), 1);
    EXPECT_EQ(count_calls("colors 0 0 1.000000 0.550000"), 1);
    EXPECT_EQ(count_calls("colors 0 1 1.000000 0.550000"), 0) << "the player's own colours";
    EXPECT_EQ(count_calls("colors 0 3 1.000000 0.550000"), 1);
    // The customised trail is lengthened like the others, although its colours were left alone.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(lifetimes[t], 300);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(get_player(0)->joints[j].broken, JOINT_DISMEMBERED);
    EXPECT_EQ(get_play_context()->replay_mode, REPLAY_OFF) << "taken over for editing";
    EXPECT_EQ(get_play_context()->selected_fighter, 0);
    EXPECT_EQ(get_game_state()->frames_left, 51);
    EXPECT_EQ(flow.calls.back(), "play");
    // The lifetimes are 300 at this point. A second start must not save those as the ones to give
    // back, so the stop still has to bring 10 to 13.
    start_vamushop("data/script/shop.lua");
    open_due_shop();
    stop_vamushop();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(lifetimes[t], 10 + t) << "a second start keeps them";
    // Differs from the saved 10, so giving the lifetimes back a second time would show.
    lifetimes[0] = 77;
    stop_vamushop();
    EXPECT_EQ(lifetimes[0], 77) << "a stop with the shop closed gives nothing back";
}

} // namespace
