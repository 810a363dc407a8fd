// The regression fixtures through both programs: each damaged file must give
// exactly its expected standard output and standard error, and exit status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> fixture_names() {
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(REGRESSION_DIR)) {
        std::string extension = entry.path().extension().string();
        if (extension == ".bdf" || extension == ".pcf")
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string expected(const std::string &fixture, const char *stream) {
    std::string path = std::string(REGRESSION_DIR) + "/" + fixture + "." + stream;
    if (!fs::exists(path)) {
        ADD_FAILURE() << "no expected " << stream << " for " << fixture;
        return "";
    }
    return file_text(path);
}

// Each program gets its own format; the name is all that tells them apart.
TEST(Regression, EachFixtureGivesItsExpectedOutput) {
    std::vector<std::string> names = fixture_names();
    ASSERT_FALSE(names.empty());
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        bool text = fs::path(name).extension() == ".bdf";
        ProgramRun run = run_program(text ? TEXTPROBE_PATH : BINPROBE_PATH, REGRESSION_DIR, {name});
        EXPECT_EQ(run.out, expected(name, "stdout"));
        EXPECT_EQ(run.err, expected(name, "stderr"));
        EXPECT_EQ(run.status, 0);
    }
}

// The generated fixtures are committed; they must still be what the generator
// makes, so that a change to it cannot leave stale files behind.
TEST(Regression, CommittedFixturesAreWhatTheGeneratorMakes) {
    std::string dir = testing::TempDir() + "regression_fixtures_" + std::to_string(getpid());
    fs::remove_all(dir);
    ASSERT_TRUE(fs::create_directories(dir));
    ProgramRun run = run_program(GENERATOR_PATH, dir, {"."});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> made;
    for (size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
        made.push_back(run.out.substr(at, end - at));
    EXPECT_GT(made.size(), 20u);
    for (const std::string &name : made) {
        SCOPED_TRACE(name);
        std::string committed = std::string(REGRESSION_DIR) + "/" + name;
        ASSERT_TRUE(fs::exists(committed)) << "not committed";
        EXPECT_TRUE(file_text(dir + "/" + name) == file_text(committed)) << "differs";
    }
    fs::remove_all(dir);
}

} // namespace
