// The fighter queue from "BOUT" lines, the belts of qi, and the money and shout records.
#include "core/content/players.h"
#include "core/state/game_state.h"
#include "online/belts.h"
#include "online/fighter_queue.h"
#include "online/server_records.h"
#include "platform/options.h"

#include "test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// One qi value with the answers of three functions: belt and color from belt_of_qi, row_name from
// belt_name_of_qi, to_next from qi_to_next_belt.
struct belt_case {
    int32_t qi;
    const char *belt;
    int32_t color;
    const char *row_name; // "" below every row
    int32_t to_next;
};

TEST(Belts, EachQiHasItsBelt) {
    // The values sit on the edges of the rows. Yellow starts at 20, so 19 is White with 1 to go,
    // and 20 is Yellow with 30 to go until Orange at 50. Below zero belt_of_qi still answers
    // White, while the row name is empty and the distance 0. The top row also has distance 0.
    const belt_case cases[] = {
        {-5, "White", 8, "", 0},
        {0, "White", 8, "White", 20},
        {19, "White", 8, "White", 1},
        {20, "Yellow", 9, "Yellow", 30},
        {50, "Orange", 16, "Orange", 50},
        {100, "Green", 10, "Green", 100},
        {200, "Blue", 4, "Blue", 300},
        {999, "Brown", 19, "Brown", 1},
        {1000, "Black", 7, "Black", 1000},
        {2999, "2nd Dan Black", 7, "2nd Dan Black", 1},
        {10000, "10th Dan Black", 7, "10th Dan Black", 5000},
        {99999, "God", 7, "God", 1},
        {999999, "One", 7, "One", 1},
        {1000000, "Elite", 7, "Elite", 0},
        {2000000000, "Elite", 7, "Elite", 0},
    };
    for (const belt_case &c : cases) {
        SCOPED_TRACE(c.qi);
        // -1 is no color in the table above, so a call that leaves the color unwritten fails the
        // check.
        int32_t color = -1;
        EXPECT_STREQ(belt_of_qi(c.qi, &color), c.belt);
        EXPECT_EQ(color, c.color);
        EXPECT_STREQ(belt_name_of_qi(c.qi), c.row_name);
        EXPECT_EQ(qi_to_next_belt(c.qi), c.to_next);
    }
    // Row 0 is the highest belt and the last row starts at 0. An index just past the table gives 0
    // as well.
    EXPECT_EQ(belt_min_qi(0), 1000000);
    EXPECT_EQ(belt_min_qi(BELT_COUNT - 1), 0);
    EXPECT_EQ(belt_min_qi(BELT_COUNT), 0);
    for (int row = 1; row < BELT_COUNT; ++row)
        EXPECT_LT(belt_table[row].min_qi, belt_table[row - 1].min_qi) << "rows fall from the top";
}

TEST(BoutFields, TheHighestFlagBitNamesTheLetter) {
    // 0x3f has six bits set and 0x20 wins; 0x18 holds 0x10 and 0x08, and 0x10 wins. 0x40 lies
    // above the six known bits and gives a blank, the same as no flags.
    const std::pair<int32_t, const char *> cases[] = {
        {0x20, "%"}, {0x3f, "%"}, {0x10, "@"}, {0x18, "@"}, {0x08, "~"},
        {0x04, "#"}, {0x02, "*"}, {0x01, "+"}, {0, " "},    {0x40, " "},
    };
    for (const auto &[flags, letter] : cases) {
        // Both characters start as non-zero, so the function has to write the terminator as well
        // as the letter.
        char out[2] = {'x', 'x'};
        bout_flag_char(flags, out);
        EXPECT_STREQ(out, letter) << flags;
    }
}

TEST(BoutFields, TheLineReadsSixNumbersTheNameAndTheFlags) {
    bout_record record;
    // The result is the number of fields read. The record starts uninitialised, so last_value is 0
    // below because the parser sets it, not because the line carries it.
    EXPECT_EQ(parse_bout_fields("12 345 6 7 8 9 [dojo]Mia 33\n", &record), BOUT_FIELD_COUNT);
    EXPECT_EQ(record.client_id, 12);
    EXPECT_EQ(record.qi, 345);
    EXPECT_EQ(record.rank, 6);
    EXPECT_EQ(record.server_values[0], 7);
    EXPECT_EQ(record.server_values[2], 9);
    EXPECT_STREQ(record.name, "[dojo]Mia");
    EXPECT_EQ(record.flags, 33);
    EXPECT_EQ(record.last_value, 0);
    // A name of 300 characters is cut to 255, which leaves a place for the terminator in a buffer
    // of 256.
    std::string long_name(300, 'n');
    parse_bout_fields(("1 2 3 4 5 6 " + long_name + " 1").c_str(), &record);
    EXPECT_EQ(std::string(record.name), long_name.substr(0, 255));
}

