// The progress file of the real game: written when the game quits, and a corrupt one set aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;
namespace fs = std::filesystem;
using testing_support::ReadText;

// The folder starts empty and the run ends by itself after 30 frames, so the file read here can
// only come from the game's own save.
TEST(SaveFile, QuittingWritesTheProgressRecordAndTheOptions) {
    testing_support::TempDir dir;
    auto r = RunPurro("--headless --frames 30 --data-dir '" + dir.path().string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string text = ReadText(dir.path() / "savedata.yaml");
    // Looks for the names in the raw text, so this checks that the fields are written, not what
    // they hold.
    for (const char* key : {"DataInitFlgSaveData", "m_BagCoin", "m_HighFloor", "m_HighScore",
                            "m_UnlockStoryList", "m_UnlockCharaList", "m_OptionData", "m_VolumeBGM"})
        EXPECT_NE(text.find(key), std::string::npos) << key << " in\n" << text;
    EXPECT_NE(text.find("Story01"), std::string::npos) << "the prologue is unlocked from the start";
}

TEST(SaveFile, ACorruptFileIsSetAsideAndTheGameRunsWithDefaults) {
    testing_support::TempDir dir;
    // The unclosed bracket and the control bytes keep this from parsing as YAML. The word
    // "garbage" marks the old content, so that it can be recognised in the .bad file.
    dir.Write("savedata.yaml", "m_BagCoin: [unclosed\n\x01\x02 garbage: {");
    auto r = RunPurro("--headless --frames 30 --data-dir '" + dir.path().string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("savedata.yaml"), std::string::npos) << "the problem names the file\n"
                                                                 << r.output;
    EXPECT_TRUE(fs::exists(dir.path() / "savedata.yaml.bad")) << "nothing is lost: the old file is kept";
    EXPECT_NE(ReadText(dir.path() / "savedata.yaml.bad").find("garbage"), std::string::npos);
    // The corrupt text never held m_HighScore, so finding it proves that a new record was written
    // under the old name.
    EXPECT_NE(ReadText(dir.path() / "savedata.yaml").find("m_HighScore"), std::string::npos)
        << "a fresh file";
}
