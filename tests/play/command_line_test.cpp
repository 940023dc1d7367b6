/*
 * Runs the game binary through RunPurro with different command lines and judges each run by its
 * exit code and printed text. The codes split the outcomes: 0 for a normal run, 2 for arguments
 * that cannot be read, 1 for a scene, asset or input file that is absent or wrong. Tests that need
 * broken content damage a temporary copy of the shipped assets, so the originals stay untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;

namespace fs = std::filesystem;

namespace {
std::string SourceAssets() { return PURRO_SOURCE_ASSETS; }
}  // namespace

TEST(CommandLine, HeadlessStartsAtTheTitleAfterTheManagerScene) {
    testing_support::TempDir data;
    auto r = RunPurro("--headless --frames 120 --data-dir '" + data.path().string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto manager = r.output.find("scene S_Manager active at frame 0");
    auto title = r.output.find("scene S_Title active at frame");
    // npos is the largest size_t, so a missing title line would still satisfy manager < title;
    // both finds have to be asserted before the order means anything.
    ASSERT_NE(manager, std::string::npos) << r.output;
    ASSERT_NE(title, std::string::npos) << r.output;
    EXPECT_LT(manager, title);
    EXPECT_NE(r.output.find("ran 120 frames"), std::string::npos) << r.output;
}

TEST(CommandLine, HelpVersionAndBadArguments) {
    auto help = RunPurro("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    auto version = RunPurro("--version");
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(version.output.rfind("purro ", 0), 0u) << version.output;
    for (const char* bad : {"--frames", "--frames x", "--dt 0", "--bogus", "--seed -"}) {
        auto r = RunPurro(bad);
        EXPECT_EQ(r.exitCode, 2) << bad << ": " << r.output;
    }
    // The arguments are well formed here and only the scene is absent, hence 1 and not 2.
    auto scene = RunPurro("--headless --scene S_DoesNotExist --frames 3");
    EXPECT_EQ(scene.exitCode, 1) << scene.output;
}

TEST(CommandLine, CheckPassesOnShippedAssetsAndNamesABrokenTemplate) {
    auto ok = RunPurro("check --assets '" + SourceAssets() + "'");
    EXPECT_EQ(ok.exitCode, 0) << ok.output;

    testing_support::TempDir copy;
    fs::copy(SourceAssets(), copy.path() / "assets", fs::copy_options::recursive);
    auto broken = copy.path() / "assets/Resources/Prefab/Broken.yaml";
    fs::create_directories(broken.parent_path());
    {
        // The block ends the stream's life, which flushes and closes the file before the next run
        // reads it.
        std::ofstream f(broken);
        f << "name: Broken\ncomponents:\n  - type: DontDestroyManager\n    m_NoSuchField: 3\n";
    }
    auto bad = RunPurro("check --assets '" + (copy.path() / "assets").string() + "'");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find("Resources/Prefab/Broken.yaml:4"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("m_NoSuchField"), std::string::npos) << bad.output;

    // The start does not wait for a check of what it does not use: the game starts.
    auto start = RunPurro("--headless --frames 5 --assets '" + (copy.path() / "assets").string() + "'");
    EXPECT_EQ(start.exitCode, 0) << start.output;
}

// What the start needs is checked before the first frame: a broken file there stops the game
// with the file, the line and what is wrong.
TEST(CommandLine, BrokenContentTheStartNeedsStopsItWithTheFileAndLine) {
    struct Case {
        const char* name;
        const char* file;      // relative to the assets folder
        const char* append;    // added to the end of the file
        const char* expected;  // in the output
    };
    // Each appended text opens with a newline, so it starts a line of its own even if the file
    // lacks a final one. The expected text stops at the colon because the line number depends on
    // the length of the shipped file.
    const Case cases[] = {
        {"settings", "settings.yaml", "\nlayers: [unclosed\n", "settings.yaml:"},
        {"manager scene", "Scenes/S_Manager.yaml", "\nbogus_key: 1\n", "Scenes/S_Manager.yaml:"},
        {"start scene", "Scenes/S_Title.yaml", "\nbogus_key: 1\n", "Scenes/S_Title.yaml:"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir copy;
        fs::copy(SourceAssets(), copy.path() / "assets", fs::copy_options::recursive);
        std::ofstream(copy.path() / "assets" / c.file, std::ios::app) << c.append;
        auto r = RunPurro("--headless --frames 5 --assets '" + (copy.path() / "assets").string() + "'");
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find("not starting"), std::string::npos) << c.name << ": " << r.output;
    }
}

TEST(CommandLine, BadInputFileIsReportedWithItsLine) {
    testing_support::TempDir dir;
    auto f = dir.Write("in.txt", "# a comment\n1.0 key down Return\n2.0 key sideways Return\n");
    auto r = RunPurro("--headless --frames 5 --input '" + f.string() + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("in.txt:3"), std::string::npos) << r.output;
}
