// The buddy list: names in their stored form, removal, the file written whole (also when
// empty) and read back, a load whose work grows with the names in the file (not with their
// square; its comparisons of names counted), and the list shared with another thread that
// asks about names while the main thread changes it.
#include "online/buddy_list.h"

#include "test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

class Buddies : public testing::Test {
  protected:
    void SetUp() override {
        clear_buddies();
        mkdir("data", 0755);
    }
    void TearDown() override { clear_buddies(); }
};

std::vector<std::string> listed() {
    std::vector<std::string> names;
    for (const char *name = buddy_first(); name; name = buddy_next()) names.push_back(name);
    return names;
}

TEST_F(Buddies, NamesAreKeptWithoutTagInLowerCase) {
    EXPECT_EQ(add_buddy("[TAG]MiA", 0, 0), BUDDY_ADDED);
    EXPECT_EQ(add_buddy("mia", 0, 0), BUDDY_ALREADY_LISTED);
    EXPECT_EQ(add_buddy("[other]MIA", 0, 1), BUDDY_ADDED) << "duplicates allowed";
    EXPECT_EQ(add_buddy("Bob", 1, 0), BUDDY_ADDED);
    EXPECT_EQ(listed(), (std::vector<std::string>{"mia", "mia", "Bob"}));
    EXPECT_EQ(is_buddy("[x]MIA", 0), 1);
    EXPECT_EQ(is_buddy("bob", 1), 0) << "raw: case as stored";
    EXPECT_EQ(add_buddy(std::string(100, 'Z').c_str(), 0, 0), BUDDY_ADDED);
    EXPECT_EQ(listed().back(), std::string(63, 'z'));
}

TEST_F(Buddies, RemovingMovesTheLaterNamesUp) {
    for (const char *name : {"ann", "bob", "cid"}) add_buddy(name, 0, 0);
    EXPECT_EQ(remove_buddy("BOB", 0), 0);
    EXPECT_EQ(remove_buddy("bob", 0), BUDDY_NOT_FOUND);
    EXPECT_EQ(listed(), (std::vector<std::string>{"ann", "cid"}));
    // A name listed twice stays listed until both are gone.
    add_buddy("ann", 0, 1);
    EXPECT_EQ(remove_buddy("ann", 0), 0);
    EXPECT_EQ(is_buddy("ann", 0), 1);
    EXPECT_EQ(add_buddy("ann", 0, 0), BUDDY_ALREADY_LISTED);
    EXPECT_EQ(remove_buddy("ann", 0), 0);
    EXPECT_EQ(is_buddy("ann", 0), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"cid"}));
}

TEST_F(Buddies, TheFileHoldsOneLinePerNameAndAnEmptyListStaysEmpty) {
    add_buddy("ann", 0, 0);
    add_buddy("bob", 0, 0);
    ASSERT_EQ(save_buddies(), 0);
    EXPECT_EQ(run_command("xxd -p data/buddies.txt"), "616e6e0d0a626f620d0a\n");
    remove_buddy("ann", 0);
    remove_buddy("bob", 0);
    ASSERT_EQ(save_buddies(), 0);
    EXPECT_EQ(read_file("data/buddies.txt"), "") << "the last buddy does not come back";
    ASSERT_EQ(load_buddies(), 0);
    EXPECT_EQ(buddy_count(), 0);
}

TEST_F(Buddies, LoadingTakesEachLinesFirstWordOnce) {
    write_file("data/buddies.txt",
               "  Ann extra words\r\n[T]Bob\n\nann\r\n" + std::string(2000, 'q') + "\ncid\n");
    add_buddy("cid", 0, 0);
    ASSERT_EQ(load_buddies(), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"cid", "ann", "bob", std::string(63, 'q')}));
    std::remove("data/buddies.txt");
    EXPECT_EQ(load_buddies(), 1) << "no file: the list stays";
    EXPECT_EQ(buddy_count(), 4);
}

// A file of count distinct names, each twice: the second time as a player with a tag in
// capitals writes it.
std::string buddy_file_twice(int count) {
    std::string names;
    for (int i = 0; i < count; ++i) names += "buddy" + std::to_string(i) + "\r\n";
    for (int i = 0; i < count; ++i) names += "[T]BUDDY" + std::to_string(i) + "\r\n";
    return names;
}

// The comparisons of names a load of the file into an empty list makes.
long long load_comparisons(const std::string &file) {
    write_file("data/buddies.txt", file);
    clear_buddies();
    const long long before = buddy_names_compared();
    load_buddies();
    return buddy_names_compared() - before;
}

TEST_F(Buddies, LoadingTwiceTheNamesTakesAboutTwiceTheWork) {
    // A load that compared each name with every one before it made about n * n / 2
    // comparisons of n names. The work is counted, not timed, so a busy machine changes
    // nothing: each name listed already is compared about once.
    const long long ten_thousand = load_comparisons(buddy_file_twice(10000));
    const long long twenty_thousand = load_comparisons(buddy_file_twice(20000));
    EXPECT_EQ(buddy_count(), 20000);
    EXPECT_GE(ten_thousand, 10000) << "each name listed already was compared";
    EXPECT_LT(twenty_thousand, 3 * ten_thousand) << ten_thousand << ", then " << twenty_thousand;
    EXPECT_LE(twenty_thousand, 2 * 40000) << "at most two for each line";
    // The last of the names, and the first, are found as ever.
    EXPECT_EQ(is_buddy("Buddy19999", 0), 1);
    EXPECT_EQ(is_buddy("buddy0", 1), 1);
    EXPECT_EQ(add_buddy("buddy42", 0, 0), BUDDY_ALREADY_LISTED);
}

TEST_F(Buddies, AnotherThreadAsksWhileTheListChanges) {
    add_buddy("stays", 0, 0);
    std::atomic<bool> done{false};
    std::atomic<int> misses{0};
    std::thread worker([&] {
        while (!done)
            if (!is_buddy("stays", 0)) ++misses;
    });
    for (int i = 0; i < 2000; ++i) {
        std::string name = "guest" + std::to_string(i % 50);
        add_buddy(name.c_str(), 0, 1);
        if (i % 3 == 0) remove_buddy(name.c_str(), 0);
    }
    done = true;
    worker.join();
    EXPECT_EQ(misses, 0) << "a name that stays is always found";
    EXPECT_EQ(is_buddy("stays", 0), 1);
}

} // namespace
