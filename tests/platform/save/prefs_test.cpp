/*
 * Checks the settings store, which is reached through static functions and keeps its values in
 * prefs.yaml in the data folder. The fixture points that folder at a temporary directory, and
 * Reload stands in for a restart by reading the file again.
 */
#include <gtest/gtest.h>

#include "platform/app/data_dir.h"
#include "platform/core/log.h"
#include "platform/save/save_data.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using eng::Prefs;

class PrefsTest : public ::testing::Test {
protected:
    // Prefs has no instance to hand a path to, so this override is what keeps a test away from the
    // user's real settings.
    void SetUp() override { eng::DataDir::SetOverride(dir.path()); }
    void TearDown() override { eng::DataDir::ClearOverride(); }
    testing_support::TempDir dir;
};

TEST_F(PrefsTest, MuteIsStoredInPrefsAndSurvivesARestart) {
    EXPECT_FALSE(Prefs::HasKey("Mute"));
    EXPECT_EQ(Prefs::GetInt("Mute", 0), 0);
    ASSERT_TRUE(Prefs::SetInt("Mute", 1));
    EXPECT_TRUE(fs::is_regular_file(dir / "prefs.yaml")) << "written on every change";

    ASSERT_TRUE(Prefs::Reload());
    EXPECT_TRUE(Prefs::HasKey("Mute"));
    EXPECT_EQ(Prefs::GetInt("Mute", 0), 1);
    // Reading the file through SaveData shows that both use the same format.
    EXPECT_EQ(eng::SaveData(dir / "prefs.yaml").LoadInt("Mute", 0), 1);
}

TEST_F(PrefsTest, IsIndependentOfTheSaveDataFile) {
    Prefs::SetInt("Mute", 1);
    eng::SaveData::Default().SaveInt("Mute", 7);
    EXPECT_TRUE(eng::SaveData::Default().DeleteFile());
    EXPECT_EQ(Prefs::GetInt("Mute", 0), 1) << "a data reset leaves the stored settings alone";
    EXPECT_TRUE(fs::exists(dir / "prefs.yaml"));
    EXPECT_FALSE(fs::exists(dir / "savedata.yaml"));
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    Prefs::SetInt("Mute", 1);
    Prefs::SetInt("Other", -5);
    EXPECT_TRUE(Prefs::DeleteKey("Mute"));
    // Reading back from disk proves that the deletion was written, not just applied in memory.
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("Mute"));
    EXPECT_EQ(Prefs::GetInt("Mute", 3), 3);
    EXPECT_EQ(Prefs::GetInt("Other", 0), -5);

    EXPECT_TRUE(Prefs::DeleteAll());
    EXPECT_FALSE(fs::exists(dir / "prefs.yaml"));
    EXPECT_FALSE(Prefs::HasKey("Other"));
}

TEST_F(PrefsTest, ACorruptPrefsFileFallsBackToDefaults) {
    // The log capture starts after this line and before Reload, which is where the corrupt file is
    // noticed.
    testing_support::WriteText(dir / "prefs.yaml", "Mute: 1\n");  // not our format: no version, untyped
    eng::LogCapture log;
    Prefs::Reload();  // as the next run would read it
    EXPECT_EQ(Prefs::GetInt("Mute", 0), 0);
    EXPECT_TRUE(log.Contains((dir / "prefs.yaml").string()));
    EXPECT_EQ(testing_support::ReadText(dir / "prefs.yaml.bad"), "Mute: 1\n");
}

}  // namespace