class Queue : public testing::Test {
  protected:
    int saved_beginner = 0;
    void SetUp() override {
        reset_game_state();
        clear_bout_list();
        reset_fighter_queue();
        // The local player is client 7, so entries that begin with 7 in the tests below are the
        // player's own.
        play_context *play = get_play_context();
        play->own_client_id = 7;
        play->own_slot = 0;
        play->title_shown_flag = 0;
        play->committed_fighter_count = 0;
        saved_beginner = option_table[OPT_BEGINNER].value;
    }
    // The beginner option is global and committing a list can change it, so it is restored for the
    // tests that follow.
    void TearDown() override { option_table[OPT_BEGINNER].value = saved_beginner; }

    // A pair is a place in the list and its payload: client id, qi, rank, three server values,
    // name and flags. A client id of -1 ends the list.
    static void lines(const std::vector<std::pair<int, std::string>> &bouts) {
        for (const auto &[n, payload] : bouts) bout_line(n, payload.c_str());
    }
};

TEST_F(Queue, AListBecomesTheQueueOnlyAtItsEnd) {
    lines({{0, "5 20 1 0 0 0 old 0"}, {1, "-1"}});
    ASSERT_EQ(get_play_context()->committed_fighter_count, 1);
    // These lines go to the staged list. Readers of get_bout keep the earlier list until the end
    // line arrives, so they do not see a half-received queue.
    lines({{0, "7 999 0 0 0 0 mia 1"}, {1, "8 1500 3 0 0 0 bob 32"}});
    EXPECT_STREQ(get_bout(0)->name, "old") << "still the last committed list";
    EXPECT_EQ(get_play_context()->committed_fighter_count, 1);
    EXPECT_EQ(get_play_context()->staged_fighter_count, 2);
    EXPECT_EQ(own_in_staged_list(), 1);
    EXPECT_EQ(own_in_committed_list(), 0);
    // An end line may carry a full set of fields; the -1 in front decides, as it does in the bare
    // form used above.
    lines({{2, "-1 0 0 0 0 0 - 0"}});
    EXPECT_EQ(get_play_context()->committed_fighter_count, 2);
    EXPECT_EQ(own_in_committed_list(), 1);
    EXPECT_STREQ(get_bout(0)->name, "mia");
    EXPECT_EQ(get_bout(1)->client_id, 8);
    // 999 is the last Brown value, and rank 0 is written as UNRANKED. Bob's 1500 falls in the
    // Black row, and his flags of 32 are 0x20, hence the percent sign.
    EXPECT_STREQ(get_bout(0)->belt, "Brown BELT, UNRANKED");
    EXPECT_STREQ(get_bout(1)->belt, "Black BELT, RANK 3");
    EXPECT_STREQ(get_bout(1)->record.flag_char, "%");
    EXPECT_EQ(get_bout(2)->client_id, 0) << "the end of the list is no entry";
    EXPECT_EQ(fighter_client_id(0), 7);
    EXPECT_EQ(fighter_client_id(1), 8);
}

TEST_F(Queue, AnEmptyQueueClearsTheCommittedListAtOnce) {
    lines({{0, "7 20 1 0 0 0 mia 0"}, {1, "8 20 1 0 0 0 bob 0"}, {2, "-1"}});
    ASSERT_EQ(get_play_context()->committed_fighter_count, 2);
    // An end line at place 0 stages no entries, and it still has to replace the two committed
    // ones.
    lines({{0, "-1"}});
    EXPECT_EQ(get_play_context()->committed_fighter_count, 0);
    EXPECT_EQ(get_play_context()->staged_fighter_count, 0);
    EXPECT_EQ(get_bout(0)->client_id, 0);
    EXPECT_EQ(own_in_committed_list(), 0);
}

TEST_F(Queue, LinesThatCannotBeEntriesAreIgnored) {
    // Places run from 0 to 31, so 32 and -1 are dropped. The short and the empty line leave place
    // 1 unfilled, and the end line there commits mia alone.
    lines({{0, "7 20 1 0 0 0 mia 0"},
           {1, "8 20 1 bob"},          // too few fields
           {32, "9 20 1 0 0 0 far 0"}, // past the last place
           {-1, "9 20 1 0 0 0 neg 0"},
           {1, ""},
           {1, "-1"}});
    EXPECT_EQ(get_play_context()->committed_fighter_count, 1);
    EXPECT_STREQ(get_bout(0)->name, "mia");
}

TEST_F(Queue, TheOwnPlaceInTheQueue) {
    // Places 0 and 1 are the fighters. The player at place 2 is the first one waiting, which
    // counts as position 1.
    lines({{0, "3 20 1 0 0 0 a 0"}, {1, "4 20 1 0 0 0 b 0"}, {2, "7 20 1 0 0 0 mia 0"}, {3, "-1"}});
    EXPECT_EQ(own_queue_position(), 1);
    EXPECT_EQ(get_play_context()->own_slot, -1) << "the fighters are others: a spectator";
    lines({{0, "7 20 1 0 0 0 mia 0"}, {1, "-1"}});
    EXPECT_EQ(own_queue_position(), -1) << "first";
    EXPECT_EQ(bout_list_contains(get_bout_list(), get_game_state(), 7), 1);
    EXPECT_EQ(bout_list_contains(get_bout_list(), get_game_state(), 3), 0);
}

