// The test binary itself: run as a user would run it, with HOME at an empty folder, it leaves no
// data folder there, and a test that writes into the data folder without one of its own fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/data_dir.h"
#include "play/run_binary.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// This binary again, with HOME at `home` and no XDG_DATA_HOME.
testing_support::RunResult RunTests(const fs::path& home, const std::string& args) {
    return testing_support::RunCommand("env -u XDG_DATA_HOME HOME='" + home.string() + "' '" +
                                       fs::read_symlink("/proc/self/exe").string() + "' " + args + " 2>&1");
}

}  // namespace

TEST(TestDataFolder, TestsThatSaveLeaveTheHomeFolderAlone) {
    testing_support::TempDir home;
    // Tests that save through the manager scene, and runs of the game binary without --data-dir.
    auto r = RunTests(home.path(),
                      "--gtest_filter=AdManagersTest.TheManagerSceneHoldsTheAdManagers:"
                      "CommandLine.HelpVersionAndBadArguments:UIBinary.*");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(fs::exists(home.path() / ".local/share" / eng::DataDir::kAppFolder)) << r.output;
}

TEST(TestDataFolder, ATestWritingWithoutAFolderOfItsOwnFails) {
    testing_support::TempDir home;
    auto r = RunTests(
        home.path(),
        "--gtest_also_run_disabled_tests --gtest_filter=TestDataFolder.DISABLED_WritesWithoutAFolder");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("DISABLED_WritesWithoutAFolder wrote into the process's data folder"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(home.path() / ".local/share" / eng::DataDir::kAppFolder)) << r.output;
}

// Run only by the test above.
TEST(TestDataFolder, DISABLED_WritesWithoutAFolder) { EXPECT_TRUE(eng::DataDir::Ensure()); }
