/*
 * Checks where the data folder is placed and that it can be created. The path comes from an
 * override if one is set, otherwise from XDG_DATA_HOME, then HOME, then the account's own home.
 * The override is state shared by the whole process, so tests that set it also clear it, and the
 * environment is changed through scoped helpers.
 */
#include "platform/app/data_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using eng::DataDir;

struct EnvCase {
    const char* name;
    const char* xdg;   // nullptr: unset
    const char* home;  // nullptr: unset
    const char* expected;
};
void PrintTo(const EnvCase& c, std::ostream* os) { *os << c.name; }

class DataDirEnv : public ::testing::TestWithParam<EnvCase> {};

TEST_P(DataDirEnv, FolderComesFromTheEnvironment) {
    const auto& c = GetParam();
    testing_support::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    testing_support::ScopedEnv home("HOME", c.home);
    // An override would hide the environment, so it is dropped before the path is read.
    DataDir::ClearOverride();
    EXPECT_EQ(DataDir::Path(), fs::path(c.expected));
    EXPECT_EQ(DataDir::File("savedata.yaml"), fs::path(c.expected) / "savedata.yaml");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataDirEnv,
    ::testing::Values(EnvCase{"Xdg", "/x/data", "/home/u", "/x/data/purro"},
                      EnvCase{"XdgTrailingSlash", "/x/data/", "/home/u", "/x/data/purro"},
                      EnvCase{"NoXdg", nullptr, "/home/u", "/home/u/.local/share/purro"},
                      EnvCase{"EmptyXdg", "", "/home/u", "/home/u/.local/share/purro"},
                      EnvCase{"RelativeXdgIsIgnored", "rel/data", "/home/u", "/home/u/.local/share/purro"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(DataDir, WithoutHomeTheAccountsHomeIsUsed) {
    testing_support::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    testing_support::ScopedEnv home("HOME", nullptr);
    // The account's home differs between machines, so only the tail of the path, share/purro, is
    // compared.
    const fs::path p = DataDir::Path();
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(p.is_absolute());
    EXPECT_EQ(p.filename(), "purro");
    EXPECT_EQ(p.parent_path().filename(), "share");
}

TEST(DataDir, OverrideWinsAndIsMadeAbsolute) {
    testing_support::TempDir dir;
    testing_support::ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
    DataDir::SetOverride(dir.path());
    EXPECT_TRUE(DataDir::HasOverride());
    EXPECT_EQ(DataDir::Path(), dir.path());

    const fs::path cwd = fs::current_path();
    fs::current_path(dir.path());
    // The relative path is set while the temporary folder is current, and read after the old
    // folder is restored. Resolving it only on reading would give a path under the old folder.
    DataDir::SetOverride("relative/data");
    fs::current_path(cwd);
    EXPECT_EQ(DataDir::Path(), dir.path() / "relative" / "data") << "a later chdir must not move it";

    DataDir::ClearOverride();
    EXPECT_FALSE(DataDir::HasOverride());
    // Clearing the override brings back the environment's answer, here /x/data with purro added.
    EXPECT_EQ(DataDir::Path(), fs::path("/x/data/purro"));
}

TEST(DataDir, EnsureCreatesParentsAndReportsAFileInTheWay) {
    testing_support::TempDir dir;
    // Neither "one" nor "two" exists yet, so a single-level mkdir would fail.
    DataDir::SetOverride(dir / "one" / "two" / "purro");
    auto made = DataDir::Ensure();
    ASSERT_TRUE(made);
    EXPECT_TRUE(fs::is_directory(*made));
    EXPECT_TRUE(DataDir::Ensure()) << "an existing folder is fine";

    testing_support::WriteText(dir / "blocker", "x");
    // A regular file stands where the folder should be, so Ensure has to fail and log that path.
    DataDir::SetOverride(dir / "blocker");
    eng::LogCapture log;
    EXPECT_FALSE(DataDir::Ensure());
    EXPECT_TRUE(log.Contains((dir / "blocker").string()));
    // The override does not end with the scope, so later tests rely on this call.
    DataDir::ClearOverride();
}

}  // namespace
