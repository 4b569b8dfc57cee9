// The sound effects our generator synthesises: the 48 files the sound table loads, valid
// 22050 Hz 16-bit WAV, short, all different, and the same bytes on every run.
#include "test_env.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace {

// Both tests that use this list turn it into a set, so its order does not matter to them, but a
// repeated name would leave only 47 expected names.
const char *const SOUND_FILES[48] = {
    "pain1.wav",
    "pain2.wav",
    "pain3.wav",
    "pain4.wav",
    "pain5.wav",
    "pain6.wav",
    "pain7.wav",
    "pain8.wav",
    "body_hit_head1.wav",
    "body_hit_head2.wav",
    "body_hit_head3.wav",
    "body_hit1.wav",
    "body_hit2.wav",
    "body_hit3.wav",
    "body_hit4.wav",
    "body_hit5.wav",
    "body_impact_hard1.wav",
    "body_impact_hard2.wav",
    "body_impact_soft1.wav",
    "body_impact_soft2.wav",
    "body_impact_mini1.wav",
    "body_impact_mini2.wav",
    "body_break_hard1.wav",
    "body_swoosh_hand.wav",
    "body_swoosh_feet.wav",
    "body_swoosh.wav",
    "footstep.wav",
    "menu_click.wav",
    "select_player.wav",
    "joint_hold.wav",
    "button_click.wav",
    "fight_alert.wav",
    "gameover.wav",
    "foul.wav",
    "splash0.wav",
    "splash1.wav",
    "splash2.wav",
    "splash3.wav",
    "splash4.wav",
    "splash5.wav",
    "splash6.wav",
    "splash7.wav",
    "splash8.wav",
    "slowdown.wav",
    "weapon-hit.wav",
    "weapon-clash.wav",
    "grading.wav",
    "neck_fracture.wav",
};

// Runs the generator with dir, relative to the working directory, as its target. Error output is
// merged into the returned text, so a failed run shows the script's own message; the expectation
// does not stop the calling test.
std::string generate(const std::string &dir) {
    int status = -1;
    std::string out = run_command(
        "python3 " + test_source_dir() + "/tools/gen_sounds.py " + dir + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

// A set drops the order of the lines and merges equal ones, so its size counts distinct lines.
// Empty text gives an empty set, and a final newline adds no empty entry.
std::set<std::string> lines(const std::string &text) {
    std::set<std::string> set;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) set.insert(line);
    return set;
}

TEST(SoundData, GeneratorWritesTheFortyEightEffects) {
    generate("sounds");
    std::set<std::string> expected(std::begin(SOUND_FILES), std::end(SOUND_FILES));
    // Equality works both ways: a missing effect fails, and so does an extra file in the folder.
    EXPECT_EQ(lines(run_command("ls sounds")), expected);

    // Python's own WAV reader: mono or stereo, 16-bit, 22050 Hz, between 10 ms and 2 s.
    int status = -1;
    // Prints one line per file, starting with its path, so no two lines merge in the set counted
    // below. The length is frames over rate: 11025 frames at 22050 Hz are 0.5 s. A file the reader
    // rejects raises an exception, which ends the script with a non-zero status.
    std::string report =
        run_command("python3 -c 'import glob, wave\n"
                    "for path in sorted(glob.glob(\"sounds/*.wav\")):\n"
                    "    with wave.open(path) as w:\n"
                    "        seconds = w.getnframes() / w.getframerate()\n"
                    "        ok = w.getsampwidth() == 2 and w.getframerate() == 22050 and "
                    "w.getnchannels() in (1, 2) and 0.01 <= seconds <= 2\n"
                    "        print(path, \"ok\" if ok else \"bad\")\n"
                    "' 2>&1",
                    &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(lines(report).size(), 48u) << report;
    // A plain text search is enough because no expected file name contains "bad".
    EXPECT_EQ(report.find("bad"), std::string::npos) << report;

    // All different: 48 distinct checksums.
    std::string sums = run_command("cd sounds && md5sum *.wav | cut -d' ' -f1 | sort -u");
    EXPECT_EQ(lines(sums).size(), 48u);
}

TEST(SoundData, GeneratorIsDeterministic) {
    generate("first");
    generate("second");
    // md5sum runs inside each folder so that its lines hold bare file names; with the folder in
    // the path the two outputs would differ even for equal files.
    std::string first = run_command("cd first && md5sum *.wav");
    EXPECT_EQ(first, run_command("cd second && md5sum *.wav"));
    // Two empty outputs would also compare equal, so the count proves that there were files to
    // compare.
    EXPECT_EQ(lines(first).size(), 48u);
}

TEST(SoundData, GeneratorListsTheSameNames) {
    std::set<std::string> expected(std::begin(SOUND_FILES), std::end(SOUND_FILES));
    EXPECT_EQ(lines(run_command("python3 " + test_source_dir() + "/tools/gen_sounds.py --list")),
              expected);
}

} // namespace
