// The main of every test program: each test case runs in a fresh temporary working
// directory of its own, removed afterwards (kept when the case fails, for a look), and
// leaves every seam table at its defaults for the next case.
#include "platform/seam_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace {

int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
    return std::remove(path);
}

class private_dir_per_test : public testing::EmptyTestEventListener {
    std::string home_;
    std::string dir_;

    void OnTestStart(const testing::TestInfo &) override {
        char cwd[PATH_MAX];
        home_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mktest-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir_ = pattern;
        if (chdir(dir_.c_str()) != 0) std::abort();
    }

    void OnTestEnd(const testing::TestInfo &info) override {
        if (chdir(home_.c_str()) != 0) std::abort();
        if (info.result()->Failed())
            std::fprintf(stderr, "test files kept in %s\n", dir_.c_str());
        else
            nftw(dir_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    }
};

// Whatever recorders a case installed in the seams, the next case starts from the defaults.
class default_seams_per_test : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo &) override { reset_all_seams(); }
};

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new private_dir_per_test);
    testing::UnitTest::GetInstance()->listeners().Append(new default_seams_per_test);
    return RUN_ALL_TESTS();
}
