#include "platform/seam_table.h"
#include "platform/shell_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct object;

// A table of this test's own, with the shared defaults and one of its own, declared as a
// table's header declares it.
struct sample_seam {
    int (*answer)(int question);
    void (*note)(const char *text, int kind);
    object *(*make)();
    const char *(*name)();
};

extern sample_seam sample;

void set_sample(const sample_seam *table);

const char *no_name() {
    return "";
}

const sample_seam sample_defaults = {
    .answer = answer_slot<7>,
    .note = ignore_slot,
    .make = no_object_slot,
    .name = no_name,
};

SEAM_TABLE(sample_seam, sample, sample_defaults);

std::vector<std::string> notes;

void record_note(const char *text, int kind) {
    notes.push_back(std::string(text) + " " + std::to_string(kind));
}

int answer_twice(int question) {
    return 2 * question;
}

TEST(SeamTable, InstallingKeepsTheSlotsGivenAndTheDefaultsForTheRest) {
    EXPECT_EQ(sample.answer(3), 7);
    EXPECT_EQ(sample.make(), nullptr);
    EXPECT_STREQ(sample.name(), "");

    sample_seam partial = {};
    partial.note = record_note;
    install_seam(sample, sample_defaults, &partial);
    notes.clear();
    sample.note("hello", 4);
    EXPECT_EQ(notes, std::vector<std::string>{"hello 4"});
    EXPECT_EQ(sample.answer(3), 7) << "a null slot takes its default";

    // A second table replaces the first whole: what it leaves null is the default again.
    sample_seam other = {};
    other.answer = answer_twice;
    install_seam(sample, sample_defaults, &other);
    EXPECT_EQ(sample.answer(3), 6);
    notes.clear();
    sample.note("gone", 1);
    EXPECT_TRUE(notes.empty());

    install_seam(sample, sample_defaults, static_cast<const sample_seam *>(nullptr));
    EXPECT_EQ(sample.answer(3), 7);
}

int leaves = 0;

TEST(SeamTable, ResetAllSeamsPutsEveryRegisteredTableBack) {
    sample_seam mine = {};
    mine.answer = answer_twice;
    mine.note = record_note;
    set_sample(&mine);
    // A table of a library, registered in its own file.
    shell_import_seam window = {};
    window.leave_fullscreen = [] { ++leaves; };
    set_shell_import(&window);
    shell_import.leave_fullscreen();
    ASSERT_EQ(leaves, 1);

    reset_all_seams();
    EXPECT_EQ(sample.answer(3), 7);
    notes.clear();
    sample.note("after", 2);
    EXPECT_TRUE(notes.empty());
    shell_import.leave_fullscreen();
    EXPECT_EQ(leaves, 1);

    // Again on tables already at their defaults: nothing changes.
    reset_all_seams();
    EXPECT_EQ(sample.answer(5), 7);
}

} // namespace