TEST_F(Queue, ABeginnerPastQi18IsNoBeginnerAnyMore) {
    // 18 is the last qi that keeps the option on, and 19 switches it off. Only the player's own
    // entry, client 7, is looked at.
    const std::pair<const char *, int> cases[] = {
        {"7 18 1 0 0 0 mia 0", 1},
        {"7 19 1 0 0 0 mia 0", 0},
        {"8 500 1 0 0 0 bob 0", 1}, // another fighter's qi does not count
    };
    for (const auto &[entry, beginner] : cases) {
        // The option is set again for each case, because the case before may have switched it off.
        option_table[OPT_BEGINNER].value = 1;
        lines({{0, entry}, {1, "-1"}});
        EXPECT_EQ(option_table[OPT_BEGINNER].value, beginner) << entry;
    }
}

TEST_F(Queue, AFighterOfTheSameClientTakesTheNewName) {
    lines({{0, "7 20 1 0 0 0 mia 0"}, {1, "8 20 1 0 0 0 bob 0"}, {2, "-1"}});
    set_player_name(1, "bob");
    // No end line follows, so the new name reaches the player while the list is still being
    // staged. The match is by client id 8 at the same place, not by name.
    lines({{0, "7 20 1 0 0 0 mia 0"}, {1, "8 20 1 0 0 0 [clan]bob 0"}});
    EXPECT_STREQ(get_player(1)->name, "[clan]bob");
    lines({{1, "9 20 1 0 0 0 eve 0"}});
    EXPECT_STREQ(get_player(1)->name, "[clan]bob") << "another client: the name stays";
    get_play_context()->title_shown_flag = 1;
    // With the title flag set, the end of the list does not replace the fighters: place 1 stays
    // with client 8 although client 9 was staged there.
    lines({{2, "-1"}});
    EXPECT_EQ(fighter_client_id(1), 8) << "names set for the match: the fighters stay";
}

TEST(ServerRecords, MoneyAndShouts) {
    money_record money = {};
    EXPECT_EQ(read_money_line("250 7\n", &money), 2);
    EXPECT_EQ(money.amount, 250);
    EXPECT_EQ(money.second_value, 7);
    EXPECT_EQ(money.valid, 1);

    shout_record shout;
    std::string text(40, 'x');
    // The 7 are three position numbers, three facing numbers and the text; the words a, b and c in
    // between are skipped and not counted. The last argument becomes the shout's time.
    EXPECT_EQ(parse_shout_line(("1 2 3 0.5 0.25 1 a b c " + text + "\n").c_str(), &shout, 100), 7);
    EXPECT_EQ(std::string(shout.text), text.substr(0, SHOUT_TEXT_SIZE - 1));
    EXPECT_FLOAT_EQ(shout.position[2], 3.0f);
    EXPECT_FLOAT_EQ(shout.facing[1], 0.25f);
    EXPECT_EQ(shout.time, 100);
    EXPECT_EQ(shout_is_shown(&shout, 100 + SHOUT_SHOWN_MS - 1), 1);
    EXPECT_EQ(shout_is_shown(&shout, 100 + SHOUT_SHOWN_MS), 0) << "5000 ms old: no longer drawn";

    // These pushes fill the ring, so the next shout has to take the place of the oldest, the one
    // with time 1000.
    for (int i = 0; i < SHOUT_RING_SIZE; ++i) {
        shout.time = 1000 + i;
        push_shout(&shout);
    }
    const float at[3] = {1, 2, 3};
    add_shout("fifth", at, at, 2000);
    int fifth = 0, first = 0;
    // The whole ring is searched, so the check does not depend on which slot the new shout lands
    // in.
    for (int i = 0; i < SHOUT_RING_SIZE; ++i) {
        fifth += std::string(get_shout(i)->text) == "fifth";
        first += get_shout(i)->time == 1000;
    }
    EXPECT_EQ(fifth, 1);
    EXPECT_EQ(first, 0) << "the fifth shout replaced the first";
    EXPECT_EQ(get_shout(SHOUT_RING_SIZE), nullptr);

    // Position and the first two facing values are written with one decimal, the third with none:
    // 0.25 becomes 0.2 and 1.4 becomes 1. The spoken text comes from the first argument, not from
    // the record.
    shout_record sent = {{1, 2, 3}, {0.5f, 0.25f, 1.4f}, "", 0};
    EXPECT_STREQ(write_shout_line("hi there", &sent),
                 "SHOUT 0;1.0 2.0 3.0 0.5 0.2 1 0 0 0 hi there\n");
}

} // namespace
