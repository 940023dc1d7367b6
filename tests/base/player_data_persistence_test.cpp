/*
 * Takes the player's progress and options through simulated restarts and checks what comes back
 * from the save file. The usual path fills a run state in one World, lets that World end, has
 * Restart make the store read its file again, and compares in a second World. SaveData::Default()
 * is shared and outlives the Worlds, so without Restart a test could pass on values still in
 * memory. The later tests store damaged, mistyped or negative data and expect a report in the log
 * and defaults for the bad parts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/frame_world.h"

using namespace eng;
using testing_support::ScopedDataDir;

namespace fs = std::filesystem;

namespace {

struct PersistenceTest : ::testing::Test {
    ScopedDataDir data;

    // A new process: the store reads its file again and a fresh run state starts up.
    static void Restart() { SaveData::Default().Reload(); }

    // Adding the component is enough to load the stored values, so the store must be prepared
    // before this call. The World owns the object, and the pointer ends with it.
    static C_PlayerDataManager* StartRunState(World& world) {
        return world.CreateGameObject("PlayerDataManager")->AddComponent<C_PlayerDataManager>();
    }

    // Reads the file itself and not the store, so it shows what has really reached the disk. A
    // file that cannot be opened gives an empty string.
    std::string FileText() const {
        std::ifstream f(data.SaveFile());
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    // The values differ from the defaults, such as 0 coins, volume 50 and shake on, so a field
    // that is not restored fails in ExpectPlayed. A field added here needs its check there.
    static void Play(C_PlayerDataManager* d) {
        d->m_BagCoin = 321;
        d->m_HighFloor = 14;
        d->m_HighScore = 98765;
        d->m_UnlockStoryList = {"Story01", "Story04"};
        d->m_UnlockCharaList = {"Purro2"};
        d->m_OptionData.m_DisplayShakeFlg = false;
        d->m_OptionData.m_VolumeBGM = 12.5f;
        d->m_OptionData.m_VolumeSE = 88;
        d->m_OptionData.m_CameraStartRange = 2;
        d->m_OptionData.m_CameraAutoZoomFlg = false;
        d->m_OptionData.m_HitViewFlg = true;
        d->m_OptionData.m_ControlMode = C_PlayerDataManager::EN_ControlMode::ManualAttack;
    }

    static void ExpectPlayed(const C_PlayerDataManager* d) {
        EXPECT_EQ(d->m_BagCoin, 321);
        EXPECT_EQ(d->m_HighFloor, 14);
        EXPECT_EQ(d->m_HighScore, 98765);
        EXPECT_EQ(d->m_UnlockStoryList, (std::vector<std::string>{"Story01", "Story04"}));
        EXPECT_EQ(d->m_UnlockCharaList, std::vector<std::string>{"Purro2"});
        EXPECT_FALSE(d->m_OptionData.m_DisplayShakeFlg);
        EXPECT_FLOAT_EQ(d->m_OptionData.m_VolumeBGM, 12.5f);
        EXPECT_FLOAT_EQ(d->m_OptionData.m_VolumeSE, 88);
        EXPECT_EQ(d->m_OptionData.m_CameraStartRange, 2);
        EXPECT_FALSE(d->m_OptionData.m_CameraAutoZoomFlg);
        EXPECT_TRUE(d->m_OptionData.m_HitViewFlg);
        EXPECT_EQ(d->m_OptionData.m_ControlMode, C_PlayerDataManager::EN_ControlMode::ManualAttack);
    }
};

}  // namespace

TEST_F(PersistenceTest, TheFirstStartFlagIsStoredAsFalse) {
    {
        World world{WorldConfig{.createSystems = false}};
        auto* d = StartRunState(world);
        EXPECT_FALSE(d->m_DataInitFlg);
        EXPECT_TRUE(SaveData::Default().HasKey("DataInitFlgSaveData"));
        // The fallback is true, so false can only be the stored value.
        EXPECT_FALSE(SaveData::Default().LoadBool("DataInitFlgSaveData", true));
    }
    EXPECT_NE(FileText().find("DataInitFlgSaveData"), std::string::npos);
}

TEST_F(PersistenceTest, ProgressAndOptionsWrittenAtTheResultAreReadBackAfterARestart) {
    {
        World world{WorldConfig{.createSystems = false}};
        auto* d = StartRunState(world);
        Play(d);
        d->PlayerDataSave();
        // What is on disk now survives a crash: the file holds the record.
        std::string text = FileText();
        for (const char* key : {"m_BagCoin", "m_HighFloor", "m_HighScore", "m_UnlockStoryList",
                                "m_UnlockCharaList", "m_OptionData"})
            EXPECT_NE(text.find(key), std::string::npos) << key;
        // With the object gone before the World ends, the teardown has no run state left to write.
        // What is read back below must come from PlayerDataSave.
        world.DestroyImmediate(d->gameObject());  // not quitting: no second write
    }
    Restart();
    World world{WorldConfig{.createSystems = false}};
    ExpectPlayed(StartRunState(world));
}

TEST_F(PersistenceTest, QuittingWritesTheProgressOfTheRunInPlay) {
    {
        World world{WorldConfig{.createSystems = false}};
        // PlayerDataSave is not called here: the write has to come from the World's destruction at
        // the closing brace.
        Play(StartRunState(world));
    }  // the window closes: the world's teardown runs every destruction hook
    Restart();
    World world{WorldConfig{.createSystems = false}};
    ExpectPlayed(StartRunState(world));
}

TEST_F(PersistenceTest, ADestroyedRunStateWritesNothing) {
    World world{WorldConfig{.createSystems = false}};
    auto* d = StartRunState(world);
    d->m_BagCoin = 500;
    d->PlayerDataSave();
    // Changed after the save, so the run state differs from what was stored and would have
    // something to write.
    d->m_BagCoin = 9;
    ASSERT_TRUE(SaveData::Default().DeleteFile());  // the options' data reset
    // The World lives on, so this is an ordinary destruction and not a quit. The frame after it
    // carries the destruction out; a write at that point would bring the deleted file back.
    world.Destroy(d->gameObject());
    world.RunFrames(1);
    EXPECT_FALSE(fs::exists(data.SaveFile())) << "the reset is not undone by the run state going away";
}

TEST_F(PersistenceTest, AsecondRunStateDoesNotOverwriteTheFirstOnQuit) {
    {
        World world{WorldConfig{.createSystems = false}};
        Play(StartRunState(world));
        LogCapture log;
        auto* dup = StartRunState(world);
        EXPECT_TRUE(log.Contains("C_PlayerDataManager is duplicated"));
        // If the duplicate also wrote during teardown, the coins would read 1 after the restart
        // and not 321.
        dup->m_BagCoin = 1;
    }
    Restart();
    World world{WorldConfig{.createSystems = false}};
    EXPECT_EQ(StartRunState(world)->m_BagCoin, 321);
}

TEST_F(PersistenceTest, ACorruptFileIsSetAsideAndTheGameStartsWithDefaults) {
    {
        // The inner block closes the stream, which flushes the text to disk before Restart reads
        // the file.
        std::ofstream f(data.SaveFile());
        f << "m_BagCoin: {int: 5\n  ]]] not yaml at all\x01";
    }
    LogCapture log;
    Restart();
    World world{WorldConfig{.createSystems = false}};
    auto* d = StartRunState(world);
    EXPECT_EQ(d->m_BagCoin, 0);
    EXPECT_EQ(d->m_HighScore, 0);
    EXPECT_TRUE(d->m_OptionData.m_DisplayShakeFlg);
    EXPECT_TRUE(fs::exists(data.path() / "savedata.yaml.bad")) << "the old file is kept aside";
    EXPECT_TRUE(log.Contains("savedata.yaml")) << "the problem names the file";
    d->m_BagCoin = 40;
    d->PlayerDataSave();
    Restart();
    // The fallback of -1 tells a lost value from a stored one, and the restart before it proves
    // that 40 came from a readable file.
    EXPECT_EQ(SaveData::Default().LoadInt("m_BagCoin", -1), 40) << "saving works again afterwards";
}

TEST_F(PersistenceTest, BadStoredValuesAreReportedAndKeepTheirDefaults) {
    SaveData& store = SaveData::Default();
    // Puts a string where an integer belongs and, below, an integer where a list belongs. The
    // valid score between them shows that a bad key does not spoil its neighbours.
    store.SaveString("m_BagCoin", "lots");
    store.SaveInt("m_HighScore", 700);
    store.SaveInt("m_UnlockStoryList", 3);
    store.SaveString("m_OptionData",
                     "{m_VolumeBGM: loud, m_VolumeSE: 30, m_ControlMode: Psychic, m_Colour: 1}");
    Restart();
    // Created after Restart, so the messages checked below come from the run state reading its
    // values and not from loading the file.
    LogCapture log;
    {
        World world{WorldConfig{.createSystems = false}};
        auto* d = StartRunState(world);
        EXPECT_EQ(d->m_BagCoin, 0);
        EXPECT_EQ(d->m_HighScore, 700);
        EXPECT_TRUE(d->m_UnlockStoryList.empty());
        EXPECT_FLOAT_EQ(d->m_OptionData.m_VolumeBGM, 50) << "the bad field keeps its value";
        EXPECT_FLOAT_EQ(d->m_OptionData.m_VolumeSE, 30) << "the good ones are taken";
        EXPECT_EQ(d->m_OptionData.m_ControlMode, C_PlayerDataManager::EN_ControlMode::AutoAttack);
        EXPECT_TRUE(log.Contains("key \"m_BagCoin\" holds a string, expected an integer"));
        EXPECT_TRUE(log.Contains("key \"m_UnlockStoryList\" holds an integer"));
        EXPECT_TRUE(log.Contains("m_OptionData")) << "option problems name the key";
        EXPECT_TRUE(log.Contains("m_VolumeBGM"));
        EXPECT_TRUE(log.Contains("Psychic"));
        EXPECT_TRUE(log.Contains("unknown field 'm_Colour'"));
    }

    // This has to wait until the World above has ended, because its teardown saves the options
    // again and would overwrite the broken text. The unclosed list makes the whole string
    // unreadable, so no single field can be rescued and the volume is back at 50.
    store.SaveString("m_OptionData", "{m_VolumeBGM: [1, 2");
    Restart();
    // Drops the messages of the first part, so the check below sees those of the second load.
    log.Clear();
    World again{WorldConfig{.createSystems = false}};
    auto* d2 = again.CreateGameObject("D2")->AddComponent<C_PlayerDataManager>();
    EXPECT_FLOAT_EQ(d2->m_OptionData.m_VolumeBGM, 50);
    EXPECT_TRUE(log.Contains("unreadable options"));
}

TEST_F(PersistenceTest, NegativeCountsAreRefusedAndTheRestOfTheSaveIsKept) {
    struct Case {
        const char* key;
        // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit in an
        // int, and the minus sign would be applied only afterwards.
        int stored;
    } cases[] = {{"m_BagCoin", -2147483647 - 1}, {"m_HighFloor", -1}, {"m_HighScore", -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        SaveData& store = SaveData::Default();
        // All three counts are set to 40 in each round, which also clears the bad value of the
        // round before. One is then overwritten, so the other two show that a refused count leaves
        // the rest alone.
        for (const char* k : {"m_BagCoin", "m_HighFloor", "m_HighScore"}) store.SaveInt(k, 40);
        store.SaveStringList("m_UnlockStoryList", {"Story01", "Story02"});
        store.SaveInt(c.key, c.stored);
        Restart();
        LogCapture log;
        World world{WorldConfig{.createSystems = false}};
        auto* d = StartRunState(world);
        // fields and names are matched by index and must keep the same order.
        const int* fields[] = {&d->m_BagCoin, &d->m_HighFloor, &d->m_HighScore};
        const char* names[] = {"m_BagCoin", "m_HighFloor", "m_HighScore"};
        for (int i = 0; i < 3; ++i) {
            if (std::string(names[i]) == c.key) {
                EXPECT_GE(*fields[i], 0) << "the default stays";
            } else {
                EXPECT_EQ(*fields[i], 40) << names[i];
            }
        }
        EXPECT_EQ(d->m_UnlockStoryList, (std::vector<std::string>{"Story01", "Story02"}));
        // The message must give both key and value, for example key "m_HighFloor" holds -1.
        EXPECT_TRUE(log.Contains(std::string("key \"") + c.key + "\" holds " + std::to_string(c.stored)));
        EXPECT_TRUE(log.Contains("savedata.yaml"));
    }
}
